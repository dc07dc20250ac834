// Internals shared by the reader, the rewriters, the writers and the value model.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json.h"

namespace quillory::json::detail {

// Orders members by key in byte order; of equal keys only the last survives.
void sort_members(Object& members);

// The text being printed. Room is reserved for the expected size but only
// claimed (and zero-filled by std::string) a chunk at a time, so a generous
// estimate costs no memory that is not written; each write is a bounds check
// and a copy, without std::string's per-call bookkeeping.
class Output {
 public:
  explicit Output(std::size_t expected) { text_.reserve(expected); }

  char* claim(std::size_t n) {
    if (n > text_.size() - used_) extend(n);
    char* at = text_.data() + used_;
    used_ += n;
    return at;
  }
  void put(char c) { *claim(1) = c; }
  void put(std::string_view s) { std::memcpy(claim(s.size()), s.data(), s.size()); }
  void fill(std::size_t n, char c) { std::memset(claim(n), c, n); }

  std::size_t size() const { return used_; }
  const char* data() const { return text_.data(); }
  void truncate(std::size_t size) { used_ = size; }

  std::string take() {
    text_.resize(used_);
    used_ = 0;
    return std::move(text_);
  }

 private:
  // Makes room for n more bytes: kept out of line so that claim() stays small.
  void extend(std::size_t n);

  std::string text_;
  std::size_t used_ = 0;
};

// The writer's escaping, quotes included.
void append_quoted(Output& out, std::string_view text);
// A double by the output rule.
void append_double(Output& out, double d);

struct SortKey {
  std::uint64_t prefix;  // first eight bytes, big-endian, zero-padded
  std::uint32_t index;
};

// Whether keys(0) < keys(1) < ... < keys(n - 1): nothing to sort or drop.
template <class KeyAt>
bool strictly_ordered(std::size_t n, KeyAt key_at) {
  for (std::size_t i = 1; i < n; ++i) {
    if (!(key_at(i - 1) < key_at(i))) return false;
  }
  return true;
}

// Fills `order` with the indices 0..n-1 sorted by key in byte order, equal keys
// in their original order. Comparing the 8-byte prefixes first settles most
// pairs without a string comparison; ordering by them agrees with byte order
// whenever two prefixes differ.
template <class KeyAt>
void order_keys(std::size_t n, KeyAt key_at, std::vector<SortKey>& order) {
  order.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view key = key_at(i);
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
    std::uint64_t prefix = 0;
    for (const unsigned char b : bytes) prefix = (prefix << 8) | b;
    order.push_back(SortKey{prefix, static_cast<std::uint32_t>(i)});
  }
  std::sort(order.begin(), order.end(), [&key_at](const SortKey& a, const SortKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = key_at(a.index).compare(key_at(b.index));
    return c != 0 ? c < 0 : a.index < b.index;
  });
}

}  // namespace quillory::json::detail
