// CSS colours (CSS Color Module Level 4, https://www.w3.org/TR/css-color-4/):
// transparent, named colours, hexadecimal notation and the functions rgb(),
// rgba(), hsl(), hsla(), hwb(), hsv(), oklab() and oklch(), in both the comma
// and the space syntax. Out-of-range values are clamped, as CSS does.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <expected>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/detect/parsers.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace quillory::detect {
namespace {

struct NamedColor {
  std::string_view name;
  std::uint8_t r, g, b;
};

// Must be sorted by name, because parse_css_color searches it by bisection, and lower-case,
// because the input is lowered first.
constexpr NamedColor kNamedColors[] = {
#include "core/detect/css_named_colors.inc"
};

struct PaletteEntry {
  std::string_view name;
  int r, g, b;
};

// Order matters for ties: nearest_palette_name keeps the earlier of two equally distant entries.
constexpr std::array<PaletteEntry, 21> kPalette = {{
    {"slate-500", 100, 116, 139}, {"gray-500", 107, 114, 128},   {"red-500", 239, 68, 68},
    {"orange-500", 249, 115, 22}, {"amber-500", 245, 158, 11},   {"yellow-500", 234, 179, 8},
    {"lime-500", 132, 204, 22},   {"green-500", 34, 197, 94},    {"emerald-500", 16, 185, 129},
    {"teal-500", 20, 184, 166},   {"cyan-500", 6, 182, 212},     {"sky-500", 14, 165, 233},
    {"blue-500", 59, 130, 246},   {"indigo-500", 99, 102, 241},  {"violet-500", 139, 92, 246},
    {"purple-500", 168, 85, 247}, {"fuchsia-500", 217, 70, 239}, {"pink-500", 236, 72, 153},
    {"rose-500", 244, 63, 94},    {"white", 255, 255, 255},      {"black", 0, 0, 0},
}};

// Once a function name is recognised, its own fault covers whatever is wrong with its arguments.
// Function means an unrecognised name before the parenthesis, Unknown a text that fits no
// notation.
enum class Fault { Hex, Rgb, Hsl, Hwb, Hsv, Oklab, Oklch, Function, Unknown };

std::string_view describe(Fault fault) {
  switch (fault) {
    case Fault::Hex: return "invalid hex format";
    case Fault::Rgb: return "invalid rgb format";
    case Fault::Hsl: return "invalid hsl format";
    case Fault::Hwb: return "invalid hwb format";
    case Fault::Hsv: return "invalid hsv format";
    case Fault::Oklab: return "invalid oklab format";
    case Fault::Oklch: return "invalid oklch format";
    case Fault::Function: return "invalid color function";
    case Fault::Unknown: break;
  }
  return "invalid unknown format";
}

// Channels in sRGB, nominally 0 to 1.
struct Rgba {
  // The colour channels may lie outside 0 to 1, as for rgb(300 0 0) or an oklab colour beyond
  // sRGB; to_byte and to_hsl clamp them. Alpha is already in range when it gets here.
  double r, g, b, a;
};

using Parsed = std::expected<Rgba, Fault>;

double clamp01(double x) {
  if (!(x > 0)) return 0;  // NaN as well
  return x > 1 ? 1 : x;
}

// Upper-case digits give -1 too, so callers must lower the text first.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 3, 4, 6 or 8 hexadecimal digits (already lower-case), no "#".
std::optional<Rgba> parse_hex(std::string_view digits) {
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
  // The fourth value stays 255, fully opaque, when the text has no alpha digits.
  std::array<int, 4> bytes{0, 0, 0, 255};
  const bool short_form = digits.size() <= 4;
  const std::size_t count = short_form ? digits.size() : digits.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    // The short form uses each digit for both halves: "f80" gives 255, 136 and 0, the same as
    // "ff8800".
    int high = hex_digit(digits[short_form ? i : 2 * i]);
    int low = hex_digit(digits[short_form ? i : 2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = high * 16 + low;
  }
  return Rgba{bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, bytes[3] / 255.0};
}

// One component of a colour function: a number with an optional unit.
struct Component {
  // The unit is a view into the parsed text, so a component must not outlive that text.
  double value;
  std::string_view unit;  // "", "%", "deg", "grad", "rad" or "turn"
};

// A CSS <number>, then an optional unit; "none" reads as zero.
std::optional<Component> parse_component(std::string_view token) {
  if (token == "none") return Component{0, ""};
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  const std::size_t integer_start = i;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
  bool digits = i > integer_start;
  // Digits before the point are optional, so ".5" is accepted.
  if (i < token.size() && token[i] == '.') {
    const std::size_t fraction_start = ++i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    if (i == fraction_start) return std::nullopt;  // "1." is no CSS number
    digits = true;
  }
  if (!digits) return std::nullopt;
  // An "e" counts as an exponent only if digits follow: "1e2%" is 100 with unit "%", while "2em"
  // stops after the 2 and is then refused for its unit "em".
  if (i < token.size() && token[i] == 'e') {
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
    const std::size_t exponent_start = j;
    while (j < token.size() && token[j] >= '0' && token[j] <= '9') ++j;
    if (j > exponent_start) i = j;  // otherwise the "e" starts a unit
  }
  double value = 0;
  // from_chars takes no "+" sign.
  const std::size_t from = token[0] == '+' ? 1 : 0;
  auto result = std::from_chars(token.data() + from, token.data() + i, value);
  // A number too large for a double, such as 1e999, is refused here rather than clamped.
  if (result.ec != std::errc() || result.ptr != token.data() + i || !std::isfinite(value)) return std::nullopt;
  std::string_view unit = token.substr(i);
  if (unit != "" && unit != "%" && unit != "deg" && unit != "grad" && unit != "rad" && unit != "turn") {
    return std::nullopt;
  }
  return Component{value, unit};
}

// The arguments of a function, split at commas, slashes and white space.
std::vector<std::string_view> split_arguments(std::string_view arguments) {
  // Commas and slashes are treated alike, so "1 2 3 / 0.5" and "1,2,3,0.5" both give four tokens.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  std::size_t i = 0;
  auto flush = [&](std::size_t end) {
    // Empty pieces are dropped, which lets ", " act as one separator; it also means "1,,2" gives
    // two tokens.
    if (end > start) out.push_back(arguments.substr(start, end - start));
  };
  while (i < arguments.size()) {
    if (arguments[i] == ',' || arguments[i] == '/') {
      flush(i);
      start = ++i;
      continue;
    }
    // Decodes whole characters so that white space of several bytes is recognised too. Invalid
    // bytes stay in the token, and parse_component then refuses it.
    text::Utf8Step step = text::decode_at(arguments, i);
    if (step.valid && text::is_white_space(step.scalar)) {
      flush(i);
      i += step.size;
      start = i;
      continue;
    }
    i += step.size;
  }
  // The last token has no separator after it to trigger the flush.
  flush(arguments.size());
  return out;
}

// Hue in degrees.
std::optional<double> as_hue(const Component& c) {
  // No wrapping here: from_hsl reduces the angle, and for oklch the cosine and sine are periodic.
  // As an example of the units, 100grad, 0.25turn and 90deg are all 90.
  if (c.unit == "" || c.unit == "deg") return c.value;
  if (c.unit == "grad") return c.value * 0.9;
  if (c.unit == "rad") return c.value * 180 / std::numbers::pi;
  if (c.unit == "turn") return c.value * 360;
  return std::nullopt;
}

// A number, or a percentage where 100% stands for `full`.
std::optional<double> as_scaled(const Component& c, double full) {
  // With `full` 255, "50%" gives 127.5 and "50" stays 50. Angle units are refused.
  if (c.unit == "") return c.value;
  if (c.unit == "%") return c.value / 100 * full;
  return std::nullopt;
}

// A percentage, or a plain number read as one; result 0 to 1.
std::optional<double> as_fraction(const Component& c) {
  // So "50" and "50%" both give 0.5. The result is not clamped; the converters do that.
  if (c.unit == "" || c.unit == "%") return c.value / 100;
  return std::nullopt;
}

// Unlike as_fraction, a plain number is not divided by 100: "0.5" and "50%" are both half opaque,
// and "2" clamps to 1.
std::optional<double> as_alpha(const Component& c) {
  if (c.unit == "") return clamp01(c.value);
  if (c.unit == "%") return clamp01(c.value / 100);
  return std::nullopt;
}

Rgba from_hsl(double h, double s, double l, double a) {
  // fmod keeps the sign of its first operand, so -30 stays -30 and needs the added 360 to become
  // 330.
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360;
  s = clamp01(s);
  l = clamp01(l);
  // Computes one channel; the offsets 0, 8 and 4 select red, green and blue. For hue 120, full
  // saturation and lightness 0.5, k is 4, 0 and 8, which gives 0, 1 and 0: pure green.
  auto f = [&](double n) {
    double k = std::fmod(n + h / 30, 12.0);
    double amount = s * std::min(l, 1 - l);
    return l - amount * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  return {f(0), f(8), f(4), a};
}

Rgba from_hwb(double h, double w, double b, double a) {
  w = clamp01(w);
  b = clamp01(b);
  // When white and black together fill the colour, the hue vanishes and their ratio sets the grey:
  // 0.6 and 0.6 give 0.5. Without this branch, mix would scale by a negative factor.
  if (w + b >= 1) {
    double grey = w / (w + b);
    return {grey, grey, grey, a};
  }
  Rgba pure = from_hsl(h, 1, 0.5, a);
  // Squeezes the pure hue into the range from w to 1 - b: with w 0.2 and b 0.3, channel 0 becomes
  // 0.2 and channel 1 becomes 0.7.
  auto mix = [&](double c) { return c * (1 - w - b) + w; };
  return {mix(pure.r), mix(pure.g), mix(pure.b), a};
}

Rgba from_hsv(double h, double s, double v, double a) {
  s = clamp01(s);
  v = clamp01(v);
  double l = v * (1 - s / 2);
  // Goes through HSL: s 0.5 and v 0.8 give l 0.6 and saturation 0.2 / 0.4 = 0.5. At l 0 or 1 the
  // divisor would be zero, and saturation has no effect there anyway.
  double sl = (l == 0 || l == 1) ? 0 : (v - l) / std::min(l, 1 - l);
  return from_hsl(h, sl, l, a);
}

double gamma_encode(double c) {
  // Encodes the magnitude and restores the sign, because pow of a negative base with this exponent
  // is NaN. Negative channels occur for oklab colours outside sRGB.
  double magnitude = std::abs(c);
  double encoded = magnitude <= 0.0031308 ? 12.92 * magnitude : 1.055 * std::pow(magnitude, 1 / 2.4) - 0.055;
  return c < 0 ? -encoded : encoded;
}

// https://bottosson.github.io/posts/oklab/ (the matrices CSS Color 4 uses).
Rgba from_oklab(double l, double a, double b, double alpha) {
  // The first matrix gives cube roots of cone responses, cubing undoes the root, and the second
  // matrix leads to linear sRGB, which is then gamma encoded. With l 1 and a and b 0, the cubes
  // are 1 and each row sums to about 1, which is white.
  double l_ = l + 0.3963377774 * a + 0.2158037573 * b;
  double m_ = l - 0.1055613458 * a - 0.0638541728 * b;
  double s_ = l - 0.0894841775 * a - 1.2914855480 * b;
  double lc = l_ * l_ * l_, mc = m_ * m_ * m_, sc = s_ * s_ * s_;
  return {gamma_encode(4.0767416621 * lc - 3.3077115913 * mc + 0.2309699292 * sc),
          gamma_encode(-1.2684380046 * lc + 2.6097574011 * mc - 0.3413193965 * sc),
          gamma_encode(-0.0041960863 * lc - 0.7034186147 * mc + 1.7076147010 * sc), alpha};
}

// Picks the kind and its fault by name first, then reads the arguments the same way for every
// function. A unit that does not suit its position breaks out of the switch to the shared error
// return.
Parsed parse_function(std::string_view name, std::string_view arguments) {
  enum Kind { Rgb, Hsl, Hwb, Hsv, Oklab, Oklch };
  Kind kind;
  Fault fault;
  if (name == "rgb" || name == "rgba") {
    kind = Rgb, fault = Fault::Rgb;
  } else if (name == "hsl" || name == "hsla") {
    kind = Hsl, fault = Fault::Hsl;
  } else if (name == "hwb") {
    kind = Hwb, fault = Fault::Hwb;
  } else if (name == "hsv") {
    kind = Hsv, fault = Fault::Hsv;
  } else if (name == "oklab") {
    kind = Oklab, fault = Fault::Oklab;
  } else if (name == "oklch") {
    kind = Oklch, fault = Fault::Oklch;
  } else {
    return std::unexpected(Fault::Function);
  }

  std::vector<std::string_view> tokens = split_arguments(arguments);
  if (tokens.size() != 3 && tokens.size() != 4) return std::unexpected(fault);
  // The fourth component starts as 1, so a function with three arguments is opaque.
  std::array<Component, 4> c{{{0, ""}, {0, ""}, {0, ""}, {1, ""}}};
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    auto component = parse_component(tokens[i]);
    if (!component) return std::unexpected(fault);
    c[i] = *component;
  }
  auto alpha = as_alpha(c[3]);
  if (!alpha) return std::unexpected(fault);

  std::optional<double> x, y, z;
  switch (kind) {
    case Rgb:
      x = as_scaled(c[0], 255), y = as_scaled(c[1], 255), z = as_scaled(c[2], 255);
      if (!x || !y || !z) break;
      return Rgba{*x / 255, *y / 255, *z / 255, *alpha};
    case Hsl:
    case Hwb:
    case Hsv:
      // The three share a hue and two fractions and differ only in the conversion.
      x = as_hue(c[0]), y = as_fraction(c[1]), z = as_fraction(c[2]);
      if (!x || !y || !z) break;
      if (kind == Hsl) return from_hsl(*x, *y, *z, *alpha);
      if (kind == Hwb) return from_hwb(*x, *y, *z, *alpha);
      return from_hsv(*x, *y, *z, *alpha);
    case Oklab:
      // For a and b, 100% stands for 0.4, so "-50%" is -0.2.
      x = as_scaled(c[0], 1), y = as_scaled(c[1], 0.4), z = as_scaled(c[2], 0.4);
      if (!x || !y || !z) break;
      return from_oklab(std::max(*x, 0.0), *y, *z, *alpha);
    case Oklch: {
      x = as_scaled(c[0], 1), y = as_scaled(c[1], 0.4), z = as_hue(c[2]);
      if (!x || !y || !z) break;
      // A negative chroma would otherwise point to the opposite hue.
      double chroma = std::max(*y, 0.0);
      // Hue and chroma are polar coordinates of a and b: chroma 0.2 at 90 degrees gives a near 0
      // and b 0.2.
      double radians = *z * std::numbers::pi / 180;
      return from_oklab(std::max(*x, 0.0), chroma * std::cos(radians), chroma * std::sin(radians), *alpha);
    }
  }
  return std::unexpected(fault);
}

// Tries keywords, "#", function notation and last bare hexadecimal digits. Lowering the ASCII
// letters first is what makes names, units and digits match regardless of case.
Parsed parse_css_color(std::string_view input) {
  std::string s(text::trim_white_space(input));
  for (char& ch : s) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  if (s == "transparent") return Rgba{0, 0, 0, 0};
  auto named = std::ranges::lower_bound(kNamedColors, std::string_view(s), {}, &NamedColor::name);
  // lower_bound gives the first name not less than the text, which need not be equal to it, or the
  // end.
  if (named != std::end(kNamedColors) && named->name == s) {
    return Rgba{named->r / 255.0, named->g / 255.0, named->b / 255.0, 1};
  }
  if (s.starts_with('#')) {
    if (auto hex = parse_hex(std::string_view(s).substr(1))) return *hex;
    return std::unexpected(Fault::Hex);
  }
  if (auto open = s.find('('); open != std::string::npos && s.ends_with(')')) {
    std::string_view name = std::string_view(s).substr(0, open);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    // Takes what lies between the first "(" and the final ")": "rgb(1 2 3)" has 10 characters with
    // "(" at 3, so 5 characters from position 4.
    return parse_function(name, std::string_view(s).substr(open + 1, s.size() - open - 2));
  }
  // Digits without "#" are accepted, but if they do not parse the fault is Unknown, not Hex.
  if (auto hex = parse_hex(s)) return *hex;
  return std::unexpected(Fault::Unknown);
}

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. clamp01 also keeps
// NaN away from the cast, where it would be undefined.
int to_byte(double channel) { return std::min(255, static_cast<int>(clamp01(channel) * 255 + 0.5)); }

// Shortest decimal text that reads back as the same single-precision number.
std::string short_float(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

struct Hsl {
  double h, s, l;
};

// Whole degrees and whole percent, halves away from zero.
Hsl to_hsl(const Rgba& color) {
  double r = clamp01(color.r), g = clamp01(color.g), b = clamp01(color.b);
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double l = (max + min) / 2;
  double d = max - min;
  double h = 0, s = 0;
  // A grey has no spread between channels; hue and saturation stay 0, and the divisions by d are
  // avoided.
  if (d != 0) {
    s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (max == r) {
      // Negative when blue exceeds green: channels 1, 0 and 0.5 give -0.5, so -30 degrees, which
      // becomes 330 below.
      h = std::fmod((g - b) / d, 6.0);
    } else if (max == g) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h *= 60;
    if (h < 0) h += 360;
  }
  // "+ 0.0" turns a negative zero into zero, so it never prints as "-0".
  return {std::round(h) + 0.0, std::round(s * 100) + 0.0, std::round(l * 100) + 0.0};
}

// Compares by squared distance in RGB bytes: 250, 250, 250 is 75 away from white and gets that
// name. Pure green, 0, 255, 0, has no entry near enough and gives JSON null.
json::Value nearest_palette_name(int r, int g, int b) {
  const PaletteEntry* best = nullptr;
  long best_square = 0;
  for (const PaletteEntry& entry : kPalette) {
    long square =
        long{entry.r - r} * (entry.r - r) + long{entry.g - g} * (entry.g - g) + long{entry.b - b} * (entry.b - b);
    if (best == nullptr || square < best_square) {
      best = &entry;
      best_square = square;
    }
  }
  // Distance below 50, compared squared to stay exact.
  if (best_square < 50 * 50) return best->name;
  return nullptr;
}

// Expects bytes from 0 to 255, as to_byte gives; a larger value would index past the digits.
std::string hex_text(int r, int g, int b, int a) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (int byte : {r, g, b, a}) {
    // High half first: 200 is 12 and 8, written "c8".
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  if (a == 255) out.resize(7);  // opaque colours have six digits
  return out;
}

}  // namespace

// The hex, rgb and palette answers come from the rounded bytes, while HSL comes from the unrounded
// channels, so rounding to bytes does not shift it.
Result<json::Value> parse_color(std::string_view text) {
  auto parsed = parse_css_color(text);
  if (!parsed) return fail("Failed to parse color: " + std::string(describe(parsed.error())));
  const Rgba& color = *parsed;
  int r = to_byte(color.r), g = to_byte(color.g), b = to_byte(color.b), a = to_byte(color.a);
  Hsl hsl = to_hsl(color);
  // Taken from the byte, so the alpha in the texts agrees with the hex form: an input of 0.5
  // becomes 128 and prints as 0.5019608.
  std::string alpha = short_float(a / 255.0);
  return json::Value(json::Object{
      {"hex", hex_text(r, g, b, a)},
      {"hsl", json::Object{{"h", hsl.h}, {"l", hsl.l}, {"s", hsl.s}}},
      {"hsla",
       "hsla(" + short_float(hsl.h) + ", " + short_float(hsl.s) + "%, " + short_float(hsl.l) + "%, " + alpha + ")"},
      {"rgb", json::Object{{"a", a}, {"b", b}, {"g", g}, {"r", r}}},
      {"rgba", "rgba(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " + alpha + ")"},
      {"tailwind", nearest_palette_name(r, g, b)},
  });
}

}  // namespace quillory::detect
