// The URL parser on any bytes, with a base when the input holds a NUL byte
// (the base before it, the input after it). Whatever parses must parse again
// from its serialization, without a base, to the same serialization; the
// parse_url record and the form codec must not fail on what they accept, and
// a serialized form reads back to the same pairs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/url/parse_url.h"
#include "core/url/url.h"
#include "fuzz/check.h"

using namespace quillory;

namespace {

void check_idempotent(const url::Url& parsed) {
  const auto again = url::parse(parsed.href());
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->href() == parsed.href());
  FUZZ_CHECK(again->origin() == parsed.origin());
}

// The clean address parses, has no tracking parameter left and keeps the
// other parameters, in order.
void check_cleaned(const json::Value& record) {
  const Result<json::Value> cleaned = url::parse_url(record.find("cleanUrl")->as_string());
  FUZZ_CHECK(cleaned.has_value());
  FUZZ_CHECK(!cleaned->find("hasTrackingParams")->as_bool());
  json::Array kept;
  for (const json::Value& pair : record.find("params")->as_array()) {
    if (!url::is_tracking_param(pair.as_array()[0].as_string())) kept.push_back(pair);
  }
  FUZZ_CHECK(cleaned->find("params")->as_array() == kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  std::string_view input = text;
  std::optional<url::Url> base;
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    if (auto parsed_base = url::parse(text.substr(0, nul))) base = std::move(*parsed_base);
    input = text.substr(nul + 1);
  }

  const auto parsed = url::parse(input, base ? &*base : nullptr);
  if (parsed) check_idempotent(*parsed);
  if (base) check_idempotent(*base);

  // The record reads an absolute address: it fails exactly when the parser does.
  const Result<json::Value> record = url::parse_url(input);
  FUZZ_CHECK(record.has_value() == url::parse(input).has_value());
  if (record && record->find("hasTrackingParams")->as_bool()) check_cleaned(*record);

  const url::FormPairs pairs = url::parse_form(input);
  FUZZ_CHECK(url::parse_form(url::serialize_form(pairs)) == pairs);
  return 0;
}
