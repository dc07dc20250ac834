// Where the kept history's key lives: the desktop's keyring (the Secret
// Service on Linux, the Keychain on macOS). Without one that is unlocked the
// history stays in memory; there is never a key file and never a plaintext store.
#pragma once

#include <functional>
#include <string_view>

#include "core/result.h"
#include "store/key.h"

namespace quillory::shell {

inline constexpr std::string_view kNoUnlockedKeyring = "Not kept: no unlocked keyring";
// find_key without `create` when the keyring holds no key yet.
inline constexpr std::string_view kNoKeyYet = "The keyring holds no key for the history";

class Keyring {
 public:
  virtual ~Keyring() = default;
  using Done = std::function<void(Result<store::StoreKey>)>;
  // Looks the key up without ever prompting; with `create`, stores a fresh
  // random key when there is none. Errors: kNoUnlockedKeyring, kNoKeyYet.
  // Calls `done` exactly once, on the main thread, after returning.
  virtual void find_key(bool create, Done done) = 0;
};

}  // namespace quillory::shell
