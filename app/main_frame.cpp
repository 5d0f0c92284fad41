// The main window's construction and layout.

#include "app/main_frame.h"

#include <functional>

#include <wx/dateevt.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/timer.h>
#include <wx/translation.h>

#include "app/page_registry.h"
#include "app/web_address.h"
#include "layout/banner.h"
#include "layout/img.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/still_panel.h"
#include "layout/sync_row.h"
#include "layout/tab.h"
#include "pages/control_ids.h"
#include "pages/option_controls.h"
#include "platform/desktop/device_watcher.h"
#include "platform/desktop/style_watch.h"
#include "recorder/app_module_bridge.h"
#include "recorder/dvr_interface.h"
#include "recorder/user_notice.h"
#include "resources/pictures.h"
#include "shared/colours.h"
#include "shared/message_boxes.h"
#include "shared/model_table.h"

namespace {

// The bridge's message boxes are the window's standard boxes.
class MessageBoxNotice : public UserNotice {
 public:
  explicit MessageBoxNotice(MessageBoxSet& boxes) : m_boxes(boxes) {}
  void ShowMessageBox(int id) override { m_boxes.Show(id); }

 private:
  MessageBoxSet& m_boxes;
};

// A catalog may give a language pictures of its own: the name is translated
// before it is looked up (border pieces and the icon are not).
wxBitmap TranslatedPicture(const char* name) { return LoadPicture(wxGetTranslation(name)); }
// The same, made when first drawn (a state picture).
LazyPicture TranslatedStatePicture(const char* name) {
  return LazyPicture::Named(wxGetTranslation(name));
}

wxBitmap ScaledPicture(const char* name, wxSize size) {
  const wxBitmap bitmap = LoadPicture(name);
  if (!bitmap.IsOk()) return bitmap;
  wxImage image = bitmap.ConvertToImage();
  image.Rescale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
  return wxBitmap(image);
}

wxStaticBitmap* BorderPiece(wxWindow* parent, const wxBitmap& bitmap) {
  return new wxStaticBitmap(parent, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0,
                            "staticBitmap");
}

wxBoxSizer* MakeSizer(int orientation, wxSize minimum = wxDefaultSize) {
  auto* sizer = new wxBoxSizer(orientation);
  if (minimum != wxDefaultSize) sizer->SetMinSize(minimum);
  return sizer;
}

// The sync row: border pieces on both ends, the top piece, the status panel,
// and the sync button with the filler that takes what it leaves.
constexpr int kPageColumnWidth = 540;
constexpr int kBorder = 15;  // each border piece, one on each end of the row
constexpr int kTopPiece = 15;
const wxSize kStatusSize{250, 38};

bool IsSmallType(LanguageRow row) { return row == LanguageRow::kGerman || row == LanguageRow::kFrench; }

}  // namespace

wxBEGIN_EVENT_TABLE(wxMainFrame, wxFrame)
  EVT_ERASE_BACKGROUND(wxMainFrame::OnEraseBackground)
  EVT_RADIOBUTTON(ID_TIME_MODE_RADIO, wxMainFrame::OnControlChanged)
  EVT_DATE_CHANGED(ID_DATE_PICKER, wxMainFrame::OnDateChanged)
  EVT_RADIOBUTTON(ID_OPTION_RADIO, wxMainFrame::OnControlChanged)
  EVT_COMBOBOX(ID_LANGUAGE_COMBO, wxMainFrame::OnControlChanged)
  EVT_COMBOBOX(ID_SETTINGS_MODE_COMBO, wxMainFrame::OnControlChanged)
  EVT_TIMER(ID_CLOCK_TIMER, wxMainFrame::OnClockTimer)
  EVT_HYPERLINK(ID_SCHEDULE_LINK, wxMainFrame::OnScheduleLink)
  EVT_THREAD(wxID_ANY, wxMainFrame::OnNotificationQueued)
wxEND_EVENT_TABLE()

