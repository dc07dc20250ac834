// The parse_url record: members, query and tracking parameters, cleanUrl, and
// the error texts.
#include <gtest/gtest.h>

#include <string>

#include "core/json/json.h"
#include "core/url/parse_url.h"

namespace quillory::url {
namespace {

// Checks parse_url, which turns a text into a JSON record or an error text. Whole records are
// compared as compact JSON through a helper that marks a failure with "error: ", so an unexpected
// refusal shows up as a plain mismatch. The other tests pick single members with find. The
// cleanUrl test also parses its result a second time, to show that the parameters left in the URL
// keep their values.
std::string record_of(std::string_view text) {
  auto record = parse_url(text);
  if (!record) return "error: " + record.error();
  return json::write(*record);
}

TEST(ParseUrl, WholeRecordsWithMembersInNameOrder) {
  // An absent part is null, but a present and empty one is "": the bare "?#" of the last row gives
  // an empty query and an empty fragment. The mailto row has no host, and its path is all that
  // follows the colon.
  const std::pair<std::string, std::string> table[] = {
      {"https://example.com/path?utm_source=x&id=1",
       R"({"cleanUrl":"https://example.com/path?id=1","fragment":null,"hasTrackingParams":true,)"
       R"("host":"example.com","params":[["utm_source","x"],["id","1"]],"path":"/path","port":null,)"
       R"("protocol":"https","query":"utm_source=x&id=1","trackingParams":["utm_source"]})"},
      {"mailto:someone@example.com",
       R"({"cleanUrl":"mailto:someone@example.com","fragment":null,"hasTrackingParams":false,)"
       R"("host":null,"params":[],"path":"someone@example.com","port":null,"protocol":"mailto",)"
       R"("query":null,"trackingParams":[]})"},
      {"http://example.com:8080/a?#",
       R"({"cleanUrl":"http://example.com:8080/a?#","fragment":"","hasTrackingParams":false,)"
       R"("host":"example.com","params":[],"path":"/a","port":8080,"protocol":"http","query":"",)"
       R"("trackingParams":[]})"},
  };
  for (const auto& [input, record] : table) EXPECT_EQ(record_of(input), record) << input;
}

TEST(ParseUrl, PortOnlyWhenNotTheDefault) {
  // A port spelled out in the URL still reads as null when it is the scheme's default, 443 for
  // https and 21 for ftp.
  EXPECT_TRUE(parse_url("https://example.com:443/")->find("port")->is_null());
  EXPECT_EQ(*parse_url("https://example.com:8443/")->find("port"), json::Value(8443));
  EXPECT_TRUE(parse_url("ftp://example.com:21/")->find("port")->is_null());
}

TEST(ParseUrl, ParamsAreFormDecoded) {
  // Both "+" and "%20" decode to a space, a name without "=" gets an empty value, and an empty
  // name is kept. Bad escapes are no error: "%zz" stays as written, and the byte from "%FF", which
  // is not UTF-8, becomes U+FFFD.
  auto record = parse_url("https://e.com/?q=a+b%20c&flag&=v&%zz=%FF");
  const json::Array want = {json::Array{"q", "a b c"}, json::Array{"flag", ""}, json::Array{"", "v"},
                            json::Array{"%zz", "\uFFFD"}};
  EXPECT_EQ(*record->find("params"), json::Value(want));
}

TEST(ParseUrl, TrackingParamsAreExactNamesInOrderWithRepeats) {
  // Of six parameters four count, with "ref" listed twice. UTM_SOURCE differs in case and
  // utm_sourcex is longer than the known name, so both stay in cleanUrl.
  auto record = parse_url("https://e.com/?ref=a&UTM_SOURCE=b&source=c&ref=d&utm_sourcex=e&_ga=1");
  EXPECT_EQ(*record->find("trackingParams"), json::Value(json::Array{"ref", "source", "ref", "_ga"}));
  EXPECT_EQ(*record->find("hasTrackingParams"), json::Value(true));
  EXPECT_EQ(record->find("cleanUrl")->as_string(), "https://e.com/?UTM_SOURCE=b&utm_sourcex=e");
  EXPECT_EQ(*parse_url("https://e.com/?UTM_SOURCE=b")->find("hasTrackingParams"), json::Value(false));
}

TEST(ParseUrl, EveryTrackingNameCounts) {
  // Looping over the list itself covers a name added to it without a change here.
  for (std::string_view name : TRACKING_PARAMS) {
    auto record = parse_url("https://e.com/?" + std::string(name) + "=1");
    EXPECT_EQ(*record->find("hasTrackingParams"), json::Value(true)) << name;
  }
}

TEST(ParseUrl, CleanUrl) {
  // Once a tracking parameter is removed, the URL is written anew from its parsed form: scheme and
  // host in lower case, "b" as "b=", a space as "%20". When no parameter is left, the "?" goes
  // too, while the fragment stays.
  const std::pair<std::string, std::string> table[] = {
      // No tracking parameter: the input itself, not re-serialized.
      {"HTTPS://EXAMPLE.COM/A/../B", "HTTPS://EXAMPLE.COM/A/../B"},
      {"  https://e.com/?id=1 ", "  https://e.com/?id=1 "},
      {"https://e.com/?utm_source=a&id=1#top", "https://e.com/?id=1#top"},
      {"https://e.com/?utm_source=a", "https://e.com/"},
      {"https://e.com/?utm_source=a#top", "https://e.com/#top"},
      {"HTTPS://E.COM/x?gclid=1&b", "https://e.com/x?b="},
      {"https://e.com/?fbclid=1&q=a+b", "https://e.com/?q=a%20b"},
      // Decoded "&", "+", "%" and "=" (in a name) stay escaped, so the
      // remaining parameters read back unchanged.
      {"https://e.com/?utm_source=x&q=a%26b%2Bc%2541&k%3D=v%3Dw", "https://e.com/?q=a%26b%2Bc%2541&k%3D=v=w"},
      {"https://e.com/?ref=x&q=%23%27%22", "https://e.com/?q=%23%27%22"},
  };
  for (const auto& [input, clean] : table) {
    auto record = parse_url(input);
    ASSERT_TRUE(record.has_value()) << input;
    EXPECT_EQ(record->find("cleanUrl")->as_string(), clean) << input;
    // Whatever was kept reads back as the same parameters.
    auto reread = parse_url(clean);
    // Built from the input's own parameters, in order and without the tracking ones. For
    // q=a%26b%2Bc%2541 the value is "a&b+c%41"; written without escapes it would split at "&",
    // turn "+" into a space and read "%41" as "A".
    json::Array kept;
    for (const json::Value& pair : record->find("params")->as_array()) {
      if (!is_tracking_param(pair.as_array()[0].as_string())) kept.push_back(pair);
    }
    EXPECT_EQ(*reread->find("params"), json::Value(kept)) << input;
  }
}

// Each message is the parser's reason after "Invalid URL: ". An empty text fails like a bare word,
// since neither has a scheme. The port 99999 exceeds 65535, and a host ending in a number is read
// as an IPv4 address, where 999 does not fit.
TEST(ParseUrl, FailuresCarryTheParserText) {
  const std::pair<std::string, std::string> table[] = {
      {"example", "Invalid URL: relative URL without a base"},
      {"", "Invalid URL: relative URL without a base"},
      {"http://", "Invalid URL: empty host"},
      {"http://a\u200Db/", "Invalid URL: invalid international domain name"},
      {"http://e.com:99999/", "Invalid URL: invalid port number"},
      {"http://1.2.3.999/", "Invalid URL: invalid IPv4 address"},
      {"http://[::g]/", "Invalid URL: invalid IPv6 address"},
      {"http://a<b/", "Invalid URL: invalid domain character"},
  };
  for (const auto& [input, message] : table) {
    auto record = parse_url(input);
    // Stops the test here, because error() may be called only on a result that holds no value.
    ASSERT_FALSE(record.has_value()) << input;
    EXPECT_EQ(record.error(), message) << input;
  }
}

}  // namespace
}  // namespace quillory::url
