// The parser's interface beyond the shared conformance data: failure kinds and
// their texts, the parts of a parsed URL, the query setter, origins, the
// form-urlencoded codec, and hostile input that must finish with a value.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/url/url.h"

namespace quillory::url {
namespace {

TEST(UrlFailure, EachKindHasItsFixedText) {
  const std::pair<Failure, std::string_view> table[] = {
      {Failure::EmptyHost, "empty host"},
      {Failure::InvalidDomain, "invalid international domain name"},
      {Failure::InvalidPort, "invalid port number"},
      {Failure::InvalidIpv4Address, "invalid IPv4 address"},
      {Failure::InvalidIpv6Address, "invalid IPv6 address"},
      {Failure::InvalidDomainCharacter, "invalid domain character"},
      {Failure::RelativeUrlWithoutBase, "relative URL without a base"},
      {Failure::RelativeUrlWithOpaqueBase, "relative URL with a cannot-be-a-base base"},
      {Failure::SetHostOnOpaquePath, "a cannot-be-a-base URL doesn\xE2\x80\x99t have a host to set"},
      {Failure::Overflow, "URLs more than 4 GB are not supported"},
  };
  for (const auto& [failure, text] : table) EXPECT_EQ(describe(failure), text);
}

struct FailureCase {
  std::string input;
  std::optional<std::string> base;
  Failure failure;
};

TEST(UrlFailure, InputsFailWithTheirKind) {
  const FailureCase table[] = {
      {"http://", std::nullopt, Failure::EmptyHost},
      {"http://user@/x", std::nullopt, Failure::EmptyHost},
      {"http://:80/", std::nullopt, Failure::EmptyHost},
      {"http://\u00AD/", std::nullopt, Failure::EmptyHost},        // maps to nothing
      {"http://a\u200Db/", std::nullopt, Failure::InvalidDomain},  // joiner out of context
      {"http://\xFF/", std::nullopt, Failure::InvalidDomain},      // ill-formed UTF-8
      {"http://example.com:65536/", std::nullopt, Failure::InvalidPort},
      {"http://example.com:8a/", std::nullopt, Failure::InvalidPort},
      {"http://1.2.3.256/", std::nullopt, Failure::InvalidIpv4Address},
      {"http://0x100000000/", std::nullopt, Failure::InvalidIpv4Address},
      {"http://[1::2::3]/", std::nullopt, Failure::InvalidIpv6Address},
      {"http://[::1", std::nullopt, Failure::InvalidIpv6Address},
      {"http://ex ample.com/", std::nullopt, Failure::InvalidDomainCharacter},
      {"http://exa%23mple.org/", std::nullopt, Failure::InvalidDomainCharacter},
      {"http://a%00b/", std::nullopt, Failure::InvalidDomainCharacter},
      {"foo://ex[ample/", std::nullopt, Failure::InvalidDomainCharacter},
      {"example", std::nullopt, Failure::RelativeUrlWithoutBase},
      {"", std::nullopt, Failure::RelativeUrlWithoutBase},
      {"x", "mailto:someone@example.com", Failure::RelativeUrlWithOpaqueBase},
  };
  for (const auto& test : table) {
    std::optional<Url> base;
    if (test.base) base = parse(*test.base).value();
    auto url = parse(test.input, base ? &*base : nullptr);
    ASSERT_FALSE(url.has_value()) << test.input << " parsed as " << url->href();
    EXPECT_EQ(url.error(), test.failure) << test.input;
  }
}

struct PartsCase {
  std::string input;
  std::optional<std::string> base;
  std::string href;
  std::string scheme, username, password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  std::string path;
  std::optional<std::string> query, fragment;
  bool opaque_path = false;
};

TEST(UrlParts, AccessorsGiveTheSerializedParts) {
  const PartsCase table[] = {
      {"https://user:pa%20ss@EXAMPLE.com:8080/a/./b/../c?q=1#f", std::nullopt,
       "https://user:pa%20ss@example.com:8080/a/c?q=1#f", "https", "user", "pa%20ss", "example.com", 8080, "/a/c",
       "q=1", "f"},
      {"mailto:someone@example.com", std::nullopt, "mailto:someone@example.com", "mailto", "", "", std::nullopt,
       std::nullopt, "someone@example.com", std::nullopt, std::nullopt, true},
      {"HTTP://\u00C9XAMPLE.com", std::nullopt, "http://xn--xample-9ua.com/", "http", "", "", "xn--xample-9ua.com",
       std::nullopt, "/", std::nullopt, std::nullopt},
      {"http://[0:0::1]:80/", std::nullopt, "http://[::1]/", "http", "", "", "[::1]", std::nullopt, "/", std::nullopt,
       std::nullopt},
      {"https://example.com?", std::nullopt, "https://example.com/?", "https", "", "", "example.com", std::nullopt, "/",
       "", std::nullopt},
      {"https://example.com#", std::nullopt, "https://example.com/#", "https", "", "", "example.com", std::nullopt, "/",
       std::nullopt, ""},
      {"file:///C:/x/../..", std::nullopt, "file:///C:/", "file", "", "", "", std::nullopt, "/C:/", std::nullopt,
       std::nullopt},
      {"file://localhost/etc", std::nullopt, "file:///etc", "file", "", "", "", std::nullopt, "/etc", std::nullopt,
       std::nullopt},
      {"web+demo:/.//not-a-host/", std::nullopt, "web+demo:/.//not-a-host/", "web+demo", "", "", std::nullopt,
       std::nullopt, "//not-a-host/", std::nullopt, std::nullopt},
      {"  http://h/a b\t\n?c d#e f  ", std::nullopt, "http://h/a%20b?c%20d#e%20f", "http", "", "", "h", std::nullopt,
       "/a%20b", "c%20d", "e%20f"},
      {"../c?x#y", "http://a/b/d/e", "http://a/b/c?x#y", "http", "", "", "a", std::nullopt, "/b/c", "x", "y"},
      {"#frag", "mailto:someone@example.com?q", "mailto:someone@example.com?q#frag", "mailto", "", "", std::nullopt,
       std::nullopt, "someone@example.com", "q", "frag", true},
  };
  for (const auto& test : table) {
    std::optional<Url> base;
    if (test.base) base = parse(*test.base).value();
    auto url = parse(test.input, base ? &*base : nullptr);
    ASSERT_TRUE(url.has_value()) << test.input << ": " << describe(url.error());
    EXPECT_EQ(url->href(), test.href) << test.input;
    EXPECT_EQ(url->scheme(), test.scheme) << test.input;
    EXPECT_EQ(url->username(), test.username) << test.input;
    EXPECT_EQ(url->password(), test.password) << test.input;
    EXPECT_EQ(url->host(), test.host) << test.input;
    EXPECT_EQ(url->port(), test.port) << test.input;
    EXPECT_EQ(url->path(), test.path) << test.input;
    EXPECT_EQ(url->query(), test.query) << test.input;
    EXPECT_EQ(url->fragment(), test.fragment) << test.input;
    EXPECT_EQ(url->has_opaque_path(), test.opaque_path) << test.input;
  }
}

TEST(UrlParts, OriginFollowsTheScheme) {
  const std::pair<std::string, std::string> table[] = {
      {"https://example.com:443/x", "https://example.com"},
      {"http://example.com:8080/x", "http://example.com:8080"},
      {"blob:https://example.com/uuid", "https://example.com"},
      {"blob:ftp://example.com/uuid", "null"},
      {"file:///tmp/x", "null"},
      {"mailto:a@b", "null"},
  };
  for (const auto& [input, origin] : table) EXPECT_EQ(parse(input)->origin(), origin) << input;
}

TEST(UrlSetQuery, ReplacesTheQueryAndKeepsTheFragment) {
  struct Case {
    std::string input;
    std::optional<std::string> query;
    std::string href;
  };
  const Case table[] = {
      {"https://e.com/p?a=1#top", "b=2", "https://e.com/p?b=2#top"},
      {"https://e.com/p?a=1#top", std::nullopt, "https://e.com/p#top"},
      {"https://e.com/p", "x y\"'<>#\u00FC", "https://e.com/p?x%20y%22%27%3C%3E%23%C3%BC"},
      {"foo://e.com/p", "'", "foo://e.com/p?'"},  // only special URLs encode the apostrophe
      {"https://e.com/p?a", "", "https://e.com/p?"},
      {"https://e.com/p", "a\tb\nc", "https://e.com/p?abc"},
  };
  for (const auto& test : table) {
    Url url = parse(test.input).value();
    url.set_query(test.query);
    EXPECT_EQ(url.href(), test.href) << test.input;
    // The offsets still point at the right parts.
    EXPECT_EQ(url.query(), parse(test.href)->query()) << test.input;
    EXPECT_EQ(url.fragment(), parse(test.href)->fragment()) << test.input;
    EXPECT_EQ(url.path(), parse(test.href)->path()) << test.input;
  }
}

TEST(UrlForm, ParsesPairs) {
  const std::pair<std::string, FormPairs> table[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},        {"a+b=c%20d%2B", {{"a b", "c d+"}}},
      {"&&=x&y&", {{"", "x"}, {"y", ""}}},          {"k=v=w", {{"k", "v=w"}}},
      {"%zz=%FF%C3%A9", {{"%zz", "\uFFFD\u00E9"}}}, {"", {}},
  };
  for (const auto& [input, pairs] : table) EXPECT_EQ(parse_form(input), pairs) << input;
}

TEST(UrlForm, SerializesPairs) {
  const FormPairs pairs = {{"a b", "\u00FC&="}, {"*-._", "~!'()"}, {"", ""}};
  EXPECT_EQ(serialize_form(pairs), "a+b=%C3%BC%26%3D&*-._=%7E%21%27%28%29&=");
  EXPECT_EQ(parse_form(serialize_form(pairs)), pairs);
}

// Hostile input: each of these must come back with a value, in linear time.
TEST(UrlHostileInput, HugeAndDegenerateInputsFinish) {
  const std::string mb100(100u << 20, 'a');

  auto long_path = parse("https://example.com/" + mb100);
  ASSERT_TRUE(long_path.has_value());
  EXPECT_EQ(long_path->path().size(), mb100.size() + 1);

  auto long_host = parse("http://" + mb100 + "/");
  ASSERT_TRUE(long_host.has_value());
  EXPECT_EQ(long_host->host()->size(), mb100.size());

  EXPECT_EQ(parse(mb100).error(), Failure::RelativeUrlWithoutBase);
  EXPECT_EQ(parse("http://" + std::string(1'000'000, '9') + "/").error(), Failure::InvalidIpv4Address);

  std::string dots;
  for (int i = 0; i < 1'000'000; ++i) dots += "../";
  EXPECT_EQ(parse("http://h/" + dots + "x")->path(), "/x");
  std::string down_and_up;
  for (int i = 0; i < 200'000; ++i) down_and_up += "a/";
  EXPECT_EQ(parse("http://h/" + down_and_up + dots + "x")->path(), "/x");

  const std::string percents(1'000'000, '%');
  auto escapes = parse("http://h/" + percents + "?" + percents + "#" + percents);
  ASSERT_TRUE(escapes.has_value());
  EXPECT_EQ(escapes->path(), "/" + percents);
  EXPECT_EQ(parse_form(percents).at(0).first, percents);

  auto ats = parse("http://" + std::string(1'000'000, '@') + "h/");
  ASSERT_TRUE(ats.has_value());
  EXPECT_EQ(ats->username().size(), 3u * (1'000'000 - 1));  // every "@" but the last is "%40"
  EXPECT_EQ(parse("http://h:" + std::string(1'000'000, '0') + "80/")->port(), std::nullopt);
  EXPECT_EQ(parse("http://[" + std::string(1'000'000, ':') + "]/").error(), Failure::InvalidIpv6Address);
}

TEST(UrlHostileInput, IllFormedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(parse("http://h/\xFF\xC3")->path(), "/%EF%BF%BD%EF%BF%BD");
  // Decoding comes before tab removal: the tab does not join the two halves.
  EXPECT_EQ(parse("http://h/\xC3\t\xA9")->path(), "/%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(parse("http://h/?\xED\xA0\x80")->query(), "%EF%BF%BD%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(parse("foo:\xF0\x9F")->href(), "foo:%EF%BF%BD");
}

TEST(UrlHostileInput, NulBytesAreEncodedOrRefused) {
  using namespace std::string_literals;
  EXPECT_EQ(parse("\0\0http://h/a\0b\0\0"s)->href(), "http://h/a%00b");
  EXPECT_EQ(parse("http://a\0b/"s).error(), Failure::InvalidDomainCharacter);
  EXPECT_EQ(parse("http://h/?\0#\0x"s)->href(), "http://h/?%00#%00x");
}

// Runs of bytes that need nothing are skipped a word or a block at a time; a
// byte that needs care must be caught wherever it falls, at block edges and
// in the input's last bytes too.
TEST(UrlScanning, AByteThatNeedsCareIsFoundAtEveryPosition) {
  const std::pair<std::string_view, std::string_view> bytes[] = {
      {"\t", ""}, {"\xC3\xA9", "%C3%A9"}, {"\xFF", "%EF%BF%BD"}, {"\"", "%22"}, {"\x7F", "%7F"}};
  struct Context {
    std::string_view prefix;
    std::optional<std::string_view> (*part)(const Url&);
  };
  const Context contexts[] = {
      {"http://h/", [](const Url& url) { return std::optional(url.path().substr(1)); }},
      {"http://h/?", [](const Url& url) { return url.query(); }},
      {"http://h/#", [](const Url& url) { return url.fragment(); }},
  };
  for (const auto& [prefix, part] : contexts) {
    for (std::size_t length = 0; length <= 40; ++length) {
      const std::string text(length, 'a');
      for (std::size_t at = 0; at <= length; ++at) {
        for (const auto& [byte, encoded] : bytes) {
          const std::string input = std::string(prefix) + text.substr(0, at) + std::string(byte) + text.substr(at);
          auto url = parse(input);
          ASSERT_TRUE(url.has_value()) << input;
          EXPECT_EQ(part(*url), text.substr(0, at) + std::string(encoded) + text.substr(at)) << input;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillory::url
