// The five commands on the command table, and `quillory detect` on the built program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/commands/commands.h"
#include "core/json/json.h"

namespace quillory::commands {
namespace {

// Goes through the real command table, so each test covers a command's declared parameters
// together with the parser behind it.
std::expected<json::Value, CallError> run(std::string_view name, json::Object args) {
  return call(command_table(), name, json::Value(std::move(args)));
}

// The spaces around the object do not stop it from being detected as JSON. The preview says "1
// keys" because the noun does not follow the count, and content that is not secret gets no
// secretType or maskedContent member.
TEST(DetectCommands, DetectContentAnswersTheRecord) {
  auto result = run("detect_content", {{"content", " {\"a\":1} "}});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(json::write(*result),
            "{\"contentType\":\"json\",\"preview\":\"JSON Object \u2022 1 keys\","
            R"("metadata":{"depth":1,"isArray":false,"keys":["a"]},"isSecret":false})");
}

// Keys are matched by exact case, so "appname" does not stand in for "appName", and a number is
// not converted to the string that parse_timestamp wants. The message is only searched for both
// names here, not compared whole.
TEST(DetectCommands, MissingOrMistypedArgumentsNameKeyAndCommand) {
  for (auto [name, args, key] : std::initializer_list<std::tuple<std::string_view, json::Object, std::string_view>>{
           {"detect_content", {}, "content"},
           {"detect_content", {{"content", 5}}, "content"},
           {"get_jwt_info", {{"content", "x"}}, "token"},
           {"parse_timestamp", {{"timestamp", 1700000000}}, "timestamp"},
           {"parse_color", {}, "color"},
           {"check_risky_app", {{"appname", "Slack"}}, "appName"},
       }) {
    auto result = run(name, args);
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error().kind, CallFailure::BadArguments) << name;
    EXPECT_NE(result.error().message.find(key), std::string::npos) << result.error().message;
    EXPECT_NE(result.error().message.find(name), std::string::npos) << result.error().message;
  }
}

// The leading space is refused as not being a number, whereas the largest signed 64-bit value
// reads as a number but is out of range for a date, hence the two different messages. Comparing
// the whole text shows that dispatch adds no prefix.
TEST(DetectCommands, ParserErrorsPassThroughUnchanged) {
  struct Case {
    std::string_view command, key, argument, error;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"get_jwt_info", "token", "a.b", "Invalid JWT format"},
           {"parse_timestamp", "timestamp", " 1700000000", "Invalid timestamp"},
           {"parse_timestamp", "timestamp", "9223372036854775807", "Invalid timestamp value"},
           {"parse_color", "color", "nope", "Failed to parse color: invalid unknown format"},
       }) {
    auto result = run(c.command, {{std::string(c.key), c.argument}});
    ASSERT_FALSE(result) << c.command;
    EXPECT_EQ(result.error().kind, CallFailure::CommandError);
    EXPECT_EQ(result.error().message, c.error);
  }
}

// The token ends in a dot, so its third part is empty, and the record still comes back: reading
// the claims does not need a signature.
TEST(DetectCommands, ParsersAnswerTheirRecords) {
  auto timestamp = run("parse_timestamp", {{"timestamp", "1700000000"}});
  ASSERT_TRUE(timestamp);
  EXPECT_EQ(*timestamp->find("iso"), json::Value("2023-11-14T22:13:20+00:00"));
  auto color = run("parse_color", {{"color", "#FF0000"}});
  ASSERT_TRUE(color);
  EXPECT_EQ(*color->find("rgba"), json::Value("rgba(255, 0, 0, 1)"));
  auto jwt = run("get_jwt_info", {{"token", "eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0."}});
  ASSERT_TRUE(jwt);
  EXPECT_EQ(*jwt->find("subject"), json::Value("x"));
}

// An empty name is a valid argument and answers false, not an error.
TEST(DetectCommands, CheckRiskyAppAnswersABoolean) {
  for (auto [name, risky] : std::initializer_list<std::pair<std::string_view, bool>>{
           {"Google Chrome", true}, {"Microsoft Excel", false}, {"XTerm", false}, {"", false}}) {
    auto result = run("check_risky_app", {{"appName", name}});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, json::Value(risky)) << name;
  }
}

// The arguments are passed to a shell as they stand, so callers can use redirections and a second
// command. Only standard output is captured and the exit status is dropped, so a test that needs
// either the error text or the status must have the shell print it. If the pipe cannot be opened
// the result is empty.
std::string run_binary(const std::string& arguments) {
  std::string output;
  std::FILE* pipe = ::popen((std::string(QUILLORY_BINARY) + " " + arguments).c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  // Appending by length keeps any zero bytes, and a read of 0 ends the loop.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

TEST(DetectCli, PrintsTheDetectionResultOfAFileOrStandardInput) {
  // The process id keeps test processes that run at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("quillory-detect-" + std::to_string(::getpid()) + ".txt");
  {
    // The inner block closes the stream, which writes the bytes out before the program is started
    // to read them.
    std::ofstream file(path, std::ios::binary);
    file << "redis://:hunter2@cache:6379/0\n";
  }
  // The mask is eight bullets although the password has seven characters, so its length does not
  // show. The closing newline of the file is left out of the preview.
  EXPECT_EQ(
      run_binary("detect " + path.string()),
      "{\"contentType\":\"secret\",\"preview\":\"redis://:\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022@cache:6379/"
      "0\","
      "\"metadata\":{\"maskedContent\":\"redis://:\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022@cache:6379/0\","
      "\"secretType\":\"Redis URL\"},\"isSecret\":true,\"secretType\":\"Redis URL\","
      "\"maskedContent\":\"redis://:\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022@cache:6379/0\"}\n");
  {
    // Opening the same path again discards the earlier content. The byte C3 starts a two-byte
    // sequence that never ends, and with "caf" at 0 to 2 it sits at index 3.
    std::ofstream file(path, std::ios::binary);
    file << "caf\xC3";
  }
  EXPECT_EQ(run_binary("detect - < " + path.string() + " 2>&1; echo status $?"),
            "quillory: standard input is not UTF-8 text: incomplete utf-8 byte sequence from index 3\nstatus 1\n");
  std::filesystem::remove(path);
  // Without a file argument the program reads standard input, and empty input is plain text with
  // null metadata, not a failure.
  EXPECT_EQ(run_binary("detect < /dev/null"),
            "{\"contentType\":\"text\",\"preview\":\"\",\"metadata\":null,\"isSecret\":false}\n");
}

}  // namespace
}  // namespace quillory::commands
