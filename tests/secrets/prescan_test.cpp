/*
 * Holds each available prefilter to what a plain RE2 scan of the whole table finds in the same
 * texts. A prefilter may name too many entries but must not leave out one that matches, since the
 * search would then miss a secret or report a different one.
 */
#include "core/secrets/prescan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "secrets/engines.h"
#include "secrets/texts.h"

namespace quillory::secrets {
namespace {

TEST(Prescan, HyperscanRunsWhereItWasBuilt) {
#ifdef QUILLORY_WITH_HYPERSCAN
  EXPECT_TRUE(prescan_available(Prescan::Hyperscan));
#else
  EXPECT_FALSE(prescan_available(Prescan::Hyperscan));
#endif
  EXPECT_TRUE(prescan_available(Prescan::Re2Set));
}

// RE2 alone, every entry in table order: what the scan must find whichever
// prefilter narrows the table.
std::optional<SecretMatch> without_prefilter(std::string_view text) {
  // The first entry in the table wins, even if a later entry matches nearer the start of the text.
  for (const SecretPattern& entry : SECRET_PATTERNS()) {
    re2::StringPiece match;
    if (entry.regex->Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1)) {
      // The match only points into the text, so it is copied before it goes into the result.
      std::string matched(match.data(), match.size());
      return SecretMatch{std::string(entry.label), matched, mask_secret(matched, entry.label)};
    }
  }
  return std::nullopt;
}

class PrescanAgrees : public testing::TestWithParam<Prescan> {};

TEST_P(PrescanAgrees, NamesEveryMatchingEntryAndFindsWhatRe2AloneFinds) {
  const std::vector<std::string> texts = testing_texts::differential_texts();
  const auto patterns = SECRET_PATTERNS();
  std::size_t secrets = 0;
  for (const std::string& text : texts) {
    const EntryMask mask = prescan(GetParam(), text);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      // Bit i stands for patterns[i]. Only clear bits are checked, because a set bit is merely a
      // candidate.
      if ((mask >> i & 1) == 0) {
        ASSERT_FALSE(RE2::PartialMatch(text, *patterns[i].regex))
            << patterns[i].label << " left out of " << testing_texts::shown(text);
      }
    }
    auto expected = without_prefilter(text);
    auto found = find_secret_with(GetParam(), text);
    ASSERT_EQ(found.has_value(), expected.has_value()) << testing_texts::shown(text);
    if (!expected) continue;
    ++secrets;
    EXPECT_EQ(found->secret_type, expected->secret_type);
    EXPECT_EQ(found->matched_text, expected->matched_text);
    EXPECT_EQ(found->masked_text, expected->masked_text);
  }
  // The texts hold both outcomes in numbers.
  EXPECT_GT(secrets, texts.size() / 10);
  // Between a tenth and nine tenths of the texts must hold a secret, for 200 texts 21 to 179.
  // Otherwise one of the two outcomes would hardly be tested.
  EXPECT_LT(secrets, texts.size() * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, PrescanAgrees, testing::ValuesIn(available_prescans()), prescan_test_name);

}  // namespace
}  // namespace quillory::secrets
