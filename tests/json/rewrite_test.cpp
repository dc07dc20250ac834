// The one-pass rewriters must print exactly what write/write_pretty print for
// the parsed value. Besides the shared tables, a generator of untidy documents
// (keys out of order and repeated at every depth, escapes, odd number forms,
// random whitespace) compares the two paths on many inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/json/json.h"
#include "json/support.h"

namespace quillory::json {
namespace {

using testing::text_of;

// Builds random JSON text by recursive descent. Every choice draws from one shared state, so a
// seed fixes the whole sequence of documents and each call to document() continues it. All output
// is valid JSON: each piece is complete in itself, for example a surrogate pair is one piece and
// can't be split.
class Untidy {
 public:
  explicit Untidy(std::uint64_t seed) : state_(seed) {}

  std::string document() {
    std::string out;
    value(out, 0);
    space(out);
    return out;
  }

 private:
  // A xorshift step. Zero maps to zero, so the seed must not be zero: each draw would then pick
  // the first choice and every document would be "null".
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Gives 0 to n - 1; n must not be zero.
  std::uint64_t below(std::uint64_t n) { return next() % n; }

  void space(std::string& out) {
    static const char* const kSpaces[] = {"", "", " ", "\n", "\t", "\r\n  "};
    out += kSpaces[below(6)];
  }

  void string(std::string& out) {
    static const char* const kPieces[] = {
        "a", "b",    "ab", "\\u0061", "\\n",  "\\/", "\\\"", "é",       "\\u00e9", "\\ud83d\\ude00", "😀", "\\u0001",
        "z", "\x7f", "A",  "key",     "\\\\", " ",   "\\t",  "\\u007F", "0"};
    out.push_back('"');
    // The count is drawn once, before the loop. With zero to three pieces, empty and repeated keys
    // are common.
    for (std::uint64_t i = 0, n = below(4); i < n; ++i) out += kPieces[below(std::size(kPieces))];
    out.push_back('"');
  }

  void number(std::string& out) {
    // Includes the largest and smallest 64-bit integers with their neighbours just out of range,
    // and 1e-400, which is too small for a double.
    static const char* const kNumbers[] = {"0",
                                           "-0",
                                           "1",
                                           "-1",
                                           "42",
                                           "1.0",
                                           "1.50",
                                           "1e2",
                                           "1E-7",
                                           "-0.0",
                                           "0.00001",
                                           "1e16",
                                           "123.456",
                                           "2.5e+3",
                                           "18446744073709551615",
                                           "18446744073709551616",
                                           "-9223372036854775808",
                                           "-9223372036854775809",
                                           "1e-400",
                                           "0.1e1"};
    out += kNumbers[below(std::size(kNumbers))];
  }

  void value(std::string& out, int depth) {
    space(out);
    // From depth 5 on only kinds 0 to 4 are drawn, all scalars, so the recursion ends with at most
    // five containers nested.
    const std::uint64_t kind = depth >= 5 ? below(5) : below(8);
    switch (kind) {
      case 0: out += "null"; break;
      case 1: out += below(2) ? "true" : "false"; break;
      case 2:
      case 3: number(out); break;
      case 4: string(out); break;
      case 5:
      case 6: {
        out.push_back('{');
        for (std::uint64_t i = 0, n = below(6); i < n; ++i) {
          if (i > 0) out.push_back(',');
          space(out);
          string(out);
          space(out);
          out.push_back(':');
          // Whitespace after the colon comes from value(), which starts with its own.
          value(out, depth + 1);
          space(out);
        }
        // The only place where an object without members gets whitespace between its braces.
        if (below(3) == 0) space(out);
        out.push_back('}');
        break;
      }
      default: {
        out.push_back('[');
        for (std::uint64_t i = 0, n = below(5); i < n; ++i) {
          if (i > 0) out.push_back(',');
          value(out, depth + 1);
          space(out);
        }
        out.push_back(']');
        break;
      }
    }
  }

