// Many async commands in flight at once, finishing in an order the test
// picks, with sync commands answered on the "main thread" meanwhile: every
// call gets exactly its own answer, once. Built and run under
// ThreadSanitizer as well (make tsan), which checks the bridge, the worker
// pool and the hand-back of answers for data races.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "shell/bridge.h"
#include "shell/test_main_loop.h"
#include "shell/worker_pool.h"

namespace quillory::shell {
namespace {

using commands::ArgKind;
using commands::Args;
using commands::Mode;

constexpr std::size_t kBatch = 32;  // the app's thread bound: a whole batch runs side by side
constexpr std::size_t kBatches = 8;

// Lets the calls of each batch finish one at a time, in the order the test
// allows them.
class FinishOrder {
 public:
  explicit FinishOrder(std::size_t batches) : allowed_(batches, 0) {}
  void wait_turn(std::size_t batch, std::size_t rank) {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] { return allowed_[batch] > rank; });
  }
  void allow_next(std::size_t batch) {
    std::lock_guard lock(mutex_);
    ++allowed_[batch];
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::vector<std::size_t> allowed_;
};

TEST(BridgeAsync, ManyCallsAnsweredOutOfOrderEachGetItsOwnAnswer) {
  const std::size_t total = kBatch * kBatches;
  // ranks[i]: when call i may finish within its batch; a shuffle per batch.
  std::vector<std::size_t> ranks(total);
  std::mt19937 random(20240611);
  for (std::size_t batch = 0; batch < kBatches; ++batch) {
    auto first = ranks.begin() + static_cast<std::ptrdiff_t>(batch * kBatch);
    std::iota(first, first + kBatch, std::size_t{0});
    std::shuffle(first, first + kBatch, random);
  }

  FinishOrder order(kBatches);
  commands::CommandTable table;
  table.add({"ranked", Mode::Async, {{"content", ArgKind::String}}, [&](const Args& args) -> Result<json::Value> {
               const std::size_t call = std::stoul(args.string("content"));
               order.wait_turn(call / kBatch, ranks[call]);
               return json::Value("answer " + args.string("content"));
             }});
  table.add({"echo", Mode::Sync, {{"content", ArgKind::String}}, [](const Args& args) -> Result<json::Value> {
               return json::Value(args.string("content"));
             }});
  ServiceTable services;
  WorkerPool pool(WorkerPoolLimits{.min_threads = 2, .max_threads = kBatch});
  test_support::MainLoop loop;
  Bridge bridge(table, services, loop.runner(pool));

  std::vector<int> answered(total, 0);
  std::vector<std::size_t> finished;
  for (std::size_t call = 0; call < total; ++call) {
    const std::string message = R"({"cmd": "ranked", "args": {"content": ")" + std::to_string(call) + R"("}})";
    bridge.handle(message, [&, call](Answer answer) {
      EXPECT_TRUE(answer.ok) << answer.text;
      EXPECT_EQ(answer.text, "\"answer " + std::to_string(call) + "\"");
      ++answered[call];
      finished.push_back(call);
    });
    // A sync command between them answers at once, whatever is in flight.
    std::string echoed;
    bridge.handle(R"({"cmd": "echo", "args": {"content": "sync"}})", [&](Answer answer) { echoed = answer.text; });
    EXPECT_EQ(echoed, "\"sync\"");
  }

  // Each batch runs side by side; its calls finish in their shuffled order,
  // each answer delivered before the next call may finish.
  for (std::size_t batch = 0; batch < kBatches; ++batch) {
    for (std::size_t rank = 0; rank < kBatch; ++rank) {
      order.allow_next(batch);
      loop.run(1);
      ASSERT_EQ(finished.size(), batch * kBatch + rank + 1);
      EXPECT_EQ(finished.back() / kBatch, batch);
      EXPECT_EQ(ranks[finished.back()], rank);
    }
  }
  EXPECT_EQ(std::count(answered.begin(), answered.end(), 1), static_cast<std::ptrdiff_t>(total));
  EXPECT_FALSE(std::is_sorted(finished.begin(), finished.end()));
  EXPECT_TRUE(pool.stop(std::chrono::seconds(10)));
}

// Requests that hang fill every thread of the pool; a probe still answers,
// on its own lane, and the hung ones answer once they are let go.
TEST(BridgeAsync, HungRequestsNeverHoldAProbeUp) {
  constexpr std::size_t kPoolThreads = 4;
  constexpr std::size_t kHung = 3 * kPoolThreads;
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  commands::CommandTable table;
  table.add({"hang", Mode::Async, {}, [&](const Args&) -> Result<json::Value> {
               std::unique_lock lock(mutex);
               changed.wait(lock, [&] { return released; });
               return json::Value("let go");
             }});
  table.add({"probe",
             Mode::Async,
             {},
             [](const Args&) -> Result<json::Value> { return json::Value(true); },
             commands::Lane::Probe});
  ServiceTable services;
  WorkerPool pool(WorkerPoolLimits{.min_threads = 0, .max_threads = kPoolThreads});
  WorkerPool probes(WorkerPoolLimits{.min_threads = 0, .max_threads = 1});
  test_support::MainLoop loop;
  Bridge bridge(table, services, loop.runner(pool), loop.runner(probes));

  std::vector<std::string> answers;
  for (std::size_t i = 0; i < kHung; ++i) {
    bridge.handle(R"({"cmd": "hang"})", [&](Answer answer) { answers.push_back(answer.text); });
  }
  for (int round = 0; round < 3; ++round) {
    bridge.handle(R"({"cmd": "probe"})", [&](Answer answer) { answers.push_back(answer.text); });
    loop.run(1);
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(round + 1));
    EXPECT_EQ(answers.back(), "true");
  }
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  loop.run(kHung);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), "\"let go\""), static_cast<std::ptrdiff_t>(kHung));
  EXPECT_TRUE(pool.stop(std::chrono::seconds(10)));
  EXPECT_TRUE(probes.stop(std::chrono::seconds(10)));
}

// Without a lane of their own, probes share the one runner.
TEST(BridgeAsync, ProbesShareTheRunnerWhenTheyHaveNoLane) {
  commands::CommandTable table;
  table.add({"probe",
             Mode::Async,
             {},
             [](const Args&) -> Result<json::Value> { return json::Value(true); },
             commands::Lane::Probe});
  ServiceTable services;
  WorkerPool pool(1);
  test_support::MainLoop loop;
  Bridge bridge(table, services, loop.runner(pool));
  std::string answer;
  bridge.handle(R"({"cmd": "probe"})", [&](Answer a) { answer = a.text; });
  loop.run(1);
  EXPECT_EQ(answer, "true");
}

}  // namespace
}  // namespace quillory::shell
