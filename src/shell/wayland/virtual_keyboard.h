// Key presses sent as a keyboard of our own (zwp_virtual_keyboard_v1), for
// pasting into the application the user came from: Wayland lets no client
// send input to another, but wlroots compositors and KWin offer this.
// Loop thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/result.h"
#include "shell/wayland/connection.h"

struct zwp_virtual_keyboard_v1;

namespace quillory::shell::wayland {

// A key with the modifiers held around it; keys are Linux evdev codes.
struct KeyChord {
  bool ctrl = false;
  bool shift = false;
  std::uint32_t key = 0;
};
inline constexpr std::uint32_t kKeyV = 47;        // KEY_V
inline constexpr std::uint32_t kKeyInsert = 110;  // KEY_INSERT

class VirtualKeyboard {
 public:
  // nullptr when the compositor offers no virtual keyboards (or no keymap
  // could be built).
  static std::unique_ptr<VirtualKeyboard> create(Connection& connection);
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // Presses and releases `chord` into whatever has the keyboard focus.
  void type(const KeyChord& chord);

 private:
  VirtualKeyboard(Connection& connection, zwp_virtual_keyboard_v1* keyboard)
      : connection_(connection), keyboard_(keyboard) {}
  void key(std::uint32_t code, bool pressed);
  void modifiers(std::uint32_t depressed);

  Connection& connection_;
  zwp_virtual_keyboard_v1* keyboard_;
  std::uint32_t ctrl_mask_ = 0;
  std::uint32_t shift_mask_ = 0;
  std::uint32_t time_ = 0;
};

}  // namespace quillory::shell::wayland
