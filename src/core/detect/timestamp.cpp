// Unix times read as seconds or milliseconds and rendered in UTC.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/detect/parsers.h"

namespace quillory::detect {
namespace {

using namespace std::chrono;

// RFC 3339 has four-digit years; outside them an instant has no rendering.
constexpr std::int64_t kFirstSecond = -62167219200;  // 0000-01-01T00:00:00Z
constexpr std::int64_t kLastSecond = 253402300799;   // 9999-12-31T23:59:59Z
// Only values strictly above this are read as milliseconds: 10000000000 is a second in 2286, while
// 10000000001 is 10000000 s and 1 ms, in April 1970. Negative values never pass it, so they are
// read as seconds.
constexpr std::int64_t kLargestSeconds = 10'000'000'000;

struct Civil {
  int year;
  unsigned month, day, hour, minute, second;
};

std::optional<Civil> civil(std::int64_t seconds) {
  // The bounds keep the year within 0 to 9999, which the four-digit "%04d" of the callers relies
  // on.
  if (seconds < kFirstSecond || seconds > kLastSecond) return std::nullopt;
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division truncates toward zero, so an instant before 1970 needs a borrowed day to get a time
  // of day in 0..86399: -1 gives days 0 and rest -1, which become day -1 and 86399, or 1969-12-31
  // 23:59:59.
  if (rest < 0) {
    rest += 86400;
    days -= 1;
  }
  year_month_day date{sys_days{std::chrono::days{days}}};
  return Civil{static_cast<int>(date.year()),         static_cast<unsigned>(date.month()),
               static_cast<unsigned>(date.day()),     static_cast<unsigned>(rest / 3600),
               static_cast<unsigned>(rest / 60 % 60), static_cast<unsigned>(rest % 60)};
}

// The formatted text must stay under 64 bytes, since snprintf returns the full length even when it
// cuts the text short.
std::string printf_string(const char* format, auto... args) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, static_cast<std::size_t>(n));
}

// Expects milliseconds in 0..999; zero leaves the fraction out altogether.
std::string rfc3339(const Civil& c, int milliseconds) {
  std::string out = printf_string("%04d-%02u-%02uT%02u:%02u:%02u", c.year, c.month, c.day, c.hour, c.minute, c.second);
  if (milliseconds != 0) out += printf_string(".%03d", milliseconds);
  out += "+00:00";
  return out;
}

// "%B %d, %Y at %I:%M %p" with English month names.
std::string human(const Civil& c) {
  static constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  unsigned hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
  return printf_string("%s %02u, %04d at %02u:%02u %s", kMonths[c.month - 1], c.day, c.year, hour12, c.minute,
                       c.hour < 12 ? "AM" : "PM");
}

// An optional sign and digits only, as a signed 64-bit integer.
std::optional<std::int64_t> read_integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The magnitude may reach 2^63 for a negative number but only 2^63 - 1 for a positive one.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so value * 10 + digit never exceeds limit.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // The magnitude 2^63 has no positive signed counterpart to negate, so INT64_MIN is returned
  // directly.
  if (negative) return value == std::uint64_t{1} << 63 ? INT64_MIN : -static_cast<std::int64_t>(value);
  return static_cast<std::int64_t>(value);
}

// Distance from now in words; each unit truncated toward zero.
std::string relative(std::int64_t seconds, std::int64_t subsecond_nanos, Now now) {
  auto since_epoch = now.time_since_epoch();
  // floor, unlike a truncating cast, keeps now_nanos non-negative even for a clock before 1970.
  auto now_seconds = floor<std::chrono::seconds>(since_epoch);
  std::int64_t now_nanos = duration_cast<std::chrono::nanoseconds>(since_epoch - now_seconds).count();
  std::int64_t diff = now_seconds.count() - seconds;
  std::int64_t nanos = now_nanos - subsecond_nanos;
  // When the fractions pull against the whole seconds, one second is given back: 100.2 s against
  // 40.5 s has diff 60 but is 59.7 s apart, so diff becomes 59 and the answer is "just now".
  if (diff > 0 && nanos < 0) diff -= 1;
  if (diff < 0 && nanos > 0) diff += 1;

  // Past this point minutes is at least 1 in magnitude, so count is never zero and its sign alone
  // tells past from future.
  if (diff > -60 && diff < 60) return "just now";
  std::int64_t minutes = diff / 60;
  std::int64_t hours = minutes / 60;
  std::int64_t count = minutes;
  const char* unit = " minute";
  if (minutes <= -60 || minutes >= 60) {
    count = hours;
    unit = " hour";
    // Days are the largest unit, so a year ago reads "365 days ago".
    if (hours <= -24 || hours >= 24) {
      count = hours / 24;
      unit = " day";
    }
  }
  std::int64_t magnitude = count < 0 ? -count : count;
  std::string out = count > 0 ? "" : "in ";
  out += std::to_string(magnitude);
  out += unit;
  if (magnitude != 1) out += 's';
  if (count > 0) out += " ago";
  return out;
}

}  // namespace

std::optional<std::string> format_rfc3339(std::int64_t seconds, int milliseconds) {
  auto c = civil(seconds);
  if (!c) return std::nullopt;
  return rfc3339(*c, milliseconds);
}

Result<json::Value> parse_timestamp(std::string_view text, Now now) {
  auto value = read_integer(text);
  if (!value) return fail("Invalid timestamp");
  std::int64_t seconds = *value;
  int milliseconds = 0;
  if (*value > kLargestSeconds) {
    // The value is positive here, so the remainder is in 0..999 as rfc3339 expects.
    seconds = *value / 1000;
    milliseconds = static_cast<int>(*value % 1000);
  }
  auto c = civil(seconds);
  if (!c) return fail("Invalid timestamp value");
  return json::Value(json::Object{
      {"date", printf_string("%04d-%02u-%02u", c->year, c->month, c->day)},
      {"human", human(*c)},
      {"iso", rfc3339(*c, milliseconds)},
      {"relative", relative(seconds, std::int64_t{milliseconds} * 1'000'000, now)},
      {"time", printf_string("%02u:%02u:%02u", c->hour, c->minute, c->second)},
      {"unix", seconds},
      {"unixMs", *value},
  });
}

Result<json::Value> parse_timestamp(std::string_view text) { return parse_timestamp(text, system_clock::now()); }

}  // namespace quillory::detect
