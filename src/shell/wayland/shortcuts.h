// Global shortcuts in a Wayland session: no client may take a key for
// itself, so the compositor's own binding calls `quillory toggle`. The
// refusal says so where the page shows it (under the shortcut's setting).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/shortcut.h"

namespace quillory::shell::wayland {

inline constexpr std::string_view kBindInCompositor =
    "Wayland lets no application take keys for itself: bind them to `quillory toggle` in the "
    "compositor's keyboard settings";

class CompositorShortcuts final : public ShortcutService {
 public:
  [[nodiscard]] Result<void> bind(std::string_view, std::function<void()>) override {
    return fail(std::string(kBindInCompositor));
  }
  void unbind(std::string_view) override {}
};

}  // namespace quillory::shell::wayland
