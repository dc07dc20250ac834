/*
 * Checks how the JSON parser turns text into a Value: exact fault messages with positions, number
 * types and rounding, string decoding, member order and whitespace. Most tests parse a small
 * literal and compare the result, and the larger inputs are generated in loops to reach block
 * boundaries and big objects. The fault table is also run through both rewriters, and the huge
 * object through the compact one, so parsing and rewriting are held to the same rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "json/support.h"

namespace quillory::json {
namespace {

using testing::fault_of;

using namespace std::string_literals;

// The message includes the position, so a change in where a fault is noticed fails the test as
// much as a change in wording.
struct FaultCase {
  std::string input;
  std::string message;
};

TEST(JsonReader, FaultMessages) {
  const std::vector<FaultCase> cases = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\n", "EOF while parsing a value at line 2 column 0"},
      {"x", "expected value at line 1 column 1"},
      {"NaN", "expected value at line 1 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{\"a\":}", "expected value at line 1 column 6"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[1]x", "trailing characters at line 1 column 4"},
      {"{\"a\":1}\n\n  }", "trailing characters at line 3 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[\n1,\n]", "trailing comma at line 3 column 1"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{,}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2}", "key must be a string at line 1 column 8"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"\\", "EOF while parsing a string at line 1 column 2"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\uD800x\"", "lone leading surrogate in hex escape at line 1 column 8"},
      {"\"\\uD800\\n\"", "lone leading surrogate in hex escape at line 1 column 9"},
      {"\"\\uD800\"", "lone leading surrogate in hex escape at line 1 column 8"},
      {"\"\\uD800", "EOF while parsing a string at line 1 column 7"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
      {"[\"\xC0\xAF\"]", "invalid unicode code point at line 1 column 5"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"\"\xE2\x82\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xF4\x90\x80\x80\"", "invalid unicode code point at line 1 column 6"},
      {"\"\xFF\\q\"", "invalid escape at line 1 column 4"},
      {"01", "invalid number at line 1 column 2"},
      {"-01", "invalid number at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-x", "invalid number at line 1 column 2"},
      {"- 1", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"[1.]", "invalid number at line 1 column 4"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"[1e400]", "number out of range at line 1 column 6"},
      {"1" + std::string(400, '0'), "number out of range at line 1 column 401"},
      {"1e99999999999", "number out of range at line 1 column 12"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trux", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nan", "expected ident at line 1 column 2"},
      {"[falsy]", "expected ident at line 1 column 6"},
  };
  for (const auto& c : cases) {
    const auto result = parse(c.input);
    // Stops here on an accepted input, because error() may be read only from a failed result.
    ASSERT_FALSE(result.has_value()) << c.input;
    EXPECT_EQ(result.error(), c.message) << c.input;
    // The one-pass rewriters read with the same parser.
    EXPECT_EQ(fault_of(rewrite(c.input)), c.message) << c.input;
    EXPECT_EQ(fault_of(rewrite_pretty(c.input)), c.message) << c.input;
  }
}

// Integers without a minus sign are read as unsigned 64-bit and negative ones as signed 64-bit.
// One step past either limit the value becomes a double instead of a fault.
TEST(JsonReader, IntegersFitTheNarrowestType) {
  EXPECT_EQ(parse("42")->as_uint(), 42u);
  EXPECT_EQ(parse("0")->as_uint(), 0u);
  EXPECT_EQ(parse("-1")->as_int(), -1);
  EXPECT_EQ(parse("18446744073709551615")->as_uint(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(parse("-9223372036854775808")->as_int(), std::numeric_limits<std::int64_t>::min());

  // This is 2 to the power 64, which a double holds exactly.
  const auto beyond_u64 = parse("18446744073709551616");
  ASSERT_TRUE(beyond_u64->is_double());
  EXPECT_EQ(beyond_u64->as_double(), 18446744073709551616.0);
  // A double cannot hold this value; both the parsed text and the literal round to
  // -9223372036854775808.
  const auto beyond_i64 = parse("-9223372036854775809");
  ASSERT_TRUE(beyond_i64->is_double());
  EXPECT_EQ(beyond_i64->as_double(), -9223372036854775809.0);
  EXPECT_EQ(parse("123456789012345678901234567890")->as_double(), 1.2345678901234568e29);

  // An integer zero has no sign, so "-0" must become a double to keep it. Comparing with 0.0 would
  // not notice a lost sign, hence signbit.
  const auto negative_zero = parse("-0");
  ASSERT_TRUE(negative_zero->is_double());
  EXPECT_TRUE(std::signbit(negative_zero->as_double()));
}

// The table holds values where careless conversion goes wrong: the largest finite double, the
// smallest subnormal, and one just under the smallest normal number.
TEST(JsonReader, DoublesAreCorrectlyRounded) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1.0", 1.0},
      {"1E2", 100.0},
      {"0.1", 0.1},
      {"-2.5e-3", -0.0025},
      {"1e+2", 100.0},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9e-324", 4.9e-324},
      {"9007199254740993", 9007199254740992.0},
      {"0.30000000000000004", 0.30000000000000004},
  };
  for (const auto& c : cases) {
    const auto result = parse(c.text);
    ASSERT_TRUE(result.has_value()) << c.text;
    // 9007199254740993 has no fraction or exponent, so it is stored as an integer and takes the
    // other branch. It is 2 to the power 53 plus 1, halfway between two doubles, and to_double
    // must round it to the even neighbour ending in 992.
    if (result->is_double()) {
      EXPECT_EQ(result->as_double(), c.value) << c.text;
    } else {
      EXPECT_EQ(result->to_double(), c.value) << c.text;
    }
  }
  // Too small to represent: zero, keeping the sign.
  for (const char* tiny : {"1e-400", "0.0e99999999999", "1e-99999999999", "-1e-400", "-0.0"}) {
    // An exponent too low gives zero, while one too high is a fault in the table above. A zero
    // mantissa stays zero even with a huge positive exponent.
    const auto result = parse(tiny);
    ASSERT_TRUE(result.has_value()) << tiny;
    EXPECT_EQ(result->as_double(), 0.0) << tiny;
    EXPECT_EQ(std::signbit(result->as_double()), tiny[0] == '-') << tiny;
  }
}

TEST(JsonReader, StringsAndEscapes) {
  EXPECT_EQ(parse(R"("\"\\\/\b\f\n\r\t")")->as_string(), "\"\\/\b\f\n\r\t");
  // The last two escapes are a surrogate pair and must join into one four-byte UTF-8 character,
  // not two three-byte ones.
  EXPECT_EQ(parse(R"("\u00e9\u20AC\ud83d\ude00")")->as_string(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The s suffix keeps the zero byte; a plain literal would compare as an empty string.
  EXPECT_EQ(parse(R"("\u0000")")->as_string(), "\0"s);
  // Byte 0x7F may stand unescaped, as the control character rule ends at 0x1F.
  EXPECT_EQ(parse("\"\xC3\xA9\xF0\x9F\x98\x80\x7F\"")->as_string(), "\xC3\xA9\xF0\x9F\x98\x80\x7F");
  EXPECT_EQ(parse("\"\"")->as_string(), "");
}

// The string scanner works on eight bytes at a time; a special byte at any
// offset of any length must be found exactly where it is.
TEST(JsonReader, SpecialByteAtEveryOffset) {
  // Lengths up to 24 cover one to three full blocks of eight and each possible remainder.
  for (std::size_t length = 1; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string body(length, 'a');
      std::string escaped = body;
      // The escape takes two bytes in the text but gives one in the result, so later bytes shift
      // against the blocks.
      escaped.replace(at, 1, "\\n");
      std::string expected = body;
      expected[at] = '\n';
      EXPECT_EQ(parse("\"" + escaped + "\"")->as_string(), expected) << length << " " << at;

      std::string control = body;
      // 0x1F is the highest byte refused, so it tests the edge of the range check. The opening
      // quote is column 1, which puts offset 0 at column 2.
      control[at] = '\x1f';
      EXPECT_EQ(parse("\"" + control + "\"").error(),
                "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " +
                    std::to_string(at + 2));

      std::string unicode = body;
      // At offset 7 the two bytes of this character fall on both sides of the first block boundary
      // in the body.
      unicode.replace(at, 1, "\xC3\xA9");
      EXPECT_EQ(parse("\"" + unicode + "\"")->as_string(), unicode);

      // No closing quote: the quote and the bytes before the offset are all there is, so the fault
      // is at column at + 1.
      EXPECT_EQ(parse("\"" + body.substr(0, at)).error(),
                "EOF while parsing a string at line 1 column " + std::to_string(at + 1));
    }
  }
}

TEST(JsonReader, ObjectsAreOrderedByKeyWithTheLastDuplicateKept) {
  const auto value = parse(R"({"b": 1, "a": 2, "\u00e9": 3, "B": 4, "a": 5})");
  ASSERT_TRUE(value.has_value());
  // Order is by UTF-8 bytes after escapes are decoded: "B" is 0x42, "a" 0x61, and the escaped name
  // starts with 0xC3. The second "a" replaces the value 2 with 5.
  const Object expected = {{"B", 4}, {"a", 5}, {"b", 1}, {"\xC3\xA9", 3}};
  EXPECT_EQ(value->as_object(), expected);

  // A large object takes the other sorting path: same rule.
  std::string text = "{";
  // Counting down makes the smallest number the last one for each name: k0 is written with 80, 40
  // and then 0, so 0 must remain.
  for (int i = 99; i >= 0; --i) text += "\"k" + std::to_string(i % 40) + "\":" + std::to_string(i) + ",";
  // Replaces the comma after the last member, which would otherwise be a trailing comma fault.
  text.back() = '}';
  const auto big = parse(text);
  ASSERT_TRUE(big.has_value());
  const Object& members = big->as_object();
  ASSERT_EQ(members.size(), 40u);
  // Strictly less also proves that no name is left twice.
  for (std::size_t i = 1; i < members.size(); ++i) EXPECT_LT(members[i - 1].key, members[i].key);
  EXPECT_EQ(*big->find("k0"), Value(0));
  EXPECT_EQ(*big->find("k39"), Value(39));

  // A huge object in reverse order, every key twice.
  std::string huge = "{";
  for (int i = 49999; i >= 0; --i) {
    char key[16];
    // Padding to five digits makes byte order equal number order, so the member at index i must be
    // the one numbered i.
    std::snprintf(key, sizeof key, "\"k%05d\"", i);
    // Each name is written with i and straight after with i + 1000000, so the second value must
    // survive. The parentheses make std::string operands; adding a literal directly to the char
    // array would not compile.
    huge += key + (":" + std::to_string(i) + ",") + key + (":" + std::to_string(i + 1000000) + ",");
  }
  huge.back() = '}';
  const auto sorted_huge = parse(huge);
  ASSERT_TRUE(sorted_huge.has_value());
  const Object& all = sorted_huge->as_object();
  ASSERT_EQ(all.size(), 50000u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // ASSERT ends the test at the first wrong member instead of reporting up to 50000 of them.
    ASSERT_EQ(all[i].value, Value(static_cast<int>(i) + 1000000)) << all[i].key;
    if (i > 0) {
      ASSERT_LT(all[i - 1].key, all[i].key);
    }
  }
  // The rewriter must sort and drop duplicates just as the parsed object does.
  EXPECT_EQ(rewrite(huge).value(), write(*sorted_huge));
}

// Form feed, vertical tab and the no-break space are refused. The message depends on the place:
// before a value one is expected, after it the byte is trailing.
TEST(JsonReader, WhitespaceIsOnlySpaceTabLineFeedAndCarriageReturn) {
  EXPECT_TRUE(parse(" \t\r\n[ 1 ,\t2 ]\r\n ").has_value());
  EXPECT_EQ(parse("\f1").error(), "expected value at line 1 column 1");
  EXPECT_EQ(parse("1\v").error(), "trailing characters at line 1 column 2");
  // The literal is split because a hex escape takes in all hex digits that follow, so the 1 would
  // become part of \xA0.
  EXPECT_EQ(parse("\xC2\xA0"
                  "1")
                .error(),
            "expected value at line 1 column 1");
}

// A text need not be an object or array. Each result is a temporary that lives until the end of
// its statement, so the values are checked in place.
TEST(JsonReader, ScalarsAtTopLevel) {
  EXPECT_TRUE(parse("null")->is_null());
  EXPECT_TRUE(parse("true")->as_bool());
  EXPECT_FALSE(parse(" false ")->as_bool());
  EXPECT_EQ(parse("\"s\"")->as_string(), "s");
}

}  // namespace
}  // namespace quillory::json
