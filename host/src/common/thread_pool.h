#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mirel {

// Runs queued tasks on named worker threads. A growable pool adds a worker whenever every
// worker is busy, so blocking work never waits behind other blocking work. Destruction drains
// the queue, including tasks that running tasks post meanwhile, then joins every worker.
class ThreadPool {
 public:
  ThreadPool(std::string name, std::size_t workers, bool growable = false);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(std::function<void()> task);

 private:
  void spawn_locked();
  void work();

  std::string name_;
  bool growable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace mirel
