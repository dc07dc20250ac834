// The web-platform-tests URL data (tests/data/url/):
// urltestdata.json (parsing and failures), IdnaTestV2.json and toascii.json
// (domain to ASCII through a full parse). Every case runs; the only ones not
// compared are named in the skip lists below with their reason.
#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <string>

#include "core/json/json.h"
#include "core/url/url.h"
#include "support/test_data.h"

namespace quillory::url {
namespace {

bool is_surrogate_escape(std::string_view text, std::size_t i, unsigned low, unsigned high) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
  unsigned value = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    // std::stoi throws when it finds no digit, so std::isxdigit has to pass the character first.
    // The cast to unsigned char is needed because std::isxdigit is undefined for negative char
    // values, which the bytes of non-ASCII text can have.
    int digit =
        std::isxdigit(static_cast<unsigned char>(text[k])) ? std::stoi(std::string(1, text[k]), nullptr, 16) : -1;
    if (digit < 0) return false;
    // Builds the value from the left, one hex digit at a time: D900 goes 13, 217, 3472, 55552,
    // which is 0xD900.
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value >= low && value <= high;
}

// The data holds lone surrogates (\uD900), which a browser turns into U+FFFD
// before its URL parser sees them; do the same so that the strict reader accepts it.
std::string replace_lone_surrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Ordinary characters are copied one by one. A backslash that is the very last character also
    // goes this way, as there is nothing after it to form an escape.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out.push_back(text[i++]);
      continue;
    }
    if (is_surrogate_escape(text, i, 0xD800, 0xDBFF) && is_surrogate_escape(text, i + 6, 0xDC00, 0xDFFF)) {
      out.append(text.substr(i, 12));
      i += 12;
    } else if (is_surrogate_escape(text, i, 0xD800, 0xDFFF)) {
      out.append("\\uFFFD");
      i += 6;
    } else {
      out.append(text.substr(i, 2));
      i += 2;
    }
  }
  return out;
}

// Reads and parses one file below url/. ADD_FAILURE records the error but does not leave the
// function, so a default Value is returned after a failed parse; callers must check for an array
// before they iterate.
json::Value load(const std::string& name) {
  auto value = json::parse(replace_lone_surrogates(quillory::testing::read_test_data("url/" + name)));
  if (!value) ADD_FAILURE() << name << ": " << value.error();
  return value ? *value : json::Value();
}

