#pragma once

#include <string>

#include "core/result.h"

namespace quillory::commands {

// 21 characters of the URL-safe alphabet "_-0-9a-zA-Z", one OS-seeded CSPRNG
// byte per position (index = byte AND 63). Fails only if the random source does.
[[nodiscard]] Result<std::string> generate_id();

}  // namespace quillory::commands
