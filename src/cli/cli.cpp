/*
 * Turns the arguments of a terminal call into one verb's work and a process exit code. run picks
 * the verb from the first argument; detect and transform read their whole input into memory, check
 * that it is UTF-8 and hand it to invoke, which calls the command table and prints either the
 * result or the error. The call verb takes the same way with arguments given as JSON. Verbs for
 * the running app go to remote::run_verb, or are refused in a build without QUILLORY_WITH_REMOTE.
 * Results go to standard output and messages to standard error, and the verbs that print here
 * flush before they return, so that a failed write becomes exit code 1.
 */
#include "cli/cli.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "core/commands/commands.h"
#include "core/json/json.h"
#include "core/text/utf8.h"
#include "core/transform/transform.h"
#include "quillory_version.h"
#ifdef QUILLORY_WITH_REMOTE
#include "cli/remote.h"
#endif

namespace quillory::cli {
namespace {

// The numbers in this text are written by hand: the default of 10 entries and the 1 GB limit have
// to follow kDefaultHistoryCount in remote.cpp and kInputLimit.
constexpr std::string_view kUsage =
    "usage: quillory [VERB [ARGUMENTS]]\n"
    "\n"
    "Quillory keeps a history of the texts you copy, recognises what each one is\n"
    "and masks the secrets among them. Without a verb it starts the desktop app,\n"
    "or shows the window of the one already running.\n"
    "\n"
    "The running app:\n"
    "  quillory show                 show and focus its window\n"
    "  quillory hide                 hide its window\n"
    "  quillory toggle               hide the window when shown, else show it\n"
    "                                (the shortcut's action, for a key binding)\n"
    "  quillory quit                 end it\n"
    "  quillory history [--json] [N] the N newest entries (default 10): index,\n"
    "                                type, age and text, secrets masked\n"
    "  quillory paste N              put the N-th entry of the history on the\n"
    "                                clipboard, as Enter in the window does\n"
    "\n"
    "Texts, without the app (FILE, or standard input when left out or \"-\"):\n"
    "  quillory detect [FILE]        what the text is, as JSON\n"
    "  quillory transform NAME [FILE]\n"
    "                                the text transformed (see --list)\n"
    "  quillory transform --list     the transformations' names, one a line\n"
    "  quillory call COMMAND [ARGS_JSON|-]\n"
    "                                one command of the core with its arguments\n"
    "                                as a JSON object; the result as JSON\n"
    "  quillory commands [--json]    the commands and their arguments\n"
    "\n"
    "  quillory --version            the version\n"
    "  quillory --help               this text\n"
    "\n"
    "Inputs are read up to 1 GB. Exit status: 0 done, 1 the command failed or no\n"
    "app is running, 2 a wrong call.\n";

// For wrong calls only: --help prints the same text to standard output and returns 0.
int usage() {
  std::cerr << kUsage;
  return 2;
}

// A name or path as error messages echo it: at most kEchoedBytes.
std::string shown(std::string_view text) { return text::shorten(text, commands::kEchoedBytes); }

std::string input_name(std::optional<std::string_view> path) {
  return path && *path != "-" ? shown(*path) : std::string("standard input");
}

// The whole of a file, or of standard input for "-" or no name; bytes
// unchanged. Past kInputLimit it stops with "input too large".
struct Input {
  // Empty means that read_input has already printed the reason, so a caller returns exit_code and
  // adds no message.
  std::optional<std::string> text;
  int exit_code = 0;  // when there is no text
};

// A file that cannot be opened or read gives exit code 2, one past the limit gives 1.
Input read_input(std::optional<std::string_view> path) {
  const bool from_stdin = !path || *path == "-";
  std::FILE* file = from_stdin ? stdin : std::fopen(std::string(*path).c_str(), "rb");
  if (file == nullptr) {
    std::cerr << "quillory: cannot read " << shown(*path) << ": " << std::strerror(errno) << '\n';
    return {std::nullopt, 2};
  }
  // The early returns below go through here, so that a file opened by name is closed while
  // standard input, which this function did not open, is left alone.
  auto done = [&](std::optional<std::string> text, int code) {
    if (!from_stdin) std::fclose(file);
    return Input{std::move(text), code};
  };
  auto too_large = [&] {
    std::cerr << "quillory: " << input_name(path) << ": input too large (the limit is 1 GB)\n";
    return done(std::nullopt, 1);
  };
  std::string text;
  struct stat info {};
  // Only a regular file has a size worth relying on; for a pipe or a terminal the limit is left to
  // the count in the read loop. fstat asks the open descriptor, so standard input redirected from
  // a file counts as regular too.
  const bool regular = ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  if (regular && static_cast<std::uint64_t>(info.st_size) > kInputLimit) return too_large();
  // Reserved at once, so that growing never holds two copies: pages that are
  // never written cost no memory. Where the system refuses that much address
  // space, the text grows as it comes.
  try {
    // A regular file of 10 bytes reserves 11; a pipe, whose length is unknown, reserves
    // 1,000,000,001.
    text.reserve(regular ? static_cast<std::size_t>(info.st_size) + 1 : kInputLimit + 1);
  } catch (const std::bad_alloc&) {
  }
  std::array<char, 1 << 16> chunk;
  // fread returns 0 both at the end and on an error, which is why ferror is asked after the loop.
  while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file)) {
    // Checked before the append, so the text never grows past the limit: exactly 1,000,000,000
    // bytes pass, one more is refused. This also catches a file that grew after fstat.
    if (text.size() + n > kInputLimit) return too_large();
    text.append(chunk.data(), n);
  }
  // What was read before the error is dropped; a partial text is not passed on as if it were
  // whole.
  if (std::ferror(file) != 0) {
    std::cerr << "quillory: cannot read " << input_name(path) << ": " << std::strerror(errno) << '\n';
    return done(std::nullopt, 2);
  }
  // A short text does not keep the whole reservation; a long one is not copied for it.
  if (text.size() < (std::size_t{64} << 20)) text.shrink_to_fit();
  return done(std::move(text), 0);
}

