// The messaging modules: shared reference-counted messages, the worker loop's
// order and hand-off, stopping (also a stop that times out).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "recorder/module.h"
#include "tests/recorder/recorder_test_support.h"

namespace {

using namespace std::chrono_literals;
using recorder_test::kWaitLimit;

class TestModule : public module {
 public:
  ~TestModule() { EndThreadBeforeDestruction(); }

  std::function<void(TestModule&, ModuleMessage&)> onHandle;

  std::vector<int32_t> Handled() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handled;
  }
  bool WaitForHandled(size_t n) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_signal.wait_for(lock, kWaitLimit, [&] { return m_handled.size() >= n; });
  }
  ModuleMessage* Front() {
    std::lock_guard<std::recursive_mutex> guard(queueLock);
    return queue.empty() ? nullptr : queue.front();
  }
  bool ThreadEnded() {
    std::lock_guard<std::mutex> guard(endLock);
    return threadEnded;
  }

 protected:
  void Handle(ModuleMessage& message) override {
    if (onHandle) onHandle(*this, message);
    std::lock_guard<std::mutex> guard(m_lock);
    m_handled.push_back(message.id);
    m_signal.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_signal;
  std::vector<int32_t> m_handled;
};

TEST(ModuleMessaging, OneMessageReachesEveryObserverAndIsFreedByTheLastRelease) {
  for (bool firstPopsFirst : {true, false}) {
    TestModule sender, first, second;
    sender.Attach(&first);
    sender.Attach(&second);
    sender.Notify(MSG_DATA_READY, MessagePayload::Record(MakeClearedRecord('E')));

    ModuleMessage* message = first.Front();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(second.Front(), message) << "one allocation shared by both receivers";
    EXPECT_EQ(message->refCount, 2u);
    EXPECT_EQ(message->sender, &sender);
    ASSERT_NE(message->payload.GetRecord(), nullptr);
    EXPECT_EQ(message->payload.DriveLetter(), 'E');

    TestModule& early = firstPopsFirst ? first : second;
    TestModule& late = firstPopsFirst ? second : first;
    early.Pop();
    EXPECT_EQ(message->refCount, 1u) << "still held by the other receiver";
    late.Pop();  // frees it; the sanitizer builds catch a double free or a leak
    EXPECT_EQ(first.QueuedCount() + second.QueuedCount(), 0u);
    sender.Detach(&first);
    sender.Detach(&second);
  }
}

TEST(ModuleMessaging, AttachIsASetAndNotifyWithoutObserversSendsNothing) {
  TestModule sender, receiver;
  sender.Notify(MSG_CONNECT, MessagePayload::Letter('D'));  // nobody: payload dropped
  EXPECT_EQ(receiver.QueuedCount(), 0u);

  sender.Attach(&receiver);
  sender.Attach(&receiver);
  EXPECT_EQ(sender.ObserverCount(), 1u);
  sender.Notify(MSG_CONNECT, MessagePayload::Letter('D'));
  ASSERT_EQ(receiver.QueuedCount(), 1u);
  EXPECT_EQ(receiver.Front()->refCount, 1u);

  TestModule stranger;
  sender.Detach(&stranger);  // not attached: nothing happens
  sender.Detach(&receiver);
  EXPECT_EQ(sender.ObserverCount(), 0u);
  // The queued message is released by the receiver's destructor.
}

TEST(ModuleMessaging, WorkerHandlesInOrderAndStopsAtQuit) {
  TestModule worker;
  worker.Attach(&worker);
  std::vector<int32_t> seenInside;
  // The first handler goes on once MSG_CONNECTED is queued: what it sends
  // goes behind what is queued by then, and without the gate the worker could
  // send before the test has posted the second message.
  std::mutex gate;
  gate.lock();
  worker.onHandle = [&](TestModule& self, ModuleMessage& message) {
    if (message.id == MSG_CONNECT) {
      std::lock_guard<std::mutex> wait(gate);
      self.Notify(MSG_READ_ALL);  // to itself: handled after this returns
      seenInside = self.Handled();
    }
  };
  worker.Start();
  worker.Notify(MSG_CONNECT);
  worker.Notify(MSG_CONNECTED);
  gate.unlock();
  ASSERT_TRUE(worker.WaitForHandled(3));
  EXPECT_EQ(worker.Handled(), (std::vector<int32_t>{MSG_CONNECT, MSG_CONNECTED, MSG_READ_ALL}));
  EXPECT_TRUE(seenInside.empty()) << "a message sent inside a handler is never handled inside it";

  EXPECT_TRUE(worker.Stop());
  worker.Notify(MSG_DATA_READY);  // behind MSG_QUIT: never handled
  EXPECT_EQ(worker.Handled().size(), 3u);
  EXPECT_EQ(worker.QueuedCount(), 1u);
  worker.Detach(&worker);
  // The destructor releases the message left queued.
}

