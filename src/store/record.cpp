#include "store/record.h"

#include <vector>

namespace quillory::store {
namespace {

constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

bool in_clear(std::string_view key) { return key == "id" || key == "createdAt" || key == "accessedAt"; }

const std::string* string_member(const json::Value& entry, std::string_view key) {
  const json::Value* member = entry.find(key);
  return member != nullptr && member->is_string() ? &member->as_string() : nullptr;
}

}  // namespace

Result<Row> seal_entry(const StoreKey& key, const json::Value& entry, std::int64_t seq) {
  if (!entry.is_object()) return fail("Not an entry: not an object");
  const std::string* id = string_member(entry, "id");
  const std::string* created = string_member(entry, "createdAt");
  const std::string* accessed = string_member(entry, "accessedAt");
  if (id == nullptr || id->empty() || created == nullptr || accessed == nullptr) {
    return fail("Not an entry: id, createdAt and accessedAt must be strings");
  }
  if (const json::Value* secret = entry.find("isSecret");
      secret == nullptr || !secret->is_bool() || secret->as_bool()) {
    return fail(std::string(kSecretsNeverKept));
  }
  json::Object body;
  for (const json::Member& member : entry.as_object()) {
    if (!in_clear(member.key)) body.push_back(member);
  }
  std::string plain = json::write(json::Value(std::move(body)));

  Row row{*id, seq, *created, *accessed, std::string(kNonce + plain.size() + kTag, '\0')};
  auto* out = reinterpret_cast<unsigned char*>(row.blob.data());
  randombytes_buf(out, kNonce);
  unsigned long long sealed = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonce, &sealed, bytes(plain), plain.size(), bytes(row.id),
                                             row.id.size(), nullptr, out, key.bytes());
  sodium_memzero(plain.data(), plain.size());
  return row;
}

Result<json::Value> open_row(const StoreKey& key, const Row& row) {
  if (row.blob.size() < kNonce + kTag) return fail("Unreadable entry: too short");
  const unsigned char* in = bytes(row.blob);
  std::string plain(row.blob.size() - kNonce - kTag, '\0');
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
                                                 in + kNonce, row.blob.size() - kNonce, bytes(row.id), row.id.size(),
                                                 in, key.bytes()) != 0) {
    return fail("Unreadable entry: it does not open under this key and id");
  }
  Result<json::Value> body = json::parse(plain);
  sodium_memzero(plain.data(), plain.size());
  if (!body || !body->is_object()) return fail("Unreadable entry: not an object");
  json::Object entry{{"id", row.id}, {"createdAt", row.created_at}, {"accessedAt", row.accessed_at}};
  for (json::Member& member : body->as_object()) {
    if (!in_clear(member.key)) entry.push_back(std::move(member));
  }
  return json::Value(std::move(entry));
}

}  // namespace quillory::store
