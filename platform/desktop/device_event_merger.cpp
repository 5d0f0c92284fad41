/*
 * Gathers the watcher's block events into bursts and turns each finished burst into message kinds
 * held in m_out. m_burst and m_burstEnd hold the open burst; m_out holds the messages not yet
 * delivered. The watcher's loop calls Add, EndBurst and TakeDue in that order each turn, then
 * sleeps until NextLook says.
 */
#include "platform/desktop/device_event_merger.h"

#include <algorithm>
#include <utility>

#include "platform/desktop/device_watcher.h"

DeviceEventMerger::DeviceEventMerger(std::chrono::milliseconds burstWindow,
                                     std::chrono::milliseconds readyTimeout,
                                     std::chrono::milliseconds readyCheckInterval)
    : m_burstWindow(burstWindow),
      m_readyTimeout(readyTimeout),
      m_readyCheckInterval(readyCheckInterval) {}

void DeviceEventMerger::Add(const std::vector<DeviceEvent>& events, Clock::time_point now) {
  if (events.empty()) return;
  m_burst.insert(m_burst.end(), events.begin(), events.end());
  // Every non-empty Add moves the end forward: with a 300 ms window, events at 0 and 200 ms keep
  // the burst open until 500 ms. An empty Add returns first, so idle turns never stretch a burst.
  m_burstEnd = now + m_burstWindow;
}

bool DeviceEventMerger::EndBurst(Clock::time_point now) {
  if (m_burst.empty() || now < m_burstEnd) return false;
  for (DeviceEvent& event : m_burst) {
    if (m_out.empty() || m_out.back().kind != event.kind)
      m_out.push_back(Pending{event.kind, {}, now + m_readyTimeout});
    else
      m_out.back().readyDeadline = now + m_readyTimeout;
    // Moving the disk name out does no harm, because the burst is cleared just after the loop.
    m_out.back().disks.push_back(std::move(event.disk));
  }
  m_burst.clear();
  return true;
}

bool DeviceEventMerger::IsReady(const Pending& pending, const ReadyPredicate& ready) const {
  if (!ready) return true;
  return std::all_of(pending.disks.begin(), pending.disks.end(),
                     [&ready](const std::string& disk) { return disk.empty() || ready(disk); });
}

std::vector<int> DeviceEventMerger::TakeDue(Clock::time_point now, const ReadyPredicate& ready) {
  std::vector<int> due;
  while (!m_out.empty()) {
    const Pending& front = m_out.front();
    // Only a lone arrival waits. Once any message is queued behind it, it goes out whether it is
    // ready or not. Disks with an empty name count as ready in IsReady.
    if (front.kind == DBT_DEVICEARRIVAL && m_out.size() == 1 && now < front.readyDeadline &&
        !IsReady(front, ready))
      break;
    due.push_back(front.kind);
    m_out.pop_front();
  }
  return due;
}

DeviceEventMerger::Clock::time_point DeviceEventMerger::NextLook(Clock::time_point now) const {
  Clock::time_point at = Clock::time_point::max();
  if (!m_burst.empty()) at = std::min(at, m_burstEnd);
  if (!m_out.empty()) at = std::min({at, now + m_readyCheckInterval, m_out.front().readyDeadline});
  return at;
}
