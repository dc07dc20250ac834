// Key presses and window timings for the benchmarks, on the X display of
// $DISPLAY. Reads one command a line on standard input and answers one line:
//
//   key KEYS                 presses and releases KEYS through XTest
//                            ("ctrl+alt+v", "Return"): "sent MICROSECONDS"
//   reference WINDOW         keeps WINDOW's pixels as they are now: "ok"
//   summon KEYS WINDOW MS    sends KEYS, then waits up to MS for WINDOW to be
//                            mapped and for its pixels to match the reference
//                            again: "summoned SENT MAPPED PAINTED" (absolute
//                            microseconds) or "timeout SENT MAPPED"
//
// Times are CLOCK_MONOTONIC (Node's process.hrtime, GLib's monotonic time).
// "Matching" allows a few differing pixels (a caret that blinks, say).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long now_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

std::optional<std::vector<KeyCode>> key_codes(Display* display, const std::string& keys) {
  std::vector<KeyCode> codes;
  std::stringstream parts(keys);
  for (std::string part; std::getline(parts, part, '+');) {
    std::string name = part;
    if (part == "ctrl") name = "Control_L";
    if (part == "shift") name = "Shift_L";
    if (part == "alt") name = "Alt_L";
    if (part == "super") name = "Super_L";
    KeySym sym = XStringToKeysym(name.c_str());
    KeyCode code = sym != NoSymbol ? XKeysymToKeycode(display, sym) : 0;
    if (code == 0) return std::nullopt;
    codes.push_back(code);
  }
  return codes;
}

long long send_keys(Display* display, const std::vector<KeyCode>& codes) {
  const long long sent = now_us();
  for (KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XFlush(display);
  return sent;
}

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

int error_count = 0;
int count_error(Display*, XErrorEvent*) {
  ++error_count;
  return 0;
}

Image grab(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return nullptr;
  const int errors = error_count;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  XSync(display, False);
  if (error_count != errors) return nullptr;
  return Image(image);
}

// At most one pixel in a thousand differs, and the sizes agree.
bool matches(XImage* a, XImage* b) {
  if (a == nullptr || b == nullptr || a->width != b->width || a->height != b->height) return false;
  long differing = 0;
  const long allowed = static_cast<long>(a->width) * a->height / 1000;
  for (int y = 0; y < a->height; ++y) {
    for (int x = 0; x < a->width; ++x) {
      if (XGetPixel(a, x, y) != XGetPixel(b, x, y) && ++differing > allowed) return false;
    }
  }
  return true;
}

bool is_mapped(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_probe: no display\n");
    return 1;
  }
  XSetErrorHandler(count_error);
  Image reference;
  for (std::string line; std::getline(std::cin, line);) {
    std::stringstream words(line);
    std::string command;
    words >> command;
    if (command == "key") {
      std::string keys;
      words >> keys;
      auto codes = key_codes(display, keys);
      if (!codes) {
        std::printf("error unknown keys %s\n", keys.c_str());
      } else {
        std::printf("sent %lld\n", send_keys(display, *codes));
      }
    } else if (command == "reference") {
      unsigned long window = 0;
      words >> window;
      reference = grab(display, window);
      std::printf(reference ? "ok\n" : "error the window is not shown\n");
    } else if (command == "summon") {
      std::string keys;
      unsigned long window = 0;
      long long timeout_ms = 0;
      words >> keys >> window >> timeout_ms;
      auto codes = key_codes(display, keys);
      if (!codes || !reference) {
        std::printf("error unknown keys or no reference\n");
      } else {
        const long long sent = send_keys(display, *codes);
        const long long deadline = sent + timeout_ms * 1000;
        long long mapped = 0;
        long long painted = 0;
        while (now_us() < deadline) {
          if (mapped == 0) {
            if (is_mapped(display, window)) mapped = now_us();
            continue;
          }
          Image now = grab(display, window);
          if (matches(now.get(), reference.get())) {
            painted = now_us();
            break;
          }
        }
        if (painted != 0) {
          std::printf("summoned %lld %lld %lld\n", sent, mapped, painted);
        } else {
          std::printf("timeout %lld %lld\n", sent, mapped);
        }
      }
    } else {
      std::printf("error unknown command %s\n", command.c_str());
    }
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
