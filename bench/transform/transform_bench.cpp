// Throughput of the transformation catalogue on generated documents.
//
//   transform_bench [benchmark flags]         Google Benchmark runs: the line and
//                                             case operations at 1 MB and 100 MB,
//                                             digests and Base64 at 100 MB, every
//                                             other text operation at 1 MB, and a
//                                             100 MB text without line breaks
//   transform_bench --generate-text PATH MB   mixed text lines of about MB megabytes
//   transform_bench --generate-json PATH MB   one JSON document of about MB megabytes
//   transform_bench --run NAME PATH           one transformation of the file, result
//                                             to stdout (for side-by-side timing with
//                                             other tools in compare.sh)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "core/transform/transform.h"

namespace {

// Generates repeatable test documents from a seeded number generator and times named text
// transformations on them, or applies one transformation to a given file. A small generator class
// feeds the text and JSON builders; the text is cached by size, so the benchmarks share one copy
// and the cost of building it stays outside the timed loops. The main function first looks for the
// generate and run modes, which end the process without registering a benchmark. Otherwise it
// registers the benchmarks by name and hands over to the library; registration has to come before
// the run.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // The step is odd, so the 64-bit state wraps around through all 2^64 values before it repeats;
    // any seed will do, zero included.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Takes the remainder, giving 0 to n - 1; n must not be zero. The slight bias is of no weight
  // for the small n used here.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    // N comes from the array's type, so the index stays in range when entries are added to a list.
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

// Mixes camel, snake and kebab case with two-, three- and four-byte UTF-8 characters. The JSON
// builder inserts these words unescaped, so none may hold a quote, a backslash or a control
// character.
constexpr const char* kWords[] = {"clipboard",   "HistoryEntry", "the",   "quick",  "BrownFox", "jumps",
                                  "over",        "lazy_dog",     "naïve", "Café",   "résumé",   "dataSync",
                                  "token-value", "ÜBER",         "ΟΔΟΣ",  "日本語", "emoji😀",   "HTTPServer",
                                  "a/b",         "lorem",        "ipsum", "x"};
constexpr const char* kHosts[] = {"example.com", "quillory.app", "docs.rs", "en.wikipedia.org", "localhost:8080"};

// Text lines of words, web and e-mail addresses; about a fifth repeat an earlier line.
std::string text_document(std::size_t bytes) {
  // The fixed seed gives the same text on each run, and a shorter text is the beginning of a
  // longer one, because the size only decides when the loop stops.
  Random random(0x5EED);
  std::string text;
  text.reserve(bytes + 256);
  std::vector<std::string> recent;
  while (text.size() < bytes) {
    std::string line;
    // The first line has nothing to repeat, and the empty check also keeps below() from being
    // called with zero.
    if (!recent.empty() && random.below(5) == 0) {
      line = recent[random.below(recent.size())];
    } else {
      // Gives 4 to 15 words.
      int words = 4 + static_cast<int>(random.below(12));
      for (int i = 0; i < words; ++i) {
        if (i > 0) line += random.below(9) == 0 ? "  " : " ";
        // Two of the 14 values give an address, the other 12 a plain word. The comma and full stop
        // after the addresses touch them, as in running prose.
        switch (random.below(14)) {
          case 0:
            line += std::string("https://") + random.pick(kHosts) + "/path/" + std::to_string(random.below(1000)) +
                    "?q=" + random.pick(kWords) + ",";
            break;
          case 1:
            line += std::string("user.") + std::to_string(random.below(100)) + "@" + random.pick(kHosts) + ".";
            break;
          default: line += random.pick(kWords);
        }
      }
      // Keeps at most 4,096 lines to repeat from. Once full, a new line replaces a random one, so
      // memory stays bounded while some repeats still reach far back in the document.
      if (recent.size() < 4096)
        recent.push_back(line);
      else
        recent[random.below(recent.size())] = line;
    }
    text += line;
    // About one line in 50 ends in CRLF, so a repeated line can differ from its first copy in the
    // line break alone.
    text += random.below(50) == 0 ? "\r\n" : "\n";
  }
  return text;
}

// An array of records with keys out of order, nested objects, arrays, numbers and escapes.
std::string json_document(std::size_t bytes) {
  Random random(0x1DEA);
  std::string doc = "[";
  doc.reserve(bytes + 1024);
  // The size is checked between records, so the last one is always complete and the document runs
  // slightly past the wanted size. With zero bytes the result is an empty array.
  for (std::uint64_t id = 0; doc.size() < bytes; ++id) {
    if (id > 0) doc += ",";
    doc += "{\"zeta\":" + std::to_string(random.below(1000000)) + ",\"id\":" + std::to_string(id) + ",\"name\":\"" +
           random.pick(kWords) + " \\\"" + random.pick(kWords) + "\\\"\"," +
           "\"score\":" + std::to_string(random.below(100000)) + "." + std::to_string(random.below(1000)) +
           ",\"active\":" + (random.below(2) ? "true" : "false") + ",\"tags\":[";
    // Draws 0 to 4 tags; n is drawn once, before the loop, and zero leaves an empty array.
    for (int t = 0, n = static_cast<int>(random.below(5)); t < n; ++t) {
      doc += (t ? ",\"" : "\"") + std::string(random.pick(kWords)) + "\"";
    }
    doc += "],\"meta\":{\"url\":\"https://" + std::string(random.pick(kHosts)) +
           "/a\\/b\",\"nested\":{\"b\":null,\"a\":[1,2.5e-3,-7]}},";
    doc += "\"note\":\"line\\nbreak\\ttab \\u00e9\"}";
  }
  doc += "]";
  return doc;
}

// A map keeps its elements in place when others are added, so a returned reference stays valid
// after a later call with another size. One megabyte here is 2^20 bytes.
const std::string& cached_text(std::size_t megabytes) {
  static std::map<std::size_t, std::string> cache;
  auto [it, fresh] = cache.try_emplace(megabytes);
  if (fresh) it->second = text_document(megabytes << 20);
  return it->second;
}

// Fetches the text before the timed loop, so a first use of a size doesn't count its generation.
// Freeing each result does count, since it goes out of scope inside the loop.
void run_operation(benchmark::State& state, std::string_view name) {
  const std::string& content = cached_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto result = quillory::transform::apply_transformation(content, name);
    benchmark::DoNotOptimize(result);
  }
  // Uses the real length, which is a little over the size named in the label.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(content.size()));
  state.SetLabel(std::to_string(state.range(0)) + " MB");
}

