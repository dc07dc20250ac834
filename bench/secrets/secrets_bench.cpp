// Secret scan throughput on large texts, with and without credentials,
// through each prefilter this build has (find_secret takes the fastest).
//
//   secrets_bench [benchmark flags]                 Google Benchmark cases
//   secrets_bench --generate FILE MB clean|secrets  writes the corpus to FILE
//   secrets_bench --scan FILE [re2]                 maps FILE, scans once, prints the hit
//                                                    (re2: with the RE2 set as the prefilter)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "bench/secrets/corpus.h"
#include "bench/support/map_file.h"
#include "core/secrets/prescan.h"
#include "core/secrets/secrets.h"

namespace {

using quillory::secrets::find_secret_with;
using quillory::secrets::Prescan;

// The prefilters to compare: the RE2 set, and Hyperscan where it runs.
void prescans(benchmark::internal::Benchmark* b) {
  for (Prescan engine : {Prescan::Re2Set, Prescan::Hyperscan}) {
    if (quillory::secrets::prescan_available(engine)) b->Arg(static_cast<int>(engine));
  }
}

std::string engine_name(std::int64_t engine) {
  return static_cast<Prescan>(engine) == Prescan::Re2Set ? "RE2 set" : "Hyperscan";
}

const std::string& text(std::size_t megabytes, bool with_secrets) {
  static std::string cache[2][2];
  std::string& slot = cache[megabytes == 100][with_secrets];
  if (slot.empty()) slot = quillory::bench::corpus(megabytes * 1'000'000, with_secrets);
  return slot;
}

void BM_FindSecret(benchmark::State& state) {
  const std::string& t = text(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const auto engine = static_cast<Prescan>(state.range(2));
  benchmark::DoNotOptimize(find_secret_with(engine, "warm up"));
  for (auto _ : state) benchmark::DoNotOptimize(find_secret_with(engine, t));
  auto hit = find_secret_with(engine, t);
  state.SetLabel(engine_name(state.range(2)) + (hit ? ", hit: " + hit->secret_type : ", no hit"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_FindSecret)
    ->ArgNames({"MB", "secrets", "prescan"})
    ->ArgsProduct({{10, 100}, {0, 1}, {0}})
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (quillory::secrets::prescan_available(Prescan::Hyperscan)) b->ArgsProduct({{10, 100}, {0, 1}, {1}});
    })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Base64 of random bytes: long runs of letters and digits, the hardest case
// for patterns built on counted character classes.
void BM_FindSecretRandomBase64(benchmark::State& state) {
  static const std::string t = [] {
    std::mt19937 rng(7);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s(10'000'000, ' ');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i % 77 == 76) ? '\n' : alphabet[rng() % 64];
    return s;
  }();
  const auto engine = static_cast<Prescan>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(find_secret_with(engine, t));
  state.SetLabel(engine_name(state.range(0)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_FindSecretRandomBase64)->Apply(prescans)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A typical clipboard text: the fixed cost of one scan.
void BM_FindSecretShortText(benchmark::State& state) {
  const std::string t = "Let's meet at 3pm tomorrow to go over the launch checklist, see https://example.com/plan";
  const auto engine = static_cast<Prescan>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(find_secret_with(engine, t));
  state.SetLabel(engine_name(state.range(0)));
}
BENCHMARK(BM_FindSecretShortText)->Apply(prescans)->Unit(benchmark::kNanosecond);

int generate(const char* path, const char* megabytes, const char* kind) {
  std::string t = quillory::bench::corpus(std::stoul(megabytes) * 1'000'000, std::strcmp(kind, "secrets") == 0);
  std::ofstream out(path, std::ios::binary);
  out.write(t.data(), static_cast<std::streamsize>(t.size()));
  return out ? 0 : 1;
}

int scan(const char* path, Prescan engine) {
  std::string_view t;
  if (!quillory::bench::map_file(path, t)) return 1;
  auto hit = find_secret_with(engine, t);
  std::cout << (hit ? hit->secret_type : "none") << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--generate") == 0) return generate(argv[2], argv[3], argv[4]);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--scan") == 0) {
    const bool re2 = argc == 4 && std::strcmp(argv[3], "re2") == 0;
    const bool hyperscan = quillory::secrets::prescan_available(Prescan::Hyperscan);
    return scan(argv[2], re2 || !hyperscan ? Prescan::Re2Set : Prescan::Hyperscan);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
