/*
 * Checks UTF-8 validation, lossy decoding, stepping backwards, encoding and shortening. The
 * functions share one notion of a unit: a whole character, or a maximal ill-formed sequence when
 * walking forwards. The fault table stops at the first bad unit, while the decoder test goes on
 * past each one to the end of the input.
 */
#include <gtest/gtest.h>

#include "core/text/utf8.h"

namespace quillory::text {
namespace {

struct FaultCase {
  std::string bytes;
  std::string description;  // empty: valid
};

// Descriptions name the first fault: an ill-formed sequence and its length, or
// a sequence cut off by the end of the input.
const FaultCase kFaults[] = {
    {"", ""},
    {"plain ascii", ""},
    {"h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80", ""},
    {"\xFF", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"ab\x80", "invalid utf-8 sequence of 1 bytes from index 2"},
    {"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0"},  // overlong
    {"\xC3", "incomplete utf-8 byte sequence from index 0"},
    {"ab\xE2\x82", "incomplete utf-8 byte sequence from index 2"},
    {"\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 0"},
    {"\xE2\x28\xA1", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"\xE2\x82\x28", "invalid utf-8 sequence of 2 bytes from index 0"},
    {"\xF0\x9F\x98\x28", "invalid utf-8 sequence of 3 bytes from index 0"},
    {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},      // overlong 3-byte
    {"x\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 1"},     // surrogate
    {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // above U+10FFFF
    {"\xF5", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"\xE0", "incomplete utf-8 byte sequence from index 0"},
    {"\xE0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"12345678\xC3\xA9\xFE", "invalid utf-8 sequence of 1 bytes from index 10"},
};

TEST(Utf8, FaultsAreLocatedAndDescribed) {
  for (const auto& c : kFaults) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    auto fault = find_utf8_fault(c.bytes);
    // The yes/no check and the fault finder must agree on every row. In the last row eight digits
    // and a two-byte letter come first, so the fault is at index 10.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.description.empty());
    EXPECT_EQ(fault ? describe(*fault) : "", c.description);
  }
}

TEST(Utf8, DecoderStepsOverEachIllFormedSubpartOnce) {
  // Each maximal ill-formed subsequence is one unit: F0 9F 98 (cut short), C3, FF.
  std::string bytes =
      "a\xF0\x9F\x98"
      "b\xC3\xFF\xC3\xA9";
  // Pairs of scalar and bytes consumed; validity is kept apart because U+FFFD alone does not tell
  // a decoding fault from a real U+FFFD in the text.
  std::vector<std::pair<char32_t, std::size_t>> units;
  std::vector<bool> valid;
  for (std::size_t at = 0; at < bytes.size();) {
    Utf8Step step = decode_at(bytes, at);
    units.emplace_back(step.scalar, step.size);
    valid.push_back(step.valid);
    // The loop ends because each step consumes at least one byte; a size of 0 would repeat the
    // same position forever.
    at += step.size;
  }
  // The sizes 1+3+1+1+1+2 add up to the 9 input bytes. C3 is a unit of one byte because FF cannot
  // continue it.
  std::vector<std::pair<char32_t, std::size_t>> expected = {{'a', 1},    {0xFFFD, 3}, {'b', 1},
                                                            {0xFFFD, 1}, {0xFFFD, 1}, {0xE9, 2}};
  EXPECT_EQ(units, expected);
  EXPECT_EQ(valid, (std::vector<bool>{true, false, true, false, false, true}));
  // Each ill-formed unit becomes one U+FFFD (EF BF BD), whatever its length: F0 9F 98 gives one,
  // C3 and FF give one each.
  EXPECT_EQ(to_valid_utf8(bytes),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9");
}

TEST(Utf8, PreviousBoundaryFindsWholeCharactersOrSingleStrayBytes) {
  std::string bytes = "a\xF0\x9F\x98\x80\x80";  // a, U+1F600, stray continuation
  // The string has 6 bytes and the emoji fills 1 to 4. From the end, the stray byte at 5 is a step
  // of its own; from 5, the step goes back over all four bytes to 1.
  EXPECT_EQ(previous_boundary(bytes, bytes.size()), 5u);
  EXPECT_EQ(previous_boundary(bytes, 5), 1u);
  EXPECT_EQ(previous_boundary(bytes, 1), 0u);
}

TEST(Utf8, AppendEncodesEveryLength) {
  std::string out;
  for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) append_utf8(out, c);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
}

TEST(Utf8, ShortenCutsAtAUnitBoundary) {
  struct Case {
    std::string text;
    // A limit in bytes on the kept text, not on the result: the ellipsis comes on top, so "abcde"
    // with 4 yields 4 + 3 bytes.
    std::size_t max;
    std::string shortened;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", 4, ""},
           {"abcd", 4, "abcd"},
           {"abcde", 4, "abcd\u2026"},
           {"ab\u00e9", 4, "ab\u00e9"},    // 4 bytes: kept whole
           {"abc\u00e9", 4, "abc\u2026"},  // the two-byte letter does not fit
           {"\U0001F600\U0001F600", 5, "\U0001F600\u2026"},
           {"ab\xff\xfe", 3, "ab\xff\u2026"},  // a stray byte is a unit of its own
           {std::string(100'000'000, 'x'), 64, std::string(64, 'x') + "\u2026"},
       }) {
    // The failure message quotes just 16 bytes of the input, since one row holds 100,000,000.
    EXPECT_EQ(shorten(c.text, c.max), c.shortened) << c.text.substr(0, 16);
  }
}

}  // namespace
}  // namespace quillory::text
