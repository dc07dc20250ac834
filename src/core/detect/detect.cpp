/*
 * Classifies a text by trying recognisers in a fixed order, with plain text as the last resort.
 * Each one gets the trimmed text and returns nothing to hand it on, so a text that matches a
 * pattern but fails to decode is still tested against the rest. The secret scan runs ahead of this
 * chain, on the untrimmed text, and a hit skips the chain. The compiled patterns are the one state
 * shared between calls. analyze_json stands apart: it walks an already parsed value for the names
 * and depth that the chain gets from json_shape.
 */
#include "core/detect/detect.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_set>

#include <re2/re2.h>

#include "core/detect/json_shape.h"
#include "core/secrets/secrets.h"
#include "core/secrets/unicode_regex.h"
#include "core/text/base64.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"
#include "core/url/parse_url.h"
#include "core/url/url.h"

namespace quillory::detect {
namespace {

using secrets::compile_pattern;

// Each pattern is matched against the whole trimmed text.
struct Patterns {
  std::unique_ptr<const RE2> jwt = compile_pattern(R"(^eyJ[A-Za-z0-9_-]*\.eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]*$)");
  std::unique_ptr<const RE2> uuid =
      compile_pattern(R"(^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[1-5][0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}$)");
  std::unique_ptr<const RE2> timestamp = compile_pattern(R"(^[0-9]{10,13}$)");
  std::unique_ptr<const RE2> hex_color = compile_pattern(R"(^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$)");
  std::unique_ptr<const RE2> rgb_color =
      compile_pattern(R"(^rgba?\s*\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(,\s*[\d.]+)?\s*\)$)");
  std::unique_ptr<const RE2> hsl_color =
      compile_pattern(R"(^hsla?\s*\(\s*(\d{1,3})\s*,\s*(\d{1,3})%?\s*,\s*(\d{1,3})%?\s*(,\s*[\d.]+)?\s*\)$)");
  std::unique_ptr<const RE2> ipv4 =
      compile_pattern(R"(^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$)");
  // Each alternative needs its own ^ and $, since | binds more loosely than they do.
  std::unique_ptr<const RE2> ipv6 = compile_pattern(
      R"(^([0-9a-fA-F]{1,4}:){7}[0-9a-fA-F]{1,4}$|^::([0-9a-fA-F]{1,4}:){0,6}[0-9a-fA-F]{1,4}$|^([0-9a-fA-F]{1,4}:){1,7}:$)");
  std::unique_ptr<const RE2> md5 = compile_pattern(R"(^[a-fA-F0-9]{32}$)");
  std::unique_ptr<const RE2> sha1 = compile_pattern(R"(^[a-fA-F0-9]{40}$)");
  std::unique_ptr<const RE2> sha256 = compile_pattern(R"(^[a-fA-F0-9]{64}$)");
  std::unique_ptr<const RE2> base64 = compile_pattern(R"(^[A-Za-z0-9+/]+=*$)");
  std::unique_ptr<const RE2> cron = compile_pattern(
      R"(^(\*|([0-9]|1[0-9]|2[0-9]|3[0-9]|4[0-9]|5[0-9])|\*\/([0-9]|1[0-9]|2[0-9]|3[0-9]|4[0-9]|5[0-9])) )"
      R"((\*|([0-9]|1[0-9]|2[0-3])|\*\/([0-9]|1[0-9]|2[0-3])) )"
      R"((\*|([1-9]|1[0-9]|2[0-9]|3[0-1])|\*\/([1-9]|1[0-9]|2[0-9]|3[0-1])) )"
      R"((\*|([1-9]|1[0-2])|\*\/([1-9]|1[0-2])) )"
      R"((\*|([0-6])|\*\/([0-6]))$)");
};

// Built on the first call and then kept, so the patterns are compiled once; threads that arrive
// meanwhile wait for the initialisation.
const Patterns& patterns() {
  static const Patterns built;
  return built;
}

// PartialMatch searches anywhere in the text; the ^ and $ inside each pattern are what make it
// cover the whole. A pattern added without them would accept a match in the middle of a longer
// text.
bool matches(std::string_view text, const std::unique_ptr<const RE2>& pattern) {
  return RE2::PartialMatch(text, *pattern);
}

Detection found(std::string type, std::string preview, json::Value metadata) {
  return {std::move(type), std::move(preview), std::move(metadata)};
}

// "Valid" in the preview means only that isExpired is not true: a token without exp, or one whose
// nbf lies ahead, gets it as well.
std::optional<Detection> as_jwt(std::string_view t, Now now) {
  if (!matches(t, patterns().jwt)) return std::nullopt;
  auto record = decode_jwt(t, now);
  if (!record) return std::nullopt;
  const json::Value* expired = record->find("isExpired");
  bool is_expired = expired != nullptr && expired->is_bool() && expired->as_bool();
  return found("jwt", is_expired ? "JWT Token \u2022 EXPIRED" : "JWT Token \u2022 Valid", std::move(*record));
}

// Only a text bracketed as an array or object is read, so a bare number or quoted string goes on
// to the later tests and ten digits can still become a timestamp.
std::optional<Detection> as_json(std::string_view t) {
  if (t.size() < 2) return std::nullopt;
  const bool is_array = t.front() == '[' && t.back() == ']';
  if (!is_array && !(t.front() == '{' && t.back() == '}')) return std::nullopt;
  // One reading that only counts: a document of many megabytes needs no tree.
  auto shape = json_shape(t);
  if (!shape) return std::nullopt;
  JsonAnalysis& analysis = shape->analysis;
  // The key count covers distinct names at every level, not just the top: {"a":{"b":1}} gives "2
  // keys" and depth 2, while [1,[2,3]] gives "2 items".
  std::string preview = is_array ? "JSON Array \u2022 " + std::to_string(shape->items) + " items"
                                 : "JSON Object \u2022 " + std::to_string(analysis.keys.size()) + " keys";
  json::Array keys;
  keys.reserve(analysis.keys.size());
  for (std::string& key : analysis.keys) keys.emplace_back(std::move(key));
  return found("json", std::move(preview),
               json::Object{{"depth", analysis.depth}, {"isArray", is_array}, {"keys", std::move(keys)}});
}

// Whether the URL parser could give the scheme http or https: after leading
// C0 controls and spaces, and ignoring tabs and newlines as the parser does,
// the text starts with one of them and ":". Saves a parse of every long text.
bool has_web_scheme(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && static_cast<unsigned char>(t[i]) <= 0x20) ++i;
  std::string scheme;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ':') return scheme == "http" || scheme == "https";
    // "https" has five letters, so a sixth character before the colon rules out both schemes and
    // ends the scan early on ordinary text.
    if (scheme.size() == 5) return false;
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return false;
}

