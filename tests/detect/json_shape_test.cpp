// The one-pass reading of a JSON text must say what reading it into a Value
// and walking that says: the same texts refused, the same element count, the
// same member names in the same order and the same depth.
#include "core/detect/json_shape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/json/json.h"

namespace quillory::detect {
namespace {

namespace fs = std::filesystem;

void expect_same_as_tree(const std::string& text) {
  auto shape = json_shape(text);
  auto value = json::parse(text);
  ASSERT_EQ(shape.has_value(), value.has_value()) << text;
  if (!value) return;
  const JsonAnalysis tree = analyze_json(*value);
  EXPECT_EQ(shape->analysis.keys, tree.keys) << text;
  EXPECT_EQ(shape->analysis.depth, tree.depth) << text;
  EXPECT_EQ(shape->items, value->is_array() ? value->as_array().size() : 0) << text;
}

TEST(JsonShape, AgreesWithTheTreeOnTheConformanceFiles) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLORY_TEST_DATA) / "json" / "test_parsing")) {
    std::ifstream in(entry.path(), std::ios::binary);
    expect_same_as_tree({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    ++files;
  }
  EXPECT_EQ(files, 318u);
}

TEST(JsonShape, AgreesWithTheTreeOnChosenTexts) {
  for (const std::string& text : std::vector<std::string>{
           "[]", "{}", "[[]]", "[{}]", "[1,2]", R"({"a":1})", "[[1]]", R"([{"a":1}])", R"({"a":{"b":1}})",
           // Names in byte order, each once, nested ones after their member's name.
           R"({"b":{"a":1},"a":2})", R"({"z":{"y":{"x":1}},"a":[{"c":1},{"b":{"d":[]}}]})",
           // Of equal names the last counts, its value included; escapes spell the same name.
           R"({"a":[[[1]]],"a":1})", R"({"a":1,"b":2,"a":{"c":{}}})", R"({"\u0061":{"x":1},"a":2})",
           R"({"B":1,"a":1,"\u00e9":1,"A":1," ":1})",
           // Arrays of records repeat their names.
           R"([{"id":1,"tags":["a"]},{"tags":[],"id":2,"extra":{"deep":[[{}]]}},{"id":3}])",
           // Refused as json::parse refuses them.
           "[1,]", R"({"a":1,})", "[", R"({"a" 1})", "[1] x", std::string(128, '[') + std::string(128, ']')}) {
    expect_same_as_tree(text);
  }
}

// Random documents: duplicate and escaped names, empty containers, deep and
// wide nesting, and arrays long enough for the repeats to be dropped midway.
std::string random_value(std::mt19937& rng, int depth) {
  auto below = [&](unsigned n) { return rng() % n; };
  static const char* const kNames[] = {"a", "b", "id", "\\u0061", "name", "", "Z", "\\u00e9", "a\\\"b", "tags"};
  switch (depth >= 6 ? below(3) : below(6)) {
    case 0: return std::to_string(below(100));
    case 1: return below(2) == 0 ? "\"text\"" : "null";
    case 2: return below(2) == 0 ? "true" : "-1.5e3";
    case 3:
    case 4: {
      std::string out = "[";
      for (unsigned i = 0, n = depth == 0 && below(2) == 0 ? 300 + below(300) : below(5); i < n; ++i) {
        out += (i ? "," : "") + random_value(rng, depth + 1);
      }
      return out + "]";
    }
    default: {
      std::string out = "{";
      for (unsigned i = 0, n = below(6); i < n; ++i) {
        out +=
            std::string(i ? "," : "") + "\"" + kNames[below(std::size(kNames))] + "\":" + random_value(rng, depth + 1);
      }
      return out + "}";
    }
  }
}

TEST(JsonShape, AgreesWithTheTreeOnRandomDocuments) {
  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) expect_same_as_tree(random_value(rng, 0));
}

}  // namespace
}  // namespace quillory::detect
