#pragma once
// The messaging modules of the recorder link: every module is an observer
// (a queue worked off by its own thread) and a subject (it sends to the
// observers attached to it). One reference-counted message reaches every
// observer; the last release frees it with its payload.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

#include "recorder/device_record.h"

enum ModuleMessageId : int32_t {
  MSG_QUIT = 0,
  MSG_DRIVE_ARRIVED = 0x4000000,
  MSG_DRIVE_REMOVED = 0x4000001,
  MSG_CONNECT = 0x4000002,
  MSG_DISCONNECTED = 0x4000003,
  MSG_READ_ALL = 0x4000004,
  // The bridge took the connection's whole record: a read, the connect's or
  // a sync's, went to its end with every command answered. A DeviceRecord
  // with the drive letter and the connection; the device module's tries
  // after a failure start anew.
  MSG_RECORD_READ = 0x4000005,
  MSG_READ_SCHEDULE_PACKET = 0x4000014,
  MSG_WRITE_CLOCK = 0x4000015,
  MSG_WRITE_SETTINGS = 0x4000016,
  MSG_WRITE_SCHEDULE = 0x4000017,
  MSG_WRITE_SCHEDULE_PACKET = 0x4000027,
  MSG_CONNECTED = 0x4001000,
  MSG_NO_SD_CARD = 0x4001001,
  MSG_DATA_READY = 0x4001002,
  // A write the recorder did not take: a DeviceRecord with the drive letter
  // and the tag of the sync it belonged to. The bridge remembers it for that
  // sync, so that the sync's re-read is not taken for proof that it landed.
  MSG_WRITE_FAILED = 0x4001003,
  // A command to the connected recorder timed out, and the link let it go
  // rather than wait out a time-out for every command: a DeviceRecord with
  // the drive letter and the connection, which waits for the same recorder
  // to answer again. It is no removal: the bridge keeps what it knows and
  // the user set. Sent again, with a sync's tag, for each sync it ended,
  // whose re-read will not come.
  MSG_LET_GO = 0x4001004,
};

// A message's payload: nothing, a drive letter, or a DeviceRecord.
class MessagePayload {
 public:
  MessagePayload() = default;
  static MessagePayload Letter(uint8_t letter) { return MessagePayload(letter); }
  static MessagePayload Record(const DeviceRecord& record) { return MessagePayload(record); }

  bool IsLetter() const { return std::holds_alternative<uint8_t>(m_value); }
  bool IsRecord() const { return std::holds_alternative<DeviceRecord>(m_value); }
  // The letter, or the record's driveLetter; 0 with no payload.
  uint8_t DriveLetter() const;
  DeviceRecord* GetRecord() { return std::get_if<DeviceRecord>(&m_value); }
  const DeviceRecord* GetRecord() const { return std::get_if<DeviceRecord>(&m_value); }

 private:
  explicit MessagePayload(uint8_t letter) : m_value(letter) {}
  explicit MessagePayload(const DeviceRecord& record) : m_value(record) {}
  std::variant<std::monostate, uint8_t, DeviceRecord> m_value;
};

class subject;
class observer;
class module;
void ModuleThreadProc(module* self);

struct ModuleMessage {
  std::mutex lock;          // guards refCount
  uint32_t refCount = 0;    // observers that have not released it yet
  const subject* sender = nullptr;
  int32_t id = MSG_QUIT;
  MessagePayload payload;   // freed with the message

  // Drops one reference; true when it was the last (decided under the lock).
  bool Release();
};

class observer {
 public:
  observer();
  virtual void Post(ModuleMessage* message);
  virtual void Pop();

  // Messages waiting, for tests and the destructor's bookkeeping.
  size_t QueuedCount();

 protected:
  ~observer();  // destroyed through the most derived type only

  using DispatchFunction = void (*)(void* context, ModuleMessage& message);

  std::deque<ModuleMessage*> queue;
  std::recursive_mutex queueLock;
  // Signalled on every Post: the idle worker wakes at once instead of after
  // its 100 ms nap. It waits on queueLock held once, never twice.
  std::condition_variable_any queueSignal;
  DispatchFunction dispatch = nullptr;
  void* dispatchContext = nullptr;
  std::thread::id threadId;
  std::thread threadHandle;

  // Set by the worker as its last act; std::thread has no timed join.
  std::mutex endLock;
  std::condition_variable endSignal;
  bool threadEnded = false;

  // Waits up to `wait` for the worker to end; joins it when it did.
  bool WaitForThread(std::chrono::milliseconds wait);

  friend void ModuleThreadProc(module* self);
};

class subject {
 public:
  virtual void Attach(observer* target);
  virtual void Detach(observer* target);
  // Sends to every attached observer; takes the payload in every case. A
  // subject without observers, or one silenced after a timed-out stop,
  // sends nothing.
  void Notify(int32_t id, MessagePayload payload = {});

  size_t ObserverCount() const { return observers.size(); }

 protected:
  ~subject();

  // Makes every later Notify send nothing; waits for a Notify in progress.
  void Silence();

  std::set<observer*> observers;

 private:
  std::mutex m_sendLock;  // held over one whole Notify; taken before any queue lock
  bool m_silenced = false;
};

inline constexpr std::chrono::milliseconds kModuleIdleWait{100};
inline constexpr std::chrono::milliseconds kModuleStopWait{10000};

class module : public observer, public subject {
 public:
  module();
  module(const module&) = delete;
  module& operator=(const module&) = delete;

  // Starts the worker thread running ModuleThreadProc.
  void Start();
  // Puts MSG_QUIT into the own queue and waits for the worker. True when it
  // ended in time. After a time-out the module is abandoned: it sends
  // nothing more, handles nothing more, its callbacks are cleared and its
  // thread is detached. Such a module must be neither unlinked nor destroyed
  // (its thread may still be inside a command): leak it.
  bool Stop(std::chrono::milliseconds wait = kModuleStopWait);
  bool IsAbandoned() const { return m_abandoned; }

 protected:
  ~module();
  virtual void Handle(ModuleMessage& message) = 0;
  // On the worker, each time it wakes (at least every kModuleIdleWait) and
  // finds nothing queued: for work a module does on its own time. It must
  // return promptly; what takes longer it posts to itself.
  virtual void Idle() {}
  // Called by a timed-out Stop: drop every reference into objects the
  // creator is about to destroy, under the lock that guards their use.
  virtual void Abandon() {}
  // For destructors: the worker must be gone before the members it uses. A
  // stop that times out here waits on, since freeing the module under its
  // running thread would be worse.
  void EndThreadBeforeDestruction();

 private:
  static void DispatchToHandle(void* context, ModuleMessage& message);
  friend void ModuleThreadProc(module* self);
  bool m_abandoned = false;
};