  std::uint64_t state_;
};

TEST(JsonRewrite, MatchesWriteOfTheParsedValue) {
  Untidy untidy(0x9E3779B97F4A7C15ULL);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = untidy.document();
    const auto value = parse(text);
    ASSERT_TRUE(value.has_value()) << text << "\n" << value.error();
    // text_of turns an error into text, so a refused document shows up as a readable mismatch.
    ASSERT_EQ(text_of(rewrite(text)), write(*value)) << text;
    ASSERT_EQ(text_of(rewrite_pretty(text)), write_pretty(*value)) << text;
  }
}

TEST(JsonRewrite, ReordersNestedObjectsAndKeepsTheLastDuplicate) {
  const std::string text = R"([{"b": {"y": 1, "x": [{"d": 0, "c": 0}]}, "a": 2, "\u0062": "last"}, {"k": {}}])";
  EXPECT_EQ(rewrite(text).value(), R"([{"a":2,"b":"last"},{"k":{}}])");
  EXPECT_EQ(rewrite_pretty(R"({"b": [1, {"z": 0, "y": []}], "a": {}})").value(),
            "{\n  \"a\": {},\n  \"b\": [\n    1,\n    {\n      \"y\": [],\n      \"z\": 0\n    }\n  ]\n}");
}

TEST(JsonRewrite, HonoursTheDepthLimit) {
  const std::string deep = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(rewrite(deep).value(), deep);
  // The outer array uses up the one permitted level, so the error points at the second bracket, in
  // column 2.
  EXPECT_EQ(rewrite("[[1]]", ReadOptions{.max_depth = 1}).error(), "recursion limit exceeded at line 1 column 2");
}

// Every bound around the size of the print, on the untidy documents (whose
// out-of-order objects are laid out again after printing): a print that fits
// comes whole, one that does not is refused, and nothing in between.
TEST(JsonRewrite, ABoundOnThePrintHoldsExactly) {
  Untidy untidy(0xC0FFEE);
  for (int i = 0; i < 300; ++i) {
    const std::string text = untidy.document();
    for (const bool pretty : {false, true}) {
      const std::string whole = text_of(pretty ? rewrite_pretty(text) : rewrite(text));
      // The print of a document is never empty, so size() - 1 can't wrap around. For a print of
      // one byte the bounds are 0, 0, 0, 1 and 2.
      for (std::size_t bound : {std::size_t{0}, whole.size() / 2, whole.size() - 1, whole.size(), whole.size() + 1}) {
        auto bounded = pretty ? rewrite_pretty(text, {}, bound) : rewrite(text, {}, bound);
        if (whole.size() > bound) {
          ASSERT_EQ(bounded, std::unexpected(std::string(kOutputTooLarge))) << text << " within " << bound;
        } else if (bounded) {
          ASSERT_EQ(*bounded, whole) << text;
        } else {
          // Members that a repeated key replaces were printed before the last one won.
          ASSERT_EQ(bounded.error(), kOutputTooLarge);
        }
      }
    }
  }
  // The lines take 2 + 4 + 6 + 5 + 4 + 6 + 4 + 1 = 32 bytes with their newlines, so 32 is the
  // smallest bound that fits.
  EXPECT_EQ(text_of(rewrite_pretty("[[1],[2]]", {}, 32)), "[\n  [\n    1\n  ],\n  [\n    2\n  ]\n]");
  EXPECT_EQ(rewrite_pretty("[[1],[2]]", {}, 31), std::unexpected(std::string(kOutputTooLarge)));
  EXPECT_EQ(rewrite_pretty(R"({"a":"long value","a":1})", {}, 10), std::unexpected(std::string(kOutputTooLarge)));
  // The syntax error wins over the bound, although "[1" alone is already longer than one byte.
  EXPECT_EQ(rewrite("[1,]", {}, 1).error(), "trailing comma at line 1 column 4");
}

}  // namespace
}  // namespace quillory::json
