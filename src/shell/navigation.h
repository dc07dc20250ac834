// Where a URI may go: the app's own pages stay in the web view, web, mail
// and phone addresses go to the system's opener, everything else is refused.
#pragma once

#include <string>
#include <string_view>

namespace quillory::shell {

enum class UriRoute {
  App,       // the app's own origin, quillory://app/, served inside the web view
  External,  // handed to the system's default handler
  Refused,   // file:, javascript:, data:, another quillory host, custom schemes, malformed text
};

// The scheme of an absolute URI, lower-cased (RFC 3986 section 3.1); empty when
// the text does not start with one.
std::string uri_scheme(std::string_view uri);

// Whether the URI lies in the app's one origin: scheme "quillory" (any case),
// host exactly "app", no user or port. Any other host would be a second
// origin, with local storage of its own.
bool is_app_uri(std::string_view uri);

UriRoute route_for(std::string_view uri);

// Why the opener refuses a URI that route_for does not send outside, as the
// end of a sentence: "only http, https, mailto and tel addresses are opened",
// or what is wrong with an address of one of those schemes.
std::string_view refusal_reason(std::string_view uri);

}  // namespace quillory::shell
