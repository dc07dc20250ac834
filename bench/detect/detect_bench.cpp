// detect_content latency on typical clipboard texts: every content type, from
// ten bytes to ten kilobytes. Reports the median and the 99th percentile of
// single calls after warm-up, in wall-clock time and in the thread's CPU time
// (steadier on a shared machine), and the first call of the process (which
// builds the pattern tables) as the context value first_call_ms.
//
//   detect_bench --detect FILE   maps FILE, runs detect_content once, prints type and preview
//                                (compare_large.sh times it against minifying the same file)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/support/map_file.h"
#include "core/detect/detect.h"
#include "core/text/base64.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string repeat(std::string_view unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

struct Sample {
  const char* type;
  std::string text;
};

const std::vector<Sample>& corpus() {
  static const std::vector<Sample> samples = [] {
    std::string json_doc = "{\"users\": [";
    for (int i = 0; i < 80; ++i) {
      json_doc += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(i) + ", \"name\": \"user" +
                  std::to_string(i) + "\", \"roles\": [\"a\", \"b\"], \"active\": true}";
    }
    json_doc += "]}";
    std::string prose = repeat("The quarterly report is attached; please review the numbers before Monday. ", 130);
    std::string code = repeat("for (const item of items) {\n  total += item.price * item.quantity;\n}\n", 150);
    return std::vector<Sample>{
        {"jwt",
         "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
         "eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MDIyfQ."
         "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c"},
        {"json", "{\"a\": 1, \"b\": [true, null]}"},
        {"json", json_doc},  // about 6 KB
        {"url", "https://www.example.com/search?q=clipboard+manager&utm_source=newsletter&page=2#results"},
        {"uuid", "550e8400-e29b-41d4-a716-446655440000"},
        {"timestamp", "1700000000"},
        {"timestamp", "1700000000123"},
        {"color", "#3b82f6"},
        {"color", "rgb(240, 70, 70)"},
        {"ip", "192.168.1.10"},
        {"ip", "fe80::"},
        {"hash", "d41d8cd98f00b204e9800998ecf8427e"},
        {"hash", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"base64", "SGVsbG8sIFdvcmxkISBUaGlzIGlzIGEgdGVzdC4="},
        {"base64", quillory::text::base64_encode(repeat("binary\x01\x02 payload ", 400))},  // about 10 KB
        {"cron", "*/5 * * * *"},
        {"text", "ok thanks"},
        {"text", "Let's meet at 3pm tomorrow to go over the launch checklist."},
        {"text", prose},  // about 10 KB
        {"text", code},   // about 10 KB
        {"secret", "export GITHUB_TOKEN=ghp_Zr4Kp8Qw2Lx6Vn0Ty3Hs7Jd1Fm5Gb9Cc2Ee4"},
        {"secret", "Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJlMTIzNDU2"},
        {"secret", "DATABASE_URL=postgres://app:Tr0ub4dor3@db.internal:5432/prod"},
    };
  }();
  return samples;
}

double thread_cpu_micros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  std::size_t index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// One pass over the corpus per iteration, each call timed on its own.
void BM_DetectContentCorpus(benchmark::State& state) {
  const auto& samples = corpus();
  for (const Sample& s : samples) benchmark::DoNotOptimize(quillory::detect::detect_content(s.text));  // warm-up
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    for (const Sample& s : samples) {
      double cpu_start = thread_cpu_micros();
      auto start = Clock::now();
      auto result = quillory::detect::detect_content(s.text);
      auto stop = Clock::now();
      double cpu_stop = thread_cpu_micros();
      benchmark::DoNotOptimize(result);
      wall.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
      cpu.push_back(cpu_stop - cpu_start);
    }
  }
  state.counters["calls"] = static_cast<double>(wall.size());
  state.counters["p50_us"] = percentile(wall, 0.50);
  state.counters["p99_us"] = percentile(wall, 0.99);
  state.counters["cpu_p50_us"] = percentile(cpu, 0.50);
  state.counters["cpu_p99_us"] = percentile(cpu, 0.99);
}
BENCHMARK(BM_DetectContentCorpus)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Each sample alone, to see which kind costs what.
void BM_DetectContentSample(benchmark::State& state) {
  const Sample& sample = corpus()[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(quillory::detect::detect_content(sample.text));
  auto result = quillory::detect::detect_content(sample.text);
  state.SetLabel(std::string(sample.type) + " " + std::to_string(sample.text.size()) + " B -> " + result.content_type);
}
BENCHMARK(BM_DetectContentSample)->DenseRange(0, 22)->Unit(benchmark::kMicrosecond);

}  // namespace

int detect_file(const char* path) {
  std::string_view text;
  if (!quillory::bench::map_file(path, text)) return 1;
  const auto result = quillory::detect::detect_content(text);
  std::printf("%s: %s\n", result.content_type.c_str(), result.preview.c_str());
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--detect") return detect_file(argv[2]);
  // Measured before anything else touches the patterns.
  double cpu_start = thread_cpu_micros();
  auto start = Clock::now();
  benchmark::DoNotOptimize(quillory::detect::detect_content("hello world"));
  double first_call_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  double first_call_cpu_ms = (thread_cpu_micros() - cpu_start) / 1000;
  benchmark::AddCustomContext("first_call_ms", std::to_string(first_call_ms));
  benchmark::AddCustomContext("first_call_cpu_ms", std::to_string(first_call_cpu_ms));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
