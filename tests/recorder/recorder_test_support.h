#pragma once
// Shared pieces of the recorder link's tests: a counting user notice, a
// scoped time zone and clock, and waits with time-outs instead of sleeps.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/storage/system_time.h"
#include "recorder/module.h"
#include "recorder/user_notice.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/wait_limit.h"

namespace recorder_test {

using test_support::kWaitLimit;

class CountingNotice : public UserNotice {
 public:
  void ShowMessageBox(int id) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown.push_back(id);
  }
  std::vector<int> Shown() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
  }

 private:
  mutable std::mutex m_lock;
  std::vector<int> m_shown;
};

using test_support::ScopedTimeZone;

class ScopedNow {
 public:
  explicit ScopedNow(int64_t now) {
    platform::SetUtcNowForTesting([now] { return now; });
  }
  ~ScopedNow() { platform::SetUtcNowForTesting({}); }
};

// Polls `done` until it holds or the limit passes; for states that no
// condition variable of ours announces (queues running dry).
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = kWaitLimit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Whether none of the modules has a message queued at one instant. A message
// stays queued while it is handled and only handlers send, so the modules
// then stay idle until the test sends again. Looking at one queue after the
// other could miss a message that hops from one to the next in between.
class QueueProbe : observer {
 public:
  static bool AllIdle(std::initializer_list<observer*> modules) {
    // No worker holds two queue locks, so taking them in turn cannot deadlock.
    std::vector<std::unique_lock<std::recursive_mutex>> held;
    for (observer* target : modules) held.emplace_back(target->*(&QueueProbe::queueLock));
    for (observer* target : modules)
      if (target->QueuedCount() != 0) return false;
    return true;
  }
};

}  // namespace recorder_test