std::optional<Detection> as_url(std::string_view t) {
  if (!has_web_scheme(t)) return std::nullopt;
  auto parsed = url::parse(t);
  if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return std::nullopt;
  json::Array params;
  bool tracking = false;
  if (auto query = parsed->query()) {
    for (auto& [name, value] : url::parse_form(*query)) {
      // The name has to be tested here, before the next line moves it away.
      tracking = tracking || url::is_tracking_param(name);
      params.emplace_back(json::Array{std::move(name), std::move(value)});
    }
  }
  auto host = parsed->host();
  std::string preview = std::string(host.value_or("")) + " \u2022 " + std::string(parsed->path());
  return found("url", std::move(preview),
               json::Object{{"hasTrackingParams", tracking},
                            {"host", host ? json::Value(*host) : json::Value()},
                            {"params", std::move(params)},
                            {"path", parsed->path()},
                            {"protocol", parsed->scheme()}});
}

std::optional<Detection> as_uuid(std::string_view t) {
  if (!matches(t, patterns().uuid)) return std::nullopt;
  // Index 14 is the version digit: eight digits, a hyphen, four digits and another hyphen come
  // before it, and the pattern guarantees the length.
  std::string version(1, t[14]);
  return found("uuid", "UUID v" + version, json::Object{{"version", version}});
}

std::optional<Detection> as_timestamp(std::string_view t, Now now) {
  if (!matches(t, patterns().timestamp)) return std::nullopt;
  auto record = parse_timestamp(t, now);
  if (!record) return std::nullopt;
  const json::Value* human = record->find("human");
  // Copied here because human points into the record, which the next line moves from.
  std::string preview = human != nullptr && human->is_string() ? human->as_string() : "";
  return found("timestamp", std::move(preview), std::move(*record));
}

std::optional<Detection> as_color(std::string_view t) {
  const Patterns& p = patterns();
  // The patterns check only the shape, so rgb(999,0,0) passes them, and parse_color has the final
  // word.
  if (!matches(t, p.hex_color) && !matches(t, p.rgb_color) && !matches(t, p.hsl_color)) return std::nullopt;
  auto record = parse_color(t);
  if (!record) return std::nullopt;
  const json::Value* hex = record->find("hex");
  std::string preview = hex != nullptr && hex->is_string() ? hex->as_string() : "";
  return found("color", std::move(preview), std::move(*record));
}

