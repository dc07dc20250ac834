// Finding the session bus without starting one, and a launcher's startup time.
#include "shell/remote.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quillory::shell::remote {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test, and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A listening Unix socket at `path`, as a bus daemon has.
int listen_at(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::listen(fd, 1);
  return fd;
}

TEST(SessionBusAddress, TakesTheEnvironmentsBusOrTheRuntimeFoldersAndNeverGuesses) {
  const fs::path runtime = fs::temp_directory_path() / ("quillory-runtime-" + std::to_string(::getpid()));
  fs::create_directories(runtime);
  const fs::path other = runtime / "other";
  int other_fd = listen_at(other);
  const std::string other_address = "unix:path=" + other.string();
  const std::string gone_address = "unix:path=" + (runtime / "gone").string() + ",guid=1";
  {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", other_address.c_str());
    ScopedEnv dir("XDG_RUNTIME_DIR", runtime.c_str());
    EXPECT_EQ(session_bus_address(), other_address);
  }
  {
    // A socket that is gone counts as no bus, even with a runtime folder's bus.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", gone_address.c_str());
    ScopedEnv dir("XDG_RUNTIME_DIR", runtime.c_str());
    EXPECT_EQ(session_bus_address(), std::nullopt);
  }
  {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv dir("XDG_RUNTIME_DIR", runtime.c_str());
    EXPECT_EQ(session_bus_address(), std::nullopt);  // no runtime-folder bus yet
    int fd = listen_at(runtime / "bus");
    EXPECT_EQ(session_bus_address(), "unix:path=" + (runtime / "bus").string());
    ::close(fd);
  }
  {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "tcp:host=localhost,port=1");  // cannot be checked: passed on
    EXPECT_EQ(session_bus_address(), "tcp:host=localhost,port=1");
  }
  ::close(other_fd);
  fs::remove_all(runtime);
}

TEST(StartupIdTime, ReadsTheTimeAtTheEnd) {
  const struct {
    const char* id;
    std::uint32_t time;
  } cases[] = {
      {"openbox-1234-host-quillory-0_TIME98765", 98765},
      {"xdg_TIME0", 0},
      {"no time here", 0},
      {"a_TIME12x", 0},
      {"a_TIME", 0},
      {"a_TIME99999999999", 0},  // past 32 bits
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(startup_id_time(c.id), c.time) << c.id;
}

}  // namespace
}  // namespace quillory::shell::remote
