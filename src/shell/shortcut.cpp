/*
 * Translates the page's shortcut notation into GTK's accelerator text and tracks which
 * combinations are bound through a ShortcutService. to_gtk_accelerator splits the text at plus
 * signs, gathers the modifiers as bits and turns the last part into a GDK key name.
 * ShortcutRegistry's add and remove both go through that translation, so bound_ is keyed by the
 * platform text and different spellings meet in one entry. A failed translation returns before the
 * service or bound_ is touched.
 */
#include "shell/shortcut.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/json/json.h"
#include "core/text/utf8.h"

namespace quillory::shell {
namespace {

// Only ASCII letters change; the bytes of other UTF-8 characters fall outside A to Z and pass
// through.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

enum Modifier : unsigned { kCtrl = 1, kShift = 2, kAlt = 4, kSuper = 8 };

// Expects lower-case text and returns 0 for anything that is not a modifier, which the caller then
// reads as the key. A bare "cmd" gives Super, while "cmdorctrl" gives Ctrl.
unsigned modifier_of(std::string_view lowered) {
  static constexpr std::array<std::pair<std::string_view, unsigned>, 14> modifiers{{
      {"commandorcontrol", kCtrl},
      {"commandorctrl", kCtrl},
      {"cmdorctrl", kCtrl},
      {"cmdorcontrol", kCtrl},
      {"control", kCtrl},
      {"ctrl", kCtrl},
      {"shift", kShift},
      {"alt", kAlt},
      {"option", kAlt},
      {"super", kSuper},
      {"meta", kSuper},
      {"command", kSuper},
      {"cmd", kSuper},
      {"win", kSuper},
  }};
  for (auto [name, bit] : modifiers) {
    if (name == lowered) return bit;
  }
  return 0;
}

// GDK key names for the page's key names and for punctuation typed as itself.
std::string key_name(std::string_view key) {
  // Letters come out as capitals, so "v" and "V" name the same key. An unlisted character gives an
  // empty string, which the caller reports as an unknown key.
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(key);
    static constexpr std::array<std::pair<char, std::string_view>, 11> punctuation{{
        {',', "comma"},
        {'.', "period"},
        {'/', "slash"},
        {'\\', "backslash"},
        {';', "semicolon"},
        {'\'', "apostrophe"},
        {'`', "grave"},
        {'[', "bracketleft"},
        {']', "bracketright"},
        {'=', "equal"},
        {'-', "minus"},
    }};
    for (auto [ch, name] : punctuation) {
      if (ch == c) return std::string(name);
    }
    return {};
  }
  std::string lowered = lower(key);
  // "KeyV" is cut to "v" and goes back through the single-character branch to become "V".
  if (lowered.size() == 4 && lowered.starts_with("key") && lowered[3] >= 'a' && lowered[3] <= 'z') {
    return key_name(lowered.substr(3));
  }
  if (lowered.size() == 6 && lowered.starts_with("digit") && lowered[5] >= '0' && lowered[5] <= '9') {
    return lowered.substr(5);
  }
  // The length limits leave one or two digits after the f, so digits[0] exists and stoi cannot
  // overflow. "f12" gives "F12"; "f05" and "f25" fall through to the table, where nothing matches.
  if (lowered.size() >= 2 && lowered.size() <= 3 && lowered[0] == 'f') {
    std::string_view digits = std::string_view(lowered).substr(1);
    bool numeric = std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }) && digits[0] != '0';
    if (numeric) {
      int n = std::stoi(std::string(digits));
      if (n >= 1 && n <= 24) return "F" + std::string(digits);
    }
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 33> named{{
      {"space", "space"},
      {"enter", "Return"},
      {"return", "Return"},
      {"tab", "Tab"},
      {"escape", "Escape"},
      {"esc", "Escape"},
      {"backspace", "BackSpace"},
      {"delete", "Delete"},
      {"del", "Delete"},
      {"insert", "Insert"},
      {"home", "Home"},
      {"end", "End"},
      {"pageup", "Page_Up"},
      {"pagedown", "Page_Down"},
      {"up", "Up"},
      {"down", "Down"},
      {"left", "Left"},
      {"right", "Right"},
      {"arrowup", "Up"},
      {"arrowdown", "Down"},
      {"arrowleft", "Left"},
      {"arrowright", "Right"},
      {"plus", "plus"},
      {"minus", "minus"},
      {"comma", "comma"},
      {"period", "period"},
      {"slash", "slash"},
      {"backslash", "backslash"},
      {"semicolon", "semicolon"},
      {"quote", "apostrophe"},
      {"backquote", "grave"},
      {"equal", "equal"},
      {"printscreen", "Print"},
  }};
  for (auto [name, gdk] : named) {
    if (name == lowered) return std::string(gdk);
  }
  return {};
}

}  // namespace

