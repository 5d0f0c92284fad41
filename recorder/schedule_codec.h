#pragma once
// The recorder's weekly schedule travels as 48-byte packets on the schedule
// mode page: 1 packet for kind I, 3 for kind II, 8 for kind III. Bytes 0-5
// are kind, index and the week start; bytes 6-47 the slots in the kind's
// coding.

#include <cstdint>
#include <memory>

#include "recorder/device_record.h"
#include "shared/schedule_record.h"

// 1, 3 or 8; 0 for a kind without packets.
uint8_t SchedulePacketCount(int32_t kind);
// The most packets a schedule has (kind III's).
inline constexpr uint8_t kMaxSchedulePackets = 8;
// Packet i holds the slots from i times this many on: 56 for kinds I and
// II, 21 for kind III; 0 for a kind without packets.
unsigned SlotsPerPacket(int32_t kind);

class DvrSchedulePacketTranslator {
 public:
  // Bytes 6-47 for the packet index already in byte 1.
  virtual void Encode(SchedulePacket& packet, const ScheduleRecord& record) const = 0;
  // The slots of the packet index in byte 1; never beyond the record's slots.
  virtual void Decode(ScheduleRecord& record, const SchedulePacket& packet) const = 0;

 protected:
  ~DvrSchedulePacketTranslator() = default;
};

// 14 groups of 3 bytes, four 6-bit slot codes each; 56 slots a packet.
class DvrSchedulePacketTranslatorI : public DvrSchedulePacketTranslator {
 public:
  void Encode(SchedulePacket& packet, const ScheduleRecord& record) const override;
  void Decode(ScheduleRecord& record, const SchedulePacket& packet) const override;

 protected:
  ~DvrSchedulePacketTranslatorI() = default;
};

// Kind I's coding over three packets.
class DvrSchedulePacketTranslatorII : public DvrSchedulePacketTranslatorI {
 protected:
  ~DvrSchedulePacketTranslatorII() = default;
};

// 21 byte pairs, one slot each, with the external trigger in and out.
class DvrSchedulePacketTranslatorIII : public DvrSchedulePacketTranslator {
 public:
  void Encode(SchedulePacket& packet, const ScheduleRecord& record) const override;
  void Decode(ScheduleRecord& record, const SchedulePacket& packet) const override;

 protected:
  ~DvrSchedulePacketTranslatorIII() = default;
};

// The translator of a kind, or null.
const DvrSchedulePacketTranslator* TranslatorForKind(int32_t kind);

// Fills the packet for `index` from the record. False, and the packet left
// untouched, for a record of no packet kind or an index beyond its count.
bool EncodeSchedulePacket(SchedulePacket& packet, const ScheduleRecord& record, uint8_t index);

// Takes a packet read from the recorder into `record`, making the record of
// the packet's kind when there is none. The packet is untrusted: one whose
// kind is not I, II or III, whose index is beyond its kind's count, or whose
// kind differs from the existing record's is ignored (false).
bool DecodeSchedulePacket(const SchedulePacket& packet, std::unique_ptr<ScheduleRecord>& record);

// Whether two packets carry the same slots: the same kind and index, and
// every slot of that index alike once decoded (the week start and bits no
// slot uses do not count). False when either is no packet of a known kind.
bool SamePacketSlots(const SchedulePacket& a, const SchedulePacket& b);
