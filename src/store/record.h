// One kept history entry as a row: its id and times in the clear (the order of
// the list and the ages need no key), every other member sealed in one blob
// with XChaCha20-Poly1305 under a fresh random nonce and the row's id as
// associated data, so that a blob moved to another row no longer opens.
// @see https://doc.libsodium.org/secret-key_cryptography/aead/chacha20-poly1305/xchacha20-poly1305_construction
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/result.h"
#include "store/key.h"

namespace quillory::store {

struct Row {
  std::string id;
  std::int64_t seq = 0;  // recency: the highest is the most recently added or captured again
  std::string created_at;
  std::string accessed_at;
  std::string blob;  // nonce, then the sealed JSON of the other members
};

inline constexpr std::string_view kSecretsNeverKept = "Secrets are never kept";

// The entry the page holds (an object with "id", "createdAt", "accessedAt" and
// the rest) as a row. Refuses an entry marked as a secret.
[[nodiscard]] Result<Row> seal_entry(const StoreKey& key, const json::Value& entry, std::int64_t seq);

// The entry back from its row; an error when the blob does not open under
// this key and this row's id (tampered, moved, or sealed under another key).
[[nodiscard]] Result<json::Value> open_row(const StoreKey& key, const Row& row);

}  // namespace quillory::store
