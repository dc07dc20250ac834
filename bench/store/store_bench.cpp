// The kept history's costs: one change on the window's thread (the bridge
// reading the page's message and queueing it) and on the writer thread
// (sealing and writing the row, and with a removal the scrub), loading 1,000
// kept entries of about 300 characters, and the file's size for them.
//
//   store_bench [benchmark flags]     Google Benchmark runs
//   store_bench --fill PATH N         adds N such entries to the store at PATH,
//                                     sealed under the key whose text (as the
//                                     keyring holds it) is on standard input
//                                     (bench/startup/measure.sh starts the app on them)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/commands/commands.h"
#include "core/json/json.h"
#include "shell/bridge.h"
#include "shell/kept_history.h"
#include "shell/services.h"
#include "store/store.h"

namespace {

using namespace quillory;

constexpr int kKept = 1000;

std::string text_of(int i) {
  std::string text = "entry " + std::to_string(i) + ": ";
  while (text.size() < 300) text += "the quarterly notes say the meeting moved to thursday; ";
  text.resize(300);
  return text;
}

json::Value entry_of(int i) {
  const std::string text = text_of(i);
  return json::Object{{"id", "01JFKV" + std::to_string(1000000 + i)},
                      {"content", text},
                      {"contentType", "text"},
                      {"preview", text.substr(0, 100)},
                      {"metadata", json::Object{{"characters", 300}, {"lines", 1}, {"words", 52}}},
                      {"isSecret", false},
                      {"isPinned", i % 50 == 0},
                      {"isFavorite", false},
                      {"sourceApp", "Xterm"},
                      {"createdAt", "2026-12-18T07:00:00.000Z"},
                      {"accessedAt", "2026-12-18T07:00:00.000Z"},
                      {"accessCount", 1}};
}

class Scratch {
 public:
  Scratch() {
    std::string name = (std::filesystem::temp_directory_path() / "quillory-store-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) folder_ = name;
  }
  ~Scratch() { std::filesystem::remove_all(folder_); }
  std::filesystem::path file() const { return folder_ / "history.db"; }

 private:
  std::filesystem::path folder_;
};

std::shared_ptr<const store::StoreKey> bench_key() {
  static auto key = std::make_shared<const store::StoreKey>(*store::StoreKey::random());
  return key;
}

store::HistoryStore filled(const std::filesystem::path& file) {
  store::HistoryStore store = *store::HistoryStore::open(file, bench_key());
  (void)store.begin();
  for (int i = 0; i < kKept; ++i) (void)store.put(entry_of(i), i + 1);
  (void)store.commit();
  (void)store.scrub();
  return store;
}

// The writer's work for one copy: seal and write one row in its own transaction.
void BM_WriterOneChange(benchmark::State& state) {
  Scratch scratch;
  store::HistoryStore store = filled(scratch.file());
  std::int64_t seq = kKept;
  int i = kKept;
  for (auto _ : state) {
    (void)store.begin();
    (void)store.put(entry_of(i++), ++seq);
    (void)store.commit();
  }
}
BENCHMARK(BM_WriterOneChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy into a full history: the new row, the oldest removed, then the scrub
// that follows every removal (WAL checkpoint; auto_vacuum freed the pages).
void BM_WriterChangeWithRemoval(benchmark::State& state) {
  Scratch scratch;
  store::HistoryStore store = filled(scratch.file());
  std::int64_t seq = kKept;
  int next = kKept;
  int oldest = 0;
  for (auto _ : state) {
    (void)store.begin();
    (void)store.put(entry_of(next++), ++seq);
    const std::string gone[] = {entry_of(oldest++).find("id")->as_string()};
    (void)store.remove(gone);
    (void)store.commit();
    (void)store.scrub(store::HistoryStore::Scrub::Checkpoint);
  }
}
BENCHMARK(BM_WriterChangeWithRemoval)->Unit(benchmark::kMillisecond)->UseRealTime();

// Clear All of 1,000 entries: every row removed, the file vacuumed and the WAL truncated.
void BM_WriterClearAll(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(scratch.file());
    store::HistoryStore store = filled(scratch.file());
    state.ResumeTiming();
    (void)store.clear();
    (void)store.scrub(store::HistoryStore::Scrub::Vacuum);
  }
}
BENCHMARK(BM_WriterClearAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadKept1000(benchmark::State& state) {
  Scratch scratch;
  { store::HistoryStore store = filled(scratch.file()); }
  std::size_t loaded = 0;
  for (auto _ : state) {
    store::HistoryStore store = *store::HistoryStore::open(scratch.file(), bench_key());
    loaded = store.load()->entries.size();
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["entries"] = static_cast<double>(loaded);
  std::error_code error;
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(scratch.file(), error)) / 1024.0;
}
BENCHMARK(BM_LoadKept1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hands the key over at once; the writer's answers run where they land.
class ReadyKeyring final : public shell::Keyring {
 public:
  void find_key(bool, Done done) override { done(store::StoreKey::from_text(bench_key()->to_text())); }
};

// The window's thread for one change: the bridge reads the page's message
// (the entry as the page sends it) and queues it for the writer.
void BM_WindowThreadOneChange(benchmark::State& state) {
  Scratch scratch;
  ReadyKeyring keyring;
  shell::KeptHistory history(scratch.file(), keyring, [](std::function<void()> run) { run(); });
  history.open([](shell::Answer) {});
  history.flush();
  shell::ServiceTable services = shell::make_service_table({.history = &history, .ready = {}});
  shell::Bridge bridge(commands::command_table(), services, [](auto, auto) {});
  std::vector<std::string> messages;
  for (int i = 0; i < 64; ++i) {
    json::Value changes = json::Array{json::Object{{"op", "put"}, {"entry", entry_of(kKept + i)}, {"seq", kKept + i}}};
    messages.push_back(json::write(
        json::Object{{"cmd", "shell:history.write"}, {"args", json::Object{{"changes", json::write(changes)}}}}));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    bridge.handle(messages[i++ % messages.size()], [](shell::Answer answer) { benchmark::DoNotOptimize(answer); });
  }
  history.flush();
}
BENCHMARK(BM_WindowThreadOneChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

int fill(const char* path, int count) {
  std::string text;
  std::getline(std::cin, text);
  Result<store::StoreKey> key = store::StoreKey::from_text(text);
  sodium_memzero(text.data(), text.size());
  if (!key) {
    std::fprintf(stderr, "store_bench: %s\n", key.error().c_str());
    return 1;
  }
  Result<store::HistoryStore> opened =
      store::HistoryStore::open(path, std::make_shared<const store::StoreKey>(std::move(*key)));
  if (!opened) {
    std::fprintf(stderr, "store_bench: %s\n", opened.error().c_str());
    return 1;
  }
  (void)opened->begin();
  for (int i = 0; i < count; ++i) {
    if (Result<void> put = opened->put(entry_of(i), i + 1); !put) {
      std::fprintf(stderr, "store_bench: %s\n", put.error().c_str());
      return 1;
    }
  }
  return opened->commit() && opened->scrub(store::HistoryStore::Scrub::Checkpoint) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--fill") == 0) return fill(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
