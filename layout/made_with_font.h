#pragma once
// A control made for a font of the program's own. wx reads a control's font
// before any is set (wxStaticText::SetFont, to see whether its underline
// changes; wxGenericHyperlinkCtrl::Create, to underline it), and a control
// without a font of its own asks GTK for its class's style: a style lookup
// per control, for a font that is replaced at once. Until FontIsSet() it
// answers with the desktop's GUI font, which that style gives (neither
// underlined nor struck through); from then on the toolkit answers as usual.
//
// The answer holds only while the derived class's constructor runs, so the
// control is made with the default constructor and Create() from there.

#include <wx/settings.h>
#include <wx/window.h>

template <class Control>
class MadeWithFont : public Control {
 public:
  wxVisualAttributes GetDefaultAttributes() const override {
    if (m_fontSet) return Control::GetDefaultAttributes();
    wxVisualAttributes attributes;
    attributes.font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return attributes;
  }

  void FontIsSet() { m_fontSet = true; }

 private:
  bool m_fontSet = false;
};
