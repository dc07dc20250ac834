// The parse_url command as the bridge and the command line reach it.
#include <gtest/gtest.h>

#include "core/commands/commands.h"
#include "core/json/json.h"

namespace quillory::commands {
namespace {

json::Value args_with(std::string_view url) { return json::Object{{"urlStr", json::Value(url)}}; }

TEST(ParseUrlCommand, AnswersWithTheRecord) {
  const Command* command = command_table().find("parse_url");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->mode, Mode::Sync);
  auto answer = call(command_table(), "parse_url", args_with("https://e.com/?ref=x&id=1#top"));
  ASSERT_TRUE(answer.has_value()) << answer.error().message;
  EXPECT_EQ(answer->find("cleanUrl")->as_string(), "https://e.com/?id=1#top");
}

TEST(ParseUrlCommand, PassesTheTextUntrimmed) {
  auto answer = call(command_table(), "parse_url", args_with(" HTTP://E.COM "));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->find("cleanUrl")->as_string(), " HTTP://E.COM ");
  EXPECT_EQ(answer->find("host")->as_string(), "e.com");
}

TEST(ParseUrlCommand, ParserFailureIsTheCommandError) {
  auto answer = call(command_table(), "parse_url", args_with("just-a-word"));
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().kind, CallFailure::CommandError);
  EXPECT_EQ(answer.error().message, "Invalid URL: relative URL without a base");
}

TEST(ParseUrlCommand, RequiresUrlStr) {
  auto answer = call(command_table(), "parse_url", json::Object{{"url", json::Value("https://e.com")}});
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().kind, CallFailure::BadArguments);
}

}  // namespace
}  // namespace quillory::commands
