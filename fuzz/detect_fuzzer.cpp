// detect_content on any bytes, at a fixed "now": the result written as JSON
// reads back to the same value (the reader orders members by name), and a
// secret's clear text appears nowhere in it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/detect/detect.h"
#include "core/secrets/secrets.h"
#include "core/text/utf8.h"
#include "fuzz/check.h"
#include "fuzz/fixed_clock.h"
#include "fuzz/masking.h"

using namespace quillory;

namespace {

// The value as the reader gives it back: every object's members by name.
json::Value by_name(const json::Value& value) {
  if (value.is_array()) {
    json::Array items;
    for (const json::Value& item : value.as_array()) items.push_back(by_name(item));
    return items;
  }
  if (value.is_object()) {
    json::Object members;
    for (const json::Member& member : value.as_object()) members.push_back({member.key, by_name(member.value)});
    return json::sorted(std::move(members));
  }
  return value;
}

bool holds_text(const json::Value& value, std::string_view text) {
  if (value.is_string()) return value.as_string().find(text) != std::string::npos;
  if (value.is_array()) {
    for (const json::Value& item : value.as_array()) {
      if (holds_text(item, text)) return true;
    }
  }
  if (value.is_object()) {
    for (const json::Member& member : value.as_object()) {
      if (member.key.find(text) != std::string::npos || holds_text(member.value, text)) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const detect::DetectionResult result = detect::detect_content(text, fuzz::fixed_now());
  const json::Value written = detect::to_json(result);
  // Texts from the page are UTF-8; so must the answer be, to read back.
  if (text::is_valid_utf8(text)) {
    const Result<json::Value> again = json::parse(json::write(written));
    FUZZ_CHECK(again && *again == by_name(written));
  }

  const auto secret = secrets::find_secret(text);
  FUZZ_CHECK(result.is_secret == secret.has_value());
  if (secret && !fuzz::may_show_clear_text(*secret)) FUZZ_CHECK(!holds_text(written, secret->matched_text));
  return 0;
}
