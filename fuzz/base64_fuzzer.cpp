// Strict Base64 on any bytes: what decodes was canonical (encoding the bytes
// gives the same text), and any bytes encode and decode back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/base64.h"
#include "fuzz/check.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const Result<std::string> decoded = text::base64_decode(text);
  if (decoded) FUZZ_CHECK(text::base64_encode(*decoded) == text);
  const Result<std::string> back = text::base64_decode(text::base64_encode(text));
  FUZZ_CHECK(back && *back == text);
  return 0;
}
