#include "wad/pipe_copy.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <thread>
#include <vector>

namespace lumpwright::testing {
namespace {

// Copies a pipe that delivers `count` bytes with the given limit; returns what
// the copy holds, or -1 for a refused copy.
std::int64_t copiedSize(std::size_t count, std::uint64_t limit) {
  int ends[2];
  if (pipe(ends) != 0) return -2;
  std::thread writer([&ends, count] {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    for (std::size_t done = 0; done < count;) {
      const ssize_t part = write(ends[1], bytes.data() + done, count - done);
      if (part <= 0) break;  // the reader gave up
      done += static_cast<std::size_t>(part);
    }
    close(ends[1]);
  });
  std::uint64_t size = 0;
  const int copy = wad::copyPipe(ends[0], limit, size);
  close(ends[0]);
  writer.join();
  if (copy < 0) return -1;
  // The copy stands at its start and holds the bytes in order.
  std::vector<std::uint8_t> back(count + 1);
  std::size_t got = 0;
  for (ssize_t part; (part = read(copy, back.data() + got, back.size() - got)) > 0;)
    got += static_cast<std::size_t>(part);
  close(copy);
  for (std::size_t i = 0; i < got; ++i) {
    if (back[i] != static_cast<std::uint8_t>(i)) return -3;
  }
  return got == size ? static_cast<std::int64_t>(got) : -4;
}

TEST(PipeCopy, TakesAPipeWholeUpToItsLimit) {
  // The writer meets a closed pipe when the copy gives up.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    std::size_t count;
    std::uint64_t limit;
    std::int64_t copied;
  };
  const Case cases[] = {
      {0, 1000, 0},
      {1000, 1000, 1000},
      {1001, 1000, -1},
      // More than one block, and a pipe that goes on far past the limit.
      {200000, 200000, 200000},
      {300000, 70000, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(copiedSize(c.count, c.limit), c.copied) << c.count << " of " << c.limit;
  std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace lumpwright::testing
