// The session's lock over D-Bus, from whichever of these the desktop offers:
// the screen saver's ActiveChanged (org.freedesktop.ScreenSaver: KDE, Xfce;
// org.gnome.ScreenSaver: GNOME) on the session bus, and logind's LockedHint
// of our session on the system bus. Locked while any of them says so. Every
// call is asynchronous; none auto-starts a service.
// https://www.freedesktop.org/software/systemd/man/latest/org.freedesktop.login1.html
#pragma once

#include <gio/gio.h>

#include <array>

#include "shell/session_lock.h"

namespace quillory::shell::gtk {

class DbusSessionLock final : public SessionLockWatch {
 public:
  DbusSessionLock();
  ~DbusSessionLock() override;
  DbusSessionLock(const DbusSessionLock&) = delete;
  DbusSessionLock& operator=(const DbusSessionLock&) = delete;

  void watch(Changed changed) override;
  [[nodiscard]] bool locked() const override { return locked_; }

  // One desktop service that reports the lock.
  struct Source {
    DbusSessionLock* owner;
    const char* name;  // bus name (and interface) of a screen saver; null for logind, on the system bus
    const char* path;  // its object
    bool active = false;
    guint name_watch = 0;
    guint subscription = 0;
  };

 private:
  friend struct SessionLockCallbacks;
  void set_active(Source& source, bool active);
  void on_session_bus(GDBusConnection* bus);
  void on_system_bus(GDBusConnection* bus);
  void follow_logind_session(const char* path);

  Changed changed_;
  bool locked_ = false;
  GCancellable* cancellable_;
  GDBusConnection* session_bus_ = nullptr;
  GDBusConnection* system_bus_ = nullptr;
  std::array<Source, 3> sources_;
};

}  // namespace quillory::shell::gtk
