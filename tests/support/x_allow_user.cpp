// Lets a local user's X clients into the X server of $DISPLAY (what
// `xhost +si:localuser:NAME` does), run by the server's own user. The Wayland
// tests need it for XWayland, which their compositor runs as a user of its own.
//
//   quillory_x_allow_user NAME
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s USER\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  // A server-interpreted address: type "localuser", value the user's name.
  char type[] = "localuser";
  XServerInterpretedAddress interpreted{static_cast<int>(std::strlen(type)), static_cast<int>(std::strlen(argv[1])),
                                        type, argv[1]};
  XHostAddress host{FamilyServerInterpreted, static_cast<int>(sizeof interpreted),
                    reinterpret_cast<char*>(&interpreted)};
  XAddHost(display, &host);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
