#include "shell/navigation.h"

#include <algorithm>
#include <array>

#include "shell/assets.h"

namespace quillory::shell {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::array<std::string_view, 4> kExternalSchemes{"http", "https", "mailto", "tel"};

// The opener receives the text as one argument; whitespace and control
// characters never belong in a URI it should act on.
bool has_space_or_control(std::string_view uri) {
  return std::ranges::any_of(uri, [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

// U+202A-U+202E and U+2066-U+2069 reorder the text around them, so an address
// would read otherwise than it leads ("…/gpj.exe" shown as "…/exe.jpg").
bool has_bidi_control(std::string_view uri) {
  for (std::size_t at = uri.find('\xE2'); at != std::string_view::npos; at = uri.find('\xE2', at + 1)) {
    if (at + 2 >= uri.size()) return false;
    auto second = static_cast<unsigned char>(uri[at + 1]);
    auto third = static_cast<unsigned char>(uri[at + 2]);
    if (second == 0x80 && third >= 0xAA && third <= 0xAE) return true;
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return true;
  }
  return false;
}

// An address of a scheme the opener takes, with nothing after the scheme (or
// an http one without its host).
bool is_incomplete(std::string_view uri, std::string_view scheme) {
  std::string_view rest = uri.substr(scheme.size() + 1);
  if (rest.empty()) return true;
  return (scheme == "http" || scheme == "https") && (!rest.starts_with("//") || rest.size() == 2);
}

}  // namespace

std::string uri_scheme(std::string_view uri) {
  if (uri.empty() || !is_alpha(uri.front())) return {};
  std::string scheme;
  for (char c : uri) {
    if (c == ':') return scheme;
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return {};
}

bool is_app_uri(std::string_view uri) {
  if (uri_scheme(uri) != kScheme) return false;
  std::string_view rest = uri.substr(kScheme.size() + 1);
  // The host as the web view sends it: a custom scheme's host keeps its case,
  // so "APP" would be an origin of its own.
  return rest == "//app" || rest.starts_with("//app/");
}

UriRoute route_for(std::string_view uri) {
  std::string scheme = uri_scheme(uri);
  if (scheme == kScheme) return is_app_uri(uri) ? UriRoute::App : UriRoute::Refused;
  if (std::ranges::find(kExternalSchemes, scheme) == kExternalSchemes.end()) return UriRoute::Refused;
  if (is_incomplete(uri, scheme) || has_space_or_control(uri) || has_bidi_control(uri)) return UriRoute::Refused;
  return UriRoute::External;
}

std::string_view refusal_reason(std::string_view uri) {
  std::string scheme = uri_scheme(uri);
  if (std::ranges::find(kExternalSchemes, scheme) == kExternalSchemes.end()) {
    return "only http, https, mailto and tel addresses are opened";
  }
  if (is_incomplete(uri, scheme)) return "it is not a complete address";
  if (has_space_or_control(uri)) return "it holds white space or a control character";
  if (has_bidi_control(uri)) return "it holds a character that reorders text (U+202A to U+202E, U+2066 to U+2069)";
  return "only http, https, mailto and tel addresses are opened";
}

}  // namespace quillory::shell
