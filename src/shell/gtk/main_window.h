// The one window: GTK calls behind the window service.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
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
  void set_close_hides(bool hides) override { close_hides_ = hides; }
  const PasteTargetWatch& paste_targets() const { return paste_target_; }

  // The X timestamp of the key press or click that asks for the window; the
  // next show and focus present it with that time, so that window managers
  // that prevent focus stealing let it take the focus.
  void note_user_time(std::uint32_t event_time);
  // Show and focus for a click on the tray; 0 takes the X server's time now.
  void activate(std::uint32_t event_time);

 private:
  void center_when_mapped();
  void center_when_framed();
  void stop_waiting_for_frame();

  GtkWindow* window_;
  gulong map_handler_ = 0;  // a centring waiting for the map
  guint frame_timer_ = 0;   // a centring waiting for the window manager's frame
  int frame_waits_ = 0;
  PasteTargetWatch paste_target_;
  bool close_hides_ = false;
  std::uint32_t user_time_ = 0;  // of the last request to show, until used
  // GTK forgets where a hidden window stood; showing puts it back there.
  std::optional<std::pair<int, int>> hidden_at_;
};

}  // namespace quillory::shell::gtk