wxMainFrame::wxMainFrame(const wxString& title, const wxSize& size, wxLocale* locale,
                         int settingsMode, const MainFrameOptions& options)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN,
              "frame"),
      m_locale(locale),
      m_settingsMode(settingsMode == SETTINGS_MODE_CUSTOM ? SETTINGS_MODE_CUSTOM
                                                          : SETTINGS_MODE_EXPRESS),
      m_clientSize(size) {
  // The layout is the client area's: 660 x 586 under a window manager too,
  // whose frame goes round it. Set so, the window is shown at once; made
  // with its outer size only, wx would first ask the window manager for the
  // frame's size and show the window, not yet allocated by GTK, when the
  // answer comes, and GTK would allocate the shown page's scrolled panel on
  // its own at the 1 x 1 it then has, too little for its scroll bar. (Set
  // to the size the frame was made with, wx 3.2.2 would keep a client size
  // of nothing: the frame is made with its default size.)
  SetClientSize(m_clientSize);
  m_storage = options.storage != nullptr ? options.storage : &platform::SystemStorage();
  SetIcons(LoadIconBundle("IDR_MAINFRAME"));
  m_styleWatch = std::make_unique<StyleWatch>(*this, [this] { m_defaultAttributes.reset(); });
  SetSizeHints(wxDefaultSize, wxDefaultSize);

  m_messageBoxes = std::make_unique<MessageBoxSet>(m_locale.get(), this);
  m_notice = std::make_unique<MessageBoxNotice>(*m_messageBoxes);
  m_bridge = std::make_unique<app_module_bridge>(
      m_dvrInfo, std::bind_front(&wxMainFrame::OnDeviceNotify, this), *m_notice, *m_storage);
  m_dvr = std::make_unique<dvr_interface>(*m_storage);
  if (options.deviceClock) m_dvr->SetClockForTesting(options.deviceClock);
  if (options.devicePause) m_dvr->SetPauseForTesting(options.devicePause);

  BuildLayout();
  BuildPages();

  Layout();
  Centre(wxBOTH);

  m_timer = std::make_unique<wxTimer>(this, ID_CLOCK_TIMER);
  m_timer->Start(1000);

  // All links exist before either worker runs: the observer sets have no lock.
  m_bridge->Attach(m_dvr.get());
  m_dvr->Attach(m_bridge.get());
  m_dvr->Attach(m_dvr.get());
  m_bridge->Start();
  m_dvr->Start();

  // Watching starts before the first scan, so that a recorder plugged in
  // while the scan runs is reported afterwards rather than missed. A newly
  // plugged disk is looked at once the storage has it ready (on the
  // machine's drives: mounted by the desktop), or the watcher's wait is over.
  platform::Storage& storage = *m_storage;
  m_watcher = std::make_unique<DeviceWatcher>(
      [this](int kind) { OnDeviceChange(kind); },
      [&storage](const std::string& disk) { return storage.IsDiskReady(disk); },
      options.watcher != nullptr ? *options.watcher : DeviceWatcherOptions{});
  if (options.watchDevices) m_watcher->Start();
  m_dvr->ScanDrives();
}

