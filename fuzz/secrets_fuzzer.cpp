// The secret scanner on any bytes, through each prefilter this build has,
// against a plain reference scan (every pattern of the table in order,
// leftmost-first): all find the same entry and the same text, and the masked
// form never shows the credential whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/secrets/prescan.h"
#include "core/secrets/secrets.h"
#include "fuzz/check.h"
#include "fuzz/masking.h"

using namespace quillory;

namespace {

std::optional<secrets::SecretMatch> reference_scan(std::string_view text) {
  for (const secrets::SecretPattern& entry : secrets::SECRET_PATTERNS()) {
    re2::StringPiece match;
    if (entry.regex->Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1)) {
      std::string matched(match.data(), match.size());
      return secrets::SecretMatch{std::string(entry.label), matched, secrets::mask_secret(matched, entry.label)};
    }
  }
  return std::nullopt;
}

void check_scan(secrets::Prescan engine, std::string_view text, const std::optional<secrets::SecretMatch>& expected) {
  const std::optional<secrets::SecretMatch> found = secrets::find_secret_with(engine, text);
  FUZZ_CHECK(found.has_value() == expected.has_value());
  if (!found) return;
  FUZZ_CHECK(found->secret_type == expected->secret_type);
  FUZZ_CHECK(found->matched_text == expected->matched_text);
  FUZZ_CHECK(found->masked_text == expected->masked_text);
  if (!fuzz::may_show_clear_text(*found)) FUZZ_CHECK(found->masked_text.find(found->matched_text) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const std::optional<secrets::SecretMatch> expected = reference_scan(text);
  for (secrets::Prescan engine : {secrets::Prescan::Re2Set, secrets::Prescan::Hyperscan}) {
    if (secrets::prescan_available(engine)) check_scan(engine, text, expected);
  }
  return 0;
}
