// The task editor's trigger rows, their contact-type choices and the
// warning shown for a triggered task without triggers.

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "layout/still_panel.h"
#include "layout/text_fit.h"
#include "layout/text_place.h"
#include "resources/pictures.h"
#include "schedule/task_config_dialog.h"

namespace {

// A row's text in the layout font, ending inside the editor's box.
wxStaticText* MakeLabel(wxWindow* parent, const wxString& text, int x) {
  // The label's width is kEnd less its start: a label starting at x 45 may be 234 pixels wide
  // before it is fitted.
  constexpr int kEnd = 300 - 15 - 6;  // the box's right edge, less a margin
  return layout_text::MakeFittedText(parent, text, layout_text::LayoutFont(),
                                     wxSize(kEnd - x, 25));
}

}  // namespace

OptionLabel MakeOptionLabel(uint8_t value, const wxString& text) { return {text, value}; }

// The radio is made with no text of its own, and its label is a separate text 5 pixels to its
// right. The row's height is the taller of the two, its width both widths plus the gap, and Layout
// then places both.
ContactTypeOption::ContactTypeOption(wxWindow* parent, const OptionLabel& def, long style, int x,
                                     int y)
    : text(def.text), value(def.value) {
  radio = new wxRadioButton(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            style, wxDefaultValidator, "radioButton");
  // The label's start comes from the radio's width, so the fitted width matches where Layout later
  // puts it.
  label = MakeLabel(parent, text, x + radio->GetSize().x + 5);
  const wxSize r = radio->GetSize();
  const wxSize t = label->GetSize();
  // With a 16-pixel radio and a 20-pixel label, the row is 20 high and Layout moves the radio down
  // 2.
  height = r.y > t.y ? r.y : t.y;
  width = r.x + t.x + 5;
  Layout(x, y);
}

void ContactTypeOption::Layout(int x, int y) {
  // Each control is centred vertically within the row's height, so a radio shorter than its text
  // lines up with the text's middle.
  radio->Move(x, y + (height - radio->GetSize().y) / 2);
  label->Move(radio->GetPosition().x + radio->GetSize().x + 5,
              y + (height - label->GetSize().y) / 2);
  this->x = x;
  this->y = y;
}

// A row is a checkbox with its label 20 pixels to the right. Radios are added only when both a
// label list and a contact value are given.
TaskConfigDialog::TriggerOption::TriggerOption(wxWindow* parent, const wxString& text,
                                               uint8_t* value,
                                               const std::vector<OptionLabel>* labels,
                                               uint8_t* contactValue, int x, int y)
    : value(value) {
  checkBox = new wxCheckBox(parent, wxID_ANY, wxEmptyString, wxPoint(x, y), wxDefaultSize, 0,
                            wxDefaultValidator, "check");
  label = MakeLabel(parent, text, x + 20);
  // On the box's middle, not at its top: the box is taller than a line.
  label->Move(x + 20, layout_text::CentredTop(label->GetLabel(), label->GetFont(),
                                              y + checkBox->GetSize().y / 2.0));
  checkBox->SetValue(*value != 0);
  // Without labels or a contact value the row is a bare checkbox with no handler bound.
  if (labels == nullptr || contactValue == nullptr) return;

  // The handlers get no row; they reach it through the editor from the event's object.
  checkBox->Bind(wxEVT_CHECKBOX, &TriggerOption::OnCheck);
  this->contactValue = contactValue;
  // Only a stored 0 or 1 preselects a radio. Any other value leaves every radio unset until the
  // user picks one.
  contactKnown = *contactValue == 0 || *contactValue == 1;
  for (size_t i = 0; i < labels->size(); ++i) {
    const wxPoint at = checkBox->GetPosition();
    // The first radio starts the group. Choices stack 25 pixels apart below the checkbox: the
    // first at y + 25, the second at y + 50.
    contactTypes.emplace_back(parent, (*labels)[i], i == 0 ? wxRB_GROUP : 0, at.x + 20,
                              at.y + 25 * static_cast<int>(i + 1));
    ContactTypeOption& choice = contactTypes.back();
    choice.radio->Bind(wxEVT_RADIOBUTTON, &TriggerOption::OnContactPicked);
    // A stored 1 selects each choice with a nonzero value in turn, so the last of them stays
    // selected.
    if ((*contactValue == 1 && choice.value != 0) || (*contactValue == 0 && choice.value == 0))
      choice.radio->SetValue(true);
  }
  // The contact choices are greyed out while the trigger is unchecked.
  EnableContactTypes(*value != 0);
}

