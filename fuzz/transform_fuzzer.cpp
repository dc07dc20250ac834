// Every transformation of the catalogue, the first byte choosing which and
// the rest the content. None may crash or hang; for well-formed UTF-8, each
// encoding reads back through its decoding to the same text. (Not HTML: its
// decoding replaces "&amp;" first, so "&amp;lt;" decodes twice, by design.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/text/utf8.h"
#include "core/transform/transform.h"
#include "fuzz/check.h"

using namespace quillory;

namespace {

constexpr std::pair<std::string_view, std::string_view> kInverses[] = {
    {"encode_base64", "decode_base64"},
    {"encode_url", "decode_url"},
    {"escape_string", "unescape_string"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto names = transform::transformation_names();
  const std::string_view name = names[data[0] % names.size()];
  const std::string_view content = fuzz::as_text(data + 1, size - 1);
  const Result<std::string> result = transform::apply_transformation(content, name);
  if (!result) {
    FUZZ_CHECK(!result.error().empty());
    return 0;
  }
  if (!text::is_valid_utf8(content)) return 0;
  for (const auto& [encode, decode] : kInverses) {
    if (name != encode) continue;
    const Result<std::string> back = transform::apply_transformation(*result, decode);
    FUZZ_CHECK(back && *back == content);
  }
  return 0;
}
