#include "pages/option_controls.h"

#include <wx/stattext.h>

#include "layout/scrolled_panel.h"
#include "pages/page_controls.h"
#include "pages/page_factory.h"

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

wxStaticText* MakeTitleText(wxWindow* parent, const wxString& text, wxPoint pos, int end) {
  wxStaticText* title = MakeText(parent, text, MakeTitleFont(), wxSize(end - pos.x, 30));
  title->Move(pos);
  return title;
}
