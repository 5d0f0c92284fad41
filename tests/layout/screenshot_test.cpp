// Screenshots of the kit under Xvfb: a main-window-like frame and a sheet with
// every panel in each of its states, saved under <build>/screenshots.

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statbmp.h>
#include <wx/toplevel.h>

#include "layout/banner.h"
#include "layout/img.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "resources/pictures.h"
#include "shared/colours.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using layout_test::Owner;

using layout_test::kStatusPictures;
using layout_test::kStatusTexts;
// The tab kinds by index. MakeTab builds its picture stem from kTabs[kind] and its label from
// kTabLabels[kind], so the two arrays must keep the same order: kind 1 gives IDR_TAB_SETTINGS_OUT,
// _OVER and _DOWN with the label "Settings".
const char* const kTabs[3] = {"TIME", "SETTINGS", "OPTION"};
const char* const kTabLabels[3] = {"Date Time", "Settings", "Option"};
// Labels for the piece row's buttons, indexed by the same loop value that is written into each
// button's m_state.
const char* const kStates[3] = {"OUT", "OVER", "DOWN"};

// kind must be 0, 1 or 2, since it indexes both arrays. Every tab gets the same 120 by 120 size,
// text point and Owner::TabClick handler.
layout_Tab* MakeTab(wxWindow* parent, int kind) {
  const wxString stem = wxString("IDR_TAB_") + kTabs[kind] + "_";
  return new layout_Tab(parent, LoadPicture(stem + "OUT"), LoadPicture(stem + "OVER"),
                        LoadPicture(stem + "DOWN"), wxSize(120, 120), kind, kTabLabels[kind],
                        wxPoint(57, 92), *wxBLACK, Owner::TabClick());
}

// Only the label varies between calls. Pictures, text point, colour, callbacks and the last
// argument are the same for every sync button on both sheets.
layout_SyncButton* MakeSync(wxWindow* parent, const wxString& label) {
  return new layout_SyncButton(parent, LoadPicture("IDR_SYNC_OUT"), LoadPicture("IDR_SYNC_OVER"),
                               LoadPicture("IDR_SYNC_DOWN"), label, *wxBLUE, wxPoint(44, 10),
                               Owner::SyncClick(), Owner::SyncLayout(), 11);
}

// Stretches the picture by rescaling its pixels, e.g. the 15 by 15 left border to 15 by 586. The
// result is a plain static bitmap, not a kit panel, so nothing redraws it at a new size later.
wxStaticBitmap* Piece(wxWindow* parent, const char* name, wxSize size) {
  wxImage image = LoadPicture(name).ConvertToImage();
  image.Rescale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
  return new wxStaticBitmap(parent, wxID_ANY, wxBitmap(image), wxDefaultPosition, wxDefaultSize,
                            0, "staticBitmap");
}

