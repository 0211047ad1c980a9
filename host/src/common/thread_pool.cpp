#include "common/thread_pool.h"

#include <cstdio>
#include <exception>

#include "common/thread_name.h"

namespace mirel {

ThreadPool::ThreadPool(std::string name, std::size_t workers, bool growable)
    : name_(std::move(name)), growable_(growable) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < workers; ++i) spawn_locked();
}

ThreadPool::~ThreadPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  // A running task may still post, and so add a worker: take workers out one at a time.
  while (!workers_.empty()) {
    std::thread worker = std::move(workers_.back());
    workers_.pop_back();
    lock.unlock();
    worker.join();
    lock.lock();
  }
}

void ThreadPool::spawn_locked() {
  workers_.emplace_back([this] { work(); });
}

void ThreadPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // While stopping, a fixed pool's workers may all have left; nothing queued is stranded.
    if ((growable_ || stopping_) && idle_ < tasks_.size()) spawn_locked();
  }
  wake_.notify_one();
}

void ThreadPool::work() {
  name_this_thread(name_);
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    --idle_;
    if (tasks_.empty()) return;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "mirel: background task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "mirel: background task failed\n");
    }
    lock.lock();
  }
}

}  // namespace mirel
