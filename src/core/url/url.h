// Web addresses as the WHATWG URL Standard defines them: the basic URL parser
// (no state override), host parsing with IPv4, IPv6, opaque hosts and IDNA
// through ICU's UTS #46, the URL serializer, and the
// application/x-www-form-urlencoded parser and serializer.
// @see https://url.spec.whatwg.org/
//
// Input is UTF-8; ill-formed sequences are read as U+FFFD, the way a browser
// turns a string with lone surrogates into a scalar value string.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory::url {

// Why an input is not a URL. Each kind has one fixed description.
enum class Failure : std::uint8_t {
  EmptyHost,                  // "empty host": a special URL or a user@ without a host
  InvalidDomain,              // "invalid international domain name": UTS #46 refused the domain
  InvalidPort,                // "invalid port number": not digits, or above 65535
  InvalidIpv4Address,         // "invalid IPv4 address": a host ending in a number that is no IPv4
  InvalidIpv6Address,         // "invalid IPv6 address": a bracketed host that is no IPv6
  InvalidDomainCharacter,     // "invalid domain character": a forbidden code point in a host
  RelativeUrlWithoutBase,     // "relative URL without a base"
  RelativeUrlWithOpaqueBase,  // "relative URL with a cannot-be-a-base base"
  SetHostOnOpaquePath,        // "a cannot-be-a-base URL doesn’t have a host to set" (setters only)
  Overflow,                   // "URLs more than 4 GB are not supported"
};

// The exact text of a failure kind (UTF-8; the apostrophe is U+2019).
std::string_view describe(Failure failure);

// A parsed URL, kept as its serialization plus the offsets of its parts, so
// every accessor is a view into href().
struct Url {
  // Lower-case scheme, without ":".
  std::string_view scheme() const { return view(0, scheme_end_); }
  std::string_view username() const { return view(username_start_, username_end_); }
  std::string_view password() const { return view(password_start_, password_end_); }
  // The serialized host (an IPv6 address in brackets); none when the host is null.
  // An empty host (as in "file:///x") is an empty string, not none.
  std::optional<std::string_view> host() const;
  // None when the port is null, which includes a port equal to the scheme's default.
  std::optional<std::uint16_t> port() const;
  // The serialized path: an opaque path as is, otherwise "/" before each segment.
  std::string_view path() const { return view(path_start_, path_end_); }
  // Without the leading "?"; none when the query is null ("" for a bare "?").
  std::optional<std::string_view> query() const;
  // Without the leading "#"; none when the fragment is null.
  std::optional<std::string_view> fragment() const;
  const std::string& href() const { return href_; }

  bool has_opaque_path() const { return opaque_path_; }
  // One of ftp, file, http, https, ws, wss.
  bool is_special() const;
  // The ASCII serialization of the URL's origin ("null" for an opaque origin).
  std::string origin() const;

  // Replaces the query as the standard's query state writes it: `query` (no
  // leading "?") is percent-encoded with the (special-)query set. None removes
  // the query, "?" included.
  void set_query(std::optional<std::string_view> query);

  bool operator==(const Url& other) const { return href_ == other.href_; }

 private:
  friend struct Builder;
  std::string_view view(std::uint32_t from, std::uint32_t to) const {
    return std::string_view(href_).substr(from, to - from);
  }

  static constexpr std::uint32_t none = UINT32_MAX;

  std::string href_;
  std::uint32_t scheme_end_ = 0;
  std::uint32_t username_start_ = 0, username_end_ = 0;
  std::uint32_t password_start_ = 0, password_end_ = 0;
  std::uint32_t host_start_ = none, host_end_ = none;  // none: null host
  std::uint32_t port_ = none;                          // none: null port
  std::uint32_t path_start_ = 0, path_end_ = 0;
  std::uint32_t query_start_ = none;     // index after "?"
  std::uint32_t fragment_start_ = none;  // index after "#"
  bool opaque_path_ = false;
};

// The basic URL parser. `base`, when given, resolves relative input. Safe to
// call from several threads at once; the time is linear in the input's length.
std::expected<Url, Failure> parse(std::string_view input, const Url* base = nullptr);

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded parsing: sequences split at "&", empty
// ones skipped, "+" read as a space, percent escapes resolved, ill-formed
// UTF-8 replaced by U+FFFD.
FormPairs parse_form(std::string_view input);

// application/x-www-form-urlencoded serializing: name=value joined by "&",
// space as "+", everything outside the form set percent-encoded.
std::string serialize_form(std::span<const std::pair<std::string, std::string>> pairs);

}  // namespace quillory::url
