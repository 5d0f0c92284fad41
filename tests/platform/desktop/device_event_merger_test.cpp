// The merging of device events into window messages, step by step on a
// clock of the test's own: bursts, runs of a kind, and arrivals held until
// their disks are ready.

#include "platform/desktop/device_event_merger.h"

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/device_watcher.h"

namespace {

using namespace std::chrono_literals;
using Clock = DeviceEventMerger::Clock;

constexpr int A = DBT_DEVICEARRIVAL;
constexpr int R = DBT_DEVICEREMOVECOMPLETE;

// The watcher's order at each look: what it saw, the burst's end, what is due.
struct Step {
  int at;                          // milliseconds from the start
  std::vector<DeviceEvent> seen;   // events seen just before
  std::vector<int> due;            // the messages delivered at that look
  const char* nowReady = nullptr;  // a disk that is ready from this step on
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::set<std::string> ready;  // disks ready from the start
};

TEST(DeviceEventMerger, BurstsRunsAndArrivalsThatWait) {
  // Window 250 ms, an arrival waits 3000 ms at most, asked every 100 ms.
  const Case cases[] = {
      {"a disk and its partitions are one arrival",
       {{0, {{A, "sdb"}, {A, "sdb"}}, {}}, {10, {{A, "sdb"}}, {}}, {259, {}, {}}, {260, {}, {A}}},
       {"sdb"}},
      {"the runs of a burst keep their order",
       {{0, {{R, "sdb"}, {R, "sdb"}, {A, "sdb"}, {A, "sdb"}, {R, "sdc"}}, {}},
        {250, {}, {R, A, R}}},
       {"sdb"}},
      {"events a window apart are two bursts",
       {{0, {{A, "sdb"}}, {}}, {250, {}, {A}}, {300, {{A, "sdc"}}, {}}, {550, {}, {A}}},
       {"sdb", "sdc"}},
      {"an arrival waits until its disk is ready",
       {{0, {{A, "sdb"}}, {}}, {250, {}, {}}, {1000, {}, {}}, {1100, {}, {A}, "sdb"}},
       {}},
      {"an arrival waits no longer than its wait",
       {{0, {{A, "sdb"}}, {}}, {250, {}, {}}, {3249, {}, {}}, {3250, {}, {A}}},
       {}},
      {"every disk of an arrival must be ready",
       {{0, {{A, "sdb"}, {A, "sdc"}}, {}}, {250, {}, {}}, {400, {}, {A}, "sdc"}},
       {"sdb"}},
      {"an arrival without a disk waits for nothing", {{0, {{A, ""}}, {}}, {250, {}, {A}}}, {}},
      {"a removal behind a waiting arrival ends its wait",
       {{0, {{A, "sdb"}}, {}}, {250, {}, {}}, {500, {{R, "sdb"}}, {}}, {750, {}, {A, R}}},
       {}},
      {"a later arrival joins the waiting one and restarts its wait",
       {{0, {{A, "sdb"}}, {}},
        {250, {}, {}},
        {1000, {{A, "sdc"}}, {}},
        {1250, {}, {}},
        {3250, {}, {}},
        {4249, {}, {}},
        {4250, {}, {A}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceEventMerger merger(250ms, 3000ms, 100ms);
    std::set<std::string> ready = c.ready;
    const auto isReady = [&ready](const std::string& disk) { return ready.count(disk) > 0; };
    const Clock::time_point start{};
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.at);
      if (step.nowReady != nullptr) ready.insert(step.nowReady);
      const Clock::time_point now = start + std::chrono::milliseconds(step.at);
      merger.Add(step.seen, now);
      merger.EndBurst(now);
      EXPECT_EQ(merger.TakeDue(now, isReady), step.due);
    }
    EXPECT_EQ(merger.NextLook(start + 10s), Clock::time_point::max()) << "nothing left held";
  }
}

TEST(DeviceEventMerger, WithoutAPredicateEveryDiskIsReady) {
  DeviceEventMerger merger(250ms, 3000ms, 100ms);
  const Clock::time_point start{};
  merger.Add({{A, "sdb"}}, start);
  EXPECT_TRUE(merger.EndBurst(start + 250ms));
  EXPECT_EQ(merger.TakeDue(start + 250ms, {}), std::vector<int>{A});
}

TEST(DeviceEventMerger, TheNextLookIsTheEarliestThingHeld) {
  DeviceEventMerger merger(250ms, 3000ms, 100ms);
  const Clock::time_point start{};
  const auto never = [](const std::string&) { return false; };
  EXPECT_EQ(merger.NextLook(start), Clock::time_point::max());
  merger.Add({{A, "sdb"}}, start);
  EXPECT_FALSE(merger.EndBurst(start + 249ms));
  EXPECT_EQ(merger.NextLook(start + 100ms), start + 250ms) << "the burst's end";
  EXPECT_TRUE(merger.EndBurst(start + 250ms));
  EXPECT_TRUE(merger.TakeDue(start + 250ms, never).empty());
  EXPECT_EQ(merger.NextLook(start + 250ms), start + 350ms) << "the next readiness check";
  EXPECT_EQ(merger.NextLook(start + 3200ms), start + 3250ms) << "the end of the wait";
  merger.Add({{R, "sdb"}}, start + 1000ms);
  EXPECT_EQ(merger.NextLook(start + 1000ms), start + 1100ms) << "a check before the burst's end";
}

}  // namespace
