// Pasting a chosen text into the window the user came from. The page decides
// when ("shell:window.pasteInto {key}", once the text is on the clipboard);
// a backend decides how: on X11 (gtk/paste.cpp) it hides our window, gives the
// focus back with _NET_ACTIVE_WINDOW and sends the key through XTest.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::shell {

enum class PasteKey { Auto, CtrlV, CtrlShiftV, ShiftInsert };

// "auto", "ctrl+v", "ctrl+shift+v", "shift+insert"; nullopt for anything else.
std::optional<PasteKey> parse_paste_key(std::string_view name);
std::string_view paste_key_name(PasteKey key);

// Whether an application name (either part of WM_CLASS, an app id) belongs to
// a terminal, which pastes with Ctrl+Shift+V. Letter case aside, the name is a
// table entry, or one followed by "-…" ("gnome-terminal-server",
// "st-256color"), or one after a last "." ("org.wezfurlong.wezterm").
bool is_terminal(std::string_view app_name);

// The key to send: the setting when it names one, else Ctrl+Shift+V for a
// terminal (any of `names`) and Ctrl+V for everything else.
PasteKey resolve_paste_key(PasteKey setting, std::initializer_list<std::string_view> names);

struct PasteOutcome {
  bool pasted = false;  // false: no window to paste into, ours was only hidden
  PasteKey key = PasteKey::Auto;
  std::optional<std::string> target;  // the application pasted into
};

class PasteService {
 public:
  virtual ~PasteService() = default;
  using Done = std::function<void(Result<PasteOutcome>)>;
  // Hides our window and pastes into the window that was active before it,
  // never into ours. Without such a window, only hides. `done` runs once, on
  // the main thread; an error means nothing was sent.
  virtual void paste_into_target(PasteKey key, Done done) = 0;
};

}  // namespace quillory::shell
