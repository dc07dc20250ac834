/*
 * Pins the exact text that the writers produce for parsed and for built values, down to number
 * forms, escapes and indentation. One table drives the tree writers and the one-pass rewriters
 * with the same expectations, then parses the compact form again to show that no value changed.
 * The remaining tests call the string and number formatters directly with inputs that JSON text
 * can't carry or that need closer steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/json/json.h"
#include "json/support.h"

namespace quillory::json {
namespace {

using testing::text_of;

// An input with its exact print in both forms. Scalars and empty containers print alike in both.
struct OutputCase {
  std::string input;
  std::string compact;
  std::string pretty;
};

TEST(JsonWriter, CompactAndPrettyForms) {
  // Doubles print as plain decimals from 1e-5 up to just below 1e16 and with an exponent outside
  // that range: 0.00001 stays, 0.000001 becomes 1e-6, 1e15 is written out and 1e16 is not.
  // Integers too large for 64 bits become doubles and lose digits, and "-0" becomes a double
  // because an integer can't keep the sign.
  const std::vector<OutputCase> cases = {
      {R"({"b": 1, "a": 2})", R"({"a":2,"b":1})", "{\n  \"a\": 2,\n  \"b\": 1\n}"},
      {R"({"a": 1, "a": 2})", R"({"a":2})", "{\n  \"a\": 2\n}"},
      {"42", "42", "42"},
      {"1.0", "1.0", "1.0"},
      {"3.0", "3.0", "3.0"},
      {"100000000000000000000", "1e20", "1e20"},
      {"1.5e-7", "1.5e-7", "1.5e-7"},
      {"-1e-7", "-1e-7", "-1e-7"},
      {"0.00001", "0.00001", "0.00001"},
      {"0.000001", "1e-6", "1e-6"},
      {"1e16", "1e16", "1e16"},
      {"9999999999999998.0", "9999999999999998.0", "9999999999999998.0"},
      {"1e15", "1000000000000000.0", "1000000000000000.0"},
      {"123.456", "123.456", "123.456"},
      {"1.2345e30", "1.2345e30", "1.2345e30"},
      {"0.1", "0.1", "0.1"},
      {"0.0", "0.0", "0.0"},
      {"-0.0", "-0.0", "-0.0"},
      {"-0", "-0.0", "-0.0"},
      {"-1", "-1", "-1"},
      {"18446744073709551615", "18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e19", "1.8446744073709552e19"},
      {"-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9.223372036854776e18", "-9.223372036854776e18"},
      {"1.7976931348623157e308", "1.7976931348623157e308", "1.7976931348623157e308"},
      {"5e-324", "5e-324", "5e-324"},
      {"true", "true", "true"},
      {"null", "null", "null"},
      {R"("\"\\\/\b\f\n\r\t\u0001\u001F\u007f")",
       R"("\"\\/\b\f\n\r\t\u0001\u001f)"
       "\x7F\"",
       R"("\"\\/\b\f\n\r\t\u0001\u001f)"
       "\x7F\""},
      {R"("\u00e9 \ud83d\ude00 </script>")", "\"\xC3\xA9 \xF0\x9F\x98\x80 </script>\"",
       "\"\xC3\xA9 \xF0\x9F\x98\x80 </script>\""},
      {"[]", "[]", "[]"},
      {"{}", "{}", "{}"},
      {" [ ] ", "[]", "[]"},
      {R"([1, [2, []], {"k": {}}])", R"([1,[2,[]],{"k":{}}])",
       "[\n  1,\n  [\n    2,\n    []\n  ],\n  {\n    \"k\": {}\n  }\n]"},
      {R"({"z": [true, null], "a": {"y": "x", "b": [{"c": 1.5}]}})",
       R"({"a":{"b":[{"c":1.5}],"y":"x"},"z":[true,null]})",
       "{\n  \"a\": {\n    \"b\": [\n      {\n        \"c\": 1.5\n      }\n    ],\n    \"y\": \"x\"\n  },\n"
       "  \"z\": [\n    true,\n    null\n  ]\n}"},
  };
  for (const auto& c : cases) {
    const auto value = parse(c.input);
    // Stops the test here, since the lines below dereference the value.
    ASSERT_TRUE(value.has_value()) << c.input << ": " << value.error();
    EXPECT_EQ(write(*value), c.compact) << c.input;
    EXPECT_EQ(write_pretty(*value), c.pretty) << c.input;
    EXPECT_EQ(text_of(rewrite(c.input)), c.compact) << c.input;
    EXPECT_EQ(text_of(rewrite_pretty(c.input)), c.pretty) << c.input;
    // Output reads back to the same value.
    EXPECT_EQ(*parse(c.compact), *value) << c.input;
  }
}

TEST(JsonWriter, QuoteEscapesOnlyWhatJsonRequires) {
  EXPECT_EQ(quote(""), "\"\"");
  // The explicit length keeps the zero byte; without it the string would end after "a".
  EXPECT_EQ(quote(std::string("a\0b", 3)), "\"a\\u0000b\"");
  // Of these only the tab and the escape byte are below 0x20 and need escaping; the slash and 0x7F
  // stay as they are.
  EXPECT_EQ(quote("tab\there \x1b[0m / \x7F"), "\"tab\\there \\u001b[0m / \x7F\"");
  // Bytes are passed through as they are, even when not UTF-8.
  EXPECT_EQ(quote("\xFF\xC3"), "\"\xFF\xC3\"");
  // Every offset of the eight-byte scan.
  for (std::size_t length = 1; length <= 20; ++length) {
    // Lengths up to 20 cover two full blocks of eight and a tail of four, with the quote in each
    // position of them.
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'x');
      text[at] = '"';
      // For length 3 and at 1 this is "x\"x" with its outer quotes: one byte more for the
      // backslash, the rest untouched.
      std::string expected = "\"" + std::string(at, 'x') + "\\\"" + std::string(length - at - 1, 'x') + "\"";
      EXPECT_EQ(quote(text), expected);
    }
  }
}

TEST(JsonWriter, FormatDouble) {
  EXPECT_EQ(format_double(3.0), "3.0");
  EXPECT_EQ(format_double(1e20), "1e20");
  EXPECT_EQ(format_double(1e-5), "0.00001");
  EXPECT_EQ(format_double(1.5e-7), "1.5e-7");
  EXPECT_EQ(format_double(-123456.75), "-123456.75");
  EXPECT_EQ(format_double(1e300), "1e300");
  EXPECT_EQ(format_double(2.5e-300), "2.5e-300");
  // The sum is not the double nearest to 0.3, so all 17 digits are needed to read the same value
  // back.
  EXPECT_EQ(format_double(0.1 + 0.2), "0.30000000000000004");
}

TEST(JsonWriter, NonFiniteDoublesBecomeNull) {
  // JSON has no notation for infinities or NaN, so printing them as numbers would make the output
  // unreadable to a parser.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(format_double(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(write(Value(Array{Value(inf), Value(-inf)})), "[null,null]");
}

TEST(JsonWriter, BuiltValuesKeepTheirMemberOrder) {
  // The writer does not sort. The ordered output in the table above comes from parsing, so a
  // caller who builds an object and wants ordered keys has to call sorted() first.
  const Value record(Object{{"zeta", 1}, {"alpha", "x"}, {"mid", Value(Array{})}});
  EXPECT_EQ(write(record), R"({"zeta":1,"alpha":"x","mid":[]})");
  EXPECT_EQ(write(Value(sorted(record.as_object()))), R"({"alpha":"x","mid":[],"zeta":1})");
}

}  // namespace
}  // namespace quillory::json
