/*
 * Hands a URI to the desktop's default handler through GIO, with a launch context that adjusts the
 * environment the handler starts with, and turns a failed launch into an error result.
 */
#include "shell/gtk/opener.h"

#include <gtk/gtk.h>

#include "core/text/utf8.h"
#include "shell/private_files.h"

namespace quillory::shell::gtk {

Result<void> GioOpener::open(std::string_view uri) {
  std::string text(uri);
  GAppLaunchContext* context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(gdk_display_get_default()));
  // Removals come before restores, so a name found in both lists ends up set to its restored
  // value.
  for (const std::string& name : unset_) g_app_launch_context_unsetenv(context, name.c_str());
  for (const auto& [name, value] : restore_) g_app_launch_context_setenv(context, name.c_str(), value.c_str());
  GError* error = nullptr;
  gboolean launched = FALSE;
  {
    // The browser and what it saves take the session's file mode mask, not ours.
    SessionUmask session_mask;
    launched = g_app_info_launch_default_for_uri(text.c_str(), context, &error);
  }
  // The display returned a new context that belongs to this call, so it is released whether or not
  // the launch worked.
  g_object_unref(context);
  if (!launched) {
    std::string message =
        "Failed to open " + text::echo(text) + ": " + (error != nullptr ? error->message : "unknown error");
    g_clear_error(&error);
    return fail(std::move(message));
  }
  return {};
}

}  // namespace quillory::shell::gtk
