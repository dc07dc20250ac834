/*
 * Gives JSON values one form per integer, looks up members by key and puts an object's members in
 * key order. sorted() hands its object to sort_members, which leaves strictly ascending keys with
 * the last of any duplicates. find() does not rely on that order, yet picks the same duplicate.
 */
#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/json/detail.h"
#include "core/json/json.h"

namespace quillory::json {

// Only negative numbers stay signed. Equality compares the stored alternative too, so 5 built from
// a signed integer equals 5 built from an unsigned one.
Value::Value(std::int64_t i) {
  if (i >= 0) {
    v_ = static_cast<std::uint64_t>(i);
  } else {
    v_ = i;
  }
}

double Value::to_double() const {
  if (const auto* u = std::get_if<std::uint64_t>(&v_)) return static_cast<double>(*u);
  if (const auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  return std::get<double>(v_);
}

const Value* Value::find(std::string_view key) const {
  const auto* members = std::get_if<Object>(&v_);
  if (members == nullptr) return nullptr;
  // Searched from the back so that the last of equal keys wins.
  for (auto it = members->rbegin(); it != members->rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

bool Value::operator==(const Value& other) const { return v_ == other.v_; }

namespace detail {

void sort_members(Object& members) {
  const std::size_t n = members.size();
  if (n < 2) return;
  // Most objects arrive already in order and without duplicates: one pass decides.
  bool ordered = true;
  for (std::size_t i = 1; i < n; ++i) {
    if (!(members[i - 1].key < members[i].key)) {
      ordered = false;
      break;
    }
  }
  if (ordered) return;

  auto by_key = [](const Member& a, const Member& b) { return a.key < b.key; };
  if (n <= 16) {
    // Insertion sort: stable, and no scratch buffer for the common small object.
    for (std::size_t i = 1; i < n; ++i) {
      if (!by_key(members[i], members[i - 1])) continue;
      Member moving = std::move(members[i]);
      std::size_t j = i;
      do {
        members[j] = std::move(members[j - 1]);
        --j;
      } while (j > 0 && by_key(moving, members[j - 1]));
      members[j] = std::move(moving);
    }
  } else {
    std::stable_sort(members.begin(), members.end(), by_key);
  }

  // Keep the last member of each run of equal keys.
  std::size_t out = 0;
  // Members a:1, a:2, b:3 become a:2, b:3: out counts the runs, and j - 1 is the last member of
  // the current one.
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && members[j].key == members[i].key) ++j;
    // The test avoids moving a member onto itself.
    if (out != j - 1) members[out] = std::move(members[j - 1]);
    ++out;
    i = j;
  }
  members.resize(out);
}

}  // namespace detail

Object sorted(Object members) {
  detail::sort_members(members);
  return members;
}

}  // namespace quillory::json
