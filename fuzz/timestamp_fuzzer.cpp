// The Unix time parser on any bytes, at a fixed "now": a record that the JSON
// writer and reader agree on, or one of its two error texts.
#include <cstddef>
#include <cstdint>

#include "core/detect/parsers.h"
#include "fuzz/check.h"
#include "fuzz/fixed_clock.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<json::Value> record = detect::parse_timestamp(fuzz::as_text(data, size), fuzz::fixed_now());
  if (!record) {
    FUZZ_CHECK(record.error() == "Invalid timestamp" || record.error() == "Invalid timestamp value");
    return 0;
  }
  const Result<json::Value> again = json::parse(json::write(*record));
  FUZZ_CHECK(again && *again == *record);
  return 0;
}
