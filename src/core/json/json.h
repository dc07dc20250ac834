// Strict RFC 8259 JSON: the value model, the reader with positioned fault
// messages, and the compact and pretty writers. https://www.rfc-editor.org/rfc/rfc8259
//
// Numbers: a literal without fraction or exponent is an unsigned 64-bit integer
// when it is not negative and fits, a signed one when negative and fits, else a
// double. Objects keep their members in a vector: the reader leaves them sorted
// by key in byte order with the last duplicate kept; values that the core builds
// keep the order they were built in (declared records), and `sorted` orders a
// map-like object by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.h"

namespace quillory::json {

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

class Value {
 public:
  using Storage = std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;

  // Defined below Member: clang instantiates the storage's destructor with
  // the constructor, and that needs Member complete.
  Value();
  Value(std::nullptr_t);
  Value(bool b);
  Value(int i);
  Value(std::int64_t i);  // non-negative values are kept unsigned, as the reader does
  Value(std::uint64_t u);
  Value(double d);
  Value(const char* s);
  Value(std::string_view s);
  Value(std::string s);
  Value(Array a);
  Value(Object o);

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(v_); }
  bool is_bool() const { return std::holds_alternative<bool>(v_); }
  bool is_number() const { return is_integer() || is_double(); }
  bool is_integer() const {
    return std::holds_alternative<std::uint64_t>(v_) || std::holds_alternative<std::int64_t>(v_);
  }
  bool is_uint() const { return std::holds_alternative<std::uint64_t>(v_); }
  bool is_int() const { return std::holds_alternative<std::int64_t>(v_); }
  bool is_double() const { return std::holds_alternative<double>(v_); }
  bool is_string() const { return std::holds_alternative<std::string>(v_); }
  bool is_array() const { return std::holds_alternative<Array>(v_); }
  bool is_object() const { return std::holds_alternative<Object>(v_); }

  bool as_bool() const { return std::get<bool>(v_); }
  std::uint64_t as_uint() const { return std::get<std::uint64_t>(v_); }
  std::int64_t as_int() const { return std::get<std::int64_t>(v_); }
  double as_double() const { return std::get<double>(v_); }
  // Any number as a double (integers converted).
  double to_double() const;
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Array& as_array() const { return std::get<Array>(v_); }
  Array& as_array() { return std::get<Array>(v_); }
  const Object& as_object() const { return std::get<Object>(v_); }
  Object& as_object() { return std::get<Object>(v_); }

  // Member lookup on an object (last match wins); nullptr when absent or not an object.
  const Value* find(std::string_view key) const;

  const Storage& storage() const { return v_; }
  bool operator==(const Value& other) const;

 private:
  Storage v_;
};

struct Member {
  std::string key;
  Value value;
  bool operator==(const Member& other) const = default;
};

inline Value::Value() : v_(nullptr) {}
inline Value::Value(std::nullptr_t) : v_(nullptr) {}
inline Value::Value(bool b) : v_(b) {}
inline Value::Value(int i) : Value(static_cast<std::int64_t>(i)) {}
inline Value::Value(std::uint64_t u) : v_(u) {}
inline Value::Value(double d) : v_(d) {}
inline Value::Value(const char* s) : v_(std::string(s)) {}
inline Value::Value(std::string_view s) : v_(std::string(s)) {}
inline Value::Value(std::string s) : v_(std::move(s)) {}
inline Value::Value(Array a) : v_(std::move(a)) {}
inline Value::Value(Object o) : v_(std::move(o)) {}

// Sorts members by key in byte order, keeping the last of equal keys.
Object sorted(Object members);

struct ReadOptions {
  int max_depth = 127;  // arrays and objects nested deeper fail with "recursion limit exceeded"
};

// Reads one JSON text. The error is the reader's description, for example
// "EOF while parsing a value at line 1 column 0". Strings must be well-formed
// UTF-8. "-0" is read as the double -0.0, since an integer has no signed zero.
[[nodiscard]] Result<Value> parse(std::string_view text, ReadOptions options = {});

// Reads one JSON text and prints it again in one pass, without building a
// Value: the same faults as `parse`, and the same text as `write(*parse(text))`
// and `write_pretty(*parse(text))`. Much faster and leaner on large documents;
// use these to reformat. A print that would pass `max_output` bytes stops
// there and fails with kOutputTooLarge (a fault of the text is reported first);
// what counts is all that is printed, members that a later repeated key
// replaces included.
[[nodiscard]] Result<std::string> rewrite(std::string_view text, ReadOptions options = {},
                                          std::size_t max_output = SIZE_MAX);
[[nodiscard]] Result<std::string> rewrite_pretty(std::string_view text, ReadOptions options = {},
                                                 std::size_t max_output = SIZE_MAX);
inline constexpr std::string_view kOutputTooLarge = "output too large";

// Compact form: no whitespace at all.
std::string write(const Value& value);
// Two-space indented form, no trailing line break.
std::string write_pretty(const Value& value);
// One string with the writer's escaping, quotes included.
std::string quote(std::string_view text);
// A number by the output rule: integers plain, doubles shortest round-trip with
// ".0" for integral values and exponent form outside [1e-5, 1e16).
// NaN and the infinities have no JSON form; the reader never produces them, and
// the writers (and this function) write them as "null".
std::string format_double(double d);

}  // namespace quillory::json
