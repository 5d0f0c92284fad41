#include "recorder/dvr_interface.h"

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "recorder/clock_helpers.h"
#include "recorder/scsi_exchange.h"

namespace {

// A read that fails is tried again: one unread part is a hole that must not
// pass for the recorder's state, and most failures do not last.
constexpr int kReadAttempts = 3;

// A recorder that says it is becoming ready gets the time it asks for:
// attempts back to back would all fall within its start. It is asked again
// after a pause, and such an answer uses up none of the part's attempts,
// until one request has paused kReadyWaitLimit in all.
constexpr std::chrono::milliseconds kReadyPause{250};
constexpr std::chrono::milliseconds kReadyWaitLimit{2000};

class ReadyWait {
 public:
  explicit ReadyWait(const PauseFunction& pause) : m_pause(pause) {}
  // Pauses before the next attempt; false, at once, when the request's time
  // is used up.
  bool Pause() {
    if (m_paused + kReadyPause > kReadyWaitLimit) return false;
    m_paused += kReadyPause;
    m_pause(kReadyPause);
    return true;
  }

 private:
  const PauseFunction& m_pause;
  std::chrono::milliseconds m_paused{0};
};

using PartRead = CommandResult (*)(platform::Storage&, DeviceRecord&);

// The packet asked for, by index and, when the request names one, by kind.
// A reply of another packet is not a read of this one: the record keeps what
// it held, so that no other packet's slots pass for this one's.
CommandResult ReadAskedPacket(platform::Storage& storage, DeviceRecord& record) {
  const SchedulePacket asked = record.schedulePacket;
  const CommandResult read = ReadSchedulePacket(storage, record);
  if (read && record.schedulePacket[1] == asked[1] &&
      (asked[0] == 0 || record.schedulePacket[0] == asked[0])) {
    return read;
  }
  record.schedulePacket = asked;
  record.partsRead &= static_cast<uint8_t>(~PART_SCHEDULE_PACKET);
  return read ? CommandOutcome::kFailed : read;
}

// Reads each part in turn; false as soon as a command timed out. A recorder
// that stopped answering is asked for nothing more: every further attempt
// and part would wait out another full time-out.
template <size_t N>
bool ReadParts(platform::Storage& storage, DeviceRecord& record, const PartRead (&reads)[N],
               const PauseFunction& pause) {
  ReadyWait ready(pause);
  for (PartRead read : reads) {
    for (int failures = 0; failures < kReadAttempts;) {
      const CommandResult result = read(storage, record);
      if (result) break;
      if (result.outcome() == CommandOutcome::kTimedOut) return false;
      if (result.outcome() == CommandOutcome::kBecomingReady && ready.Pause()) continue;
      ++failures;
    }
  }
  return true;
}

constexpr PartRead kFullRead[] = {ReadIdentity, ReadClock, ReadSettings, ReadAskedPacket};
constexpr PartRead kPacketRead[] = {ReadClock, ReadAskedPacket};
constexpr PartRead kIdentityRead[] = {ReadIdentity};

// What a connect, a read, a write failure and a re-read carry: the drive,
// the connection they are meant for and the sync's tag (0: no sync's).
DeviceRecord RequestRecord(uint8_t letter, uint16_t connection, uint8_t syncTag = 0) {
  DeviceRecord record = MakeClearedRecord(letter);
  record.connection = connection;
  record.syncTag = syncTag;
  return record;
}

DriveEvent EventOfInquiry(CommandResult answer, DriveEvent answered) {
  if (answer) return answered;
  return answer.outcome() == CommandOutcome::kTimedOut ? DriveEvent::kTimedOut : DriveEvent::kGone;
}

bool IsWrite(int32_t id) {
  return id == MSG_WRITE_CLOCK || id == MSG_WRITE_SETTINGS || id == MSG_WRITE_SCHEDULE ||
         id == MSG_WRITE_SCHEDULE_PACKET;
}

// The part a write carries, and whether the sync's re-read may follow it.
uint8_t PartOf(int32_t id) {
  switch (id) {
    case MSG_WRITE_CLOCK: return PART_CLOCK;
    case MSG_WRITE_SETTINGS: return PART_SETTINGS;
    default: return PART_SCHEDULE_PACKET;
  }
}
bool RereadAfter(int32_t id) { return id != MSG_WRITE_SCHEDULE_PACKET; }

}  // namespace

dvr_interface::dvr_interface(platform::Storage& storage)
    : m_storage(storage),
      driveTable(std::make_unique<DriveTable>(storage)),
      m_drives(*driveTable),
      m_pause([](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }),
      m_clock([] { return std::chrono::steady_clock::now(); }) {}

