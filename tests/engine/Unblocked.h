#pragma once
// Runs a read on another thread, so a reader that blocks on a FIFO fails the test instead of
// hanging it: after five seconds a writer is opened on each FIFO named, which releases an open
// blocked on it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

namespace testsupport {

template <class F>
auto unblocked(F fn, const std::vector<std::filesystem::path>& fifos) {
  auto result = std::async(std::launch::async, fn);
  if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "the read blocked";
    for (const auto& f : fifos)
      if (const int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  }
  return result.get();
}

}  // namespace testsupport