void wxMainFrame::BuildLayout() {
  // The sizer tree first, all nested; the windows go in as they are made.
  auto* root = MakeSizer(wxVERTICAL);
  auto* bannerRow = MakeSizer(wxVERTICAL, wxSize(660, 120));
  auto* bodyRow = MakeSizer(wxHORIZONTAL);
  auto* tabColumn = MakeSizer(wxVERTICAL, wxSize(120, 586));
  auto* pageColumn = MakeSizer(wxVERTICAL, wxSize(kPageColumnWidth, 586));
  m_syncSizer = MakeSizer(wxHORIZONTAL, wxSize(540, 15));
  auto* pageRow = MakeSizer(wxHORIZONTAL, wxSize(540, 586));
  auto* leftColumn = MakeSizer(wxVERTICAL, wxSize(15, 586));
  m_pageSizer = MakeSizer(wxVERTICAL, wxSize(510, 586));
  auto* rightColumn = MakeSizer(wxVERTICAL, wxSize(15, 586));
  auto* bottomRow = MakeSizer(wxHORIZONTAL, wxSize(540, 15));
  root->Add(bannerRow, 0, wxEXPAND, 0);
  root->Add(bodyRow, 1, wxEXPAND, 0);
  bodyRow->Add(tabColumn, 0, wxEXPAND, 5);
  bodyRow->Add(pageColumn, 1, wxEXPAND, 5);
  pageColumn->Add(m_syncSizer, 0, wxEXPAND, 5);
  pageColumn->Add(pageRow, 1, wxEXPAND, 5);
  pageColumn->Add(bottomRow, 0, wxEXPAND, 5);
  pageRow->Add(leftColumn, 0, wxEXPAND, 5);
  pageRow->Add(m_pageSizer, 1, wxEXPAND, 5);
  pageRow->Add(rightColumn, 0, wxEXPAND, 5);
  SetSizer(root);

  const wxString bannerLabels[3] = {_("Version "), _("Model "), _("Firmware Version ")};
  const wxString address = wxGetTranslation(MakerWebAddress());
  m_banner = new layout_Banner(this, bannerLabels, TranslatedPicture("IDR_BANNER"), _("1.0.16"),
                               address, kBannerTextColour, wxSize(660, 120), wxPoint(32, 70),
                               wxPoint(32, 85), wxPoint(232, 70));
  m_banner->SetToolTip(
      wxGetTranslation("Visit the Tolvi homepage (" + WebHost(MakerWebAddress()) + ")"));
  bannerRow->Add(m_banner, 0, wxEXPAND, 0);

  const LanguageRow statusRow = LanguageRowOf(m_locale.get());
  const wxString statusTexts[kPageStateCount] = {_("DVR Connected"), _("DVR Disconnected"),
                                                 _("No SD Card Detected"), wxString(), wxString()};
  const wxString statusPictures[kPageStateCount] = {
      wxGetTranslation("IDR_STATUS_CONNECTED"), wxGetTranslation("IDR_STATUS_DISCONNECTED"),
      wxGetTranslation("IDR_STATUS_WARNING"), wxGetTranslation("IDR_STATUS_TICK"),
      wxGetTranslation("IDR_STATUS_WARNING")};
  m_status = new layout_Status(this, statusTexts, statusPictures, kStatusSize,
                               IsSmallType(statusRow) ? wxPoint(44, 11) : wxPoint(44, 10),
                               *wxBLACK, IsSmallType(statusRow) ? 9 : 11);

  const LanguageRow syncRow = LanguageRowOf(m_locale.get());
  m_syncButton = new layout_SyncButton(
      this, TranslatedStatePicture("IDR_SYNC_OUT"), TranslatedStatePicture("IDR_SYNC_OVER"),
      TranslatedStatePicture("IDR_SYNC_DOWN"), wxString(), *wxBLUE, wxPoint(44, 10),
      static_cast<SyncClickCallback>(&wxMainFrame::OnSyncClicked),
      static_cast<SyncLayoutCallback>(&wxMainFrame::OnSyncLayout), IsSmallType(syncRow) ? 9 : 11);

  // The row leaves the sync button what its fixed pieces do not take.
  m_syncButton->m_maxWidth = kPageColumnWidth - 2 * kBorder - kTopPiece - kStatusSize.x;

  const wxBitmap top = LoadPicture("IDR_PAGE_BORDER_TOP");
  m_syncSizer->Add(BorderPiece(this, ScaledPicture("IDR_PAGE_BORDER_LEFT", wxSize(15, 38))), 0, 0,
                   0);
  m_syncSizer->Add(new layout_Img(this, top, wxSize(kTopPiece, 38)), 0, 0, 0);
  m_syncSizer->Add(m_status, 0, 0, 0);
  m_syncSizer->Add(new layout_Img(this, top, wxDefaultSize), 1, wxEXPAND, 0);
  // wxALIGN_RIGHT has no effect in a horizontal row, and wx asserts on it.
  m_syncSizer->Add(m_syncButton, 0, 0, 0);
  m_syncSizer->Add(BorderPiece(this, ScaledPicture("IDR_PAGE_BORDER_RIGHT", wxSize(15, 38))), 0,
                   0, 0);
  leftColumn->Add(BorderPiece(this, ScaledPicture("IDR_PAGE_BORDER_LEFT", wxSize(15, 586))), 0,
                  wxEXPAND, 0);
  rightColumn->Add(BorderPiece(this, ScaledPicture("IDR_PAGE_BORDER_RIGHT", wxSize(15, 586))), 0,
                   wxEXPAND, 0);
  bottomRow->Add(BorderPiece(this, LoadPicture("IDR_PAGE_BORDER_BOTTOM_LEFT")), 0, 0, 0);
  bottomRow->Add(BorderPiece(this, ScaledPicture("IDR_PAGE_BORDER_BOTTOM", wxSize(660, 15))), 1,
                 wxEXPAND, 0);
  bottomRow->Add(BorderPiece(this, LoadPicture("IDR_PAGE_BORDER_BOTTOM_RIGHT")), 0, 0, 0);

  struct TabMaking {
    int index;
    const char* pictures[3];
    const char* label;
    int pageId;
  };
  const int settingsPage = TheModelTable().Lookup(m_dvrInfo.modelId).PageForMode(m_settingsMode);
  const TabMaking tabs[TAB_COUNT] = {
      {TAB_TIME, {"IDR_TAB_TIME_OUT", "IDR_TAB_TIME_OVER", "IDR_TAB_TIME_DOWN"},
       wxTRANSLATE("Date Time"), PAGE_ID_TIME},
      {TAB_SETTINGS, {"IDR_TAB_SETTINGS_OUT", "IDR_TAB_SETTINGS_OVER", "IDR_TAB_SETTINGS_DOWN"},
       wxTRANSLATE("Settings"), settingsPage},
      {TAB_OPTION, {"IDR_TAB_OPTION_OUT", "IDR_TAB_OPTION_OVER", "IDR_TAB_OPTION_DOWN"},
       wxTRANSLATE("Option"), PAGE_ID_OPTION},
  };
  for (const TabMaking& tab : tabs) {
    m_tabs[tab.index] = new layout_Tab(
        this, TranslatedStatePicture(tab.pictures[0]), TranslatedStatePicture(tab.pictures[1]),
        TranslatedStatePicture(tab.pictures[2]), wxSize(120, 120), tab.pageId,
        wxGetTranslation(tab.label), wxPoint(57, 92), *wxBLACK,
        static_cast<TabClickCallback>(&wxMainFrame::OnTabClicked));
  }

  auto filler = [this](wxSize fillerSize) {
    auto* panel = new layout_StillPanel(this, wxDefaultPosition, fillerSize);
    panel->SetBackgroundColour(kContainerBackground);
    return panel;
  };
  tabColumn->Add(filler(wxSize(120, 15)), 1, wxEXPAND, 5);
  tabColumn->Add(m_tabs[TAB_TIME], 1, wxEXPAND, 5);
  tabColumn->Add(m_tabs[TAB_SETTINGS], 1, wxEXPAND, 5);
  tabColumn->Add(m_tabs[TAB_OPTION], 1, wxEXPAND, 5);
  tabColumn->Add(filler(wxSize(120, 80)), 1, wxEXPAND, 5);
}

void wxMainFrame::BuildPages() {
  wxLocale* locale = m_locale.get();  // the factory lives only while the pages are made
  PageFactory factory(locale, m_settingsMode, this, m_tabs, m_status, m_syncButton,
                      m_bridge.get(), m_messageBoxes.get(), ProgramPageRegistry());
  std::vector<const layout_Page*> pages;
  for (int id = 0; id < PAGE_COUNT; ++id) {
    m_pages[id].reset(factory.CreatePage(static_cast<PageId>(id)));
    pages.push_back(m_pages[id].get());
  }
  FitSyncRowTexts(*m_status, *m_syncButton, pages);

  // The Tab key goes from the tabs into the page and on to the sync button,
  // in the order the user works, not in the order the windows were made.
  m_syncButton->MoveAfterInTabOrder(m_pages[PAGE_COUNT - 1]->m_content);

  m_currentPage = PAGE_ID_TIME;
  m_pageSizer->Add(m_pages[m_currentPage]->m_content, 1, wxEXPAND, 5);
  SelectTabOf(m_currentPage);
}
