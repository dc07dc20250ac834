// Process-wide switches that must be set before GTK starts.
#pragma once

#include <string>
#include <vector>

namespace quillory::shell::gtk {

// Keeps GL out of the UI process and the web process away from a render
// node: less memory and a faster start, no visible difference for this UI.
// A value the user set is left alone. Returns the names it set, which
// programs the app launches must not inherit.
std::vector<std::string> apply_render_levers();

// Forgets a session bus address whose socket is gone. Given one, the web
// process sandbox's D-Bus proxy set-up fails half-way and, as root, leaves an
// empty /.flatpak-info behind, after which GTK on the whole machine believes it
// runs inside Flatpak. Without an address the sandbox simply runs with no bus.
void drop_stale_session_bus();

}  // namespace quillory::shell::gtk
