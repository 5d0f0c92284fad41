// The "Edit..." link of every model page that has one, focused under a real
// key (XTest): its focus mark frames its text all round, clear of it, inside
// the link, as the tabs' and the sync button's do; the link the focus leaves
// keeps none.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/hyperlink.h>

#include "pages/option_controls.h"
#include "pages/table_pages.h"
#include "tests/pages/gui/page_fixture.h"
#include "tests/support/focus_mark.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/real_keys.h"

namespace {

using test_support::FocusedWindow;
using test_support::Key;
using test_support::MarksAllRound;
using test_support::PumpUntil;
using test_support::ReadFocusMark;

struct LinkPage {
  std::string name;
  PageId id;
  wxGenericHyperlinkCtrl* (*linkOf)(layout_Page&);
};

template <class Page>
wxGenericHyperlinkCtrl* LinkOf(layout_Page& page) {
  auto* made = dynamic_cast<Page*>(&page);
  return made != nullptr ? made->m_link : nullptr;
}

std::vector<LinkPage> PagesWithALink() {
  std::vector<LinkPage> pages;
  for (const SettingsPageTable* table : page_test::SettingsTables())
    if (table->link.IsSet())
      pages.push_back({std::string("settings_") + table->model, table->id,
                       LinkOf<app_pageSettingsFromTable>});
  for (const ProfilePageTable* table : page_test::ProfileTables())
    if (table->linkRow >= 0)
      pages.push_back({std::string("profiles_") + table->model, table->id,
                       LinkOf<app_pageProfilesFromTable>});
  return pages;
}

// Where the link draws its text: centred in it, at the size the text takes.
wxRect TextOf(const wxGenericHyperlinkCtrl& link) {
  const wxSize client = link.GetClientSize();
  const wxSize text = link.GetBestSize();
  return wxRect(wxPoint((client.x - text.x) / 2, (client.y - text.y) / 2), text);
}

using LinkFocusTest = page_test::PageFixture;

TEST_F(LinkFocusTest, TheFocusMarkGoesAllRoundTheLinksTextInsideIt) {
  const char* theme = std::getenv("GTK_THEME");
  const std::string variant = theme != nullptr ? "dark" : "light";
  const std::vector<LinkPage> pages = PagesWithALink();
  ASSERT_FALSE(pages.empty());
  ASSERT_TRUE(test_support::TakeKeyboard(*frame, wxPoint(4, 4)));  // where no panel lies
  for (const LinkPage& c : pages) {
    SCOPED_TRACE(c.name);
    layout_Page* page = MakePage(c.id);
    ASSERT_NE(page, nullptr);
    wxGenericHyperlinkCtrl* const made = c.linkOf(*page);
    ASSERT_NE(made, nullptr);
    wxGenericHyperlinkCtrl& link = *made;
    page->SetState(PAGE_STATE_CONNECTED);
    page->Show();
    SetScheduleLinkEnabled(link, true);
    link.SetFocus();  // the page scrolls it into view
    ASSERT_TRUE(PumpUntil([&] { return FocusedWindow() == &link; }));
    ASSERT_TRUE(Key(WXK_SHIFT));  // a key, and the focus shows
    const wxRect text = TextOf(link);
    const test_support::FocusMarkDots dots = ReadFocusMark(link, text);
    EXPECT_TRUE(MarksAllRound(dots, text)) << dots;
    test_support::SaveScreenshot(*frame, "focus_mark_" + variant + "_link_" + c.name);
    ASSERT_TRUE(Key(WXK_TAB));
    ASSERT_NE(FocusedWindow(), &link);
    EXPECT_EQ(ReadFocusMark(link, text).Total(), 0) << "a mark left behind";
    DeletePage(page);
  }
}

}  // namespace
