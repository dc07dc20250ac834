// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts,
// xdg-desktop-portal 1.17+, on KDE Plasma and GNOME 48 for one), where the
// session offers it: the portal binds the keys (asking the user, who may
// choose others) and tells each press with its Activated signal.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/shortcut.h"

namespace quillory::shell::wayland {

// "<Ctrl><Shift>V" → "CTRL+SHIFT+v": the notation of the portal's
// preferred_trigger (the XDG shortcut notation). Nullopt for what it
// cannot name.
std::optional<std::string> portal_trigger(std::string_view gtk_accelerator);

class PortalShortcuts final : public ShortcutService {
 public:
  // Over `bus` (the session bus); nullptr when no portal there offers global
  // shortcuts. Asks once, waiting at most half a second.
  static std::unique_ptr<PortalShortcuts> create(GDBusConnection* bus);
  ~PortalShortcuts() override;
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;

  // Accepted at once; the portal binds them asynchronously (the whole set,
  // each time it changes).
  [[nodiscard]] Result<void> bind(std::string_view accelerator, std::function<void()> pressed) override;
  void unbind(std::string_view accelerator) override;

 private:
  explicit PortalShortcuts(GDBusConnection* bus);
  void create_session();
  void bind_all();
  // Calls `method` and hands the Response of its request to `done`.
  void request(const char* method, GVariant* parameters, std::function<void(guint32, GVariant*)> done);
  static void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                           gpointer self);

  struct Shortcut {
    std::string trigger;
    std::function<void()> pressed;
  };

  GDBusConnection* bus_;
  std::map<std::string, Shortcut, std::less<>> shortcuts_;  // id (the GTK accelerator) → shortcut
  std::string session_;                                     // object path once created
  bool creating_ = false;
  unsigned next_token_ = 0;
  guint activated_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::shell::wayland
