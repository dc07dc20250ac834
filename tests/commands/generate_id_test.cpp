/*
 * Draws 2000 ids through the real command table, checks length, characters and uniqueness of each,
 * and collects the characters seen to judge their spread at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/commands/commands.h"
#include "core/commands/generate_id.h"

namespace quillory::commands {
namespace {

// Also gives the expected number of distinct characters, so it must list each character once.
constexpr std::string_view kAlphabet = "_-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(GenerateId, GivesFreshIdsOfTwentyOneAlphabetCharacters) {
  std::set<std::string> seen;
  std::set<char> used;
  for (int i = 0; i < 2000; ++i) {
    auto id = call(command_table(), "generate_id", json::Object{});
    ASSERT_TRUE(id.has_value());
    const std::string& text = id->as_string();
    ASSERT_EQ(text.size(), 21u);
    for (char c : text) {
      ASSERT_NE(kAlphabet.find(c), std::string_view::npos) << text;
      used.insert(c);
    }
    EXPECT_TRUE(seen.insert(text).second) << "repeated id " << text;
  }
  // 42,000 draws reach every one of the 64 characters; a skewed mapping would not.
  EXPECT_EQ(used.size(), kAlphabet.size());
}

}  // namespace
}  // namespace quillory::commands
