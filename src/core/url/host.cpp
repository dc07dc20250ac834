// Host parsing: domains through UTS #46, IPv4 in all its legacy spellings,
// IPv6, and opaque hosts of non-special URLs.
// @see https://url.spec.whatwg.org/#host-parsing
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <iterator>
#include <optional>

#include "core/url/encoding.h"

namespace quillory::url::detail {
namespace {

// The forbidden host code points that are bytes; a byte beyond ASCII is part
// of a UTF-8 sequence and never forbidden here.
constexpr std::array<bool, 256> kForbiddenHostBytes = [] {
  std::array<bool, 256> bits{};
  // The explicit length 17 is needed because the literal begins with a NUL byte, which would
  // otherwise end it at once.
  for (char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) bits[static_cast<unsigned char>(c)] = true;
  return bits;
}();

// The forbidden domain code points: the above, C0 controls, "%" and DEL.
constexpr std::array<bool, 256> kForbiddenDomainBytes = [] {
  std::array<bool, 256> bits = kForbiddenHostBytes;
  for (int c = 0; c <= 0x1F; ++c) bits[static_cast<std::size_t>(c)] = true;
  bits['%'] = bits[0x7F] = true;
  return bits;
}();

constexpr bool is_forbidden_host_byte(unsigned char c) { return kForbiddenHostBytes[c]; }
constexpr bool is_forbidden_domain_byte(unsigned char c) { return kForbiddenDomainBytes[c]; }

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// ---- IPv4 -------------------------------------------------------------------

// Values above 2^32 are all equally out of range; saturating keeps the
// arithmetic bounded for arbitrarily long digit runs.
constexpr std::uint64_t kIpv4Saturated = (std::uint64_t{1} << 32) + 1;

// The IPv4 number parser: decimal, "0x" hexadecimal or "0" octal.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part is no number, so "1..2" fails as an address instead of reading the gap as 0.
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // A lone "0" is too short for either prefix and stays decimal. "0x" with nothing after it leaves
  // no digits and yields 0.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    // "010" becomes "10" in radix 8, which is 8.
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    int digit = hex_value(c);
    // The radix bounds the digit, so "08" fails as octal and "1a" fails as decimal.
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = std::min(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit), kIpv4Saturated);
  }
  return value;
}

// Decides whether a domain must be an IPv4 address. Once this is true, parse_host no longer
// accepts the text as a name, so "a.1" is an error.
bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    if (input.size() == 1) return false;
    // Just one trailing dot is dropped: "1.2.3.4." still counts, while "1.." leaves an empty last
    // label and does not.
    input.remove_suffix(1);
  }
  std::size_t dot = input.rfind('.');
  std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // Every IPv4 number (decimal, "0x" hexadecimal, "0" octal) starts with a digit.
  if (last.empty() || last[0] < '0' || last[0] > '9') return false;
  // Digits alone are enough, even if they do not parse: "09" is bad octal, but it must reach
  // parse_ipv4 and be refused there.
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && c >= '0' && c <= '9';
  // Otherwise only a "0x" hexadecimal number can still parse.
  return all_digits || parse_ipv4_number(last).has_value();
}

// Reads one to four parts, where the last part fills all the bytes the earlier ones leave. "127.1"
// has 127 as the top byte and 1 in the lower 24 bits, giving 127.0.0.1.
std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = input.find('.', start);
    std::string_view part = input.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Tested before the part is stored, so a fifth part fails instead of writing past the array.
    if (count == 4) return std::nullopt;
    auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  std::uint64_t last = numbers[count - 1];
  // The limit is 2^32 for a single part, 2^24 for two, 2^16 for three and 2^8 for four. Saturated
  // values exceed each of these.
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t ipv4 = last;
  // Part i belongs in byte 3 - i from the bottom. The ranges checked above keep the parts from
  // overlapping, so adding them cannot carry.
  for (std::size_t i = 0; i + 1 < count; ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

void serialize_ipv4(std::uint32_t address, std::string& out) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    // Three digits are the most a byte needs, and to_chars writes no terminator.
    char digits[4];
    const char* end = std::to_chars(digits, digits + sizeof digits, (address >> shift) & 0xFF).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
    if (shift != 0) out.push_back('.');
  }
}

// ---- IPv6 -------------------------------------------------------------------

using Ipv6 = std::array<std::uint16_t, 8>;

