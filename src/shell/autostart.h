// Launch at login. On free desktops that is a desktop entry in the user's
// autostart folder (XDG Autostart Specification 0.5,
// https://specifications.freedesktop.org/autostart-spec/latest/).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::shell {

class AutostartService {
 public:
  virtual ~AutostartService() = default;
  [[nodiscard]] virtual Result<bool> enabled() = 0;
  [[nodiscard]] virtual Result<void> set_enabled(bool enabled) = 0;
};

// One argument of an Exec key, quoted and escaped as the Desktop Entry
// Specification 1.5 asks ("Exec key" and "Possible value types").
[[nodiscard]] Result<std::string> desktop_exec_argument(std::string_view argument);

// The whole entry that starts `executable` at login (a build that was not
// installed: its absolute path, and no icon the desktop could find).
[[nodiscard]] Result<std::string> autostart_entry(std::string_view executable);

// What the installed desktop entry starts and shows: its Exec and Icon values
// as written there.
struct InstalledLauncher {
  std::string exec;
  std::string icon;
};

// The entry that starts the installed app at login, as its menu entry does.
std::string autostart_entry(const InstalledLauncher& launcher);

// The desktop entry `make install` puts beside an installed executable
// (PREFIX/share/applications/com.quillory.Quillory.desktop for PREFIX/bin/quillory),
// read; nullopt when there is none or it names no Exec.
std::optional<InstalledLauncher> installed_launcher(const std::filesystem::path& executable);

// $XDG_CONFIG_HOME/autostart/quillory.desktop, or under ~/.config when
// XDG_CONFIG_HOME is unset, empty or relative; empty when neither is known.
std::filesystem::path autostart_entry_path(const char* xdg_config_home, const char* home);

class XdgAutostart final : public AutostartService {
 public:
  XdgAutostart(std::filesystem::path entry, std::string executable)
      : entry_(std::move(entry)), executable_(std::move(executable)) {}
  // On when our entry is present and not hidden (a desktop's way of turning it off).
  [[nodiscard]] Result<bool> enabled() override;
  [[nodiscard]] Result<void> set_enabled(bool enabled) override;

 private:
  std::filesystem::path entry_;
  std::string executable_;
};

}  // namespace quillory::shell