// A missing key, a null and any other non-string value all come back as an empty string. Code that
// must tell these apart, such as the handling of "base" in check_case, looks the key up itself.
std::string text_of(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

// Inputs of urltestdata.json that are not compared, each with its reason.
const std::map<std::string, std::string, std::less<>> kUrlSkips = {};

// IDNA inputs that depend on UTS #46 data newer than the ICU on this system
// (ICU 72, Unicode 15.0). The data follow Unicode 15.1 and later, which
// changed these code points; the parser passes them on to ICU unchanged.
constexpr std::string_view kSharpS = "U+1E9E maps to U+00DF since Unicode 15.1; ICU 72 still maps it to \"ss\"";
constexpr std::string_view kGeorgian =
    "Georgian capitals U+10A0..U+10C5 map to lower case since Unicode 15.1; ICU 72 disallows them";
constexpr std::string_view kIgnored =
    "Hangul fillers, U+17B4, U+180E, U+206B and U+1D175 are ignored since Unicode 15.1; ICU 72 "
    "disallows them";
constexpr std::string_view kMapped =
    "U+04C0, U+2132, U+2183, U+36FC and CJK compatibility ideographs map since Unicode 15.1; ICU 72 "
    "disallows them";
constexpr std::string_view kUnassigned = "the code point is unassigned in Unicode 15.0 (ICU 72)";

// The keys are compared with the whole decoded input, so each spelling of a domain needs its own
// entry: U+226E and "<" followed by U+0338 are listed separately. \U takes exactly eight hex
// digits, so "\U0003293120." is U+32931 followed by "20.". Both IDNA files share this map.
const std::map<std::string, std::string_view, std::less<>> kIdnaSkips = {
    // U+1E9E
    {"FA\u1E9E.de", kSharpS},
    {"FA\u1E9E.DE", kSharpS},
    {"\u1E9E.com", kSharpS},
    {"\u1E9E.foo.com", kSharpS},
    // Georgian capitals
    {"=\u0338\u1899>\u0338.\u1109\u1169\u11BE-\u1874\u10A0", kGeorgian},
    {"\u2260\u1899\u226F.\uC1A3-\u1874\u10A0", kGeorgian},
    {"\U0001E925\U000E016E\uFF0E\u1844\u10AE", kGeorgian},
    {"\U0001E925\U000E016E.\u1844\u10AE", kGeorgian},
    {"\U0001E903\U000E016E.\u1844\u10AE", kGeorgian},
    {"\U0001E903.\u1844\u10AE", kGeorgian},
    {"\U0001E903\U000E016E\uFF0E\u1844\u10AE", kGeorgian},
    {"\U0001E925.\u1844\u10AE", kGeorgian},
    {"\u00DF\uFF61\U000102F3\u10AC\u0FB8", kGeorgian},
    {"\u00DF\u3002\U000102F3\u10AC\u0FB8", kGeorgian},
    {"SS\u3002\U000102F3\u10AC\u0FB8", kGeorgian},
    {"Ss\u3002\U000102F3\u10AC\u0FB8", kGeorgian},
    {"SS.\U000102F3\u10AC\u0FB8", kGeorgian},
    {"Ss.\U000102F3\u10AC\u0FB8", kGeorgian},
    {"SS\uFF61\U000102F3\u10AC\u0FB8", kGeorgian},
    {"Ss\uFF61\U000102F3\u10AC\u0FB8", kGeorgian},
    {"\u10BA\U000102F8\U000E0104\u3002\U0001D7DD\uD7F6\u103A", kGeorgian},
    {"\u10BA\U000102F8\U000E0104\u30025\uD7F6\u103A", kGeorgian},
    {"\u10BA\U000102F8.5\uD7F6\u103A", kGeorgian},
    {"\u3002\u3002\u10A3\u226F", kGeorgian},
    {"\u3002\u3002\u10A3>\u0338", kGeorgian},
    {"SS\uAAF6\u18A5.\u22B6\u10C1\u10B6", kGeorgian},
    {"Ss\uAAF6\u18A5.\u22B6\u10C1\u2D16", kGeorgian},
    {"\u10BA.\u03A3", kGeorgian},
    {"\u10BA.\u03C2", kGeorgian},
    {"\u10BA.\u03C3", kGeorgian},
    {"\u10A1\u755D.<\u0338", kGeorgian},
    {"\u10A1\u755D.\u226E", kGeorgian},
    {"\u03C2\u10C5\u3002\u075A", kGeorgian},
    {"\u03A3\u10C5\u3002\u075A", kGeorgian},
    {"\u03A3\u10C5.\u075A", kGeorgian},
    {"\U00010A57.\u10A9\u10B5", kGeorgian},
    {"\U00010A57.\u10A9\u2D15", kGeorgian},
    {"\u10B5\u3002\u06F0\u226E\u00DF\u0745", kGeorgian},
    {"\u10B5\u3002\u06F0<\u0338\u00DF\u0745", kGeorgian},
    {"\u10B5\u3002\u06F0\u226ESS\u0745", kGeorgian},
    {"\u10B5\u3002\u06F0<\u0338SS\u0745", kGeorgian},
    {"\u10B5\u3002\u06F0\u226ESs\u0745", kGeorgian},
    {"\u10B5\u3002\u06F0<\u0338Ss\u0745", kGeorgian},
    {"\u10B5.\u06F0<\u0338SS\u0745", kGeorgian},
    {"\u10B5.\u06F0\u226ESS\u0745", kGeorgian},
    {"\u10B5.\u06F0\u226ESs\u0745", kGeorgian},
    {"\u10B5.\u06F0<\u0338Ss\u0745", kGeorgian},
    {"\u10B6\u0366.", kGeorgian},
    {"\u08BB.\u10A3\U0001E012", kGeorgian},
    {"\u650C\uABED.\u1896-\u10B8", kGeorgian},
    {"\U0001F0B4\u10AB.\u226E", kGeorgian},
    {"\U0001F0B4\u10AB.<\u0338", kGeorgian},
    {"\u10C1\u10B16\u0318\u3002\u00DF\u1B03", kGeorgian},
    {"\u10C1\u10B16\u0318\u3002SS\u1B03", kGeorgian},
    {"\u10C1\u2D116\u0318\u3002Ss\u1B03", kGeorgian},
    {"\u10C1\u10B16\u0318.SS\u1B03", kGeorgian},
    {"\u10C1\u2D116\u0318.Ss\u1B03", kGeorgian},
    // Fillers and format characters
    {"\u06B9\uFF0E\u1873\u115F", kIgnored},
    {"\u06B9.\u1873\u115F", kIgnored},
    {"\U0001F57C\uFF0E\uFFA0", kIgnored},
    {"\U0001F57C.\u1160", kIgnored},
    {"\U0001D175\u30029\U0001E008\u4B3A1.", kIgnored},
    {"\u17B4.\uCB87-", kIgnored},
    {"\u17B4.\u110D\u1170\u11AE-", kIgnored},
    {"look\u180Eout.net", kIgnored},
    {"look\u206Bout.net", kIgnored},
    // Letters and ideographs mapped since
    {"\uF951\U0002F868\U0002F874\U0002F91F\U0002F95F\U0002F9BF", kMapped},
    {"\uA846\u3002\u2183\u0FB5\uB1AE-", kMapped},
    {"\uA846\u3002\u2183\u0FB5\u1102\u116A\u11C1-", kMapped},
    {"\u2132\u17D2.=\u0338", kMapped},
    {"\u2132\u17D2.\u2260", kMapped},
    {"\uA9D0\u04C0\u1BAA\u08F6\uFF0E\uB235", kMapped},
    {"\uA9D0\u04C0\u1BAA\u08F6\uFF0E\u1102\u116F\u11BC", kMapped},
    {"\uA9D0\u04C0\u1BAA\u08F6.\uB235", kMapped},
    {"\uA9D0\u04C0\u1BAA\u08F6.\u1102\u116F\u11BC", kMapped},
    {"\u04C0.com", kMapped},
    {"\U0002F868.com", kMapped},
    {"\u2183.com", kMapped},
    // Code points assigned after Unicode 15.0
    {"\U0003293120.\u97F3.\uA8661.", kUnassigned},
    {"\U00032B9A9\uA369\u17D3.ss", kUnassigned},
    {"\U00032B9A9\uA369\u17D3.SS", kUnassigned},
};

// An absent query and an empty one both give an empty string, as with the `search` getter of the
// URL API, so a lone "?" shows up only in the href comparison. hash_of treats the fragment the
// same way.
std::string search_of(const Url& url) {
  auto q = url.query();
  return q && !q->empty() ? "?" + std::string(*q) : "";
}
std::string hash_of(const Url& url) {
  auto f = url.fragment();
  return f && !f->empty() ? "#" + std::string(*f) : "";
}
// An absent port becomes an empty string rather than "0", which keeps it distinct from an explicit
// port 0.
std::string port_of(const Url& url) { return url.port() ? std::to_string(*url.port()) : ""; }
std::string hostname_of(const Url& url) { return std::string(url.host().value_or("")); }

// Compares one case; returns the differences, empty when it passes.
std::string check_case(const json::Value& test) {
  const std::string input = text_of(test, "input");
  const json::Value* base_text = test.find("base");
  // std::expected must hold something, so this error stands for "no base given". It is not
  // reported: when the base is null or missing, the parse below simply gets a null pointer.
  std::expected<Url, Failure> base = std::unexpected(Failure::RelativeUrlWithoutBase);
  if (base_text != nullptr && base_text->is_string()) {
    base = parse(base_text->as_string());
    // This returns before "failure" is looked at, so a broken base counts as a difference even in
    // a case that expects failure.
    if (!base) return "base does not parse: " + std::string(describe(base.error()));
  }
  auto url = parse(input, base ? &*base : nullptr);
  const json::Value* failure = test.find("failure");
  // For an expected failure only the outcome counts; the kind of error is not compared.
  if (failure != nullptr && failure->is_bool() && failure->as_bool()) {
    return url ? "expected failure, got " + url->href() : "";
  }
  if (!url) return "failed with \"" + std::string(describe(url.error())) + "\"";
  std::string diff;
  // Compares one component, but only if the case has a string under that key; cases that leave out
  // a key such as "origin" are not judged on it. Differences are collected instead of returned at
  // once, so one report shows every component that is off.
  auto expect = [&](std::string_view key, const std::string& actual) {
    const json::Value* want = test.find(key);
    if (want != nullptr && want->is_string() && want->as_string() != actual) {
      diff += std::string(key) + ": want \"" + want->as_string() + "\" got \"" + actual + "\"; ";
    }
  };
  expect("href", url->href());
  // scheme() comes without the colon that the data's "protocol" includes.
  expect("protocol", std::string(url->scheme()) + ":");
  expect("username", std::string(url->username()));
  expect("password", std::string(url->password()));
  // "host" includes the port and "hostname" does not: example.com with port 8080 is compared as
  // "example.com:8080" here and as "example.com" below.
  expect("host", hostname_of(*url) + (url->port() ? ":" + port_of(*url) : ""));
  expect("hostname", hostname_of(*url));
  expect("port", port_of(*url));
  expect("pathname", std::string(url->path()));
  expect("search", search_of(*url));
  expect("hash", hash_of(*url));
  expect("origin", url->origin());
  if (test.find("searchParams") != nullptr) {
    // The query is parsed into form pairs and serialized again, so this covers both directions. An
    // absent query counts as an empty one.
    expect("searchParams", serialize_form(parse_form(url->query().value_or(""))));
  }
  return diff;
}

TEST(WptUrl, EveryCaseOfUrlTestData) {
  json::Value data = load("urltestdata.json");
  ASSERT_TRUE(data.is_array());
  int passed = 0, total = 0, skipped = 0;
  for (const json::Value& test : data.as_array()) {
    if (!test.is_object()) continue;  // comment strings
    ++total;
    const std::string input = text_of(test, "input");
    std::string diff = check_case(test);
    // The lookup comes after check_case, so a skipped input still runs through the parser and only
    // its result is dropped. The key is the input alone, so an entry would cover that input with
    // every base.
    if (kUrlSkips.contains(input)) {
      ++skipped;
      continue;
    }
    if (diff.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << "input " << json::quote(input) << " base " << json::quote(text_of(test, "base")) << ": " << diff;
    }
  }
  std::cout << "urltestdata.json: " << passed << " of " << total << " passed, " << skipped << " skipped\n";
  EXPECT_EQ(passed + skipped, total);
}

// Domain-to-ASCII data: "https://" + input + "/x" must parse to that host, or
// fail when the output is null.
void run_idna_file(const std::string& name, bool skip_empty_input) {
  json::Value data = load(name);
  // ASSERT_TRUE leaves only this function, and it compiles only in functions that return void.
  ASSERT_TRUE(data.is_array());
  int passed = 0, total = 0, skipped = 0;
  for (const json::Value& test : data.as_array()) {
    if (!test.is_object()) continue;
    const std::string input = text_of(test, "input");
    if (skip_empty_input && input.empty()) continue;
    ++total;
    const json::Value* output = test.find("output");
    auto url = parse("https://" + input + "/x");
    std::string diff;
    if (output != nullptr && output->is_null()) {
      if (url) diff = "expected failure, got " + url->href();
    } else {
      // A case without "output" expects its input back unchanged.
      const std::string want = output != nullptr ? output->as_string() : input;
      if (!url) {
        diff = "failed with \"" + std::string(describe(url.error())) + "\", want " + want;
      } else if (url->host() != want || url->path() != "/x" || url->href() != "https://" + want + "/x") {
        diff = "want " + want + " got " + url->href();
      }
    }
    // The skip list is consulted before the result, so a listed input counts as skipped even if it
    // passes. That is only printed, not failed, and shows which entries are no longer needed with
    // the ICU in use.
    if (kIdnaSkips.contains(input)) {
      ++skipped;
      if (diff.empty()) std::cout << name << ": skipped input " << json::quote(input) << " now passes\n";
    } else if (diff.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << name << " input " << json::quote(input) << ": " << diff;
    }
  }
  std::cout << name << ": " << passed << " of " << total << " passed, " << skipped << " skipped\n";
  // Holds only if no case landed in the failure branch, since every counted case is passed,
  // skipped or reported there.
  EXPECT_EQ(passed + skipped, total);
}

TEST(WptUrl, EveryCaseOfIdnaTestV2) { run_idna_file("IdnaTestV2.json", true); }

TEST(WptUrl, EveryCaseOfToAscii) { run_idna_file("toascii.json", false); }

}  // namespace
}  // namespace quillory::url
