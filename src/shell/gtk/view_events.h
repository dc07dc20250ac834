// Page events for services made before the web view exists: events emitted
// before attach() are dropped (no page could listen to them yet).
#pragma once

#include <optional>

#include "shell/gtk/bridge_transport.h"

namespace quillory::shell::gtk {

class ViewEvents final : public EventSink {
 public:
  void attach(WebKitWebView* view) { page_.emplace(view); }
  void emit(std::string_view name, const json::Value& detail) override {
    if (page_) page_->emit(name, detail);
  }

 private:
  std::optional<PageEvents> page_;
};

}  // namespace quillory::shell::gtk