// Arguments built by moving the texts in: inputs may be hundreds of megabytes.
json::Value arguments(std::initializer_list<std::pair<std::string_view, std::string*>> members) {
  json::Object object;
  // The callers' strings are moved from, so they must not be read again after this call.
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
  // A string is printed without JSON quotes or escapes; any other kind of result falls back to its
  // JSON form.
  if (value.is_string()) {
    std::cout << value.as_string();
  } else {
    std::cout << json::write(value);
  }
}

// Where a terminal user finds the transformations' names.
constexpr std::string_view kListHint = " (quillory transform --list shows the names)";
// Has to match the start of the core's message letter for letter; if the two drift apart, the hint
// is no longer printed.
constexpr std::string_view kUnknownTransformation = "Unknown transformation: ";

// Calls one command and prints its result with the given printer, which runs only on success, so a
// failed call leaves standard output empty. The hint is added only when the caller passes one and
// the message is about an unknown transformation.
int invoke(const commands::CommandTable& table, std::string_view name, const json::Value& args, Printer print,
           std::string_view unknown_name_hint = {}) {
  auto result = commands::call(table, name, args);
  if (!result) {
    std::cerr << result.error().message;
    if (!unknown_name_hint.empty() && result.error().message.starts_with(kUnknownTransformation)) {
      std::cerr << unknown_name_hint;
    }
    std::cerr << '\n';
    // The command's own failure is 1; any other kind of failure means the call itself was wrong
    // and gives 2.
    return result.error().kind == commands::CallFailure::CommandError ? 1 : 2;
  }
  print(*result);
  // Output may still sit in the buffer, so a full disk can show only at the flush. The stream also
  // remembers earlier failed writes, and either case gives 1.
  return std::cout.flush() ? 0 : 1;
}

