// The key that seals the kept history: 32 random bytes in memory that libsodium
// allocates for secrets (locked against swapping, guarded, wiped when freed).
// Only the desktop's keyring holds it at rest; it is never written beside the store.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include <sodium.h>

#include "core/result.h"

namespace quillory::store {

class StoreKey {
 public:
  static constexpr std::size_t kSize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;

  // A fresh key from the system's secure random source.
  [[nodiscard]] static Result<StoreKey> random();
  // The key from its text form (Base64, as the keyring keeps it).
  [[nodiscard]] static Result<StoreKey> from_text(std::string_view text);

  StoreKey(StoreKey&& other) noexcept;
  StoreKey& operator=(StoreKey&& other) noexcept;
  StoreKey(const StoreKey&) = delete;
  StoreKey& operator=(const StoreKey&) = delete;
  ~StoreKey();

  // Base64 of the bytes, for the keyring. The caller wipes it (sodium_memzero) after use.
  std::string to_text() const;
  const unsigned char* bytes() const { return bytes_; }

 private:
  explicit StoreKey(unsigned char* bytes) : bytes_(bytes) {}
  unsigned char* bytes_ = nullptr;
};

// sodium_init, once; false when libsodium cannot start (no random source).
[[nodiscard]] bool sodium_ready();

}  // namespace quillory::store
