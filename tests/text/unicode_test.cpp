/*
 * Checks how single code points are classed as white space or upper case, then how whole UTF-8
 * strings are trimmed and case-mapped. The string mappings can lengthen a text and look at
 * neighbouring letters, while append_upper, append_lower and first_of_lower take one code point
 * without context. Ill-formed bytes come through the string functions unchanged.
 */
#include <gtest/gtest.h>

#include "core/text/unicode.h"

namespace quillory::text {
namespace {

TEST(Unicode, WhiteSpaceIsTheUnicodeProperty) {
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                     U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
  }
  // Not White_Space, though some libraries count them: the information
  // separators, zero-width space, BOM, Mongolian vowel separator.
  for (char32_t c : {U'\x1C', U'\x1F', U'\u200B', U'\uFEFF', U'\u180E', U'a', U'\0'}) {
    EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
  }
}

TEST(Unicode, UppercaseIsTheDerivedProperty) {
  for (char32_t c : {U'A', U'Z', U'\u00C0', U'\u0391', U'\u2160' /* Roman numeral one */, U'\u24B6'}) {
    EXPECT_TRUE(is_uppercase(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'1', U'_', U'\u01C5' /* title-case Dž */, U'\u00DF'}) {
    EXPECT_FALSE(is_uppercase(c)) << static_cast<unsigned>(c);
  }
}

TEST(Unicode, TrimRemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim_white_space("\u00A0\u3000 a b \t\n\u2029"), "a b");
  // U+200B is not White_Space, so trimming stops at it: the outer spaces go and both U+200B stay.
  EXPECT_EQ(trim_white_space(" \u200Bx\u200B "), "\u200Bx\u200B");
  EXPECT_EQ(trim_white_space(" \t "), "");
  EXPECT_EQ(trim_white_space(""), "");
  // Bytes that are not UTF-8 are not whitespace: they stay, and so does what lies inside them.
  EXPECT_EQ(trim_white_space(" \xFF x \xE2\x80 "), "\xFF x \xE2\x80");
}

TEST(Unicode, FullCaseMappings) {
  EXPECT_EQ(to_upper("stra\u00DFe \uFB01"), "STRASSE FI");
  // The sigma that ends the first word takes the final form U+03C2; the lone one has no letter
  // before it and becomes U+03C3.
  EXPECT_EQ(to_lower("\u039F\u0394\u039F\u03A3 \u03A3"), "\u03BF\u03B4\u03BF\u03C2 \u03C3");
  EXPECT_EQ(to_lower("\u0130"), "i\u0307");
  EXPECT_EQ(to_upper(""), "");
}

TEST(Unicode, CaseMappingCopiesBytesThatAreNotUtf8) {
  // The literal is split because a hex escape takes in every hex digit that follows: \xFFb would
  // be read as one escape.
  EXPECT_EQ(to_upper("a\xFF"
                     "b\xE2\x82"),
            "A\xFF"
            "B\xE2\x82");
  EXPECT_EQ(to_lower("A\xC0\xAF"
                     "B"),
            "a\xC0\xAF"
            "b");
}

TEST(Unicode, SingleCharacterMappingsHaveNoContext) {
  std::string out;
  append_upper(out, U'\u00DF');
  append_lower(out, U'\u03A3');
  append_upper(out, U'q');
  EXPECT_EQ(out, "SS\u03C3Q");
  // U+0130 lowers to i plus U+0307; this returns the first of the two.
  EXPECT_EQ(first_of_lower(U'\u0130'), U'i');
  EXPECT_EQ(first_of_lower(U'A'), U'a');
}

}  // namespace
}  // namespace quillory::text
