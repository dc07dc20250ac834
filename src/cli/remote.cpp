/*
 * Drives the running app over the session bus on behalf of the command line. run_verb sends a
 * plain verb as a method call without arguments, while history and paste first check their
 * arguments and then unpack a typed reply. These go through call, which opens a connection for
 * that one call, blocks until the answer or the timeout, and prints failures itself, so the verbs
 * only pass on its exit code. activate_running_app makes its own call and stays silent, reporting
 * just true or false.
 */
#include "cli/remote.h"

#include <gio/gio.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "core/json/json.h"
#include "core/text/utf8.h"
#include "shell/remote.h"

namespace quillory::cli::remote {
namespace {

namespace names = quillory::shell::remote;

// Five seconds for the answer to one method call; opening the connection is not covered by it.
constexpr int kCallTimeoutMs = 5000;
constexpr std::string_view kNotRunning = "quillory: Quillory is not running\n";
constexpr unsigned kDefaultHistoryCount = 10;
// Bounds the index of paste as well as the count of history, since both use count_argument; the
// error text in history_verb repeats the number.
constexpr unsigned kMostEntries = 100000;

// Owns one reference to the connection and drops it at the end of the scope. Pass it by reference,
// as connect does: a copy would drop the same reference twice.
struct Bus {
  GDBusConnection* connection = nullptr;
  ~Bus() {
    if (connection != nullptr) g_object_unref(connection);
  }
};

// A private connection to the session bus, or none (no bus means no app).
bool connect(Bus& bus) {
  std::optional<std::string> address = names::session_bus_address();
  if (!address) return false;
  // The message bus flag makes GDBus introduce itself to the bus with Hello, which is needed
  // before calls are routed. No error is collected, so callers learn only that there is no
  // connection.
  bus.connection = g_dbus_connection_new_for_address_sync(
      address->c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  return bus.connection != nullptr;
}

// A reply belongs to the receiver, who must unref it. Without one, the message is already printed
// and exit_code is to be returned.
struct Called {
  GVariant* reply = nullptr;
  int exit_code = 0;
};

// Calls the running app; never starts one (the bus could, for an installed
// DBusActivatable entry). Failures are printed here.
Called call(std::string_view interface, const char* method, GVariant* parameters, const GVariantType* reply_type) {
  Bus bus;
  if (!connect(bus)) {
    // g_variant_new returns a floating reference that the D-Bus call would have consumed. As no
    // call is made here, it is sunk and released by hand.
    if (parameters != nullptr) g_variant_unref(g_variant_ref_sink(parameters));
    std::cerr << kNotRunning;
    return {nullptr, 1};
  }
  GError* error = nullptr;
  // With a reply_type, GDBus turns an answer of another type into an error, so callers can unpack
  // the reply without checking its type; null accepts whatever comes.
  GVariant* reply = g_dbus_connection_call_sync(bus.connection, std::string(names::kBusName).c_str(),
                                                std::string(names::kObjectPath).c_str(), std::string(interface).c_str(),
                                                method, parameters, reply_type, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                kCallTimeoutMs, nullptr, &error);
  if (reply != nullptr) return {reply, 0};
  // Both errors say that nobody owns the app's bus name, which here means that it is not running.
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
    std::cerr << kNotRunning;
  } else {
    // The name is read before the strip below, because for an error that GDBus does not know it is
    // found only in the message prefix that the strip removes.
    gchar* remote_name = g_dbus_error_get_remote_error(error);
    // With this error name the app itself has answered, so its message is shown alone; other
    // failures get "cannot reach Quillory" in front.
    const bool refused = remote_name != nullptr && std::string_view(remote_name) == names::kFailedError;
    g_free(remote_name);
    g_dbus_error_strip_remote_error(error);
    std::cerr << "quillory: " << (refused ? "" : "cannot reach Quillory: ") << text::shorten(error->message, 160)
              << '\n';
  }
  g_error_free(error);
  return {nullptr, 1};
}

// The whole text must be a number from 1 to 100000: "", "0", "+5" and "12x" are refused, and so is
// a number too large for unsigned, which from_chars reports as an error.
std::optional<unsigned> count_argument(std::string_view text) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value == 0 || value > kMostEntries) {
    return std::nullopt;
  }
  return value;
}

int usage_error(std::string_view why) {
  std::cerr << "quillory: " << why << "\n(quillory --help shows the usage)\n";
  return 2;
}

