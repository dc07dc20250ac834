#include "core/detect/json_shape.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json/events.h"

namespace quillory::detect {
namespace {

// Reads the events of json::read_events. Every finished value leaves its
// height (depth counted from its own level) in `height_` and its member
// names, as analyze_json walks them and each name once, on the `names_`
// stack, where the enclosing array or object finds them. Names are interned,
// so that the lists hold numbers.
class ShapeReader {
 public:
  struct Frame {
    std::size_t names = 0;    // where this container's names begin on the stack
    std::size_t members = 0;  // where an object's members begin in `members_`
    std::size_t unique = 0;   // an array's names up to here hold each name once
    std::int64_t height = 0;  // an array's tallest element so far
  };

  void on_null() { height_ = 0; }
  void on_bool(bool) { height_ = 0; }
  void on_uint(std::uint64_t, std::string_view) { height_ = 0; }
  void on_int(std::int64_t, std::string_view) { height_ = 0; }
  void on_double(double) { height_ = 0; }
  void on_string(std::string_view, bool) { height_ = 0; }

  Frame begin_array() { return {names_.size(), 0, names_.size(), 0}; }
  void array_item(Frame& frame, bool first) {
    if (first) return;
    frame.height = std::max(frame.height, height_);
    // The elements of a long array mostly repeat the same names: drop the
    // repeats now and then so that the stack stays short.
    if (names_.size() - frame.names > 2 * (frame.unique - frame.names) + 256) {
      keep_first_of_each(frame.names);
      frame.unique = names_.size();
    }
  }
  void end_array(Frame& frame, std::size_t count) {
    keep_first_of_each(frame.names);
    height_ = count == 0 ? 0 : 1 + std::max(frame.height, height_);
    items_ = count;
  }

  Frame begin_object() { return {names_.size(), members_.size(), 0, 0}; }
  void object_key(Frame&, std::string_view key, bool, bool) {
    members_.push_back(Member{intern(key), names_.size(), 0, 0});
  }
  void member_done(Frame&) {
    Member& member = members_.back();
    member.names_end = names_.size();
    member.height = height_;
  }
  void end_object(Frame& frame, std::size_t) {
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(frame.members);
    const std::size_t count = static_cast<std::size_t>(members_.end() - first);
    // Members in byte order of their names, of equal names the last.
    order_.assign(first, members_.end());
    const bool ordered = std::ranges::adjacent_find(order_, [this](const Member& a, const Member& b) {
                           return !(spelling_[a.name] < spelling_[b.name]);
                         }) == order_.end();
    if (!ordered) {
      std::ranges::stable_sort(
          order_, [this](const Member& a, const Member& b) { return spelling_[a.name] < spelling_[b.name]; });
    }
    walked_.clear();
    std::int64_t tallest = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 1 < count && order_[i + 1].name == order_[i].name) continue;
      const Member& member = order_[i];
      walked_.push_back(member.name);
      walked_.insert(walked_.end(), names_.begin() + static_cast<std::ptrdiff_t>(member.names_begin),
                     names_.begin() + static_cast<std::ptrdiff_t>(member.names_end));
      tallest = std::max(tallest, member.height);
    }
    names_.resize(frame.names);
    names_.insert(names_.end(), walked_.begin(), walked_.end());
    keep_first_of_each(frame.names);
    members_.resize(frame.members);
    height_ = 1 + tallest;
    items_ = 0;
  }

  JsonShape finish() {
    JsonShape shape;
    shape.items = items_;
    shape.analysis.depth = height_;
    shape.analysis.keys.reserve(names_.size());
    for (std::uint32_t name : names_) shape.analysis.keys.push_back(spelling_[name]);
    return shape;
  }

 private:
  struct Member {
    std::uint32_t name;
    std::size_t names_begin, names_end;  // its value's names on the stack
    std::int64_t height;
  };

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::uint32_t intern(std::string_view key) {
    auto it = ids_.find(key);
    if (it != ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(spelling_.size());
    spelling_.emplace_back(key);
    seen_.push_back(0);
    ids_.emplace(std::string(key), id);
    return id;
  }

  // Keeps, from `from` to the top of the stack, the first of each name.
  void keep_first_of_each(std::size_t from) {
    if (++pass_ == 0) {
      std::ranges::fill(seen_, 0);
      pass_ = 1;
    }
    std::size_t kept = from;
    for (std::size_t i = from; i < names_.size(); ++i) {
      const std::uint32_t name = names_[i];
      if (seen_[name] == pass_) continue;
      seen_[name] = pass_;
      names_[kept++] = name;
    }
    names_.resize(kept);
  }

  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> ids_;
  std::vector<std::string> spelling_;  // id -> name
  std::vector<std::uint32_t> seen_;    // id -> last pass that met it
  std::uint32_t pass_ = 0;
  std::vector<std::uint32_t> names_;
  std::vector<Member> members_;
  std::vector<Member> order_;
  std::vector<std::uint32_t> walked_;
  std::int64_t height_ = 0;
  std::size_t items_ = 0;
};

}  // namespace

std::optional<JsonShape> json_shape(std::string_view text) {
  ShapeReader reader;
  if (!json::read_events(text, reader)) return std::nullopt;
  return reader.finish();
}

}  // namespace quillory::detect
