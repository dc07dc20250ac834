#include "cli/cli.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "core/commands/commands.h"
#include "core/json/json.h"
#include "core/text/utf8.h"

namespace quillory::cli {
namespace {

constexpr std::string_view kUsage =
    "usage: quillory                         start the desktop app\n"
    "       quillory call COMMAND [ARGS_JSON|-]\n"
    "       quillory detect [FILE]\n"
    "       quillory transform NAME [FILE]\n"
    "       quillory commands [--json]\n"
    "       quillory --version\n";

int usage() {
  std::cerr << kUsage;
  return 2;
}

// The whole of a file, or of standard input for "-" or no name; bytes unchanged.
std::optional<std::string> read_input(std::optional<std::string_view> path) {
  std::FILE* file = !path || *path == "-" ? stdin : std::fopen(std::string(*path).c_str(), "rb");
  if (file == nullptr) {
    std::cerr << "quillory: cannot read " << *path << '\n';
    return std::nullopt;
  }
  std::string text;
  struct stat info {};
  if (::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 1 << 16> chunk;
  while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file)) text.append(chunk.data(), n);
  bool failed = std::ferror(file) != 0;
  if (file != stdin) std::fclose(file);
  if (failed) {
    std::cerr << "quillory: cannot read " << path.value_or("standard input") << '\n';
    return std::nullopt;
  }
  return text;
}

// Arguments built by moving the texts in: inputs may be hundreds of megabytes.
json::Value arguments(std::initializer_list<std::pair<std::string_view, std::string*>> members) {
  json::Object object;
  for (auto [key, value] : members) object.push_back({std::string(key), std::move(*value)});
  return object;
}

using Printer = void (*)(const json::Value&);

// A result that quotes bytes which are not UTF-8 must still print as JSON:
// those become U+FFFD.
void print_json(const json::Value& value) {
  std::string text = json::write(value);
  if (!text::is_valid_utf8(text)) text = text::to_valid_utf8(text);
  std::cout << text << '\n';
}

// Raw text, no line break added: the output is the result byte for byte.
void print_raw_text(const json::Value& value) {
  if (value.is_string()) {
    std::cout << value.as_string();
  } else {
    std::cout << json::write(value);
  }
}

int invoke(const commands::CommandTable& table, std::string_view name, const json::Value& args, Printer print) {
  auto result = commands::call(table, name, args);
  if (!result) {
    std::cerr << result.error().message << '\n';
    return result.error().kind == commands::CallFailure::CommandError ? 1 : 2;
  }
  print(*result);
  return std::cout.flush() ? 0 : 1;
}

int call_verb(const commands::CommandTable& table, std::span<const std::string_view> rest) {
  if (rest.empty() || rest.size() > 2) return usage();
  json::Value args = json::Object{};
  if (rest.size() == 2) {
    std::optional<std::string> text = rest[1] == "-" ? read_input(std::nullopt) : std::optional<std::string>(rest[1]);
    if (!text) return 2;
    auto parsed = json::parse(*text);
    if (!parsed) {
      std::cerr << "Invalid arguments JSON: " << parsed.error() << '\n';
      return 2;
    }
    args = std::move(*parsed);
  }
  return invoke(table, rest[0], args, print_json);
}

// The core works on UTF-8 text; other bytes are refused, naming where they start.
bool is_utf8_input(std::optional<std::string_view> path, std::string_view content) {
  auto fault = text::find_utf8_fault(content);
  if (!fault) return true;
  std::cerr << "quillory: " << (path && *path != "-" ? *path : "standard input")
            << " is not UTF-8 text: " << text::describe(*fault) << '\n';
  return false;
}

int detect_verb(const commands::CommandTable& table, std::span<const std::string_view> rest) {
  if (rest.size() > 1) return usage();
  auto path = rest.empty() ? std::nullopt : std::optional(rest[0]);
  auto content = read_input(path);
  if (!content) return 2;
  if (!is_utf8_input(path, *content)) return 1;
  return invoke(table, "detect_content", arguments({{"content", &*content}}), print_json);
}

int transform_verb(const commands::CommandTable& table, std::span<const std::string_view> rest) {
  if (rest.empty() || rest.size() > 2) return usage();
  auto path = rest.size() == 2 ? std::optional(rest[1]) : std::nullopt;
  auto content = read_input(path);
  if (!content) return 2;
  if (!is_utf8_input(path, *content)) return 1;
  std::string name(rest[0]);
  return invoke(table, "transform_content", arguments({{"content", &*content}, {"transformation", &name}}),
                print_raw_text);
}

// The command table: one line per command, or with --json the whole table as one
// JSON value (what the UI's bridge contract test reads).
int commands_verb(const commands::CommandTable& table, std::span<const std::string_view> rest) {
  if (rest.size() > 1 || (rest.size() == 1 && rest[0] != "--json")) return usage();
  json::Value described = commands::describe_table(table);
  if (rest.size() == 1) {
    std::cout << json::write_pretty(described) << '\n';
    return std::cout.flush() ? 0 : 1;
  }
  for (const json::Value& command : described.as_array()) {
    std::cout << command.find("name")->as_string() << " (" << command.find("mode")->as_string() << ")";
    const char* separator = " ";
    for (const json::Value& arg : command.find("args")->as_array()) {
      std::cout << separator << arg.find("key")->as_string() << ": " << arg.find("type")->as_string();
      separator = ", ";
    }
    std::cout << '\n';
  }
  return std::cout.flush() ? 0 : 1;
}

}  // namespace

bool is_cli_invocation(std::span<const std::string_view> args) {
  if (args.empty()) return false;
  return args[0] != "--automation";
}

int run(std::span<const std::string_view> args, const commands::CommandTable& table) {
  std::string_view verb = args[0];
  auto rest = args.subspan(1);
  if (verb == "--version" || verb == "-V") {
    std::cout << "quillory 0.1.0\n";
    return 0;
  }
  if (verb == "call") return call_verb(table, rest);
  if (verb == "detect") return detect_verb(table, rest);
  if (verb == "transform") return transform_verb(table, rest);
  if (verb == "commands") return commands_verb(table, rest);
  return usage();
}

int run(std::span<const std::string_view> args) { return run(args, commands::command_table()); }

}  // namespace quillory::cli
