#pragma once
// The date/time and option pages on the page tests' frame: the frame routing
// their controls' events to the shown page as the main window does, the main
// window's sync, the PC's "now" and time zone set by the test, and the clock
// writes the emulated recorder took.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/pages/gui/page_fixture.h"
#include "tests/support/scoped_time_zone.h"

class wxComboBox;
class wxRadioButton;

namespace timeopt_test {

// The zone every test runs in unless it says otherwise, set before the
// recorder link's workers start.
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr int32_t kCentralEuropeStandard = 3600;

// Seconds since 1970 of a UTC calendar time; month 1..12.
int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class TimeOptionFixture : public page_test::PageFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes page `id` and shows it as the main window's current page; a page
  // shown before is deleted with its content panel.
  layout_Page* ShowNewPage(PageId id);
  // Sets TZ again (the workers do not read it while the link is idle).
  void SetTimeZone(const char* tz) { m_zone.emplace(tz); }
  // Replaces the PC's "now" (seconds since 1970, UTC).
  void SetNow(int64_t utcSeconds);
  // The tool's locale with this canonical name (no system locale needed);
  // null: none. Pages made afterwards read it.
  void SetLocaleName(const char* name);

  // The user choosing a radio button or a list entry, as the toolkit reports it.
  void Choose(wxRadioButton* radio);
  void Select(wxComboBox* list, int index);

  // Plugs the recorder in; the shown page then becomes PAGE_STATE_CONNECTED.
  void ConnectShownPage();
  // The sync button's click as the main window handles it.
  void Sync();
  // Waits until the recorder has taken `count` clock writes and the link is
  // quiet; gives the last clock written.
  std::optional<uint32_t> WaitForClockWrite(int count);

  int StatusState() const { return frame->status->m_state; }
  wxString StatusText() const { return frame->status->m_text; }
  std::string Screenshot(const std::string& name);

  layout_Page* shown = nullptr;
  test_support::EmulatedDrive* recorder = nullptr;
  std::vector<int> controlEvents;  // ids of the page controls' events, in order

 private:
  std::vector<uint32_t> ClockWrites() const;
  std::optional<test_support::ScopedTimeZone> m_zone;
};

}  // namespace timeopt_test
