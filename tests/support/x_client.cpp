// Another application on the test's X display: a small mapped window with the
// WM_CLASS and title asked for, optionally holding a global key grab.
//
//   quillory_x_client --class Slack [--grab ctrl+shift+v] [--keys] [--own-clipboard TEXT [--hint VALUE]]
//
// --grab takes modifiers (ctrl, shift, alt, super) and one X key name joined
// by "+". --keys lets the window take key presses while it has the focus, as a
// terminal does, and prints "key MODIFIERS+KEYSYM" for each.
//
// --own-clipboard offers TEXT on the CLIPBOARD selection as UTF8_STRING and
// STRING, and with --hint also the target x-kde-passwordManagerHint holding
// VALUE, as password managers do.
//
// Prints "window ID" (decimal) once the window is mapped and the grab, if
// any, is held, and "pressed" for each press of the grabbed keys; runs until
// standard input closes.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection_reply.h"

namespace {

bool grab_failed = false;

struct Keys {
  unsigned modifiers = 0;
  KeySym keysym = NoSymbol;
};

std::optional<Keys> parse_keys(const std::string& text) {
  Keys keys;
  std::size_t start = 0;
  for (;;) {
    std::size_t plus = text.find('+', start);
    std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (plus == std::string::npos) {
      if (part.size() == 1) part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
      keys.keysym = XStringToKeysym(part.c_str());
      if (keys.keysym == NoSymbol) return std::nullopt;
      return keys;
    }
    if (part == "ctrl")
      keys.modifiers |= ControlMask;
    else if (part == "shift")
      keys.modifiers |= ShiftMask;
    else if (part == "alt")
      keys.modifiers |= Mod1Mask;
    else if (part == "super")
      keys.modifiers |= Mod4Mask;
    else
      return std::nullopt;
    start = plus + 1;
  }
}

std::string describe(const XKeyEvent& key) {
  std::string out;
  if (key.state & ControlMask) out += "ctrl+";
  if (key.state & ShiftMask) out += "shift+";
  if (key.state & Mod1Mask) out += "alt+";
  if (key.state & Mod4Mask) out += "super+";
  KeySym sym = XkbKeycodeToKeysym(key.display, static_cast<KeyCode>(key.keycode), 0, 0);
  const char* name = XKeysymToString(sym);
  return out + (name != nullptr ? name : "?");
}

int on_error(Display*, XErrorEvent* event) {
  if (event->error_code == BadAccess) grab_failed = true;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string app_class = "Other";
  std::string grab;
  std::optional<std::string> offered;
  std::optional<std::string> hint_value;
  bool take_keys = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--keys") {
      take_keys = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const char* value = argv[++i];
    if (flag == "--class") app_class = value;
    if (flag == "--grab") grab = value;
    if (flag == "--own-clipboard") offered = value;
    if (flag == "--hint") hint_value = value;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_client: no display\n");
    return 1;
  }
  XSetErrorHandler(on_error);
  Window root = DefaultRootWindow(display);
  Window window = XCreateSimpleWindow(display, root, 40, 40, 240, 120, 0, 0, WhitePixel(display, 0));
  std::string name = app_class;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  XClassHint hint{name.data(), app_class.data()};
  XSetClassHint(display, window, &hint);
  XStoreName(display, window, app_class.c_str());
  XSelectInput(display, window, StructureNotifyMask | (take_keys ? KeyPressMask : 0));
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  if (!grab.empty()) {
    std::optional<Keys> keys = parse_keys(grab);
    if (!keys) {
      std::fprintf(stderr, "x_client: unknown grab %s\n", grab.c_str());
      return 2;
    }
    KeyCode code = XKeysymToKeycode(display, keys->keysym);
    XGrabKey(display, code, keys->modifiers, root, False, GrabModeAsync, GrabModeAsync);
  }
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  Atom targets = XInternAtom(display, "TARGETS", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom hint_target = XInternAtom(display, "x-kde-passwordManagerHint", False);
  if (offered) {
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
      std::fprintf(stderr, "x_client: cannot own the clipboard\n");
      return 1;
    }
  }
  XSync(display, False);
  if (grab_failed) {
    std::fprintf(stderr, "x_client: the keys are held by another client\n");
    return 1;
  }
  std::printf("window %lu\n", window);
  std::fflush(stdout);

  // Serve the X connection until standard input closes.
  pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyPress) {
        if (event.xkey.window == window) {
          std::printf("key %s\n", describe(event.xkey).c_str());
        } else {
          std::printf("pressed\n");
        }
        std::fflush(stdout);
      }
      if (event.type == SelectionRequest && offered) {
        const XSelectionRequestEvent& request = event.xselectionrequest;
        // Clients older than ICCCM 2.0 name no property: the target serves as one.
        Atom property = request.property != None ? request.property : request.target;
        if (request.target == targets) {
          std::vector<Atom> offer{targets, utf8, XA_STRING};
          if (hint_value) offer.push_back(hint_target);
          XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offer.data()), static_cast<int>(offer.size()));
        } else if (request.target == utf8 || request.target == XA_STRING) {
          XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offered->data()), static_cast<int>(offered->size()));
        } else if (request.target == hint_target && hint_value) {
          XChangeProperty(display, request.requestor, property, XA_STRING, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(hint_value->data()),
                          static_cast<int>(hint_value->size()));
        } else {
          property = None;
        }
        send_selection_notify(display, request, property);
      }
    }
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents != 0) {
      char buffer[64];
      if (read(0, buffer, sizeof buffer) <= 0) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
