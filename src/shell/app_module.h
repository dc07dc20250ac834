// The desktop app lives in a module beside the executable, loaded only when
// the app starts: the command line never maps GTK, WebKit or X11 and pays
// nothing for resolving them. The module and the executable come from the
// same build and both include this header, so the entries' types match.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/commands/platform.h"
#include "shell/app.h"

namespace quillory::shell {

inline constexpr std::string_view kAppModuleFile = "quillory-app.so";
// Where `make install` puts the module, from the executable's folder.
inline constexpr std::string_view kInstalledModuleDir = "../lib/quillory/app/";

// The module's exported entries, looked up by name.
inline constexpr const char* kRunAppEntry = "quillory_run_app";
inline constexpr const char* kFrontmostAppEntry = "quillory_frontmost_app";
using RunAppEntry = int (*)(const AppOptions* options);
using FrontmostAppEntry = void (*)(std::optional<std::string>* name);

// Loads the module and runs the app in it; returns the exit code. A module
// that cannot be loaded fails as a start that cannot run (exit 101).
int run_app_module(const AppOptions& options);

// The frontmost application for the command line, over $DISPLAY: the module
// is loaded on the first query (the one command that needs X11).
commands::FrontmostAppQuery module_frontmost_app_query();

}  // namespace quillory::shell