// Control characters would reach the terminal as they are (escape sequences
// included): a line break shows as ↵, the others as U+FFFD.
std::string one_terminal_line(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Only the line feed gets the arrow: "\r\n" comes out as U+FFFD followed by ↵, and a tab as
    // U+FFFD.
    if (c == '\n') {
      line += "\u21b5";
    } else if (c < 0x20 || c == 0x7f) {
      line += "\ufffd";
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      line += "\ufffd";  // a C1 control (U+0080 to U+009F)
      // Skips the second byte, so the pair C2 9B gives one U+FFFD. C2 A0, a no-break space, is
      // outside the range and passes unchanged.
      ++i;
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" has two bytes and counts
// as 1.
std::size_t code_points(std::string_view text) {
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// A missing member gives an empty text, and a member that is not a string its JSON form, so the
// number 3 becomes "3".
std::string member_text(const json::Value& entry, std::string_view key) {
  const json::Value* value = entry.find(key);
  if (value == nullptr) return {};
  if (value->is_string()) return value->as_string();
  return json::write(*value);
}

// index, type, age and text in aligned columns.
void print_history(const json::Array& entries) {
  std::size_t type_width = 0;
  std::size_t age_width = 0;
  std::size_t index_width = 1;
  for (const json::Value& entry : entries) {
    // Measured on the raw text, yet right for the printed one: one_terminal_line puts exactly one
    // code point in place of each control character.
    type_width = std::max(type_width, code_points(member_text(entry, "type")));
    age_width = std::max(age_width, code_points(member_text(entry, "age")));
    index_width = std::max(index_width, member_text(entry, "index").size());
  }
  auto pad = [](std::string text, std::size_t width) {
    std::size_t length = code_points(text);
    // Pads by code points, not bytes: at width 6, "é" gets five spaces.
    if (length < width) text.append(width - length, ' ');
    return text;
  };
  for (const json::Value& entry : entries) {
    std::string index = member_text(entry, "index");
    // Right-aligns the index: at width 3, "7" gets two spaces. The min keeps the unsigned
    // subtraction from wrapping.
    std::cout << std::string(index_width - std::min(index_width, index.size()), ' ') << index << "  "
              << pad(one_terminal_line(member_text(entry, "type")), type_width) << "  "
              << pad(one_terminal_line(member_text(entry, "age")), age_width) << "  "
              << one_terminal_line(member_text(entry, "text")) << '\n';
  }
}

int history_verb(std::span<const std::string_view> rest) {
  bool as_json = false;
  std::optional<unsigned> count;
  // Either order works. A second --json falls through to count_argument, which refuses it, and a
  // second count finds the first already set; both end in the usage error.
  for (std::string_view arg : rest) {
    if (arg == "--json" && !as_json) {
      as_json = true;
    } else if (!count && (count = count_argument(arg))) {
    } else {
      return usage_error("history takes [--json] and a count from 1 to 100000");
    }
  }
  Called called = call(names::kInterface, "History", g_variant_new("(u)", count.value_or(kDefaultHistoryCount)),
                       G_VARIANT_TYPE("(s)"));
  if (called.reply == nullptr) return called.exit_code;
  const char* text = nullptr;
  // "&s" borrows the string from the reply instead of copying it, so the reply may be released
  // only after the parse.
  g_variant_get(called.reply, "(&s)", &text);
  auto entries = json::parse(text);
  g_variant_unref(called.reply);
  if (!entries || !entries->is_array()) {
    std::cerr << "quillory: the app's answer is not a list of entries\n";
    return 1;
  }
  if (as_json) {
    std::cout << json::write(*entries) << '\n';
  } else {
    print_history(entries->as_array());
  }
  return std::cout.flush() ? 0 : 1;
}

int paste_verb(std::span<const std::string_view> rest) {
  std::optional<unsigned> index = rest.size() == 1 ? count_argument(rest[0]) : std::nullopt;
  if (!index) return usage_error("paste takes the index of one entry (1 is the first, as history lists them)");
  Called called = call(names::kInterface, "Paste", g_variant_new("(u)", *index), G_VARIANT_TYPE("(b)"));
  if (called.reply == nullptr) return called.exit_code;
  // GLib writes a gboolean, which is an int, so a C++ bool would be too small here.
  gboolean copied = FALSE;
  g_variant_get(called.reply, "(b)", &copied);
  g_variant_unref(called.reply);
  // A secret, with a chat or browser window in front: the leak warning asks first.
  if (!copied) std::cerr << "quillory: Quillory asks in its window before it copies this secret\n";
  // Still 0 when the app asks first: the request has arrived and goes on in its window.
  return 0;
}

}  // namespace

// A verb added here without a branch of its own in run_verb is sent to the app as a method of the
// same name, capitalised.
bool is_remote_verb(std::string_view verb) {
  return verb == "show" || verb == "hide" || verb == "toggle" || verb == "quit" || verb == "history" || verb == "paste";
}

int run_verb(std::string_view verb, std::span<const std::string_view> rest) {
  if (verb == "history") return history_verb(rest);
  if (verb == "paste") return paste_verb(rest);
  if (!rest.empty()) return usage_error(std::string(verb) + " takes no arguments");
  // Show, Hide, Toggle, Quit.
  std::string method(verb);
  // "show" becomes "Show": 115 - 97 + 65 = 83, which is "S". The verb must start with a lowercase
  // ASCII letter, as the names in is_remote_verb do.
  method[0] = static_cast<char>(method[0] - 'a' + 'A');
  Called called = call(names::kInterface, method.c_str(), nullptr, nullptr);
  if (called.reply == nullptr) return called.exit_code;
  g_variant_unref(called.reply);
  return 0;
}

// Returns false alike for no bus, no running app, an error reply or a timeout.
bool activate_running_app() {
  Bus bus;
  if (!connect(bus)) return false;
  GVariantBuilder platform;
  g_variant_builder_init(&platform, G_VARIANT_TYPE_VARDICT);
  // The environment may hold any bytes, but a GVariant string must be UTF-8; an invalid id is left
  // out and the activation is sent without it.
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id != nullptr && g_utf8_validate(id, -1, nullptr)) {
    g_variant_builder_add(&platform, "{sv}", "desktop-startup-id", g_variant_new_string(id));
  }
  // g_variant_new ends the builder and takes its contents, so it needs no clearing afterwards.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.connection, std::string(names::kBusName).c_str(), std::string(names::kObjectPath).c_str(),
      std::string(names::kApplicationInterface).c_str(), "Activate", g_variant_new("(a{sv})", &platform), nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace quillory::cli::remote
