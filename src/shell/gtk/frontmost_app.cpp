/*
 * Finds which application owns the active X11 window, and which window a paste should go to. Both
 * start from the root window's _NET_ACTIVE_WINDOW and then read properties of the window it names.
 * That window can vanish between two requests, so lookups run with X errors trapped and treat a
 * failed call as unknown. PasteTargetWatch follows changes of the active window and remembers the
 * last one that was not ours, which stands in as the target while our window is in front.
 */
#include "shell/gtk/frontmost_app.h"
#include "shell/gtk/paste_target.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace quillory::shell::gtk {
namespace {

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

// One 32-bit item of `property` on `window` (Xlib hands format-32 items over as longs).
std::optional<unsigned long> read_cardinal(Display* display, Window window, const char* property, Atom type) {
  // With True the atom is only looked up, not created; a name the server has never seen cannot be
  // a property of any window.
  Atom atom = XInternAtom(display, property, True);
  if (atom == None) return std::nullopt;
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  int status =
      XGetWindowProperty(display, window, atom, 0, 1, False, type, &actual_type, &format, &count, &after, &raw);
  // Takes ownership before the checks, so that each return below frees what Xlib allocated, even
  // when the type or format is wrong.
  XData data(raw);
  if (status != Success || data == nullptr || actual_type != type || format != 32 || count != 1) return std::nullopt;
  // Xlib stores a format-32 item in an unsigned long, 8 bytes on 64-bit Linux, so the copy takes
  // the size of a long and not 4 bytes.
  unsigned long value = 0;
  std::memcpy(&value, data.get(), sizeof value);
  return value;
}

std::optional<std::string> process_name(unsigned long pid) {
  if (pid == 0) return std::nullopt;
  // The kernel cuts comm to 15 characters, so a long program name arrives shortened.
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (!comm || !std::getline(comm, name)) return std::nullopt;
  return name;
}

std::optional<unsigned long> active_window(Display* display) {
  std::optional<unsigned long> active =
      read_cardinal(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  // A window manager may set the property to None when no window has the focus; that is treated
  // like a missing property.
  if (!active || *active == None) return std::nullopt;
  return active;
}

// The class part of WM_CLASS, else the process name behind _NET_WM_PID. Runs
// inside the caller's X error trap: the window may be gone.
std::optional<std::string> app_of(Display* display, Window window) {
  XWindowAttributes attributes;
  // Checks that the window still exists before its properties are read.
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;

  XClassHint hint{nullptr, nullptr};
  if (XGetClassHint(display, window, &hint) != 0) {
    std::string app_class = hint.res_class != nullptr ? hint.res_class : "";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    // clean_app_name only decides whether the class is usable; the class is returned as the window
    // gave it. If it is rejected, the process name is tried.
    if (commands::clean_app_name(app_class)) return app_class;
  }
  Atom cardinal = XA_CARDINAL;
  std::optional<unsigned long> pid = read_cardinal(display, window, "_NET_WM_PID", cardinal);
  return pid ? process_name(*pid) : std::nullopt;
}

// Every call here runs inside the caller's X error trap: the active window
// may have been destroyed since the window manager named it.
std::optional<std::string> query(Display* display) {
  std::optional<unsigned long> active = active_window(display);
  return active ? app_of(display, *active) : std::nullopt;
}

GdkDisplay* x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

// Xlib's default handler ends the process on a protocol error; this one lets the failed call
// return its status instead.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

commands::FrontmostAppQuery gdk_frontmost_app_query() {
  return []() -> std::optional<std::string> {
    GdkDisplay* display = x11_display();
    if (display == nullptr) return std::nullopt;
    gdk_x11_display_error_trap_push(display);
    std::optional<std::string> name = query(GDK_DISPLAY_XDISPLAY(display));
    // Popping without waiting is enough: GDK goes on ignoring late errors from the requests made
    // inside the trap, and the results were already checked.
    gdk_x11_display_error_trap_pop_ignored(display);
    return name;
  };
}

commands::FrontmostAppQuery xlib_frontmost_app_query() {
  return []() -> std::optional<std::string> {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    // The command line runs nothing else on X: a process-wide handler that
    // swallows errors is its trap.
    auto* previous = XSetErrorHandler(ignore_error);
    std::optional<std::string> name = query(display);
    // Waits until the server has handled all requests, so that a late error still meets
    // ignore_error and not the handler restored next.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return name;
  };
}

PasteTargetWatch::PasteTargetWatch(GtkWindow* ours) : ours_(ours) {
  if (x11_display() == nullptr) return;
  root_ = gdk_get_default_root_window();
  // Adds to the mask GDK already selected on the root window; setting the new bit alone would drop
  // the events it relies on.
  gdk_window_set_events(root_, static_cast<GdkEventMask>(gdk_window_get_events(root_) | GDK_PROPERTY_CHANGE_MASK));
  gdk_window_add_filter(root_, &PasteTargetWatch::on_root_event, this);
  // The filter reports only later changes, so the window active right now is read once here.
  remember_active();
}

PasteTargetWatch::~PasteTargetWatch() {
  // The filter holds a bare pointer to this object and must be gone before the object is.
  if (root_ != nullptr) gdk_window_remove_filter(root_, &PasteTargetWatch::on_root_event, this);
}

unsigned long PasteTargetWatch::our_window() const {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(ours_));
  // Zero until the GTK window is realized. An active window is never zero, so nothing is mistaken
  // for ours before then.
  return window != nullptr ? GDK_WINDOW_XID(window) : 0;
}

void PasteTargetWatch::remember_active() {
  GdkDisplay* display = x11_display();
  if (display == nullptr) return;
  gdk_x11_display_error_trap_push(display);
  std::optional<unsigned long> active = active_window(GDK_DISPLAY_XDISPLAY(display));
  gdk_x11_display_error_trap_pop_ignored(display);
  // Our own window never replaces previous_, so it keeps naming the application the user came
  // from.
  if (active && *active != our_window()) previous_ = *active;
}

GdkFilterReturn PasteTargetWatch::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* event = static_cast<XEvent*>(xevent);
  if (event->type == PropertyNotify &&
      event->xproperty.atom == gdk_x11_get_xatom_by_name_for_display(x11_display(), "_NET_ACTIVE_WINDOW")) {
    static_cast<PasteTargetWatch*>(self)->remember_active();
  }
  // GDK still has to process the event itself; the filter only observes.
  return GDK_FILTER_CONTINUE;
}

