// Whether the desktop session is locked, as the desktop reports it. Nobody can
// copy anything while it is, so the page's fallback clipboard poll rests.
#pragma once

#include <functional>

namespace quillory::shell {

class SessionLockWatch {
 public:
  virtual ~SessionLockWatch() = default;
  using Changed = std::function<void(bool locked)>;
  // Starts following the lock without blocking (the desktop answers later) and
  // calls `changed` on the main thread at each change of `locked()`. Called once.
  virtual void watch(Changed changed) = 0;
  // False until the desktop says otherwise, and where it cannot say.
  [[nodiscard]] virtual bool locked() const = 0;
};

}  // namespace quillory::shell
