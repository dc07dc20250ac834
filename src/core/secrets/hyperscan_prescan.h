// The prefilter on Hyperscan: every entry's byte-level stand-in
// (byte_superset) in one block-mode database, scanned once per text. Built
// only where the library is found.
#pragma once

#include <string_view>

#include "core/secrets/prescan.h"

namespace quillory::secrets {

// False when the database cannot be built, the CPU lacks what the library
// needs, or the library misses a match it must find (a faulty build).
bool hyperscan_ready();

EntryMask hyperscan_prescan(std::string_view text);

}  // namespace quillory::secrets
