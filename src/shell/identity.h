// The application's identity, fixed at build time.
#pragma once

#include <string_view>

#include "quillory_version.h"  // generated from CMake's project version

namespace quillory::shell {

inline constexpr std::string_view kProductName = "Quillory";
inline constexpr std::string_view kVersion = QUILLORY_VERSION;
inline constexpr int kVersionMajor = QUILLORY_VERSION_MAJOR;
inline constexpr int kVersionMinor = QUILLORY_VERSION_MINOR;
inline constexpr int kVersionMicro = QUILLORY_VERSION_MICRO;
// Names the web view's data folder ($XDG_DATA_HOME/com.quillory.desktop), which
// keeps the settings: it stays as it is so that an update finds them.
inline constexpr std::string_view kIdentifier = "com.quillory.desktop";
inline constexpr std::string_view kDescription = "The clipboard that understands what you copy";

// The desktop's name for the app: the session bus name, the desktop entry,
// the icon and the AppStream component all carry it.
inline constexpr std::string_view kAppId = "com.quillory.Quillory";

// Program name: the WM_CLASS of the window and the name other tools see.
inline constexpr std::string_view kProgramName = "quillory";

}  // namespace quillory::shell
