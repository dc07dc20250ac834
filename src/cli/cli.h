// `quillory call|detect|transform|commands|--version`: the command table from a terminal.
#pragma once

#include <span>
#include <string_view>

#include "core/commands/commands.h"

namespace quillory::cli {

// True when the arguments name a CLI verb rather than starting the desktop app.
bool is_cli_invocation(std::span<const std::string_view> args);

// Runs the verb and returns the process exit code: 0 success, 1 the command's
// own error (on standard error), 2 usage, unknown command or bad arguments.
int run(std::span<const std::string_view> args, const commands::CommandTable& table);

// The same over the table without platform queries.
int run(std::span<const std::string_view> args);

}  // namespace quillory::cli
