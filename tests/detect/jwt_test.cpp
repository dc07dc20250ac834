/*
 * Builds compact JWTs from plain JSON and compares what decode_jwt returns, a JSON record or an
 * error text, with expected values. token() joins b64url-encoded parts, and decoded() runs the
 * decoder at kFixedNow so that a test can look up single members of the record. Tests that compare
 * the whole record or an error call decode_jwt themselves. The clock is passed in as 1700000000,
 * so expiry results do not depend on when the suite runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/detect/parsers.h"
#include "core/json/json.h"
#include "detect/fixtures.h"

namespace quillory::detect {
namespace {

using namespace testing_support;

// The payload comes first so that the header can default. The third segment is a constant and not
// computed from the other two, so these tests hold only while decode_jwt does not verify it.
std::string token(std::string_view payload_json, std::string_view header_json = R"({"alg":"HS256","typ":"JWT"})") {
  return b64url(header_json) + "." + b64url(payload_json) + ".c2lnbmF0dXJl";
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller gets a null Value.
json::Value decoded(const std::string& t) {
  auto record = decode_jwt(t, kFixedNow);
  EXPECT_TRUE(record.has_value()) << (record ? "" : record.error());
  return record ? *record : json::Value();
}

// Names come out in byte order at both levels: the payload starts with "sub" in the input but with
// "aud" in the output.
TEST(DecodeJwt, FullRecordInNameOrder) {
  auto record = decode_jwt(
      token(
          R"({"sub":"user-1","iss":"https://issuer","aud":["a","b"],"exp":1704067200,"iat":1700000000,"nbf":1600000000})"),
      kFixedNow);
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(
      json::write(*record),
      R"({"audience":["a","b"],"expiresAt":"2024-01-01T00:00:00+00:00","header":{"alg":"HS256","typ":"JWT"},)"
      R"("isExpired":false,"isNotYetValid":false,"issuedAt":"2023-11-14T22:13:20+00:00","issuer":"https://issuer",)"
      R"("payload":{"aud":["a","b"],"exp":1704067200,"iat":1700000000,"iss":"https://issuer","nbf":1600000000,"sub":"user-1"},)"
      R"("subject":"user-1"})");
}

// A token is still valid in the second that equals exp: 1699999999 is expired at 1700000000, but
// 1700000000 is not. Expiry and the printed date are separate results, so a far negative exp is
// expired although its date is null.
TEST(DecodeJwt, ExpiryAgainstTheCurrentSecond) {
  struct Case {
    std::string payload;
    bool expired;
    json::Value expires_at;
  };
  for (const Case& c : std::initializer_list<Case>{
           {R"({"exp":1699999999})", true, "2023-11-14T22:13:19+00:00"},
           {R"({"exp":1700000000})", false, "2023-11-14T22:13:20+00:00"},
           {R"({})", false, nullptr},
           {R"({"exp":1.7e9})", false, nullptr},  // not an integer: missing
           {R"({"exp":1700000000.0})", false, nullptr},
           {R"({"exp":"1600000000"})", false, nullptr},
           {R"({"exp":-99999999999999})", true, nullptr},        // before year 0: no date
           {R"({"exp":99999999999999})", false, nullptr},        // after year 9999
           {R"({"exp":18446744073709551615})", false, nullptr},  // beyond 64-bit signed
       }) {
    json::Value record = decoded(token(c.payload));
    EXPECT_EQ(*record.find("isExpired"), json::Value(c.expired)) << c.payload;
    EXPECT_EQ(*record.find("expiresAt"), c.expires_at) << c.payload;
  }
}

// nbf one second ahead of the clock means not yet valid, and nbf equal to it means valid. Other
// claims keep their JSON type, so sub stays the number 42; a null iss and an absent iat both read
// as null.
TEST(DecodeJwt, NotBeforeAndCopiedClaims) {
  json::Value record = decoded(token(R"({"nbf":1700000001,"aud":"api","sub":42,"iss":null})"));
  EXPECT_EQ(*record.find("isNotYetValid"), json::Value(true));
  EXPECT_EQ(*record.find("audience"), json::Value("api"));
  EXPECT_EQ(*record.find("subject"), json::Value(42));
  EXPECT_EQ(*record.find("issuer"), json::Value());
  EXPECT_EQ(*record.find("issuedAt"), json::Value());
  EXPECT_EQ(*decoded(token(R"({"nbf":1700000000})")).find("isNotYetValid"), json::Value(false));
  // A payload that is no object has no claims.
  json::Value array = decoded(token(R"([1,2])"));
  EXPECT_EQ(*array.find("payload"), (json::Value(json::Array{1, 2})));
  EXPECT_EQ(*array.find("subject"), json::Value());
  EXPECT_EQ(*array.find("audience"), json::Value());
}

TEST(DecodeJwt, StandardAlphabetAndPaddingAreAccepted) {
  // "?>?>>>" encodes with "/" and "+" in the standard alphabet.
  const std::string payload = R"({"s":"?>?>>>"})";
  std::string standard = text::base64_encode(payload);
  // Without one of these two characters in the sample, the test would pass without trying the
  // standard alphabet.
  ASSERT_NE(standard.find_first_of("+/"), std::string::npos);
  // The token ends in a dot: an empty third segment still counts as a segment.
  json::Value record = decoded(b64url(R"({"alg":"none"})") + "." + standard + ".");
  EXPECT_EQ(*record.find("payload")->find("s"), json::Value("?>?>>>"));
}

TEST(DecodeJwt, Faults) {
  struct Case {
    std::string token;
    std::string error;
  };
  // Also stands in as a well-formed payload where only the segment count or the other part
  // matters.
  const std::string header = b64url(R"({"alg":"none"})");
  for (const Case& c : std::initializer_list<Case>{
           {"", "Invalid JWT format"},
           {"abc", "Invalid JWT format"},
           {header + "." + header, "Invalid JWT format"},
           {header + "." + header + ".sig.more", "Invalid JWT format"},
           {"eyJhb." + header + ".x", "Base64 decode error: Invalid input length: 5"},
           {header + ".e*Jh.x", "Base64 decode error: Invalid symbol 42, offset 1."},
           {header + "." + b64url("not json") + ".x", "JSON parse error: expected ident at line 1 column 2"},
           {b64url("{") + "." + b64url("not json") + ".x",
            "JSON parse error: EOF while parsing an object at line 1 column 1"},
       }) {
    // The last case has two broken parts and expects the header's error, which fixes the order:
    // header first, then payload.
    auto record = decode_jwt(c.token, kFixedNow);
    ASSERT_FALSE(record) << c.token;
    EXPECT_EQ(record.error(), c.error) << c.token;
  }
}

}  // namespace
}  // namespace quillory::detect
