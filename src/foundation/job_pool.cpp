#include "foundation/job_pool.hpp"

#include <sched.h>

#include <algorithm>
#include <utility>

namespace lumpwright::foundation {

namespace {

// What the jobs given and not yet ended may hold: a few of the largest images
// (8192 x 8192 in RGBA is 256 MiB), or many ordinary ones.
constexpr std::size_t budget = std::size_t{512} << 20;

// The processors this process may run on (taskset, a container's CPU set),
// which may be fewer than the machine has.
std::size_t usableProcessors() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (sched_getaffinity(0, sizeof usable, &usable) == 0) return std::max(1, CPU_COUNT(&usable));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

JobPool::JobPool(std::size_t mostWorkers) {
  const std::size_t threads = std::max<std::size_t>(1, std::min(usableProcessors(), mostWorkers));
  limit_ = 2 * threads;
  workers_.reserve(threads);
  for (std::size_t thread = 0; thread < threads; ++thread) workers_.emplace_back([this] { work(); });
}

JobPool::~JobPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void JobPool::run(std::function<void()> job, std::size_t bytes) {
  std::unique_lock lock(mutex_);
  progressed_.wait(lock, [this, bytes] { return queue_.size() < limit_ && (held_ == 0 || held_ + bytes <= budget); });
  held_ += bytes;
  queue_.push_back({std::move(job), bytes});
  lock.unlock();
  queued_.notify_one();
}

void JobPool::wait() {
  std::unique_lock lock(mutex_);
  progressed_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void JobPool::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    progressed_.notify_all();
    job.work();
    // Whatever the job held is given back when it ends.
    job.work = nullptr;
    {
      const std::lock_guard lock(mutex_);
      --running_;
      held_ -= job.bytes;
    }
    progressed_.notify_all();
  }
}

}  // namespace lumpwright::foundation
