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

}  // namespace quillory::shell::gtk
