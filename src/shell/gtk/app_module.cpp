// The entries of the app's module (see shell/app_module.h); everything else in
// the module stays hidden.
#include "shell/app_module.h"

#include <type_traits>
#include <utility>

#include "shell/gtk/frontmost_app.h"
#include "shell/wayland/toplevels.h"

extern "C" {

__attribute__((visibility("default"))) int quillory_run_app(const quillory::shell::AppOptions* options) {
  return quillory::shell::run_app(*options);
}

__attribute__((visibility("default"))) void quillory_frontmost_app(std::optional<std::string>* name) {
  // In a Wayland session the compositor names native windows too; X11 ones
  // (XWayland, or an X11 session) come from the X server.
  if (std::optional<std::string> wayland = quillory::shell::wayland::frontmost_app_once()) {
    *name = std::move(wayland);
    return;
  }
  static const quillory::commands::FrontmostAppQuery query = quillory::shell::gtk::xlib_frontmost_app_query();
  *name = query();
}
}

static_assert(std::is_same_v<decltype(&quillory_run_app), quillory::shell::RunAppEntry>);
static_assert(std::is_same_v<decltype(&quillory_frontmost_app), quillory::shell::FrontmostAppEntry>);
