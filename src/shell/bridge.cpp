#include "shell/bridge.h"

#include <algorithm>
#include <exception>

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

std::string escape_line_separators(std::string text) {
  // U+2028 and U+2029 are E2 80 A8 / E2 80 A9 in UTF-8; in JSON output they can
  // only stand inside a string, where "\u2028" means the same.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
        static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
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
      service->run(commands::Args(request->args.as_object()), reply);
    } catch (const std::exception& e) {
      reply(Answer::error("Command " + cmd + " failed: " + e.what()));
    }
    return;
  }

  const commands::Command* command = commands_.find(cmd);
  if (command == nullptr) return reply(Answer::error(commands::not_found_message(cmd)));
  if (auto checked = commands::check_arguments(*command, request->args); !checked) {
    return reply(Answer::error(std::move(checked.error().message)));
  }
  if (command->mode == commands::Mode::Sync) return reply(run_command(*command, request->args));
  async_([command, args = std::move(request->args)] { return run_command(*command, args); }, std::move(reply));
}

Result<std::string> event_script(std::string_view name, const json::Value& detail) {
  bool plain = !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
  if (!plain) return fail("Invalid event name " + json::quote(name));
  return "window.dispatchEvent(new CustomEvent(\"quillory:" + std::string(name) +
         "\", {detail: " + escape_line_separators(json::write(detail)) + "}));";
}

}  // namespace quillory::shell
