// Compact and pretty writers. Everything is appended to one output buffer,
// reserved at the expected size; runs of bytes that need no escape are copied
// in one go.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/json/detail.h"
#include "core/json/json.h"

namespace quillory::json {
namespace {

// Multiplying a byte value by kOnes repeats it in all eight bytes of a word; kHighs selects the
// top bit of each byte.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The short escape of a byte, 'u' for the \u00xx form, or 0 when written as is.
constexpr char escape_of(unsigned char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    // Only control bytes below 0x20 need the long form; 0x7F and everything from 0x80 up are
    // written unchanged.
    default: return c < 0x20 ? 'u' : 0;
  }
}

// escape_of worked out at compile time for every byte. Index it with an unsigned char, since a
// plain char may be negative.
struct EscapeTable {
  char code[256];
  constexpr EscapeTable() : code() {
    for (int c = 0; c < 256; ++c) code[c] = escape_of(static_cast<unsigned char>(c));
  }
};
constexpr EscapeTable kEscapes;

// Index of the first byte in [p, end) that needs an escape, or end - p.
std::size_t plain_run(const char* p, const char* end) {
  const char* q = p;
  // Tests eight bytes at once. Subtracting makes a byte borrow, and so sets its top bit, when it
  // is below 0x20, or when the XOR turned it to zero because it equals the quote or the backslash.
  while (end - q >= 8) {
    std::uint64_t w;
    std::memcpy(&w, q, 8);
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t backslash = w ^ (kOnes * '\\');
    // Bytes >= 0x80 are excluded by "& ~w"; they are written unchanged.
    const std::uint64_t special =
        (((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) & kHighs;
    if (special != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        // A borrow can falsely flag a byte only above a true hit, so the lowest flag is exact. On
        // little-endian machines that is the earliest byte in memory: a lowest flag at bit 23
        // gives 23 / 8 = 2.
        return static_cast<std::size_t>(q - p) + std::countr_zero(special) / 8;
      } else {
        // With the other byte order the lowest flag is not the first byte, so the loop below finds
        // the position within this word byte by byte.
        break;
      }
    }
    q += 8;
  }
  while (q != end && kEscapes.code[static_cast<unsigned char>(*q)] == 0) ++q;
  return static_cast<std::size_t>(q - p);
}

template <class Int>
void append_integer(detail::Output& out, Int value) {
  // Claims more than the longest integer needs (20 characters, with sign), prints in place and
  // gives back the rest: for 42 the size drops by 24 and grows by 2.
  char* at = out.claim(24);
  const auto result = std::to_chars(at, at + 24, value);
  out.truncate(out.size() - 24 + static_cast<std::size_t>(result.ptr - at));
}

}  // namespace

// Makes room for n more bytes. Since resize fills the new bytes, the string is opened up in chunks
// instead of over its whole reservation at once. With 200 KiB reserved, 64 KiB opened and 70 KiB
// needed, it goes to 128 KiB.
void detail::Output::extend(std::size_t n) {
  constexpr std::size_t kChunk = 64 * 1024;
  const std::size_t need = used_ + n;
  std::size_t target = std::min(text_.capacity(), text_.size() + kChunk);
  // Beyond the reservation std::string grows geometrically.
  if (target < need) target = std::max(need, text_.size() + kChunk);
  text_.resize(target);
}

// Alternates between copying a plain run and escaping the one byte that ended it. That byte has a
// nonzero code, so the two-character branch never writes a zero.
void detail::append_quoted(Output& out, std::string_view text) {
  out.put('"');
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end) {
    const std::size_t run = plain_run(p, end);
    out.put(std::string_view(p, run));
    p += run;
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p++);
    const char code = kEscapes.code[c];
    if (code == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.put(std::string_view(escaped, 6));
    } else {
      const char escaped[2] = {'\\', code};
      out.put(std::string_view(escaped, 2));
    }
  }
  out.put('"');
}

