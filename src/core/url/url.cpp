// The basic URL parser (without state override) and the URL serializer.
// @see https://url.spec.whatwg.org/#concept-basic-url-parser
//
// The parser walks UTF-8 bytes instead of code points: every delimiter is
// ASCII and every non-ASCII byte is percent-encoded or handed to the host
// parser, so the result is the same. A path is kept serialized ("/" before
// each segment) while it is built; shortening cuts at the last "/".
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/url/encoding.h"
#include "core/url/url.h"

namespace quillory::url {

std::string_view describe(Failure failure) {
  switch (failure) {
    case Failure::EmptyHost: return "empty host";
    case Failure::InvalidDomain: return "invalid international domain name";
    case Failure::InvalidPort: return "invalid port number";
    case Failure::InvalidIpv4Address: return "invalid IPv4 address";
    case Failure::InvalidIpv6Address: return "invalid IPv6 address";
    case Failure::InvalidDomainCharacter: return "invalid domain character";
    case Failure::RelativeUrlWithoutBase: return "relative URL without a base";
    case Failure::RelativeUrlWithOpaqueBase: return "relative URL with a cannot-be-a-base base";
    case Failure::SetHostOnOpaquePath: return "a cannot-be-a-base URL doesn\u2019t have a host to set";
    case Failure::Overflow: return "URLs more than 4 GB are not supported";
  }
  return "invalid URL";
}

namespace {

using detail::percent_encode;

constexpr int kEof = -1;
// Offsets are 32-bit; UINT32_MAX itself marks an absent part.
constexpr std::size_t kMaxLength = UINT32_MAX;

constexpr bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_scheme_byte(int c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }
constexpr char to_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// The default port of a special scheme; -1 for file (special, no port); -2
// for a scheme that is not special.
int special_port(std::string_view scheme) {
  switch (scheme.size()) {
    case 2: return scheme == "ws" ? 80 : -2;
    case 3: return scheme == "wss" ? 443 : scheme == "ftp" ? 21 : -2;
    case 4: return scheme == "http" ? 80 : scheme == "file" ? -1 : -2;
    case 5: return scheme == "https" ? 443 : -2;
    default: return -2;
  }
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

bool iequals(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
  }
  return true;
}

// Bytes that end a run the parser skips over: a few printable ones.
struct ByteSet {
  std::array<bool, 256> bits{};
  std::string_view members;

  constexpr explicit ByteSet(std::string_view bytes) : members(bytes) {
    for (char b : bytes) bits[static_cast<unsigned char>(b)] = true;
  }
  constexpr bool contains(unsigned char byte) const { return bits[byte]; }
  constexpr std::string_view listed() const { return members; }
  static constexpr bool holds_outside() { return false; }
};
constexpr ByteSet kAuthorityStops("@/?#");
constexpr ByteSet kSpecialAuthorityStops("@/?#\\");
constexpr ByteSet kHostStops(":/?#[]");
constexpr ByteSet kSpecialHostStops(":/?#[]\\");
// What ends a path segment, and what the path set encodes, together.
constexpr detail::EncodeSet kSegmentSet = detail::kPathSet.with("/?#");
constexpr detail::EncodeSet kSpecialSegmentSet = kSegmentSet.with("\\");
constexpr ByteSet kSegmentStops("/?#");
constexpr ByteSet kSpecialSegmentStops("/?#\\");
constexpr ByteSet kQueryStops("#");

constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;

std::uint64_t load_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The index of the first byte below 0x20 or above 0x7F, or the size. Before
// it there is nothing to repair and nothing to strip. Eight bytes at a time,
// as addresses are mostly printable ASCII.
std::size_t first_unusual_byte(std::string_view s) {
  auto unusual = [](std::uint64_t w) { return ((w - kOnes * 0x20) | w) & kHighs; };
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // A borrow of the subtraction only runs upwards from a byte below 0x20,
    // so the lowest flagged byte of a word is the first unusual one.
    auto index_in_word = [](std::uint64_t flags) { return static_cast<std::size_t>(std::countr_zero(flags)) / 8; };
    for (; i + 8 <= s.size(); i += 8) {
      if (const std::uint64_t flags = unusual(load_word(s.data() + i))) return i + index_in_word(flags);
    }
    if (i < s.size() && s.size() >= 8) {
      // The rest as the last eight bytes, whose earlier ones are known to be usual.
      const std::size_t at = s.size() - 8;
      const std::uint64_t flags = unusual(load_word(s.data() + at));
      return flags != 0 ? at + index_in_word(flags) : s.size();
    }
  } else {
    while (i + 8 <= s.size() && !unusual(load_word(s.data() + i))) i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Whether a byte below 0x20 (a tab or newline to strip, say) occurs.
bool has_control_byte(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    const std::uint64_t w = load_word(s.data() + i);
    if ((w - kOnes * 0x20) & ~w & kHighs) return true;
  }
  for (; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) < 0x20) return true;
  }
  return false;
}

