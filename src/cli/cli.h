// The command line: the command table from a terminal (`call`, `detect`,
// `transform`, `commands`) and the verbs that drive the running app (`show`,
// `hide`, `toggle`, `quit`, `history`, `paste`; src/cli/remote.cpp).
#pragma once

#include <span>
#include <string_view>

#include "core/commands/commands.h"

namespace quillory::cli {

// The usage, as --help prints it (and the man page follows).
std::string_view usage_text();

// True when the arguments name a CLI verb rather than starting the desktop app.
bool is_cli_invocation(std::span<const std::string_view> args);

// Runs the verb and returns the process exit code: 0 success, 1 the command's
// own error or a failure to run it (on standard error), 2 usage, unknown
// command or bad arguments.
int run(std::span<const std::string_view> args, const commands::CommandTable& table);

// The same over the table without platform queries.
int run(std::span<const std::string_view> args);

// The most the reading verbs take in: 1 GB (10^9 bytes).
inline constexpr std::size_t kInputLimit = 1'000'000'000;

}  // namespace quillory::cli
