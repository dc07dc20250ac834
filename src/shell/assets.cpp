/*
 * Turns a request path into an embedded asset, names a Content-Type by extension and unpacks the
 * asset's bytes. find_asset decodes the path once, then strips leading slashes, fills in the
 * default and checks the decoded text, so "%2e%2e" is judged as "..". What it returns is still
 * compressed until inflate is called on it.
 */
#include "shell/assets.h"

#include <zlib.h>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace quillory::shell {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the '%': in "%41" index 0 + 2 is below size 3 and gives 'A',
    // while "%4" fails here, before text[i + 2] could be read past the end.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hex_value(text[i + 1]);
    int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool safe_relative_path(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  // The loop still runs when start equals the size, so a trailing slash yields an empty last
  // segment: "a/" gives "a", then "" at start 2, and is refused.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string_view mime_type_for(std::string_view path) {
  // Keep the count equal to the rows: a larger one would add pairs with an empty extension, which
  // would match a name ending in a dot.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 26> types{{
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"txt", "text/plain; charset=utf-8"},
      {"xml", "application/xml"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"ico", "image/x-icon"},
      {"bmp", "image/bmp"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"mp3", "audio/mpeg"},
      {"lottie", "application/zip"},
  }};
  // Only the last path component is searched, so the dot in "v1.2/readme" is not taken for an
  // extension.
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view extension = name.substr(dot + 1);
    for (const auto& [ext, type] : types) {
      if (iequals(ext, extension)) return type;
    }
  }
  return "application/octet-stream";
}

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> assets, std::string_view request_path) {
  std::optional<std::string> decoded = percent_decode(request_path);
  if (!decoded) return nullptr;
  std::string_view path = *decoded;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  if (!safe_relative_path(path)) return nullptr;
  // The match is exact and case-sensitive. The result points into the caller's span, not into the
  // decoded copy, which ends with this call.
  auto it = std::ranges::find(assets, path, &EmbeddedAsset::path);
  return it == assets.end() ? nullptr : &*it;
}

Result<std::string> inflate(const EmbeddedAsset& asset) {
  std::string out(asset.original_size, '\0');
  uLongf out_size = static_cast<uLongf>(out.size());
  int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &out_size, asset.data, static_cast<uLong>(asset.size));
  // A stream that unpacks to fewer bytes than recorded still returns Z_OK, so the length is
  // compared too.
  if (status != Z_OK || out_size != asset.original_size) {
    return fail("Embedded asset " + std::string(asset.path) + " is damaged");
  }
  return out;
}

}  // namespace quillory::shell
