// Whether a credential's clear text may legitimately appear where its masked
// form is shown: a private key's begin-marker line (all its patterns match)
// names the kind of key and is shown on purpose, and a text that already holds
// the eight mask bullets was masked before it was copied.
#pragma once

#include <string_view>

#include "core/secrets/secrets.h"

namespace quillory::fuzz {

inline bool may_show_clear_text(const secrets::SecretMatch& match) {
  return match.secret_type.find("Private Key") != std::string_view::npos ||
         match.matched_text.find("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022") != std::string_view::npos;
}

}  // namespace quillory::fuzz
