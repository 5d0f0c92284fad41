/*
 * Chooses one font for the status text and one for the sync label, the same on every page: each
 * text any page can show is paired with the room it would get, and the largest font under which
 * every pair fits is kept.
 */
#include "layout/sync_row.h"

#include <utility>

#include "layout/page.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "layout/text_fit.h"

namespace {

using Placed = std::vector<std::pair<wxString, wxSize>>;  // a text and its place

wxFont LargestThatFitsAll(const wxFont& font, const Placed& texts) {
  return layout_text::FitFont(font, [&](const wxFont& f) {
    for (const auto& [text, room] : texts) {
      // An empty text shows nothing, so it never narrows the font.
      if (text.empty()) continue;
      const wxSize extent = layout_text::TextExtent(text, layout_text::TextFont(f, text));
      if (extent.x > room.x || extent.y > room.y) return false;
    }
    return true;
  });
}

}  // namespace

void FitSyncRowTexts(layout_Status& status, layout_SyncButton& sync,
                     const std::vector<const layout_Page*>& pages) {
  Placed texts;
  for (const wxString& text : status.m_texts) texts.emplace_back(text, status.TextRoom());
  for (const layout_Page* page : pages) {
    if (page == nullptr) continue;
    for (const wxString& text : page->m_stateTexts) texts.emplace_back(text, status.TextRoom());
    texts.emplace_back(page->m_syncLabel, sync.LabelRoom());
  }
  status.m_font = LargestThatFitsAll(layout_text::LayoutFont(status.m_pointSize), texts);
  // With equal point sizes the status font is reused instead of fitting again.
  sync.m_font = sync.m_pointSize == status.m_pointSize
                    ? status.m_font
                    : LargestThatFitsAll(layout_text::LayoutFont(sync.m_pointSize), texts);
  sync.m_font.SetUnderlined(true);
}
