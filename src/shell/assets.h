// The UI's built files, embedded zlib-compressed in the executable and served
// to the web view under the app's own URI scheme. Nothing is read from disk.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::shell {

struct EmbeddedAsset {
  std::string_view path;  // relative to the UI's dist folder, "/"-separated: "assets/index-3f2a.js"
  const unsigned char* data;
  std::size_t size;           // compressed bytes
  std::size_t original_size;  // bytes after inflating
};

// Generated at build time from the UI's dist folder.
std::span<const EmbeddedAsset> embedded_assets();

inline constexpr std::string_view kScheme = "quillory";
inline constexpr std::string_view kStartUri = "quillory://app/index.html";

// Sent with every response of the scheme, one value per directive.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; "
    "connect-src 'self' http://127.0.0.1:11434; object-src 'none'; frame-src 'none'; "
    "base-uri 'self'; form-action 'self'";

// The Content-Type for a file name, by its extension (case-insensitive);
// "application/octet-stream" when unknown.
std::string_view mime_type_for(std::string_view path);

// The asset a request path names ("/", "" and "/index.html" name the entry
// document); nullptr when there is none. Percent-escapes are decoded; a path
// with "." or ".." segments, a NUL or a backslash names nothing.
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> assets, std::string_view request_path);

// The asset's original bytes.
[[nodiscard]] Result<std::string> inflate(const EmbeddedAsset& asset);

}  // namespace quillory::shell
