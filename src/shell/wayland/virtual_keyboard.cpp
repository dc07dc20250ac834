#include "shell/wayland/virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstring>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace quillory::shell::wayland {
namespace {

constexpr std::uint32_t kKeyLeftCtrl = 29;
constexpr std::uint32_t kKeyLeftShift = 42;

// The keymap travels as a file: a memfd holding its text with the final NUL.
int keymap_file(const char* text, std::size_t size) {
  int fd = memfd_create("quillory-keymap", MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t written = 0;
  while (written < size) {
    ssize_t put = write(fd, text + written, size - written);
    if (put <= 0) {
      close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(put);
  }
  return fd;
}

}  // namespace

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::create(Connection& connection) {
  const Globals& globals = connection.globals();
  if (globals.virtual_keyboard == nullptr || globals.seat == nullptr) return nullptr;

  // A plain US keymap: the keys we send (Ctrl, Shift, V, Insert) sit on the
  // same codes in every layout, and the receiver reads the keysym from ours.
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return nullptr;
  xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  std::uint32_t ctrl_mask = 0;
  std::uint32_t shift_mask = 0;
  if (keymap != nullptr) {
    ctrl_mask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    shift_mask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
  }
  int fd = text != nullptr ? keymap_file(text, std::strlen(text) + 1) : -1;
  const std::size_t size = text != nullptr ? std::strlen(text) + 1 : 0;
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  if (fd < 0) return nullptr;

  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.virtual_keyboard, globals.seat);
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
  close(fd);
  connection.flush();
  std::unique_ptr<VirtualKeyboard> result(new VirtualKeyboard(connection, keyboard));
  result->ctrl_mask_ = ctrl_mask;
  result->shift_mask_ = shift_mask;
  return result;
}

VirtualKeyboard::~VirtualKeyboard() { zwp_virtual_keyboard_v1_destroy(keyboard_); }

void VirtualKeyboard::key(std::uint32_t code, bool pressed) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  time_ = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  zwp_virtual_keyboard_v1_key(keyboard_, time_, code,
                              pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboard::modifiers(std::uint32_t depressed) {
  zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed, 0, 0, 0);
}

void VirtualKeyboard::type(const KeyChord& chord) {
  std::uint32_t held = 0;
  if (chord.ctrl) {
    key(kKeyLeftCtrl, true);
    held |= ctrl_mask_;
    modifiers(held);
  }
  if (chord.shift) {
    key(kKeyLeftShift, true);
    held |= shift_mask_;
    modifiers(held);
  }
  key(chord.key, true);
  key(chord.key, false);
  if (chord.shift) {
    key(kKeyLeftShift, false);
    held &= ~shift_mask_;
    modifiers(held);
  }
  if (chord.ctrl) {
    key(kKeyLeftCtrl, false);
    modifiers(0);
  }
  connection_.flush();
}

}  // namespace quillory::shell::wayland
