#pragma once
// What the main window calls on the page classes beyond layout_Page. A page
// of another class than the operation expects (or none) is left alone.

#include <cstdint>

#include "shared/settings_record.h"

class layout_Page;

void ShowPcTime(layout_Page* timePage);
void ShowDeviceTime(layout_Page* timePage, int64_t clock, int32_t utcOffset, int32_t dstFlag);
// The recorder's clock is not known (written and not read back).
void ShowUnknownDeviceTime(layout_Page* timePage);
// Whether the page's last sync sent what its user edited: the date/time
// page's PC-time sync sends the PC's clock, not the picked date.
bool SyncCarriesEdit(layout_Page* page);
void LoadRecord(layout_Page* settingsPage, const SettingsRecord& settings);
