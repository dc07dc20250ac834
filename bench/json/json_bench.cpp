// Reader and writer throughput on generated documents of realistic mixed JSON
// (records with strings, numbers, nested objects and arrays, some escapes and
// non-ASCII text, keys out of order).
//
//   json_bench [benchmark flags]       Google Benchmark runs, 1 MB and 50 MB
//   json_bench --generate PATH MB      writes a document of about MB megabytes
//   json_bench --minify PATH           prints PATH compactly to stdout (rewrite)
//   json_bench --format PATH           prints PATH indented to stdout (rewrite_pretty)
//   json_bench --minify-tree PATH      the same through a Value (parse, write)
//   json_bench --format-tree PATH      the same through a Value (parse, write_pretty)
//
// These modes print their own timings to stderr; with the environment variable
// QUILLORY_BENCH_JSON_FILE set, a plain run times all four on that file
// (without printing) instead of running the benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "bench/support/map_file.h"
#include "core/json/json.h"

namespace json = quillory::json;

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

constexpr const char* kFirst[] = {"Ada",  "Grace", "Linus",  "Margaret", "Ken",    "Barbara", "Dennis", "Frances",
                                  "José", "Zoë",   "Łukasz", "Søren",    "Ingrid", "Tomás",   "Yuki",   "Amara"};
constexpr const char* kLast[] = {"Lovelace", "Hopper", "Torvalds", "Hamilton", "Thompson", "Liskov", "Ritchie",
                                 "Allen",    "Müller", "García",   "Nakamura", "O'Brien",  "Dvořák", "Nguyen"};
constexpr const char* kCities[] = {"Berlin", "Zürich", "São Paulo", "Kraków",   "Montréal",
                                   "東京",   "Lagos",  "Reykjavík", "New York", "Cape Town"};
constexpr const char* kWords[] = {
    "clipboard", "history", "the",   "quick",      "brown",          "fox",         "jumps",
    "over",      "lazy",    "dog",   "naïve",      "café",           "résumé",      "data",
    "sync",      "token",   "value", "\"quoted\"", "path\\to\\file", "line\nbreak", "tab\tseparated",
    "日本語",    "emoji 😀", "a/b",   "lorem",      "ipsum",          "dolor",       "sit",
    "amet"};
constexpr const char* kEvents[] = {"login", "logout", "copy", "paste", "transform", "search", "pin"};
constexpr const char* kTags[] = {"work", "personal", "urgent", "code", "link", "secret", "note", "todo"};

std::string sentence(Random& random, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i > 0) text.push_back(' ');
    text += random.pick(kWords);
  }
  return text;
}

json::Value record(Random& random, std::uint64_t id) {
  char uuid[40];
  std::snprintf(uuid, sizeof uuid, "%08llx-%04llx-4%03llx-a%03llx-%012llx",
                static_cast<unsigned long long>(random.next() & 0xFFFFFFFF),
                static_cast<unsigned long long>(random.below(0x10000)),
                static_cast<unsigned long long>(random.below(0x1000)),
                static_cast<unsigned long long>(random.below(0x1000)),
                static_cast<unsigned long long>(random.next() & 0xFFFFFFFFFFFFULL));
  const std::string first = random.pick(kFirst);
  const std::string last = random.pick(kLast);

  json::Array tags;
  for (std::uint64_t i = 0, n = random.below(5); i < n; ++i) tags.emplace_back(random.pick(kTags));
  json::Array history;
  for (std::uint64_t i = 0, n = random.below(5); i < n; ++i) {
    history.emplace_back(json::Object{
        {"ts", json::Value(std::uint64_t{1700000000} + random.below(50000000))},
        {"event", random.pick(kEvents)},
        {"ok", random.below(10) != 0},
        {"latency", random.unit() * 250},
    });
  }
  return json::Object{
      {"id", json::Value(id)},
      {"uuid", uuid},
      {"name", first + " " + last},
      {"email", first + "." + last + "@example.com"},
      {"active", random.below(2) == 1},
      {"balance", std::round(random.unit() * 1e7) / 100},
      {"ratio", random.unit() * 1e-4},
      {"delta", json::Value(static_cast<std::int64_t>(random.below(20001)) - 10000)},
      {"tags", std::move(tags)},
      {"address",
       json::Object{{"street", std::to_string(random.below(999) + 1) + " " + sentence(random, 2)},
                    {"city", random.pick(kCities)},
                    {"zip", std::to_string(10000 + random.below(90000))},
                    {"geo", json::Object{{"lat", random.unit() * 180 - 90}, {"lng", random.unit() * 360 - 180}}}}},
      {"bio", sentence(random, static_cast<int>(5 + random.below(30)))},
      {"history", std::move(history)},
      {"parent", id > 0 && random.below(3) == 0 ? json::Value(random.below(id)) : json::Value(nullptr)},
  };
}

