// The main window's client area, the whole 660 x 586 that the window is made
// with, from its first painting on: on X11 (Xvfb, no window manager) and, run
// again with KEMRITH_TEST_DISPLAY=wayland, on a Wayland compositor, where GTK
// draws the title bar itself.

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "layout/banner.h"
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

}  // namespace