// Prints the shortest digits that read back as the same double, always with a point or an
// exponent, except that non-finite values become null.
void detail::append_double(Output& out, double d) {
  if (!std::isfinite(d)) {
    out.put("null");  // no JSON form; the reader never produces these
    return;
  }
  if (d == 0) {
    // Negative zero compares equal to 0, so only signbit can tell them apart.
    out.put(std::signbit(d) ? "-0.0" : "0.0");
    return;
  }
  // Shortest round-trip digits in scientific form, e.g. "-1.5e-07", laid out again below.
  char sci[40];
  const auto result = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
  const char* p = sci;
  char text[40];  // the longest form, "-0.00001" and 17 digits, is well inside
  std::size_t n = 0;
  if (*p == '-') {
    text[n++] = '-';
    ++p;
  }
  char digits[24];
  int count = 0;
  // Collects the digits without the point: "1.5e-07" leaves "15" here and -7 in exponent.
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  ++p;  // 'e'
  int exponent = 0;
  // std::from_chars does not accept a leading plus sign, so it is skipped.
  std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);

  auto add = [&text, &n](const char* from, int length) {
    std::memcpy(text + n, from, static_cast<std::size_t>(length));
    n += static_cast<std::size_t>(length);
  };
  // Plain notation covers exponents -5 to 15: 1e-5 prints as 0.00001 and 1e15 as
  // 1000000000000000.0, while 1e-6 and 1e16 keep the exponent.
  if (exponent >= -5 && exponent < 16) {
    if (exponent >= 0) {
      const int integer_digits = exponent + 1;
      // 1500 has digits "15" and four integer digits, so two zeros are added and then ".0", which
      // keeps it recognisable as a double.
      if (count <= integer_digits) {
        add(digits, count);
        for (int i = count; i < integer_digits; ++i) text[n++] = '0';
        add(".0", 2);
      } else {
        // 12.5 has digits "125" and exponent 1: two digits go before the point and one after.
        add(digits, integer_digits);
        text[n++] = '.';
        add(digits + integer_digits, count - integer_digits);
      }
    } else {
      add("0.", 2);
      // 0.05 has exponent -2, hence one zero between the point and the digits.
      for (int i = 0; i < -exponent - 1; ++i) text[n++] = '0';
      add(digits, count);
    }
    out.put(std::string_view(text, n));
    return;
  }
  text[n++] = digits[0];
  if (count > 1) {
    text[n++] = '.';
    add(digits + 1, count - 1);
  }
  text[n++] = 'e';
  // Written without plus sign or padding, so 1.5e-07 becomes 1.5e-7 and 1e+20 becomes 1e20.
  const auto tail = std::to_chars(text + n, text + sizeof text, exponent);
  out.put(std::string_view(text, static_cast<std::size_t>(tail.ptr - text)));
}

namespace {

// Takes four digits per step, then one: 12345 adds 4 and leaves 1, giving 5. Zero counts as one
// digit.
std::size_t decimal_digits(std::uint64_t u) {
  std::size_t n = 1;
  for (; u >= 10000; u /= 10000) n += 4;
  for (; u >= 10; u /= 10) ++n;
  return n;
}

// The output size, assuming no string needs escapes (a double counts as its
// longest form), to reserve up front.
template <bool Pretty>
std::size_t size_hint(const Value& v, std::size_t indent) {
  const Value::Storage& s = v.storage();
  // The case numbers are the positions of the alternatives in Value::Storage, here and in
  // Writer::value. Reordering the alternatives means changing both, or get_if returns null and is
  // dereferenced.
  switch (s.index()) {
    case 2: return decimal_digits(*std::get_if<std::uint64_t>(&s));
    // Negated as unsigned because the magnitude of the smallest int64 does not fit the signed
    // type.
    case 3: return 1 + decimal_digits(0 - static_cast<std::uint64_t>(*std::get_if<std::int64_t>(&s)));
    // Sign, 17 digits, point and an exponent such as "e-308": 1 + 17 + 1 + 5.
    case 4: return 24;
    case 5: return std::get_if<std::string>(&s)->size() + 2;
    case 6: {
      const Array& items = *std::get_if<Array>(&s);
      std::size_t n = 2 + (Pretty && !items.empty() ? 1 + indent : 0);
      // Each item is charged a comma, so the hint is one byte over for a non-empty array: [1,2]
      // counts 6 and prints 5.
      for (const Value& item : items) n += 1 + (Pretty ? 1 + indent + 2 : 0) + size_hint<Pretty>(item, indent + 2);
      return n;
    }
    case 7: {
      const Object& members = *std::get_if<Object>(&s);
      std::size_t n = 2 + (Pretty && !members.empty() ? 1 + indent : 0);
      for (const Member& member : members) {
        n +=
            1 + (Pretty ? 1 + indent + 2 + 2 : 1) + member.key.size() + 2 + size_hint<Pretty>(member.value, indent + 2);
      }
      return n;
    }
    // Null, booleans and the valueless state; "false" is the longest.
    default: return 5;
  }
}

template <bool Pretty>
class Writer {
 public:
  explicit Writer(detail::Output& out) : out_(out) {}

