#include "shell/worker_pool.h"

#include <algorithm>

namespace quillory::shell {

WorkerPool::WorkerPool(const WorkerPoolLimits& limits) : limits_(limits) {
  limits_.max_threads = std::max<std::size_t>({limits_.max_threads, limits_.min_threads, 1});
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < limits_.min_threads; ++i) start_thread();
}

WorkerPool::~WorkerPool() { stop(std::chrono::hours(24)); }

void WorkerPool::start_thread() {
  threads_.emplace_front();
  auto self = threads_.begin();
  *self = std::thread([this, self] { work(self); });
}

void WorkerPool::submit(std::function<void()> task) {
  join_ended();
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
    // Threads not inside a task (waiting, woken, or not yet waiting) will each
    // take one queued task; start another only when they are too few.
    if (threads_.size() - busy_ < queue_.size() && threads_.size() < limits_.max_threads) start_thread();
  }
  wake_.notify_one();
}

std::size_t WorkerPool::thread_count() {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void WorkerPool::work(Threads::iterator self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto ready = [this] { return stopping_ || !queue_.empty(); };
    // The threads the pool keeps sleep until there is work: no timed wake-ups while idle.
    bool woken = true;
    if (threads_.size() <= limits_.min_threads)
      wake_.wait(lock, ready);
    else
      woken = wake_.wait_for(lock, limits_.idle_timeout, ready);
    if (stopping_) return;
    if (!woken) {
      if (threads_.size() <= limits_.min_threads) continue;
      // Hand our own std::thread over to be joined by someone else.
      ended_.splice(ended_.end(), threads_, self);
      return;
    }
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    task();
    task = nullptr;
    lock.lock();
    --busy_;
    idle_.notify_all();
  }
}

void WorkerPool::join_ended() {
  Threads ended;
  {
    std::lock_guard lock(mutex_);
    ended.splice(ended.end(), ended_);
  }
  for (std::thread& thread : ended) thread.join();
}

bool WorkerPool::stop(std::chrono::milliseconds grace) {
  std::unique_lock lock(mutex_);
  if (stopped_) return true;
  stopping_ = true;
  queue_.clear();
  wake_.notify_all();
  bool idle = idle_.wait_for(lock, grace, [this] { return busy_ == 0; });
  stopped_ = true;
  threads_.splice(threads_.end(), ended_);
  Threads threads = std::move(threads_);
  lock.unlock();
  for (std::thread& thread : threads) {
    if (idle) {
      thread.join();
    } else {
      thread.detach();
    }
  }
  return idle;
}

}  // namespace quillory::shell
