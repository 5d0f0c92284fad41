#include "recorder/schedule_codec.h"

#include <algorithm>

#include "recorder/byte_order.h"
#include "recorder/clock_helpers.h"

namespace {

// Bytes 0-5 are the header: kind, index and the 4-byte week start.
constexpr size_t kSlotBytesOffset = 6;
// 14 groups of 4 slots, 3 bytes each: 42 bytes, exactly bytes 6-47.
constexpr unsigned kSlotsPerPacketI = 56;
constexpr unsigned kGroupsPerPacketI = 14;
// 21 slots at 2 bytes each also fill the 42 bytes 6-47.
constexpr unsigned kSlotsPerPacketIII = 21;

// A slot past the record's count reads as an empty TaskSlot, so the tail of the last packet is
// coded as zeros.
TaskSlot SlotAt(const ScheduleRecord& record, unsigned index) {
  return index < ScheduleSlotCount(record) ? record.slots[index] : TaskSlot{};
}

// Bits 0-5 of both codings: task, voice, motion, vibration, PIR, spare.
uint8_t BasicCode(const TaskSlot& slot) {
  // Only the low bit of each field is taken, so a field holding 2 adds nothing to the code.
  return static_cast<uint8_t>((slot.task & 1) | (slot.voice & 1) << 1 | (slot.motion & 1) << 2 |
                              (slot.vibration & 1) << 3 | (slot.pir & 1) << 4 |
                              (slot.spare & 1) << 5);
}

// Reads bits 0-5 only; higher bits of `code` are ignored.
TaskSlot SlotFromBasicCode(unsigned code) {
  TaskSlot slot{};
  slot.task = code & 1;
  slot.voice = code >> 1 & 1;
  slot.motion = code >> 2 & 1;
  slot.vibration = code >> 3 & 1;
  slot.pir = code >> 4 & 1;
  slot.spare = code >> 5 & 1;
  return slot;
}

// The translators' destructors are protected, so each static instance is an unnamed struct derived
// from the translator.
const DvrSchedulePacketTranslatorI& TranslatorI() {
  static const struct : DvrSchedulePacketTranslatorI {} translator;
  return translator;
}
const DvrSchedulePacketTranslatorII& TranslatorII() {
  static const struct : DvrSchedulePacketTranslatorII {} translator;
  return translator;
}
const DvrSchedulePacketTranslatorIII& TranslatorIII() {
  static const struct : DvrSchedulePacketTranslatorIII {} translator;
  return translator;
}

}  // namespace

uint8_t SchedulePacketCount(int32_t kind) {
  switch (kind) {
    case SCHEDULE_KIND_I: return 1;
    case SCHEDULE_KIND_II: return 3;
    case SCHEDULE_KIND_III: return 8;
    default: return 0;
  }
}

const DvrSchedulePacketTranslator* TranslatorForKind(int32_t kind) {
  switch (kind) {
    case SCHEDULE_KIND_I: return &TranslatorI();
    case SCHEDULE_KIND_II: return &TranslatorII();
    case SCHEDULE_KIND_III: return &TranslatorIII();
    default: return nullptr;
  }
}

void DvrSchedulePacketTranslatorI::Encode(SchedulePacket& packet,
                                          const ScheduleRecord& record) const {
  // Packet 2 of kind II starts at slot 2 × 56 = 112.
  const unsigned first = kSlotsPerPacketI * packet[1];
  for (unsigned g = 0; g < kGroupsPerPacketI; ++g) {
    uint32_t v = 0;
    for (unsigned k = 0; k < 4; ++k) {
      // Slot k of group g sits in bits 6k..6k+5 of a 24-bit value stored little-endian; in packet
      // 0, group 1 holds slots 4-7 in bytes 9-11.
      v |= uint32_t{BasicCode(SlotAt(record, first + 4 * g + k))} << (6 * k);
    }
    uint8_t* bytes = &packet[kSlotBytesOffset + 3 * g];
    bytes[0] = static_cast<uint8_t>(v);
    bytes[1] = static_cast<uint8_t>(v >> 8);
    bytes[2] = static_cast<uint8_t>(v >> 16);
  }
}

void DvrSchedulePacketTranslatorI::Decode(ScheduleRecord& record,
                                          const SchedulePacket& packet) const {
  const unsigned first = kSlotsPerPacketI * packet[1];
  for (unsigned g = 0; g < kGroupsPerPacketI; ++g) {
    const uint8_t* bytes = &packet[kSlotBytesOffset + 3 * g];
    const uint32_t v = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    for (unsigned k = 0; k < 4; ++k) {
      SetSlot(record, static_cast<uint16_t>(first + 4 * g + k),
              SlotFromBasicCode(v >> (6 * k) & 0x3F));
    }
  }
}

