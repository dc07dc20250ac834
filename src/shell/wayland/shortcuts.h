// Global shortcuts in a Wayland session: no client may grab a key (an X11
// grab through XWayland only hears keys while an X11 window has the focus).
// Where the desktop portal offers global shortcuts, it binds them; elsewhere
// the fallback does (keybinder, for the app on XWayland), or, without one, a
// registration is refused with the advice to bind `quillory toggle` in the
// compositor, which the page shows under the shortcut's setting.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/shortcut.h"
#include "shell/wayland/portal_shortcuts.h"

namespace quillory::shell::wayland {

inline constexpr std::string_view kBindInCompositor =
    "Wayland lets no application take keys for itself: bind them to `quillory toggle` in the "
    "compositor's keyboard settings";

class CompositorShortcuts final : public ShortcutService {
 public:
  explicit CompositorShortcuts(ShortcutService* fallback = nullptr) : fallback_(fallback) {}

  [[nodiscard]] Result<void> bind(std::string_view accelerator, std::function<void()> pressed) override {
    if (PortalShortcuts* portal = this->portal()) return portal->bind(accelerator, std::move(pressed));
    if (fallback_ != nullptr) return fallback_->bind(accelerator, std::move(pressed));
    return fail(std::string(kBindInCompositor));
  }
  void unbind(std::string_view accelerator) override {
    if (portal_) {
      portal_->unbind(accelerator);
    } else if (fallback_ != nullptr) {
      fallback_->unbind(accelerator);
    }
  }

 private:
  // Asked for at the first registration, so that the start never waits on it.
  PortalShortcuts* portal() {
    if (!probed_) {
      probed_ = true;
      if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        portal_ = PortalShortcuts::create(bus);
        g_object_unref(bus);
      }
    }
    return portal_.get();
  }
  ShortcutService* fallback_;
  bool probed_ = false;
  std::unique_ptr<PortalShortcuts> portal_;
};

}  // namespace quillory::shell::wayland
