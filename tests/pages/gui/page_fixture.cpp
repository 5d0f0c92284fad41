/*
 * Builds the page tests' world: a frame standing in for the main window, with the status panel,
 * sync button and three tabs at fixed spots, plus the recorder link started against the emulated
 * recorder, all handed to a PageFactory along with the registry. Pages made by MakePage live in
 * the fixture's vector until DeletePage or TearDown. TearDown frees the pages, factory, link and
 * boxes, then destroys the frame. The recorder helpers read and write the emulated drive's
 * settings page and count the bridge's notifications, pumping the GUI loop while they wait.
 */
#include "tests/pages/gui/page_fixture.h"

#include <algorithm>
#include <chrono>

#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include "layout/scrolled_panel.h"
#include "pages/app_page_option.h"
#include "pages/app_page_time.h"
#include "pages/control_ids.h"
#include "pages/model_page_classes.h"
#include "resources/pictures.h"
#include "tests/support/gui_test_support.h"

namespace page_test {

namespace {

// Parallel to kStatusPictures: entry i of each is handed to layout_Status together.
const wxString kStatusTexts[5] = {"DVR Connected", "DVR Disconnected", "No SD Card Detected",
                                  "", ""};
const wxString kStatusPictures[5] = {"IDR_STATUS_CONNECTED", "IDR_STATUS_DISCONNECTED",
                                     "IDR_STATUS_WARNING", "IDR_STATUS_TICK",
                                     "IDR_STATUS_WARNING"};

struct TabLook {
  const char* pictures[3];
  const char* label;
  PageId page;
};
// One entry per tab index, with its out, over and down pictures, its label and the page it opens;
// the constructor's row table decides the screen order.
const TabLook kTabs[TAB_COUNT] = {
    {{"IDR_TAB_TIME_OUT", "IDR_TAB_TIME_OVER", "IDR_TAB_TIME_DOWN"}, "Date Time", PAGE_ID_TIME},
    {{"IDR_TAB_OPTION_OUT", "IDR_TAB_OPTION_OVER", "IDR_TAB_OPTION_DOWN"}, "Option",
     PAGE_ID_OPTION},
    {{"IDR_TAB_SETTINGS_OUT", "IDR_TAB_SETTINGS_OVER", "IDR_TAB_SETTINGS_DOWN"}, "Settings",
     PAGE_ID_SETTINGS_TM5073},
};


}  // namespace

PageFrame::PageFrame()
    : wxFrame(nullptr, wxID_ANY, "pages", wxPoint(0, 0), wxSize(660, 586),
              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)) {
  status = new layout_Status(this, kStatusTexts, kStatusPictures, wxSize(250, 38),
                             wxPoint(44, 10), *wxBLACK, 11);
  status->Move(135, 125);
  sync = new layout_SyncButton(
      this, LoadPicture("IDR_SYNC_OUT"), LoadPicture("IDR_SYNC_OVER"),
      LoadPicture("IDR_SYNC_DOWN"), "", *wxBLUE, wxPoint(44, 10),
      static_cast<SyncClickCallback>(&PageFrame::OnSyncClick),
      static_cast<SyncLayoutCallback>(&PageFrame::OnSyncLayout), 11);
  sync->Move(390, 125);
  // The tab column in the main window's order: time, settings, option.
  const int row[TAB_COUNT] = {0, 2, 1};
  for (int i = 0; i < TAB_COUNT; ++i) {
    const TabLook& look = kTabs[i];
    tabs[i] = new layout_Tab(this, LoadPicture(look.pictures[0]), LoadPicture(look.pictures[1]),
                             LoadPicture(look.pictures[2]), wxSize(120, 120), look.page,
                             look.label, wxPoint(57, 92), *wxBLACK,
                             static_cast<TabClickCallback>(&PageFrame::OnTabClick));
    // Each tab is 120 high, starting at y = 120; for example tabs[1], the option tab, has row 2
    // and lands at y = 120 + 120 * 2 = 360.
    tabs[i]->Move(0, 120 + 120 * row[i]);
  }
  // The page controls leave their events to the main window.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ++radioEvents; }, ID_OPTION_RADIO);
  // Only events carrying these ids are counted, so a test sees that a page control's event climbed
  // up to the frame.
  Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { ++linkEvents; }, ID_SCHEDULE_LINK);
}

// Empty on purpose: a tab or sync click reaches the frame and goes no further here.
void PageFrame::OnTabClick(void*) {}
void PageFrame::OnSyncClick(void*) {}
void PageFrame::OnSyncLayout(void*) {}

// SetValue alone sends no event in wxWidgets, so the event is built and processed by hand;
// SetInt(1) marks it checked.
void Click(wxRadioButton& radio) {
  radio.SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio.GetId());
  event.SetEventObject(&radio);
  event.SetInt(1);
  radio.GetEventHandler()->ProcessEvent(event);
}

