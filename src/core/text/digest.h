// MD5 (RFC 1321), SHA-1 and SHA-256 (FIPS 180-4) through OpenSSL's EVP
// interface, as lower-case hex.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::text {

enum class DigestKind { Md5, Sha1, Sha256 };

// Fails only when OpenSSL cannot provide the algorithm (a FIPS-only
// configuration refuses MD5, for example).
[[nodiscard]] Result<std::string> hex_digest(DigestKind kind, std::string_view bytes);

}  // namespace quillory::text
