// Byte-level stand-ins for the secret patterns, for engines that read bytes
// rather than UTF-8 (a multi-pattern prefilter): the stand-in matches
// somewhere in every text, valid UTF-8 or not, in which the pattern (as
// compile_pattern builds it) matches somewhere. It may match more; a hit is
// only a candidate for the real pattern to confirm.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillory::secrets {

// The stand-in for `pattern`, written with ASCII and "\xHH" escapes only, in
// the syntax RE2 (Latin-1) and Hyperscan share. Where a character may be
// outside ASCII (Unicode "\s" and "\d", case folding such as U+212A KELVIN
// SIGN to "k", negated classes), its class also takes the bytes 0x80-0xFF and
// its count of at least n characters becomes at least n bytes. None for a
// construct this does not know (anchors, word boundaries, other flags, non-
// ASCII pattern text); such an entry is a candidate for every text.
std::optional<std::string> byte_superset(std::string_view pattern);

}  // namespace quillory::secrets
