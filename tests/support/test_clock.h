#pragma once
// A steady clock that stands still until a test moves it. The emulated
// recorder runs its clock by it, and the device module reads its time from
// it in the tests, so that a test makes seconds pass without sleeping them
// and a busy machine's stalls pass no time at all. Thread-safe.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace test_support {

class TestClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  TimePoint Now() const {
    return m_start + std::chrono::nanoseconds(m_advanced.load(std::memory_order_acquire));
  }
  void Advance(std::chrono::nanoseconds by) {
    m_advanced.fetch_add(by.count(), std::memory_order_acq_rel);
  }

 private:
  const TimePoint m_start = std::chrono::steady_clock::now();
  std::atomic<int64_t> m_advanced{0};
};

}  // namespace test_support
