// json::rewrite and json::rewrite_pretty: the shared parser with a handler that
// prints while it reads, so no Value tree is built. Strings without escapes
// and integers are copied from the input as they are: their printed form is
// their input form. Members of an object are printed as they come; when the
// keys turn out not to be in order, the object's members are laid out again
// from the printed text by key, of equal keys the last one only (so each
// enclosing out-of-order object copies that text once more; nesting is at
// most ReadOptions::max_depth deep).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/detail.h"
#include "core/json/json.h"
#include "core/json/parser.h"

namespace quillory::json {
namespace {

template <bool Pretty>
class Printer {
 public:
  Printer(std::size_t input_size, std::size_t max_output)
      : out_(std::min(max_output, input_size + input_size / 8 + 16)), limit_(max_output) {}

  struct Frame {
    std::size_t text;     // where the members' text starts in out_
    std::size_t members;  // base of this object's entries in members_
    std::size_t keys;     // base of its keys in keys_
  };

  void on_null() {
    if (!exceeded_) out_.put("null");
  }
  void on_bool(bool b) {
    if (!exceeded_) out_.put(b ? "true" : "false");
  }
  void on_uint(std::uint64_t, std::string_view raw) {
    if (!exceeded_) out_.put(raw);
  }
  void on_int(std::int64_t, std::string_view raw) {
    if (!exceeded_) out_.put(raw);
  }
  void on_double(double d) {
    if (!exceeded_) detail::append_double(out_, d);
  }
  void on_string(std::string_view text, bool verbatim) {
    if (!exceeded_) append_string(text, verbatim);
  }

  Frame begin_array() {
    if (!exceeded_) out_.put('[');
    ++depth_;
    return {};
  }
  void array_item(Frame&, bool first) {
    if (exceeded_) return;
    if (!first) out_.put(',');
    line(depth_);
  }
  void end_array(Frame&, std::size_t count) {
    --depth_;
    if (exceeded_) return;
    if (count != 0) line(depth_);
    out_.put(']');
  }

  Frame begin_object() {
    if (!exceeded_) out_.put('{');
    ++depth_;
    return {out_.size(), members_.size(), keys_.size()};
  }
  void object_key(Frame&, std::string_view key, bool verbatim, bool first) {
    if (exceeded_) return;
    if (!first) out_.put(',');
    line(depth_);
    members_.push_back(MemberText{keys_.size(), key.size(), out_.size(), 0});
    keys_ += key;
    append_string(key, verbatim);
    out_.put(Pretty ? ": " : ":");
  }
  void member_done(Frame&) {
    if (!exceeded_) members_.back().end = out_.size();
  }
  void end_object(Frame& frame, std::size_t count) {
    if (exceeded_) {
      --depth_;
      members_.resize(frame.members);
      keys_.resize(frame.keys);
      return;
    }
    const MemberText* members = members_.data() + frame.members;
    const char* keys = keys_.data();
    auto key_at = [members, keys](std::size_t i) {
      return std::string_view(keys + members[i].key, members[i].key_size);
    };
    if (!detail::strictly_ordered(count, key_at)) relayout(frame, count, key_at);
    --depth_;
    if (count != 0) line(depth_);
    out_.put('}');
    members_.resize(frame.members);
    keys_.resize(frame.keys);
  }

  // Whether the print passed its bound (and stopped there).
  bool exceeded() const { return exceeded_ || out_.size() > limit_; }
  std::string take() { return out_.take(); }

 private:
  struct MemberText {
    std::size_t key;  // offset and size of the decoded key in keys_
    std::size_t key_size;
    std::size_t begin;  // the printed member, key to value, in out_
    std::size_t end;
  };

  template <class KeyAt>
  void relayout(const Frame& frame, std::size_t count, KeyAt key_at) {
    detail::order_keys(count, key_at, order_);
    moved_.assign(out_.data() + frame.text, out_.size() - frame.text);
    out_.truncate(frame.text);
    const MemberText* members = members_.data() + frame.members;
    bool first = true;
    for (std::size_t i = 0; i < count; ++i) {
      // Of equal keys, which sort in input order, only the last is kept.
      if (i + 1 < count && key_at(order_[i].index) == key_at(order_[i + 1].index)) continue;
      const MemberText& member = members[order_[i].index];
      if (!first) out_.put(',');
      first = false;
      line(depth_);
      out_.put(std::string_view(moved_).substr(member.begin - frame.text, member.end - member.begin));
    }
  }

  void append_string(std::string_view text, bool verbatim) {
    if (verbatim) {
      char* at = out_.claim(text.size() + 2);
      at[0] = '"';
      std::memcpy(at + 1, text.data(), text.size());
      at[text.size() + 1] = '"';
    } else {
      detail::append_quoted(out_, text);
    }
    note_size();
  }

  // The indentation is what grows past the input (2 bytes per level on every
  // line), so the bound is checked with each line and string; the print then
  // stops while the parser reads on, to report a fault of the input first.
  void note_size() {
    if (out_.size() > limit_) exceeded_ = true;
  }

  void line(std::size_t depth) {
    if constexpr (Pretty) {
      char* at = out_.claim(1 + 2 * depth);
      at[0] = '\n';
      std::memset(at + 1, ' ', 2 * depth);
      note_size();
    }
  }

  detail::Output out_;
  std::size_t limit_;
  bool exceeded_ = false;
  std::size_t depth_ = 0;
  std::vector<MemberText> members_;
  std::string keys_;
  std::vector<detail::SortKey> order_;
  std::string moved_;  // an object's printed members while they are laid out again
};

template <bool Pretty>
Result<std::string> rewrite_with(std::string_view text, ReadOptions options, std::size_t max_output) {
  Printer<Pretty> printer(text.size(), max_output);
  detail::Parser<Printer<Pretty>> parser(text, options.max_depth, printer);
  if (!parser.run()) return fail(std::move(parser.error()));
  if (printer.exceeded()) return fail(std::string(kOutputTooLarge));
  return printer.take();
}

}  // namespace

Result<std::string> rewrite(std::string_view text, ReadOptions options, std::size_t max_output) {
  return rewrite_with<false>(text, options, max_output);
}

Result<std::string> rewrite_pretty(std::string_view text, ReadOptions options, std::size_t max_output) {
  return rewrite_with<true>(text, options, max_output);
}

}  // namespace quillory::json
