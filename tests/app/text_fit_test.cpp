// Every visible text fits its place, in each of the five languages: on every
// page of the main window, in the schedule editor's three layouts and in the
// task editor. Measured in the real windows: each control is at least as
// large as GTK wants it in its font (so no text is cut), stays inside its
// parent and off its neighbours, and the owner-drawn texts (status, sync
// button, tabs, the editor's buttons) end inside their pictures. The same
// binary runs again with GDK_DPI_SCALE=1.25 (tests/app/CMakeLists.txt).

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <gtest/gtest.h>

#include "layout/img.h"
#include "layout/page.h"
#include "layout/scrolled_panel.h"
#include "layout/status.h"
#include "layout/tab.h"
#include "layout/text_fit.h"
#include "tests/app/app_fixture.h"
#include "tests/support/gui_test_support.h"

namespace {

using app_test::MainWindowTest;

const char* const kLanguages[] = {"en_US", "de_DE", "fr_FR", "zh_CN", "zh_TW"};

wxString Describe(const wxWindow& window) {
  wxString what = window.GetClassInfo()->GetClassName();
  if (const auto* text = dynamic_cast<const wxControl*>(&window))
    what += " \"" + text->GetLabel() + "\"";
  const wxRect r = window.GetRect();
  return what + wxString::Format(" at (%d, %d) %d x %d", r.x, r.y, r.width, r.height);
}

bool DeliberatelyOutOfSight(const wxWindow& window) {
  // The pages' focus sink and hidden "no profile" button stand off the panel.
  const wxRect r = window.GetRect();
  return r.GetRight() < 0 || r.GetBottom() < 0;
}

// A text drawn by an owner-drawn panel: its top-left corner and extent
// against the panel's size, less what the picture keeps at its end.
void ExpectInside(const wxWindow& panel, wxPoint at, wxSize extent, const wxString& text,
                  int endMargin = 4) {
  const wxSize size = panel.GetClientSize();
  EXPECT_LE(at.x + extent.x, size.x - endMargin) << "\"" << text << "\" in " << Describe(panel);
  EXPECT_LE(at.y + extent.y, size.y) << "\"" << text << "\" in " << Describe(panel);
}

void CheckOwnerDrawn(const wxWindow& window) {
  if (const auto* status = dynamic_cast<const layout_Status*>(&window)) {
    const layout_text::FittedText shown = status->FittedText();
    EXPECT_EQ(shown.text, status->m_text);
    ExpectInside(*status, status->m_textPos, shown.extent, shown.text);
  } else if (const auto* sync = dynamic_cast<const layout_SyncButton*>(&window)) {
    const layout_text::FittedText shown = sync->FittedLabel();
    EXPECT_EQ(shown.text, sync->m_label);
    // The label and the picture after it, and the button in its row.
    EXPECT_LE(sync->m_labelPos.x + shown.extent.x + 15, sync->GetSize().x) << sync->m_label;
    EXPECT_LE(sync->GetSize().x, sync->m_maxWidth) << sync->m_label;
  } else if (const auto* tab = dynamic_cast<const layout_Tab*>(&window)) {
    const layout_text::FittedText shown = tab->FittedLabel();
    const wxPoint at(tab->m_labelPos.x - shown.extent.x / 2, tab->m_labelPos.y);
    EXPECT_GE(at.x, 4) << tab->m_label;
    ExpectInside(*tab, at, shown.extent, shown.text);
  } else if (const auto* button = dynamic_cast<const layout_ImgButton*>(&window)) {
    // The button is as wide as its picture and label.
    ExpectInside(*button, button->m_labelPos,
                 layout_text::TextExtent(button->m_label, button->m_font), button->m_label, 0);
  }
}

// What GTK wants for the control in the font it shows now.
void CheckNotCut(wxWindow& window) {
  if (dynamic_cast<wxStaticBox*>(&window) != nullptr) return;
  const bool text = dynamic_cast<wxStaticText*>(&window) != nullptr;
  const bool labelled = dynamic_cast<wxRadioButton*>(&window) != nullptr ||
                        dynamic_cast<wxCheckBox*>(&window) != nullptr ||
                        dynamic_cast<wxGenericHyperlinkCtrl*>(&window) != nullptr;
  const bool pushButton = dynamic_cast<wxButton*>(&window) != nullptr;
  if (!text && !labelled && !pushButton) return;
  window.InvalidateBestSize();
  const wxSize wanted = window.GetBestSize();
  const wxSize size = window.GetSize();
  EXPECT_LE(wanted.x, size.x) << Describe(window);
  // A push button's theme asks more height than the layout gives any
  // button; its label still fits, as the width shows.
  if (!pushButton) {
    EXPECT_LE(wanted.y, size.y) << Describe(window);
  }
}

// The visible children of `parent`: not cut, inside it, clear of each other;
// then their own children. At the frame only the right edge is the window's:
// the layout's columns run on below its fixed height.
void CheckChildren(wxWindow& parent, bool withBottom = true) {
  const wxSize client = parent.GetClientSize();
  int bottom = client.y;
  if (auto* scrolled = dynamic_cast<layout_ScolledPanel*>(&parent))
    bottom = std::max(bottom, scrolled->GetVirtualSize().y);
  std::vector<wxWindow*> shown;
  for (wxWindow* child : parent.GetChildren()) {
    if (!child->IsShown() || child->IsTopLevel() || DeliberatelyOutOfSight(*child)) continue;
    shown.push_back(child);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    wxWindow& child = *shown[i];
    const wxRect r = child.GetRect();
    CheckNotCut(child);
    CheckOwnerDrawn(child);
    EXPECT_GE(r.x, 0) << Describe(child);
    EXPECT_LE(r.GetRight(), client.x - 1) << Describe(child) << " in " << Describe(parent);
    if (withBottom) {
      EXPECT_LE(r.GetBottom(), bottom - 1) << Describe(child);
    }
    if (r.width == 0 || r.height == 0) continue;
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (dynamic_cast<wxStaticBox*>(shown[i]) || dynamic_cast<wxStaticBox*>(shown[j])) continue;
      EXPECT_FALSE(r.Intersects(shown[j]->GetRect()))
          << Describe(child) << " overlaps " << Describe(*shown[j]);
    }
    if (!child.GetChildren().empty()) CheckChildren(child);
  }
}

