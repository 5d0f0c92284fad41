#pragma once
// app_pageTime: the "Date Time" page. Sets the recorder's clock from the PC's
// time or from a picked date and time, and shows the recorder's clock as read
// at the last arrival of its data. Each of the two modes keeps a page state
// of its own, so switching between them marks nothing changed.

#include <cstdint>
#include <optional>

#include "layout/page.h"
#include "shared/page_id.h"

class PageFactory;
class app_module_bridge;
class wxMessageDialog;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;
class DatePicker;
class TimePicker;

// The years a custom date may have: the recorder's calendar ends with 2025.
inline constexpr int kCustomYearFirst = 2010;
inline constexpr int kCustomYearLast = 2025;

class app_pageTime : public layout_Page {
 public:
  app_pageTime(PageFactory& factory, PageId id);

  // The PC's local date and time, every second from the main window's timer.
  void ShowPcTime();
  // The recorder's clock (seconds of its wall-clock time counted as standard
  // time), its offset east of UTC and its daylight flag. A time in 1970 or
  // earlier leaves the shown texts alone.
  void ShowDeviceTime(int64_t clock, int32_t utcOffset, int32_t dstFlag);
  // The recorder's clock is not known: written and not read back.
  void ShowUnknownDeviceTime();

  void UpdateDependents() override;
  // The recorder's states apply to both modes, PAGE_STATE_CHANGED to the
  // custom mode only; the status shows the chosen mode's.
  void SetState(int state) override;
  // Sets the recorder's clock, unless no recorder is connected.
  void Apply() override;

  // The picked date and time as DateTimeToTime gives it, or none in PC mode
  // and for a year out of range (after the warning box).
  std::optional<int64_t> ReadCustomTime();

  wxMessageDialog* m_dateRangeBox = nullptr;  // not owned
  app_module_bridge* m_bridge = nullptr;      // not owned
  // The controls belong to the content panel.
  wxRadioButton* m_pcRadio = nullptr;
  wxStaticText* m_pcDateLabel = nullptr;
  wxStaticText* m_pcTimeLabel = nullptr;
  wxStaticText* m_pcDateText = nullptr;
  wxStaticText* m_pcTimeText = nullptr;
  wxStaticBitmap* m_customSeparator = nullptr;
  wxRadioButton* m_customRadio = nullptr;
  wxStaticText* m_customDateLabel = nullptr;
  wxStaticText* m_customTimeLabel = nullptr;
  DatePicker* m_datePicker = nullptr;
  TimePicker* m_timePicker = nullptr;
  wxStaticBitmap* m_snapshotSeparator = nullptr;
  wxStaticText* m_dvrDateText = nullptr;
  wxStaticText* m_dvrTimeText = nullptr;
  // The last sync sent the picked date and time, not the PC's.
  bool m_sentCustomTime = false;
  int m_pcModeState = PAGE_STATE_DISCONNECTED;
  int m_customModeState = PAGE_STATE_DISCONNECTED;

 private:
  void BuildPage(app_module_bridge* bridge, wxMessageDialog* dateRangeBox);
};
