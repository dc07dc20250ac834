// Where a URI may go: the app's own scheme stays in the web view, web, mail
// and phone addresses go to the system's opener, everything else is refused.
#pragma once

#include <string>
#include <string_view>

namespace quillory::shell {

enum class UriRoute {
  App,       // served by the app's scheme inside the web view
  External,  // handed to the system's default handler
  Refused,   // file:, javascript:, data:, custom schemes, malformed text
};

// The scheme of an absolute URI, lower-cased (RFC 3986 section 3.1); empty when
// the text does not start with one.
std::string uri_scheme(std::string_view uri);

UriRoute route_for(std::string_view uri);

}  // namespace quillory::shell
