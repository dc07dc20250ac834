/*
 * Feeds raw window names through get_frontmost_app by way of a replaceable platform query and
 * checks the cleaned answer, the answer without a query, and that nothing is cached between calls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/commands/commands.h"
#include "core/commands/platform.h"

namespace quillory::commands {
namespace {

// A failed call is recorded and answered with "(failed)", which matches no expected value, so the
// empty result is never dereferenced.
json::Value frontmost_with(std::optional<std::string> raw) {
  CommandTable table = make_command_table({.frontmost_app = [raw] { return raw; }});
  auto answer = call(table, "get_frontmost_app", json::Object{});
  EXPECT_TRUE(answer.has_value());
  return answer ? *answer : json::Value("(failed)");
}

// No name, an empty name and one of whitespace alone all become null. The ideographic space is a
// literal of its own because the A of "Arc" would otherwise be read as part of the hex escape. The
// stray byte E9 turns into the three bytes of U+FFFD.
TEST(GetFrontmostApp, AnswersTheCleanedName) {
  const struct {
    std::optional<std::string> raw;
    json::Value expected;
  } cases[] = {
      {"Slack", json::Value("Slack")},
      {" \tFirefox\n", json::Value("Firefox")},
      {"Google Chrome", json::Value("Google Chrome")},
      {"\xE3\x80\x80"
       "Arc\xC2\xA0",
       json::Value("Arc")},                         // ideographic and no-break spaces are White_Space
      {"Caf\xE9", json::Value("Caf\xEF\xBF\xBD")},  // Latin-1 é is not UTF-8
      {"", json::Value(nullptr)},
      {" \n ", json::Value(nullptr)},
      {std::nullopt, json::Value(nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(frontmost_with(c.raw), c.expected) << c.raw.value_or("(nullopt)");
}

TEST(GetFrontmostApp, IsUnknownWithoutAPlatformQuery) {
  const Command* command = command_table().find("get_frontmost_app");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->mode, Mode::Sync);
  EXPECT_TRUE(command->params.empty());
  auto answer = call(command_table(), "get_frontmost_app", json::Object{{"ignored", json::Value(1)}});
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, json::Value(nullptr));
}

// The query changes its answer after the first call, so a remembered "Slack" would fail the second
// comparison.
TEST(GetFrontmostApp, AsksThePlatformOnEveryCall) {
  int asked = 0;
  CommandTable table = make_command_table({.frontmost_app = [&asked] {
    ++asked;
    return std::optional<std::string>(asked == 1 ? "Slack" : "Mail");
  }});
  EXPECT_EQ(*call(table, "get_frontmost_app", json::Object{}), json::Value("Slack"));
  EXPECT_EQ(*call(table, "get_frontmost_app", json::Object{}), json::Value("Mail"));
}

}  // namespace
}  // namespace quillory::commands
