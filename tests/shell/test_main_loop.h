// Stands in for the GTK main loop in the bridge tests: answers from workers
// are queued and then delivered on the test's thread, as g_main_context_invoke
// does in the app.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "shell/bridge.h"
#include "shell/worker_pool.h"

namespace quillory::shell::test_support {

class MainLoop {
 public:
  AsyncRunner runner(WorkerPool& pool) {
    return [this, &pool](std::function<Answer()> work, Reply reply) {
      pool.submit([this, work = std::move(work), reply = std::move(reply)] {
        Answer answer = work();
        std::lock_guard lock(mutex_);
        done_.push_back([reply, answer] { reply(answer); });
        ready_.notify_all();
      });
    };
  }
  // Delivers `count` answers, in the order the workers finished.
  void run(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !done_.empty(); });
      auto deliver = std::move(done_.front());
      done_.pop_front();
      lock.unlock();
      deliver();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> done_;
};

}  // namespace quillory::shell::test_support
