// The CSS colour parser on any bytes: a record or the error text with its
// fixed prefix; a record's hex form parses to the same RGB.
#include <cstddef>
#include <cstdint>

#include "core/detect/parsers.h"
#include "fuzz/check.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<json::Value> record = detect::parse_color(fuzz::as_text(data, size));
  if (!record) {
    FUZZ_CHECK(record.error().starts_with("Failed to parse color: "));
    return 0;
  }
  FUZZ_CHECK(json::parse(json::write(*record)).has_value());
  const Result<json::Value> from_hex = detect::parse_color(record->find("hex")->as_string());
  FUZZ_CHECK(from_hex.has_value());
  FUZZ_CHECK(*from_hex->find("rgb") == *record->find("rgb"));
  return 0;
}