std::optional<Detection> as_ip(std::string_view t) {
  if (matches(t, patterns().ipv4)) {
    int octets[4] = {};
    std::size_t start = 0;
    for (int& octet : octets) {
      std::size_t dot = std::min(t.find('.', start), t.size());
      std::from_chars(t.data() + start, t.data() + dot, octet);  // 1 to 3 digits, by the pattern
      start = dot + 1;
    }
    const int a = octets[0], b = octets[1];
    const bool is_private = a == 10 || a == 127 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
    return found("ip", is_private ? "IPv4 \u2022 Private" : "IPv4 \u2022 Public",
                 json::Object{{"isPrivate", is_private}, {"version", 4}});
  }
  if (matches(t, patterns().ipv6)) return found("ip", "IPv6", json::Object{{"version", 6}});
  return std::nullopt;
}

// Length alone picks the name, so a UUID written without hyphens, 32 hex digits, is reported as
// MD5.
std::optional<Detection> as_hash(std::string_view t) {
  const Patterns& p = patterns();
  const char* type = matches(t, p.md5)      ? "MD5"
                     : matches(t, p.sha1)   ? "SHA-1"
                     : matches(t, p.sha256) ? "SHA-256"
                                            : nullptr;
  if (type == nullptr) return std::nullopt;
  return found("hash", std::string(type) + " Hash", json::Object{{"type", type}});
}

// The lower bound and the multiple of four together make 24 characters the shortest text accepted,
// which keeps ordinary short words out.
std::optional<Detection> as_base64(std::string_view t) {
  // The cheap length test keeps the pattern and decoder off most texts.
  if (t.size() < 21 || t.size() % 4 != 0 || !matches(t, patterns().base64)) return std::nullopt;
  auto decoded = text::base64_decode(t);
  if (!decoded) return std::nullopt;
  return found("base64", "Base64 \u2022 " + std::to_string(decoded->size()) + " bytes decoded",
               json::Object{{"decodedLength", static_cast<std::uint64_t>(decoded->size())}});
}

std::optional<Detection> as_cron(std::string_view t) {
  if (!matches(t, patterns().cron)) return std::nullopt;
  return found("cron", "Cron Expression", json::Object{{"expression", t}});
}

// Counted in code points; an ill-formed byte sequence counts as one.
Detection as_text(std::string_view t) {
  constexpr std::size_t kPreviewLength = 50;
  std::size_t preview_end = 0;
  // Steps by whole decoded sequences, so the cut never splits a character; a shorter text ends the
  // loop at its own end.
  for (std::size_t n = 0; n < kPreviewLength && preview_end < t.size(); ++n) {
    preview_end += text::decode_at(t, preview_end).size;
  }
  std::size_t chars = 0, words = 0;
  // Starts true so that the first character can open a word. The flag carries over between the
  // ASCII and the decoded branch, so "café" counts as one word although its last letter is decoded
  // apart.
  bool after_white = true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(t.data());
  for (std::size_t i = 0; i < t.size();) {
    if (bytes[i] < 0x80) {
      // A run of ASCII, most of a large text: nothing to decode.
      const std::size_t run = i;
      for (; i < t.size() && bytes[i] < 0x80; ++i) {
        const bool white = text::is_white_space(bytes[i]);
        words += !white && after_white;
        after_white = white;
      }
      chars += i - run;
      continue;
    }
    const text::Utf8Step step = text::decode_at(t, i);
    // An ill-formed sequence is never white space, so it joins or starts a word.
    const bool white = step.valid && text::is_white_space(step.scalar);
    words += !white && after_white;
    after_white = white;
    ++chars;
    i += step.size;
  }
  std::string preview(t.substr(0, preview_end));
  if (chars > kPreviewLength) preview += "...";
  return found(
      "text", std::move(preview),
      json::Object{{"charCount", static_cast<std::uint64_t>(chars)}, {"wordCount", static_cast<std::uint64_t>(words)}});
}

// Walks the tree depth first, adding each name when first met, ahead of the names inside its
// value. level is the depth of value itself; result receives the deepest level reached. seen holds
// views into the tree's names, not into out.keys, whose strings may move as the vector grows.
void collect_keys(const json::Value& value, std::int64_t level, JsonAnalysis& out,
                  std::unordered_set<std::string_view>& seen, std::int64_t& result) {
  if (value.is_array()) {
    const json::Array& items = value.as_array();
    // An empty array adds no level, while an empty object does through the level + 1 below: [] has
    // depth 0, {} and [1] have depth 1.
    if (items.empty()) {
      result = level;
      return;
    }
    std::int64_t deepest = 0;
    for (const json::Value& item : items) {
      std::int64_t depth = 0;
      collect_keys(item, level + 1, out, seen, depth);
      deepest = std::max(deepest, depth);
    }
    result = deepest;
    return;
  }
  if (value.is_object()) {
    const json::Object& members = value.as_object();
    std::int64_t deepest = level + 1;
    for (const json::Member& member : members) {
      if (seen.insert(member.key).second) out.keys.push_back(member.key);
      std::int64_t depth = 0;
      collect_keys(member.value, level + 1, out, seen, depth);
      deepest = std::max(deepest, depth);
    }
    result = deepest;
    return;
  }
  result = level;
}

