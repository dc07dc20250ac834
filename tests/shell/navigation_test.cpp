#include <gtest/gtest.h>

#include "shell/navigation.h"

namespace quillory::shell {
namespace {

TEST(Navigation, RoutesByScheme) {
  struct Case {
    const char* uri;
    UriRoute route;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"quillory://app/index.html", UriRoute::App},
           {"QUILLORY://app/assets/a.js", UriRoute::App},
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
           {"smb://server/share", UriRoute::Refused},
           {"vscode://file/x", UriRoute::Refused},
           {"httpsx://example.com/", UriRoute::Refused},
           {"/relative/path", UriRoute::Refused},
           {"", UriRoute::Refused},
       }) {
    EXPECT_EQ(route_for(c.uri), c.route) << c.uri;
  }
}

TEST(Navigation, SchemeIsLowerCasedAndMustBeWellFormed) {
  EXPECT_EQ(uri_scheme("HTTPS://x"), "https");
  EXPECT_EQ(uri_scheme("web+app:x"), "web+app");
  EXPECT_EQ(uri_scheme("1http://x"), "");
  EXPECT_EQ(uri_scheme("ht tp://x"), "");
  EXPECT_EQ(uri_scheme("no-colon"), "");
}

}  // namespace
}  // namespace quillory::shell
