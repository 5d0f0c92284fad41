#include "recorder/module.h"

#include <utility>

uint8_t MessagePayload::DriveLetter() const {
  if (const auto* letter = std::get_if<uint8_t>(&m_value)) return *letter;
  if (const auto* record = std::get_if<DeviceRecord>(&m_value)) return record->driveLetter;
  return 0;
}

bool ModuleMessage::Release() {
  std::lock_guard<std::mutex> guard(lock);
  return --refCount == 0;
}

// --- observer ---------------------------------------------------------------

observer::observer() = default;

observer::~observer() {
  if (threadHandle.joinable()) {
    // The module destructor has already stopped the thread; this only joins.
    WaitForThread(kModuleStopWait);
  }
  // Queue lock first, message lock second: the one place both are held.
  std::lock_guard<std::recursive_mutex> guard(queueLock);
  while (!queue.empty()) Pop();
}

void observer::Post(ModuleMessage* message) {
  {
    std::lock_guard<std::recursive_mutex> guard(queueLock);
    queue.push_back(message);
  }
  queueSignal.notify_one();
}

void observer::Pop() {
  ModuleMessage* message;
  {
    std::lock_guard<std::recursive_mutex> guard(queueLock);
    if (queue.empty()) return;
    message = queue.front();
    queue.pop_front();
  }
  if (message->Release()) delete message;
}

size_t observer::QueuedCount() {
  std::lock_guard<std::recursive_mutex> guard(queueLock);
  return queue.size();
}

bool observer::WaitForThread(std::chrono::milliseconds wait) {
  if (!threadHandle.joinable()) return true;
  std::unique_lock<std::mutex> lock(endLock);
  if (!endSignal.wait_for(lock, wait, [this] { return threadEnded; })) return false;
  lock.unlock();
  threadHandle.join();
  return true;
}

// --- subject ----------------------------------------------------------------

subject::~subject() {
  Notify(MSG_QUIT);
}

void subject::Attach(observer* target) {
  observers.insert(target);
}

void subject::Detach(observer* target) {
  observers.erase(target);
}

void subject::Notify(int32_t id, MessagePayload payload) {
  std::lock_guard<std::mutex> guard(m_sendLock);
  if (m_silenced || observers.empty()) return;  // the payload goes with this frame

  auto* message = new ModuleMessage;
  message->sender = this;
  message->id = id;
  message->payload = std::move(payload);
  message->refCount = static_cast<uint32_t>(observers.size());
  // Every receiver's copy is the same object; counting first keeps a fast
  // receiver from freeing it while it is still being posted to the others.
  for (observer* target : observers) target->Post(message);
}

void subject::Silence() {
  std::lock_guard<std::mutex> guard(m_sendLock);
  m_silenced = true;
}

// --- module -----------------------------------------------------------------

module::module() {
  dispatch = &module::DispatchToHandle;
  dispatchContext = this;
}

module::~module() {
  EndThreadBeforeDestruction();
  // Our own MSG_QUIT goes to ourselves as well; it and everything behind it
  // are released unhandled by the observer part.
  Attach(this);
  Notify(MSG_QUIT);
  observers.clear();
}

void module::EndThreadBeforeDestruction() {
  if (!m_abandoned && Stop()) return;
  std::unique_lock<std::mutex> lock(endLock);
  endSignal.wait(lock, [this] { return threadEnded; });
}

void module::DispatchToHandle(void* context, ModuleMessage& message) {
  static_cast<module*>(context)->Handle(message);
}

void module::Start() {
  if (threadHandle.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(endLock);
    threadEnded = false;
  }
  threadHandle = std::thread(ModuleThreadProc, this);
  threadId = threadHandle.get_id();
}

bool module::Stop(std::chrono::milliseconds wait) {
  if (!threadHandle.joinable()) return true;
  auto* quit = new ModuleMessage;
  quit->sender = this;
  quit->id = MSG_QUIT;
  quit->refCount = 1;
  Post(quit);
  if (WaitForThread(wait)) {
    threadHandle = std::thread();
    return true;
  }
  // The worker is stuck (a SCSI command may take 30 s). From here on it must
  // not reach anything its creator is about to destroy: it sends nothing,
  // handles nothing more, and the derived module drops its callbacks.
  Silence();
  {
    std::lock_guard<std::recursive_mutex> guard(queueLock);
    dispatch = nullptr;
  }
  Abandon();
  m_abandoned = true;
  threadHandle.detach();  // destroying a joinable std::thread ends the program
  return false;
}

void ModuleThreadProc(module* self) {
  observer* receiver = self;
  bool running = true;
  std::unique_lock<std::recursive_mutex> lock(receiver->queueLock);
  while (running) {
    while (running && !receiver->queue.empty()) {
      ModuleMessage* message = receiver->queue.front();
      const auto dispatch = receiver->dispatch;
      void* const context = receiver->dispatchContext;
      lock.unlock();
      if (message->id == MSG_QUIT) {
        running = false;
      } else if (dispatch != nullptr) {
        dispatch(context, *message);
      }
      receiver->Pop();
      lock.lock();
    }
    if (!running) break;
    // Idle: look again after 100 ms at the latest, at once when a message
    // is posted.
    receiver->queueSignal.wait_for(lock, kModuleIdleWait,
                                   [receiver] { return !receiver->queue.empty(); });
    // Nothing came: the module's own time, unless a timed-out stop took its
    // handling away.
    if (receiver->queue.empty() && receiver->dispatch != nullptr) {
      lock.unlock();
      self->Idle();
      lock.lock();
    }
  }
  lock.unlock();
  std::lock_guard<std::mutex> guard(receiver->endLock);
  receiver->threadEnded = true;
  receiver->endSignal.notify_all();
}
