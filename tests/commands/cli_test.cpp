// The command line, run as a real process on the built binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/commands/commands.h"
#include "core/json/json.h"

namespace {

struct Outcome {
  int exit_code;
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the app binary with the arguments, feeding `input` on standard input.
Outcome run_quillory(std::initializer_list<std::string_view> args, std::string_view input = "") {
  auto dir = std::filesystem::temp_directory_path() / ("quillory-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;
  std::string command = shell_quote(QUILLORY_BINARY);
  for (auto arg : args) command += " " + shell_quote(arg);
  command += " <" + shell_quote((dir / "in").string()) + " >" + shell_quote((dir / "out").string()) + " 2>" +
             shell_quote((dir / "err").string());
  int status = std::system(command.c_str());
  Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"), slurp(dir / "err")};
  std::filesystem::remove_all(dir);
  return outcome;
}

TEST(Cli, PrintsTheVersion) {
  Outcome o = run_quillory({"--version"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.out, "quillory 0.1.0\n");
}

TEST(Cli, CallPrintsTheResultAsJson) {
  Outcome o = run_quillory({"call", "generate_id"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  ASSERT_EQ(o.out.size(), 2 + 21 + 1u) << o.out;  // "…21 chars…" and a line break
  EXPECT_EQ(o.out.front(), '"');
}

TEST(Cli, CallReadsArgumentsFromStandardInput) {
  Outcome o = run_quillory({"call", "generate_id", "-"}, R"({"ignored": true})");
  EXPECT_EQ(o.exit_code, 0) << o.err;
}

TEST(Cli, CommandsPrintsTheTableAsJson) {
  Outcome o = run_quillory({"commands", "--json"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  auto printed = quillory::json::parse(o.out);
  ASSERT_TRUE(printed) << printed.error();
  // The reader orders members by name; read the expected text back the same way.
  auto expected = quillory::json::parse(
      quillory::json::write(quillory::commands::describe_table(quillory::commands::command_table())));
  EXPECT_EQ(*printed, *expected);
  EXPECT_EQ(printed->as_array().size(), 21u);
}

TEST(Cli, CommandsListsOneLinePerCommand) {
  Outcome o = run_quillory({"commands"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.out.find("generate_id (sync)\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\nai_search (async) query: string, entries: array\n"), std::string::npos) << o.out;
}

TEST(Cli, RejectsUnknownCommandsAndBadArgumentsWithExitTwo) {
  struct Case {
    std::initializer_list<std::string_view> args;
    std::string err;
  };
  const Case cases[] = {
      {{"call", "Generate_id"}, "Command Generate_id not found\n"},
      {{"call", "generate_id", "[1]"}, "Invalid arguments for command generate_id: expected a JSON object\n"},
      {{"call", "generate_id", "{"}, "Invalid arguments JSON: EOF while parsing an object at line 1 column 1\n"},
      {{"call", "generate_id", "\xff"}, "Invalid arguments JSON: expected value at line 1 column 1\n"},
      {{"call"}, ""},
      {{"commands", "--yaml"}, ""},
      {{"frobnicate"}, ""},
  };
  for (const Case& c : cases) {
    Outcome o = run_quillory(c.args);
    EXPECT_EQ(o.exit_code, 2) << *c.args.begin();
    EXPECT_EQ(o.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(o.err, c.err);
    }
  }
}

}  // namespace
