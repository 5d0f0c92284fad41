// The main window's client area, the whole 660 x 586 that the window is made
// with, from its first painting on, and nothing of the banner, the tabs, the
// page, the status panel or the sync button cut: on X11 (Xvfb, no window
// manager), run again with KEMRITH_TEST_WM=metacity under a window manager,
// which frames the window, and with KEMRITH_TEST_DISPLAY=wayland on a Wayland
// compositor, where GTK draws the title bar itself.

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "layout/banner.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;

bool WaylandRequested() {
  const char* kind = std::getenv("KEMRITH_TEST_DISPLAY");
  return kind != nullptr && std::strcmp(kind, "wayland") == 0;
}

class WindowSizeTest : public MainWindowTest {};

TEST_F(WindowSizeTest, TheClientAreaIsTheWindowsSizeFromItsFirstPainting) {
  ASSERT_EQ(wxGetDisplayInfo().type == wxDisplayWayland, WaylandRequested());
  MainFrameOptions options;
  options.storage = &m_storage;
  options.watchDevices = false;
  m_frame = new wxMainFrame("Kemrith", wxSize(660, 586), app_test::MakeLocale(), 0, options);
  // The banner paints (in its erase handler) once GTK has given the window
  // its size: the client area then is what the user gets to see.
  std::vector<wxSize> atPainting;
  m_frame->Banner()->Bind(wxEVT_ERASE_BACKGROUND, [&](wxEraseEvent& event) {
    atPainting.push_back(m_frame->GetClientSize());
    event.Skip();
  });
  m_frame->Show(true);
  ASSERT_TRUE(test_support::PumpUntil([&] { return !atPainting.empty(); },
                                      std::chrono::milliseconds(30000)));
  EXPECT_EQ(atPainting.front(), wxSize(660, 586));
  EXPECT_EQ(m_frame->GetClientSize(), wxSize(660, 586));
  // Laid out on the whole area: the banner across the top at full width.
  EXPECT_EQ(m_frame->Banner()->GetRect(), wxRect(0, 0, 660, 120));
}

// The page shows its whole visible height, the status panel its picture and
// the sync button its label, each inside the client area; the tabs are whole.
TEST_F(WindowSizeTest, NothingOfThePageTheStatusPanelOrTheSyncButtonIsCut) {
  wxMainFrame& frame = Open();
  ASSERT_TRUE(test_support::Redraw(frame));
  const wxSize client = frame.GetClientSize();
  EXPECT_EQ(client, wxSize(660, 586));
  // Where a child of the frame stands in its client area.
  auto placed = [](wxWindow& window) { return wxRect(window.GetPosition(), window.GetSize()); };
  layout_SyncButton& sync = *frame.SyncButton();
  ASSERT_TRUE(test_support::PumpUntil([&] { return sync.GetSize() == sync.GetMinSize(); }));
  struct Piece {
    const char* name;
    wxWindow* window;
    wxSize size;  // what it must get at least
  };
  layout_ScolledPanel& page = *frame.Page(frame.CurrentPage())->m_content;
  const Piece pieces[] = {
      {"banner", frame.Banner(), wxSize(660, 120)},
      {"status panel", frame.Status(), wxSize(250, 38)},
      {"sync button", &sync, sync.GetMinSize()},
      {"page", &page, wxSize(510, page.m_height)},
      {"Date Time tab", frame.Tab(TAB_TIME), wxSize(120, 120)},
      {"Settings tab", frame.Tab(TAB_SETTINGS), wxSize(120, 120)},
      {"Option tab", frame.Tab(TAB_OPTION), wxSize(120, 120)},
  };
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.name);
    const wxRect rect = placed(*piece.window);
    EXPECT_TRUE(wxRect(wxPoint(0, 0), client).Contains(rect))
        << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height;
    EXPECT_GE(rect.width, piece.size.x);
    EXPECT_GE(rect.height, piece.size.y);
  }
}

}  // namespace