// The second argument is the JSON text itself, not a file name as in detect and transform; only
// "-" reads standard input. Without it the command gets an empty object.
int call_verb(const commands::CommandTable& table, std::span<const std::string_view> rest) {
  if (rest.empty() || rest.size() > 2) return usage();
  json::Value args = json::Object{};
  if (rest.size() == 2) {
    // Literal JSON is wrapped in an Input as well, so both sources share the check and the parse
    // below.
    Input input = rest[1] == "-" ? read_input(std::nullopt) : Input{std::string(rest[1])};
    if (!input.text) return input.exit_code;
    auto parsed = json::parse(*input.text);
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
  std::cerr << "quillory: " << input_name(path) << " is not UTF-8 text: " << text::describe(*fault) << '\n';
  return false;
}

int detect_verb(const commands::CommandTable& table, std::span<const std::string_view> rest) {
  if (rest.size() > 1) return usage();
  // No path stands for standard input, both in read_input and in the messages that name the input.
  auto path = rest.empty() ? std::nullopt : std::optional(rest[0]);
  Input input = read_input(path);
  if (!input.text) return input.exit_code;
  if (!is_utf8_input(path, *input.text)) return 1;
  return invoke(table, "detect_content", arguments({{"content", &*input.text}}), print_json);
}

int transform_verb(const commands::CommandTable& table, std::span<const std::string_view> rest) {
  // --list counts only when it stands alone; with a second argument it is taken as a
  // transformation's name.
  if (rest.size() == 1 && rest[0] == "--list") {
    for (std::string_view name : transform::transformation_names()) std::cout << name << '\n';
    return std::cout.flush() ? 0 : 1;
  }
  if (rest.empty() || rest.size() > 2) return usage();
  auto path = rest.size() == 2 ? std::optional(rest[1]) : std::nullopt;
  Input input = read_input(path);
  if (!input.text) return input.exit_code;
  if (!is_utf8_input(path, *input.text)) return 1;
  // The arguments are views, while arguments() moves out of a std::string, so the name needs a
  // copy of its own.
  std::string name(rest[0]);
  return invoke(table, "transform_content", arguments({{"content", &*input.text}, {"transformation", &name}}),
                print_raw_text, kListHint);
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
    // A space before the first argument and a comma before the later ones: "NAME (MODE) a: T, b:
    // U". A command without arguments ends after the mode.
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

// No verb, --automation (tests) or the D-Bus activation's flag start the app.
bool is_cli_invocation(std::span<const std::string_view> args) {
  if (args.empty()) return false;
  // --automation starts the app whatever follows it, but --gapplication-service only when it is
  // the sole argument; with more after it, run gets it and answers with the usage.
  return args[0] != "--automation" && !(args.size() == 1 && args[0] == "--gapplication-service");
}

std::string_view usage_text() { return kUsage; }

// An empty list gives the usage here, although is_cli_invocation reports it as a start of the app,
// so that question has to be asked first. The check also makes subspan(1) below valid.
int run(std::span<const std::string_view> args, const commands::CommandTable& table) {
  if (args.empty()) return usage();
  std::string_view verb = args[0];
  auto rest = args.subspan(1);
  if (verb == "--version" || verb == "-V") {
    if (!rest.empty()) return usage();
    std::cout << "quillory " << QUILLORY_VERSION << '\n';
    return std::cout.flush() ? 0 : 1;
  }
  if (verb == "--help" || verb == "-h" || verb == "help") {
    if (!rest.empty()) return usage();
    std::cout << kUsage;
    return std::cout.flush() ? 0 : 1;
  }
#ifdef QUILLORY_WITH_REMOTE
  if (remote::is_remote_verb(verb)) return remote::run_verb(verb, rest);
#else
  // The same six verbs as in remote::is_remote_verb, so keep both lists in step; a verb missing
  // here would get the usage text instead of this reason.
  if (verb == "show" || verb == "hide" || verb == "toggle" || verb == "quit" || verb == "history" || verb == "paste") {
    std::cerr << "quillory: this build cannot reach a running app (built without GIO)\n";
    return 1;
  }
#endif
  if (verb == "call") return call_verb(table, rest);
  if (verb == "detect") return detect_verb(table, rest);
  if (verb == "transform") return transform_verb(table, rest);
  if (verb == "commands") return commands_verb(table, rest);
  return usage();
}

int run(std::span<const std::string_view> args) { return run(args, commands::command_table()); }

}  // namespace quillory::cli