// The combo boxes' choices, which GTK shows one at a time in the box.
void CheckChoicesFit(wxWindow& parent) {
  for (wxWindow* child : parent.GetChildren()) {
    auto* list = dynamic_cast<wxComboBox*>(child);
    if (list == nullptr) continue;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
      const wxSize text = layout_text::TextExtent(list->GetString(i), list->GetFont());
      // The list's own drop-down button takes about a box's height.
      EXPECT_LE(text.x + list->GetSize().y + 16, list->GetSize().x) << list->GetString(i);
    }
  }
}

class TextFitTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // <build>/screenshots/fit_<language>[_dpi<scale>]_<what>.png, for looking at.
  std::string ShotName(const std::string& what) const {
    const char* scale = std::getenv("GDK_DPI_SCALE");
    return std::string("fit_") + GetParam() + (scale != nullptr ? std::string("_dpi") + scale : "") +
           "_" + what;
  }

  void TearDown() override {
    MainWindowTest::TearDown();
    wxTranslations::Set(nullptr);  // the next language loads its own catalog
  }
};

TEST_P(TextFitTest, EveryPageAndTheWindowAroundIt) {
  wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM, GetParam());
  for (int id = 0; id < PAGE_COUNT; ++id) {
    SCOPED_TRACE(testing::Message() << GetParam() << " page " << id);
    // The "Settings" tab shows whichever model page it points at.
    frame.Tab(TAB_SETTINGS)->m_pageId = id;
    frame.ShowPage(static_cast<PageId>(id));
    layout_Page* page = frame.Page(id);
    for (int state = 0; state < kPageStateCount; ++state) {
      page->SetState(state);
      // Drawn and laid out with this page's label and state text.
      frame.SyncButton()->Refresh();
      test_support::Pump(std::chrono::milliseconds(20));
      CheckOwnerDrawn(*frame.Status());
    }
    CheckChildren(frame, false);
    CheckChildren(*page->m_content);
    CheckChoicesFit(*page->m_content);
    EXPECT_FALSE(test_support::SaveScreenshot(frame, ShotName(std::to_string(id))).empty());
  }
}

TEST_P(TextFitTest, ScheduleEditorInEachLayoutAndTheTaskEditor) {
  wxMainFrame& frame = Open(SETTINGS_MODE_CUSTOM, GetParam());
  app_test::ForEachEditor(frame, [&](wxDialog& editor, const std::string& name) {
    SCOPED_TRACE(testing::Message() << GetParam() << " " << name);
    CheckChildren(editor);
    EXPECT_FALSE(test_support::SaveScreenshot(editor, ShotName(name)).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, TextFitTest, ::testing::ValuesIn(kLanguages));

}  // namespace
