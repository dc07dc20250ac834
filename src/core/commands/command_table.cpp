/*
 * Builds the command table by letting each subsystem append its commands in a fixed order, and
 * finds a command by a linear search over names.
 */
#include <algorithm>

#include "core/commands/commands.h"
#include "core/commands/registry.h"

namespace quillory::commands {

void CommandTable::add(Command command) { commands_.push_back(std::move(command)); }

// The pointer points into the vector, so a later add can invalidate it. Of two equal names the
// first added wins.
const Command* CommandTable::find(std::string_view name) const {
  auto it = std::ranges::find(commands_, name, &Command::name);
  return it == commands_.end() ? nullptr : &*it;
}

CommandTable make_command_table(const Platform& platform) {
  CommandTable t;
  add_id_commands(t);
  add_detect_commands(t);
  add_ai_commands(t);
  add_url_commands(t);
  add_transform_commands(t);
  add_platform_commands(t, platform);
  return t;
}

const CommandTable& command_table() {
  static const CommandTable table = make_command_table({});
  return table;
}

}  // namespace quillory::commands
