// libFuzzer target: the recorder state's schedule under an edit, as the
// recorder's records, the editor's OK, the syncs and their answers come in
// any order, for models of the three schedule kinds. Input: a list of
// steps, each a step byte and the bytes it reads. What must hold after
// every step: a schedule of a packet kind with its kind's slots, and, while
// the edit is kept over the record it was made in, every task the user set
// is still there and every task the user cleared in a packet the editor
// showed is still gone. A record leaves each part it did not read as it
// was. A sync sends the settings, then, only when every packet's slots are
// known, the schedule's packets from the last to the first as the state
// holds them, packet 0 last and as the one that ends the sync's writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "recorder/app_module_bridge.h"
#include "recorder/dvr_info.h"
#include "recorder/schedule_codec.h"
#include "recorder/user_notice.h"
#include "shared/model_table.h"
#include "shared/page_id.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_at >= m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  void Bytes(uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = Byte();
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

constexpr const char* kModelNames[] = {"TM-5073", "TM-5190", "RQ2936", "QVT-42", "unknown"};

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// The program's models and one of the third schedule kind, which no
// built-in model has.
const ModelTable& Models() {
  static const ModelTable table = [] {
    ModelTable models = BuildModelTable();
    models.Assign(ModelInfo(20, "QVT-42", "QVT-42", PAGE_ID_PROFILES_QVT42, PAGE_ID_SETTINGS_QVT42,
                            SCHEDULE_KIND_III, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
    return models;
  }();
  return table;
}

// Stands in for the device module: what the bridge sends.
class SentRequests : public observer {
 public:
  struct Request {
    int32_t id;
    DeviceRecord record;
  };
  void Post(ModuleMessage* message) override {
    const DeviceRecord* record = message->payload.GetRecord();
    m_sent.push_back({message->id, record != nullptr ? *record : DeviceRecord{}});
    if (message->Release()) delete message;
  }
  std::vector<Request> Take() { return std::exchange(m_sent, {}); }

 private:
  std::vector<Request> m_sent;
};

class NoNotice : public UserNotice {
 public:
  void ShowMessageBox(int) override {}
};

class NoStorage : public platform::Storage {
 public:
  bool IsRemovable(char) override { return false; }
  std::unique_ptr<platform::Volume> OpenVolume(char, platform::VolumeAccess) override {
    return nullptr;
  }
  bool RootEntryExists(char, const std::string&) override { return false; }
  std::unique_ptr<platform::Directory> OpenRootFolder(char, const std::string&) override {
    return nullptr;
  }
  bool IsDiskReady(const std::string&) override { return true; }
};

// What the state held before a record was applied.
struct Before {
  int modelId;
  wxString firmware;
  Held identityHeld, clockHeld, settingsHeld;
  int64_t clock;
  int32_t utcOffset, dstFlag;
  SettingsRecord settings;
  std::array<Held, kMaxSchedulePackets> packetHeld;
  std::vector<TaskSlot> slots;
  bool hadSchedule;

  explicit Before(const DvrInfo& info)
      : modelId(info.modelId),
        firmware(info.firmwareText),
        identityHeld(info.identityHeld),
        clockHeld(info.clockHeld),
        settingsHeld(info.settingsHeld),
        clock(info.clock),
        utcOffset(info.utcOffset),
        dstFlag(info.dstFlag),
        settings(info.settings),
        packetHeld(info.packetHeld),
        slots(info.schedule ? info.schedule->slots : std::vector<TaskSlot>{}),
        hadSchedule(static_cast<bool>(info.schedule)) {}
};

// A part the record did not read is as it was; one it read is known as read.
void CheckPartsRead(const Before& before, const DvrInfo& info, uint8_t parts) {
  if (parts & PART_IDENTITY) {
    Check(info.identityHeld == Held::kRead);
  } else {
    Check(info.modelId == before.modelId && info.firmwareText == before.firmware &&
          info.identityHeld == before.identityHeld);
  }
  if (parts & PART_CLOCK) {
    Check(info.clockHeld == Held::kRead);
  } else {
    Check(info.clock == before.clock && info.utcOffset == before.utcOffset &&
          info.dstFlag == before.dstFlag && info.clockHeld == before.clockHeld);
  }
  if (parts & PART_SETTINGS) {
    Check(info.settingsHeld == Held::kRead);
  } else {
    Check(info.settings == before.settings && info.settingsHeld == before.settingsHeld);
  }
  // Without a packet, and without an identity that could change the model,
  // the schedule is what it was.
  if (!(parts & (PART_SCHEDULE_PACKET | PART_IDENTITY))) {
    Check(info.packetHeld == before.packetHeld);
    if (before.hadSchedule) Check(info.schedule && info.schedule->slots == before.slots);
  }
}

// A settings sync with scheduled recording, and what it sent.
void CheckSync(DvrInfo& info, app_module_bridge& bridge, SentRequests& sent,
               const SettingsRecord& settings) {
  std::unique_ptr<ScheduleRecord> held;
  bool complete = false;
  {
    std::lock_guard<std::recursive_mutex> guard(info.stateLock);
    if (info.schedule) {
      held = CopySchedule(*info.schedule);
      complete = true;
      for (uint8_t i = 0; i < SchedulePacketCount(held->kind); ++i)
        complete = complete && info.packetHeld[i] != Held::kUnknown;
    }
  }
  bridge.SyncSettings(settings);
  const std::vector<SentRequests::Request> requests = sent.Take();
  Check(!requests.empty() && requests[0].id == MSG_WRITE_SETTINGS);
  Check(requests[0].record.settings == settings);
  const uint8_t tag = requests[0].record.syncTag;
  Check(tag != 0 && tag == bridge.LastSyncTag());
  if (!held || !complete) {
    // A packet whose slots are not known would go out empty over the
    // recorder's tasks: nothing of the schedule goes.
    Check(requests.size() == 1 && requests[0].record.moreWrites == 0);
    return;
  }
  const uint8_t n = SchedulePacketCount(held->kind);
  Check(requests.size() == 1u + n && requests[0].record.moreWrites == 1);
  const size_t per = SlotsPerPacket(held->kind);
  for (uint8_t k = 1; k <= n; ++k) {
    const SentRequests::Request& request = requests[k];
    const uint8_t index = static_cast<uint8_t>(n - k);
    Check(request.id == (index == 0 ? MSG_WRITE_SCHEDULE : MSG_WRITE_SCHEDULE_PACKET));
    Check(request.record.syncTag == tag && request.record.moreWrites == (index > 0 ? 1 : 0));
    Check(request.record.schedulePacket[0] == held->kind &&
          request.record.schedulePacket[1] == index);
    std::unique_ptr<ScheduleRecord> decoded;
    Check(DecodeSchedulePacket(request.record.schedulePacket, decoded));
    for (size_t s = index * per; s < (index + 1u) * per && s < held->slots.size(); ++s)
      Check(decoded->slots[s] == held->slots[s]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  DvrInfo info;
  SentRequests sent;  // outlives the bridge, which sends to it
  NoNotice notice;
  NoStorage storage;
  app_module_bridge bridge(info, {}, notice, storage, Models());
  bridge.Attach(&sent);
  ScheduleSnapshot opened;
  // The user's last OK that went in, and the record it went into.
  std::set<int> userSet, userCleared;
  uint32_t committedSerial = 0;
  bool committed = false;
  uint8_t tag = 0;

  for (int steps = 0; steps < 64 && !in.Empty(); ++steps) {
    switch (in.Byte() % 7) {
      case 0: {  // a record read from the recorder, some parts of it
        DeviceRecord record = MakeClearedRecord('E');
        const char* name = kModelNames[in.Byte() % 5];
        std::memcpy(record.identity + kModelNameOffset, name, std::strlen(name));
        record.identity[kFirmwareLengthOffset] = in.Byte() % 16;
        in.Bytes(record.identity + kFirmwareTextOffset, 4);
        record.partsRead = in.Byte();
        const int high = in.Byte();
        record.clock = high << 8 | in.Byte();
        record.utcOffset = in.Byte();
        in.Bytes(record.settings.data(), 4);
        in.Bytes(record.schedulePacket.data(), record.schedulePacket.size());
        const Before before(info);
        info.ApplyRecord(record, Models());
        CheckPartsRead(before, info, record.partsRead);
        break;
      }
      case 1:  // the editor opens
        opened = info.OpenSchedule();
        break;
      case 2: {  // the editor's OK over what it opened on
        if (!opened.copy) break;
        std::set<int> set, cleared;
        const int slots = ScheduleSlotCount(*opened.copy);
        for (int n = in.Byte() % 8; n > 0; --n) {
          const int s = (in.Byte() << 8 | in.Byte()) % slots;
          const bool task = in.Byte() & 1;
          opened.copy->slots[s].task = task;
          (task ? set : cleared).insert(s);
          (task ? cleared : set).erase(s);
        }
        const uint8_t shown = opened.known;
        if (info.CommitScheduleEdit(opened, *opened.copy)) {
          committed = true;
          committedSerial = info.scheduleSerial;
          userSet = set;
          userCleared.clear();
          const unsigned per = SlotsPerPacket(info.schedule->kind);
          for (int s : cleared) {
            if (shown & 1u << (s / per)) userCleared.insert(s);
          }
        }
        opened = {};
        break;
      }
      case 3: {  // a settings sync sends the schedule with them
        SettingsRecord settings = MakeUnsetSettingsRecord();
        in.Bytes(settings.data(), 4);
        settings[SETTINGS_BYTE_START_MODE] = START_MODE_SCHEDULED;
        CheckSync(info, bridge, sent, settings);
        tag = bridge.LastSyncTag();
        break;
      }
      case 4: {  // a sync's answer
        static const SyncResult kResults[] = {SyncResult::kConfirmed, SyncResult::kRefused,
                                              SyncResult::kUnconfirmed, SyncResult::kNotKept};
        info.scheduleEdit.Answer(tag, kResults[in.Byte() % 4]);
        break;
      }
      case 5:  // a packet written and not read back
        info.TakeWrittenPacket(in.Byte() % kMaxSchedulePackets);
        break;
      case 6:  // the recorder goes
        if (in.Byte() % 4 == 0) info.Reset();
        break;
    }

    // Confirmed: from here on the recorder's packets are the schedule again.
    if (!info.scheduleEdit.KeepsEdit()) committed = false;
    if (info.schedule) {
      Check(info.schedule->kind != SCHEDULE_KIND_NONE);
      Check(info.schedule->slots.size() == ScheduleKindOf(info.schedule->kind).slotsPerWeek);
      Check(SchedulePacketCount(info.schedule->kind) > 0);
    }
    if (committed && info.schedule && info.scheduleSerial == committedSerial &&
        info.scheduleEdit.KeepsEdit()) {
      for (int s : userSet) Check(info.schedule->slots[s].task != 0);
      for (int s : userCleared) Check(info.schedule->slots[s].task == 0);
    }
  }
  bridge.Detach(&sent);
  return 0;
}
