// A fixed set of threads, started with the app, that run the async commands.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillory::shell {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a task; after stop() tasks are dropped.
  void submit(std::function<void()> task);

  // Drops queued tasks and waits up to `grace` for running ones. True when
  // every thread ended and was joined; false when some are still inside a
  // task (they are detached, and the caller must end the process without
  // running static destructors under them).
  bool stop(std::chrono::milliseconds grace);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  bool stopped_ = false;
};

}  // namespace quillory::shell
