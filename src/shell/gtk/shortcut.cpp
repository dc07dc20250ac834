/*
 * Binds key combinations to handlers by giving keybinder one shared C callback, on_press, with a
 * heap-allocated std::function as its data; bound_ owns those functions by accelerator text, and
 * without an X11 display binding fails.
 */
#include "shell/gtk/shortcut.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <keybinder.h>

namespace quillory::shell::gtk {
namespace {

void on_press(const char*, void* data) { (*static_cast<std::function<void()>*>(data))(); }

bool on_x11() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

}  // namespace

KeybinderShortcuts::KeybinderShortcuts(std::function<void(std::uint32_t)> pressed_at)
    : pressed_at_(std::move(pressed_at)) {
  if (!on_x11()) return;
  keybinder_init();
  // Cooked accelerators take the grab but never call back.
  keybinder_set_use_cooked_accelerators(FALSE);
}

KeybinderShortcuts::~KeybinderShortcuts() {
  // Runs before bound_ is destroyed, so keybinder lets go of its raw pointers while the functions
  // still exist.
  for (auto& [accelerator, pressed] : bound_) keybinder_unbind(accelerator.c_str(), on_press);
}

Result<void> KeybinderShortcuts::bind(std::string_view accelerator, std::function<void()> pressed) {
  if (!on_x11()) return fail(std::string("global shortcuts need an X11 display"));
  std::string keys(accelerator);
  if (bound_.contains(keys)) return fail(std::string("already bound"));
  auto handler = std::make_unique<std::function<void()>>([this, pressed = std::move(pressed)] {
    if (pressed_at_) pressed_at_(keybinder_get_current_event_time());
    pressed();
  });
  // Keybinder keeps this raw pointer; moving the unique_ptr into bound_ leaves the function at the
  // same address. On failure the handler is freed here and nothing is recorded.
  if (!keybinder_bind(keys.c_str(), on_press, handler.get())) {
    return fail(std::string("another application holds these keys"));
  }
  bound_.emplace(std::move(keys), std::move(handler));
  return {};
}

void KeybinderShortcuts::unbind(std::string_view accelerator) {
  auto it = bound_.find(accelerator);
  if (it == bound_.end()) return;
  keybinder_unbind(it->first.c_str(), on_press);
  bound_.erase(it);
}

}  // namespace quillory::shell::gtk
