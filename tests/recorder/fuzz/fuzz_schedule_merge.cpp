// libFuzzer target: the recorder state's schedule under an edit, as the
// recorder's packets, the editor's OK and the syncs' answers come in any
// order. Input: a list of steps, each a step byte and the bytes it reads.
// What must hold after every step: a schedule of a packet kind with its
// kind's slots, and, while the edit is kept over the record it was made in,
// every task the user set is still there and every task the user cleared in
// a packet the editor showed is still gone.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>

#include "recorder/dvr_info.h"
#include "recorder/schedule_codec.h"
#include "shared/model_table.h"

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

constexpr const char* kModelNames[] = {"TM-5073", "TM-5190", "RQ2936", "unknown"};

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  DvrInfo info;
  ScheduleSnapshot opened;
  // The user's last OK that went in, and the record it went into.
  std::set<int> userSet, userCleared;
  uint32_t committedSerial = 0;
  bool committed = false;
  uint8_t tag = 0;

  for (int steps = 0; steps < 64 && !in.Empty(); ++steps) {
    switch (in.Byte() % 7) {
      case 0: {  // a record read from the recorder
        DeviceRecord record = MakeClearedRecord('E');
        const char* name = kModelNames[in.Byte() % 4];
        std::memcpy(record.identity + kModelNameOffset, name, std::strlen(name));
        record.partsRead = in.Byte();
        in.Bytes(record.schedulePacket.data(), record.schedulePacket.size());
        info.ApplyRecord(record);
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
      case 3:  // a sync sends the schedule
        tag = static_cast<uint8_t>(tag == 255 ? 1 : tag + 1);
        info.scheduleEdit.Sent(tag);
        break;
      case 4: {  // a sync's answer
        static const SyncResult kResults[] = {SyncResult::kConfirmed, SyncResult::kRefused,
                                              SyncResult::kUnconfirmed};
        info.scheduleEdit.Answer(tag, kResults[in.Byte() % 3]);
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
  return 0;
}
