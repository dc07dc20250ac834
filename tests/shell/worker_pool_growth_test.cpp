#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

#include "shell/worker_pool.h"

namespace quillory::shell {
namespace {

using namespace std::chrono_literals;

// Runs `count` tasks that each wait until all of them have started; true when
// they all finished, which needs `count` threads at once.
bool all_at_once(WorkerPool& pool, std::ptrdiff_t count) {
  auto started = std::make_shared<std::latch>(count);
  auto finished = std::make_shared<std::latch>(count);
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    pool.submit([started, finished] {
      started->count_down();
      started->wait();
      finished->count_down();
    });
  }
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!finished->try_wait()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(GrowingWorkerPool, StartsAThreadWheneverAllAreBusy) {
  WorkerPool pool(WorkerPoolLimits{.min_threads = 1, .max_threads = 32});
  EXPECT_EQ(pool.thread_count(), 1u);
  EXPECT_TRUE(all_at_once(pool, 12));
  EXPECT_EQ(pool.thread_count(), 12u);
  EXPECT_TRUE(pool.stop(5s));
}

TEST(GrowingWorkerPool, StaysWithinItsBound) {
  WorkerPool pool(WorkerPoolLimits{.min_threads = 0, .max_threads = 2});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0};
  for (int i = 0; i < 3; ++i)
    pool.submit([&started, released] {
      ++started;
      released.wait();
    });
  while (started.load() < 2) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(started.load(), 2);  // the third waits for a free thread
  EXPECT_EQ(pool.thread_count(), 2u);
  release.set_value();
  while (started.load() < 3) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(pool.stop(5s));
}

TEST(GrowingWorkerPool, IdleThreadsAboveTheMinimumEnd) {
  WorkerPool pool(WorkerPoolLimits{.min_threads = 1, .max_threads = 8, .idle_timeout = 50ms});
  ASSERT_TRUE(all_at_once(pool, 4));
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (pool.thread_count() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(pool.thread_count(), 1u);
  // The pool grows again after shrinking, and its ended threads are joined.
  EXPECT_TRUE(all_at_once(pool, 3));
  EXPECT_TRUE(pool.stop(5s));
}

}  // namespace
}  // namespace quillory::shell