  // The indent counts spaces, not levels, and grows by 2 with each container.
  void value(const Value& v, std::size_t indent) {
    const Value::Storage& s = v.storage();
    switch (s.index()) {
      case 0: out_.put("null"); return;
      case 1: out_.put(*std::get_if<bool>(&s) ? "true" : "false"); return;
      case 2: append_integer(out_, *std::get_if<std::uint64_t>(&s)); return;
      case 3: append_integer(out_, *std::get_if<std::int64_t>(&s)); return;
      case 4: detail::append_double(out_, *std::get_if<double>(&s)); return;
      case 5: detail::append_quoted(out_, *std::get_if<std::string>(&s)); return;
      case 6: array(*std::get_if<Array>(&s), indent); return;
      case 7: object(*std::get_if<Object>(&s), indent); return;
      default: out_.put("null"); return;  // valueless after a failed assignment
    }
  }

 private:
  void array(const Array& items, std::size_t indent) {
    // Returning early keeps an empty array on one line in the pretty form as well.
    if (items.empty()) {
      out_.put("[]");
      return;
    }
    out_.put('[');
    bool first = true;
    for (const Value& item : items) {
      if (!first) out_.put(',');
      first = false;
      line(indent + 2);
      value(item, indent + 2);
    }
    line(indent);
    out_.put(']');
  }

  // Members are printed in the order they are stored; nothing is sorted here.
  void object(const Object& members, std::size_t indent) {
    if (members.empty()) {
      out_.put("{}");
      return;
    }
    out_.put('{');
    bool first = true;
    for (const Member& member : members) {
      if (!first) out_.put(',');
      first = false;
      line(indent + 2);
      detail::append_quoted(out_, member.key);
      out_.put(Pretty ? ": " : ":");
      value(member.value, indent + 2);
    }
    line(indent);
    out_.put('}');
  }

  void line(std::size_t indent) {
    if constexpr (Pretty) {
      char* at = out_.claim(1 + indent);
      at[0] = '\n';
      std::memset(at + 1, ' ', indent);
    }
  }

  detail::Output& out_;
};

}  // namespace

std::string write(const Value& value) {
  // Only a reservation: escapes can make the text longer, and the buffer then grows.
  detail::Output out(size_hint<false>(value, 0));
  Writer<false>(out).value(value, 0);
  return out.take();
}

std::string write_pretty(const Value& value) {
  detail::Output out(size_hint<true>(value, 0));
  Writer<true>(out).value(value, 0);
  return out.take();
}

std::string quote(std::string_view text) {
  detail::Output out(text.size() + 2);
  detail::append_quoted(out, text);
  return out.take();
}

std::string format_double(double d) {
  detail::Output out(24);
  detail::append_double(out, d);
  return out.take();
}

}  // namespace quillory::json