void DvrSchedulePacketTranslatorIII::Encode(SchedulePacket& packet,
                                            const ScheduleRecord& record) const {
  const unsigned first = kSlotsPerPacketIII * packet[1];
  for (unsigned p = 0; p < kSlotsPerPacketIII; ++p) {
    const TaskSlot slot = SlotAt(record, first + p);
    const uint8_t a = static_cast<uint8_t>(BasicCode(slot) | (slot.extIn & 1) << 6 |
                                           (slot.auxOut & 1) << 7);
    uint8_t b = 0;
    // A contact bit goes out only while its trigger is on; Decode zeroes it the same way.
    if (slot.extIn != 0) b |= slot.extInContact & 1;
    if (slot.auxOut != 0) b |= (slot.auxOutContact & 1) << 1;
    packet[kSlotBytesOffset + 2 * p] = a;
    packet[kSlotBytesOffset + 2 * p + 1] = b;
  }
}

void DvrSchedulePacketTranslatorIII::Decode(ScheduleRecord& record,
                                            const SchedulePacket& packet) const {
  const unsigned first = kSlotsPerPacketIII * packet[1];
  for (unsigned p = 0; p < kSlotsPerPacketIII; ++p) {
    const uint8_t a = packet[kSlotBytesOffset + 2 * p];
    const uint8_t b = packet[kSlotBytesOffset + 2 * p + 1];
    TaskSlot slot = SlotFromBasicCode(a & 0x3F);
    slot.extIn = a >> 6 & 1;
    slot.auxOut = a >> 7 & 1;
    slot.extInContact = slot.extIn ? (b & 1) : 0;
    slot.auxOutContact = slot.auxOut ? (b >> 1 & 1) : 0;
    SetSlot(record, static_cast<uint16_t>(first + p), slot);
  }
}

// Kind II uses kind I's coding, so it has the same 56 slots per packet.
unsigned SlotsPerPacket(int32_t kind) {
  switch (kind) {
    case SCHEDULE_KIND_I:
    case SCHEDULE_KIND_II: return kSlotsPerPacketI;
    case SCHEDULE_KIND_III: return kSlotsPerPacketIII;
    default: return 0;
  }
}

bool EncodeSchedulePacket(SchedulePacket& packet, const ScheduleRecord& record, uint8_t index) {
  const DvrSchedulePacketTranslator* translator = TranslatorForKind(record.kind);
  // Both checks come before the first write, which is what leaves the packet untouched on false.
  if (translator == nullptr || index >= SchedulePacketCount(record.kind)) return false;
  // Sunday 00:00 of the current UTC-calendar week on the PC's local clock
  // without daylight saving.
  const int64_t weekStart = WeekStartUtc() - LocalUtcOffset();
  packet[0] = static_cast<uint8_t>(record.kind);
  packet[1] = index;
  // The week start keeps only its low 32 bits.
  PutLe32(&packet[2], static_cast<uint32_t>(weekStart));
  translator->Encode(packet, record);
  return true;
}

bool DecodeSchedulePacket(const SchedulePacket& packet, std::unique_ptr<ScheduleRecord>& record) {
  const int32_t kind = packet[0];
  const DvrSchedulePacketTranslator* translator = TranslatorForKind(kind);
  // The index is checked before the translator uses it: kind II index 5 is refused rather than
  // decoded at slot 280.
  if (translator == nullptr || packet[1] >= SchedulePacketCount(kind)) return false;
  if (record && record->kind != kind) return false;  // its slots would land in the wrong places
  // A packet with no record yet gets a fresh empty record of its own kind.
  if (!record) record = MakeEmptySchedule(static_cast<ScheduleKind>(kind));
  translator->Decode(*record, packet);
  return true;
}

bool SamePacketSlots(const SchedulePacket& a, const SchedulePacket& b) {
  // Packets of different kind or index never compare equal, even with the same bytes.
  if (a[0] != b[0] || a[1] != b[1]) return false;
  std::unique_ptr<ScheduleRecord> first;
  std::unique_ptr<ScheduleRecord> second;
  if (!DecodeSchedulePacket(a, first) || !DecodeSchedulePacket(b, second)) return false;
  const size_t per = SlotsPerPacket(a[0]);
  // Both ends are clamped to the slot count, so an index past the record's slots gives an empty
  // range and compares equal.
  const size_t from = std::min(a[1] * per, first->slots.size());
  const size_t to = std::min(from + per, first->slots.size());
  return std::equal(first->slots.begin() + from, first->slots.begin() + to,
                    second->slots.begin() + from);
}
