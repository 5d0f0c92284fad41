#include "schedule/table_helper.h"

#include "resources/pictures.h"

SlotBitmap::SlotBitmap(const wxString& resource, uint8_t index)
    : wxBitmap(LoadPicture(resource)), index(index) {}

void AppendSlotBitmap(SlotBitmapList& list, SlotBitmap* bitmap) {
  list.icons.push_back(bitmap);
  list.count = static_cast<uint16_t>(list.icons.size());
}
