#include "shell/gtk/environment.h"

#include <glib.h>

namespace quillory::shell::gtk {

std::vector<std::string> apply_render_levers() {
  static constexpr struct {
    const char* name;
    const char* value;
  } levers[] = {
      {"GDK_GL", "disable"},
      {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
      {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/dri/quillory-no-render-node"},
  };
  std::vector<std::string> set;
  for (const auto& lever : levers) {
    if (g_getenv(lever.name) != nullptr) continue;
    if (g_setenv(lever.name, lever.value, FALSE)) set.emplace_back(lever.name);
  }
  return set;
}

}  // namespace quillory::shell::gtk
