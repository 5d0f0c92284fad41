#pragma once
// What the kit's tests share: a shown frame that owns the panels and records
// their callbacks, synthetic mouse input, and rendering of a panel's erase
// handler into an image that can be compared with an expected drawing.

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "layout/tab.h"

namespace layout_test {

// What the main window gives its status panel, by PageState.
inline const wxString kStatusTexts[5] = {"DVR Connected", "DVR Disconnected",
                                         "No SD Card Detected", "", ""};
inline const wxString kStatusPictures[5] = {"IDR_STATUS_CONNECTED", "IDR_STATUS_DISCONNECTED",
                                            "IDR_STATUS_WARNING", "IDR_STATUS_TICK",
                                            "IDR_STATUS_WARNING"};

// The owner of tabs and sync buttons: records every callback.
class Owner : public wxFrame {
 public:
  explicit Owner(const wxRect& rect = wxRect(0, 0, 900, 700));
  void OnTabClick(void* argument);
  void OnSyncClick(void* argument);
  void OnSyncLayout(void* argument);

  std::vector<int> tabClicks;  // PageIds passed
  int syncClicks = 0;
  int syncLayouts = 0;
  std::function<void()> onLayout;  // what the layout callback does besides counting
  std::function<void()> onSyncClick;  // what the click callback does besides counting

  static TabClickCallback TabClick() { return static_cast<TabClickCallback>(&Owner::OnTabClick); }
  static SyncClickCallback SyncClick() {
    return static_cast<SyncClickCallback>(&Owner::OnSyncClick);
  }
  static SyncLayoutCallback SyncLayout() {
    return static_cast<SyncLayoutCallback>(&Owner::OnSyncLayout);
  }
};

// A fixture with a shown Owner frame at a known place on the screen and the
// release filter installed.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Where the frame is made (a frame moved after it is shown may not be there
  // yet when the X server gets the next pointer event).
  virtual wxRect FrameRect() const { return wxRect(0, 0, 900, 700); }
  Owner* owner = nullptr;
};

// Sends a mouse event of `type` to `window` at `pos` (client coordinates)
// through its event handler, as the toolkit would.
void Mouse(wxWindow& window, wxEventType type, wxPoint pos = wxPoint(5, 5));

// Runs the window's erase handler on a memory context of the window's size
// (or `size`) and returns what it drew.
wxImage Render(wxWindow& window, wxSize size = wxDefaultSize);

// What a drawing on a blank context of `size` in `background` gives.
wxImage Draw(wxSize size, const wxColour& background, const std::function<void(wxDC&)>& draw);

// A bitmap of one colour.
wxBitmap Solid(wxSize size, const wxColour& colour);

// Number of pixels that differ between two images of one size (-1 when the
// sizes differ).
int Differences(const wxImage& a, const wxImage& b);

// Number of pixels in `rect` close to `colour`.
int CountNear(const wxImage& image, const wxRect& rect, const wxColour& colour, int tolerance = 40);

}  // namespace layout_test
