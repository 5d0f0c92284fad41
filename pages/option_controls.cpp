#include "pages/option_controls.h"

#include <algorithm>

#include <wx/stattext.h>

#include "app/page_factory.h"
#include "layout/scrolled_panel.h"
#include "pages/page_controls.h"

namespace {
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

wxStaticText* MakeTitleText(wxWindow* parent, const wxString& text, wxPoint pos) {
  auto* title = new wxStaticText(parent, wxID_ANY, text, pos, wxDefaultSize, 0, "staticText");
  title->SetFont(MakeTitleFont());
  // GTK's size request still holds the old font here; the text's extent in
  // the new one does not.
  const wxSize best = title->GetBestSize();
  const wxSize extent = title->GetTextExtent(text);
  title->SetSize(wxSize(std::max(best.x, extent.x), std::max(best.y, extent.y)));
  return title;
}
