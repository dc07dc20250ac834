/*
 * Runs tables of sample addresses through the functions that decide what becomes of a link:
 * whether it belongs to the app, goes to an outside program or is refused, what text explains a
 * refusal, and which scheme it has. The rows sit on both sides of each boundary, so a looser or
 * stricter rule turns a particular row red. The tests share no state and may run in any order.
 */
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "shell/navigation.h"

namespace quillory::shell {
namespace {

// Schemes match in any case (QUILLORY, HTTP), but the app's host must be exactly "app": APP is
// refused. The web schemes need "//" and something after it, while mailto and tel need only a
// non-empty rest.
TEST(Navigation, RoutesByScheme) {
  struct Case {
    const char* uri;
    UriRoute route;
  };
  // The text-reordering rows test the edges of two ranges, U+202A to U+202E and U+2066 to U+2069.
  // Their neighbours U+2029, U+2065 and U+206A lie just outside and stay External.
  for (const Case& c : std::initializer_list<Case>{
           {"quillory://app/index.html", UriRoute::App},
           {"QUILLORY://app/assets/a.js", UriRoute::App},
           {"quillory://app", UriRoute::App},
           // One origin only: any other host, user or port would be a second one.
           {"quillory://another-host/", UriRoute::Refused},
           {"quillory://APP/index.html", UriRoute::Refused},
           {"quillory://app.evil/index.html", UriRoute::Refused},
           {"quillory://application/", UriRoute::Refused},
           {"quillory://app:8080/", UriRoute::Refused},
           {"quillory://user@app/", UriRoute::Refused},
           {"quillory:app/index.html", UriRoute::Refused},
           {"quillory:///index.html", UriRoute::Refused},
           {"quillory://", UriRoute::Refused},
           {"https://example.com/", UriRoute::External},
           {"HTTP://example.com/a?b=c#d", UriRoute::External},
           {"mailto:someone@example.com", UriRoute::External},
           {"tel:+15551234567", UriRoute::External},
           {"https:example.com", UriRoute::Refused},
           {"https://", UriRoute::Refused},
           {"mailto:", UriRoute::Refused},
           {"https://example.com/a b", UriRoute::Refused},
           {"https://example.com/\n", UriRoute::Refused},
           {" https://example.com/", UriRoute::Refused},
           {"file:///etc/passwd", UriRoute::Refused},
           {"javascript:alert(1)", UriRoute::Refused},
           {"data:text/html,<p>x</p>", UriRoute::Refused},
           {"about:blank", UriRoute::Refused},
           {"ftp://example.com/", UriRoute::Refused},
           // Characters that reorder the text around them make an address read otherwise.
           {"https://example.com/\u202Egpj.exe", UriRoute::Refused},
           {"https://example.com/a\u202Ab", UriRoute::Refused},
           {"https://example.com/a\u2066b", UriRoute::Refused},
           {"mailto:\u2069x@example.com", UriRoute::Refused},
           {"https://example.com/\u2028", UriRoute::External},
           {"https://example.com/\u2065\u206A\u2029", UriRoute::External},
           {"https://example.com/caf\u00E9", UriRoute::External},
           {"smb://server/share", UriRoute::Refused},
           {"vscode://file/x", UriRoute::Refused},
           {"httpsx://example.com/", UriRoute::Refused},
           {"/relative/path", UriRoute::Refused},
           {"", UriRoute::Refused},
       }) {
    EXPECT_EQ(route_for(c.uri), c.route) << c.uri;
  }
}

// The scheme is judged first. An address with a leading space has no valid scheme, so it gets the
// scheme reason and not the white space one. An app address with a foreign host gets it too, since
// quillory is not among the schemes opened outside.
TEST(Navigation, RefusalsSayWhy) {
  constexpr std::string_view kScheme = "only http, https, mailto and tel addresses are opened";
  for (const auto& [uri, reason] : std::initializer_list<std::pair<const char*, std::string_view>>{
           {"file:///etc/passwd", kScheme},
           {"quillory://another-host/", kScheme},
           {" https://example.com/", kScheme},
           {"https:example.com", "it is not a complete address"},
           {"mailto:", "it is not a complete address"},
           {"https://example.com/a b", "it holds white space or a control character"},
           {"https://example.com/\n", "it holds white space or a control character"},
           {"tel:+1\x7f", "it holds white space or a control character"},
           {"https://example.com/\u202Egpj.exe",
            "it holds a character that reorders text (U+202A to U+202E, U+2066 to U+2069)"},
       }) {
    // Both functions see the same address, so a reason is checked only for something the router
    // really refuses.
    EXPECT_EQ(route_for(uri), UriRoute::Refused) << uri;
    EXPECT_EQ(refusal_reason(uri), reason) << uri;
  }
}

// An empty result stands for "no valid scheme": a leading digit, a space inside the name or a
// missing colon each give it. A plus sign within the name is allowed.
TEST(Navigation, SchemeIsLowerCasedAndMustBeWellFormed) {
  EXPECT_EQ(uri_scheme("HTTPS://x"), "https");
  EXPECT_EQ(uri_scheme("web+app:x"), "web+app");
  EXPECT_EQ(uri_scheme("1http://x"), "");
  EXPECT_EQ(uri_scheme("ht tp://x"), "");
  EXPECT_EQ(uri_scheme("no-colon"), "");
}

}  // namespace
}  // namespace quillory::shell
