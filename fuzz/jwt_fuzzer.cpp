// The JWT decoder on any bytes, at a fixed "now": a record that the JSON
// writer and reader agree on, or an error text with one of its prefixes.
#include <cstddef>
#include <cstdint>

#include "core/detect/parsers.h"
#include "fuzz/check.h"
#include "fuzz/fixed_clock.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<json::Value> record = detect::decode_jwt(fuzz::as_text(data, size), fuzz::fixed_now());
  if (!record) {
    const std::string& error = record.error();
    FUZZ_CHECK(error == "Invalid JWT format" || error.starts_with("Base64 decode error: ") ||
               error.starts_with("JSON parse error: "));
    return 0;
  }
  const Result<json::Value> again = json::parse(json::write(*record));
  FUZZ_CHECK(again && *again == *record);
  return 0;
}
