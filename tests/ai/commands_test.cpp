// The six AI commands in the command table: declared async with their argument
// keys, and search entries checked before anything is sent.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/commands/commands.h"
#include "core/json/json.h"

namespace quillory::commands {
namespace {

// What the table must say about one command. The keys are compared as a list, so their order
// counts too.
struct Declared {
  std::string name;
  std::vector<std::string> keys;
  Lane lane = Lane::Default;  // the probes never wait behind generations
};

// Checks the declarations without calling a command, so no model server is needed.
TEST(AiCommands, AreAsyncWithTheirArgumentKeys) {
  const std::vector<Declared> declared{
      {"ai_search", {"query", "entries"}},
      {"ai_generate_label", {"content", "contentType"}},
      {"ai_suggest_transform", {"content", "contentType"}},
      {"ai_summarize", {"content", "contentType"}},
      {"ai_process", {"prompt"}},
      {"ai_check_available", {}, Lane::Probe},
      {"ai_status", {}, Lane::Probe},
  };
  for (const Declared& d : declared) {
    const Command* command = command_table().find(d.name);
    ASSERT_NE(command, nullptr) << d.name;
    EXPECT_EQ(command->mode, Mode::Async) << d.name;
    EXPECT_EQ(command->lane, d.lane) << d.name;
    std::vector<std::string> keys;
    for (const Param& param : command->params) keys.emplace_back(param.key);
    EXPECT_EQ(keys, d.keys) << d.name;
  }
  // Lookup is exact: a known name in capitals finds nothing.
  EXPECT_EQ(command_table().find("AI_SUMMARIZE"), nullptr);
}

// Wraps one entry in otherwise valid arguments, so a refusal can come from the entry alone.
json::Value search_args(json::Object entry) {
  return json::Object{{"query", "q"}, {"entries", json::Array{json::Value(std::move(entry))}}};
}

// The three entries fail in different ways: a camel-case key in place of "content_type", that key
// left out, and a number as "id". Each must end as BadArguments, and not as a failure from the
// model server.
TEST(AiCommands, SearchEntriesNeedTheirSnakeCaseKeys) {
  const std::vector<json::Object> wrong{
      {{"id", "a1"}, {"preview", "p"}, {"contentType", "text"}},
      {{"id", "a1"}, {"preview", "p"}},
      {{"id", 1}, {"preview", "p"}, {"content_type", "text"}},
  };
  for (const json::Object& entry : wrong) {
    auto result = call(command_table(), "ai_search", search_args(entry));
    ASSERT_FALSE(result.has_value()) << json::write(entry);
    EXPECT_EQ(result.error().kind, CallFailure::BadArguments) << json::write(entry);
    // The message has to name both the argument and the command, so that the caller can find the
    // mistake; the rest of its wording is left free.
    EXPECT_NE(result.error().message.find("entries"), std::string::npos) << result.error().message;
    EXPECT_NE(result.error().message.find("ai_search"), std::string::npos) << result.error().message;
  }
}

}  // namespace
}  // namespace quillory::commands
