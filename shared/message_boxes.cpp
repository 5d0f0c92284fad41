/*
 * Holds the five standard messages as untranslated texts and turns them into dialogs once: the set
 * translates each caption and message when it is constructed, keeps the dialogs for its lifetime
 * and deletes them when destroyed. The table's order must match MessageBoxId, because an id is the
 * index into both the table and the dialog array.
 */
#include "shared/message_boxes.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

// wxTRANSLATE marks the texts for the catalogs; at this time no catalog is
// loaded, so the table holds English.
const MessageBoxInfo kMessageBoxes[kMessageBoxCount] = {
    {wxTRANSLATE("Warning!!"),
     wxTRANSLATE("SD card is not present in DVR.\nPlease safely eject the DVR,\ninsert a SD card "
                 "and then re-connect."),
     wxOK | wxICON_EXCLAMATION},
    {wxTRANSLATE("Information"),
     wxTRANSLATE("The option is saved.\nPlease restart the application\nfor changes take effect."),
     wxOK | wxICON_INFORMATION},
    {wxTRANSLATE("Warning!!"),
     wxTRANSLATE("The custom date cannot be set before year 2010\nand beyond year 2026."),
     wxOK | wxICON_EXCLAMATION},
    {wxTRANSLATE("Warning!!"),
     wxTRANSLATE("The files beyond year 2026 cannot be renamed.\nPlease rename, backup or delete "
                 "manually."),
     wxOK | wxICON_EXCLAMATION},
    {wxTRANSLATE("Warning!!"), wxTRANSLATE("Please choose one profile before sync settings."),
     wxOK | wxICON_EXCLAMATION},
};

// The locale is only kept for GetLocale; wxGetTranslation looks up the application's current
// translations, so the catalogs must be loaded before the set is made, and the texts stay fixed
// from then on.
MessageBoxSet::MessageBoxSet(wxLocale* locale, wxWindow* parent) : m_locale(locale) {
  for (int i = 0; i < kMessageBoxCount; ++i) {
    const MessageBoxInfo& info = kMessageBoxes[i];
    const wxString caption = wxGetTranslation(info.caption);
    const wxString message = wxGetTranslation(info.message);
    m_boxes[i] = new wxMessageDialog(parent, message, caption, info.style);
  }
}

MessageBoxSet::~MessageBoxSet() {
  // Each pointer is nulled after its dialog is deleted, so the array holds no dangling pointer
  // during teardown.
  for (wxMessageDialog*& box : m_boxes) {
    delete box;
    box = nullptr;
  }
}

wxMessageDialog* MessageBoxSet::Box(int id) const {
  // An id outside 0 to 4 gives nullptr, which Show turns into doing nothing.
  return id >= 0 && id < kMessageBoxCount ? m_boxes[id] : nullptr;
}

void MessageBoxSet::Show(int id) const {
  if (wxMessageDialog* box = Box(id)) box->ShowModal();
}