// The main window's arrangement, built from the kit's panels.
TEST(Screenshot, MainWindowArrangement) {
  // The frame is an Owner so that its onLayout hook can be set below. The kit panels' click and
  // layout callbacks also come from Owner.
  auto* frame = new Owner;
  frame->SetClientSize(660, 586);
  auto* root = new wxBoxSizer(wxVERTICAL);
  const wxString labels[3] = {"Version ", "Model ", "Firmware Version "};
  auto* banner = new layout_Banner(frame, labels, LoadPicture("IDR_BANNER"), "1.0.16",
                                   "https://www.tolvi.example/", kBannerTextColour,
                                   wxSize(660, 120), wxPoint(32, 70), wxPoint(32, 85),
                                   wxPoint(232, 70));
  // Model and firmware texts are set directly, so the banner is drawn with a device's details
  // filled in.
  banner->m_modelText = "TM5073";
  banner->m_firmwareText = "V2.31 2024-05-10";
  root->Add(banner, 0, wxEXPAND);

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* tabs = new wxBoxSizer(wxVERTICAL);
  // A 15 pixel strip above the tabs, and a filler below them with proportion 1, take up the rest
  // of the column's height.
  auto* top = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 15));
  top->SetBackgroundColour(kContainerBackground);
  tabs->Add(top, 0, wxEXPAND);
  layout_Tab* tab[3];
  for (int i = 0; i < 3; ++i) tabs->Add(tab[i] = MakeTab(frame, i), 0);
  // One tab is pressed and locked and one hovered, while the third stays as constructed, so the
  // screenshot shows three looks side by side.
  tab[0]->m_state = BUTTON_STATE_DOWN;
  tab[0]->m_locked = true;
  tab[1]->m_state = BUTTON_STATE_OVER;
  auto* bottom = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 80));
  bottom->SetBackgroundColour(kContainerBackground);
  tabs->Add(bottom, 1, wxEXPAND);
  body->Add(tabs, 0, wxEXPAND);

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* syncRow = new wxBoxSizer(wxHORIZONTAL);
  // Border left, a 15 wide strip of the top border, the status, the top border stretched by
  // proportion 1, the sync button, border right. The stretched strip takes up whatever width the
  // fixed pieces leave.
  syncRow->Add(Piece(frame, "IDR_PAGE_BORDER_LEFT", {15, 38}));
  syncRow->Add(new layout_Img(frame, LoadPicture("IDR_PAGE_BORDER_TOP"), wxSize(15, 38)));
  auto* status = new layout_Status(frame, kStatusTexts, kStatusPictures, wxSize(250, 38),
                                   wxPoint(44, 10), *wxBLACK, 11);
  syncRow->Add(status);
  syncRow->Add(new layout_Img(frame, LoadPicture("IDR_PAGE_BORDER_TOP"), wxDefaultSize), 1,
               wxEXPAND);
  layout_SyncButton* sync = MakeSync(frame, "");
  syncRow->Add(sync);
  syncRow->Add(Piece(frame, "IDR_PAGE_BORDER_RIGHT", {15, 38}));
  // When the sync button asks for layout, only its row is laid out again, so a change in the
  // button's width is absorbed by the stretched strip.
  frame->onLayout = [syncRow] { syncRow->Layout(); };
  column->Add(syncRow, 0, wxEXPAND);

  auto* pageRow = new wxBoxSizer(wxHORIZONTAL);
  pageRow->Add(Piece(frame, "IDR_PAGE_BORDER_LEFT", {15, 586}), 0, wxEXPAND);
  // A step of 128 with a content end of 256 gives a count of -1, as the scroll tests check, so
  // this content fits and never scrolls.
  auto* content = new layout_ScolledPanel(128, frame, 510, 384, 0, 384);
  content->SetBackgroundColour(kPageBackground);
  // The two texts sit 128 pixels apart, exactly one step of the panel.
  new wxStaticText(content, wxID_ANY, "PC Date Time", wxPoint(30, 30));
  new wxStaticText(content, wxID_ANY, "Custom Date Time", wxPoint(30, 158));
  content->SetContentEnd(256);
  pageRow->Add(content, 1, wxEXPAND);
  pageRow->Add(Piece(frame, "IDR_PAGE_BORDER_RIGHT", {15, 586}), 0, wxEXPAND);
  column->Add(pageRow, 1, wxEXPAND);
  auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
  bottomRow->Add(Piece(frame, "IDR_PAGE_BORDER_BOTTOM_LEFT", {15, 15}));
  // The bottom border is rescaled to 660 wide and also stretched, so it spans the column whatever
  // width the frame gives it.
  bottomRow->Add(Piece(frame, "IDR_PAGE_BORDER_BOTTOM", {660, 15}), 1, wxEXPAND);
  bottomRow->Add(Piece(frame, "IDR_PAGE_BORDER_BOTTOM_RIGHT", {15, 15}));
  column->Add(bottomRow, 0, wxEXPAND);
  body->Add(column, 1, wxEXPAND);
  root->Add(body, 1, wxEXPAND);
  frame->SetSizer(root);

  const wxString texts[2] = {"Date Time Updated", "Custom Time Not Sync"};
  // The page is built over the panels already placed in the frame and is put into
  // PAGE_STATE_CHANGED before anything is shown.
  layout_Page page(status, texts, sync, "Sync Date Time to DVR", tab[0], content);
  page.SetState(PAGE_STATE_CHANGED);
  frame->Show();
  frame->Layout();
  page.Show();
  // Waits until the sync button has been laid out wider than 100 pixels. The extra 200 ms lets
  // painting finish before the frame is captured.
  ASSERT_TRUE(test_support::PumpUntil([&] { return sync->GetSize().x > 100; }));
  test_support::Pump(std::chrono::milliseconds(200));
  // SaveScreenshot gives back an empty value when nothing was saved.
  EXPECT_FALSE(test_support::SaveScreenshot(*frame, "layout_main_window").empty());
  // Destroy is deferred, so the test pumps until no top-level window is left, and the next test
  // starts with an empty screen.
  frame->Destroy();
  EXPECT_TRUE(test_support::PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }));
}