dvr_interface::~dvr_interface() {
  EndThreadBeforeDestruction();  // before the table its handler uses
  driveTable->Clear();
}

void dvr_interface::ScanDrives() {
  m_storage.Refresh();
  // The known letters first: one found gone then no longer counts against a
  // recorder that arrives now.
  RecheckKnownDrives();
  for (uint8_t letter = 'D'; letter <= 'Z'; ++letter) {
    if (!driveTable->Contains(letter)) Notify(MSG_DRIVE_ARRIVED, MessagePayload::Letter(letter));
  }
}

void dvr_interface::RecheckDrives() {
  m_storage.Refresh();
  RecheckKnownDrives();
}

void dvr_interface::RecheckKnownDrives() {
  const uint8_t n = driveTable->Count();
  std::vector<uint8_t> letters;
  for (uint8_t i = 0; i < n; ++i) letters.push_back(driveTable->At(i).letter);
  for (uint8_t letter : letters) Notify(MSG_DRIVE_REMOVED, MessagePayload::Letter(letter));
}

// --- the drives' states -----------------------------------------------------

DriveState dvr_interface::Apply(uint8_t letter, DriveEvent event) {
  const int32_t kind = driveTable->Find(letter).kind;  // before it may leave the table
  const uint16_t connection = m_drives.ConnectionOf(letter);
  const DriveTransition row = m_drives.Apply(letter, event, m_clock());
  if (m_drives.ConnectionOf(letter) != connection) {
    // No re-read of the connection that ended will come.
    m_clockWrites.Forget(letter);
  }
  switch (row.action) {
    case DriveAction::kNone:
      break;
    case DriveAction::kConnect:
    case DriveAction::kRejoin: {
      DeviceRecord connect = RequestRecord(letter, m_drives.ConnectionOf(letter));
      Notify(MSG_CONNECT, MessagePayload::Record(connect));
      break;
    }
    case DriveAction::kRead: {
      const DeviceRecord read = RequestRecord(letter, m_drives.ConnectionOf(letter));
      Notify(MSG_CONNECTED, MessagePayload::Letter(letter));
      Notify(MSG_READ_ALL, MessagePayload::Record(read));
      break;
    }
    case DriveAction::kAskWho:
      AskWho(letter);
      break;
    case DriveAction::kAskAgain:
      // Handled as the arrival it may be, once the worker comes to it.
      Notify(MSG_DRIVE_ARRIVED, MessagePayload::Letter(letter));
      break;
    case DriveAction::kRecheck:
      Recheck(letter);
      break;
    case DriveAction::kDisconnect:
    case DriveAction::kEnterAgain:
      if (kind == DRIVE_WITHOUT_DATA_FILES) {
        Notify(MSG_DISCONNECTED, MessagePayload::Letter(letter));
      }
      // Another recorder there: taken out and entered again, as by its
      // removal and its arrival.
      if (row.action == DriveAction::kEnterAgain) Enter(letter);
      break;
    case DriveAction::kTellNoCard:
      Notify(MSG_NO_SD_CARD, MessagePayload::Letter(letter));
      break;
    case DriveAction::kTellLetGo:
      Notify(MSG_LET_GO, MessagePayload::Record(RequestRecord(letter, connection)));
      break;
  }
  return m_drives.StateOf(letter);
}

void dvr_interface::Arrive(uint8_t letter) {
  const CommandResult answer = InquireRecorder(m_storage, letter);
  if (answer) return Enter(letter);
  Apply(letter, EventOfInquiry(answer, DriveEvent::kArrived));
}

void dvr_interface::Enter(uint8_t letter) {
  driveTable->Add(letter);  // its kind decides, as the table tells it
  const bool alone = driveTable->Find(letter).kind == DRIVE_WITHOUT_DATA_FILES &&
                     driveTable->CountOfKind(DRIVE_WITHOUT_DATA_FILES) == 1;
  Apply(letter, alone ? DriveEvent::kArrived : DriveEvent::kArrivedBeside);
}

void dvr_interface::Recheck(uint8_t letter) {
  Apply(letter, EventOfInquiry(InquireRecorder(m_storage, letter), DriveEvent::kStillThere));
}

DriveEvent dvr_interface::AskWho(uint8_t letter) {
  DeviceRecord record = MakeClearedRecord(letter);
  const DriveEvent event = ReadParts(m_storage, record, kIdentityRead, m_pause)
                               ? m_drives.Identify(letter, record)
                               : DriveEvent::kTimedOut;
  Apply(letter, event);
  return event;
}

