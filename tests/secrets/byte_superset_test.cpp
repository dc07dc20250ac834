#include "core/secrets/byte_superset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/secrets/pattern_sources.h"
#include "core/secrets/unicode_regex.h"
#include "core/text/utf8.h"
#include "secrets/texts.h"

namespace quillory::secrets {
namespace {

// The stand-in read byte by byte, as a multi-pattern engine reads it.
std::unique_ptr<const RE2> compile_bytes(std::string_view pattern) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  auto re = std::make_unique<const RE2>(pattern, options);
  EXPECT_TRUE(re->ok()) << pattern << ": " << re->error();
  return re;
}

struct Translation {
  std::string pattern;
  std::string stand_in;
};

class ByteSuperset : public testing::TestWithParam<Translation> {};

TEST_P(ByteSuperset, WritesTheStandIn) { EXPECT_EQ(byte_superset(GetParam().pattern), GetParam().stand_in); }

INSTANTIATE_TEST_SUITE_P(Constructs, ByteSuperset,
                         testing::Values(
                             // ASCII stays exact; punctuation is written as hex.
                             Translation{"ghp_[a-zA-Z0-9]{36}", R"(ghp\x5f[0-9A-Za-z]{36})"},
                             Translation{"postgres(?:ql)?://", R"(postgres(?:ql)?\x3a\x2f\x2f)"},
                             Translation{"a(b|cd)*e{2,5}f?", "a(?:b|cd)*e{2,5}f?"},
                             // Unicode classes take the bytes beyond ASCII, and a count of
                             // characters becomes at least as many bytes.
                             Translation{R"(\s*=\s+)", R"([\x09-\x0d\x20\x80-\xff]*\x3d[\x09-\x0d\x20\x80-\xff]+)"},
                             Translation{R"([A-Z\d]{23,})", R"([0-9A-Z\x80-\xff]{23,})"},
                             Translation{R"(\d{3}x\d?y\d)", R"([0-9\x80-\xff]{3,}x[0-9\x80-\xff]*y[0-9\x80-\xff]+)"},
                             Translation{"[^:]+", R"([\x00-9\x3b-\x7f\x80-\xff]+)"},
                             Translation{R"([^\s]+)", R"([\x00-\x08\x0e-\x1f\x21-\x7f\x80-\xff]+)"},
                             // Case folding: both cases, and the folds beyond ASCII of k and s.
                             Translation{"(?i)ab", "[Aa][Bb]"},
                             Translation{"(?i)ks", R"((?:[Kk]|\xe2\x84\xaa)(?:[Ss]|\xc5\xbf))"},
                             Translation{"(?i)[a-c]{4}", "[A-Ca-c]{4}"},
                             Translation{"(?i)[j-l]{4}", R"([J-Lj-l\x80-\xff]{4,})"},
                             Translation{"(?i)[^k]", R"([\x00-JL-jl-\x7f\x80-\xff]+)"},
                             // A lazy count has the same matches; a "{" that counts nothing is a letter.
                             Translation{"a+?b{x", R"(a+b\x7bx)"}));

TEST(ByteSuperset, RefusesWhatItDoesNotRead) {
  for (std::string_view pattern : {"^abc", "abc$", R"(a\bc)", "(?s)a.b", "(?P<n>a)", R"(\p{L})", "(?i:a)b",
                                   "[[:alpha:]]", "caf\xC3\xA9", R"(a\1)", "(a", "[ab", "a**"}) {
    EXPECT_EQ(byte_superset(pattern), std::nullopt) << pattern;
  }
}

// The stand-in of "(?i)x" must take every character that RE2 folds to the
// letter, wherever in Unicode it is.
TEST(ByteSuperset, KnowsEveryFoldBeyondAscii) {
  auto any_letter = compile_pattern("(?i)^[a-z]$");
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string encoded;
    text::append_utf8(encoded, c);
    if (!RE2::FullMatch(encoded, *any_letter)) continue;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      if (!RE2::FullMatch(encoded, *compile_pattern(std::string("(?i)^") + letter + "$"))) continue;
      auto stand_in = byte_superset(std::string("(?i)") + letter);
      ASSERT_TRUE(stand_in);
      EXPECT_TRUE(RE2::FullMatch(encoded, *compile_bytes(*stand_in)))
          << "U+" << std::hex << static_cast<std::uint32_t>(c) << " folds to " << letter;
    }
  }
}

// Wherever an entry's pattern matches, its stand-in matches too: over the
// scan's test texts, for every entry, not just the first that matches.
TEST(ByteSuperset, EveryEntryMatchesWhereItsPatternMatches) {
  const std::vector<std::string> texts = testing_texts::differential_texts();
  for (const PatternSource& source : kPatternSources) {
    auto stand_in = byte_superset(source.pattern);
    ASSERT_TRUE(stand_in) << source.label;
    auto pattern = compile_pattern(source.pattern);
    auto bytes = compile_bytes(*stand_in);
    std::size_t hits = 0;
    for (const std::string& text : texts) {
      if (!RE2::PartialMatch(text, *pattern)) continue;
      ++hits;
      ASSERT_TRUE(RE2::PartialMatch(text, *bytes)) << source.label << " in " << testing_texts::shown(text);
    }
    EXPECT_GT(hits, 0u) << source.label << ": the test texts never hold it";
  }
}

}  // namespace
}  // namespace quillory::secrets
