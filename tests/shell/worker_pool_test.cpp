#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "shell/worker_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quillory::shell {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, RunsTasksSideBySide) {
  WorkerPool pool(2);
  // Each task waits for the other to start: only two threads at once finish this.
  std::promise<void> a_started;
  std::promise<void> b_started;
  std::shared_future<void> a = a_started.get_future().share();
  std::shared_future<void> b = b_started.get_future().share();
  std::promise<void> a_done;
  std::promise<void> b_done;
  pool.submit([&] {
    a_started.set_value();
    b.wait();
    a_done.set_value();
  });
  pool.submit([&] {
    b_started.set_value();
    a.wait();
    b_done.set_value();
  });
  EXPECT_EQ(a_done.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(b_done.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(pool.stop(1s));
}

TEST(WorkerPool, StopDropsQueuedTasks) {
  WorkerPool pool(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::atomic<int> ran{0};
  pool.submit([&] {
    started.set_value();
    released.wait();
    ++ran;
  });
  pool.submit([&] { ++ran; });
  started.get_future().wait();
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    release.set_value();
  });
  EXPECT_TRUE(pool.stop(10s));
  releaser.join();
  EXPECT_EQ(ran.load(), 1);
  pool.submit([&] { ++ran; });  // after stop: dropped, no thread left to run it
  EXPECT_EQ(ran.load(), 1);
}

TEST(WorkerPool, StopDoesNotWaitForeverOnABlockedTask) {
  // Leaked on purpose: its detached thread still uses it after stop() returns.
  auto* pool = new WorkerPool(1);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_ignore_object(pool);
#endif
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  std::promise<void> started;
  pool->submit([&started, released] {
    started.set_value();
    released.wait();
  });
  started.get_future().wait();
  auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(pool->stop(100ms));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
  release->set_value();
}

}  // namespace
}  // namespace quillory::shell
