// The JSON reader on any bytes, and the round trip: what it reads, both
// writers write and the reader reads back to the same value; the one-pass
// rewriters print the same texts and refuse with the same messages, and a
// bound on their print holds exactly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/json/json.h"
#include "fuzz/check.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const Result<json::Value> value = json::parse(text);
  const Result<std::string> compact = json::rewrite(text);
  const Result<std::string> pretty = json::rewrite_pretty(text);
  if (!value) {
    FUZZ_CHECK(!compact && compact.error() == value.error());
    FUZZ_CHECK(!pretty && pretty.error() == value.error());
    return 0;
  }
  const std::string written = json::write(*value);
  const std::string written_pretty = json::write_pretty(*value);
  FUZZ_CHECK(compact && *compact == written);
  FUZZ_CHECK(pretty && *pretty == written_pretty);
  const Result<json::Value> again = json::parse(written);
  FUZZ_CHECK(again && *again == *value);
  const Result<json::Value> again_pretty = json::parse(written_pretty);
  FUZZ_CHECK(again_pretty && *again_pretty == *value);
  FUZZ_CHECK(json::write(*again) == written);
  // A bound on the print: a text that fits comes whole or (when members of a
  // repeated key were printed before the last replaced them) is refused; one
  // that does not fit is refused.
  for (const std::size_t bound : {written_pretty.size(), written_pretty.size() - (written_pretty.size() > 0),
                                  size > 0 ? data[0] * written_pretty.size() / 255 : 0}) {
    const Result<std::string> bounded = json::rewrite_pretty(text, {}, bound);
    FUZZ_CHECK(bounded ? *bounded == written_pretty && written_pretty.size() <= bound
                       : bounded.error() == json::kOutputTooLarge);
    FUZZ_CHECK(written_pretty.size() <= bound || !bounded);
  }
  return 0;
}