// The same text with every line break made a blank: one line of 100 MB.
const std::string& single_line() {
  static const std::string line = [] {
    std::string text = cached_text(100);
    // Each break character becomes one blank, so CRLF turns into two and the length doesn't
    // change.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
  }();
  return line;
}

void register_benchmarks() {
  for (const char* name : {"trim", "reverse", "to_snake_case", "wrap_lines", "sort_lines", "count_words",
                           "extract_urls", "escape_string"}) {
    // The lambda runs long after this loop has ended, so it captures the name pointer by value;
    // the string literal behind it lives as long as the program.
    benchmark::RegisterBenchmark((std::string("single_line/") + name).c_str(),
                                 [name](benchmark::State& state) {
                                   // Called inside the benchmark, so the 100 MB line is built only
                                   // if one of these runs is selected, and before its timing
                                   // starts.
                                   const std::string& content = single_line();
                                   for (auto _ : state) {
                                     auto result = quillory::transform::apply_transformation(content, name);
                                     benchmark::DoNotOptimize(result);
                                   }
                                   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                                           static_cast<std::int64_t>(content.size()));
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  // Linear in the content: the same MB/s at 1 MB and at 100 MB.
  for (const char* name : {"to_snake_case", "sort_lines", "remove_duplicate_lines", "extract_urls"}) {
    // Each Arg makes a separate run, whose value run_operation reads as the size in megabytes.
    benchmark::RegisterBenchmark(name, [name](benchmark::State& s) { run_operation(s, name); })
        ->Arg(1)
        ->Arg(100)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const char* name : {"sha256_hash", "encode_base64"}) {
    benchmark::RegisterBenchmark(name, [name](benchmark::State& s) { run_operation(s, name); })
        ->Arg(100)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const char* name : {"trim",          "reverse",       "to_uppercase",  "to_lowercase",      "to_title_case",
                           "to_camel_case", "to_kebab_case", "wrap_lines",    "remove_whitespace", "remove_empty_lines",
                           "count_chars",   "count_words",   "count_lines",   "extract_emails",    "encode_url",
                           "html_encode",   "html_decode",   "escape_string", "unescape_string",   "md5_hash",
                           "sha1_hash"}) {
    benchmark::RegisterBenchmark(name, [name](benchmark::State& s) { run_operation(s, name); })
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

// Returns an exit status. A failed open leaves the stream in a failed state in which the write
// does nothing, so the single test at the end covers both.
int write_file(const char* path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return out ? 0 : 1;
}

// Maps the file and runs one transformation, as a separate process per tool.
int run_file(const char* name, const char* path) {
  int fd = open(path, O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    std::perror(path);
    return 2;
  }
  auto size = static_cast<std::size_t>(info.st_size);
  // mmap refuses a length of zero, so an empty file becomes an empty view instead. MAP_POPULATE
  // reads the pages in ahead, which keeps most page faults out of the transformation itself.
  void* data = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
  if (data == MAP_FAILED) {
    std::perror("mmap");
    return 2;
  }
  std::string_view content(static_cast<const char*>(data), size);
  auto result = quillory::transform::apply_transformation(content, name);
  // Status 1 means the transformation or the output failed; status 2 means the file couldn't be
  // opened or mapped.
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  std::fwrite(result->data(), 1, result->size(), stdout);
  // Flushes here because a write error at normal process exit would no longer change the status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--generate-text") == 0) {
    // Text sizes count in units of 2^20 and JSON sizes in millions: 2 gives 2,097,152 bytes of
    // text but 2,000,000 of JSON, each rounded up to a whole line or record.
    return write_file(argv[2], text_document(std::strtoull(argv[3], nullptr, 10) << 20));
  }
  if (argc == 4 && std::strcmp(argv[1], "--generate-json") == 0) {
    return write_file(argv[2], json_document(std::strtoull(argv[3], nullptr, 10) * 1000000));
  }
  if (argc == 4 && std::strcmp(argv[1], "--run") == 0) return run_file(argv[2], argv[3]);
  register_benchmarks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
