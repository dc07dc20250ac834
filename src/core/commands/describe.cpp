// The command table as data: what `quillory commands` prints and what the UI's
// bridge contract test compares its typed wrappers with. Argument types are
// written in JSON Schema's vocabulary (https://json-schema.org/understanding-json-schema/).
#include <string>

#include "core/commands/commands.h"

namespace quillory::commands {
namespace {

json::Value string_schema() { return json::Object{{"type", "string"}}; }

// The declared type of an argument, as a JSON Schema; members follow dispatch's checks.
json::Object schema_of(ArgKind kind) {
  switch (kind) {
    case ArgKind::String: return {{"type", "string"}};
    case ArgKind::Boolean: return {{"type", "boolean"}};
    case ArgKind::Number: return {{"type", "number"}};
    case ArgKind::SearchEntries: {
      json::Object entry{
          {"type", "object"},
          {"properties",
           json::Object{{"id", string_schema()}, {"preview", string_schema()}, {"content_type", string_schema()}}},
          {"required", json::Array{"id", "preview", "content_type"}},
      };
      return {{"type", "array"}, {"items", std::move(entry)}};
    }
  }
  return {};
}

}  // namespace

std::string_view mode_name(Mode mode) { return mode == Mode::Sync ? "sync" : "async"; }

json::Value describe_table(const CommandTable& table) {
  json::Array commands;
  for (const Command& command : table.all()) {
    json::Array args;
    for (const Param& param : command.params) {
      json::Object arg{{"key", param.key}};
      for (json::Member& member : schema_of(param.kind)) arg.push_back(std::move(member));
      // Dispatch refuses a call that leaves out any declared key.
      arg.push_back({"required", true});
      args.emplace_back(std::move(arg));
    }
    commands.emplace_back(
        json::Object{{"name", command.name}, {"mode", mode_name(command.mode)}, {"args", std::move(args)}});
  }
  return commands;
}

}  // namespace quillory::commands
