// The transformation commands on the command table, and `quillory transform`
// run as a real process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/commands/commands.h"
#include "core/json/json.h"

namespace quillory::commands {
namespace {

// Checks the transformation commands from two sides: in process, by calling a name in the command
// table with a JSON object of arguments, and from outside, by running the built program on a
// temporary file. In-process calls give a std::expected, which is either inspected field by field
// or flattened to one string so that two calls compare whole. The process tests share a fixture
// that owns a directory; it writes the input there, forks, waits for the child, and only then
// reads the two captured streams.
std::expected<json::Value, CallError> call_command(std::string_view name, json::Object args) {
  return call(command_table(), name, json::Value(std::move(args)));
}

// The prefix keeps a success from ever equaling a failure, and the numeric kind separates two
// errors that carry the same text. The string STRASSE becomes: ok "STRASSE", with the quotes of
// its JSON form.
std::string outcome(const std::expected<json::Value, CallError>& result) {
  if (result) return "ok " + json::write(*result);
  return "error " + std::to_string(static_cast<int>(result.error().kind)) + " " + result.error().message;
}

TEST(TransformCommands, DirectCommandsEqualTransformContent) {
  // Four commands over ten contents give forty pairs, and failures are compared as well as
  // results: "[1," is cut-off JSON, while "//79" is well-formed Base64 whose bytes FF FE FD are
  // not UTF-8.
  const std::string contents[] = {"",           "{\"b\":1,\"a\":[1,2]}", "[1,", "Zm9vYmFy", " aMOpbGxv\n", "//79",
                                  "Zm9v\nYmFy", "h\u00E9llo \"w\"\n",    "\t",  "1e400"};
  for (std::string_view name : {"format_json", "minify_json", "decode_base64", "encode_base64"}) {
    for (const std::string& content : contents) {
      SCOPED_TRACE(std::string(name) + " of " + ::testing::PrintToString(content));
      auto direct = call_command(name, {{"content", content}});
      auto through = call_command("transform_content", {{"content", content}, {"transformation", std::string(name)}});
      EXPECT_EQ(outcome(direct), outcome(through));
    }
  }
}

TEST(TransformCommands, ResultsAndErrorsTravelUnchanged) {
  auto upper = call_command("transform_content", {{"content", "stra\u00DFe"}, {"transformation", "to_uppercase"}});
  ASSERT_TRUE(upper.has_value());
  EXPECT_EQ(*upper, json::Value("STRASSE"));

  // Names match by exact case. The arguments themselves are well formed, so the failure comes from
  // the command and has the kind CommandError.
  auto unknown = call_command("transform_content", {{"content", "x"}, {"transformation", "Trim"}});
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().kind, CallFailure::CommandError);
  EXPECT_EQ(unknown.error().message, "Unknown transformation: Trim");

  auto bad = call_command("decode_base64", {{"content", "//79"}});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, CallFailure::CommandError);
  EXPECT_EQ(bad.error().message, "Decoded content is not valid UTF-8");

  // Leaving out a required argument has a kind of its own, BadArguments, which keeps a malformed
  // call apart from a transformation that failed.
  auto missing = call_command("transform_content", {{"content", "x"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, CallFailure::BadArguments);
}

// `quillory transform NAME FILE` (and `detect FILE`) as a child process: raw
// result on standard output, error text and exit status 1 on failure.
struct ChildRun {
  // Stays -1 for a child that did not exit normally, a value no exit status can take.
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps every byte as the child wrote it. The empty braces make the end-of-stream
// iterator, and a file that cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class TransformVerb : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    // Tests within one process reuse the name in turn, since TearDown removes the directory.
    dir_ = std::filesystem::temp_directory_path() / ("quillory-transform-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ChildRun transform(const std::string& name, const std::string& content) { return run({"transform", name}, content); }

  // The program with `verb_args` and a file holding `content` as last argument.
  ChildRun run(std::vector<std::string> verb_args, const std::string& content) {
    std::filesystem::path in = dir_ / "in", out = dir_ / "out", err = dir_ / "err";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(in, std::ios::binary) << content;
    verb_args.push_back(in.string());
    // The pointers lead into the strings of verb_args, so they are taken only after its last
    // push_back; a later one could reallocate the vector and leave them dangling.
    std::vector<char*> argv{const_cast<char*>(QUILLORY_BINARY)};
    for (std::string& arg : verb_args) argv.push_back(arg.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, STDOUT_FILENO);
      dup2(e, STDERR_FILENO);
      execv(QUILLORY_BINARY, argv.data());
      // Reached only if execv fails. _exit leaves without running the rest of the test program in
      // the child or flushing its copied buffers, and 127 differs from the 0 and 1 the tests
      // expect.
      _exit(127);
    }
    ChildRun run;
    int status = 0;
    // The output files are complete only once the child has ended, so the wait comes before both
    // reads.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
  }

  std::filesystem::path dir_;
};

TEST_F(TransformVerb, PrintsTheRawResult) {
  ChildRun upper = transform("to_uppercase", "stra\u00DFe\n");
  EXPECT_EQ(upper.status, 0);
  EXPECT_EQ(upper.out, "STRASSE\n");  // the content's own line feed, nothing added
  EXPECT_EQ(upper.err, "");

  ChildRun pretty = transform("format_json", "{\"b\":1,\"a\":\"\u00E9\"}");
  EXPECT_EQ(pretty.status, 0);
  EXPECT_EQ(pretty.out, "{\n  \"a\": \"\u00E9\",\n  \"b\": 1\n}");
}

TEST_F(TransformVerb, FailuresGoToStandardErrorWithStatusOne) {
  ChildRun bad = transform("format_json", "");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "Invalid JSON: EOF while parsing a value at line 1 column 0\n");

  // The verb adds its own hint to the command's message, which in process ends after the name.
  ChildRun unknown = transform("Format_json", "{}");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Unknown transformation: Format_json (quillory transform --list shows the names)\n");
}

// The core takes UTF-8 text only: other bytes stop both verbs before any
// command runs, with the place of the first bad sequence.
TEST_F(TransformVerb, BothVerbsRefuseBytesThatAreNotUtf8) {
  struct Case {
    std::vector<std::string> args;
    std::string content, fault;
  };
  // Two literals are split because a hex escape takes all hex digits that follow, so "\xef1" would
  // be one escape. The index counts bytes: "2001:db8::" fills 0 to 9, so the bad byte is at 10. A
  // lead byte at the very end is incomplete rather than invalid, and in ED A0 80, an encoded
  // surrogate, A0 may not follow ED, so only one byte is at fault.
  for (const Case& c : std::initializer_list<Case>{
           {{"detect"},
            "2001:db8::\xef"
            "1",
            "invalid utf-8 sequence of 1 bytes from index 10"},
           {{"detect"}, "caf\xC3", "incomplete utf-8 byte sequence from index 3"},
           {{"transform", "sha256_hash"}, "\xFF", "invalid utf-8 sequence of 1 bytes from index 0"},
           {{"transform", "to_uppercase"},
            "a\xED\xA0\x80"
            "b",
            "invalid utf-8 sequence of 1 bytes from index 1"},
       }) {
    SCOPED_TRACE(c.args[0] + " " + ::testing::PrintToString(c.content));
    ChildRun refused = run(c.args, c.content);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "quillory: " + (dir_ / "in").string() + " is not UTF-8 text: " + c.fault + "\n");
  }
}

}  // namespace
}  // namespace quillory::commands