// The test is "not less", so equal neighbours fail as well: true means sorted and free of
// duplicates.
bool strictly_sorted(const json::Object& members) {
  return std::ranges::adjacent_find(
             members, [](const json::Member& a, const json::Member& b) { return !(a.key < b.key); }) == members.end();
}

// Objects in byte order of their names, the last of equal names kept, at
// every level; the reader already delivers them so, built values may not.
json::Value normalized(const json::Value& value) {
  if (value.is_array()) {
    json::Array items;
    for (const json::Value& item : value.as_array()) items.push_back(normalized(item));
    return items;
  }
  if (value.is_object()) {
    json::Object members;
    for (const json::Member& member : value.as_object()) members.push_back({member.key, normalized(member.value)});
    return json::sorted(std::move(members));
  }
  return value;
}

bool is_normalized(const json::Value& value) {
  if (value.is_array()) return std::ranges::all_of(value.as_array(), is_normalized);
  if (value.is_object()) {
    const json::Object& members = value.as_object();
    return strictly_sorted(members) &&
           std::ranges::all_of(members, [](const json::Member& m) { return is_normalized(m.value); });
  }
  return true;
}

}  // namespace

JsonAnalysis analyze_json(const json::Value& value) {
  // The rebuilt value passes this test, so the recursion goes one call deep. The temporary lives
  // until that call returns, and the analysis owns copies of its names.
  if (!is_normalized(value)) return analyze_json(normalized(value));
  JsonAnalysis analysis;
  std::unordered_set<std::string_view> seen;
  collect_keys(value, 0, analysis, seen, analysis.depth);
  return analysis;
}

// Order matters where formats overlap: 32, 40 or 64 hex digits are also Base64 characters in a
// multiple of four, so as_hash has to run before as_base64.
Detection detect_content_type(std::string_view text, Now now) {
  const std::string_view t = text::trim_white_space(text);
  if (t.empty()) return {"text", "", std::nullopt};
  if (auto d = as_jwt(t, now)) return std::move(*d);
  if (auto d = as_json(t)) return std::move(*d);
  if (auto d = as_url(t)) return std::move(*d);
  if (auto d = as_uuid(t)) return std::move(*d);
  if (auto d = as_timestamp(t, now)) return std::move(*d);
  if (auto d = as_color(t)) return std::move(*d);
  if (auto d = as_ip(t)) return std::move(*d);
  if (auto d = as_hash(t)) return std::move(*d);
  if (auto d = as_base64(t)) return std::move(*d);
  if (auto d = as_cron(t)) return std::move(*d);
  return as_text(t);
}

Detection detect_content_type(std::string_view text) {
  return detect_content_type(text, std::chrono::system_clock::now());
}

DetectionResult detect_content(std::string_view content, Now now) {
  // Only the masked text and the type are taken from a hit, so the content as received does not go
  // into the preview.
  if (auto secret = secrets::find_secret(content)) {
    DetectionResult result;
    result.content_type = "secret";
    result.preview = secret->masked_text;
    // Copies both strings; the moves below must stay after this line, or the metadata would be
    // built from moved-from strings.
    result.metadata = json::Object{{"maskedContent", secret->masked_text}, {"secretType", secret->secret_type}};
    result.is_secret = true;
    result.secret_type = std::move(secret->secret_type);
    result.masked_content = std::move(secret->masked_text);
    return result;
  }
  Detection detection = detect_content_type(content, now);
  DetectionResult result;
  result.content_type = std::move(detection.content_type);
  result.preview = std::move(detection.preview);
  result.metadata = std::move(detection.metadata);
  return result;
}

DetectionResult detect_content(std::string_view content) {
  return detect_content(content, std::chrono::system_clock::now());
}

json::Value to_json(const DetectionResult& result) {
  json::Object members{
      {"contentType", result.content_type},
      {"preview", result.preview},
      {"metadata", result.metadata.value_or(json::Value())},
      {"isSecret", result.is_secret},
  };
  // Left out rather than written as null when not set, so a reader has to test for the presence of
  // both members.
  if (result.secret_type) members.push_back({"secretType", *result.secret_type});
  if (result.masked_content) members.push_back({"maskedContent", *result.masked_content});
  return members;
}

}  // namespace quillory::detect