Result<std::string> to_gtk_accelerator(std::string_view accelerator) {
  auto invalid = [&](std::string_view why) {
    return fail("Invalid accelerator " + json::quote(text::echo(accelerator)) + ": " + std::string(why));
  };
  std::vector<std::string_view> parts;
  // Empty parts are kept: "Ctrl++" gives "Ctrl" and two empty parts and is refused below, so the
  // plus key has to be spelled "Plus".
  for (std::size_t start = 0;;) {
    std::size_t plus = accelerator.find('+', start);
    parts.push_back(accelerator.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  unsigned modifiers = 0;
  std::string key;
  for (std::string_view part : parts) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part.empty()) return invalid("empty part");
    // Both "V+Ctrl" and "A+B" stop here at their second part.
    if (!key.empty()) return invalid("the key must come last");
    if (unsigned bit = modifier_of(lower(part))) {
      modifiers |= bit;
      continue;
    }
    key = key_name(part);
    if (key.empty()) return invalid("unknown key " + json::quote(text::echo(part)));
  }
  if (key.empty()) return invalid("no key");
  std::string out;
  // "Shift+Ctrl+v" collects 2 and then 1, 3 in all, and still comes out as "<Ctrl><Shift>V".
  if (modifiers & kCtrl) out += "<Ctrl>";
  if (modifiers & kShift) out += "<Shift>";
  if (modifiers & kAlt) out += "<Alt>";
  if (modifiers & kSuper) out += "<Super>";
  return out + key;
}

ShortcutRegistry::~ShortcutRegistry() {
  for (const auto& [platform, page] : bound_) service_.unbind(platform);
}

Result<void> ShortcutRegistry::add(std::string_view accelerator) {
  Result<std::string> platform = to_gtk_accelerator(accelerator);
  if (!platform) return fail(std::move(platform.error()));
  // "Ctrl+V" and "Control+v" share one platform text, so the second is refused although the page
  // wrote it differently.
  if (bound_.contains(*platform))
    return fail("Shortcut " + json::quote(text::echo(accelerator)) + " is already registered");
  std::string page(accelerator);
  // The callback owns copies of the handler and the page's text, so it does not point into the
  // registry. The entry is stored only after bind succeeds, which keeps remove and the destructor
  // from unbinding keys that were never held.
  Result<void> bound = service_.bind(*platform, [pressed = pressed_, page] { pressed(page); });
  if (!bound)
    return fail("Shortcut " + json::quote(text::echo(accelerator)) + " could not be registered: " + bound.error());
  bound_.emplace(std::move(*platform), std::move(page));
  return {};
}

Result<void> ShortcutRegistry::remove(std::string_view accelerator) {
  Result<std::string> platform = to_gtk_accelerator(accelerator);
  if (!platform) return fail(std::move(platform.error()));
  auto it = bound_.find(*platform);
  if (it == bound_.end()) return fail("Shortcut " + json::quote(text::echo(accelerator)) + " is not registered");
  // unbind reads the text stored in the map entry, so the erase has to come after it.
  service_.unbind(it->first);
  bound_.erase(it);
  return {};
}

}  // namespace quillory::shell
