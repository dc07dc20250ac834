// The page ↔ native bridge, apart from its transport. A message is the JSON
// object {cmd, args}; "shell:" names go to the shell services, every other
// name to the core's command table. Exactly one answer per message: a JSON
// value, or an error message that rejects the page's promise.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/commands/commands.h"
#include "core/json/json.h"
#include "shell/reply.h"
#include "shell/services.h"

namespace quillory::shell {

// Runs `work` off the main thread and hands its answer to `reply` back on the
// main thread.
using AsyncRunner = std::function<void(std::function<Answer()> work, Reply reply)>;

struct Request {
  std::string cmd;
  json::Value args;  // as sent; an absent "args" is an empty object
};

// Reads one message; nullopt stands for a message that could not be turned
// into JSON at all (undefined, a cycle).
[[nodiscard]] Result<Request> parse_request(std::optional<std::string_view> message_json);

class Bridge {
 public:
  // Async commands of the probe lane go to `probes`, when given, all others
  // to `async`.
  Bridge(const commands::CommandTable& commands, const ServiceTable& services, AsyncRunner async,
         AsyncRunner probes = nullptr)
      : commands_(commands), services_(services), async_(std::move(async)), probes_(std::move(probes)) {}

  // Called on the main thread. Sync commands and services answer before this
  // returns (services may also answer later); async commands go to `async`.
  void handle(std::optional<std::string_view> message_json, Reply reply) const;

 private:
  const commands::CommandTable& commands_;
  const ServiceTable& services_;
  AsyncRunner async_;
  AsyncRunner probes_;
};

// A window event "quillory:<name>" for the page: the arguments of one fixed
// function (kEventFunction), never a script of its own. Every distinct script
// stays compiled in the web process's code cache, so a script per copied text
// grew the page by megabytes over a few hundred copies. Names are limited to
// [A-Za-z0-9._-]; the detail is written by the JSON writer.
struct PageEvent {
  std::string name;    // "quillory:<name>"
  std::string detail;  // JSON
};
inline constexpr std::string_view kEventFunction =
    "window.dispatchEvent(new CustomEvent(name, {detail: JSON.parse(detail)}));";
[[nodiscard]] Result<PageEvent> page_event(std::string_view name, const json::Value& detail);

}  // namespace quillory::shell
