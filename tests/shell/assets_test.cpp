/*
 * Covers how embedded files are served: the content type by extension, the lookup from request
 * path to asset, the unpacking of zlib data and the exact policy text. The lookup tests share a
 * fixture that packs three small texts in memory, and its assets point into those packed strings.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>

#include "shell/assets.h"

namespace quillory::shell {
namespace {

TEST(MimeType, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  // The last extension of the last path segment decides, in any letter case. "dir.js/file"
  // therefore has none, and "archive.tar.unknown" has an unknown one; both get the general binary
  // type. A name that is nothing but an extension still counts.
  for (const Case& c : std::initializer_list<Case>{
           {"index.html", "text/html; charset=utf-8"},
           {"assets/index-3f2a.js", "text/javascript; charset=utf-8"},
           {"assets/worker.mjs", "text/javascript; charset=utf-8"},
           {"assets/index-77aa.css", "text/css; charset=utf-8"},
           {"icons/logo.svg", "image/svg+xml"},
           {"icons/icon.png", "image/png"},
           {"icons/ICON.PNG", "image/png"},
           {"data/app.json", "application/json"},
           {"fonts/inter.woff2", "font/woff2"},
           {"favicon.ico", "image/x-icon"},
           {"robots.txt", "text/plain; charset=utf-8"},
           {"site.webmanifest", "application/manifest+json"},
           {"photo.jpeg", "image/jpeg"},
           {"lib.wasm", "application/wasm"},
           {"LICENSE", "application/octet-stream"},
           {"archive.tar.unknown", "application/octet-stream"},
           {"dir.js/file", "application/octet-stream"},
           {".js", "text/javascript; charset=utf-8"},
       }) {
    EXPECT_EQ(mime_type_for(c.path), c.type) << c.path;
  }
}

std::string deflate(std::string_view text) {
  // compressBound gives the worst case. compress2 reads size as the room available and overwrites
  // it with the length used, which is why the string is cut down afterwards.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                      static_cast<uLong>(text.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

class AssetLookup : public testing::Test {
 protected:
  AssetLookup() {
    // The packed strings must be in place before the assets take their addresses and must not
    // change or move later, as a short string can keep its bytes inside the string object itself.
    // Even the empty text packs to a few bytes of header and checksum.
    packed_ = {deflate(index_), deflate(script_), deflate("")};
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    assets_ = {{
        {"index.html", bytes(packed_[0]), packed_[0].size(), index_.size()},
        {"assets/app 1.js", bytes(packed_[1]), packed_[1].size(), script_.size()},
        {"empty.txt", bytes(packed_[2]), packed_[2].size(), 0},
    }};
  }

  std::string index_ = "<!doctype html><title>Quillory</title>";
  std::string script_ = "console.log('quillory');";
  std::array<std::string, 3> packed_;
  std::array<EmbeddedAsset, 3> assets_{};
};

TEST_F(AssetLookup, PathsNameTheirAsset) {
  struct Case {
    const char* request;
    const char* found;  // nullptr: no asset
  };
  // Leading slashes are dropped, an empty path means index.html, and letter case matters. Percent
  // escapes are decoded, so "%20" finds the name with a space, while a cut-off or non-hex escape
  // finds nothing. Dot segments are not resolved: "/assets/../index.html" finds nothing, written
  // plainly or as "%2e%2e". A decoded zero byte does not end the name early.
  for (const Case& c : std::initializer_list<Case>{
           {"", "index.html"},
           {"/", "index.html"},
           {"/index.html", "index.html"},
           {"//index.html", "index.html"},
           {"/assets/app%201.js", "assets/app 1.js"},
           {"/assets/app 1.js", "assets/app 1.js"},
           {"/empty.txt", "empty.txt"},
           {"/Index.html", nullptr},
           {"/missing.js", nullptr},
           {"/assets/", nullptr},
           {"/assets", nullptr},
           {"/assets/../index.html", nullptr},
           {"/./index.html", nullptr},
           {"/assets/%2e%2e/index.html", nullptr},
           {"/assets\\app 1.js", nullptr},
           {"/index.html%00", nullptr},
           {"/index.html%", nullptr},
           {"/index.html%2", nullptr},
           {"/index.html%zz", nullptr},
       }) {
    const EmbeddedAsset* asset = find_asset(assets_, c.request);
    if (c.found == nullptr) {
      EXPECT_EQ(asset, nullptr) << c.request;
    } else {
      // Stops before the pointer is used below.
      ASSERT_NE(asset, nullptr) << c.request;
      EXPECT_EQ(asset->path, c.found) << c.request;
    }
  }
}

TEST_F(AssetLookup, InflatesToTheOriginalBytes) {
  EXPECT_EQ(inflate(assets_[0]).value(), index_);
  EXPECT_EQ(inflate(assets_[1]).value(), script_);
  EXPECT_EQ(inflate(assets_[2]).value(), "");
}

TEST_F(AssetLookup, DamagedDataIsAnError) {
  std::string broken = packed_[1];
  // The exclusive or with a nonzero constant always changes the byte, whatever the compressor
  // wrote there.
  broken[broken.size() / 2] = static_cast<char>(broken[broken.size() / 2] ^ 0x55);
  EmbeddedAsset damaged = assets_[1];
  // Only the pointer changes; path and sizes stay those of the intact asset. The string has to
  // outlive the call.
  damaged.data = reinterpret_cast<const unsigned char*>(broken.data());
  EXPECT_EQ(inflate(damaged).error(), "Embedded asset assets/app 1.js is damaged");

  EmbeddedAsset wrong_size = assets_[1];
  // Here the data is intact and only the recorded size is off by one, which must be reported in
  // the same way.
  wrong_size.original_size += 1;
  EXPECT_EQ(inflate(wrong_size).error(), "Embedded asset assets/app 1.js is damaged");
}

TEST(ContentSecurityPolicy, EveryDirective) {
  // The literals join into one string, so each part ends with the space that separates it from the
  // next. Order and spacing count as well as content.
  EXPECT_EQ(kContentSecurityPolicy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob:; font-src 'self' data:; "
            "connect-src 'self' http://127.0.0.1:11434; object-src 'none'; frame-src 'none'; "
            "base-uri 'self'; form-action 'self'");
}

}  // namespace
}  // namespace quillory::shell
