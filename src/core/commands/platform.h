// What the command table asks of the desktop it runs on. The core holds no
// platform code: the shell (or the command line, when it has a display)
// passes the queries in, and an absent query answers "unknown".
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quillory::commands {

// The raw name of the application owning the active window, as the platform
// reports it (any bytes), or nullopt when it cannot be told. Runs on the
// thread that runs the sync commands.
using FrontmostAppQuery = std::function<std::optional<std::string>()>;

struct Platform {
  FrontmostAppQuery frontmost_app;
};

// A raw application name as get_frontmost_app answers it: ill-formed UTF-8
// replaced by U+FFFD, White_Space trimmed at both ends; empty gives nullopt.
std::optional<std::string> clean_app_name(std::string_view raw);

}  // namespace quillory::commands
