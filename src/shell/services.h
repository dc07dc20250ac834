// The shell services the page reaches as "shell:<service>.<call>". Each
// service is an interface implemented per platform (src/shell/gtk/ on Linux);
// make_service_table maps the bridge names onto them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands/commands.h"
#include "core/json/json.h"
#include "core/result.h"
#include "shell/autostart.h"
#include "shell/clipboard.h"
#include "shell/kept_history.h"
#include "shell/paste.h"
#include "shell/reply.h"
#include "shell/save_file.h"
#include "shell/session_lock.h"
#include "shell/shortcut.h"

namespace quillory::shell {

inline constexpr std::string_view kServicePrefix = "shell:";

class WindowService {
 public:
  virtual ~WindowService() = default;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void set_focus() = 0;
  virtual void center() = 0;
  virtual bool is_visible() const = 0;
  // The application a paste from our window lands in: while our window is in
  // front, the one active just before it took the focus; otherwise the
  // frontmost one. A raw name (any bytes) or nullopt when unknown.
  virtual std::optional<std::string> paste_target() const = 0;
  // On, a close request (the close button, Alt+F4) hides the window instead
  // of ending the app; the tray's quit still ends it.
  virtual void set_close_hides(bool hides) = 0;
};

// Opens web, mail and phone addresses with the system's default handler.
class OpenerService {
 public:
  virtual ~OpenerService() = default;
  // The URI has already passed route_for (UriRoute::External).
  [[nodiscard]] virtual Result<void> open(std::string_view uri) = 0;
};

// Native → page events: window event "quillory:<name>" with `detail`.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view name, const json::Value& detail) = 0;
};

// What the table is built over; the app owns the implementations.
struct Services {
  WindowService* window = nullptr;
  OpenerService* opener = nullptr;
  ClipboardService* clipboard = nullptr;
  ShortcutService* shortcuts = nullptr;
  AutostartService* autostart = nullptr;
  SaveDialog* save_dialog = nullptr;
  SessionLockWatch* session_lock = nullptr;
  PasteService* paste = nullptr;
  KeptHistory* history = nullptr;
  EventSink* events = nullptr;  // where shortcut presses go
  // "shell:display.mode": "wayland", "xwayland" or "x11"; unset, no service.
  const char* display_mode = nullptr;
  // "shell:ready", called by the page once its first script ran.
  std::function<void()> ready;
  // "shell:startup {stage}": the page's start stages ("first-paint", and with
  // start-up tracing "dom-content-loaded" and "first-render").
  std::function<void(std::string_view stage)> startup_stage = {};
};

// A service call runs on the main thread and may settle its reply later
// (from a main-loop callback), but exactly once.
using ServiceRun = std::function<void(const commands::Args& args, Reply reply)>;

struct Service {
  commands::Command declaration;  // name and params; its run is unused
  ServiceRun run;
};

class ServiceTable {
 public:
  void add(std::string_view name, std::vector<commands::Param> params, ServiceRun run);
  const Service* find(std::string_view name) const;
  std::span<const Service> all() const { return services_; }

 private:
  std::vector<Service> services_;
};

ServiceTable make_service_table(const Services& services);

// Clipboard, shortcuts and launch at login (desktop_services.cpp).
void add_desktop_services(ServiceTable& table, const Services& services);

// The refusal for a URI the opener will not act on.
std::string refused_uri_message(std::string_view uri);

}  // namespace quillory::shell
