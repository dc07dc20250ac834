// One thread that runs tasks strictly in the order they were queued, started
// on the first task. When the queue runs dry, `on_idle` runs on that thread.
// The destructor runs whatever is still queued, then joins.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillory::shell {

class SerialWorker {
 public:
  explicit SerialWorker(std::function<void()> on_idle = {}) : on_idle_(std::move(on_idle)) {}
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void submit(std::function<void()> task);

 private:
  void loop();
  std::function<void()> on_idle_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quillory::shell
