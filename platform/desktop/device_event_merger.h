#pragma once
// How the device watcher turns the block events it sees into window
// messages. Events no further apart than the burst window form one burst;
// once it is over, each run of events of one kind in it is one message, the
// kinds in their order. An arrival is held until its disks are ready or its
// wait is over, unless a message follows it (waiting longer is then
// pointless). No thread and no clock of its own: the watcher says when.

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// A disk that came (DBT_DEVICEARRIVAL) or went (DBT_DEVICEREMOVECOMPLETE);
// an arrival without a disk waits for nothing.
struct DeviceEvent {
  int kind;
  std::string disk;
};

class DeviceEventMerger {
 public:
  using Clock = std::chrono::steady_clock;
  // Whether an arrived disk is ready; none means every disk is.
  using ReadyPredicate = std::function<bool(const std::string& disk)>;

  DeviceEventMerger(std::chrono::milliseconds burstWindow, std::chrono::milliseconds readyTimeout,
                    std::chrono::milliseconds readyCheckInterval);

  // Events seen at `now`: the burst they join lasts a window longer.
  void Add(const std::vector<DeviceEvent>& events, Clock::time_point now);
  // Ends the burst if its window is over at `now`, its runs joining the
  // messages that wait (a run of the kind of the last one waiting joins that
  // one, and restarts its wait); true when a burst ended.
  bool EndBurst(Clock::time_point now);
  // The messages due at `now`, in order; they no longer wait.
  std::vector<int> TakeDue(Clock::time_point now, const ReadyPredicate& ready);
  // When to look again: the burst's end, or the next readiness check or the
  // end of the first message's wait; Clock::time_point::max() with nothing
  // held.
  Clock::time_point NextLook(Clock::time_point now) const;

 private:
  // A message waiting to be delivered, with the disks it stands for.
  struct Pending {
    int kind;
    std::vector<std::string> disks;
    Clock::time_point readyDeadline;
  };

  bool IsReady(const Pending& pending, const ReadyPredicate& ready) const;

  std::chrono::milliseconds m_burstWindow;
  std::chrono::milliseconds m_readyTimeout;
  std::chrono::milliseconds m_readyCheckInterval;
  std::vector<DeviceEvent> m_burst;
  Clock::time_point m_burstEnd{};
  std::deque<Pending> m_out;
};