// Appends input[from, from + length) to `out`. A short run is moved as one
// sixteen-byte block when the input has the bytes: no call to memcpy.
void append_run(std::string& out, std::string_view input, std::size_t from, std::size_t length) {
#if defined(__SSE2__)
  if (length <= 16 && from + 16 <= input.size()) {
    const std::size_t size = out.size();
    out.resize_and_overwrite(size + 16, [&](char* text, std::size_t) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input.data() + from));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(text + size), block);
      return size + length;
    });
    return;
  }
#endif
  out.append(input.data() + from, length);
}

// Appends `input` from `from` on to `out`, percent-encoding the bytes in Set,
// up to the first byte in `stops` (which Set holds too). Returns that byte's
// index, or the input's size.
template <const detail::EncodeSet& Set>
std::size_t encode_until(std::string& out, std::string_view input, std::size_t from, const ByteSet& stops) {
  for (;;) {
    const std::size_t i = detail::find_in_set<Set>(input, from);
    append_run(out, input, from, i - from);
    if (i == input.size() || stops.contains(static_cast<unsigned char>(input[i]))) return i;
    detail::percent_encode_byte(out, static_cast<unsigned char>(input[i]));
    from = i + 1;
  }
}

bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }

bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

enum class State : std::uint8_t {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

}  // namespace

// The URL record while it is parsed. Each part is appended to the
// serialization in the order the serializer writes it, so the text is done
// when the parse ends and no part is copied twice; the offsets mark the parts.
struct Builder {
  static constexpr std::size_t npos = std::string::npos;

  std::string out;
  int port_kind = -2;  // special_port(scheme)
  std::size_t scheme_end = 0;
  std::size_t username_start = 0, username_end = 0, password_start = 0, password_end = 0;
  std::size_t host_start = npos, host_end = npos;  // npos: null host
  std::optional<std::uint16_t> port;
  std::size_t path_start = 0;                             // the path runs to the query, fragment or end
  std::size_t query_start = npos, fragment_start = npos;  // after "?" and "#"
  bool opaque = false;
  bool userinfo = false, password = false;  // an "@" was read; its text had a ":"

  bool special() const { return port_kind != -2; }
  bool is_file() const { return port_kind == -1; }
  bool has_host() const { return host_start != npos; }
  std::string_view scheme() const { return std::string_view(out).substr(0, scheme_end); }
  // The path while it is the last part written.
  std::string_view path() const { return std::string_view(out).substr(path_start); }

  void set_scheme(std::string_view s) {
    out.resize_and_overwrite(s.size() + 1, [s](char* text, std::size_t) {
      for (std::size_t i = 0; i < s.size(); ++i) text[i] = to_lower(static_cast<unsigned char>(s[i]));
      text[s.size()] = ':';
      // Not the second argument: libstdc++ 12 passes the capacity there.
      return s.size() + 1;
    });
    scheme_end = s.size();
    port_kind = special_port(scheme());
    username_start = username_end = password_start = password_end = path_start = out.size();
  }

  void open_authority() {
    out += "//";
    username_start = username_end = password_start = password_end = out.size();
  }

