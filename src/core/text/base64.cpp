/*
 * Base64 with the standard alphabet, padding and strict decoding. The encoder takes six bytes per
 * step while it can, then three, then pads the remainder. The decoder runs through the plain quads
 * first and treats the last one to four bytes apart, since only they may hold padding. It rejects
 * missing padding and non-zero spare bits, so a byte sequence has just one accepted text.
 */
#include "core/text/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "core/text/buffer.h"

namespace quillory::text {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> kDecode = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

// Two output symbols per 12 input bits: one lookup instead of two.
const std::array<std::array<char, 2>, 4096>& pair_table() {
  static const auto table = [] {
    std::array<std::array<char, 2>, 4096> t{};
    // The upper six bits of the index choose the first symbol and the lower six the second: index
    // 65 gives "BB".
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    return t;
  }();
  return table;
}

std::unexpected<std::string> invalid_symbol(std::size_t offset, unsigned char byte) {
  return fail("Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".");
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const auto& pairs = pair_table();
  // Each started group of three bytes takes four symbols: 4 input bytes give (4 + 2) / 3 * 4 = 8.
  return filled_string((n + 2) / 3 * 4, [&](char* dst) {
    std::size_t i = 0;
    // Six bytes to eight symbols per step, from one 8-byte load (two bytes spare).
    for (; i + 8 <= n; i += 6) {
      std::uint64_t v;
      std::memcpy(&v, in + i, 8);
      // The swap puts the first input byte on top of the word on a little-endian machine. The four
      // 12-bit groups then lie in the upper 48 bits, and the low 16 are ignored because the next
      // step loads those two bytes again.
      v = __builtin_bswap64(v);
      const auto& a = pairs[(v >> 52) & 0xFFF];
      const auto& b = pairs[(v >> 40) & 0xFFF];
      const auto& c = pairs[(v >> 28) & 0xFFF];
      const auto& d = pairs[(v >> 16) & 0xFFF];
      const char symbols[8] = {a[0], a[1], b[0], b[1], c[0], c[1], d[0], d[1]};
      std::memcpy(dst, symbols, 8);
      dst += 8;
    }
    for (; i + 3 <= n; i += 3) {
      std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
      const auto& hi = pairs[v >> 12];
      const auto& lo = pairs[v & 0xFFF];
      dst[0] = hi[0];
      dst[1] = hi[1];
      dst[2] = lo[0];
      dst[3] = lo[1];
      dst += 4;
    }
    if (std::size_t rest = n - i; rest > 0) {
      // The missing bytes count as zero bits: the single byte 0x4D gives the values 19 and 16,
      // hence "TQ==".
      std::uint32_t v = std::uint32_t{in[i]} << 16;
      if (rest == 2) v |= std::uint32_t{in[i + 1]} << 8;
      dst[0] = kAlphabet[v >> 18];
      dst[1] = kAlphabet[(v >> 12) & 63];
      dst[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : kPad;
      dst[3] = kPad;
    }
  });
}

Result<std::string> base64_decode(std::string_view text) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::size_t rem = n % 4;

  // A stray non-symbol at the end (a line break, say) is the likelier fault
  // than the length it causes, so it is named first.
  if (rem == 1 && in[n - 1] != kPad && kDecode[in[n - 1]] == kInvalid) {
    return invalid_symbol(n - 1, in[n - 1]);
  }

  // Every quad but the last is plain symbols; the last may hold padding.
  std::size_t body = n - rem;
  // A complete final quad is held back too, as it may be padded: 8 bytes give a body of 4, and so
  // do 6.
  if (rem == 0) body = n >= 4 ? n - 4 : 0;

  // Room for three bytes from the tail, the most it can yield; the string is cut to the bytes
  // written at the end.
  std::string out(body / 4 * 3 + 3, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  for (std::size_t i = 0; i < body; i += 4) {
    std::uint8_t a = kDecode[in[i]], b = kDecode[in[i + 1]], c = kDecode[in[i + 2]], d = kDecode[in[i + 3]];
    if (((a | b | c | d) & 0xC0) != 0) {  // only kInvalid has the high bits
      // The combined test only tells that the quad holds a bad byte; this finds the first one for
      // the message.
      for (std::size_t k = i; k < i + 4; ++k) {
        if (kDecode[in[k]] == kInvalid) return invalid_symbol(k, in[k]);
      }
    }
    std::uint32_t v = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
    dst[0] = static_cast<unsigned char>(v >> 16);
    dst[1] = static_cast<unsigned char>(v >> 8);
    dst[2] = static_cast<unsigned char>(v);
    dst += 3;
  }

  // The last one to four bytes.
  std::size_t symbols = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  unsigned char last_symbol = 0;
  std::array<std::uint32_t, 4> morsels{};
  for (std::size_t k = body; k < n; ++k) {
    unsigned char byte = in[k];
    if (byte == kPad) {
      // Padding may only follow two or three symbols of the quad.
      if (k - body < 2) return invalid_symbol(k, byte);
      if (pads == 0) first_pad = k;
      ++pads;
      continue;
    }
    // A symbol after padding shows that the padding came too early, so the first pad is reported
    // rather than this byte.
    if (pads > 0) return invalid_symbol(first_pad, kPad);
    if (kDecode[byte] == kInvalid) return invalid_symbol(k, byte);
    last_symbol = byte;
    morsels[symbols++] = kDecode[byte];
  }
  if (n > 0 && symbols < 2) return fail("Invalid input length: " + std::to_string(body + symbols));
  // Unpadded text fails here: "TQ" has two symbols and no pads, and 2 is not a multiple of 4.
  if ((pads + symbols) % 4 != 0) return fail("Invalid padding");

  std::size_t tail_bytes = symbols * 6 / 8;
  // The symbols are packed from the top bit down, so each output byte can be taken from the upper
  // eight bits. Absent symbols are zero.
  std::uint32_t bits = (morsels[0] << 26) | (morsels[1] << 20) | (morsels[2] << 14) | (morsels[3] << 8);
  // Covers the bits below the whole output bytes, which must be zero. "TQ==" yields one byte and
  // packs to 0x4D000000, which passes; "TR==" packs to 0x4D100000 and is refused.
  std::uint32_t unused = tail_bytes == 0 ? ~0u : (~0u >> (tail_bytes * 8));
  if ((bits & unused) != 0) {
    return fail("Invalid last symbol " + std::to_string(last_symbol) + ", offset " +
                std::to_string(body + symbols - 1) + ".");
  }
  for (std::size_t k = 0; k < tail_bytes; ++k) {
    *dst++ = static_cast<unsigned char>(bits >> 24);
    bits <<= 8;
  }
  out.resize(static_cast<std::size_t>(dst - reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

}  // namespace quillory::text
