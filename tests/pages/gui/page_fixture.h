#pragma once
// The page tests' world: a 660 x 586 frame with the main window's shared
// panels (status panel, sync button, three tabs), the recorder link running
// for real against the emulated recorder, a message box set, and the page
// registry. Pages are made through the registry as the main window makes
// them, their content panels where the main window shows them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/radiobut.h>

#include "layout/status.h"
#include "layout/tab.h"
#include "pages/page_factory.h"
#include "pages/table_pages.h"
#include "pages/tables/page_tables.h"
#include "shared/message_boxes.h"
#include "tests/recorder/link_fixture.h"

namespace page_test {

inline constexpr char kRecorderLetter = 'E';
inline const wxPoint kContentPosition{135, 170};

// The main window's stand-in: owns the shared panels and records the page
// controls' command events, which the pages leave to their parent's parent.
class PageFrame : public wxFrame {
 public:
  PageFrame();
  void OnTabClick(void* argument);
  void OnSyncClick(void* argument);
  void OnSyncLayout(void* argument);

  layout_Status* status = nullptr;
  layout_SyncButton* sync = nullptr;
  layout_Tab* tabs[TAB_COUNT] = {};
  int radioEvents = 0;  // ID_OPTION_RADIO
  int linkEvents = 0;   // ID_SCHEDULE_LINK
};

// A user's click on a radio button: checked, and its event sent through its
// own handler, from where it travels up to the frame.
void Click(wxRadioButton& radio);

// The registry of the main window's 27 pages.
PageRegistry PagesRegistry();

// The tables of the fourteen settings and eleven profile pages, for
// parameterised tests.
std::vector<const SettingsPageTable*> SettingsTables();
std::vector<const ProfilePageTable*> ProfileTables();

// A locale with a canonical name of the test's choice. The system may not
// have the language generated: the name is kept all the same.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* canonicalName);
  wxLocale* get() { return &m_locale; }

 private:
  wxLocale m_locale;
};

class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes page `id` through the factory; the fixture owns it. Its content
  // panel stands where the main window shows pages.
  layout_Page* MakePage(PageId id);
  template <class Page>
  Page* Make(PageId id) {
    return dynamic_cast<Page*>(MakePage(id));
  }
  // Deletes a page made by MakePage before the fixture does.
  void DeletePage(layout_Page* page);

  // Plugs a TM-5073 recorder in and waits until its data are in the DvrInfo.
  test_support::EmulatedDrive& ConnectRecorder();
  // The settings block the emulated recorder holds.
  SettingsRecord RecorderSettings();
  void SetRecorderSettings(const SettingsRecord& record);
  // Notifications the bridge has sent so far.
  std::vector<int32_t> Notifications();
  size_t CountOf(int32_t id);
  // Pumps until the bridge has sent `count` notifications of `id`.
  bool WaitForNotifications(int32_t id, size_t count);
  // Waits until both workers have nothing left to do.
  bool Settle();

  PageFrame* frame = nullptr;
  wxLocale* locale = nullptr;  // what the pages take as the tool's locale
  int settingsMode = SETTINGS_MODE_CUSTOM;
  // The recorder link against the emulated recorder; its notice counts the
  // message boxes the bridge asks for instead of showing them.
  std::unique_ptr<recorder_test::LinkFixture> link;
  std::unique_ptr<MessageBoxSet> boxes;
  std::unique_ptr<PageFactory> factory;
  std::vector<std::unique_ptr<layout_Page>> pages;

};

// A fixture over one model page of each table: Page() makes the page of the
// parameter's table, Gather() reads its record.
template <class PageClass, class TableType>
class TablePageTest : public PageFixture, public ::testing::WithParamInterface<const TableType*> {
 protected:
  const TableType& Table() const { return *this->GetParam(); }

  PageClass* Page() {
    auto* page = Make<PageClass>(Table().id);
    EXPECT_NE(page, nullptr);
    return page;
  }

  static SettingsRecord Gather(PageClass& page) {
    SettingsRecord record{};  // every byte must be written by the page
    page.GatherRecord(record);
    return record;
  }
};

}  // namespace page_test
