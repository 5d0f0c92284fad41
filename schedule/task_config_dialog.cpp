/*
 * Builds and runs the task editor: two record-mode radio buttons, then one row per trigger the
 * recorder's cap bytes offer, inside an Extra Options box, with OK and Cancel below it. Rows are
 * placed top to bottom by absolute position, and the dialog's height grows with each row shown.
 * The rows point into the dialog's own copy m_slot. OnOk makes each row store its state there, and
 * in triggering mode with no trigger checked it shows a warning before closing with wxID_OK.
 */
#include "schedule/task_config_dialog.h"

#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "layout/text_fit.h"
#include "schedule/schedule_ids.h"

// Both mode radios share ID_RECORD_MODE, so a click on either one reaches OnRecordModeChanged.
wxBEGIN_EVENT_TABLE(TaskConfigDialog, wxDialog)
  EVT_BUTTON(wxID_OK, TaskConfigDialog::OnOk)
  EVT_RADIOBUTTON(ID_RECORD_MODE, TaskConfigDialog::OnRecordModeChanged)
wxEND_EVENT_TABLE()

namespace {

constexpr int kWidth = 300;
constexpr int kRowX = 55;
constexpr int kBoxX = 15;      // the "Extra Options" box, kWidth - 2 kBoxX wide
constexpr int kBoxMargin = 6;  // between a text's end and the box's right edge
const wxSize kButtonSize{80, 30};

// A record-mode choice in the layout font, inside the box.
wxRadioButton* MakeModeRadio(wxWindow* parent, const wxString& label, wxPoint pos, long style) {
  auto* radio = new wxRadioButton(parent, ID_RECORD_MODE, label, pos, wxDefaultSize, style,
                                  wxDefaultValidator, "radioButton");
  // The room ends 6 pixels short of the box's right edge: 300 - 15 - 6 = 279, so a radio at x 35
  // gets up to 244 pixels of width.
  const int end = kWidth - kBoxX - kBoxMargin;
  radio->SetSize(layout_text::FitControl(*radio, label, layout_text::LayoutFont(),
                                         wxSize(end - pos.x, 30)));
  return radio;
}

wxButton* MakeButton(wxWindow* parent, int id, const wxString& label) {
  // Exact fit: its best size is then what GTK needs for the label, not the
  // library's standard button size, and so measures the label's room.
  auto* button = new wxButton(parent, id, label, wxDefaultPosition, kButtonSize, wxBU_EXACTFIT,
                              wxDefaultValidator, "button");
  layout_text::FitControl(*button, label, layout_text::LayoutFont(), kButtonSize);
  button->SetSize(kButtonSize);
  return button;
}

// The rows without contact types, in screen order, with the cap byte that offers each.
struct PlainRow {
  const char* text;
  uint8_t TaskSlot::*byte;
  int cap;
};
// Cap bytes: voice 1, vibration 3, motion 2, PIR 4, the same as the layouts' legends use.
const PlainRow kPlainRows[4] = {{wxTRANSLATE("Voice-Trigger"), &TaskSlot::voice, 1},
                                {wxTRANSLATE("Vibration-Trigger"), &TaskSlot::vibration, 3},
                                {wxTRANSLATE("Motion-Trigger"), &TaskSlot::motion, 2},
                                {wxTRANSLATE("PIR-Trigger"), &TaskSlot::pir, 4}};

struct ContactRow {
  const char* text;
  uint8_t TaskSlot::*byte;
  uint8_t TaskSlot::*contact;
  int cap;
};
const ContactRow kContactRows[2] = {
    {wxTRANSLATE("Ext-Trigger In Contact Type"), &TaskSlot::extIn, &TaskSlot::extInContact, 5},
    {wxTRANSLATE("Aux-Trigger Out Contact Type"), &TaskSlot::auxOut, &TaskSlot::auxOutContact, 7}};

}  // namespace

