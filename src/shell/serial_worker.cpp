/*
 * Runs queued tasks one at a time on a single background thread. submit and the destructor change
 * the queue and the stop flag under mutex_ and then wake loop, which exits only when it is
 * stopping and the queue is empty.
 */
#include "shell/serial_worker.h"

namespace quillory::shell {

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  // Not joinable when no task was ever submitted.
  if (thread_.joinable()) thread_.join();
}

void SerialWorker::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  }
  wake_.notify_one();
}

void SerialWorker::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    // Tasks and on_idle_ run unlocked, so they can call submit without deadlock. Anything queued
    // meanwhile is seen by the wait's condition, which is checked before sleeping.
    lock.unlock();
    task();
    lock.lock();
    if (tasks_.empty() && on_idle_) {
      lock.unlock();
      on_idle_();
      lock.lock();
    }
  }
}

}  // namespace quillory::shell
