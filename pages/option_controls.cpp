#include "pages/option_controls.h"

#include <wx/settings.h>
#include <wx/statbmp.h>

#include "app/page_factory.h"
#include "layout/scrolled_panel.h"
#include "resources/pictures.h"

namespace {
constexpr int kLineWidth = 465;
constexpr int kPageWidth = 510;
constexpr int kPageHeight = 384;
}  // namespace

layout_ScolledPanel* MakePageContent(PageFactory& factory, PageId id) {
  return new layout_ScolledPanel(factory.GetPageInfo(id).scrollStep, factory.GetParent(),
                                 kPageWidth, kPageHeight, 0, kPageHeight);
}

std::array<wxString, 2> PageStateTexts(PageFactory& factory, PageId id) {
  const PageInfo& info = factory.GetPageInfo(id);
  return {info.syncedText, info.changedText};
}

wxFont PageTitleFont() {
  const int size = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize() + 1;
  return wxFont(size, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                wxEmptyString);
}

wxStaticBitmap* MakeSeparatorLine(wxWindow* parent, wxPoint pos) {
  return new wxStaticBitmap(parent, wxID_ANY, LoadPicture("IDR_LINE", wxSize(kLineWidth, 1)), pos,
                            wxSize(kLineWidth, 1), 0, "staticBitmap");
}
