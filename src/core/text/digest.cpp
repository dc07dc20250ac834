/*
 * Hashes bytes in one call through an OpenSSL context: init, update and final run in that order,
 * and a refusal at any step ends in the same error. The raw digest then becomes two hex characters
 * per byte, so the 16 bytes of MD5 give 32.
 */
#include "core/text/digest.h"

#include <memory>

#include <openssl/evp.h>

namespace quillory::text {

Result<std::string> hex_digest(DigestKind kind, std::string_view bytes) {
  const EVP_MD* md = kind == DigestKind::Md5 ? EVP_md5() : kind == DigestKind::Sha1 ? EVP_sha1() : EVP_sha256();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) {
    // Indexed by the enum's value, so the names must keep the order of DigestKind.
    static constexpr std::string_view kNames[] = {"MD5", "SHA-1", "SHA-256"};
    return fail(std::string("The ") + std::string(kNames[static_cast<int>(kind)]) + " digest is not available");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(size * 2, '\0');
  for (unsigned int i = 0; i < size; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace quillory::text
