/*
 * Percent-encodes and decodes byte by byte, without regard to character boundaries. Encoding looks
 * each byte up in a compile-time table and sizes its output exactly before writing; decoding
 * reserves the input's length, which its result can't exceed.
 */
#include "core/text/percent.h"

#include "core/text/buffer.h"

#include <array>

namespace quillory::text {
namespace {

constexpr std::array<bool, 256> kUnreserved = [] {
  std::array<bool, 256> keep{};
  for (int c = 'A'; c <= 'Z'; ++c) keep[static_cast<std::size_t>(c)] = true;
  for (int c = 'a'; c <= 'z'; ++c) keep[static_cast<std::size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) keep[static_cast<std::size_t>(c)] = true;
  for (char c : {'-', '.', '_', '~'}) keep[static_cast<unsigned char>(c)] = true;
  return keep;
}();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_encode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t kept = 0;
  // Each kept byte counts 1 and each other byte takes three: "a b" keeps 2 and needs 2 + 1 * 3 = 5
  // bytes, all of which the callback must write.
  for (char c : bytes) kept += kUnreserved[static_cast<unsigned char>(c)];
  return filled_string(kept + (bytes.size() - kept) * 3, [bytes](char* dst) {
    for (char c : bytes) {
      auto b = static_cast<unsigned char>(c);
      if (kUnreserved[b]) {
        *dst++ = c;
      } else {
        dst[0] = '%';
        dst[1] = kHex[b >> 4];
        dst[2] = kHex[b & 15];
        dst += 3;
      }
    }
  });
}

std::string percent_decode(std::string_view text) {
  std::string out = reserved_string(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      // Steps past both digits without reading the result again, so "%2541" gives "%41", not "A".
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace quillory::text
