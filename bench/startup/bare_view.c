/* The baseline of the start-up benchmark: a bare GTK 3 + WebKitGTK 4.1 web
 * view that loads the same UI files from a folder, with the default web
 * context. Options add the app's own settings one at a time, so that the
 * benchmark can tell what each costs:
 *   --sandbox        the web process sandbox (bubblewrap)
 *   --data-dir DIR   a website data manager with DIR as its base folders
 *   --secure-scheme  the page's scheme registered as secure and CORS-enabled
 *   --no-accel       hardware acceleration policy "never"
 *   --document-viewer  the document-viewer cache model
 * It prints "quillory-trace: ready MICROSECONDS" (wall clock) on standard
 * error when the page's document-end script runs, as the app does with
 * QUILLORY_TRACE_STARTUP=1, and answers every bridge call with a rejection.
 * Usage: bare_view [OPTIONS] DIST_FOLDER */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string.h>
#include <time.h>

static const char *dist_folder;

static void trace_mark(const char *stage) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  fprintf(stderr, "quillory-trace: %s %lld\n", stage, (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
  fflush(stderr);
}

static const char *mime_type(const char *path) {
  const char *dot = strrchr(path, '.');
  if (dot == NULL) return "application/octet-stream";
  if (strcmp(dot, ".html") == 0) return "text/html; charset=utf-8";
  if (strcmp(dot, ".js") == 0) return "text/javascript; charset=utf-8";
  if (strcmp(dot, ".css") == 0) return "text/css; charset=utf-8";
  if (strcmp(dot, ".svg") == 0) return "image/svg+xml";
  if (strcmp(dot, ".json") == 0) return "application/json";
  return "application/octet-stream";
}

static void serve(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  const char *path = webkit_uri_scheme_request_get_path(request);
  if (path == NULL || strcmp(path, "/") == 0 || strcmp(path, "") == 0) path = "/index.html";
  gchar *file = g_build_filename(dist_folder, path, NULL);
  gchar *contents = NULL;
  gsize length = 0;
  if (strstr(path, "..") != NULL || !g_file_get_contents(file, &contents, &length, NULL)) {
    GError *error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    g_free(file);
    return;
  }
  GInputStream *stream = g_memory_input_stream_new_from_data(contents, (gssize)length, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)length, mime_type(path));
  g_object_unref(stream);
  g_free(file);
}

static gboolean on_message(WebKitUserContentManager *manager, JSCValue *message, WebKitScriptMessageReply *reply,
                           gpointer data) {
  (void)manager;
  (void)data;
  gboolean ready = FALSE;
  if (jsc_value_is_object(message)) {
    JSCValue *cmd = jsc_value_object_get_property(message, "cmd");
    if (jsc_value_is_string(cmd)) {
      gchar *name = jsc_value_to_string(cmd);
      ready = strcmp(name, "shell:ready") == 0;
      g_free(name);
    }
    g_object_unref(cmd);
  }
  if (ready) {
    trace_mark("ready");
    JSCValue *null_value = jsc_value_new_null(jsc_value_get_context(message));
    webkit_script_message_reply_return_value(reply, null_value);
    g_object_unref(null_value);
  } else {
    webkit_script_message_reply_return_error_message(reply, "not available in the bare view");
  }
  return TRUE;
}

int main(int argc, char **argv) {
  gboolean sandbox = FALSE, secure = FALSE, no_accel = FALSE, document_viewer = FALSE;
  const char *data_dir = NULL;
  int i = 1;
  for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
    if (strcmp(argv[i], "--sandbox") == 0) {
      sandbox = TRUE;
    } else if (strcmp(argv[i], "--secure-scheme") == 0) {
      secure = TRUE;
    } else if (strcmp(argv[i], "--no-accel") == 0) {
      no_accel = TRUE;
    } else if (strcmp(argv[i], "--document-viewer") == 0) {
      document_viewer = TRUE;
    } else if (strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
      data_dir = argv[++i];
    } else {
      fprintf(stderr, "bare_view: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (i + 1 != argc) {
    fprintf(stderr, "usage: bare_view [OPTIONS] DIST_FOLDER\n");
    return 2;
  }
  dist_folder = argv[i];
  gtk_init(&argc, &argv);

  WebKitWebContext *context;
  if (data_dir != NULL) {
    gchar *data = g_build_filename(data_dir, "data", NULL);
    gchar *cache = g_build_filename(data_dir, "cache", NULL);
    WebKitWebsiteDataManager *manager = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
        WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data, "base-cache-directory", cache, NULL));
    context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    g_free(data);
    g_free(cache);
  } else {
    context = webkit_web_context_get_default();
  }
  if (sandbox) webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (document_viewer) webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
  if (secure) {
    WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");
  }

  WebKitUserContentManager *content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::quillory", G_CALLBACK(on_message), NULL);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "quillory", NULL);
  WebKitUserScript *script = webkit_user_script_new(
      "window.webkit.messageHandlers.quillory.postMessage({cmd: 'shell:ready', args: {}});",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, NULL, NULL);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  WebKitSettings *settings = webkit_settings_new();
  if (no_accel) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 680, 500);
  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                            "user-content-manager", content, NULL));
  g_object_unref(settings);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://app/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
