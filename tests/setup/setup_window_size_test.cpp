// Setup's client area, the whole 270 x 120 that the window is made with, from
// its first painting on: on X11 and, run again with
// KEMRITH_TEST_DISPLAY=wayland, on a Wayland compositor, where GTK draws the
// title bar itself.

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "setup/setup_app.h"
#include "setup/setup_frame.h"
#include "tests/support/gui_test_support.h"

namespace {

TEST(SetupWindowSize, TheClientAreaIsTheWindowsSizeFromItsFirstPainting) {
  const char* kind = std::getenv("KEMRITH_TEST_DISPLAY");
  ASSERT_EQ(wxGetDisplayInfo().type == wxDisplayWayland,
            kind != nullptr && std::strcmp(kind, "wayland") == 0);
  wxWeakRef<wxMainFrame> frame = MultiLangSetup::OpenMainWindow({});
  ASSERT_TRUE(frame);
  wxWindow* panel = frame->GetLanguageList()->GetParent();
  std::vector<wxSize> atPainting;
  panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    atPainting.push_back(frame->GetClientSize());
    event.Skip();
  });
  ASSERT_TRUE(test_support::PumpUntil([&] { return !atPainting.empty(); },
                                      std::chrono::milliseconds(30000)));
  EXPECT_EQ(atPainting.front(), wxSize(270, 120));
  EXPECT_EQ(frame->GetClientSize(), wxSize(270, 120));
  EXPECT_EQ(panel->GetSize(), wxSize(270, 120));
  frame->Destroy();
  EXPECT_TRUE(test_support::PumpUntil([&] { return !frame; }));
}

}  // namespace