  // The text before an "@" of the authority: the username, and after its
  // first ":" the password. An earlier "@" belongs to the userinfo too.
  void add_userinfo(std::string_view text) {
    if (userinfo) {
      out += "%40";
    } else {
      open_authority();
      userinfo = true;
    }
    for (char byte : text) {
      if (byte == ':' && !password) {
        username_end = out.size();
        out.push_back(':');
        password_start = out.size();
        password = true;
      } else if (detail::kUserinfoSet.contains(static_cast<unsigned char>(byte))) {
        detail::percent_encode_byte(out, static_cast<unsigned char>(byte));
      } else {
        out.push_back(byte);
      }
    }
  }

  // Closes the userinfo ("@" only when it is not empty, ":" only before a
  // password) and marks where the host begins.
  void start_host() {
    if (!userinfo) {
      open_authority();
    } else {
      if (!password) {
        username_end = password_start = out.size();
      } else if (out.size() == password_start) {
        out.pop_back();
        password_start = username_end;
      }
      password_end = out.size();
      if (out.size() > username_start) out.push_back('@');
    }
    host_start = out.size();
  }
  void end_host() { host_end = path_start = out.size(); }
  void set_host(std::string_view host) {
    start_host();
    out.append(host);
    end_host();
  }
  void set_host(std::optional<std::string_view> host) {
    if (host) set_host(*host);
  }

  void set_port(std::uint16_t value) {
    port = value;
    char text[8];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    out.push_back(':');
    out.append(text, static_cast<std::size_t>(end - text));
    path_start = out.size();
  }

  // The base's "//", userinfo, host and port as it serialized them.
  void copy_authority(const Url& base) {
    if (base.host_start_ == Url::none) return;
    const std::size_t from = base.scheme_end_ + 1u, at = out.size();
    out.append(base.href_, from, base.path_start_ - from);
    auto moved = [&](std::uint32_t offset) { return at + (offset - from); };
    username_start = moved(base.username_start_);
    username_end = moved(base.username_end_);
    password_start = moved(base.password_start_);
    password_end = moved(base.password_end_);
    host_start = moved(base.host_start_);
    host_end = moved(base.host_end_);
    port = base.port();
    path_start = out.size();
  }

  void set_path(std::string_view path) {
    out.resize(path_start);
    out.append(path);
  }

  void shorten() {
    const std::string_view p = path();
    if (p.empty()) return;
    // A lone normalized drive letter ("/C:") of a file URL stays.
    if (is_file() && p.size() == 3 && is_alpha(p[1]) && p[2] == ':') return;
    out.resize(path_start + p.rfind('/'));
  }

  void start_query() {
    out.push_back('?');
    query_start = out.size();
  }
  void copy_query(const Url& base) {
    if (auto query = base.query()) {
      start_query();
      out.append(*query);
    }
  }
  void start_fragment() {
    out.push_back('#');
    fragment_start = out.size();
  }

  std::expected<Url, Failure> finish() && {
    std::size_t path_end = query_start != npos      ? query_start - 1
                           : fragment_start != npos ? fragment_start - 1
                                                    : out.size();
    // "/." keeps a path that starts with an empty segment from reading as a host.
    if (!has_host() && !opaque && path_end - path_start > 1 && out[path_start] == '/' && out[path_start + 1] == '/') {
      out.insert(path_start, "/.");
      for (std::size_t* offset : {&path_start, &path_end, &query_start, &fragment_start}) {
        if (*offset != npos) *offset += 2;
      }
    }
    if (out.size() >= kMaxLength) return std::unexpected(Failure::Overflow);
    // Offsets fit in 32 bits from here on; npos becomes Url::none.
    auto offset = [](std::size_t at) { return static_cast<std::uint32_t>(at); };
    Url url;
    url.scheme_end_ = offset(scheme_end);
    url.username_start_ = offset(username_start);
    url.username_end_ = offset(username_end);
    url.password_start_ = offset(password_start);
    url.password_end_ = offset(password_end);
    url.host_start_ = offset(host_start);
    url.host_end_ = offset(host_end);
    url.port_ = port ? *port : Url::none;
    url.path_start_ = offset(path_start);
    url.path_end_ = offset(path_end);
    url.query_start_ = offset(query_start);
    url.fragment_start_ = offset(fragment_start);
    url.opaque_path_ = opaque;
    url.href_ = std::move(out);
    return url;
  }
};

