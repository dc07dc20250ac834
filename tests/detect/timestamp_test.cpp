/*
 * Feeds decimal text to parse_timestamp and checks the record's renderings, its error texts and
 * its wording relative to a given time. parsed() unwraps a successful record for the tests that
 * read members, while the fault test calls the parser directly. The current time is an argument,
 * kFixedNow unless a test passes another, so phrases such as "just now" are repeatable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/detect/parsers.h"
#include "core/json/json.h"
#include "detect/fixtures.h"

namespace quillory::detect {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

using namespace testing_support;

// On failure the error goes into the test output and the caller gets a null Value, since a
// function with a result cannot use ASSERT.
json::Value parsed(std::string_view text, Now now = kFixedNow) {
  auto record = parse_timestamp(text, now);
  EXPECT_TRUE(record.has_value()) << text << ": " << (record ? "" : record.error());
  return record ? *record : json::Value();
}

TEST(ParseTimestamp, SecondsRecordInNameOrder) {
  EXPECT_EQ(json::write(parsed("1700000000")),
            R"({"date":"2023-11-14","human":"November 14, 2023 at 10:13 PM","iso":"2023-11-14T22:13:20+00:00",)"
            R"("relative":"just now","time":"22:13:20","unix":1700000000,"unixMs":1700000000})");
}

// 10000000000 is still read as seconds and 10000000001 as milliseconds. The limit applies to the
// signed value: -62167219200 is larger in magnitude but stays seconds. unixMs repeats the entered
// number in either unit, and iso shows a fraction only when the milliseconds are not zero.
TEST(ParseTimestamp, Renderings) {
  struct Case {
    std::string input;
    std::string iso, human;
    std::int64_t unix_seconds, unix_ms;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"1700000000123", "2023-11-14T22:13:20.123+00:00", "November 14, 2023 at 10:13 PM", 1700000000,
            1700000000123},
           {"1700000000000", "2023-11-14T22:13:20+00:00", "November 14, 2023 at 10:13 PM", 1700000000, 1700000000000},
           {"10000000000", "2286-11-20T17:46:40+00:00", "November 20, 2286 at 05:46 PM", 10000000000, 10000000000},
           {"10000000001", "1970-04-26T17:46:40.001+00:00", "April 26, 1970 at 05:46 PM", 10000000, 10000000001},
           {"-1", "1969-12-31T23:59:59+00:00", "December 31, 1969 at 11:59 PM", -1, -1},
           {"+0", "1970-01-01T00:00:00+00:00", "January 01, 1970 at 12:00 AM", 0, 0},
           {"43260", "1970-01-01T12:01:00+00:00", "January 01, 1970 at 12:01 PM", 43260, 43260},
           {"-62167219200", "0000-01-01T00:00:00+00:00", "January 01, 0000 at 12:00 AM", -62167219200, -62167219200},
           {"253402300799999", "9999-12-31T23:59:59.999+00:00", "December 31, 9999 at 11:59 PM", 253402300799,
            253402300799999},
       }) {
    json::Value record = parsed(c.input);
    EXPECT_EQ(*record.find("iso"), json::Value(c.iso)) << c.input;
    EXPECT_EQ(*record.find("human"), json::Value(c.human)) << c.input;
    EXPECT_EQ(*record.find("unix"), json::Value(c.unix_seconds)) << c.input;
    EXPECT_EQ(*record.find("unixMs"), json::Value(c.unix_ms)) << c.input;
  }
}

// Two messages separate two stages. Text that is not a plain signed 64-bit integer is an invalid
// timestamp; a number that parses but falls outside years 0 to 9999 is an invalid value.
TEST(ParseTimestamp, Faults) {
  for (std::string_view text :
       {"", "1e9", " 1700000000", "1700000000 ", "+", "-", "+-1", "12a", "1_000", "\u0661\u0662", "9223372036854775808",
        "-9223372036854775809", "99999999999999999999"}) {
    auto record = parse_timestamp(text, kFixedNow);
    ASSERT_FALSE(record) << text;
    EXPECT_EQ(record.error(), "Invalid timestamp") << text;
  }
  // The 64-bit limits themselves parse and fail only on the date. The other two lie one second
  // before year 0 and one millisecond after year 9999.
  for (std::string_view text : {"9223372036854775807", "-9223372036854775808", "-62167219201", "253402300800000"}) {
    auto record = parse_timestamp(text, kFixedNow);
    ASSERT_FALSE(record) << text;
    EXPECT_EQ(record.error(), "Invalid timestamp value") << text;
  }
}

// Units are cut down, not rounded: 9000 seconds is 2.5 hours and reads "in 2 hours". Days are the
// largest unit, so 400 days stay days.
TEST(ParseTimestamp, RelativeToTheInjectedNow) {
  struct Case {
    std::int64_t offset_seconds;  // instant minus now
    std::string relative;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, "just now"},
           {-30, "just now"},
           {30, "just now"},
           {-59, "just now"},
           {-60, "1 minute ago"},
           {-90, "1 minute ago"},
           {60, "in 1 minute"},
           {-3599, "59 minutes ago"},
           {-3600, "1 hour ago"},
           {9000, "in 2 hours"},
           {-7200, "2 hours ago"},
           {-86399, "23 hours ago"},
           {-90000, "1 day ago"},
           {3 * 86400, "in 3 days"},
           {86400, "in 1 day"},
           {-400 * 86400, "400 days ago"},
       }) {
    std::string text = std::to_string(kNow + c.offset_seconds);
    EXPECT_EQ(*parsed(text).find("relative"), json::Value(c.relative)) << c.offset_seconds;
  }
  // Sub-second parts count, truncated toward zero: 59.5 seconds ago is still now.
  const Now now_plus_half{seconds{kNow} + milliseconds{500}};
  // Multiplying by 1000 puts the input in the millisecond range. The distance is 59.5 seconds here
  // and 60.5 in the next check, which cuts to 60 and so gives a minute.
  EXPECT_EQ(*parsed(std::to_string((kNow - 59) * 1000), now_plus_half).find("relative"), json::Value("just now"));
  EXPECT_EQ(*parsed(std::to_string((kNow - 60) * 1000), now_plus_half).find("relative"), json::Value("1 minute ago"));
  // 60.4 minus 0.5 leaves 59.9 seconds ahead; rounding would make this "in 1 minute".
  EXPECT_EQ(*parsed(std::to_string((kNow + 60) * 1000 + 400), now_plus_half).find("relative"), json::Value("just now"));
}

}  // namespace
}  // namespace quillory::detect
