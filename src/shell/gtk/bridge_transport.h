// Carries bridge messages between the page and the Bridge: the script
// message handler "quillory" with replies, and events into the page.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/bridge.h"
#include "shell/services.h"
#include "shell/worker_pool.h"

namespace quillory::shell::gtk {

inline constexpr const char* kHandlerName = "quillory";

// Registers the handler on `manager`; `bridge` must outlive the manager.
void connect_bridge(WebKitUserContentManager* manager, const Bridge& bridge);

// Runs work on the pool and settles the reply on the main thread.
AsyncRunner main_loop_runner(WorkerPool& pool);

class PageEvents final : public EventSink {
 public:
  explicit PageEvents(WebKitWebView* view) : view_(view) {}
  void emit(std::string_view name, const json::Value& detail) override;

 private:
  WebKitWebView* view_;
};

}  // namespace quillory::shell::gtk
