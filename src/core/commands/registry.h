// Each subsystem adds its commands to the table through one function here.
#pragma once

#include "core/commands/commands.h"
#include "core/commands/platform.h"

namespace quillory::commands {

void add_id_commands(CommandTable& table);
void add_detect_commands(CommandTable& table);
void add_ai_commands(CommandTable& table);
void add_url_commands(CommandTable& table);
void add_transform_commands(CommandTable& table);
void add_platform_commands(CommandTable& table, const Platform& platform);

}  // namespace quillory::commands
