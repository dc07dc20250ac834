// json::parse: the shared parser with a handler that builds the Value tree.
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/json/detail.h"
#include "core/json/json.h"
#include "core/json/parser.h"

namespace quillory::json {
namespace {

// Values and keys collect on stacks shared by all levels, so that each array
// and object is allocated once, at its final size.
class TreeBuilder {
 public:
  // Stack heights at the moment a container opens: whatever lies above them when it closes belongs
  // to that container. Arrays store 0 for keys because end_array never reads it.
  struct Frame {
    std::size_t values;
    std::size_t keys;
  };

  void on_null() { values_.emplace_back(nullptr); }
  void on_bool(bool b) { values_.emplace_back(b); }
  void on_uint(std::uint64_t u, std::string_view) { values_.emplace_back(u); }
  void on_int(std::int64_t i, std::string_view) { values_.emplace_back(i); }
  void on_double(double d) { values_.emplace_back(d); }
  void on_string(std::string_view text, bool) { values_.emplace_back(std::string(text)); }

  Frame begin_array() { return {values_.size(), 0}; }
  void array_item(Frame&, bool) {}
  // Replaces the items on top of values_ with one array value. If values_ held 3 entries at the
  // start and two items followed, its size goes from 5 to 3 to 4.
  void end_array(Frame& frame, std::size_t) {
    const auto first = values_.begin() + static_cast<std::ptrdiff_t>(frame.values);
    Array items(std::make_move_iterator(first), std::make_move_iterator(values_.end()));
    values_.erase(first, values_.end());
    values_.emplace_back(std::move(items));
  }

  Frame begin_object() { return {values_.size(), keys_.size()}; }
  void object_key(Frame&, std::string_view key, bool, bool) { keys_.emplace_back(key); }
  void member_done(Frame&) {}
  // Key i pairs with value i because a nested container has by now taken its own keys off keys_
  // and shrunk to a single value. The pointers below stay valid since nothing is pushed until the
  // members have been moved out.
  void end_object(Frame& frame, std::size_t count) {
    std::string* keys = keys_.data() + frame.keys;
    Value* values = values_.data() + frame.values;
    Object members;
    if (detail::strictly_ordered(count, [keys](std::size_t i) -> const std::string& { return keys[i]; })) {
      members.reserve(count);
      for (std::size_t i = 0; i < count; ++i) members.emplace_back(std::move(keys[i]), std::move(values[i]));
    } else {
      auto key_at = [keys](std::size_t i) { return std::string_view(keys[i]); };
      detail::order_keys(count, key_at, order_);
      // Counts the last entry of each run of equal keys, so that reserve is exact: sorted keys a,
      // a, b give 2.
      std::size_t unique = 0;
      for (std::size_t i = 0; i < count; ++i) {
        unique += i + 1 == count || keys[order_[i].index] != keys[order_[i + 1].index];
      }
      members.reserve(unique);
      for (std::size_t i = 0; i < count; ++i) {
        // Of equal keys, which sort in input order, only the last is kept.
        if (i + 1 < count && keys[order_[i].index] == keys[order_[i + 1].index]) continue;
        const std::uint32_t k = order_[i].index;
        // Moving out entry i is harmless to the loop, as later comparisons look only at entries
        // after it in order_.
        members.emplace_back(std::move(keys[k]), std::move(values[k]));
      }
    }
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(frame.keys), keys_.end());
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(frame.values), values_.end());
    values_.emplace_back(std::move(members));
  }

  // Call only after the parser's run() has succeeded: back() on an empty stack is undefined.
  Value take_root() { return std::move(values_.back()); }

 private:
  std::vector<Value> values_;
  std::vector<std::string> keys_;
  // Scratch for end_object, reused from object to object; nested objects can share it because each
  // one is done with it before the enclosing object closes.
  std::vector<detail::SortKey> order_;
};

}  // namespace

Result<Value> parse(std::string_view text, ReadOptions options) {
  TreeBuilder builder;
  detail::Parser<TreeBuilder> parser(text, options.max_depth, builder);
  if (!parser.run()) return fail(std::move(parser.error()));
  return builder.take_root();
}

}  // namespace quillory::json