TEST(ModuleMessaging, QuitBehindQueuedMessagesEndsTheThreadAfterThem) {
  TestModule worker;
  worker.Attach(&worker);
  std::mutex gate;
  gate.lock();  // the first handler waits here until everything is queued
  worker.onHandle = [&](TestModule&, ModuleMessage& message) {
    if (message.id == MSG_CONNECT) std::lock_guard<std::mutex> wait(gate);
  };
  worker.Start();
  worker.Notify(MSG_CONNECT);
  worker.Notify(MSG_CONNECTED);
  worker.Notify(MSG_READ_ALL);
  std::thread stopper([&] { EXPECT_TRUE(worker.Stop()); });
  ASSERT_TRUE(recorder_test::WaitUntil([&] { return worker.QueuedCount() == 4; }));
  gate.unlock();
  stopper.join();
  EXPECT_EQ(worker.Handled(), (std::vector<int32_t>{MSG_CONNECT, MSG_CONNECTED, MSG_READ_ALL}));
  worker.Detach(&worker);
}

TEST(ModuleMessaging, DestroyingAModuleThatNeverRanDoesNotWait) {
  const auto start = std::chrono::steady_clock::now();
  {
    TestModule idle;
    idle.Attach(&idle);
    idle.Notify(MSG_CONNECT);
    EXPECT_TRUE(idle.Stop());
  }
  // Waiting would take the whole stop wait; not waiting takes next to nothing.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kModuleStopWait / 2);
}

// The idle worker waits on a condition variable: a posted message is taken
// at once, not at the next 100 ms look. Were it taken at the look, every
// round trip would last a whole idle tick; taken at once, most last a small
// part of one even on a busy machine, whose delays hit some trips only.
TEST(ModuleMessaging, AHopBetweenTwoWorkersDoesNotWaitForTheIdleTick) {
  using Clock = std::chrono::steady_clock;
  // On the heap: ThreadSanitizer never sees a std::mutex end, so a lock at
  // a stack address that another test's lock had is that same lock to it,
  // and the two tests' lock orders together look like an inversion.
  auto pingModule = std::make_unique<TestModule>();
  auto pongModule = std::make_unique<TestModule>();
  TestModule& ping = *pingModule;
  TestModule& pong = *pongModule;
  ping.Attach(&pong);
  pong.Attach(&ping);
  constexpr size_t kRoundTrips = 20;
  std::vector<Clock::time_point> returns;  // ping's worker only, until the wait below
  ping.onHandle = [&](TestModule& self, ModuleMessage&) {
    returns.push_back(Clock::now());
    if (returns.size() < kRoundTrips) self.Notify(MSG_CONNECT);
  };
  pong.onHandle = [](TestModule& self, ModuleMessage&) { self.Notify(MSG_CONNECTED); };
  ping.Start();
  pong.Start();
  const auto start = Clock::now();
  ping.Notify(MSG_CONNECT);  // to pong
  ASSERT_TRUE(ping.WaitForHandled(kRoundTrips));
  ASSERT_EQ(returns.size(), kRoundTrips);
  std::vector<Clock::duration> trips;
  for (size_t i = 0; i < kRoundTrips; ++i)
    trips.push_back(returns[i] - (i == 0 ? start : returns[i - 1]));
  std::nth_element(trips.begin(), trips.begin() + kRoundTrips / 2, trips.end());
  EXPECT_LT(trips[kRoundTrips / 2], kModuleIdleWait / 2) << "the median round trip";
  EXPECT_TRUE(ping.Stop());
  EXPECT_TRUE(pong.Stop());
  ping.Detach(&pong);
  pong.Detach(&ping);
}

// A worker stuck in a long command outlives the stop's wait: it is
// abandoned, and what it sends afterwards reaches nobody.
TEST(ModuleMessaging, AStopThatTimesOutSilencesTheStuckWorker) {
  TestModule stuck, receiver;
  stuck.Attach(&stuck);
  stuck.Attach(&receiver);
  std::mutex gate;
  gate.lock();
  std::atomic<bool> inside{false};
  stuck.onHandle = [&](TestModule& self, ModuleMessage&) {
    inside = true;
    std::lock_guard<std::mutex> wait(gate);
    self.Notify(MSG_DATA_READY, MessagePayload::Record(MakeClearedRecord('E')));
  };
  stuck.Start();
  // Reaches the receiver too, as a plain message, before the worker is stuck.
  stuck.Notify(MSG_READ_ALL);
  ASSERT_TRUE(recorder_test::WaitUntil([&] { return inside.load(); }));
  ASSERT_EQ(receiver.QueuedCount(), 1u);

  EXPECT_FALSE(stuck.Stop(20ms));
  EXPECT_TRUE(stuck.IsAbandoned());
  gate.unlock();
  ASSERT_TRUE(recorder_test::WaitUntil([&] { return stuck.ThreadEnded(); }));
  EXPECT_EQ(receiver.QueuedCount(), 1u) << "the abandoned worker must not reach its observers";
  stuck.Notify(MSG_CONNECT);
  EXPECT_EQ(receiver.QueuedCount(), 1u);
}

}  // namespace
