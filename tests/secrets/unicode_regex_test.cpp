/*
 * Checks how shorthand classes are rewritten for RE2, whose own \s and \d know ASCII only, and
 * then how the compiled patterns behave on Unicode text. The white space test goes through every
 * code point and compares with the text library's own answer.
 */
#include "core/secrets/unicode_regex.h"

#include <gtest/gtest.h>

#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace quillory::secrets {
namespace {

TEST(UnicodeClasses, RewritesShorthandsInAndOutOfClasses) {
  EXPECT_EQ(unicode_classes(R"(a\d+)"), R"(a\p{Nd}+)");
  EXPECT_EQ(unicode_classes(R"([\d.])"), R"([\p{Nd}.])");
  EXPECT_EQ(unicode_classes(R"(\.\\s\-)"), R"(\.\\s\-)");  // an escaped backslash then a plain s
  // A "]" directly after "[" is a literal, so the class is still open at \s, which must expand to
  // bare ranges without brackets of its own. Only the start of the expansion is compared.
  EXPECT_EQ(unicode_classes(R"([]\s])").substr(0, 5), R"([]\t-)");
  EXPECT_EQ(unicode_classes(R"([^\s]+)").substr(0, 5), R"([^\t-)");
}

TEST(UnicodeClasses, WhiteSpaceIsExactlyTheUnicodeProperty) {
  auto outside = compile_pattern(R"(\s)");
  auto inside = compile_pattern(R"([\sx])");
  auto negated = compile_pattern(R"([^\s])");
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates have no valid UTF-8 form.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string encoded;
    text::append_utf8(encoded, c);
    bool white = text::is_white_space(c);
    ASSERT_EQ(RE2::FullMatch(encoded, *outside), white) << std::hex << static_cast<std::uint32_t>(c);
    // The x shows that the expansion leaves its neighbours in the class alone.
    ASSERT_EQ(RE2::FullMatch(encoded, *inside), white || c == 'x');
    ASSERT_EQ(RE2::FullMatch(encoded, *negated), !white);
  }
}

TEST(UnicodeClasses, DigitsAreDecimalDigitsOfAnyScript) {
  // The anchors make PartialMatch cover the whole text.
  auto digit = compile_pattern(R"(^\d$)");
  for (std::string_view text : {"7", "\u0663", "\u0967", "\uFF17", "\U0001D7D8"}) {
    EXPECT_TRUE(RE2::PartialMatch(text, *digit)) << text;
  }
  for (std::string_view text : {"a", "\u00B2", "\u2167", "\u00BD", " "}) {  // superscript, roman numeral, fraction
    EXPECT_FALSE(RE2::PartialMatch(text, *digit)) << text;
  }
}

TEST(UnicodeClasses, CaseInsensitiveUsesSimpleCaseFolding) {
  auto re = compile_pattern("(?i)^key$");
  // U+212A, the Kelvin sign, folds to k, as U+017F, the long s, folds to s below.
  for (std::string_view text : {"key", "KEY", "kEy", "\u212Aey"}) EXPECT_TRUE(RE2::PartialMatch(text, *re)) << text;
  auto s = compile_pattern("(?i)^secret$");
  EXPECT_TRUE(RE2::PartialMatch("\u017FECRET", *s));
  // Full folding would expand; simple folding maps one character to one.
  auto ss = compile_pattern("(?i)^ss$");
  EXPECT_FALSE(RE2::PartialMatch("\u00DF", *ss));
}

}  // namespace
}  // namespace quillory::secrets