// Takes the text between the brackets. Pieces are stored from the left as they are read, and
// `compress` remembers where "::" stood so that the pieces after it can be moved to the right end
// afterwards.
std::optional<Ipv6> parse_ipv6(std::string_view input) {
  Ipv6 address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t p = 0;
  const std::size_t n = input.size();
  // Reading past the end gives -1, which equals no byte, so the lookaheads below need no length
  // checks.
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // The "::" takes up one zero piece itself, so `compress` is the index of the piece after it.
    compress = ++piece_index;
  }
  while (at(p) != -1) {
    if (piece_index == 8) return std::nullopt;
    if (at(p) == ':') {
      // A second "::" would leave the number of zeros on each side undecided.
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    // At most four digits are taken; a fifth one matches none of the branches below and fails.
    while (length < 4 && at(p) != -1 && hex_value(static_cast<char>(at(p))) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      // The digits were read as hexadecimal but belong to a dotted IPv4 tail, so step back and
      // read them again as decimal.
      p -= static_cast<std::size_t>(length);
      // The IPv4 tail fills two pieces, so it can start at piece 6 at the latest.
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (at(p) < '0' || at(p) > '9') return std::nullopt;
        while (at(p) >= '0' && at(p) <= '9') {
          int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            // A second digit after a leading 0 is refused, so "01" is no octal number here, unlike
            // in parse_ipv4.
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two numbers share a piece: 192 then 168 gives 192 * 256 + 168 = 0xC0A8.
        address[static_cast<std::size_t>(piece_index)] =
            static_cast<std::uint16_t>(address[static_cast<std::size_t>(piece_index)] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    } else if (at(p) == ':') {
      ++p;
      // A single ":" must be followed by something. In "1::" the second colon is still ahead, so
      // that passes.
      if (at(p) == -1) return std::nullopt;
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[static_cast<std::size_t>(piece_index)] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress != -1) {
    // Moves the pieces read after "::" to the end, last one first. For "::1" the 1 sits at index 1
    // with `compress` 1 and one swap to do, so indexes 7 and 1 change places and zeros fill the
    // gap.
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[static_cast<std::size_t>(piece_index)],
                address[static_cast<std::size_t>(compress + swaps - 1)]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // Without "::" all eight pieces must be written out.
    return std::nullopt;
  }
  return address;
}

void serialize_ipv6(const Ipv6& address, std::string& out) {
  // The first longest run of two or more zero pieces becomes "::".
  int compress = -1, longest = 1;
  for (int i = 0; i < 8;) {
    if (address[static_cast<std::size_t>(i)] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[static_cast<std::size_t>(j)] == 0) ++j;
    // The strict comparison keeps the earlier of two equal runs, and starting `longest` at 1
    // leaves a single zero piece written as "0".
    if (j - i > longest) {
      longest = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char hex[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      // After an earlier piece its own ":" is already written, so one more completes the "::".
      out += i == 0 ? "::" : ":";
      // One less than the run, as the loop adds the last step.
      i += longest - 1;
      continue;
    }
    unsigned piece = address[static_cast<std::size_t>(i)];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (piece >> shift) & 15;
      // Leading zeros are skipped, but the lowest digit is written in any case, so a zero piece
      // gives "0".
      if (digit != 0 || started || shift == 0) {
        out.push_back(hex[digit]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
}

// ---- Domains ----------------------------------------------------------------

const UIDNA* uts46() {
  // Non-transitional processing with CheckBidi and CheckJoiners; without
  // UIDNA_USE_STD3_RULES. Hyphen and DNS length checks are filtered below.
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* handle = uidna_openUTS46(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ,
        &status);
    // A failed open is remembered as null for the rest of the process, and each later call for a
    // non-ASCII domain then fails.
    return U_SUCCESS(status) ? handle : nullptr;
  }();
  return idna;
}

// Errors that CheckHyphens=false and VerifyDnsLength=false do not raise.
constexpr std::uint32_t kIgnoredIdnaErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                             UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                             UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Domain to ASCII through UTS #46, appended to `out`, for a domain with a
// byte beyond ASCII.
std::expected<void, Failure> unicode_domain_to_ascii(std::string_view domain, std::string& out) {
  const UIDNA* idna = uts46();
  // ICU takes 32-bit lengths; this bound keeps the doubled buffer size within them too.
  if (idna == nullptr || domain.size() > INT32_MAX / 4) {
    return std::unexpected(Failure::InvalidDomain);
  }
  const std::size_t start = out.size();
  std::size_t room = std::max<std::size_t>(domain.size() * 2, 64);
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.resize(start + room);
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                            out.data() + start, static_cast<int32_t>(room), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      // On overflow ICU reports the full length it needs, so the second attempt has room. An exact
      // fit without a terminator is a warning, which U_FAILURE does not count.
      room = static_cast<std::size_t>(length);
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredIdnaErrors) != 0) {
      return std::unexpected(Failure::InvalidDomain);
    }
    out.resize(start + static_cast<std::size_t>(length));
    return {};
  }
  return std::unexpected(Failure::InvalidDomain);
}

// Domain to ASCII appended to `out`, for a domain with an escape or a byte
// beyond ASCII. A domain that is ASCII once decoded is only lower-cased,
// whatever ToASCII would say about its labels (an invalid "xn--" label
// included): browsers accept those.
std::expected<void, Failure> domain_to_ascii(std::string_view input, std::string& out) {
  // The parser's input is valid UTF-8; only decoded escapes can make it ill-formed.
  std::string decoded;
  if (input.find('%') != std::string_view::npos) {
    decoded = percent_decode(input);
    if (!is_valid_utf8(decoded)) return std::unexpected(Failure::InvalidDomain);
    // `input` now views `decoded`, which must therefore outlive every use below.
    input = decoded;
  }
  if (std::ranges::all_of(input, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::ranges::transform(input, std::back_inserter(out), ascii_lower);
    return {};
  }
  return unicode_domain_to_ascii(input, out);
}

}  // namespace

// Appends the serialized host to `out` and leaves the text before it alone. On failure `out` may
// keep partial output, so the caller has to discard it.
std::expected<void, Failure> parse_host(std::string_view input, bool is_opaque, std::string& out) {
  const std::size_t start = out.size();
  // Brackets are tested before `is_opaque`, as an IPv6 address is allowed in both kinds of URL.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::unexpected(Failure::InvalidIpv6Address);
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(Failure::InvalidIpv6Address);
    out.push_back('[');
    serialize_ipv6(*address, out);
    out.push_back(']');
    return {};
  }
  if (is_opaque) {
    for (char c : input) {
      if (is_forbidden_host_byte(static_cast<unsigned char>(c))) {
        return std::unexpected(Failure::InvalidDomainCharacter);
      }
    }
    percent_encode<kC0ControlSet>(out, input);
    // An empty opaque host succeeds here; EmptyHost is raised for domains alone.
    return {};
  }
  // ASCII without escapes, the common case: lower-cased and checked in one pass.
  bool forbidden = false;
  // Declared outside the callback so that its value afterwards tells whether the whole input was
  // copied.
  std::size_t i = 0;
  out.resize_and_overwrite(start + input.size(), [&](char* text, std::size_t) {
    for (; i < input.size(); ++i) {
      const auto byte = static_cast<unsigned char>(input[i]);
      if (byte >= 0x80 || byte == '%') break;
      text[start + i] = ascii_lower(static_cast<char>(byte));
      forbidden |= is_forbidden_domain_byte(byte);
    }
    // Not the second argument: libstdc++ 12 passes the capacity there.
    return start + i;
  });
  if (i < input.size()) {
    // Drop the partly copied prefix, because the domain is converted again from its first byte.
    out.resize(start);
    if (auto ascii = domain_to_ascii(input, out); !ascii) return ascii;
    // Checked on the result, since decoding can bring in new delimiters: "a%2Fb" turns into "a/b"
    // and is refused.
    forbidden = std::ranges::any_of(std::string_view(out).substr(start),
                                    [](char c) { return is_forbidden_domain_byte(static_cast<unsigned char>(c)); });
  }
  const std::string_view domain = std::string_view(out).substr(start);
  // Tested after conversion, which can leave nothing: a lone soft hyphen maps to an empty name.
  if (domain.empty()) return std::unexpected(Failure::EmptyHost);
  if (forbidden) return std::unexpected(Failure::InvalidDomainCharacter);
  if (ends_in_a_number(domain)) {
    auto ipv4 = parse_ipv4(domain);
    if (!ipv4) return std::unexpected(Failure::InvalidIpv4Address);
    // `domain` views `out`, so the address must be parsed before the text is cut off.
    out.resize(start);
    serialize_ipv4(*ipv4, out);
  }
  return {};
}

}  // namespace quillory::url::detail
