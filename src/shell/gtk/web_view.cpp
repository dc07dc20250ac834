#include "shell/gtk/web_view.h"

#include <string>

#include "shell/gtk/asset_scheme.h"
#include "shell/identity.h"
#include "shell/navigation.h"
#include "shell/private_files.h"
#include "shell/trace.h"

namespace quillory::shell::gtk {
namespace {

// Local storage (settings, templates, workspaces) must survive restarts, so
// the data lives in a persistent folder named after the app. Both folders are
// the user's alone: a workspace may keep a secret the user confirmed.
WebKitWebsiteDataManager* create_data_manager() {
  const std::string id(kIdentifier);
  gchar* data = g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr);
  make_private_folder(data);
  make_private_folder(cache);
  auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                                           data, "base-cache-directory", cache, nullptr));
  g_free(data);
  g_free(cache);
  return manager;
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kProductName).c_str());
  webkit_application_info_set_version(info, kVersionMajor, kVersionMinor, kVersionMicro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), view);
}

// Posted at document end, after the page's own module scripts ran.
constexpr const char* kReadyScript =
    "window.webkit.messageHandlers.quillory.postMessage({cmd: 'shell:ready', args: {}});";

// Runs before the document is parsed and reports "first-paint": the frame
// after React's first render into #root (the shell defers work until then);
// with tracing also DOMContentLoaded, the first render and the first rows.
std::string stage_script(bool trace) {
  return std::string("(() => {\n  const trace = ") + (trace ? "true" : "false") + R"(;
  const post = (stage) =>
    window.webkit.messageHandlers.quillory.postMessage({cmd: 'shell:startup', args: {stage}}).catch(() => {});
  if (trace) document.addEventListener('DOMContentLoaded', () => post('dom-content-loaded'), {once: true});
  const observer = new MutationObserver(() => {
    const root = document.getElementById('root');
    if (!root || !root.firstChild) return;
    observer.disconnect();
    if (trace) post('first-render');
    requestAnimationFrame(() => setTimeout(() => post('first-paint')));
  });
  observer.observe(document, {childList: true, subtree: true});
  // With tracing, the first paint that shows history rows (kept ones, at start).
  if (trace) {
    const rows = new MutationObserver(() => {
      if (!document.querySelector('[data-testid="history-row"]')) return;
      rows.disconnect();
      requestAnimationFrame(() => setTimeout(() => post('first-rows')));
    });
    rows.observe(document, {childList: true, subtree: true});
  }
})();
)";
}

void add_script(WebKitUserContentManager* manager, const char* source, WebKitUserScriptInjectionTime time) {
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, time, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: the default handling
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  UriRoute route = route_for(uri != nullptr ? uri : "");

  if (route == UriRoute::App && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  bool followed_by_user = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                          webkit_navigation_action_is_user_gesture(action);
  if (route == UriRoute::External && followed_by_user) {
    // A failure to open leaves the view on the UI, which is all that matters here.
    (void)static_cast<OpenerService*>(data)->open(uri);
  }
  return TRUE;
}

// The history lives only in the page: the menu keeps editing actions and drops
// the ones that would reload or leave it (Reload, Back, Stop, open in a new window...).
bool is_editing_action(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE: return true;
    default: return false;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  GList* items = webkit_context_menu_get_items(menu);
  for (GList* node = g_list_last(items); node != nullptr;) {
    GList* previous = node->prev;
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    if (!webkit_context_menu_item_is_separator(item) && !is_editing_action(action)) {
      webkit_context_menu_remove(menu, item);
    }
    node = previous;
  }
  // Separators left at either end, or nothing but separators, make no menu worth showing.
  while (GList* first = webkit_context_menu_get_items(menu)) {
    if (!webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(first->data))) break;
    webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(first->data));
  }
  while (GList* last = g_list_last(webkit_context_menu_get_items(menu))) {
    if (!webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(last->data))) break;
    webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(last->data));
  }
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

// A crashed or killed web process leaves a blank view; loading the UI again
// gives the user a working window (the history was in that process and is gone).
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(view);
}

}  // namespace

WebKitWebView* create_web_view(const WebViewOptions& options, WebKitUserContentManager* manager) {
  WebKitWebsiteDataManager* data_manager = create_data_manager();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // One local page that never navigates: no memory, page or disk cache for
  // other documents to keep.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context, options.trace_startup);
  if (options.trace_startup) trace_mark("web-context");

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.console_to_stdout);

  add_script(manager, stage_script(options.trace_startup).c_str(), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  if (options.trace_startup) add_script(manager, kReadyScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                            "user-content-manager", manager, "is-controlled-by-automation",
                                            options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  if (options.trace_startup) trace_mark("view-created");

  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
  }
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  // The context lives as long as the process; its reference is never dropped.
  return view;
}

void install_navigation_policy(WebKitWebView* view, OpenerService& opener) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &opener);
}

}  // namespace quillory::shell::gtk