// Every panel in each of its states on one sheet.
TEST(Screenshot, EveryPanelInEachState) {
  auto* frame = new Owner;
  frame->SetClientSize(1270, 560);  // clear of the real-input corner
  frame->SetBackgroundColour(wxColour(250, 250, 250));
  auto* root = new wxBoxSizer(wxVERTICAL);

  const wxString labels[3] = {"Version ", "Model ", "Firmware Version "};
  auto* bannerRow = new wxBoxSizer(wxHORIZONTAL);
  // The first banner has no device texts and the second has them, so both looks appear on one
  // sheet.
  for (int withDevice = 0; withDevice < 2; ++withDevice) {
    auto* banner = new layout_Banner(frame, labels, LoadPicture("IDR_BANNER"), "1.0.16",
                                     "https://www.tolvi.example/", kBannerTextColour,
                                     wxSize(620, 120), wxPoint(32, 70), wxPoint(32, 85),
                                     wxPoint(232, 70));
    if (withDevice) {
      banner->m_modelText = "QVT42";
      banner->m_firmwareText = "V1.07 2025-11-02";
    }
    bannerRow->Add(banner, 0, wxALL, 4);
  }
  root->Add(bannerRow);

  auto* tabRow = new wxBoxSizer(wxHORIZONTAL);
  for (int kind = 0; kind < 3; ++kind) {
    for (int state = 0; state < 3; ++state) {
      layout_Tab* tab = MakeTab(frame, kind);
      // The loop value goes straight into m_state, so each kind's three tabs run through the
      // states in loop order.
      tab->m_state = state;
      tabRow->Add(tab, 0, wxALL, 4);
    }
  }
  root->Add(tabRow);

  // Three columns hold the five states plus the translated status, which makes two rows.
  auto* statusGrid = new wxFlexGridSizer(3);
  const char* pageTexts[5] = {"", "", "", "Settings Saved", "Custom Time Not Sync"};
  for (int state = 0; state < 5; ++state) {
    auto* status = new layout_Status(frame, kStatusTexts, kStatusPictures, wxSize(250, 38),
                                     wxPoint(44, 10), *wxBLACK, 11);
    status->m_state = state;
    // States 0 to 2 use their own status texts and states 3 and 4 use page texts, so the empty
    // entries of pageTexts are never read.
    status->m_text = state < 3 ? kStatusTexts[state] : wxString(pageTexts[state]);
    statusGrid->Add(status, 0, wxALL, 4);
  }
  // A sixth status stays in its constructed state and carries a longer translated text, with its
  // own text point and last argument.
  auto* german = new layout_Status(frame, kStatusTexts, kStatusPictures, wxSize(250, 38),
                                   wxPoint(44, 11), *wxBLACK, 9);
  german->m_text = "DVR nicht verbunden";
  statusGrid->Add(german, 0, wxALL, 4);
  root->Add(statusGrid);

  auto* syncRow = new wxBoxSizer(wxHORIZONTAL);
  const char* syncLabels[3] = {"Sync Settings to DVR", "Save Option", "Sync Date Time to DVR"};
  for (int state = 0; state < 3; ++state) {
    layout_SyncButton* sync = MakeSync(frame, syncLabels[state]);
    sync->m_state = state;
    syncRow->Add(sync, 0, wxALL, 4);
  }
  // The sync buttons share the frame's single sizer tree, so a layout request from any of them
  // lays out the whole frame.
  frame->onLayout = [frame] { frame->Layout(); };
  root->Add(syncRow);

  auto* pieceRow = new wxBoxSizer(wxHORIZONTAL);
  for (int state = 0; state < 3; ++state) {
    auto* button = new layout_ImgButton(frame, LoadPicture("IDR_SYNC_OUT"),
                                        LoadPicture("IDR_SYNC_OVER"),
                                        LoadPicture("IDR_SYNC_DOWN"), wxDefaultPosition,
                                        wxSize(110, 38), kStates[state], 44, 9, wxEVT_BUTTON);
    button->m_state = state;
    pieceRow->Add(button, 0, wxALL, 4);
  }
  for (const char* name : {"IDR_PAGE_BORDER_LEFT", "IDR_PAGE_BORDER_RIGHT",
                           "IDR_PAGE_BORDER_BOTTOM_LEFT", "IDR_PAGE_BORDER_BOTTOM",
                           "IDR_PAGE_BORDER_BOTTOM_RIGHT"}) {
    pieceRow->Add(new layout_Img(frame, LoadPicture(name), wxSize(15, 15)), 0, wxALL, 4);
  }
  pieceRow->Add(new layout_Img(frame, LoadPicture("IDR_PAGE_BORDER_TOP"), wxSize(200, 38)), 0,
                wxALL, 4);
  // Each icon is loaded at its side length rather than rescaled from 256, so every size is
  // rendered fresh.
  for (const int side : {16, 24, 32, 48, 64, 128}) {
    pieceRow->Add(new layout_Img(frame, LoadPicture("IDR_MAINFRAME", wxSize(side, side)),
                                 wxSize(side, side)),
                  0, wxALL, 4);
  }
  root->Add(pieceRow);
  frame->SetSizer(root);
  frame->Show();
  frame->Layout();
  // Refresh and Update are only called once the frame is really on screen, so the paint actually
  // reaches the window. The 300 ms pump then lets pending paints complete before capture.
  ASSERT_TRUE(test_support::PumpUntil([&] { return frame->IsShownOnScreen(); }));
  frame->Refresh();
  frame->Update();
  test_support::Pump(std::chrono::milliseconds(300));
  EXPECT_FALSE(test_support::SaveScreenshot(*frame, "layout_every_panel").empty());
  frame->Destroy();
  EXPECT_TRUE(test_support::PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }));
}

}  // namespace
