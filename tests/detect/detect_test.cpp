#include "core/detect/detect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/json/json.h"
#include "detect/fixtures.h"

namespace quillory::detect {
namespace {

using namespace testing_support;

const std::string kJwt = b64url(R"({"alg":"HS256","typ":"JWT"})") + "." + b64url(R"({"sub":"1","exp":1800000000})") +
                         ".SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c";
const std::string kExpiredJwt = b64url(R"({"alg":"HS256"})") + "." + b64url(R"({"exp":1600000000})") + ".sig";

struct TypeCase {
  std::string text;
  std::string type;
  std::string preview;
  std::string metadata;  // compact JSON, or "null"
};

class DetectContentType : public testing::TestWithParam<TypeCase> {};

TEST_P(DetectContentType, TypePreviewAndMetadata) {
  Detection d = detect_content_type(GetParam().text, kFixedNow);
  EXPECT_EQ(d.content_type, GetParam().type);
  EXPECT_EQ(d.preview, GetParam().preview);
  EXPECT_EQ(d.metadata ? json::write(*d.metadata) : "null", GetParam().metadata);
}

std::string repeat(std::string_view unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

INSTANTIATE_TEST_SUITE_P(Empty, DetectContentType,
                         testing::Values(TypeCase{"", "text", "", "null"},
                                         TypeCase{" \n\t\u3000\u00A0", "text", "", "null"}));

INSTANTIATE_TEST_SUITE_P(
    Jwt, DetectContentType,
    testing::Values(
        TypeCase{kJwt, "jwt", "JWT Token \u2022 Valid",
                 R"({"audience":null,"expiresAt":"2027-01-15T08:00:00+00:00","header":{"alg":"HS256","typ":"JWT"},)"
                 R"("isExpired":false,"isNotYetValid":false,"issuedAt":null,"issuer":null,)"
                 R"("payload":{"exp":1800000000,"sub":"1"},"subject":"1"})"},
        TypeCase{"  " + kExpiredJwt + "\n", "jwt", "JWT Token \u2022 EXPIRED",
                 R"({"audience":null,"expiresAt":"2020-09-13T12:26:40+00:00","header":{"alg":"HS256"},)"
                 R"("isExpired":true,"isNotYetValid":false,"issuedAt":null,"issuer":null,)"
                 R"("payload":{"exp":1600000000},"subject":null})"},
        // Shaped like a token, but the payload is no JSON.
        TypeCase{"eyJhbGciOiJIUzI1NiJ9.eyJub3QganNvbg.sig", "text", "eyJhbGciOiJIUzI1NiJ9.eyJub3QganNvbg.sig",
                 R"({"charCount":39,"wordCount":1})"}));

INSTANTIATE_TEST_SUITE_P(
    Json, DetectContentType,
    testing::Values(TypeCase{"  {\"a\":1}  ", "json", "JSON Object \u2022 1 keys",
                             R"({"depth":1,"isArray":false,"keys":["a"]})"},
                    TypeCase{"[1,2,3]", "json", "JSON Array \u2022 3 items", R"({"depth":1,"isArray":true,"keys":[]})"},
                    TypeCase{"[]", "json", "JSON Array \u2022 0 items", R"({"depth":0,"isArray":true,"keys":[]})"},
                    TypeCase{"{}", "json", "JSON Object \u2022 0 keys", R"({"depth":1,"isArray":false,"keys":[]})"},
                    TypeCase{R"({"b":{"a":1},"a":2})", "json", "JSON Object \u2022 2 keys",
                             R"({"depth":2,"isArray":false,"keys":["a","b"]})"},
                    TypeCase{R"([{"x":1,"y":[{"x":2,"z":{}}]},{"w":null}])", "json", "JSON Array \u2022 2 items",
                             R"({"depth":5,"isArray":true,"keys":["x","y","z","w"]})"},
                    TypeCase{R"({"a":1,"a":{"c":2}})", "json", "JSON Object \u2022 2 keys",
                             R"({"depth":2,"isArray":false,"keys":["a","c"]})"},
                    TypeCase{repeat("[", 127) + repeat("]", 127), "json", "JSON Array \u2022 1 items",
                             R"({"depth":126,"isArray":true,"keys":[]})"},
                    // Not JSON: falls through to later tests.
                    TypeCase{"{not json}", "text", "{not json}", R"({"charCount":10,"wordCount":2})"},
                    TypeCase{repeat("[", 128) + repeat("]", 128), "text", repeat("[", 50) + "...",
                             R"({"charCount":256,"wordCount":1})"},
                    TypeCase{"[1,2] [3]", "text", "[1,2] [3]", R"({"charCount":9,"wordCount":2})"}));

INSTANTIATE_TEST_SUITE_P(
    Url, DetectContentType,
    testing::Values(
        TypeCase{"https://example.com/?utm_source=x&id=1", "url", "example.com \u2022 /",
                 R"({"hasTrackingParams":true,"host":"example.com","params":[["utm_source","x"],["id","1"]],)"
                 R"("path":"/","protocol":"https"})"},
        TypeCase{"HTTP://Example.COM/a%20b?q=a+b%21&UTM_SOURCE=y#top", "url", "example.com \u2022 /a%20b",
                 R"({"hasTrackingParams":false,"host":"example.com","params":[["q","a b!"],["UTM_SOURCE","y"]],)"
                 R"("path":"/a%20b","protocol":"http"})"},
        TypeCase{"http://[::1]:8080", "url", "[::1] \u2022 /",
                 R"({"hasTrackingParams":false,"host":"[::1]","params":[],"path":"/","protocol":"http"})"},
        // The parser drops leading controls and every tab and newline.
        TypeCase{"\x01h\ttt\np:/\n/example.com", "url", "example.com \u2022 /",
                 R"({"hasTrackingParams":false,"host":"example.com","params":[],"path":"/","protocol":"http"})"},
        TypeCase{"httpx://example.com", "text", "httpx://example.com", R"({"charCount":19,"wordCount":1})"},
        TypeCase{"ftp://example.com/file", "text", "ftp://example.com/file", R"({"charCount":22,"wordCount":1})"},
        TypeCase{"mailto:someone@example.com", "text", "mailto:someone@example.com",
                 R"({"charCount":26,"wordCount":1})"}));

INSTANTIATE_TEST_SUITE_P(
    UuidTimestampColor, DetectContentType,
    testing::Values(
        TypeCase{"550e8400-e29b-41d4-a716-446655440000", "uuid", "UUID v4", R"({"version":"4"})"},
        TypeCase{"6BA7B810-9DAD-11D1-80B4-00C04FD430C8", "uuid", "UUID v1", R"({"version":"1"})"},
        TypeCase{"017f22e2-79b0-7cc3-98c4-dc0c0c07398f", "text", "017f22e2-79b0-7cc3-98c4-dc0c0c07398f",
                 R"({"charCount":36,"wordCount":1})"},
        TypeCase{"1700000000", "timestamp", "November 14, 2023 at 10:13 PM",
                 R"({"date":"2023-11-14","human":"November 14, 2023 at 10:13 PM","iso":"2023-11-14T22:13:20+00:00",)"
                 R"("relative":"just now","time":"22:13:20","unix":1700000000,"unixMs":1700000000})"},
        TypeCase{"1700000000000", "timestamp", "November 14, 2023 at 10:13 PM",
                 R"({"date":"2023-11-14","human":"November 14, 2023 at 10:13 PM","iso":"2023-11-14T22:13:20+00:00",)"
                 R"("relative":"just now","time":"22:13:20","unix":1700000000,"unixMs":1700000000000})"},
        TypeCase{"17000000000000", "text", "17000000000000", R"({"charCount":14,"wordCount":1})"},
        TypeCase{"rgb(255, 0, 0)", "color", "#ff0000",
                 R"x({"hex":"#ff0000","hsl":{"h":0.0,"l":50.0,"s":100.0},"hsla":"hsla(0, 100%, 50%, 1)",)x"
                 R"x("rgb":{"a":255,"b":0,"g":0,"r":255},"rgba":"rgba(255, 0, 0, 1)","tailwind":null})x"},
        TypeCase{"cafe", "text", "cafe", R"({"charCount":4,"wordCount":1})"},
        // Unicode digits pass the pattern; the colour parser refuses them.
        TypeCase{"rgb(\u0662\u0665\u0665, 0, 0)", "text", "rgb(\u0662\u0665\u0665, 0, 0)",
                 R"({"charCount":14,"wordCount":3})"}));

TEST(DetectContentType, ColourForms) {
  for (auto [text, preview] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"abc", "#aabbcc"},
           {"123", "#112233"},
           {"facade", "#facade"},
           {"123456", "#123456"},
           {"deadbeef", "#deadbeef"},
           {"#FFF", "#ffffff"},
           {"hsl(120, 100%, 50%)", "#00ff00"},
           {"rgba(0,0,0,0.5)", "#00000080"},
           {"hsla( 240 , 100 , 50 , 1 )", "#0000ff"},
       }) {
    Detection d = detect_content_type(text, kFixedNow);
    EXPECT_EQ(d.content_type, "color") << text;
    EXPECT_EQ(d.preview, preview) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    IpHash, DetectContentType,
    testing::Values(TypeCase{"192.168.1.1", "ip", "IPv4 \u2022 Private", R"({"isPrivate":true,"version":4})"},
                    TypeCase{"10.0.0.1", "ip", "IPv4 \u2022 Private", R"({"isPrivate":true,"version":4})"},
                    TypeCase{"127.0.0.1", "ip", "IPv4 \u2022 Private", R"({"isPrivate":true,"version":4})"},
                    TypeCase{"172.16.0.1", "ip", "IPv4 \u2022 Private", R"({"isPrivate":true,"version":4})"},
                    TypeCase{"172.031.0.1", "ip", "IPv4 \u2022 Private", R"({"isPrivate":true,"version":4})"},
                    TypeCase{"010.1.1.1", "ip", "IPv4 \u2022 Private", R"({"isPrivate":true,"version":4})"},
                    TypeCase{"172.32.0.1", "ip", "IPv4 \u2022 Public", R"({"isPrivate":false,"version":4})"},
                    TypeCase{"169.254.1.1", "ip", "IPv4 \u2022 Public", R"({"isPrivate":false,"version":4})"},
                    TypeCase{"8.8.8.8", "ip", "IPv4 \u2022 Public", R"({"isPrivate":false,"version":4})"},
                    TypeCase{"256.1.1.1", "text", "256.1.1.1", R"({"charCount":9,"wordCount":1})"},
                    TypeCase{"::1", "ip", "IPv6", R"({"version":6})"},
                    TypeCase{"fe80::", "ip", "IPv6", R"({"version":6})"},
                    TypeCase{"2001:0db8:85a3:0000:0000:8a2e:0370:7334", "ip", "IPv6", R"({"version":6})"},
                    TypeCase{"2001:db8::1", "text", "2001:db8::1", R"({"charCount":11,"wordCount":1})"},
                    TypeCase{repeat("a1", 16), "hash", "MD5 Hash", R"({"type":"MD5"})"},
                    TypeCase{repeat("B2", 20), "hash", "SHA-1 Hash", R"({"type":"SHA-1"})"},
                    TypeCase{repeat("c3", 32), "hash", "SHA-256 Hash", R"({"type":"SHA-256"})"}));

INSTANTIATE_TEST_SUITE_P(
    Base64Cron, DetectContentType,
    testing::Values(
        TypeCase{"SGVsbG8sIFdvcmxkISBIaSEh", "base64", "Base64 \u2022 18 bytes decoded", R"({"decodedLength":18})"},
        TypeCase{"SGVsbG8sIFdvcmxkIQ==", "text", "SGVsbG8sIFdvcmxkIQ==", R"({"charCount":20,"wordCount":1})"},
        TypeCase{"SGVsbG8sIFdvcmxkISBIaQ==", "base64", "Base64 \u2022 16 bytes decoded", R"({"decodedLength":16})"},
        // Non-zero trailing bits: not canonical.
        TypeCase{"SGVsbG8sIFdvcmxkISBIaR==", "text", "SGVsbG8sIFdvcmxkISBIaR==", R"({"charCount":24,"wordCount":1})"},
        TypeCase{"SGVsbG8sIFdvcmxkISBIa===", "text", "SGVsbG8sIFdvcmxkISBIa===", R"({"charCount":24,"wordCount":1})"},
        TypeCase{"*/5 * * * *", "cron", "Cron Expression", R"({"expression":"*/5 * * * *"})"},
        TypeCase{" 0 0 1 1 0\n", "cron", "Cron Expression", R"({"expression":"0 0 1 1 0"})"},
        TypeCase{"59 23 31 12 6", "cron", "Cron Expression", R"({"expression":"59 23 31 12 6"})"},
        TypeCase{"0 0 0 * *", "text", "0 0 0 * *", R"({"charCount":9,"wordCount":5})"},
        TypeCase{"1-5 * * * *", "text", "1-5 * * * *", R"({"charCount":11,"wordCount":5})"},
        TypeCase{"0  0 * * *", "text", "0  0 * * *", R"({"charCount":10,"wordCount":5})"}));

INSTANTIATE_TEST_SUITE_P(
    Text, DetectContentType,
    testing::Values(
        TypeCase{"Hello  big   world", "text", "Hello  big   world", R"({"charCount":18,"wordCount":3})"},
        TypeCase{repeat("a", 50), "text", repeat("a", 50), R"({"charCount":50,"wordCount":1})"},
        TypeCase{repeat("a", 51), "text", repeat("a", 50) + "...", R"({"charCount":51,"wordCount":1})"},
        TypeCase{repeat("\u00E9", 51), "text", repeat("\u00E9", 50) + "...", R"({"charCount":51,"wordCount":1})"},
        TypeCase{repeat("\U0001F600", 50), "text", repeat("\U0001F600", 50), R"({"charCount":50,"wordCount":1})"},
        TypeCase{"a\u3000b\u00A0c\u200Bd", "text", "a\u3000b\u00A0c\u200Bd", R"({"charCount":7,"wordCount":3})"},
        // Ill-formed bytes count as one character each and are kept.
        TypeCase{"a\xFF\xFE b", "text", "a\xFF\xFE b", R"({"charCount":5,"wordCount":2})"}));

TEST(AnalyzeJson, DepthAndKeysOfBuiltValues) {
  // Members of a built object are visited in name order as well.
  json::Value built = json::Object{{"z", json::Array{}}, {"b", json::Object{{"y", 1}, {"a", 2}}}};
  JsonAnalysis analysis = analyze_json(built);
  EXPECT_EQ(analysis.keys, (std::vector<std::string>{"b", "a", "y", "z"}));
  EXPECT_EQ(analysis.depth, 2);
  EXPECT_EQ(analyze_json(json::Value(1)).depth, 0);
  EXPECT_EQ(analyze_json(json::Array{json::Array{1}}).depth, 2);
  EXPECT_EQ(analyze_json(json::Array{json::Object{}}).depth, 2);
}

TEST(DetectContent, EmptyHasFourMembersAndNullMetadata) {
  EXPECT_EQ(json::write(to_json(detect_content("", kFixedNow))),
            R"({"contentType":"text","preview":"","metadata":null,"isSecret":false})");
  EXPECT_EQ(json::write(to_json(detect_content("  \n ", kFixedNow))),
            R"({"contentType":"text","preview":"","metadata":null,"isSecret":false})");
}

TEST(DetectContent, NonSecretResultsKeepTheDeclaredOrder) {
  const std::string text = repeat("ab ", 19) + "abc";
  EXPECT_EQ(json::write(to_json(detect_content(text, kFixedNow))),
            R"({"contentType":"text","preview":")" + text.substr(0, 50) +
                R"(...","metadata":{"charCount":60,"wordCount":20},"isSecret":false})");
}