bool PasteTargetWatch::is_active(unsigned long window) const {
  GdkDisplay* display = x11_display();
  if (display == nullptr || window == 0) return false;
  gdk_x11_display_error_trap_push(display);
  std::optional<unsigned long> active = active_window(GDK_DISPLAY_XDISPLAY(display));
  gdk_x11_display_error_trap_pop_ignored(display);
  // An empty optional compares unequal to any window, so a failed lookup gives false.
  return active == window;
}

// Must run inside the caller's error trap. With our window 7 and previous_ 5, an active window 7
// gives 5, an active 9 gives 9, and no active window gives 0. The remembered window may have been
// closed since, so callers still have to check it.
unsigned long PasteTargetWatch::chosen_window(Display* display) const {
  std::optional<unsigned long> active = active_window(display);
  if (active && *active == our_window()) return previous_;
  return active.value_or(0);
}

std::optional<std::string> PasteTargetWatch::app() const {
  GdkDisplay* display = x11_display();
  if (display == nullptr) return std::nullopt;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  unsigned long window = chosen_window(xdisplay);
  std::optional<std::string> name = window != 0 ? app_of(xdisplay, window) : std::nullopt;
  gdk_x11_display_error_trap_pop_ignored(display);
  return name;
}

std::optional<PasteTargetWatch::Target> PasteTargetWatch::target() const {
  GdkDisplay* display = x11_display();
  if (display == nullptr) return std::nullopt;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  std::optional<Target> found;
  const unsigned long window = chosen_window(xdisplay);
  XWindowAttributes attributes;
  // Our other windows (a save dialog, say) are ours too: a paste never goes there.
  const bool ours =
      window != 0 && (window == our_window() || read_cardinal(xdisplay, window, "_NET_WM_PID", XA_CARDINAL) ==
                                                    static_cast<unsigned long>(getpid()));
  // The order matters: attributes is filled only if XGetWindowAttributes succeeds, and map_state
  // is read after that. IsViewable rules out a window that is unmapped, or whose ancestor is, as
  // well as a remembered one that has been destroyed.
  if (window != 0 && !ours && XGetWindowAttributes(xdisplay, window, &attributes) != 0 &&
      attributes.map_state == IsViewable) {
    found.emplace();
    found->window = window;
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(xdisplay, window, &hint) != 0) {
      if (hint.res_name != nullptr) found->instance = hint.res_name;
      if (hint.res_class != nullptr) found->app_class = hint.res_class;
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
    }
    // May differ from app_class: app_of falls back to the process name when the class is not
    // usable.
    found->app = app_of(xdisplay, window);
  }
  gdk_x11_display_error_trap_pop_ignored(display);
  return found;
}

}  // namespace quillory::shell::gtk
