// How far each operation's output can outgrow its input. The indented JSON and
// YAML printers grow with the depth (two spaces per level on every line) and
// stop at their bound with "Result too large"; every other operation stays
// within a small factor, for its worst input.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/transform/data_ops.h"
#include "core/transform/transform.h"

namespace quillory::transform {
namespace {

std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// `items` arrays nested `depth` deep, in one array: each item is 2·depth + 1
// bytes and prints to about depth² · 2 bytes indented.
std::string deep_arrays(std::size_t items, std::size_t depth) {
  const std::string item = std::string(depth, '[') + "1" + std::string(depth, ']');
  std::string out = "[";
  for (std::size_t i = 0; i < items; ++i) {
    if (i != 0) out += ',';
    out += item;
  }
  return out + "]";
}

// The same with objects ({"k": ...}), which YAML writes a line per level
// (arrays in arrays share one line there: "- - - 1").
std::string deep_objects(std::size_t items, std::size_t depth) {
  std::string item;
  for (std::size_t i = 0; i < depth; ++i) item += "{\"k\":";
  item += "1" + std::string(depth, '}');
  std::string out = "[";
  for (std::size_t i = 0; i < items; ++i) {
    if (i != 0) out += ',';
    out += item;
  }
  return out + "]";
}

TEST(Growth, TheBoundIs64MiBOrSixteenTimesTheInput) {
  for (const auto& [input, limit] :
       std::initializer_list<std::pair<std::size_t, std::size_t>>{{0, 64u << 20},
                                                                  {1, 64u << 20},
                                                                  {4u << 20, 64u << 20},
                                                                  {(4u << 20) + 1, ((4u << 20) + 1) * 16},
                                                                  {5u << 20, 80u << 20},
                                                                  {50u << 20, 800u << 20}}) {
    EXPECT_EQ(result_limit(input), limit) << input;
  }
}

// The worst input found for each operation that is not an indented printer,
// and the factor its output stays within (bytes out / bytes in). A new
// operation must bring its own row.
TEST(Growth, EveryOtherOperationStaysWithinSixTimesItsInput) {
  const std::map<std::string_view, std::string> worst{
      {"trim", "  a  "},
      {"reverse", "ab\xC3\xA9"},
      // U+0390 upper-cases to three characters (2 bytes to 6).
      {"to_uppercase", repeat("\xCE\x90", 100)},
      {"to_lowercase", repeat("\xC4\xB0", 100)},  // U+0130 lower-cases to "i̇" (2 bytes to 3)
      {"to_title_case", repeat("\xCE\x90 ", 100)},
      {"to_snake_case", repeat("\xC4\xB0"
                               "A",
                               100)},
      {"to_camel_case", repeat("a \xCE\x90", 100)},
      {"to_kebab_case", repeat("\xC4\xB0"
                               "A",
                               100)},
      {"sort_lines", repeat("b\na\n", 100)},
      {"wrap_lines", std::string(8000, 'x')},
      {"remove_whitespace", "a b"},
      {"remove_empty_lines", "a\n\nb"},
      {"remove_duplicate_lines", "a\na"},
      {"count_chars", "x"},
      {"count_words", "x"},
      {"count_lines", "x"},
      {"extract_urls", repeat("http://a.b ", 100)},
      {"extract_emails", repeat("a@b.cd ", 100)},
      {"minify_json", "[" + repeat("1e15,", 100) + "1e15]"},  // "1e15" prints as "1000000000000000.0"
      {"encode_base64", std::string(300, '\xFF')},
      {"decode_base64", "AAAA"},
      {"encode_url", std::string(300, '\xFF')},
      {"decode_url", "%41"},
      {"html_encode", std::string(300, '"')},  // "&quot;"
      {"html_decode", "&amp;"},
      {"escape_string", std::string(300, '\x01')},  // "\u0001"
      {"unescape_string", "\\u0041\\x"},
      {"md5_hash", std::string(64, 'x')},
      {"sha1_hash", std::string(64, 'x')},
      {"sha256_hash", std::string(64, 'x')},
  };
  const std::map<std::string_view, std::string> printers{
      {"format_json", "[[1]]"}, {"sort_json_keys", "[[1]]"}, {"json_to_yaml", "[[1]]"}};
  for (std::string_view name : transformation_names()) {
    SCOPED_TRACE(name);
    if (printers.contains(name)) continue;
    auto input = worst.find(name);
    ASSERT_NE(input, worst.end()) << "no worst case for " << name;
    auto result = apply_transformation(input->second, name);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_LE(result->size(), 6 * input->second.size());
  }
}

TEST(Growth, IndentedPrintersStopAtTheirBound) {
  // 40 items 100 deep: 8 KB in, about 1.2 MB out when printed whole.
  const std::string deep = deep_arrays(40, 100);
  auto whole = format_json(deep, SIZE_MAX);
  ASSERT_TRUE(whole.has_value());
  ASSERT_GT(whole->size(), 100 * deep.size());
  const std::string objects = deep_objects(40, 100);
  auto yaml = json_to_yaml(objects, SIZE_MAX);
  ASSERT_TRUE(yaml.has_value());
  ASSERT_GT(yaml->size(), 15 * objects.size());

  struct BoundCase {
    std::string name;
    std::size_t bound;
    bool fits;
  };
  for (const BoundCase& c : std::initializer_list<BoundCase>{
           {"format_json", whole->size(), true},
           {"format_json", whole->size() - 1, false},
           {"format_json", 100'000, false},
           {"json_to_yaml", yaml->size(), true},
           {"json_to_yaml", 100'000, false},
       }) {
    SCOPED_TRACE(c.name + " within " + std::to_string(c.bound));
    auto result = c.name == "format_json" ? format_json(deep, c.bound) : json_to_yaml(objects, c.bound);
    if (c.fits) {
      EXPECT_EQ(result, c.name == "format_json" ? *whole : *yaml);
    } else {
      EXPECT_EQ(result, std::unexpected(std::string(kResultTooLarge)));
    }
  }
  // A fault of the input is reported before the bound.
  EXPECT_EQ(format_json(deep + "x", 1000).error().substr(0, 33), "Invalid JSON: trailing characters");
}

// The file that printed to 676 MB: 5 MB of arrays nested 126 deep in one array.
TEST(Growth, FiveMegabytesOfDeepArraysFailInsteadOfPrintingHundredsOfMegabytes) {
  const std::string deep = deep_arrays((5u << 20) / 254, 126);
  for (std::string_view name : {"format_json", "sort_json_keys"}) {
    EXPECT_EQ(apply_transformation(deep, name), std::unexpected(std::string(kResultTooLarge))) << name;
  }
  // YAML writes nested arrays on one line, nested objects a line per level.
  EXPECT_TRUE(apply_transformation(deep, "json_to_yaml").has_value());
  EXPECT_EQ(apply_transformation(deep_objects((5u << 20) / 758, 126), "json_to_yaml"),
            std::unexpected(std::string(kResultTooLarge)));
  auto compact = apply_transformation(deep, "minify_json");
  ASSERT_TRUE(compact.has_value()) << compact.error();
  EXPECT_EQ(*compact, deep);
}

}  // namespace
}  // namespace quillory::transform
