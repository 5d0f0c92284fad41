/*
 * Fixture for the time and option page tests. SetUp fixes the time zone and binds the main
 * window's handlers for the page shown by ShowNewPage, so a radio or combo change refreshes that
 * page's dependents and, except on the time tab, marks it changed. Choose and Select set a control
 * and then send its event, because setting it alone raises no event. Once ConnectShownPage has
 * attached the emulated recorder, Sync applies the page, and ClockWrites and WaitForClockWrite
 * read back the clock values it sent. TearDown undoes the clock override, the locale and the zone.
 */
#include "tests/pages/gui/time_option_fixture.h"

#include <ctime>

#include <wx/combobox.h>
#include <wx/dateevt.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>

#include "layout/scrolled_panel.h"
#include "pages/control_ids.h"
#include "platform/storage/system_time.h"
#include "tests/support/gui_test_support.h"

namespace timeopt_test {

int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
  // tm_year counts from 1900 and tm_mon from 0; timegm reads the fields as UTC, ignoring the local
  // zone.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm));
}

void TimeOptionFixture::SetUp() {
  // The zone is set before the base SetUp, so every page and the main window are built under it.
  SetTimeZone(kCentralEurope);
  page_test::PageFixture::SetUp();
  // The main window's routing for the shown page.
  const auto changed = [this](wxCommandEvent& event) {
    controlEvents.push_back(event.GetId());
    // Events before any page is shown are only recorded.
    if (shown == nullptr) return;
    shown->UpdateDependents();
    // Pages on the time tab are not marked changed by these controls.
    if (shown->m_tab != frame->tabs[TAB_TIME]) shown->SetState(PAGE_STATE_CHANGED);
  };
  frame->Bind(wxEVT_RADIOBUTTON, changed, ID_TIME_MODE_RADIO);
  frame->Bind(wxEVT_COMBOBOX, changed, ID_LANGUAGE_COMBO);
  frame->Bind(wxEVT_COMBOBOX, changed, ID_SETTINGS_MODE_COMBO);
  frame->Bind(
      wxEVT_DATE_CHANGED,
      [this](wxDateEvent& event) {
        controlEvents.push_back(event.GetId());
        if (shown != nullptr) shown->SetState(PAGE_STATE_CHANGED);
      },
      ID_DATE_PICKER);
}

void TimeOptionFixture::TearDown() {
  // shown is cleared before the base tear-down, so no handler reaches a page that is already gone.
  shown = nullptr;
  page_test::PageFixture::TearDown();
  // An empty function drops the fixed clock.
  platform::SetUtcNowForTesting({});
  delete locale;
  locale = nullptr;
  m_zone.reset();
}

layout_Page* TimeOptionFixture::ShowNewPage(PageId id) {
  // A page leaves its content panel behind, so the previous page's panel is destroyed along with
  // it.
  if (shown != nullptr) {
    wxWindow* content = shown->m_content;
    DeletePage(shown);
    content->Destroy();
  }
  shown = MakePage(id);
  shown->Show();
  return shown;
}

void TimeOptionFixture::SetNow(int64_t utcSeconds) {
  // The clock returns the same fixed value on every call.
  platform::SetUtcNowForTesting([utcSeconds] { return utcSeconds; });
}

void TimeOptionFixture::SetLocaleName(const char* name) {
  delete locale;
  locale = nullptr;
  // A null name leaves no locale at all.
  if (name == nullptr) return;
  locale = new wxLocale();
  // The system rarely has the language generated: Init then complains but
  // keeps the name, which is all the pages read.
  wxLogNull quiet;
  locale->Init(name, name, name, false);
}

void TimeOptionFixture::Choose(wxRadioButton* radio) {
  // SetValue does not raise an event, so a click event with its int set to 1 is built and
  // processed on the button.
  radio->SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
  click.SetEventObject(radio);
  click.SetInt(1);
  radio->ProcessWindowEvent(click);
}

void TimeOptionFixture::Select(wxComboBox* list, int index) {
  // Sets the selection, then sends a combo event carrying both its index and its text.
  list->SetSelection(index);
  wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
  chosen.SetEventObject(list);
  chosen.SetInt(index);
  chosen.SetString(list->GetString(static_cast<unsigned>(index)));
  list->ProcessWindowEvent(chosen);
}

void TimeOptionFixture::ConnectShownPage() {
  recorder = &ConnectRecorder();
  shown->SetState(PAGE_STATE_CONNECTED);
  shown->Show();
}

void TimeOptionFixture::Sync() {
  shown->Apply();
  // Only option-tab pages are marked synced here.
  if (shown->m_tab == frame->tabs[TAB_OPTION]) shown->SetState(PAGE_STATE_SYNCED);
}

std::vector<uint32_t> TimeOptionFixture::ClockWrites() const {
  std::vector<uint32_t> clocks;
  if (recorder == nullptr) return clocks;
  for (const test_support::EmulatedCommand& command : recorder->Commands()) {
    // Only mode-select commands on the clock page with at least four parameters are kept.
    if (command.kind != test_support::EmulatedCommandKind::kModeSelect ||
        command.page != test_support::EmulatedDrive::kPageClock || command.parameters.size() < 4)
      continue;
    const std::vector<uint8_t>& p = command.parameters;
    // The first four parameters are read little-endian; for example, bytes 0x10, 0, 0, 0 give 16.
    clocks.push_back(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  return clocks;
}

std::optional<uint32_t> TimeOptionFixture::WaitForClockWrite(int count) {
  // Waits until count writes have arrived, then for the link to settle; returns the last write, or
  // nothing if there were none.
  test_support::PumpUntil([&] { return ClockWrites().size() >= static_cast<size_t>(count); });
  EXPECT_TRUE(Settle());
  const std::vector<uint32_t> clocks = ClockWrites();
  if (clocks.empty()) return std::nullopt;
  return clocks.back();
}

std::string TimeOptionFixture::Screenshot(const std::string& name) {
  return test_support::SaveScreenshot(*frame, name);
}

}  // namespace timeopt_test
