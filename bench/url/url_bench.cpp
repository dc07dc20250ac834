// URL parser benchmarks: a realistic list of 10,000 addresses (mixed schemes,
// IDNs, IPv4/IPv6 hosts, long queries), the parse_url record over the same
// list, and hostile inputs that must stay linear.
//
//   url_bench --write-list=FILE   writes the list, one address per line, and exits
//                                  (compare_node.mjs times Node's URL on it)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/url/parse_url.h"
#include "core/url/url.h"

namespace {

// A fixed generator: std::mt19937's sequence is specified, and only its raw
// output is used, so every build produces the same list.
class ListGenerator {
 public:
  // The generator's state carries on between calls, so a second call on the same object gives
  // different addresses; a new object starts the sequence again.
  std::vector<std::string> make(std::size_t count) {
    std::vector<std::string> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) list.push_back(one());
    return list;
  }

 private:
  std::mt19937 rng_{20240611};

  // Uses the remainder because the standard leaves the algorithm of its distribution classes open,
  // so their results can differ between libraries. n must not be zero.
  std::size_t below(std::size_t n) { return rng_() % n; }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[below(N)];
  }

  // Gives 1 to max_segments segments, so max_segments must be at least 1. The dot segments make
  // the parser shorten paths: "/docs/../item" becomes "/item". Raw UTF-8 and ready-made percent
  // escapes both occur.
  std::string path(std::size_t max_segments) {
    static const char* const words[] = {"products",   "category",    "item",       "2024",    "blog",   "post",
                                        "api",        "v2",          "users",      "profile", "images", "photo.jpg",
                                        "index.html", "search",      "docs",       "en-US",   "a%20b",  "..",
                                        ".",          "Stra%C3%9Fe", "caf\xC3\xA9"};
    std::string out;
    std::size_t n = 1 + below(max_segments);
    for (std::size_t i = 0; i < n; ++i) out += std::string("/") + pick(words);
    if (below(4) == 0) out += "/";
    return out;
  }

  std::string query(std::size_t max_params) {
    static const char* const names[] = {"q",          "id",           "page",  "sort", "utm_source",
                                        "utm_medium", "utm_campaign", "ref",   "lang", "filter[color]",
                                        "session",    "fbclid",       "gclid", "token"};
    // Includes a raw blank and raw UTF-8, which a parser has to percent-encode, and a value with
    // its own equals sign.
    static const char* const values[] = {"1",
                                         "42",
                                         "desc",
                                         "newsletter",
                                         "email",
                                         "spring+sale",
                                         "en",
                                         "red%2Cblue",
                                         "a1b2c3d4e5f6",
                                         "caf%C3%A9",
                                         "hello world",
                                         "x=y",
                                         "IwAR3xYz-long-tracking-value-0123456789abcdef",
                                         "\xC3\xBC"};
    std::string out;
    // At least one parameter, so the question mark callers put in front is always followed by
    // something. Names may repeat within a query.
    std::size_t n = 1 + below(max_params);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += "&";
      out += std::string(pick(names)) + "=" + pick(values);
    }
    return out;
  }

  std::string one() {
    static const char* const domains[] = {
        "www.example.com", "shop.example.co.uk",     "api.github.com", "cdn.jsdelivr.net", "news.ycombinator.com",
        "EXAMPLE.ORG",     "sub.domain.example.net", "localhost",      "docs.python.org"};
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the "c" of "cher" would become part of the escape before it.
    static const char* const idns[] = {
        "b\xC3\xBC"
        "cher.de",
        "m\xC3\xBCnchen.de",
        "\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84",
        "\xE2\x98\x95.example",
        "xn--nxasmq6b.com",
        "stra\xC3\x9F"
        "e.de"};
    // Long and short spellings: the fourth address shortens to [2001:db8::ff00:42:8329], and the
    // last embeds an IPv4 address.
    static const char* const ipv6[] = {"[2001:db8::1]", "[::1]", "[fe80::abcd:1234:5678:9abc]",
                                       "[2001:0db8:0000:0000:0000:ff00:0042:8329]", "[::ffff:192.168.1.1]"};
    static const char* const ipv4[] = {"192.168.1.1", "10.0.0.1", "127.0.0.1", "8.8.8.8", "0x7f.1", "2130706433"};
    static const char* const others[] = {"mailto:someone@example.com?subject=Hello%20there",
                                         "file:///home/user/documents/report.pdf",
                                         "file:///C:/Windows/win.ini",
                                         "data:text/plain;base64,SGVsbG8sIFdvcmxkIQ==",
                                         "javascript:void(0)",
                                         "urn:isbn:9780307476463",
                                         "tel:+1-555-0100"};
    // Picks the kind by percentage; the limits below must stay in rising order. The shares are 40
    // ordinary, 10 international, 8 IPv6, 7 IPv4, 10 long queries, 5 with credentials, 10 fixed
    // addresses and 10 other schemes.
    std::size_t kind = below(100);
    // Drawn for every kind, even those that don't use it. Adding, dropping or moving a draw shifts
    // the random sequence and so changes the addresses after it.
    std::string scheme = below(5) == 0 ? "http" : "https";
    if (kind < 40) {
      std::string url = scheme + "://" + pick(domains) + path(5);
      if (below(2) == 0) url += "?" + query(6);
      if (below(6) == 0) url += "#section-" + std::to_string(below(10));
      return url;
    }
    if (kind < 50) return scheme + "://" + pick(idns) + path(3) + (below(2) == 0 ? "?" + query(3) : "");
    if (kind < 58) return scheme + "://" + pick(ipv6) + (below(2) == 0 ? ":8080" : "") + path(3);
    // The port runs from 1 to 65535, the highest one valid.
    if (kind < 65) return scheme + "://" + pick(ipv4) + ":" + std::to_string(1 + below(65535)) + path(2);
    if (kind < 75) return scheme + "://" + pick(domains) + path(3) + "?" + query(30);
    // Combines an uppercase scheme, a password with an escaped "@" and the default port, which a
    // standard parser lowercases, keeps escaped and drops.
    if (kind < 80) return "HTTPS://user:p%40ss@" + std::string(pick(domains)) + ":443" + path(4) + "#Top";
    if (kind < 90) return pick(others);
    // The URL standard treats the first three as special schemes; under the other two a host isn't
    // lowercased, so EXAMPLE.ORG keeps its capitals.
    static const char* const schemes[] = {"ws://", "wss://", "ftp://", "foo://", "git+ssh://"};
    return std::string(pick(schemes)) + pick(domains) + path(3);
  }
};

