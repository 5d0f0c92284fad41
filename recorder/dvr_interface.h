#pragma once
// The module that faces the recorder: keeps the table of recorder drives
// seen so far, decides which one to connect, and runs every SCSI exchange on
// its own worker thread. What it knows of each drive is one DriveState,
// moved by the table in drive_state.h.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/storage/storage.h"
#include "recorder/drive_state.h"
#include "recorder/drive_table.h"
#include "recorder/module.h"
#include "recorder/scsi_exchange.h"
#include "recorder/sync_outcome.h"

// How the device worker waits before it asks a recorder that said it is
// becoming ready once more.
using PauseFunction = std::function<void(std::chrono::milliseconds)>;
// Where the device worker reads the time: when a clock was written, when a
// retry is due.
using ClockFunction = std::function<std::chrono::steady_clock::time_point()>;

class dvr_interface final : public module {
 public:
  explicit dvr_interface(platform::Storage& storage);
  ~dvr_interface();

  // Tests count the pauses instead of sleeping them, and bring a clock of
  // their own. Only before Start.
  void SetPauseForTesting(PauseFunction pause) { m_pause = std::move(pause); }
  void SetClockForTesting(ClockFunction clock) { m_clock = std::move(clock); }

  // GUI thread: MSG_DRIVE_ARRIVED for each letter D..Z not yet in the
  // table, after a re-check of the letters in it (as RecheckDrives): an
  // arrival may be another recorder in the place of one whose removal was
  // never seen.
  void ScanDrives();
  // GUI thread: MSG_DRIVE_REMOVED for each letter in the table, which
  // re-checks it: gone, still the recorder its connection read, or, when its
  // connect failed, ready to be read now.
  void RecheckDrives();

  DriveTable& Drives() { return *driveTable; }

 protected:
  void Handle(ModuleMessage& message) override;
  // The retries that are due.
  void Idle() override;

 private:
  // MSG_DRIVE_REMOVED for each letter in the table (GUI thread).
  void RecheckKnownDrives();

  // The drive's state moved by `event`, and the row's action carried out;
  // the state it is in then.
  DriveState Apply(uint8_t letter, DriveEvent event);
  // Asks the drive whether a recorder answers there, and enters it as an
  // arrival.
  void Arrive(uint8_t letter);
  // A recorder drive goes into the table: the only one without data files
  // is connected, another stands by.
  void Enter(uint8_t letter);
  // A re-check of a drive in the table: still there, gone, not answering.
  void Recheck(uint8_t letter);
  // Reads who answers on a connected drive and applies what it says; the
  // event it applied.
  DriveEvent AskWho(uint8_t letter);
  // A request found no medium: the recorder went, or its card did.
  void MediumMissing(uint8_t letter);

  void ReadAll(const DeviceRecord& request);
  void ReadNextPacket(const DeviceRecord& request);
  // A read of `request`'s sync that will not come, the drive let go: the
  // sync ends with MSG_LET_GO, so that the bridge answers it.
  void EndUnread(const DeviceRecord& request);
  // A request for a connection let go: nothing is sent. A write is told
  // not written; a sync's re-read ends the sync unread.
  void Unreached(int32_t id, const DeviceRecord& request);
  // Before the first write of each sync: whether the recorder behind the
  // drive is still the one its connection read. True: the write goes. False
  // for another recorder (a new connection, nothing written); a recorder
  // that could not say who it is, or let the read time out (then the link
  // lets it go), gets none of this sync's writes, which are answered refused.
  bool SameRecorderBeforeWrite(uint8_t letter, const DeviceRecord& request);
  void Write(int32_t id, DeviceRecord& request);
  // Tells the bridge when the recorder did not take the write `request` of a
  // sync (`part`: what it wrote), then asks for the re-read on that sync's
  // behalf unless more of its writes follow. A write that timed out was
  // sent: the link lets the recorder go, and the re-read ends the sync unread.
  void ReportWrite(CommandResult written, const DeviceRecord& request, uint8_t part, bool reread);

  platform::Storage& m_storage;
  std::unique_ptr<DriveTable> driveTable;
  DriveStates m_drives;  // the worker's own
  // Clocks written and not yet read back, judged at the re-read of their
  // sync: only this module knows when each write went out.
  ClockWrites m_clockWrites;
  PauseFunction m_pause;
  ClockFunction m_clock;
};