std::optional<std::string_view> Url::host() const {
  if (host_start_ == none) return std::nullopt;
  return view(host_start_, host_end_);
}

std::optional<std::uint16_t> Url::port() const {
  if (port_ == none) return std::nullopt;
  return static_cast<std::uint16_t>(port_);
}

std::optional<std::string_view> Url::query() const {
  if (query_start_ == none) return std::nullopt;
  std::uint32_t end = fragment_start_ == none ? static_cast<std::uint32_t>(href_.size()) : fragment_start_ - 1;
  return view(query_start_, end);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_start_ == none) return std::nullopt;
  return view(fragment_start_, static_cast<std::uint32_t>(href_.size()));
}

bool Url::is_special() const { return special_port(scheme()) != -2; }

std::string Url::origin() const {
  std::string_view s = scheme();
  if (s == "blob") {
    auto inner = parse(path());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
    return "null";
  }
  if (special_port(s) < 0) return "null";  // file and every non-special scheme: opaque
  std::string out(s);
  out += "://";
  out += host().value_or("");
  if (auto p = port()) {
    out += ':';
    out += std::to_string(*p);
  }
  return out;
}

void Url::set_query(std::optional<std::string_view> query) {
  std::string fragment_part;
  if (fragment_start_ != none) fragment_part = href_.substr(fragment_start_ - 1);
  href_.resize(path_end_);
  query_start_ = none;
  if (query) {
    std::string cleaned;
    std::string_view q = *query;
    if (q.find_first_of("\t\n\r") != std::string_view::npos) {
      for (char c : q) {
        if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
      }
      q = cleaned;
    }
    std::string repaired;
    if (!detail::is_valid_utf8(q)) {
      repaired = detail::repair_utf8(q);
      q = repaired;
    }
    href_ += '?';
    query_start_ = static_cast<std::uint32_t>(href_.size());
    if (is_special()) {
      percent_encode<detail::kSpecialQuerySet>(href_, q);
    } else {
      percent_encode<detail::kQuerySet>(href_, q);
    }
  } else if (opaque_path_ && fragment_part.empty()) {
    // With neither query nor fragment behind it, an opaque path loses its trailing spaces.
    while (href_.size() > path_start_ && href_.back() == ' ') href_.pop_back();
    path_end_ = static_cast<std::uint32_t>(href_.size());
  }
  if (!fragment_part.empty()) {
    fragment_start_ = static_cast<std::uint32_t>(href_.size() + 1);
    href_ += fragment_part;
  }
}

