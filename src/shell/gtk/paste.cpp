#include "shell/gtk/paste.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quillory::shell::gtk {
namespace {

// How long the window manager may take to activate the target, and the user
// to let go of modifiers the paste key does not use (Alt, or Ctrl before
// Shift+Insert). Past either, nothing is sent: the text stays on the clipboard.
constexpr gint64 kFocusWaitUs = 1'000'000;
constexpr gint64 kReleaseWaitUs = 1'000'000;
constexpr guint kTickMs = 5;

GdkDisplay* x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

unsigned modifiers_of(PasteKey key) {
  switch (key) {
    case PasteKey::CtrlShiftV: return ControlMask | ShiftMask;
    case PasteKey::ShiftInsert: return ShiftMask;
    default: return ControlMask;
  }
}

// The modifier masks (ShiftMask … Mod5Mask) whose keys are down now, and
// those keys. Caps Lock and Num Lock are locks, not held keys: left out.
struct HeldModifiers {
  unsigned mask = 0;
  std::vector<KeyCode> keys;
};

HeldModifiers held_modifiers(Display* display, unsigned ignored) {
  std::array<char, 32> down{};
  XQueryKeymap(display, down.data());
  HeldModifiers held;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return held;
  for (int modifier = 0; modifier < 8; ++modifier) {
    const unsigned mask = 1U << modifier;
    if ((mask & (ignored | LockMask | Mod2Mask)) != 0) continue;
    for (int i = 0; i < map->max_keypermod; ++i) {
      KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
      if (code != 0 && (down[code / 8] & (1 << (code % 8))) != 0) {
        held.mask |= mask;
        held.keys.push_back(code);
      }
    }
  }
  XFreeModifiermap(map);
  return held;
}

bool send_key(Display* display, PasteKey key) {
  const unsigned modifiers = modifiers_of(key);
  std::vector<KeyCode> pressed;
  if ((modifiers & ControlMask) != 0) pressed.push_back(XKeysymToKeycode(display, XK_Control_L));
  if ((modifiers & ShiftMask) != 0) pressed.push_back(XKeysymToKeycode(display, XK_Shift_L));
  KeyCode main = XKeysymToKeycode(display, key == PasteKey::ShiftInsert ? XK_Insert : XK_v);
  if (main == 0 || std::ranges::find(pressed, 0) != pressed.end()) return false;
  for (KeyCode code : pressed) XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, main, True, CurrentTime);
  XTestFakeKeyEvent(display, main, False, CurrentTime);
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XFlush(display);
  return true;
}

// Asks the window manager to activate `target` (EWMH _NET_ACTIVE_WINDOW) as
// a task switcher does: source 2, the user's own request, with the time of
// the user's last key press or click in our window.
void request_activation(GdkDisplay* gdk_display, unsigned long target, unsigned long ours, guint32 time) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(gdk_display, "_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = time;
  event.xclient.data.l[2] = static_cast<long>(ours);
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

}  // namespace

XTestPaste::XTestPaste(MainWindow& window) : window_(window) {}

XTestPaste::~XTestPaste() { stop_waiting(); }

void XTestPaste::paste_into_target(PasteKey key, Done done) {
  if (pending_) {
    done(fail("A paste is already under way"));
    return;
  }
  GdkDisplay* display = x11_display();
  std::optional<PasteTargetWatch::Target> target;
  if (display != nullptr) target = window_.paste_targets().target();
  const unsigned long ours = window_.paste_targets().our_window();
  // The user's time, read before hiding: GDK keeps it from our last event.
  guint32 time = display != nullptr ? gdk_x11_display_get_user_time(display) : 0;
  window_.hide();
  if (!target) {
    done(PasteOutcome{});
    return;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(xdisplay, &event_base, &error_base, &major, &minor) == 0) {
    done(fail("The X server has no XTest extension: the paste key cannot be sent"));
    return;
  }
  if (time == 0) time = gdk_x11_get_server_time(gdk_get_default_root_window());

  pending_ = Pending{
      .window = target->window,
      .key = resolve_paste_key(key, {target->instance, target->app_class}),
      .app = target->app,
      .done = std::move(done),
      .deadline_us = g_get_monotonic_time() + kFocusWaitUs,
  };
  gdk_x11_display_error_trap_push(display);
  request_activation(display, target->window, ours, time);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (advance()) return;
  root_ = gdk_get_default_root_window();
  gdk_window_add_filter(root_, &XTestPaste::on_root_event, this);
  tick_ = g_timeout_add(kTickMs, &XTestPaste::on_tick, this);
}

bool XTestPaste::advance() {
  GdkDisplay* display = x11_display();
  Pending& paste = *pending_;
  const gint64 now = g_get_monotonic_time();
  if (!paste.focused) {
    if (!window_.paste_targets().is_active(paste.window)) {
      if (now < paste.deadline_us) return false;
      finish(fail("The window to paste into did not take the focus: nothing was pasted"));
      return true;
    }
    paste.focused = true;
    paste.deadline_us = now + kReleaseWaitUs;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  const unsigned wanted = modifiers_of(paste.key);
  HeldModifiers held = held_modifiers(xdisplay, wanted);
  if (held.mask != 0 && !paste.modifiers_released) {
    // Keys pressed through XTest (another program's keys) let go at once; a
    // key the user holds stays down until the user lets go of it.
    for (KeyCode code : held.keys) XTestFakeKeyEvent(xdisplay, code, False, CurrentTime);
    XSync(xdisplay, False);
    paste.modifiers_released = true;
    held = held_modifiers(xdisplay, wanted);
  }
  bool sent = false;
  if (held.mask == 0) sent = send_key(xdisplay, paste.key);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (held.mask != 0) {
    if (now < paste.deadline_us) return false;
    finish(fail("Modifier keys are still held: nothing was pasted"));
    return true;
  }
  if (!sent) {
    finish(fail("The keyboard has no key for the paste key: nothing was pasted"));
    return true;
  }
  finish(PasteOutcome{.pasted = true, .key = paste.key, .target = paste.app});
  return true;
}

void XTestPaste::finish(Result<PasteOutcome> outcome) {
  stop_waiting();
  Done done = std::move(pending_->done);
  pending_.reset();
  done(std::move(outcome));
}

void XTestPaste::stop_waiting() {
  if (root_ != nullptr) gdk_window_remove_filter(std::exchange(root_, nullptr), &XTestPaste::on_root_event, this);
  if (tick_ != 0) g_source_remove(std::exchange(tick_, 0));
}

GdkFilterReturn XTestPaste::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* paste = static_cast<XTestPaste*>(self);
  auto* event = static_cast<XEvent*>(xevent);
  if (paste->pending_ && !paste->pending_->focused && event->type == PropertyNotify &&
      event->xproperty.atom == gdk_x11_get_xatom_by_name_for_display(x11_display(), "_NET_ACTIVE_WINDOW")) {
    paste->advance();
  }
  return GDK_FILTER_CONTINUE;
}

gboolean XTestPaste::on_tick(gpointer self) {
  auto* paste = static_cast<XTestPaste*>(self);
  // Returning G_SOURCE_REMOVE removes this source: finish() must not remove it again.
  const guint tick = std::exchange(paste->tick_, 0);
  if (!paste->pending_ || paste->advance()) return G_SOURCE_REMOVE;
  paste->tick_ = tick;
  return G_SOURCE_CONTINUE;
}

}  // namespace quillory::shell::gtk
