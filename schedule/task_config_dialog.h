#pragma once
// The task editor: record always, or only when one of the trigger sources
// that the recorder offers fires (and with which contact type for the
// external input and the auxiliary output). Works on its own copy of one slot.

#include <array>
#include <cstdint>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "shared/schedule_record.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

struct OptionLabel {
  wxString text;
  uint8_t value;  // 0 normal close, 1 normal open
};

OptionLabel MakeOptionLabel(uint8_t value, const wxString& text);

// One contact-type choice of a trigger row: a radio button and its text.
class ContactTypeOption {
 public:
  ContactTypeOption(wxWindow* parent, const OptionLabel& def, long style, int x, int y);
  void Layout(int x, int y);

  wxRadioButton* radio;
  wxStaticText* label;
  wxString text;
  uint8_t value;
  int x = 0;
  int y = 0;
  int width;
  int height;
};

class TaskConfigDialog : public wxDialog {
 public:
  // One trigger row. Copied by value into m_triggers; copies share the windows.
  class TriggerOption {
   public:
    // labels null for a row without contact types; contactValue then null too.
    TriggerOption(wxWindow* parent, const wxString& text, uint8_t* value,
                  const std::vector<OptionLabel>* labels, uint8_t* contactValue, int x, int y);
    void EnableContactTypes(bool enable);
    void ResetContactType();
    void Store();
    // Bound to the check box of a row with contact types. Static: the row
    // that binds it is a temporary, so the handler finds its row in the
    // editor by the check box instead of trusting any object.
    static void OnCheck(wxCommandEvent& event);
    // A contact choice clicked by the user.
    static void OnContactPicked(wxCommandEvent& event);

    wxCheckBox* checkBox;
    wxStaticText* label;
    uint8_t* value;
    std::vector<ContactTypeOption> contactTypes;
    uint8_t* contactValue = nullptr;
    // A stored contact type that is neither choice stays unless a choice is
    // made: GTK always shows one radio button of a group selected.
    bool contactKnown = true;
    bool contactPicked = false;
  };

  class TaskConfigWarning : public wxDialog {
   public:
    explicit TaskConfigWarning(wxWindow* parent);
  };

  TaskConfigDialog(wxWindow* parent, const wxString& title, const wxString& okLabel,
                   const wxString& cancelLabel, const TaskSlot& slot,
                   const std::array<uint8_t, 10>& caps);
  ~TaskConfigDialog() override;

  // The row whose window (check box or contact radio) this is, or null.
  TriggerOption* RowOf(const wxObject* window);

  wxRadioButton* m_alwaysRecord;
  wxRadioButton* m_triggeringRecord;
  std::vector<TriggerOption> m_triggers;
  wxButton* m_okButton;
  wxButton* m_cancelButton;
  TaskSlot m_slot;
  TaskConfigWarning* m_warning = nullptr;  // only while OnOk shows it

 private:
  void OnOk(wxCommandEvent& event);
  void OnRecordModeChanged(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};
