#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumpwright::foundation {

// Runs jobs on worker threads, one per processor, while the caller makes the
// next ones. At most a few jobs wait at a time, so the caller never runs far
// ahead of the workers and what waits stays small. Jobs run in any order and
// must not throw.
class JobPool {
 public:
  JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;
  // Waits for every job given.
  ~JobPool();

  // Queues the job; waits first while the queue is full.
  void run(std::function<void()> job);
  // Waits until every job given so far has ended.
  void wait();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  std::size_t limit_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace lumpwright::foundation
