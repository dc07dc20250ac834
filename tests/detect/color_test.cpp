/*
 * Checks parse_color from its text input to the JSON record it answers. One test fixes the whole
 * serialized record, a table of notations then compares the members that vary, and further tests
 * cover the OKLab forms, the fault messages and the full list of CSS names. Successful parses go
 * through the helper parsed, while the fault test calls parse_color directly because it needs the
 * error.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/detect/parsers.h"
#include "core/json/json.h"
#include "support/test_data.h"

namespace quillory::detect {
namespace {

// On a failure this records the input with its fault and returns a default value, so the calling
// test goes on. The conditional keeps error() from being read on a success.
json::Value parsed(std::string_view text) {
  auto record = parse_color(text);
  EXPECT_TRUE(record.has_value()) << text << ": " << (record ? "" : record.error());
  return record ? *record : json::Value();
}

// Keys are written in alphabetical order at both levels, so "l" comes before "s" and "a" before
// "r". Alpha is kept as a byte in rgb and as a fraction in the two strings: hex 80 is 128, and 128
// / 255 prints as 0.5019608.
TEST(ParseColor, FullRecordInNameOrder) {
  EXPECT_EQ(json::write(parsed("#FF0000")),
            R"x({"hex":"#ff0000","hsl":{"h":0.0,"l":50.0,"s":100.0},"hsla":"hsla(0, 100%, 50%, 1)",)x"
            R"x("rgb":{"a":255,"b":0,"g":0,"r":255},"rgba":"rgba(255, 0, 0, 1)","tailwind":null})x");
  EXPECT_EQ(json::write(parsed("#ff000080")),
            R"x({"hex":"#ff000080","hsl":{"h":0.0,"l":50.0,"s":100.0},"hsla":"hsla(0, 100%, 50%, 0.5019608)",)x"
            R"x("rgb":{"a":128,"b":0,"g":0,"r":255},"rgba":"rgba(255, 0, 0, 0.5019608)","tailwind":null})x");
}

struct ColorCase {
  std::string input;
  std::string hex;
  std::string hsla;
  // The palette name, or nullptr for the JSON null that is expected when no entry is near enough.
  json::Value tailwind;
};

class ParseColorForms : public ::testing::TestWithParam<ColorCase> {};

// Alpha plays no part in the palette match: "transparent" is expected to be black and a fully
// transparent OKLab white to be white.
TEST_P(ParseColorForms, HexHslaAndPaletteName) {
  json::Value record = parsed(GetParam().input);
  EXPECT_EQ(*record.find("hex"), json::Value(GetParam().hex));
  EXPECT_EQ(*record.find("hsla"), json::Value(GetParam().hsla));
  EXPECT_EQ(*record.find("tailwind"), GetParam().tailwind);
}

// Channels are rounded to bytes before the strings are made. An alpha of .25 is 63.75, rounds to
// 64 (hex 40) and reads back as 0.2509804; 50% of a channel is 127.5 and becomes 128. Values
// outside the range are clamped, so rgb(300, -5, 0) is plain red, while hues wrap, so -120deg is
// 240 and 0.5turn is 180. In hwb, white and black that add up to more than 100% are scaled down:
// 60% and 60% become half each, which is gray 128.
INSTANTIATE_TEST_SUITE_P(Notations, ParseColorForms,
                         ::testing::Values(
                             // Palette: nearest entry below a distance of 50, first of equals.
                             ColorCase{"rgb(240, 70, 70)", "#f04646", "hsla(0, 85%, 61%, 1)", "red-500"},
                             ColorCase{"#808080", "#808080", "hsla(0, 0%, 50%, 1)", "gray-500"},
                             ColorCase{"#3b82f6", "#3b82f6", "hsla(217, 91%, 60%, 1)", "blue-500"},
                             ColorCase{"white", "#ffffff", "hsla(0, 0%, 100%, 1)", "white"},
                             ColorCase{"hsl(120, 100%, 50%)", "#00ff00", "hsla(120, 100%, 50%, 1)", nullptr},
                             // Hexadecimal in four lengths, with or without "#", any case.
                             ColorCase{"abc", "#aabbcc", "hsla(210, 25%, 73%, 1)", nullptr},
                             ColorCase{"#ABCD", "#aabbccdd", "hsla(210, 25%, 73%, 0.8666667)", nullptr},
                             ColorCase{"deadbeef", "#deadbeef", "hsla(339, 43%, 77%, 0.9372549)", nullptr},
                             ColorCase{"  123456\n", "#123456", "hsla(210, 65%, 20%, 1)", nullptr},
                             // Keywords and names, case-insensitive.
                             ColorCase{"transparent", "#00000000", "hsla(0, 0%, 0%, 0)", "black"},
                             ColorCase{"RebeccaPurple", "#663399", "hsla(270, 50%, 40%, 1)", nullptr},
                             // Functions: comma and space syntax, percentages, alpha, angles.
                             ColorCase{"rgba(255, 0, 0, 0.5)", "#ff000080", "hsla(0, 100%, 50%, 0.5019608)", nullptr},
                             ColorCase{"RGB(255 0 0 / 50%)", "#ff000080", "hsla(0, 100%, 50%, 0.5019608)", nullptr},
                             ColorCase{"rgb(100%, 50%, 0%)", "#ff8000", "hsla(30, 100%, 50%, 1)", "orange-500"},
                             ColorCase{"rgb(300, -5, 0)", "#ff0000", "hsla(0, 100%, 50%, 1)", nullptr},
                             ColorCase{"hsla(240, 100%, 50%, .25)", "#0000ff40", "hsla(240, 100%, 50%, 0.2509804)",
                                       nullptr},
                             ColorCase{"hsl(-120deg 100% 50%)", "#0000ff", "hsla(240, 100%, 50%, 1)", nullptr},
                             ColorCase{"hsl(0.5turn, 100, 50)", "#00ffff", "hsla(180, 100%, 50%, 1)", nullptr},
                             ColorCase{"hwb(0 0% 0%)", "#ff0000", "hsla(0, 100%, 50%, 1)", nullptr},
                             ColorCase{"hwb(90 60% 60%)", "#808080", "hsla(0, 0%, 50%, 1)", "gray-500"},
                             ColorCase{"hsv(240, 100%, 100%)", "#0000ff", "hsla(240, 100%, 50%, 1)", nullptr},
                             ColorCase{"oklab(1 0 0 / 0)", "#ffffff00", "hsla(0, 0%, 100%, 0)", "white"},
                             ColorCase{"oklch(0% 0 0)", "#000000", "hsla(0, 0%, 0%, 1)", "black"}));

// Lightness may be a number or a percentage of 1, and for the a and b axes 100% stands for 0.4:
// 56.2158% of 0.4 is 0.224863, the number in the first row. Comparing the hex form allows for the
// small conversion error that rounding to bytes removes.
TEST(ParseColor, OklabAndOklchReachSrgb) {
  // sRGB red and a mid blue as CSS Color 4 gives them in OKLab and OKLCH.
  for (auto [input, hex] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"oklab(0.627955 0.224863 0.125846)", "#ff0000"},
           {"oklch(62.7955% 0.257683 29.2339)", "#ff0000"},
           {"oklch(0.452014 0.313214 264.052)", "#0000ff"},
           {"oklab(62.7955% 56.2158% 31.4615%)", "#ff0000"},
           {"oklab(100% 0% 0%)", "#ffffff"},
       }) {
    EXPECT_EQ(*parsed(input).find("hex"), json::Value(hex)) << input;
  }
}

TEST(ParseColor, Faults) {
  struct Case {
    std::string input;
    std::string fault;
  };
  // The fault depends on how far the text is recognized. Without a "#" or a closed pair of
  // parentheses it is an unknown format, so "cafe1" and the unclosed rgb( end there, while "#12"
  // is already known to be hexadecimal. A closed call with an unsupported or empty name is an
  // invalid color function. Inside a known function, a wrong count, a unit where none belongs, a
  // bare trailing point or digits outside ASCII are faults of that function, and hsla reports as
  // hsl.
  for (const Case& c : std::initializer_list<Case>{
           {"notacolor", "invalid unknown format"},
           {"", "invalid unknown format"},
           {"cafe1", "invalid unknown format"},
           {"rgb(1, 2, 3", "invalid unknown format"},
           {"#12", "invalid hex format"},
           {"#ggg", "invalid hex format"},
           {"#", "invalid hex format"},
           {"rgb(1, 2)", "invalid rgb format"},
           {"rgb(1, 2, 3, 4, 5)", "invalid rgb format"},
           {"rgb(\u0662\u0665\u0665, 0, 0)", "invalid rgb format"},
           {"rgb(1deg, 2, 3)", "invalid rgb format"},
           {"rgb(1., 2, 3)", "invalid rgb format"},
           {"hsl(a, b, c)", "invalid hsl format"},
           {"hsla(1, 2%, 3%, 4deg)", "invalid hsl format"},
           {"hwb(1)", "invalid hwb format"},
           {"hsv(1, 2)", "invalid hsv format"},
           {"oklab(x 1 1)", "invalid oklab format"},
           {"oklch()", "invalid oklch format"},
           {"lab(50 0 0)", "invalid color function"},
           {"(1, 2, 3)", "invalid color function"},
       }) {
    auto record = parse_color(c.input);
    ASSERT_FALSE(record) << c.input;
    EXPECT_EQ(record.error(), "Failed to parse color: " + c.fault) << c.input;
  }
}

TEST(ParseColor, EveryNamedColour) {
  // The 148 names of the conformance data, each giving its own bytes.
  auto file = json::parse(quillory::testing::read_test_data("css/css-named-colors.json"));
  ASSERT_TRUE(file) << file.error();
  // Guards the loop below, which would pass without checking anything if the data were empty or
  // cut short.
  ASSERT_EQ(file->as_object().size(), 148u);
  for (const json::Member& entry : file->as_object()) {
    std::string upper = entry.key;
    // The names are looked up in capitals to show that case is ignored. The inner cast is needed
    // because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    json::Value record = parsed(upper);
    // Refers into record, which therefore has to stay alive until the four comparisons are done.
    const json::Value& rgb = *record.find("rgb");
    const json::Array& expected = entry.value.as_array();
    EXPECT_EQ(*rgb.find("r"), expected[0]) << entry.key;
    EXPECT_EQ(*rgb.find("g"), expected[1]) << entry.key;
    EXPECT_EQ(*rgb.find("b"), expected[2]) << entry.key;
    EXPECT_EQ(*rgb.find("a"), json::Value(255)) << entry.key;
  }
}

}  // namespace
}  // namespace quillory::detect
