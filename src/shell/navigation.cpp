#include "shell/navigation.h"

#include <algorithm>
#include <array>

#include "shell/assets.h"

namespace quillory::shell {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

UriRoute route_for(std::string_view uri) {
  static constexpr std::array<std::string_view, 4> external{"http", "https", "mailto", "tel"};
  std::string scheme = uri_scheme(uri);
  if (scheme == kScheme) return UriRoute::App;
  if (std::ranges::find(external, scheme) == external.end()) return UriRoute::Refused;
  std::string_view rest = uri.substr(scheme.size() + 1);
  if (rest.empty()) return UriRoute::Refused;
  if ((scheme == "http" || scheme == "https") && (!rest.starts_with("//") || rest.size() == 2)) {
    return UriRoute::Refused;
  }
  // The opener receives the text as one argument; whitespace and control
  // characters never belong in a URI it should act on.
  bool clean = std::ranges::none_of(uri, [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
  return clean ? UriRoute::External : UriRoute::Refused;
}

}  // namespace quillory::shell
