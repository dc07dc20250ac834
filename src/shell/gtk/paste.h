// The paste on X11: our window hides, the window the user came from gets the
// focus back through _NET_ACTIVE_WINDOW (EWMH), and once the window manager
// names it active the paste key goes out through XTest.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>

#include "shell/gtk/main_window.h"
#include "shell/paste.h"

namespace quillory::shell::gtk {

class XTestPaste final : public PasteService {
 public:
  explicit XTestPaste(MainWindow& window);
  ~XTestPaste() override;
  XTestPaste(const XTestPaste&) = delete;
  XTestPaste& operator=(const XTestPaste&) = delete;

  void paste_into_target(PasteKey key, Done done) override;

 private:
  struct Pending {
    unsigned long window = 0;
    PasteKey key = PasteKey::CtrlV;
    std::optional<std::string> app;
    Done done;
    gint64 deadline_us = 0;  // for the focus, then for held modifiers
    bool focused = false;
    bool modifiers_released = false;
  };

  static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean on_tick(gpointer self);
  // Moves the pending paste on as far as it can; true once it is settled.
  bool advance();
  void finish(Result<PasteOutcome> outcome);
  void stop_waiting();

  MainWindow& window_;
  GdkWindow* root_ = nullptr;
  guint tick_ = 0;
  std::optional<Pending> pending_;
};

}  // namespace quillory::shell::gtk
