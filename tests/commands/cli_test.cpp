// The command line, run as a real process on the built binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "core/commands/commands.h"
#include "core/json/json.h"
#include "core/text/utf8.h"
#include "core/transform/transform.h"
#include "quillory_version.h"

namespace {

// exit_code is -1 when the run did not end in a normal exit, which matches none of the expected
// codes.
struct Outcome {
  int exit_code;
  std::string out;
  std::string err;
};

// Binary mode keeps the bytes as written. A file that cannot be opened reads as empty.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Within single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens. a'b becomes 'a'\''b'.
std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the app binary with the arguments, feeding `input` on standard input,
// or the file `stdin_path` when one is named.
Outcome run_quillory(std::initializer_list<std::string_view> args, std::string_view input = "",
                     std::string_view stdin_path = "") {
  // The process id keeps test programs running in parallel apart. Calls within one program share
  // the name, so they must run one after another.
  auto dir = std::filesystem::temp_directory_path() / ("quillory-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;
  std::string command = shell_quote(QUILLORY_BINARY);
  for (auto arg : args) command += " " + shell_quote(arg);
  // Standard input is always redirected, so a command that reads it meets the end of a file
  // instead of waiting on a terminal. The two outputs go to separate files because the tests check
  // which one a message used.
  command += " <" + shell_quote(stdin_path.empty() ? (dir / "in").string() : std::string(stdin_path)) + " >" +
             shell_quote((dir / "out").string()) + " 2>" + shell_quote((dir / "err").string());
  int status = std::system(command.c_str());
  // system() returns a wait status, not an exit code, so it is unpacked here. The output files
  // must be read before the directory is removed below.
  Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"), slurp(dir / "err")};
  std::filesystem::remove_all(dir);
  return outcome;
}

TEST(Cli, PrintsTheVersion) {
  Outcome o = run_quillory({"--version"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.out, "quillory " QUILLORY_VERSION "\n");
}

TEST(Cli, CallPrintsTheResultAsJson) {
  Outcome o = run_quillory({"call", "generate_id"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // The opening and closing quotes, the 21 characters of the id and the line break: 24 bytes.
  ASSERT_EQ(o.out.size(), 2 + 21 + 1u) << o.out;  // "…21 chars…" and a line break
  EXPECT_EQ(o.out.front(), '"');
}

// The "-" stands for arguments read from standard input. The member is unknown to the command and
// must be ignored, not refused.
TEST(Cli, CallReadsArgumentsFromStandardInput) {
  Outcome o = run_quillory({"call", "generate_id", "-"}, R"({"ignored": true})");
  EXPECT_EQ(o.exit_code, 0) << o.err;
}

// The printed table is compared with the one linked into this test, so both must come from the
// same build.
TEST(Cli, CommandsPrintsTheTableAsJson) {
  Outcome o = run_quillory({"commands", "--json"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  auto printed = quillory::json::parse(o.out);
  ASSERT_TRUE(printed) << printed.error();
  // The reader orders members by name; read the expected text back the same way.
  auto expected = quillory::json::parse(
      quillory::json::write(quillory::commands::describe_table(quillory::commands::command_table())));
  EXPECT_EQ(*printed, *expected);
  // A fixed count, because the comparison above would still pass if a command vanished from both
  // sides. Adding or removing a command means changing it.
  EXPECT_EQ(printed->as_array().size(), 21u);
}

TEST(Cli, CommandsListsOneLinePerCommand) {
  Outcome o = run_quillory({"commands"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // The line break directly after "(sync)" shows that a command without parameters lists nothing
  // more.
  EXPECT_NE(o.out.find("generate_id (sync)\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\nai_search (async) query: string, entries: array\n"), std::string::npos) << o.out;
}

// Exit code 2 covers unknown verbs, unknown commands and malformed arguments alike. "Generate_id"
// shows that command names are case-sensitive, and "[1]" that valid JSON is still refused when it
// is not an object.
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
    // An empty err means the wording is not checked for that case, not that standard error must be
    // empty.
    if (!c.err.empty()) {
      EXPECT_EQ(o.err, c.err);
    }
  }
}

// Requested help is a result: standard output, exit 0. A wrong call must leave standard output
// empty, so a script reading it never takes an error text for data.
TEST(Cli, HelpGoesToStandardOutputAndAWrongCallToStandardError) {
  for (std::string_view help : {"--help", "-h", "help"}) {
    Outcome o = run_quillory({help});
    EXPECT_EQ(o.exit_code, 0) << help;
    EXPECT_EQ(o.out, quillory::cli::usage_text()) << help;
    EXPECT_EQ(o.err, "") << help;
  }
  // Every verb of the command line is in the usage.
  for (std::string_view verb : {"show", "hide", "toggle", "quit", "history", "paste", "detect", "transform", "call",
                                "commands", "--version", "--help"}) {
    // The two leading spaces tie the match to an indented usage entry, so a mention of the verb in
    // running text does not count.
    EXPECT_NE(quillory::cli::usage_text().find("  quillory " + std::string(verb)), std::string_view::npos) << verb;
  }
  // Covers missing, surplus and malformed arguments. The number for history and paste must be a
  // whole number from 1 up: "0", "-1", "x" and "1.5" are all refused.
  const std::initializer_list<std::string_view> wrong[] = {
      {"frobnicate"},   {"--help", "more"},  {"--version", "more"}, {"transform"},     {"detect", "a", "b"},
      {"history", "0"}, {"history", "x"},    {"history", "3", "4"}, {"history", "-1"}, {"paste"},
      {"paste", "0"},   {"paste", "2", "3"}, {"paste", "1.5"},      {"toggle", "now"}, {"quit", "--force"},
  };
  for (const auto& args : wrong) {
    Outcome o = run_quillory(args);
    EXPECT_EQ(o.exit_code, 2) << *args.begin();
    EXPECT_EQ(o.out, "") << *args.begin();
    EXPECT_NE(o.err, "") << *args.begin();
  }
}

TEST(Cli, TransformListPrintsEveryNameOneALine) {
  Outcome o = run_quillory({"transform", "--list"});
  EXPECT_EQ(o.exit_code, 0) << o.err;
  // Built from the library's own list, so the order of the names is checked along with the names.
  std::string expected;
  for (std::string_view name : quillory::transform::transformation_names()) expected += std::string(name) + "\n";
  EXPECT_EQ(o.out, expected);
  // Guards against a name lost from the list itself, which the comparison above cannot see; it
  // changes with each added transformation.
  EXPECT_EQ(quillory::transform::transformation_names().size(), 33u);
}

// The same failure has two wordings: the transform verb adds a hint for people, while call keeps
// the plain message. Both exit with 1 and not 2, since the command line itself was well formed.
TEST(Cli, AnUnknownTransformationPointsToTheList) {
  Outcome o = run_quillory({"transform", "nope"}, "text");
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "Unknown transformation: nope (quillory transform --list shows the names)\n");
  // `call` prints the command's own message, as the bridge gives it.
  Outcome called = run_quillory({"call", "transform_content", R"({"content": "a", "transformation": "nope"})"});
  EXPECT_EQ(called.exit_code, 1);
  EXPECT_EQ(called.err, "Unknown transformation: nope\n");
}

TEST(Cli, AFileThatCannotBeReadIsNamedWithTheReason) {
  // 13 + 5000 characters, beyond the path length Linux accepts, so the reason is the length and
  // not the missing directory.
  const std::string long_name = "/nonexistent/" + std::string(5000, 'a');
  struct Case {
    std::initializer_list<std::string_view> args;
    std::string err;
  };
  // Three different causes: a missing file, a directory, which can be opened but not read as a
  // file, and an overlong name. The last is echoed only up to kEchoedBytes.
  const Case cases[] = {
      {{"detect", "/nonexistent/file"}, "quillory: cannot read /nonexistent/file: No such file or directory\n"},
      {{"transform", "trim", "/"}, "quillory: cannot read /: Is a directory\n"},
      {{"detect", long_name},
       "quillory: cannot read " + quillory::text::shorten(long_name, quillory::commands::kEchoedBytes) +
           ": File name too long\n"},
  };
  for (const Case& c : cases) {
    Outcome o = run_quillory(c.args);
    EXPECT_EQ(o.exit_code, 2) << *c.args.begin();
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
    // Keeps the whole message short even for the 5013-character path.
    EXPECT_LT(o.err.size(), 200u);
  }
}

// Endless or huge input stops at the limit with a short message (the memory
// it takes on the way is measured by bench/startup/measure.sh).
TEST(Cli, InputPastTheLimitIsRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("quillory-large-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string sparse = (dir / "sparse").string();
  { std::ofstream(sparse).put('\0'); }
  // One byte past the limit, the smallest size that must be refused. The file has to be created
  // before it can be resized.
  std::filesystem::resize_file(sparse, quillory::cli::kInputLimit + 1);  // holes: no disk used
  struct Case {
    std::initializer_list<std::string_view> args;
    std::string_view stdin_path;
    std::string err;
  };
  const std::string limit = ": input too large (the limit is 1 GB)\n";
  // Covers both ways in, a named file and standard input, with endless devices as well as a
  // regular file of known size. The message names the source: the path as given, or "standard
  // input".
  const Case cases[] = {
      {{"detect", "/dev/zero"}, "", "quillory: /dev/zero" + limit},
      {{"call", "detect_content", "-"}, "/dev/zero", "quillory: standard input" + limit},
      {{"transform", "trim"}, "/dev/zero", "quillory: standard input" + limit},
      {{"transform", "trim", sparse}, "", "quillory: " + sparse + limit},
  };
  for (const Case& c : cases) {
    // A non-empty stdin_path takes the place of the input text; the cases that name a file leave
    // it empty and get an empty standard input.
    Outcome o = run_quillory(c.args, "", c.stdin_path);
    // Exit 1 here, while a file that cannot be read gives 2. The checks are EXPECT and not ASSERT,
    // so a failure still reaches the removal of the directory below.
    EXPECT_EQ(o.exit_code, 1) << *c.args.begin();
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
