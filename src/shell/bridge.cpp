/*
 * Parses a page message, routes it by name and turns the outcome into an Answer. Names with the
 * service prefix run a shell service, which gets the reply itself; other names run a command,
 * either here or through a runner. Both paths check the arguments first, and failures travel back
 * as error answers. page_event covers the other direction, from native code to the page.
 */
#include "shell/bridge.h"

#include <algorithm>
#include <exception>

#include "core/text/utf8.h"

namespace quillory::shell {
namespace {

constexpr std::string_view kNotAnObject = "Invalid bridge message: expected an object {cmd, args}";

Answer to_answer(std::expected<json::Value, commands::CallError> result) {
  if (!result) return Answer::error(std::move(result.error().message));
  return Answer::value(*result);
}

// No exception crosses the bridge: a throwing library becomes the call's error.
Answer run_command(const commands::Command& command, const json::Value& args) {
  try {
    return to_answer(commands::run_checked(command, args));
  } catch (const std::exception& e) {
    return Answer::error("Command " + std::string(command.name) + " failed: " + e.what());
  } catch (...) {
    return Answer::error("Command " + std::string(command.name) + " failed");
  }
}

}  // namespace

Result<Request> parse_request(std::optional<std::string_view> message_json) {
  if (!message_json) return fail(std::string(kNotAnObject));
  Result<json::Value> message = json::parse(*message_json);
  if (!message) return fail("Invalid bridge message: " + message.error());
  if (!message->is_object()) return fail(std::string(kNotAnObject));
  const json::Value* cmd = message->find("cmd");
  if (cmd == nullptr || !cmd->is_string()) return fail("Invalid bridge message: cmd must be a string");
  const json::Value* args = message->find("args");
  return Request{cmd->as_string(), args != nullptr ? *args : json::Value(json::Object{})};
}

void Bridge::handle(std::optional<std::string_view> message_json, Reply reply) const {
  Result<Request> request = parse_request(message_json);
  if (!request) return reply(Answer::error(std::move(request.error())));
  const std::string& cmd = request->cmd;

  if (cmd.starts_with(kServicePrefix)) {
    const Service* service = services_.find(cmd);
    if (service == nullptr) return reply(Answer::error(commands::not_found_message(cmd)));
    if (auto checked = commands::check_arguments(service->declaration, request->args); !checked) {
      return reply(Answer::error(std::move(checked.error().message)));
    }
    try {
      // The reply is passed without a move because the catch below still needs it.
      service->run(commands::Args(request->args.as_object()), reply);
    } catch (const std::exception& e) {
      reply(Answer::error("Command " + cmd + " failed: " + e.what()));
    }
    return;
  }

  const commands::Command* command = commands_.find(cmd);
  if (command == nullptr) return reply(Answer::error(commands::not_found_message(cmd)));
  // Checked before the mode is looked at, so an async command with bad arguments is answered at
  // once and never occupies a runner.
  if (auto checked = commands::check_arguments(*command, request->args); !checked) {
    return reply(Answer::error(std::move(checked.error().message)));
  }
  if (command->mode == commands::Mode::Sync) return reply(run_command(*command, request->args));
  // Without a probe runner the probe lane falls back to async_; calling an empty std::function
  // would throw.
  const AsyncRunner& runner = command->lane == commands::Lane::Probe && probes_ ? probes_ : async_;
  // The work may outlive this call, so it takes the arguments with it instead of referring to the
  // local request. The command is held only by pointer and must stay alive until the work has run.
  runner([command, args = std::move(request->args)] { return run_command(*command, args); }, std::move(reply));
}

Result<PageEvent> page_event(std::string_view name, const json::Value& detail) {
  // all_of is true for an empty range, so an empty name needs its own test. "clipboard-changed"
  // passes and becomes "quillory:clipboard-changed"; "a b" fails on the space.
  bool plain = !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
  if (!plain) return fail("Invalid event name " + json::quote(text::echo(name)));
  return PageEvent{"quillory:" + std::string(name), json::write(detail)};
}

}  // namespace quillory::shell
