// The prefilter that needs nothing beyond RE2: one pass of an RE2::Set.
#pragma once

#include <string_view>

#include "core/secrets/prescan.h"

namespace quillory::secrets {

EntryMask re2_prescan(std::string_view text);

}  // namespace quillory::secrets
