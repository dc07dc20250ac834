// The secrets detector: an ordered table of labelled credential patterns, a
// scan that reports the first entry (in table order) matching anywhere in a
// text, and the masked form under which a hit is shown.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <re2/re2.h>

namespace quillory::secrets {

struct SecretPattern {
  std::string_view label;  // the secret type shown to the user
  const RE2* regex;
};

// One hit. `matched_text` is the credential itself and must not leave the core.
struct SecretMatch {
  std::string secret_type;
  std::string matched_text;
  std::string masked_text;
};

// The 41 entries in priority order, compiled on first use and read-only after.
std::span<const SecretPattern> SECRET_PATTERNS();

// The first entry in table order whose pattern matches anywhere in `text`,
// with its leftmost-first match; none when no entry matches.
std::optional<SecretMatch> find_secret(std::string_view text);

// The masked form of a match; lengths and cuts are in bytes, moved to a
// character boundary where a cut would split a UTF-8 sequence.
std::string mask_secret(std::string_view matched_text, std::string_view label);

}  // namespace quillory::secrets
