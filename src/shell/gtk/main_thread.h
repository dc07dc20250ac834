// Hands work from any thread to the GTK main loop.
#pragma once

#include <functional>

namespace quillory::shell::gtk {

// Queues `task` to run on the main loop, always later and always there. (Not
// g_main_context_invoke: called from another thread while the loop does not
// hold the default context, at start or after it ended, that runs the task on
// the calling thread.)
void post_to_main(std::function<void()> task);

}  // namespace quillory::shell::gtk
