// The application's identity, fixed at build time.
#pragma once

#include <string_view>

namespace quillory::shell {

inline constexpr std::string_view kProductName = "Quillory";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionMicro = 0;
inline constexpr std::string_view kIdentifier = "com.quillory.desktop";
inline constexpr std::string_view kDescription = "The clipboard that understands what you copy";

// Program name: the WM_CLASS of the window and the name other tools see.
inline constexpr std::string_view kProgramName = "quillory";

}  // namespace quillory::shell
