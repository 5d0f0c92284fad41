#pragma once
// The five standard message boxes: an English table, and the set of dialogs
// made from it once the locale is set up.

#include <wx/string.h>

class wxLocale;
class wxMessageDialog;
class wxWindow;

enum MessageBoxId {
  MSGBOX_NO_SD_CARD = 0,
  MSGBOX_OPTION_SAVED = 1,
  MSGBOX_DATE_OUT_OF_RANGE = 2,
  MSGBOX_RENAME_FAILED = 3,
  MSGBOX_NO_PROFILE = 4,
};

inline constexpr int kMessageBoxCount = 5;

struct MessageBoxInfo {
  wxString caption;
  wxString message;
  int style;
};

// English; translated when the set is made.
extern const MessageBoxInfo kMessageBoxes[kMessageBoxCount];

class MessageBoxSet {
 public:
  // Makes the five boxes, translated through the locale's catalogs now.
  MessageBoxSet(wxLocale* locale, wxWindow* parent);
  ~MessageBoxSet();
  MessageBoxSet(const MessageBoxSet&) = delete;
  MessageBoxSet& operator=(const MessageBoxSet&) = delete;

  wxMessageDialog* Box(int id) const;
  // Shows box id modally; the answer is not used.
  void Show(int id) const;
  wxLocale* GetLocale() const { return m_locale; }

 private:
  wxLocale* m_locale;  // not owned
  wxMessageDialog* m_boxes[kMessageBoxCount];
};
