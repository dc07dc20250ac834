// The JSONTestSuite corpus: y_ files must be accepted, n_ files refused, and
// i_ files may go either way but must not crash. Each input is copied into an
// exactly sized buffer so that sanitizers catch any read past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/json/json.h"
#include "json/support.h"
#include "support/test_data.h"

namespace quillory::json {
namespace {

using testing::fault_of;
using testing::text_of;

namespace fs = std::filesystem;

// Binary mode keeps line endings and odd bytes as they are in the file, which matters because many
// inputs are deliberately malformed.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> corpus() { return quillory::testing::test_data_files("json/test_parsing"); }

// The buffer has no terminating zero and is freed on return, so the returned Value must not point
// into the text it was read from. An empty file gives a valid zero-length array.
Result<Value> parse_exact(const std::string& bytes) {
  auto buffer = std::make_unique<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer.get());
  return parse(std::string_view(buffer.get(), bytes.size()));
}

// The totals at the end, 95 + 188 + 35 = 318, catch a changed corpus or a misnamed file, since a
// name with neither prefix lands in the last group.
TEST(JsonConformance, TestSuiteFiles) {
  const auto files = corpus();
  ASSERT_EQ(files.size(), 318u);
  int accepted = 0, refused = 0, either = 0;
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    const auto result = parse_exact(read_bytes(path));
    if (name.starts_with("y_")) {
      EXPECT_TRUE(result.has_value()) << name << ": " << result.error();
      ++accepted;
    } else if (name.starts_with("n_")) {
      EXPECT_FALSE(result.has_value()) << name << " was accepted";
      ++refused;
    } else {
      ++either;
    }
    // This also covers the i_ files that happen to be accepted.
    if (result) {
      // Whatever is accepted must print and read back to the same value.
      const auto again = parse(write(*result));
      ASSERT_TRUE(again.has_value()) << name << ": " << again.error();
      EXPECT_EQ(*again, *result) << name;
      // The rewriters take the raw text and must print just what parsing and then writing prints.
      EXPECT_EQ(text_of(rewrite(read_bytes(path))), write(*result)) << name;
      EXPECT_EQ(text_of(rewrite_pretty(read_bytes(path))), write_pretty(*result)) << name;
    } else {
      // A refused text must give the same message and position through the rewriter.
      EXPECT_EQ(fault_of(rewrite(read_bytes(path))), result.error()) << name;
    }
  }
  EXPECT_EQ(accepted, 95);
  EXPECT_EQ(refused, 188);
  EXPECT_EQ(either, 35);
}

TEST(JsonConformance, NestingLimitIs127Levels) {
  for (const char* pair : {"[]", "{}"}) {
    std::string deepest;
    // 126 wrappers around the innermost pair make 127 levels, the deepest nesting allowed by
    // default.
    for (int i = 0; i < 126; ++i) deepest += pair[0] == '[' ? "[" : "{\"k\":";
    deepest += pair;
    for (int i = 0; i < 126; ++i) deepest += pair[1];
    EXPECT_TRUE(parse(deepest).has_value()) << pair;
  }

  const std::string ok = std::string(127, '[') + std::string(127, ']');
  ASSERT_TRUE(parse(ok).has_value());
  EXPECT_EQ(write(*parse(ok)), ok);

  const std::string too_deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parse(too_deep).error(), "recursion limit exceeded at line 1 column 128");
  // Arrays and objects share one depth count: the brace is the 128th opening, so it fails at
  // column 128.
  const std::string objects = std::string(127, '[') + "{}" + std::string(127, ']');
  EXPECT_EQ(parse(objects).error(), "recursion limit exceeded at line 1 column 128");
  // The fault comes at the 128th bracket, so recursion stays bounded however long the input is.
  EXPECT_EQ(parse(std::string(100000, '[')).error(), "recursion limit exceeded at line 1 column 128");

  // max_depth is the number of levels allowed; with 1, the second bracket is already too deep.
  EXPECT_EQ(parse("[[1]]", ReadOptions{.max_depth = 1}).error(), "recursion limit exceeded at line 1 column 2");
  EXPECT_TRUE(parse("[[1]]", ReadOptions{.max_depth = 2}).has_value());
}

}  // namespace
}  // namespace quillory::json
