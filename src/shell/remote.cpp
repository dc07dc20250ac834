/*
 * Finds the session bus address from the environment and reads the timestamp out of a startup id.
 * A non-empty DBUS_SESSION_BUS_ADDRESS decides the result alone; XDG_RUNTIME_DIR is consulted only
 * without one.
 */
#include "shell/remote.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>

namespace quillory::shell::remote {
namespace {

bool socket_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

std::optional<std::string> session_bus_address() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0') {
    constexpr std::string_view prefix = "unix:path=";
    std::string_view text(address);
    // Other transports (abstract sockets, tcp) cannot be checked from here.
    if (!text.starts_with(prefix)) return std::string(text);
    // Cuts the path at the first comma: in "unix:path=/run/bus,guid=1" the comma is at 18, and 18
    // - 10 leaves the 8 characters "/run/bus". Without a comma the count is huge and substr stops
    // at the end.
    std::string path(text.substr(prefix.size(), text.find(',') - prefix.size()));
    if (socket_exists(path)) return std::string(text);
    return std::nullopt;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    std::string path = std::string(runtime) + "/bus";
    if (socket_exists(path)) return "unix:path=" + path;
  }
  return std::nullopt;
}

std::uint32_t startup_id_time(std::string_view startup_id) {
  std::size_t at = startup_id.rfind("_TIME");
  if (at == std::string_view::npos) return 0;
  std::string_view digits = startup_id.substr(at + 5);
  std::uint32_t time = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  // The digits must fill the whole rest: "a_TIME120" gives 120, while "a_TIME12x", an empty rest
  // or a number beyond 32 bits gives 0.
  if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
  return time;
}

}  // namespace quillory::shell::remote
