// One running app per session: the app owns com.quillory.Quillory on the
// session bus and serves org.freedesktop.Application and its own interface
// there (shell/remote.h). GIO only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/page_requests.h"
#include "shell/remote.h"

namespace quillory::shell::gtk {

struct InstanceActions {
  // `event_time` is the X timestamp the caller passed (a launcher's
  // startup id), or 0 when it passed none.
  std::function<void(std::uint32_t event_time)> show;
  std::function<void()> hide;
  std::function<void(std::uint32_t event_time)> toggle;
  std::function<void()> quit;  // called from the main loop once the reply is on its way
  // Answered later, through `done`.
  std::function<void(std::uint32_t count, PageRequests::Done done)> history;
  std::function<void(std::uint32_t index, PageRequests::Done done)> paste;
};

class AppInstance {
 public:
  enum class Claim {
    Owned,        // this process is the instance
    NoBus,        // no session bus: run alone, as before there was one
    AnotherRuns,  // another instance owns the name and was asked to show its window
    Failed,       // another instance owns the name but did not answer (`error` says why)
  };

  // Exports the interfaces and asks for the name (never queued behind another owner).
  static std::unique_ptr<AppInstance> claim(Claim& outcome, std::string& error);
  ~AppInstance();
  AppInstance(const AppInstance&) = delete;
  AppInstance& operator=(const AppInstance&) = delete;

  // Calls that arrive before this are served once the main loop runs, so set
  // the actions before it starts.
  void set_actions(InstanceActions actions) { actions_ = std::move(actions); }

  struct Calls;

 private:
  AppInstance() = default;
  void* bus_ = nullptr;  // GDBusConnection
  unsigned registration_ = 0;
  InstanceActions actions_;
};

}  // namespace quillory::shell::gtk
