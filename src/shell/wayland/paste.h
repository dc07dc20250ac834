// Paste after choosing on Wayland: our window hides, the toplevel the user
// came from is activated again (zwlr_foreign_toplevel_handle_v1.activate)
// and, once the compositor reports it active, the paste key goes to it from a
// virtual keyboard (zwp_virtual_keyboard_v1). Where the compositor offers
// neither, the window only hides and the text stays on the clipboard.
#pragma once

#include "shell/paste.h"
#include "shell/services.h"
#include "shell/wayland/session.h"

namespace quillory::shell::wayland {

class VirtualKeyboardPaste final : public PasteService {
 public:
  VirtualKeyboardPaste(Session& session, WindowService& window) : session_(session), window_(window) {}
  void paste_into_target(PasteKey key, Done done) override;

 private:
  Session& session_;
  WindowService& window_;
  bool pending_ = false;
};

}  // namespace quillory::shell::wayland
