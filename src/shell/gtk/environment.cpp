/*
 * Prepares environment variables that GTK, WebKit and child processes read, and picks the display
 * backend. Changes to GDK_BACKEND and the engine variables are reported back, so that launched
 * programs can be given the user's own environment. The display mode has to be chosen before GTK
 * starts, because starting it overwrites the GDK_BACKEND value that the choice reads.
 */
#include "shell/gtk/environment.h"

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "shell/wayland/connection.h"

namespace quillory::shell::gtk {

std::vector<std::string> apply_web_engine_levers() {
  static constexpr struct {
    const char* name;
    const char* value;
  } levers[] = {
      {"GDK_GL", "disable"},
      {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
      {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/dri/quillory-no-render-node"},
      // JavaScriptCore lets a page allocate 32 MB before its first collection,
      // and keeps what it reached. The page lives on about 6 MB, so every copy's
      // short-lived garbage piled up to that mark; 4 MB keeps it near its size.
      {"JSC_largeHeapSize", "4194304"},
  };
  std::vector<std::string> set;
  for (const auto& lever : levers) {
    // A variable that is set but empty also counts as the user's choice and stays out of the
    // returned list.
    if (g_getenv(lever.name) != nullptr) continue;
    if (g_setenv(lever.name, lever.value, FALSE)) set.emplace_back(lever.name);
  }
  return set;
}

bool init_gtk(DisplayMode mode, std::vector<std::string>& unset,
              std::vector<std::pair<std::string, std::string>>& restore) {
  // Recorded before the overwrite below; afterwards the user's value could no longer be told from
  // ours.
  if (const char* previous = g_getenv("GDK_BACKEND")) {
    restore.emplace_back("GDK_BACKEND", previous);
  } else {
    unset.emplace_back("GDK_BACKEND");
  }
  const char* backend = mode == DisplayMode::Wayland ? "wayland" : "x11";
  gdk_set_allowed_backends(backend);
  g_setenv("GDK_BACKEND", backend, TRUE);
  return gtk_init_check(nullptr, nullptr);
}

const char* display_mode_name(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Wayland: return "wayland";
    case DisplayMode::XWayland: return "xwayland";
    case DisplayMode::X11: break;
  }
  return "x11";
}

DisplayMode choose_display_mode() {
  const char* wayland_display = g_getenv("WAYLAND_DISPLAY");
  if (wayland_display == nullptr || *wayland_display == '\0') return DisplayMode::X11;
  const char* forced = g_getenv("GDK_BACKEND");
  // Only the first backend listed counts: "x11,wayland" forces XWayland, "wayland,x11" goes on to
  // the probe.
  if (forced != nullptr && std::string_view(forced).starts_with("x11")) return DisplayMode::XWayland;
  return wayland::probe_data_control() != wayland::DataControlKind::Missing ? DisplayMode::Wayland
                                                                            : DisplayMode::XWayland;
}

void drop_stale_session_bus() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr) return;
  constexpr std::string_view prefix = "unix:path=";
  std::string_view text(address);
  if (!text.starts_with(prefix)) return;  // abstract sockets and other transports cannot be checked here
  // For "unix:path=/tmp/bus,guid=1" the comma is at 18 and the prefix is 10 long, so 8 characters
  // remain: "/tmp/bus". With no comma, npos minus 10 is still past the end and substr stops at the
  // end of the text.
  std::string path(text.substr(prefix.size(), text.find(',') - prefix.size()));
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace quillory::shell::gtk