std::expected<Url, Failure> parse(std::string_view raw, const Url* base) {
  if (raw.size() >= kMaxLength) return std::unexpected(Failure::Overflow);

  // Leading and trailing C0 controls and spaces go; so do tabs and newlines anywhere.
  std::size_t first = 0, last = raw.size();
  while (first < last && static_cast<unsigned char>(raw[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(raw[last - 1]) <= 0x20) --last;
  std::string_view input = raw.substr(first, last - first);
  std::string owned;
  const std::string_view unusual = input.substr(first_unusual_byte(input));
  if (!unusual.empty() && !detail::is_valid_utf8(unusual)) {
    owned = detail::repair_utf8(input);
    input = owned;
  }
  if (has_control_byte(unusual) &&
      (input.find('\t') != std::string_view::npos || input.find('\n') != std::string_view::npos ||
       input.find('\r') != std::string_view::npos)) {
    std::string stripped;
    stripped.reserve(input.size());
    for (char c : input) {
      if (c != '\t' && c != '\n' && c != '\r') stripped.push_back(c);
    }
    owned = std::move(stripped);
    input = owned;
  }
  if (input.size() >= kMaxLength) return std::unexpected(Failure::Overflow);

  Builder url;
  // Room for the input and a little growth (escapes, a longer host) in the one allocation.
  url.out.reserve(input.size() + 16);
  State state = State::SchemeStart;
  std::ptrdiff_t start = 0;  // where the scheme, authority or host text begins in `input`
  // The path segment being read is written straight into url.out, from this
  // offset (its "/") on; npos while no segment is open.
  std::size_t segment = std::string::npos;
  bool inside_brackets = false;
  std::uint32_t port_value = 0;
  bool port_digits = false;
  const auto n = static_cast<std::ptrdiff_t>(input.size());
  auto at = [&](std::ptrdiff_t i) -> int {
    return i >= 0 && i < n ? static_cast<unsigned char>(input[static_cast<std::size_t>(i)]) : kEof;
  };
  auto tail = [&](std::ptrdiff_t i) { return input.substr(static_cast<std::size_t>(i)); };
  auto slice = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
    return input.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  };

  for (std::ptrdiff_t p = 0;; ++p) {
    const int c = at(p);
    switch (state) {
      case State::SchemeStart:
        if (is_alpha(c)) {
          start = p;
          state = State::Scheme;
        } else {
          state = State::NoScheme;
          --p;
        }
        break;

      case State::Scheme:
        if (is_scheme_byte(c)) {
          // Part of the scheme, read at the ":".
          while (p + 1 < n && is_scheme_byte(static_cast<unsigned char>(input[static_cast<std::size_t>(p + 1)]))) ++p;
        } else if (c == ':') {
          url.set_scheme(slice(start, p));
          if (url.is_file()) {
            state = State::File;
          } else if (url.special() && base != nullptr && base->scheme() == url.scheme()) {
            state = State::SpecialRelativeOrAuthority;
          } else if (url.special()) {
            state = State::SpecialAuthoritySlashes;
          } else if (at(p + 1) == '/') {
            state = State::PathOrAuthority;
            ++p;
          } else {
            url.opaque = true;
            state = State::OpaquePath;
          }
        } else {
          state = State::NoScheme;
          p = -1;  // start over from the first byte
        }
        break;

      case State::NoScheme:
        if (base == nullptr) return std::unexpected(Failure::RelativeUrlWithoutBase);
        if (base->has_opaque_path() && c != '#') return std::unexpected(Failure::RelativeUrlWithOpaqueBase);
        if (base->has_opaque_path()) {
          url.set_scheme(base->scheme());
          url.set_path(base->path());
          url.opaque = true;
          url.copy_query(*base);
          url.start_fragment();
          state = State::Fragment;
        } else if (base->scheme() != "file") {
          state = State::Relative;
          --p;
        } else {
          state = State::File;
          --p;
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && at(p + 1) == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::Relative;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
          start = p + 1;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::Relative:
        url.set_scheme(base->scheme());
        if (c == '/' || (url.special() && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          url.copy_authority(*base);
          url.set_path(base->path());
          if (c == '?') {
            url.start_query();
            state = State::Query;
          } else if (c == '#') {
            url.copy_query(*base);
            url.start_fragment();
            state = State::Fragment;
          } else if (c != kEof) {
            url.shorten();
            state = State::Path;
            --p;
          } else {
            url.copy_query(*base);
          }
        }
        break;

      case State::RelativeSlash:
        if (url.special() && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
          start = p + 1;
        } else {
          url.copy_authority(*base);
          state = State::Path;
          --p;
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(p + 1) == '/') {
          ++p;
        } else {
          --p;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          start = p;
          --p;
        }
        break;

      case State::Authority:
        if (c != kEof && c != '@' && c != '/' && c != '?' && c != '#' && !(url.special() && c == '\\')) {
          // Skip to the next byte that matters.
          const auto from = static_cast<std::size_t>(p) + 1;
          p = static_cast<std::ptrdiff_t>(url.special() ? detail::find_in_set<kSpecialAuthorityStops>(input, from)
                                                        : detail::find_in_set<kAuthorityStops>(input, from)) -
              1;
        } else if (c == '@') {
          url.add_userinfo(slice(start, p));
          start = p + 1;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (url.special() && c == '\\')) {
          if (url.userinfo && p == start) return std::unexpected(Failure::EmptyHost);
          p = start - 1;  // the host begins after the last "@"
          state = State::Host;
        }
        break;

      case State::Host:
        if (c != kEof && c != ':' && c != '/' && c != '?' && c != '#' && c != '[' && c != ']' &&
            !(url.special() && c == '\\')) {
          const auto from = static_cast<std::size_t>(p) + 1;
          p = static_cast<std::ptrdiff_t>(url.special() ? detail::find_in_set<kSpecialHostStops>(input, from)
                                                        : detail::find_in_set<kHostStops>(input, from)) -
              1;
        } else if (c == ':' && !inside_brackets) {
          if (p == start) return std::unexpected(Failure::EmptyHost);
          url.start_host();
          if (auto host = detail::parse_host(slice(start, p), !url.special(), url.out); !host) {
            return std::unexpected(host.error());
          }
          url.end_host();
          state = State::Port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (url.special() && c == '\\')) {
          if (url.special() && p == start) return std::unexpected(Failure::EmptyHost);
          url.start_host();
          if (auto host = detail::parse_host(slice(start, p), !url.special(), url.out); !host) {
            return std::unexpected(host.error());
          }
          url.end_host();
          state = State::PathStart;
          --p;
        } else if (c == '[') {
          inside_brackets = true;
        } else if (c == ']') {
          inside_brackets = false;
        }
        break;

      case State::Port:
        if (is_digit(c)) {
          // All the digits in one go. Leading zeros are allowed, so only the value is bounded.
          for (int d = c; is_digit(d); d = at(++p)) {
            port_value = std::min<std::uint32_t>(port_value * 10 + static_cast<std::uint32_t>(d - '0'), 65536);
          }
          port_digits = true;
          --p;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (url.special() && c == '\\')) {
          if (port_digits) {
            if (port_value > 65535) return std::unexpected(Failure::InvalidPort);
            if (static_cast<int>(port_value) != url.port_kind) url.set_port(static_cast<std::uint16_t>(port_value));
          }
          state = State::PathStart;
          --p;
        } else {
          return std::unexpected(Failure::InvalidPort);
        }
        break;

      case State::File:
        // A file URL always has a host, empty unless a base or the input gives one.
        url.set_scheme("file");
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base != nullptr && base->scheme() == "file") {
          url.set_host(base->host());
          url.set_path(base->path());
          if (c == '?') {
            url.start_query();
            state = State::Query;
          } else if (c == '#') {
            url.copy_query(*base);
            url.start_fragment();
            state = State::Fragment;
          } else if (c != kEof) {
            if (!starts_with_windows_drive_letter(tail(p))) {
              url.shorten();
            } else {
              url.set_path("");
            }
            state = State::Path;
            --p;
          } else {
            url.copy_query(*base);
          }
        } else {
          url.set_host(std::string_view());
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
          start = p + 1;
        } else {
          if (base != nullptr && base->scheme() == "file") {
            url.set_host(base->host());
            std::string_view base_path = base->path();
            // Keep the base's drive letter: its first segment, "/C:".
            bool base_drive = base_path.size() >= 3 && is_alpha(base_path[1]) && base_path[2] == ':' &&
                              (base_path.size() == 3 || base_path[3] == '/');
            if (!starts_with_windows_drive_letter(tail(p)) && base_drive) {
              url.out.append(base_path.substr(0, 3));
            }
          } else {
            url.set_host(std::string_view());
          }
          state = State::Path;
          --p;
        }
        break;

      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          std::string_view text = slice(start, p);
          --p;
          if (is_windows_drive_letter(text)) {
            // Not a host: the drive letter opens the path.
            url.set_host(std::string_view());
            segment = url.out.size();
            url.out.push_back('/');
            url.out.append(text);
            state = State::Path;
          } else if (text.empty()) {
            url.set_host(std::string_view());
            state = State::PathStart;
          } else {
            url.start_host();
            if (auto host = detail::parse_host(text, false, url.out); !host) return std::unexpected(host.error());
            if (std::string_view(url.out).substr(url.host_start) == "localhost") url.out.resize(url.host_start);
            url.end_host();
            state = State::PathStart;
          }
        }
        break;

      case State::PathStart:
        if (url.special()) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          url.start_query();
          state = State::Query;
        } else if (c == '#') {
          url.start_fragment();
          state = State::Fragment;
        } else if (c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        }
        break;

      case State::Path:
        // Segment after segment, until the query, the fragment or the end.
        for (int d = c;;) {
          if (d == kEof || d == '/' || (url.special() && d == '\\') || d == '?' || d == '#') {
            const bool slash = d == '/' || (url.special() && d == '\\');
            if (segment == std::string::npos) {
              segment = url.out.size();
              url.out.push_back('/');
            }
            const std::string_view text = std::string_view(url.out).substr(segment + 1);
            // Dot segments start with "." or its escape; the first byte rules out most segments.
            const bool maybe_dot = !text.empty() && (text[0] == '.' || text[0] == '%');
            if (maybe_dot && is_double_dot(text)) {
              url.out.resize(segment);
              url.shorten();
              if (!slash) url.out.push_back('/');
            } else if (maybe_dot && is_single_dot(text)) {
              url.out.resize(segment);
              if (!slash) url.out.push_back('/');
            } else if (url.is_file() && segment == url.path_start && is_windows_drive_letter(text)) {
              url.out[url.path_start + 2] = ':';
            }
            segment = std::string::npos;
            if (d == '?') {
              url.start_query();
              state = State::Query;
              break;
            }
            if (d == '#') {
              url.start_fragment();
              state = State::Fragment;
              break;
            }
            if (d == kEof) break;
            d = at(++p);
          } else {
            // The rest of the segment in one go, encoded as it is copied.
            if (segment == std::string::npos) {
              segment = url.out.size();
              url.out.push_back('/');
            }
            const auto from = static_cast<std::size_t>(p);
            p = static_cast<std::ptrdiff_t>(
                url.special() ? encode_until<kSpecialSegmentSet>(url.out, input, from, kSpecialSegmentStops)
                              : encode_until<kSegmentSet>(url.out, input, from, kSegmentStops));
            d = at(p);
          }
        }
        break;

      case State::OpaquePath:
        if (c == '?') {
          url.start_query();
          state = State::Query;
        } else if (c == '#') {
          url.start_fragment();
          state = State::Fragment;
        } else if (c == ' ') {
          // A space right before the query or fragment would be lost as trailing space.
          const int next = at(p + 1);
          url.out += next == '?' || next == '#' ? "%20" : " ";
        } else if (c != kEof) {
          std::ptrdiff_t end = p;
          while (end < n) {
            char b = input[static_cast<std::size_t>(end)];
            if (b == '?' || b == '#' || b == ' ') break;
            ++end;
          }
          percent_encode<detail::kC0ControlSet>(url.out, slice(p, end));
          p = end - 1;
        }
        break;

      case State::Query:
        if (c == '#') {
          url.start_fragment();
          state = State::Fragment;
        } else if (c != kEof) {
          // The query set holds "#", so one scan finds both the escapes and the end.
          const auto from = static_cast<std::size_t>(p);
          const std::size_t end = url.special()
                                      ? encode_until<detail::kSpecialQuerySet>(url.out, input, from, kQueryStops)
                                      : encode_until<detail::kQuerySet>(url.out, input, from, kQueryStops);
          p = static_cast<std::ptrdiff_t>(end) - 1;
        }
        break;

      case State::Fragment:
        if (c != kEof) {
          percent_encode<detail::kFragmentSet>(url.out, tail(p));
          p = n - 1;
        }
        break;
    }
    if (p >= n) break;
  }
  return std::move(url).finish();
}

}  // namespace quillory::url
