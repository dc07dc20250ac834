// Another application on the test's X display: a small mapped window with the
// WM_CLASS and title asked for, optionally holding a global key grab.
//
//   quillory_x_client --class Slack [--grab ctrl+shift+v] [--own-clipboard TEXT [--hint VALUE]]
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
#include <vector>

namespace {

bool grab_failed = false;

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
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--class") == 0) app_class = argv[i + 1];
    if (std::strcmp(argv[i], "--grab") == 0) grab = argv[i + 1];
    if (std::strcmp(argv[i], "--own-clipboard") == 0) offered = argv[i + 1];
    if (std::strcmp(argv[i], "--hint") == 0) hint_value = argv[i + 1];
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
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  if (grab == "ctrl+shift+v") {
    KeyCode v = XKeysymToKeycode(display, XK_V);
    XGrabKey(display, v, ControlMask | ShiftMask, root, False, GrabModeAsync, GrabModeAsync);
  } else if (!grab.empty()) {
    std::fprintf(stderr, "x_client: unknown grab %s\n", grab.c_str());
    return 2;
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
        std::printf("pressed\n");
        std::fflush(stdout);
      }
      if (event.type == SelectionRequest && offered) {
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property != None ? request.property : request.target;
        if (request.target == targets) {
          std::vector<Atom> offer{targets, utf8, XA_STRING};
          if (hint_value) offer.push_back(hint_target);
          XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offer.data()), static_cast<int>(offer.size()));
        } else if (request.target == utf8 || request.target == XA_STRING) {
          XChangeProperty(display, request.requestor, reply.property, request.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offered->data()), static_cast<int>(offered->size()));
        } else if (request.target == hint_target && hint_value) {
          XChangeProperty(display, request.requestor, reply.property, XA_STRING, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(hint_value->data()),
                          static_cast<int>(hint_value->size()));
        } else {
          reply.property = None;
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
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
