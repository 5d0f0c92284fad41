#pragma once
// Setup's only window: the language list, OK and Cancel, and the progress text
// that replaces them while the installer runs.

#include <wx/frame.h>
#include <wx/string.h>

class wxButton;
class wxComboBox;
class wxCommandEvent;
class wxStaticText;

enum {
  ID_OK_BUTTON = 1001,
  ID_CANCEL_BUTTON = 1002,
  ID_LANGUAGE_LIST = 1003,
};

class wxMainFrame : public wxFrame {
 public:
  wxMainFrame(const wxString& title, const wxSize& size);
  ~wxMainFrame() override;

  void SetPackageName(const wxString& name) { m_packageName = name; }
  const wxString& GetPackageName() const { return m_packageName; }

  wxStaticText* GetProgressText() const { return m_progressText; }
  wxButton* GetOkButton() const { return m_okButton; }
  wxButton* GetCancelButton() const { return m_cancelButton; }
  wxComboBox* GetLanguageList() const { return m_languageList; }

  void OnInstall(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

 private:
  // Shows why nothing runs, then closes Setup.
  void Refuse(const wxString& message);

  wxStaticText* m_progressText;
  wxButton* m_okButton;
  wxButton* m_cancelButton;
  wxComboBox* m_languageList;
  wxString m_packageName;

  wxDECLARE_EVENT_TABLE();
};
