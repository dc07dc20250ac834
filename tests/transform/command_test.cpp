// The transformation commands on the command table, and `quillory transform`
// run as a real process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/commands/commands.h"
#include "core/json/json.h"

namespace quillory::commands {
namespace {

std::expected<json::Value, CallError> call_command(std::string_view name, json::Object args) {
  return call(command_table(), name, json::Value(std::move(args)));
}

std::string outcome(const std::expected<json::Value, CallError>& result) {
  if (result) return "ok " + json::write(*result);
  return "error " + std::to_string(static_cast<int>(result.error().kind)) + " " + result.error().message;
}

TEST(TransformCommands, DirectCommandsEqualTransformContent) {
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

  auto unknown = call_command("transform_content", {{"content", "x"}, {"transformation", "Trim"}});
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().kind, CallFailure::CommandError);
  EXPECT_EQ(unknown.error().message, "Unknown transformation: Trim");

  auto bad = call_command("decode_base64", {{"content", "//79"}});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, CallFailure::CommandError);
  EXPECT_EQ(bad.error().message, "Decoded content is not valid UTF-8");

  auto missing = call_command("transform_content", {{"content", "x"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, CallFailure::BadArguments);
}

// `quillory transform NAME FILE` as a child process: raw result on standard
// output, error text and exit status 1 on failure.
struct ChildRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class TransformVerb : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quillory-transform-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ChildRun transform(const std::string& name, const std::string& content) {
    std::filesystem::path in = dir_ / "in", out = dir_ / "out", err = dir_ / "err";
    std::ofstream(in, std::ios::binary) << content;
    pid_t pid = fork();
    if (pid == 0) {
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, STDOUT_FILENO);
      dup2(e, STDERR_FILENO);
      execl(QUILLORY_BINARY, QUILLORY_BINARY, "transform", name.c_str(), in.c_str(), nullptr);
      _exit(127);
    }
    ChildRun run;
    int status = 0;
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

  ChildRun unknown = transform("Format_json", "{}");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Unknown transformation: Format_json\n");
}

TEST_F(TransformVerb, BytesThatAreNotUtf8ReachTheCoreUnharmed) {
  ChildRun hash = transform("sha256_hash", "\xFF");
  EXPECT_EQ(hash.status, 0);
  EXPECT_EQ(hash.out, "a8100ae6aa1940d0b663bb31cd466142ebbdbd5187131b92d93818987832eb89");

  ChildRun upper = transform("to_uppercase",
                             "a\xFF"
                             "b");
  EXPECT_EQ(upper.status, 0);
  EXPECT_EQ(upper.out,
            "A\xFF"
            "B");

  ChildRun url = transform("decode_url", "%41\xC3");
  EXPECT_EQ(url.status, 1);
  EXPECT_EQ(url.err, "Invalid URL encoding: incomplete utf-8 byte sequence from index 1\n");
}

}  // namespace
}  // namespace quillory::commands
