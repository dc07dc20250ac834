/*
 * Builds, reads, writes and removes the desktop entry that starts the app at login. set_enabled
 * prefers the Exec and Icon values of an installed desktop entry and otherwise quotes the path of
 * the executable itself; both ways end in entry_with. The file on disk is the only record of the
 * setting: enabled reads it afresh on each call. An empty entry path, as autostart_entry_path
 * returns without a usable home, makes both calls fail.
 */
#include "shell/autostart.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/text/utf8.h"
#include "shell/identity.h"

namespace quillory::shell {
namespace {

constexpr std::string_view kEntryName = "quillory.desktop";

// Characters that make an Exec argument need quotes ("Exec key").
bool needs_quotes(char c) { return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos; }

// The escapes of a string value ("Possible value types"), applied after quoting.
std::string escape_string_value(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string error_text(const std::error_code& error) { return error.message(); }

}  // namespace

Result<std::string> desktop_exec_argument(std::string_view argument) {
  if (argument.empty()) return fail(std::string("An empty program path cannot start at login"));
  if (!text::is_valid_utf8(argument) || argument.find('\0') != std::string_view::npos ||
      argument.find('\r') != std::string_view::npos) {
    return fail("The program path " + text::to_valid_utf8(argument) + " cannot be written into a desktop entry");
  }
  // A literal percent sign is doubled: a single one starts a field code.
  std::string arg;
  bool quoted = false;
  // Two layers of escaping: this loop handles the Exec quoting, then escape_string_value doubles
  // each backslash again. For /opt/my app/q$1 the space and the $ ask for quotes, the $ becomes
  // \$, and the value written is "/opt/my app/q\\$1". Swapping the layers would leave the quoting
  // backslashes single in the file.
  for (char c : argument) {
    if (c == '%') {
      arg += "%%";
      continue;
    }
    if (needs_quotes(c)) quoted = true;
    if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
    arg += c;
  }
  return escape_string_value(quoted ? "\"" + arg + "\"" : arg);
}

namespace {

// Inserts exec and icon as they are, so both must already be in the escaped form of a desktop
// entry value.
std::string entry_with(std::string_view exec, std::string_view icon) {
  std::string entry = "[Desktop Entry]\n";
  entry += "Type=Application\n";
  entry += "Version=1.5\n";
  entry += "Name=" + std::string(kProductName) + "\n";
  entry += "Comment=" + std::string(kDescription) + "\n";
  entry += "Exec=" + std::string(exec) + "\n";
  if (!icon.empty()) entry += "Icon=" + std::string(icon) + "\n";
  entry += "Terminal=false\n";
  entry += "X-GNOME-Autostart-enabled=true\n";
  return entry;
}

// A key's value in the main group, spaces around "=" allowed.
std::optional<std::string> main_group_value(std::istream& file, std::string_view key) {
  // Searches from the stream's current position and stops at the first match, so a second search
  // on the same stream needs a rewind.
  bool in_main_group = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("[")) {
      in_main_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_main_group || !line.starts_with(key)) continue;
    std::string_view rest = std::string_view(line).substr(key.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // The key was matched only as a prefix. Requiring "=" next rejects longer names and localized
    // keys: for "Icon", the line "Icon[de]=x" leaves "[de]=x" and is skipped.
    if (!rest.starts_with("=")) continue;
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return std::string(rest);
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> autostart_entry(std::string_view executable) {
  Result<std::string> exec = desktop_exec_argument(executable);
  if (!exec) return fail(std::move(exec.error()));
  return entry_with(*exec, "");
}

// The launcher's exec was read from a desktop entry and is already escaped. Passing it through
// desktop_exec_argument would escape it twice and turn a field code such as %U into the literal
// %%U.
std::string autostart_entry(const InstalledLauncher& launcher) { return entry_with(launcher.exec, launcher.icon); }

std::optional<InstalledLauncher> installed_launcher(const std::filesystem::path& executable) {
  // The prefix is derived from the layout: /usr/bin/quillory leads to /usr/share/applications,
  // while an executable whose folder is not named "bin" counts as not installed.
  if (executable.empty() || executable.parent_path().filename() != "bin") return std::nullopt;
  std::filesystem::path desktop =
      executable.parent_path().parent_path() / "share" / "applications" / (std::string(kAppId) + ".desktop");
  std::ifstream file(desktop);
  if (!file) return std::nullopt;
  std::optional<std::string> exec = main_group_value(file, "Exec");
  if (!exec || exec->empty()) return std::nullopt;
  // Icon may stand above Exec, so the second search starts over from the top. The flags are
  // cleared first because an Exec line that ends the file without a newline sets end-of-file.
  file.clear();
  file.seekg(0);
  return InstalledLauncher{*exec, main_group_value(file, "Icon").value_or("")};
}

std::filesystem::path autostart_entry_path(const char* xdg_config_home, const char* home) {
  std::filesystem::path config;
  if (xdg_config_home != nullptr && std::filesystem::path(xdg_config_home).is_absolute()) {
    config = xdg_config_home;
  } else if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return config / "autostart" / kEntryName;
}

Result<bool> XdgAutostart::enabled() {
  if (entry_.empty()) return fail(std::string("No home folder to keep the autostart entry in"));
  std::ifstream file(entry_);
  if (!file) {
    std::error_code error;
    // Only an entry known to be missing counts as off. One that exists but cannot be opened, or
    // whose existence cannot be determined, is reported as a failure.
    if (!std::filesystem::exists(entry_, error) && !error) return false;
    return fail("Cannot read the autostart entry " + entry_.string());
  }
  // Hidden=true in the main group is how desktops turn an entry off.
  return main_group_value(file, "Hidden") != "true";
}

Result<void> XdgAutostart::set_enabled(bool on) {
  if (entry_.empty()) return fail(std::string("No home folder to keep the autostart entry in"));
  std::error_code error;
  if (!on) {
    // Removing a file that does not exist sets no error, so turning autostart off twice succeeds.
    std::filesystem::remove(entry_, error);
    if (error) return fail("Cannot remove the autostart entry " + entry_.string() + ": " + error_text(error));
    return {};
  }
  // Installed: what the menu entry starts, with its icon; else this very executable.
  std::optional<InstalledLauncher> installed = installed_launcher(executable_);
  Result<std::string> entry =
      installed ? Result<std::string>(autostart_entry(*installed)) : autostart_entry(executable_);
  if (!entry) return fail(std::move(entry.error()));
  std::filesystem::create_directories(entry_.parent_path(), error);
  if (error) {
    return fail("Cannot write the autostart entry " + entry_.string() + ": " + error_text(error));
  }
  // Written beside the entry and renamed over it: a session starting meanwhile
  // never reads half an entry.
  std::filesystem::path partial = entry_;
  partial += ".partial";
  {
    // Truncating discards what an interrupted write may have left. The inner block closes the
    // stream before the rename, and the flush makes a failed write show in the stream's state
    // while it can still be reported.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << *entry;
    out.flush();
    if (!out) {
      // Saved before the cleanup, whose own system calls may overwrite errno.
      int saved = errno;
      std::filesystem::remove(partial, error);
      return fail("Cannot write the autostart entry " + entry_.string() + ": " + std::strerror(saved));
    }
  }
  std::filesystem::rename(partial, entry_, error);
  if (error) {
    // A separate code for the cleanup keeps the rename's error for the message below.
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return fail("Cannot write the autostart entry " + entry_.string() + ": " + error_text(error));
  }
  return {};
}

}  // namespace quillory::shell
