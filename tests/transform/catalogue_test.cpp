#include <map>
#include <set>

#include "transform/cases.h"

namespace quillory::transform {

// The one test body behind every INSTANTIATE_TEST_SUITE_P table of the suite.
TEST_P(CatalogueCase, GivesExactOutcome) { check(GetParam()); }

namespace {

TEST(Catalogue, HasTheThirtyThreeNames) {
  auto names = transformation_names();
  EXPECT_EQ(names.size(), 33u);
  std::set<std::string_view> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), 33u);
}

TEST(Catalogue, UnknownNamesAreReportedAsReceived) {
  for (const std::string& name :
       std::initializer_list<std::string>{"Format_json", " format_json", "format_json ", "", "formatJson", "trim\n",
                                          std::string("trim\0", 5), std::string("\xFF\xFE")}) {
    // Invalid JSON content: the name is still what fails.
    auto result = apply_transformation("{not json", name);
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_EQ(result.error(), "Unknown transformation: " + name);
  }
}

// A name of any length may arrive: only its first 64 bytes come back, cut at
// a character's edge, "…" marking the cut.
TEST(Catalogue, LongUnknownNamesAreEchoedUpTo64Bytes) {
  for (const auto& [name, echoed] : std::initializer_list<std::pair<std::string, std::string>>{
           {std::string(64, 'n'), std::string(64, 'n')},
           {std::string(65, 'n'), std::string(64, 'n') + "\u2026"},
           {std::string(100 << 20, 'n'), std::string(64, 'n') + "\u2026"},
           {std::string(63, 'n') + "\u00E9", std::string(63, 'n') + "\u2026"},
       }) {
    auto result = apply_transformation("x", name);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Unknown transformation: " + echoed) << name.size();
  }
}

// Every listed name runs on empty content; only the JSON readers fail.
TEST(Catalogue, EmptyContent) {
  const std::map<std::string_view, std::string> special = {
      {"count_chars", "0"},
      {"count_words", "0"},
      {"count_lines", "0"},
      {"md5_hash", "d41d8cd98f00b204e9800998ecf8427e"},
      {"sha1_hash", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"sha256_hash", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  const std::set<std::string_view> json_readers = {"format_json", "minify_json", "sort_json_keys", "json_to_yaml"};
  for (std::string_view name : transformation_names()) {
    SCOPED_TRACE(name);
    auto result = apply_transformation("", name);
    if (json_readers.contains(name)) {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), "Invalid JSON: EOF while parsing a value at line 1 column 0");
      continue;
    }
    ASSERT_TRUE(result.has_value()) << result.error();
    auto it = special.find(name);
    EXPECT_EQ(*result, it == special.end() ? "" : it->second);
  }
}

}  // namespace
}  // namespace quillory::transform
