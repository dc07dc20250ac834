// A fixed "now" for the parsers that read the clock, so that a crashing input
// replays the same way.
#pragma once

#include <chrono>

#include "core/detect/parsers.h"

namespace quillory::fuzz {

inline detect::Now fixed_now() { return detect::Now(std::chrono::seconds(1'767'225'600)); }  // 2026-01-01

}  // namespace quillory::fuzz
