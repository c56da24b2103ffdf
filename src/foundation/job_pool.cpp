#include "foundation/job_pool.hpp"

#include <algorithm>
#include <utility>

namespace lumpwright::foundation {

JobPool::JobPool() {
  const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  limit_ = 2 * threads;
  workers_.reserve(threads);
  for (std::size_t thread = 0; thread < threads; ++thread) workers_.emplace_back([this] { work(); });
}

JobPool::~JobPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void JobPool::run(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < limit_; });
  queue_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

void JobPool::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void JobPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    changed_.notify_all();
    job();
    lock.lock();
    --running_;
    changed_.notify_all();
  }
}

}  // namespace lumpwright::foundation