PageRegistry PagesRegistry() {
  // Value-initialised, so any id not registered below keeps an empty entry.
  PageRegistry registry{};
  registry[PAGE_ID_TIME] = {PAGE_KIND_TIME, &CreatePageOf<app_pageTime>};
  registry[PAGE_ID_OPTION] = {PAGE_KIND_OPTION, &CreatePageOf<app_pageOption>};
  RegisterModelPages(registry);
  return registry;
}

std::vector<const SettingsPageTable*> SettingsTables() {
  std::vector<const SettingsPageTable*> tables;
  for (const ModelPages& model : AllModelPages()) tables.push_back(model.settings);
  return tables;
}

std::vector<const ProfilePageTable*> ProfileTables() {
  std::vector<const ProfilePageTable*> tables;
  for (const ModelPages& model : AllModelPages())
    if (model.profiles != nullptr) tables.push_back(model.profiles);
  return tables;
}

ScopedLocale::ScopedLocale(const char* canonicalName) {
  // The system rarely has these languages generated; Init then complains
  // but keeps the name, which is all the pages read.
  wxLogNull quiet;
  // The final false asks Init not to load the default message catalog.
  m_locale.Init(canonicalName, canonicalName, canonicalName, false);
}

void PageFixture::SetUp() {
  frame = new PageFrame;
  frame->Show();
  // Waits for the frame to be mapped before anything reads its pixels or focus.
  ASSERT_TRUE(test_support::PumpUntil([this] { return frame->IsShownOnScreen(); }));

  link = std::make_unique<recorder_test::LinkFixture>();
  link->Start();

  boxes = std::make_unique<MessageBoxSet>(locale, frame);
  // A reference to the whole array, so the factory gets the frame's tabs with their count.
  layout_Tab* const(&tabs)[TAB_COUNT] = frame->tabs;
  factory = std::make_unique<PageFactory>(locale, settingsMode, frame, tabs, frame->status,
                                          frame->sync, link->bridge.get(), boxes.get(),
                                          PagesRegistry());
}

void PageFixture::TearDown() {
  // Pages go before the factory, link and boxes they were made with; the frame is destroyed last.
  pages.clear();
  factory.reset();
  link.reset();
  boxes.reset();
  frame->Destroy();
  // Destroy is deferred, so the loop is pumped until no top-level window remains.
  EXPECT_TRUE(test_support::PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }));
}

layout_Page* PageFixture::MakePage(PageId id) {
  layout_Page* page = factory->CreatePage(id);
  if (page == nullptr) return nullptr;
  // 510 x 384 at (135, 170), just below the status panel and sync button, which sit at y = 125.
  page->m_content->SetSize(wxRect(kContentPosition, wxSize(510, 384)));
  pages.emplace_back(page);
  return page;
}

void PageFixture::DeletePage(layout_Page* page) {
  // Erasing the owning pointer deletes the page; a pointer not made by MakePage matches nothing.
  std::erase_if(pages, [page](const std::unique_ptr<layout_Page>& owned) {
    return owned.get() == page;
  });
}

test_support::EmulatedDrive& PageFixture::ConnectRecorder() {
  test_support::EmulatedDrive& drive = link->storage.AddRecorder(kRecorderLetter);
  // Counted before the scan, so only a MSG_DATA_READY sent after it satisfies the wait.
  const size_t before = CountOf(MSG_DATA_READY);
  link->device->ScanDrives();
  EXPECT_TRUE(WaitForNotifications(MSG_DATA_READY, before + 1));
  EXPECT_TRUE(Settle());
  return drive;
}

SettingsRecord PageFixture::RecorderSettings() {
  SettingsRecord record{};
  const std::vector<uint8_t> page =
      link->storage.Drive(kRecorderLetter)->Page(test_support::EmulatedDrive::kPageSettings);
  EXPECT_EQ(page.size(), record.size());
  // A size mismatch fails the test, yet copy_n takes the smaller size, so a short page leaves the
  // rest of the record zero.
  std::copy_n(page.begin(), std::min(page.size(), record.size()), record.begin());
  return record;
}

void PageFixture::SetRecorderSettings(const SettingsRecord& record) {
  link->storage.Drive(kRecorderLetter)
      ->SetPage(test_support::EmulatedDrive::kPageSettings,
                std::vector<uint8_t>(record.begin(), record.end()));
}

std::vector<int32_t> PageFixture::Notifications() { return link->ReportIds(); }

size_t PageFixture::CountOf(int32_t id) {
  const std::vector<int32_t> ids = Notifications();
  return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
}

bool PageFixture::WaitForNotifications(int32_t id, size_t count) {
  return test_support::PumpUntil([&] { return CountOf(id) >= count; });
}

bool PageFixture::Settle() { return link->Settle(); }

}  // namespace page_test
