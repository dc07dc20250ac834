// The application owning the active window on X11: the root window's
// _NET_ACTIVE_WINDOW (EWMH), then the class part of its WM_CLASS (ICCCM
// 4.1.2.5), else the process name behind _NET_WM_PID. No subprocess: a query
// is a few round trips to the X server.
#pragma once

#include <optional>
#include <string>

#include "core/commands/platform.h"

struct _XDisplay;

namespace quillory::shell::gtk {

// Over the app's own GDK display, on the main thread; unknown off X11.
commands::FrontmostAppQuery gdk_frontmost_app_query();

// For the command line: opens $DISPLAY for each query; unknown without one.
commands::FrontmostAppQuery xlib_frontmost_app_query();

// The application of one window: the class part of its WM_CLASS, else the
// process name behind _NET_WM_PID. Call inside an X error trap (or on a
// connection whose errors are ignored): the window may be gone.
std::optional<std::string> x11_app_of(_XDisplay* display, unsigned long window);

// One 32-bit item of `property` of the given type on `window` (Xlib hands
// format-32 items over as longs); nullopt when absent or of another shape.
std::optional<unsigned long> read_cardinal(_XDisplay* display, unsigned long window, const char* property,
                                           unsigned long type);

}  // namespace quillory::shell::gtk
