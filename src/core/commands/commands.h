// The command table: every command the web view bridge and `quillory call`
// serve, with its declared arguments and whether it runs on the main thread
// (sync) or on the shell's worker pool (async). Dispatch checks the arguments
// against the declaration before the command's function runs.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/result.h"
#include "core/text/utf8.h"

namespace quillory::commands {

enum class Mode { Sync, Async };

// Where the shell runs an async command. Requests that wait on the model's
// generation can each take the whole time limit; the probes (is the server
// there, what has it installed) run on a lane of their own, so that any number
// of hung generations never hold one up.
enum class Lane { Default, Probe };

// The JSON shape an argument must have.
enum class ArgKind {
  String,
  Boolean,
  SearchEntries,  // array of {"id", "preview", "content_type"} strings
};

struct Param {
  std::string_view key;
  ArgKind kind;
};

// Arguments already checked against the command's params: the accessors
// cannot fail for a declared key.
class Args {
 public:
  explicit Args(const json::Object& members) : members_(members) {}
  const std::string& string(std::string_view key) const;
  const json::Array& array(std::string_view key) const;
  bool boolean(std::string_view key) const;

 private:
  const json::Value& at(std::string_view key) const;
  const json::Object& members_;
};

struct Command {
  std::string_view name;
  Mode mode;
  std::vector<Param> params;
  // The command's own failure is its error text, passed on unchanged.
  std::function<Result<json::Value>(const Args&)> run;
  Lane lane = Lane::Default;
};

class CommandTable {
 public:
  void add(Command command);
  // Exact, case-sensitive lookup; nullptr for an unknown name.
  const Command* find(std::string_view name) const;
  std::span<const Command> all() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

struct Platform;

// The table with every command of the product over the given platform
// queries; the table keeps copies of them.
CommandTable make_command_table(const Platform& platform);

// The same table without platform queries (they answer "unknown"), built once.
const CommandTable& command_table();

enum class CallFailure {
  NotFound,      // no command of that name
  BadArguments,  // payload not an object, or a declared key missing or of another type
  CommandError,  // the command ran and answered with its error text
};

struct CallError {
  CallFailure kind;
  std::string message;
};

// How much of a caller's text an error message echoes at most (text::echo).
inline constexpr std::size_t kEchoedBytes = text::kEchoedBytes;

std::string not_found_message(std::string_view name);

// "sync" or "async".
std::string_view mode_name(Mode mode);

// Every command in table order: {"name", "mode", "args": [{"key", "type", ..., "required"}]},
// each argument's type written as a JSON Schema ("string", "boolean", or an array's "items").
json::Value describe_table(const CommandTable& table);

// Checks `args` against the command's params; the error names the key and the command.
std::expected<void, CallError> check_arguments(const Command& command, const json::Value& args);

// Looks the command up, checks the arguments and runs it on the calling thread.
std::expected<json::Value, CallError> call(const CommandTable& table, std::string_view name, const json::Value& args);

// Runs an already found command whose arguments passed check_arguments.
std::expected<json::Value, CallError> run_checked(const Command& command, const json::Value& args);

}  // namespace quillory::commands
