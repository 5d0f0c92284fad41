#pragma once
// One profile row: a radio button, the profile's name in the title font, a
// paragraph on when to use it, on the schedule profile the "Edit..." link,
// and a separator under the row. The row stands for one whole settings
// record, its preset.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/string.h>

#include "shared/settings_record.h"

class wxRadioButton;
class wxStaticBitmap;
class wxWindow;

class ProfileItem {
 public:
  ProfileItem(const wxString& title, const wxFont& titleFont, const wxString& description,
              const wxFont& descriptionFont, const SettingsRecord* preset);
  ~ProfileItem() = default;  // the windows belong to the content panel
  ProfileItem(const ProfileItem&) = delete;
  ProfileItem& operator=(const ProfileItem&) = delete;

  // Lays out a row 128 pixels high from `top`: the radio button at x 40 (no
  // group style: the rows of a page form one radio group), the title right
  // after it, the description at x 190, the link right after the
  // description, each centred on the row; the separator under the row.
  void Create(wxWindow* parent, int rowWidth, int top, const wxBitmap& separator,
              int separatorWidth);
  // Where the next row starts: the separator's y.
  int Bottom() const;

  wxRadioButton* m_radio = nullptr;
  wxString m_title;
  wxFont m_titleFont;
  wxString m_description;
  wxFont m_descriptionFont;
  const SettingsRecord* m_preset;
  wxWindow* m_link = nullptr;  // set before Create
  wxStaticBitmap* m_separator = nullptr;

 private:
  int m_top = 0;
};
