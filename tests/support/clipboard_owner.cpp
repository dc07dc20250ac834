// Clipboard owners that misbehave, for the e2e tests of the clipboard's reads:
//
//   quillory_clipboard_owner --silent      owns CLIPBOARD and never answers a request
//   quillory_clipboard_owner --stall-incr  lists its targets, then starts an INCR
//                                          transfer of the text and never sends a chunk
//
// Prints "owned ID" (the owner window, decimal) once it holds the selection and
// runs until standard input closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "selection_reply.h"

int main(int argc, char** argv) {
  const bool stall_incr = argc > 1 && std::string_view(argv[1]) == "--stall-incr";
  if (argc < 2 || (!stall_incr && std::string_view(argv[1]) != "--silent")) {
    std::fprintf(stderr, "usage: quillory_clipboard_owner --silent | --stall-incr\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "clipboard_owner: no display\n");
    return 1;
  }
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  Atom targets = XInternAtom(display, "TARGETS", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom incr = XInternAtom(display, "INCR", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) {
    std::fprintf(stderr, "clipboard_owner: cannot own the clipboard\n");
    return 1;
  }
  std::printf("owned %lu\n", window);
  std::fflush(stdout);

  pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != SelectionRequest || !stall_incr) continue;
      const XSelectionRequestEvent& request = event.xselectionrequest;
      bool refused = false;
      if (request.target == targets) {
        Atom offer[] = {targets, utf8};
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offer), 2);
      } else if (request.target == utf8) {
        // A megabyte announced; the chunks never come.
        long size = 1 << 20;
        XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
      } else {
        refused = true;
      }
      send_selection_notify(display, request, refused);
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