void dvr_interface::MediumMissing(uint8_t letter) {
  // Without a drive no volume opens: a sync while none is current.
  if (letter == 0) return Notify(MSG_NO_SD_CARD, MessagePayload::Letter(0));
  // A recorder that went fails the medium test too: only INQUIRY tells its
  // removal from a missing card.
  Apply(letter, EventOfInquiry(InquireRecorder(m_storage, letter), DriveEvent::kNoMedium));
}

void dvr_interface::Idle() {
  for (uint8_t letter : m_drives.TakeDueRetries(m_clock())) Apply(letter, DriveEvent::kRetryDue);
}

// --- reads and writes -------------------------------------------------------

void dvr_interface::ReadAll(const DeviceRecord& request) {
  const uint8_t letter = request.driveLetter;
  DeviceRecord record = RequestRecord(letter, m_drives.ConnectionOf(letter), request.syncTag);
  const auto from = m_clock();
  if (!ReadParts(m_storage, record, kFullRead, m_pause)) {
    Apply(letter, DriveEvent::kTimedOut);
    return EndUnread(request);
  }
  const auto to = m_clock();
  const bool failedBefore = m_drives.FailedSinceRead(letter);
  const DriveEvent who = m_drives.Identify(letter, record);
  const DriveState now = Apply(letter, who);
  // Another recorder answers under the drive: what was read is not the
  // connection's, and the sync that asked for it wrote to the wrong one.
  if (who == DriveEvent::kOtherIdentity) return;
  // The recorder let go, answering again, could not say it is the one: it
  // is not taken back, and waits for the next try.
  if (now == DriveState::kLetGo) return EndUnread(request);
  // Tried again and still not able to say who it is: the bridge has said it
  // is not usable, and says nothing new.
  if (failedBefore && now == DriveState::kNotReady) return;
  if (!m_clockWrites.Kept(record, from, to)) record.notKept |= PART_CLOCK;
  Notify(MSG_DATA_READY, MessagePayload::Record(record));
}

void dvr_interface::ReadNextPacket(const DeviceRecord& request) {
  DeviceRecord copy = request;
  if (!ReadParts(m_storage, copy, kPacketRead, m_pause)) {
    Apply(request.driveLetter, DriveEvent::kTimedOut);
    return EndUnread(request);
  }
  copy.SetPacketIndex(request.PacketIndex());
  Notify(MSG_DATA_READY, MessagePayload::Record(copy));
}

bool dvr_interface::SameRecorderBeforeWrite(uint8_t letter, const DeviceRecord& request) {
  if (const std::optional<bool> checked = m_drives.CheckedSync(letter, request.syncTag)) {
    return *checked;
  }
  const DriveEvent who = AskWho(letter);
  if (who == DriveEvent::kIdentityRead || who == DriveEvent::kIdentityUnread) {
    m_drives.CheckSync(letter, request.syncTag, who == DriveEvent::kIdentityRead);
  }
  return who == DriveEvent::kIdentityRead;
}

void dvr_interface::Write(int32_t id, DeviceRecord& request) {
  const uint8_t letter = request.driveLetter;
  const uint16_t connection = request.connection;
  const bool same = SameRecorderBeforeWrite(letter, request);
  // A recorder put in the place of the connected one, with no event seen or
  // with its removal still queued behind this sync, must not get the first
  // one's data, and does not answer this sync.
  if (m_drives.ConnectionOf(letter) != connection) return;
  if (!same) {
    // The recorder could not say who it is: busy, not another one, or it
    // let the read time out and the link let it go. Nothing of this sync is
    // written, and it is answered refused, so that the edit stays and goes
    // with the next sync.
    ReportWrite(CommandOutcome::kFailed, request, PartOf(id), RereadAfter(id));
  } else if (id == MSG_WRITE_CLOCK) {
    // Only the device module receives the bridge's messages, so changing
    // the payload in place is safe.
    request.utcOffset = LocalUtcOffset();
    request.dstFlag = 0;
    const auto sent = m_clock();
    const CommandResult written = WriteClock(m_storage, request);
    if (written) m_clockWrites.Remember(request, sent, m_clock());
    ReportWrite(written, request, PART_CLOCK, true);
  } else if (id == MSG_WRITE_SETTINGS) {
    ReportWrite(WriteSettings(m_storage, request), request, PART_SETTINGS, true);
  } else {
    ReportWrite(WriteSchedulePacket(m_storage, request), request, PART_SCHEDULE_PACKET,
                RereadAfter(id));
  }
  // The sync's last write: the next sync asks who answers again.
  if (!request.moreWrites) m_drives.EndSync(letter);
}

