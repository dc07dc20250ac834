// Secret scan throughput on large texts, with and without credentials.
//
//   secrets_bench [benchmark flags]                 Google Benchmark cases
//   secrets_bench --generate FILE MB clean|secrets  writes the corpus to FILE
//   secrets_bench --scan FILE                       reads FILE, scans once, prints the hit
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "bench/secrets/corpus.h"
#include "core/secrets/secrets.h"

namespace {

using quillory::secrets::find_secret;

const std::string& text(std::size_t megabytes, bool with_secrets) {
  static std::string cache[2][2];
  std::string& slot = cache[megabytes == 100][with_secrets];
  if (slot.empty()) slot = quillory::bench::corpus(megabytes * 1'000'000, with_secrets);
  return slot;
}

void BM_FindSecret(benchmark::State& state) {
  const std::string& t = text(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  find_secret("warm up");
  for (auto _ : state) benchmark::DoNotOptimize(find_secret(t));
  auto hit = find_secret(t);
  state.SetLabel(hit ? "hit: " + hit->secret_type : "no hit");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_FindSecret)
    ->ArgNames({"MB", "secrets"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
  for (auto _ : state) benchmark::DoNotOptimize(find_secret(t));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_FindSecretRandomBase64)->Unit(benchmark::kMillisecond)->UseRealTime();

int generate(const char* path, const char* megabytes, const char* kind) {
  std::string t = quillory::bench::corpus(std::stoul(megabytes) * 1'000'000, std::strcmp(kind, "secrets") == 0);
  std::ofstream out(path, std::ios::binary);
  out.write(t.data(), static_cast<std::streamsize>(t.size()));
  return out ? 0 : 1;
}

int scan(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return 1;
  std::string t(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(t.data(), static_cast<std::streamsize>(t.size()))) return 1;
  auto hit = find_secret(t);
  std::cout << (hit ? hit->secret_type : "none") << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--generate") == 0) return generate(argv[2], argv[3], argv[4]);
  if (argc == 3 && std::strcmp(argv[1], "--scan") == 0) return scan(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