TEST(DetectContent, ASecretShowsOnlyItsMaskedForm) {
  const std::string key = "AKIAIOSFODNN7EXAMPLE";
  const std::string content = "  please keep " + key + " private\n";
  json::Value result = to_json(detect_content(content, kFixedNow));
  const std::string masked = "AKIA" + repeat("\u2022", 12) + "MPLE";
  EXPECT_EQ(json::write(result), R"({"contentType":"secret","preview":")" + masked +
                                     R"(","metadata":{"maskedContent":")" + masked +
                                     R"(","secretType":"AWS Access Key ID"},"isSecret":true,)"
                                     R"("secretType":"AWS Access Key ID","maskedContent":")" +
                                     masked + R"("})");
  const std::string written = json::write(result);
  EXPECT_EQ(written.find(key), std::string::npos);
  EXPECT_EQ(written.find("please"), std::string::npos);
}

TEST(DetectContent, ABareTokenIsAJwtButABearerHeaderIsASecret) {
  DetectionResult bare = detect_content(kJwt, kFixedNow);
  EXPECT_EQ(bare.content_type, "jwt");
  EXPECT_FALSE(bare.is_secret);
  EXPECT_FALSE(bare.secret_type.has_value());
  DetectionResult bearer = detect_content("Bearer " + kJwt, kFixedNow);
  EXPECT_EQ(bearer.content_type, "secret");
  EXPECT_TRUE(bearer.is_secret);
  EXPECT_EQ(bearer.secret_type, "Generic Bearer Token");
  EXPECT_EQ(bearer.preview, "Bear" + repeat("\u2022", 20) + kJwt.substr(kJwt.size() - 4));
}