// An indented array of records, about `bytes` long.
std::string generate(std::size_t bytes) {
  Random random(42);
  json::Array records;
  std::size_t estimate = 0;
  while (estimate < bytes) {
    records.push_back(record(random, records.size()));
    // Inside the array every line is indented two more spaces.
    const std::string text = json::write_pretty(records.back());
    estimate += text.size() + 2 * static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 6;
  }
  return json::write_pretty(json::Value(std::move(records)));
}

const std::string& document(std::size_t megabytes) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(megabytes);
  if (it == cache.end()) it = cache.emplace(megabytes, generate(megabytes * 1000 * 1000)).first;
  return it->second;
}

void BM_Read(benchmark::State& state) {
  const std::string& text = document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto value = json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <bool Pretty>
void BM_Write(benchmark::State& state) {
  const json::Value value = *json::parse(document(static_cast<std::size_t>(state.range(0))));
  std::size_t written = 0;
  for (auto _ : state) {
    std::string out = Pretty ? json::write_pretty(value) : json::write(value);
    written = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

// Read into a Value and print again; bytes are input bytes.
template <bool Pretty>
void BM_ReadWrite(benchmark::State& state) {
  const std::string& text = document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto value = json::parse(text);
    std::string out = Pretty ? json::write_pretty(*value) : json::write(*value);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// One pass, no Value: what reformatting uses.
template <bool Pretty>
void BM_Rewrite(benchmark::State& state) {
  const std::string& text = document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto out = Pretty ? json::rewrite_pretty(text) : json::rewrite(text);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Read)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<false>)->Name("BM_WriteCompact")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<true>)->Name("BM_WritePretty")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWrite<false>)->Name("BM_Minify")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWrite<true>)->Name("BM_Format")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite<false>)->Name("BM_Rewrite")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite<true>)->Name("BM_RewritePretty")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

enum class Mode { kRewrite, kTree };

// Reads the file, prints it again (to stdout unless `print` is false) and
// reports the time taken to stderr. kRewrite prints in one pass (rewrite,
// rewrite_pretty); kTree reads a Value first (parse, then write or write_pretty).
int run_file(const char* path, bool pretty, Mode mode, bool print) {
  std::string_view text;
  if (!quillory::bench::map_file(path, text)) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  quillory::Result<std::string> out;
  double read_s = 0;
  if (mode == Mode::kRewrite) {
    out = pretty ? json::rewrite_pretty(text) : json::rewrite(text);
  } else {
    auto value = json::parse(text);
    read_s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (value)
      out = pretty ? json::write_pretty(*value) : json::write(*value);
    else
      out = quillory::fail(value.error());
  }
  const double total_s = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!out) {
    std::fprintf(stderr, "%s\n", out.error().c_str());
    return 1;
  }
  if (print) std::fwrite(out->data(), 1, out->size(), stdout);
  const double mb = static_cast<double>(text.size()) / 1e6;
  std::fprintf(stderr, "%s %s: %.1f MB in %.3f s, %.0f MB/s", pretty ? "format" : "minify",
               mode == Mode::kRewrite ? "(one pass)" : "(via Value)", mb, total_s, mb / total_s);
  if (mode == Mode::kTree) std::fprintf(stderr, " (read %.3f s, write %.3f s)", read_s, total_s - read_s);
  std::fprintf(stderr, "\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
    const std::string text = generate(static_cast<std::size_t>(std::atof(argv[3]) * 1000 * 1000));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out ? 0 : 1;
  }
  if (argc == 3) {
    const std::string_view flag = argv[1];
    if (flag == "--minify") return run_file(argv[2], false, Mode::kRewrite, true);
    if (flag == "--format") return run_file(argv[2], true, Mode::kRewrite, true);
    if (flag == "--minify-tree") return run_file(argv[2], false, Mode::kTree, true);
    if (flag == "--format-tree") return run_file(argv[2], true, Mode::kTree, true);
  }
  if (const char* file = std::getenv("QUILLORY_BENCH_JSON_FILE"); file != nullptr && *file != '\0') {
    for (const Mode mode : {Mode::kRewrite, Mode::kTree}) {
      for (const bool pretty : {false, true}) {
        if (const int status = run_file(file, pretty, mode, false); status != 0) return status;
      }
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