// Built once on first use and shared by both list benchmarks and the list writer, so the written
// file holds exactly the addresses timed here.
const std::vector<std::string>& url_list() {
  static const std::vector<std::string> list = ListGenerator().make(10'000);
  return list;
}

// One iteration parses the whole list, so the time shown is for 10,000 addresses.
void BM_ParseList(benchmark::State& state) {
  const auto& list = url_list();
  for (auto _ : state) {
    for (const std::string& text : list) {
      auto url = quillory::url::parse(text);
      benchmark::DoNotOptimize(url);
    }
  }
  // Counts addresses, not passes: a pass of 1 ms shows as 10 million items per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ParseList)->Unit(benchmark::kMillisecond);

// Same list and same count as the plain parse, so the two rates can be compared directly.
void BM_ParseUrlRecordList(benchmark::State& state) {
  const auto& list = url_list();
  for (auto _ : state) {
    for (const std::string& text : list) {
      auto record = quillory::url::parse_url(text);
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ParseUrlRecordList)->Unit(benchmark::kMillisecond);

// Hostile inputs, each parsed once per iteration; bytes/second shows they stay linear.
void run_hostile(benchmark::State& state, const std::string& input) {
  for (auto _ : state) {
    auto url = quillory::url::parse(input);
    benchmark::DoNotOptimize(url);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Hostile100MbPath(benchmark::State& state) {
  // Static, since the library may call a benchmark function several times while it looks for an
  // iteration count. The segment alone is 104,857,600 bytes.
  static const std::string input = "https://example.com/" + std::string(100u << 20, 'a');
  run_hostile(state, input);
}
BENCHMARK(BM_Hostile100MbPath)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each ".." removes the "a" before it, a million times over 5 MB, and the path ends as "/". Work
// that grew with the input already read at each removal would show as a falling byte rate.
void BM_HostileDotDotRun(benchmark::State& state) {
  static const std::string input = [] {
    std::string s = "http://h/";
    for (int i = 0; i < 1'000'000; ++i) s += "a/../";
    return s;
  }();
  run_hostile(state, input);
}
BENCHMARK(BM_HostileDotDotRun)->Unit(benchmark::kMillisecond);

// No "%" here is followed by two hex digits, so each one is a malformed escape, in the path and
// again in the query.
void BM_HostilePercents(benchmark::State& state) {
  static const std::string input = "http://h/" + std::string(1'000'000, '%') + "?" + std::string(1'000'000, '%');
  run_hostile(state, input);
}
BENCHMARK(BM_HostilePercents)->Unit(benchmark::kMillisecond);

// The byte 0xFF never occurs in UTF-8, so each one is an error of its own. Replaced by U+FFFD and
// percent-encoded, a single byte would grow to nine characters.
void BM_HostileInvalidUtf8(benchmark::State& state) {
  static const std::string input = "http://h/" + std::string(1'000'000, '\xFF');
  run_hostile(state, input);
}
BENCHMARK(BM_HostileInvalidUtf8)->Unit(benchmark::kMillisecond);

// Leading zeros don't change the value, so the port is still 8080 after a million of them; the
// number of digits says nothing about its range.
void BM_HostileLongPort(benchmark::State& state) {
  static const std::string input = "http://h:" + std::string(1'000'000, '0') + "8080/";
  run_hostile(state, input);
}
BENCHMARK(BM_HostileLongPort)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view write_flag = "--write-list=";
  // Looks for the flag before the library sees the arguments, which would otherwise be reported as
  // unrecognized and end the program.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with(write_flag)) {
      std::ofstream out(std::string(arg.substr(write_flag.size())), std::ios::binary);
      // One address per line works because none of the generator's pieces contains a line break.
      for (const std::string& url : url_list()) out << url << '\n';
      return out ? 0 : 1;
    }
  }
  // Initialize takes out the flags it knows; what is left over is reported and ends the program
  // with status 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
