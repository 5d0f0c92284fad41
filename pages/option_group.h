#pragma once
// One option row of a settings page: a bold title and the option's choices,
// each a radio button followed by its label, flowed on 48-pixel lines, and a
// separator under the row. The row stands for one byte of the settings
// record; each choice for one code of that byte.

#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/weakref.h>

class wxStaticBitmap;
class wxWindow;

// A builder's description of one choice.
struct OptionItemDef {
  wxString label;  // already through the translation lookup where it is translated
  uint8_t value = 0;
};

class OptionItem {
 public:
  explicit OptionItem(const OptionItemDef& def);
  ~OptionItem();  // deletes the radio button and the label text, not the extra control
  OptionItem(const OptionItem&) = delete;
  OptionItem& operator=(const OptionItem&) = delete;

  // Creates the radio button (id ID_OPTION_RADIO, no text of its own, so a
  // click on the words checks nothing) and the label text, lays them out on
  // the 48-pixel line whose top is y and measures the item.
  void Create(wxWindow* parent, int x, int y, long radioStyle);
  // The radio button at x, the label and the extra control right after it,
  // each centred on the line.
  void Layout(int x, int y);

  wxString m_label;
  // Weak: the content panel may be destroyed before the page that built it.
  wxWeakRef<wxRadioButton> m_radio;
  wxWeakRef<wxStaticText> m_labelText;
  uint8_t m_value;
  int m_width = 0;
  int m_height = 0;
  wxWindow* m_extra = nullptr;  // the "Edit..." link or a note; set before Create
  int m_extraGap = 0;           // between the label and the extra control
  // The widest the item may be, set by its group before Create: a label that
  // would make it wider is drawn smaller.
  int m_maxWidth = 1 << 20;
};

class OptionGroup {
 public:
  OptionGroup(int itemCount, const wxString& title, const wxFont& titleFont,
              const OptionItemDef* defs, int defaultIndex);
  ~OptionGroup();
  OptionGroup(const OptionGroup&) = delete;
  OptionGroup& operator=(const OptionGroup&) = delete;

  // Lays the row out from `top`: the choices from itemsX, wrapping to a new
  // line when a choice's right edge plus the gap passes contentWidth; the
  // title at titleX centred over all lines, broken or smaller where it would
  // reach the choices; the separator under the last line.
  void Create(wxWindow* parent, int contentWidth, int top, int titleX, int itemsX, int gap,
              const wxBitmap& separator, int separatorWidth);

  // The code of the first checked choice, else of the default one.
  uint8_t GetValue() const;
  // Checks the first choice carrying the code, else the default one.
  void SelectValue(uint8_t code);
  // The checked choice's index, or -1.
  int GetSelection() const;
  // Checks choice `index` (the default one for an index outside the row).
  // Sends no event.
  void Select(int index);
  // Enables or disables the radio buttons only; the labels stay as they are.
  void EnableRadios(bool enable);

  int Lines() const { return m_lines; }
  // Where the next row starts: the separator's y.
  int Bottom() const;

  wxString m_title;
  wxFont m_titleFont;
  std::vector<OptionItem*> m_items;  // owned, screen order
  int m_defaultIndex;
  wxStaticBitmap* m_separator = nullptr;  // belongs to the content panel
  wxStaticText* m_titleText = nullptr;    // the same

 private:
  int m_top = 0;
  int m_lines = 1;
};