TaskConfigDialog::TaskConfigDialog(wxWindow* parent, const wxString& title,
                                   const wxString& okLabel, const wxString& cancelLabel,
                                   const TaskSlot& slot, const std::array<uint8_t, 10>& caps)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      m_slot(slot) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
  // height grows as rows are added, and each row sits at height - 65 before its own growth, so the
  // first row is at y 105.
  int height = 170;

  m_alwaysRecord = MakeModeRadio(panel, _("Always record"), wxPoint(35, 45), wxRB_GROUP);
  m_triggeringRecord = MakeModeRadio(panel, _("Triggering record"), wxPoint(35, 75), 0);
  m_alwaysRecord->SetValue(true);

  m_triggers.reserve(6);
  for (const PlainRow& row : kPlainRows) {
    if (caps[row.cap] == 0) continue;
    // The row gets a pointer into m_slot, not into slot, so edits change only the dialog's copy.
    m_triggers.push_back(TriggerOption(panel, wxGetTranslation(row.text), &(m_slot.*row.byte),
                                       nullptr, nullptr, kRowX, height - 65));
    height += 30;
  }
  const std::vector<OptionLabel> contactLabels = {MakeOptionLabel(0, _("Normal Close")),
                                                  MakeOptionLabel(1, _("Normal Open"))};
  for (const ContactRow& row : kContactRows) {
    if (caps[row.cap] == 0) continue;
    m_triggers.push_back(TriggerOption(panel, wxGetTranslation(row.text), &(m_slot.*row.byte),
                                       &contactLabels, &(m_slot.*row.contact), kRowX,
                                       height - 65));
    // Contact rows take 80 pixels for their two choices; with all six rows the height is 170 + 4 *
    // 30 + 2 * 80 = 450.
    height += 80;
  }

  m_alwaysRecord->SetValue(true);
  // Any row that starts checked selects triggering mode, which unselects Always record within
  // their radio group.
  for (const TriggerOption& row : m_triggers) {
    if (row.checkBox->GetValue()) {
      m_triggeringRecord->SetValue(true);
      break;
    }
  }
  // In always-record mode every row stays disabled until the user picks triggering mode.
  if (m_alwaysRecord->GetValue()) {
    for (TriggerOption& row : m_triggers) {
      row.checkBox->Disable();
      row.label->Disable();
      row.EnableContactTypes(false);
    }
  }

  auto* box = new wxStaticBox(panel, wxID_ANY, _("Extra Options"), wxPoint(kBoxX, 15),
                              wxSize(kWidth - 2 * kBoxX, height - 75), 0, "groupBox");
  layout_text::SetTextFont(*box, layout_text::TextFont(layout_text::LayoutFont(), box->GetLabel()));

  m_okButton = MakeButton(panel, wxID_OK, okLabel);
  m_cancelButton = MakeButton(panel, wxID_CANCEL, cancelLabel);
  // Return presses OK wherever the focus is but on Cancel (Escape presses
  // Cancel), as in GTK's own dialogs; a focused check box would take it as a
  // click otherwise.
  m_okButton->SetDefault();
  const int wOk = m_okButton->GetSize().x;
  const int wCancel = m_cancelButton->GetSize().x;
  // Centres the pair with 15 pixels between them: two 80-pixel buttons start at (300 - 175) / 2 =
  // 62 and at 157.
  m_okButton->Move((kWidth - wOk - wCancel - 15) / 2, height - 45);
  m_cancelButton->Move(m_okButton->GetPosition().x + wOk + 15, height - 45);

  panel->SetMinSize(wxSize(kWidth, height));
  sizer->Add(panel, 1, wxEXPAND, 0);
  SetSizerAndFit(sizer);
  Centre(wxBOTH);
}

// Deletes a warning that is still up if the dialog is destroyed while OnOk shows it.
TaskConfigDialog::~TaskConfigDialog() { delete std::exchange(m_warning, nullptr); }

// Returns a pointer into m_triggers, valid only while that vector keeps its elements in place.
TaskConfigDialog::TriggerOption* TaskConfigDialog::RowOf(const wxObject* window) {
  for (TriggerOption& row : m_triggers) {
    if (row.checkBox == window) return &row;
    for (const ContactTypeOption& choice : row.contactTypes) {
      if (choice.radio == window) return &row;
    }
  }
  return nullptr;
}

void TaskConfigDialog::OnRecordModeChanged(wxCommandEvent&) {
  const bool always = m_alwaysRecord->GetValue();
  for (TriggerOption& row : m_triggers) {
    // Switching to always record clears every check box and contact type, so no trigger setup
    // survives into OnOk.
    if (always) {
      row.checkBox->SetValue(false);
      row.ResetContactType();
    }
    row.checkBox->Enable(!always);
    row.label->Enable(!always);
    // Contact choices are enabled only for a checked row in triggering mode.
    row.EnableContactTypes(!always && row.checkBox->GetValue());
  }
}

void TaskConfigDialog::OnOk(wxCommandEvent&) {
  bool anyChecked = false;
  for (TriggerOption& row : m_triggers) {
    row.Store();
    anyChecked = anyChecked || row.checkBox->GetValue();
  }
  if (!m_alwaysRecord->GetValue() && !anyChecked) {
    // Any earlier warning is deleted before a new one is made, so at most one exists.
    delete std::exchange(m_warning, nullptr);
    m_warning = new TaskConfigWarning(this);
    m_warning->ShowModal();
    // Ended by its OK, its close box, or from outside (the recorder went
    // away); this OK goes on either way.
    delete std::exchange(m_warning, nullptr);
  }
  EndModal(wxID_OK);
}
