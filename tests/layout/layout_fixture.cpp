/*
 * Supplies the kit tests' shared scaffolding. Owner is a frame that counts the tab and sync
 * callbacks it receives. KitTest installs the release filter, shows an Owner and waits until it is
 * on screen, then destroys it and waits until no top-level window is left. The free helpers send
 * synthetic mouse events, run a window's erase handler into a bitmap, and count differing or
 * near-colour pixels between images. A global environment removes the filter once all tests have
 * run.
 */
#include "tests/layout/layout_fixture.h"

#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/toplevel.h>

#include "layout/release_filter.h"
#include "layout/still_panel.h"
#include "tests/support/gui_test_support.h"

namespace layout_test {

Owner::Owner(const wxRect& rect)
    : wxFrame(nullptr, wxID_ANY, "kit", rect.GetPosition(), rect.GetSize()) {
  // A frame stretches a lone child over its whole client area; this second
  // child keeps every panel at the size its test gives it. It takes no focus.
  new layout_StillPanel(this, wxPoint(rect.width - 2, rect.height - 2), wxSize(1, 1));
}

// The argument points at the tab's int page id, which is copied into tabClicks.
void Owner::OnTabClick(void* argument) { tabClicks.push_back(*static_cast<int*>(argument)); }

void Owner::OnSyncClick(void* argument) {
  EXPECT_EQ(argument, nullptr);
  ++syncClicks;
  if (onSyncClick) onSyncClick();
}

void Owner::OnSyncLayout(void* argument) {
  EXPECT_EQ(argument, nullptr);
  ++syncLayouts;
  if (onLayout) onLayout();
}

void KitTest::SetUp() {
  // The filter is in place before the frame and its panels exist, so their first releases already
  // pass through it.
  InstallReleaseFilter();
  owner = new Owner(FrameRect());
  owner->Show();
  ASSERT_TRUE(test_support::PumpUntil([this] { return owner->IsShownOnScreen(); }));
  // One more pump lets events queued by showing the frame run before the test starts.
  test_support::Pump();
}

void KitTest::TearDown() {
  owner->Destroy();
  // Gone before the next test's frame takes its place on the screen.
  EXPECT_TRUE(test_support::PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }));
}

void Mouse(wxWindow& window, wxEventType type, wxPoint pos) {
  wxMouseEvent event(type);
  event.SetEventObject(&window);
  event.SetId(window.GetId());
  event.SetPosition(pos);
  // The left button reads as down only for a press, so a release reports it up.
  event.SetLeftDown(type == wxEVT_LEFT_DOWN);
  window.GetEventHandler()->ProcessEvent(event);
}

wxImage Render(wxWindow& window, wxSize size) {
  // wxDefaultSize means the window's own size.
  if (size == wxDefaultSize) size = window.GetSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxMemoryDC dc(bitmap);
    // Something the handler must clear away.
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    wxEraseEvent event(window.GetId(), &dc);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
  }
  return bitmap.ConvertToImage();
}

wxImage Draw(wxSize size, const wxColour& background, const std::function<void(wxDC&)>& draw) {
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    // Transparent mode keeps text drawn by the callback from filling its own background box.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    draw(dc);
  }
  return bitmap.ConvertToImage();
}

wxBitmap Solid(wxSize size, const wxColour& colour) {
  return wxBitmap(Draw(size, colour, [](wxDC&) {}), 24);
}

int Differences(const wxImage& a, const wxImage& b) {
  // The -1 result makes an expected 0 fail when the sizes differ.
  if (a.GetSize() != b.GetSize()) return -1;
  int count = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
          a.GetBlue(x, y) != b.GetBlue(x, y)) {
        ++count;
      }
    }
  }
  return count;
}

int CountNear(const wxImage& image, const wxRect& rect, const wxColour& colour, int tolerance) {
  int count = 0;
  // Clipping to the image keeps reads in bounds; a rect wholly outside gives an empty area and a
  // count of 0.
  const wxRect inside = rect.Intersect(wxRect(image.GetSize()));
  // GetBottom and GetRight are inclusive, so a 40x25 rect at (30,8) visits x 30..69 and y 8..32.
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
      if (std::abs(image.GetRed(x, y) - colour.Red()) <= tolerance &&
          std::abs(image.GetGreen(x, y) - colour.Green()) <= tolerance &&
          std::abs(image.GetBlue(x, y) - colour.Blue()) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

namespace {

// The filter outlives every fixture; it goes before wx does.
class FilterEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { RemoveReleaseFilter(); }
};

// Registering during static initialisation means gtest runs this TearDown after every test has
// finished.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FilterEnvironment);

}  // namespace

}  // namespace layout_test
