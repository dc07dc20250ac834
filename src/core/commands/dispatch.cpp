/*
 * Turns a command name and a JSON payload into a checked call. The path is lookup, then argument
 * check, then run, and the first step that fails decides the CallFailure kind. The Args accessors
 * rely on that order, since they read members without reporting a missing key or a wrong type.
 */
#include <algorithm>
#include <string>

#include "core/commands/commands.h"
#include "core/text/utf8.h"

namespace quillory::commands {
namespace {

// Members beyond these three are tolerated; a missing one or one that is not a string disqualifies
// the item.
bool is_search_entry(const json::Value& item) {
  if (!item.is_object()) return false;
  for (std::string_view key : {"id", "preview", "content_type"}) {
    const json::Value* field = item.find(key);
    if (field == nullptr || !field->is_string()) return false;
  }
  return true;
}

// An empty array passes as SearchEntries, because all_of holds for no items.
bool has_kind(const json::Value& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::String: return value.is_string();
    case ArgKind::Boolean: return value.is_bool();
    case ArgKind::SearchEntries: return value.is_array() && std::ranges::all_of(value.as_array(), is_search_entry);
  }
  return false;
}

std::string_view describe(ArgKind kind) {
  switch (kind) {
    case ArgKind::String: return "a string";
    case ArgKind::Boolean: return "a boolean";
    case ArgKind::SearchEntries: return "an array of {\"id\", \"preview\", \"content_type\"} string records";
  }
  return "";
}

}  // namespace

// Searches from the back, so of duplicate keys the last one wins: {"a":"x","a":"y"} reads as "y".
const json::Value& Args::at(std::string_view key) const {
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->key == key) return it->value;
  }
  static const json::Value null;
  return null;  // unreachable for declared keys: arguments are checked first
}

const std::string& Args::string(std::string_view key) const { return at(key).as_string(); }
const json::Array& Args::array(std::string_view key) const { return at(key).as_array(); }
bool Args::boolean(std::string_view key) const { return at(key).as_bool(); }

// A name of any length may arrive (a page can send 100 MB): only its start is echoed.
std::string not_found_message(std::string_view name) { return "Command " + text::echo(name) + " not found"; }

// Stops at the first bad parameter in declaration order. Keys the command does not declare are
// ignored.
std::expected<void, CallError> check_arguments(const Command& command, const json::Value& args) {
  if (!args.is_object()) {
    return std::unexpected(
        CallError{CallFailure::BadArguments,
                  "Invalid arguments for command " + std::string(command.name) + ": expected a JSON object"});
  }
  for (const Param& param : command.params) {
    const json::Value* value = args.find(param.key);
    std::string prefix =
        "Invalid argument " + std::string(param.key) + " for command " + std::string(command.name) + ": ";
    if (value == nullptr) {
      return std::unexpected(
          CallError{CallFailure::BadArguments, prefix + "missing required key " + std::string(param.key)});
    }
    if (!has_kind(*value, param.kind)) {
      return std::unexpected(
          CallError{CallFailure::BadArguments, prefix + "expected " + std::string(describe(param.kind))});
    }
  }
  return {};
}

// Args keeps a reference to the members, so `args` has to outlive the run. A payload that is no
// object is replaced by an empty one, which is static for the same reason.
std::expected<json::Value, CallError> run_checked(const Command& command, const json::Value& args) {
  static const json::Object no_members;
  Args checked(args.is_object() ? args.as_object() : no_members);
  Result<json::Value> result = command.run(checked);
  if (!result) return std::unexpected(CallError{CallFailure::CommandError, std::move(result.error())});
  return std::move(*result);
}

// An unknown name is reported before the payload is looked at.
std::expected<json::Value, CallError> call(const CommandTable& table, std::string_view name, const json::Value& args) {
  const Command* command = table.find(name);
  if (command == nullptr) {
    return std::unexpected(CallError{CallFailure::NotFound, not_found_message(name)});
  }
  if (auto checked = check_arguments(*command, args); !checked) return std::unexpected(checked.error());
  return run_checked(*command, args);
}

}  // namespace quillory::commands
