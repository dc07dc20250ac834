// Compiling the byte-level stand-ins of the secret patterns into one
// Hyperscan block-mode database: at build time (embedded in the program, so
// the first scan only loads it) and, should loading fail, at run time.
#pragma once

#include <hs.h>

#include "core/secrets/prescan.h"

namespace quillory::secrets {

struct CompiledStandIns {
  hs_database_t* db = nullptr;     // null when the library refused it
  EntryMask without_stand_in = 0;  // entries byte_superset cannot express: always candidates
};

// `platform` null: for the machine it runs on.
CompiledStandIns compile_stand_ins(const hs_platform_info_t* platform);

}  // namespace quillory::secrets
