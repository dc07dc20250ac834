// Threads that run the async commands. The pool grows while every thread is
// busy, up to a bound, so that slow calls (a model server taking its time)
// do not queue behind each other; threads above the minimum end after
// idling a while.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace quillory::shell {

struct WorkerPoolLimits {
  std::size_t min_threads = 0;  // started at once, kept for the pool's life
  std::size_t max_threads = 1;
  std::chrono::milliseconds idle_timeout{30'000};
};

class WorkerPool {
 public:
  // A fixed number of threads.
  explicit WorkerPool(std::size_t threads) : WorkerPool(WorkerPoolLimits{threads, threads}) {}
  explicit WorkerPool(const WorkerPoolLimits& limits);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a task, starting a thread when none is free and the bound allows;
  // after stop() tasks are dropped.
  void submit(std::function<void()> task);

  // Threads alive now (for tests and diagnostics).
  std::size_t thread_count();

  // Drops queued tasks and waits up to `grace` for running ones. True when
  // every thread ended and was joined; false when some are still inside a
  // task (they are detached, and the caller must end the process without
  // running static destructors under them).
  bool stop(std::chrono::milliseconds grace);

 private:
  using Threads = std::list<std::thread>;
  void start_thread();  // mutex_ held
  void work(Threads::iterator self);
  void join_ended();

  WorkerPoolLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  Threads threads_;
  Threads ended_;  // left on idling, not yet joined
  std::size_t busy_ = 0;
  bool stopping_ = false;
  bool stopped_ = false;
};

}  // namespace quillory::shell
