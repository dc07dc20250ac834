// Puts a text on the clipboard through data-control (loop thread): our own
// source holds the selection, so it works while our window is hidden or has
// no focus, and serves each reader through a non-blocking pipe, within a time
// bound, until another client takes the selection over.
#pragma once

#include <memory>
#include <string>

#include "shell/wayland/connection.h"
#include "shell/wayland/data_control.h"

namespace quillory::shell::wayland {

class SelectionWriter {
 public:
  explicit SelectionWriter(Connection& connection) : connection_(connection) {}
  void attach(DataControl* control) { control_ = control; }

  // Loop thread.
  void set_text(std::string text);
  // DataControl's events for our sources.
  void on_send(DataControl::SourceId source, const std::string& mime, int fd);
  void on_cancelled(DataControl::SourceId source);

 private:
  Connection& connection_;
  DataControl* control_ = nullptr;
  DataControl::SourceId source_ = 0;
  std::shared_ptr<const std::string> text_;
};

}  // namespace quillory::shell::wayland