void TaskConfigDialog::TriggerOption::EnableContactTypes(bool enable) {
  for (ContactTypeOption& choice : contactTypes) {
    choice.radio->Enable(enable);
    choice.label->Enable(enable);
  }
}

// This selects the first choice with value 0 and counts it as picked, so Store writes 0. If no
// choice has value 0, nothing changes.
void TaskConfigDialog::TriggerOption::ResetContactType() {
  for (ContactTypeOption& choice : contactTypes) {
    if (choice.value == 0) {
      choice.radio->SetValue(true);
      contactPicked = true;
      return;
    }
  }
}

void TaskConfigDialog::TriggerOption::Store() {
  *value = checkBox->GetValue() ? 1 : 0;
  if (contactTypes.empty() || contactValue == nullptr) return;
  // A stored value other than 0 or 1 is kept unless the user picked a radio.
  if (!contactKnown && !contactPicked) return;
  for (const ContactTypeOption& choice : contactTypes) {
    if (choice.radio->GetValue()) {
      *contactValue = choice.value != 0 ? 1 : 0;
      return;
    }
  }
}

namespace {

// The task editor that holds a row's window: the window's parent is the
// editor's panel, whose parent is the editor.
TaskConfigDialog* EditorOf(const wxCommandEvent& event) {
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (window == nullptr || window->GetParent() == nullptr) return nullptr;
  return dynamic_cast<TaskConfigDialog*>(window->GetParent()->GetParent());
}

}  // namespace

void TaskConfigDialog::TriggerOption::OnCheck(wxCommandEvent& event) {
  TaskConfigDialog* editor = EditorOf(event);
  if (editor == nullptr) return;
  TriggerOption* row = editor->RowOf(event.GetEventObject());
  // Only the row's own checkbox toggles its choices.
  if (row != nullptr && row->checkBox == event.GetEventObject())
    row->EnableContactTypes(row->checkBox->GetValue());
}

void TaskConfigDialog::TriggerOption::OnContactPicked(wxCommandEvent& event) {
  TaskConfigDialog* editor = EditorOf(event);
  if (editor == nullptr) return;
  // After this, Store writes the selected choice even over an unknown stored value.
  if (TriggerOption* row = editor->RowOf(event.GetEventObject()); row != nullptr)
    row->contactPicked = true;
}

TaskConfigDialog::TaskConfigWarning::TaskConfigWarning(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Information"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The picture and the text only show: no Tab stop, so that the dialog
  // opens with the focus on its OK.
  auto* upper = new layout_StillPanel(this, wxPoint(0, 0), wxSize(343, 88),
                                      wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
  upper->SetBackgroundColour(*wxWHITE);
  new wxStaticBitmap(upper, wxID_ANY, LoadPicture("IDR_MBINFO"), wxPoint(25, 28), wxSize(32, 32),
                     0, "staticBitmap");
  wxStaticText* text = layout_text::MakeFittedText(
      upper, _("No trigger source checked, DVR always perform\nrecord in task."),
      layout_text::LayoutFont(), wxSize(1 << 20, 88));
  // The text is centred vertically in the 88-pixel panel.
  text->Move(66, (88 - text->GetSize().y) / 2);
  // The width is 66 pixels left of the text plus 25 to its right. For text 250 wide the width is
  // 341, and OK spans 246 to 332.
  const int width = text->GetSize().x + 91;
  upper->SetMinSize(wxSize(width, 88));

  auto* lower = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(343, 52),
                            wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
  auto* ok = new wxButton(lower, wxID_OK, _("OK"), wxPoint(width - 95, 13), wxSize(86, 26), 0,
                          wxDefaultValidator, "button");
  ok->SetDefault();  // Return presses it
  lower->SetMinSize(wxSize(width, 52));

  sizer->Add(upper, 0, 0, 0);
  sizer->Add(lower, 0, 0, 0);
  // The dialog takes its size from the two panels' minimum sizes, not from their 343-pixel
  // creation width.
  SetSizerAndFit(sizer);
  Centre(wxBOTH);
}
