// The web view that shows the UI: its context (data folders, sandbox, the
// asset scheme), its settings, the navigation policy and WebDriver support.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/services.h"

namespace quillory::shell::gtk {

struct WebViewOptions {
  bool automation = false;     // accept a WebDriver session
  bool trace_startup = false;  // let the page report "shell:ready" at document end
  bool console_to_stdout = false;
};

// The context and the view; the view is not yet loading anything.
WebKitWebView* create_web_view(const WebViewOptions& options, WebKitUserContentManager* manager);

// Refuses navigation away from the app's scheme; a link the user follows to a
// web, mail or phone address goes to `opener` instead.
void install_navigation_policy(WebKitWebView* view, OpenerService& opener);

}  // namespace quillory::shell::gtk
