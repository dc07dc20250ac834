// Global shortcuts on X11 through keybinder-3.0, which grabs the keys on the
// root window and calls back on the main thread for each press.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/shortcut.h"

namespace quillory::shell::gtk {

class KeybinderShortcuts final : public ShortcutService {
 public:
  // `pressed_at` hears the X timestamp of each press before its handler runs:
  // the window shown in answer presents itself with it.
  explicit KeybinderShortcuts(std::function<void(std::uint32_t)> pressed_at = {});
  ~KeybinderShortcuts() override;
  KeybinderShortcuts(const KeybinderShortcuts&) = delete;
  KeybinderShortcuts& operator=(const KeybinderShortcuts&) = delete;

  [[nodiscard]] Result<void> bind(std::string_view accelerator, std::function<void()> pressed) override;
  void unbind(std::string_view accelerator) override;

 private:
  std::function<void(std::uint32_t)> pressed_at_;
  std::map<std::string, std::unique_ptr<std::function<void()>>, std::less<>> bound_;
};

}  // namespace quillory::shell::gtk
