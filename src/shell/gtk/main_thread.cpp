/*
 * Moves each task to the heap and queues it as a one-shot main loop source, whose destroy callback
 * frees it after the run.
 */
#include "shell/gtk/main_thread.h"

#include <glib.h>

namespace quillory::shell::gtk {

void post_to_main(std::function<void()> task) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace quillory::shell::gtk
