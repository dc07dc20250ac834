// The one window: GTK calls behind the window service.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>

#include "shell/gtk/paste_target.h"
#include "shell/services.h"

namespace quillory::shell::gtk {

inline constexpr int kWindowWidth = 680;
inline constexpr int kWindowHeight = 500;

// Titled, 680×500, centred, above other windows, out of the taskbar.
GtkWindow* create_main_window();

class MainWindow final : public WindowService {
 public:
  explicit MainWindow(GtkWindow* window);

  void show() override;
  void hide() override;
  void set_focus() override;
  void center() override;
  bool is_visible() const override;
  std::optional<std::string> paste_target() const override;

 private:
  void center_when_mapped();

  GtkWindow* window_;
  PasteTargetWatch paste_target_;
  // GTK forgets where a hidden window stood; showing puts it back there.
  std::optional<std::pair<int, int>> hidden_at_;
};

}  // namespace quillory::shell::gtk