void dvr_interface::ReportWrite(CommandResult written, const DeviceRecord& request, uint8_t part,
                                bool reread) {
  // Sent and not answered: the recorder may hold it or not. The link lets
  // the recorder go, and the sync's end tells the write unconfirmed.
  const bool unanswered = written.outcome() == CommandOutcome::kTimedOut;
  if (unanswered) Apply(request.driveLetter, DriveEvent::kTimedOut);
  DeviceRecord tagged = RequestRecord(request.driveLetter, request.connection, request.syncTag);
  if (!written && !unanswered) {
    DeviceRecord failed = tagged;
    failed.writePart = part;
    failed.SetPacketIndex(request.PacketIndex());
    Notify(MSG_WRITE_FAILED, MessagePayload::Record(failed));
  }
  if (reread && !request.moreWrites) Notify(MSG_READ_ALL, MessagePayload::Record(tagged));
}

void dvr_interface::EndUnread(const DeviceRecord& request) {
  if (request.syncTag == 0 || m_drives.StateOf(request.driveLetter) != DriveState::kLetGo) return;
  Notify(MSG_LET_GO, MessagePayload::Record(RequestRecord(
                         request.driveLetter, request.connection, request.syncTag)));
}

void dvr_interface::Unreached(int32_t id, const DeviceRecord& request) {
  if (IsWrite(id)) {
    ReportWrite(CommandOutcome::kFailed, request, PartOf(id), RereadAfter(id));
    if (!request.moreWrites) m_drives.EndSync(request.driveLetter);
  } else {
    EndUnread(request);
  }
}

// --- the messages -----------------------------------------------------------

void dvr_interface::Handle(ModuleMessage& message) {
  const uint8_t letter = message.payload.DriveLetter();
  DeviceRecord* record = message.payload.GetRecord();
  const DriveState state = m_drives.StateOf(letter);
  const uint16_t connection = m_drives.ConnectionOf(letter);

  switch (message.id) {
    case MSG_DRIVE_ARRIVED:
      if (!InDriveTable(state)) Arrive(letter);
      return;

    case MSG_DRIVE_REMOVED:
      if (InDriveTable(state)) Recheck(letter);
      return;

    case MSG_CONNECT:
      // Only the connection it was sent for, still waiting for its medium.
      if (connection == 0 || (record != nullptr && record->connection != connection)) return;
      if (state != DriveState::kNotRead && state != DriveState::kNoCard &&
          state != DriveState::kRejoining) {
        return;
      }
      if (IsMediaPresent(m_storage, letter)) {
        Apply(letter, DriveEvent::kMedium);
      } else {
        MediumMissing(letter);
      }
      return;

    case MSG_RECORD_READ:
      // For the connection it was read on only; let go since, the drive has
      // no row for it.
      if (connection != 0 && record != nullptr && record->connection == connection) {
        Apply(letter, DriveEvent::kRecordRead);
      }
      return;

    case MSG_READ_ALL:
    case MSG_READ_SCHEDULE_PACKET:
    case MSG_WRITE_CLOCK:
    case MSG_WRITE_SETTINGS:
    case MSG_WRITE_SCHEDULE:
    case MSG_WRITE_SCHEDULE_PACKET:
      break;

    default:
      return;  // our own results, MSG_DISCONNECTED and the rest
  }

  if (message.id != MSG_READ_ALL && record == nullptr) return;
  // Sent for a connection that has ended: the recorder there now is not the
  // one whose data the request carries or asks for, and a loss already told
  // is not told again. Letter 0 (a sync while no drive is current) reaches
  // no drive: each is answered, by the missing medium.
  if (letter != 0 &&
      (connection == 0 || (record != nullptr && record->connection != connection))) {
    return;
  }
  // Let go: nothing is sent to it. What was queued for it is answered as
  // not done, so that each sync it ends tells the user's edit not saved.
  if (letter != 0 && !Reachable(state)) {
    return Unreached(message.id, record != nullptr ? *record : RequestRecord(letter, connection));
  }
  if (!IsMediaPresent(m_storage, letter)) return MediumMissing(letter);
  switch (message.id) {
    case MSG_READ_ALL:
      // After a write, the request carries the sync's tag.
      ReadAll(record != nullptr ? *record : RequestRecord(letter, connection));
      break;
    case MSG_READ_SCHEDULE_PACKET:
      ReadNextPacket(*record);
      break;
    default:
      if (IsWrite(message.id)) Write(message.id, *record);
      break;
  }
}
