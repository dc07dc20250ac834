#include "core/transform/data_ops.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <unicode/uchar.h>

#include "core/text/base64.h"
#include "core/text/buffer.h"
#include "core/text/digest.h"
#include "core/text/percent.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"
#include "core/transform/transform.h"

namespace quillory::transform {
namespace {

Result<json::Value> read_json(std::string_view content) {
  auto value = json::parse(content);
  if (!value) return fail("Invalid JSON: " + value.error());
  return value;
}

std::string number_text(const json::Value& value) {
  if (value.is_uint()) return std::to_string(value.as_uint());
  if (value.is_int()) return std::to_string(value.as_int());
  return json::format_double(value.as_double());
}

bool is_nonempty_container(const json::Value& value) {
  return (value.is_array() && !value.as_array().empty()) || (value.is_object() && !value.as_object().empty());
}

void append_indent(std::string& out, std::size_t level) { out.append(level * 2, ' '); }

// Writes value_to_yaml(value, level) to `out`. With `strip_leading`, the
// leading whitespace that the caller would cut off is never written: only a
// non-empty array or object starts with whitespace (a line break and the
// indent), and for an object the cut reaches into its first key. False when
// `out` passed `limit` bytes: the writing stopped there. The indentation is
// what outgrows the input (every line of a block string, every item, at every
// level), so the bound is checked at each line.
bool write_yaml(std::string& out, const json::Value& value, std::size_t level, bool strip_leading, std::size_t limit) {
  if (out.size() > limit) return false;
  if (value.is_null()) {
    out += "null";
  } else if (value.is_bool()) {
    out += value.as_bool() ? "true" : "false";
  } else if (value.is_number()) {
    out += number_text(value);
  } else if (value.is_string()) {
    const std::string& s = value.as_string();
    if (s.find_first_of("\n:#") != std::string::npos) {
      out += "|\n";
      append_indent(out, level);
      for (char c : s) {
        out.push_back(c);
        if (c == '\n') {
          append_indent(out, level);
          if (out.size() > limit) return false;
        }
      }
    } else {
      out.push_back('"');
      for (char c : s) {
        if (c == '"') out.push_back('\\');
        out.push_back(c);
      }
      out.push_back('"');
    }
  } else if (value.is_array()) {
    const json::Array& items = value.as_array();
    if (items.empty()) {
      out += "[]";
      return true;
    }
    bool first = true;
    for (const json::Value& item : items) {
      if (!(first && strip_leading)) {
        out.push_back('\n');
        append_indent(out, level);
      }
      first = false;
      out += "- ";
      if (!write_yaml(out, item, level + 1, true, limit)) return false;
    }
  } else {
    const json::Object& members = value.as_object();
    if (members.empty()) {
      out += "{}";
      return true;
    }
    bool first = true;
    for (const json::Member& member : members) {
      if (first && strip_leading) {
        // The key's own leading whitespace goes with the cut; the colon stops it.
        std::string key_and_colon = member.key + ":";
        std::string_view trimmed = text::trim_white_space(key_and_colon);
        out.append(trimmed.substr(0, trimmed.size() - 1));
      } else {
        out.push_back('\n');
        append_indent(out, level);
        out += member.key;
      }
      first = false;
      if (is_nonempty_container(member.value)) {
        out.push_back(':');
      } else {
        out += ": ";
      }
      if (!write_yaml(out, member.value, level + 1, false, limit)) return false;
    }
  }
  return out.size() <= limit;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out = text::reserved_string(text.size());
  std::size_t start = 0;
  while (true) {
    std::size_t hit = text.find(from, start);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(start, hit - start));
    out.append(to);
    start = hit + from.size();
  }
  out.append(text.substr(start));
  return out;
}

bool is_control(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR; }

// The \u form's number reader: exactly four bytes of hex digits, of which the
// first may be a plus sign.
std::optional<char32_t> read_hex4(std::string_view digits) {
  if (digits.size() != 4) return std::nullopt;
  if (digits.front() == '+') digits.remove_prefix(1);
  unsigned value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace

// The one-pass rewriters read and print without building a tree; they fail
// exactly where the reader fails and print exactly what the writers print.
// A print stopped at its bound is not a fault of the JSON.
Result<std::string> printed(Result<std::string> text) {
  if (text) return text;
  if (text.error() == json::kOutputTooLarge) return fail(std::string(kResultTooLarge));
  return fail("Invalid JSON: " + text.error());
}

Result<std::string> format_json(std::string_view content, std::size_t max_output) {
  return printed(json::rewrite_pretty(content, {}, max_output));
}

Result<std::string> format_json(std::string_view content) { return format_json(content, result_limit(content.size())); }

// Compact printing grows a text by a few bytes at most ("1e15" becomes
// "1000000000000000.0"); the bound holds it all the same.
Result<std::string> minify_json(std::string_view content) {
  return printed(json::rewrite(content, {}, result_limit(content.size())));
}

json::Value sort_value(const json::Value& value) {
  if (value.is_array()) {
    json::Array items;
    items.reserve(value.as_array().size());
    for (const json::Value& item : value.as_array()) items.push_back(sort_value(item));
    return items;
  }
  if (value.is_object()) {
    json::Object members;
    members.reserve(value.as_object().size());
    for (const json::Member& m : value.as_object()) members.push_back({m.key, sort_value(m.value)});
    std::ranges::stable_sort(members, {}, &json::Member::key);
    return members;
  }
  return value;
}

// The reader already orders every object by key (stable, last duplicate kept),
// so sort_value of a value just read is that value and the sorted print is the
// indented print.
Result<std::string> sort_json_keys(std::string_view content) { return format_json(content); }

std::string value_to_yaml(const json::Value& value, std::size_t level) {
  std::string out;
  write_yaml(out, value, level, false, SIZE_MAX);
  return out;
}

Result<std::string> json_to_yaml(std::string_view content, std::size_t max_output) {
  auto value = read_json(content);
  if (!value) return fail(std::move(value.error()));
  // Room for a generous print at once (pages never written cost nothing):
  // growing by copies would hold two buffers of up to the bound side by side.
  // The print stops a little past the bound (a string or key is written whole).
  constexpr std::size_t kMostReserved = std::size_t{256} << 20;
  const std::size_t overshoot = content.size() + 4096;
  std::string out = text::reserved_string(
      std::min({max_output + overshoot, kResultFactor * content.size() + overshoot, kMostReserved}));
  if (!write_yaml(out, *value, 0, true, max_output)) return fail(std::string(kResultTooLarge));
  std::string_view trimmed = text::trim_white_space(out);
  if (trimmed.size() != out.size()) return std::string(trimmed);
  return out;
}

Result<std::string> json_to_yaml(std::string_view content) {
  return json_to_yaml(content, result_limit(content.size()));
}

std::string encode_base64(std::string_view content) { return text::base64_encode(content); }

Result<std::string> decode_base64(std::string_view content) {
  auto bytes = text::base64_decode(text::trim_white_space(content));
  if (!bytes) return fail("Invalid Base64: " + bytes.error());
  if (!text::is_valid_utf8(*bytes)) return fail("Decoded content is not valid UTF-8");
  return bytes;
}

std::string encode_url(std::string_view content) { return text::percent_encode(content); }

Result<std::string> decode_url(std::string_view content) {
  std::string bytes = text::percent_decode(content);
  if (auto fault = text::find_utf8_fault(bytes)) return fail("Invalid URL encoding: " + text::describe(*fault));
  return bytes;
}

std::string html_encode(std::string_view content) {
  std::string out = text::reserved_string(content.size() + content.size() / 8);
  for (char c : content) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string html_decode(std::string_view content) {
  // One pass per entity, in this order: "&amp;lt;" therefore ends as "<".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kEntities{{
      {"&amp;", "&"},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&#39;", "'"},
      {"&nbsp;", " "},
  }};
  std::string text(content);
  for (const auto& [entity, character] : kEntities) {
    if (text.find(entity) != std::string::npos) text = replace_all(text, entity, character);
  }
  return text;
}

std::string escape_string(std::string_view content) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = text::reserved_string(content.size() + content.size() / 8);
  for (std::size_t at = 0; at < content.size();) {
    text::Utf8Step step = text::decode_at(content, at);
    char32_t c = step.scalar;
    if (!step.valid) {
      out.append(content.substr(at, step.size));
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (is_control(c)) {
      out += "\\u00";
      out.push_back(kHex[(c >> 4) & 15]);
      out.push_back(kHex[c & 15]);
    } else {
      out.append(content.substr(at, step.size));
    }
    at += step.size;
  }
  return out;
}

std::string unescape_string(std::string_view content) {
  std::string out = text::reserved_string(content.size());
  std::size_t at = 0;
  while (at < content.size()) {
    if (content[at] != '\\') {
      std::size_t next = content.find('\\', at);
      if (next == std::string_view::npos) next = content.size();
      out.append(content.substr(at, next - at));
      at = next;
      continue;
    }
    ++at;  // past the backslash
    if (at == content.size()) {
      out.push_back('\\');
      break;
    }
    text::Utf8Step step = text::decode_at(content, at);
    char32_t c = step.valid ? step.scalar : text::kReplacementCharacter;
    switch (c) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case '"': out.push_back('"'); break;
      case '\'': out.push_back('\''); break;
      case '\\': out.push_back('\\'); break;
      case '0': out.push_back('\0'); break;
      case 'u': {
        // Up to four characters are taken; they are never read as escapes themselves.
        std::size_t from = at + 1;
        std::size_t to = from;
        for (int n = 0; n < 4 && to < content.size(); ++n) to += text::decode_at(content, to).size;
        std::string_view taken = content.substr(from, to - from);
        if (auto scalar = read_hex4(taken)) {
          text::append_utf8(out, *scalar);
        } else {
          out += "\\u";
          out.append(taken);
        }
        at = to;
        continue;
      }
      default: out.push_back('\\'); out.append(content.substr(at, step.size));
    }
    at += step.size;
  }
  return out;
}

Result<std::string> md5_hash(std::string_view content) { return text::hex_digest(text::DigestKind::Md5, content); }

Result<std::string> sha1_hash(std::string_view content) { return text::hex_digest(text::DigestKind::Sha1, content); }

Result<std::string> sha256_hash(std::string_view content) {
  return text::hex_digest(text::DigestKind::Sha256, content);
}

}  // namespace quillory::transform
