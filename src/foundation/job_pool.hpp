#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace lumpwright::foundation {

// Runs jobs on worker threads, one per processor, while the caller makes the
// next ones. At most a few jobs wait at a time, and the memory that the jobs
// given and not yet ended hold (as the caller weighs it) stays within a budget,
// so the caller never runs far ahead of the workers. Jobs run in any order and
// must not throw.
class JobPool {
 public:
  // At most `mostWorkers` workers, fewer where the process may use fewer
  // processors.
  explicit JobPool(std::size_t mostWorkers = std::numeric_limits<std::size_t>::max());
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;
  // Waits for every job given.
  ~JobPool();

  // Queues the job, which holds `bytes` of memory until it ends; waits first
  // while the queue is full or the budget would be passed (unless nothing else
  // is held, so that a job larger than the budget still runs).
  void run(std::function<void()> job, std::size_t bytes);
  // Waits until every job given so far has ended.
  void wait();

 private:
  void work();

  std::mutex mutex_;
  // A job queued wakes one worker; a job taken or ended wakes only the caller.
  // One signal for both woke every worker for each of the thousands of images
  // of bench/png, which cost the caller more time than making them.
  std::condition_variable queued_;
  std::condition_variable progressed_;
  struct Job {
    std::function<void()> work;
    std::size_t bytes = 0;
  };
  std::deque<Job> queue_;
  std::size_t limit_;
  std::size_t held_ = 0;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace lumpwright::foundation
