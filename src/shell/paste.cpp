/*
 * Translates paste keys to and from their setting names and picks the key that suits the target
 * application. One table serves both directions of the translation; the choice compares
 * application names with a list of terminals, and only when the setting is Auto.
 */
#include "shell/paste.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quillory::shell {
namespace {

struct KeyName {
  PasteKey key;
  std::string_view name;
};
// Every PasteKey needs a row here: paste_key_name dereferences the search result without checking
// for the end.
constexpr std::array<KeyName, 4> kKeyNames{{
    {PasteKey::Auto, "auto"},
    {PasteKey::CtrlV, "ctrl+v"},
    {PasteKey::CtrlShiftV, "ctrl+shift+v"},
    {PasteKey::ShiftInsert, "shift+insert"},
}};

// Lower-case names of terminals as they appear in WM_CLASS. Code's integrated
// terminal is Code's window and cannot be told apart: it takes Ctrl+V.
constexpr std::array<std::string_view, 12> kTerminals{
    "xterm",     "urxvt",   "gnome-terminal", "konsole",    "xfce4-terminal", "kitty",
    "alacritty", "wezterm", "tilix",          "terminator", "foot",           "st",
};

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters because tolower is undefined for negative char values, which bytes above 127
  // can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<PasteKey> parse_paste_key(std::string_view name) {
  auto it = std::ranges::find(kKeyNames, name, &KeyName::name);
  return it == kKeyNames.end() ? std::nullopt : std::optional(it->key);
}

std::string_view paste_key_name(PasteKey key) { return std::ranges::find(kKeyNames, key, &KeyName::key)->name; }

bool is_terminal(std::string_view app_name) {
  std::string name = lower(app_name);
  // Keeps what follows the last dot: "org.wezfurlong.wezterm" becomes "wezterm".
  if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
  return std::ranges::any_of(kTerminals, [&](std::string_view terminal) {
    // The dash keeps short entries from matching too much: "st-256color" matches "st", "steam"
    // does not.
    return name == terminal ||
           (name.starts_with(terminal) && name.size() > terminal.size() && name[terminal.size()] == '-');
  });
}

PasteKey resolve_paste_key(PasteKey setting, std::initializer_list<std::string_view> names) {
  if (setting != PasteKey::Auto) return setting;
  return std::ranges::any_of(names, is_terminal) ? PasteKey::CtrlShiftV : PasteKey::CtrlV;
}

}  // namespace quillory::shell
