// Process-wide switches that must be set before GTK starts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillory::shell::gtk {

// Keeps GL out of the UI process and the web process away from a render
// node (less memory and a faster start, no visible difference for this UI),
// and bounds the page's garbage between collections. WebKit's processes
// inherit them. A value the user set is left alone. Returns the names it set,
// which programs the app launches must not inherit.
std::vector<std::string> apply_web_engine_levers();

// How the app meets the desktop: "wayland" (its own Wayland backend),
// "xwayland" (X11 inside a Wayland session: copies made in Wayland apps reach
// X11 clients only while one of them has the focus) or "x11".
enum class DisplayMode { X11, XWayland, Wayland };
const char* display_mode_name(DisplayMode mode);

// Wayland for a Wayland session whose compositor offers data-control, unless
// the user forced GDK_BACKEND=x11; XWayland for another Wayland session (the
// clipboard watch and the frontmost application are X11 work there); else X11.
DisplayMode choose_display_mode();

// Starts GTK on the backend of `mode` (X11 for XWayland). GDK_BACKEND stays
// that backend for the app's own web processes; the user's value (or its
// absence) goes into `restore` (or `unset`) for the programs the app launches.
bool init_gtk(DisplayMode mode, std::vector<std::string>& unset,
              std::vector<std::pair<std::string, std::string>>& restore);

// Forgets a session bus address whose socket is gone. Given one, the web
// process sandbox's D-Bus proxy set-up fails half-way and, as root, leaves an
// empty /.flatpak-info behind, after which GTK on the whole machine believes it
// runs inside Flatpak. Without an address the sandbox simply runs with no bus.
void drop_stale_session_bus();

}  // namespace quillory::shell::gtk