TEST(DetectContent, HostileInputStillYieldsAResult) {
  struct Case {
    std::string name;
    std::string text;
    std::string type;
  };
  std::string bytes;
  for (int i = 0; i < 1 << 16; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
  for (const Case& c : std::initializer_list<Case>{
           {"deep array", repeat("[", 1 << 20) + repeat("]", 1 << 20), "text"},
           {"deep object", repeat("{\"a\":", 1 << 18) + "1" + repeat("}", 1 << 18), "text"},
           {"wide object",
            "{" +
                [] {
                  std::string members;
                  for (int i = 0; i < 200000; ++i) members += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[1]";
                  return members;
                }() +
                "}",
            "json"},
           {"long base64", repeat("QUJD", 1 << 20), "base64"},
           {"long digits", repeat("1", (1 << 22) + 1), "text"},
           {"long url", "https://example.com/" + repeat("a", 1 << 22), "url"},
           {"mixed bytes", bytes, "text"},
           {"nul bytes", std::string(1000, '\0'), "text"},
       }) {
    DetectionResult result = detect_content(c.text, kFixedNow);
    EXPECT_EQ(result.content_type, c.type) << c.name;
    EXPECT_FALSE(json::write(to_json(result)).empty()) << c.name;
  }
}

}  // namespace
}  // namespace quillory::detect
