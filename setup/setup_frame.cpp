#include "setup/setup_frame.h"

#include <optional>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "setup/desktop_handler.h"
#include "setup/setup_command.h"
#include "setup/setup_icon.h"

namespace {

// The box the progress text is centred in: the window's width and 90 pixels,
// not the panel's 110.
constexpr int kProgressBoxWidth = 270;
constexpr int kProgressBoxHeight = 90;

}  // namespace

wxBEGIN_EVENT_TABLE(wxMainFrame, wxFrame)
  EVT_BUTTON(ID_OK_BUTTON, wxMainFrame::OnInstall)
  EVT_BUTTON(ID_CANCEL_BUTTON, wxMainFrame::OnCancel)
wxEND_EVENT_TABLE()

wxMainFrame::wxMainFrame(const wxString& title, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN, "frame") {
  SetIcons(SetupMainFrameIcons());

  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(270, 110), wxBORDER_NONE);
  panel->SetBackgroundColour(wxColour(240, 240, 240));

  m_progressText = new wxStaticText(panel, wxID_ANY, SetupProgressText(0));
  m_progressText->Hide();

  wxArrayString names;
  for (const SetupLanguage& language : kSetupLanguages) names.Add(language.name);
  m_languageList = new wxComboBox(panel, ID_LANGUAGE_LIST, kSetupLanguages[0].name, wxPoint(11, 11),
                                  wxSize(233, 24), names, wxCB_DROPDOWN | wxCB_READONLY);
  m_languageList->SetSelection(0);

  m_okButton = new wxButton(panel, ID_OK_BUTTON, "OK", wxPoint(88, 47), wxSize(75, 24));
  m_cancelButton = new wxButton(panel, ID_CANCEL_BUTTON, "Cancel", wxPoint(170, 47), wxSize(75, 24));

  m_packageName = kDefaultPackageName;
}

wxMainFrame::~wxMainFrame() = default;

void wxMainFrame::OnInstall(wxCommandEvent& /*event*/) {
  const wxString extension = PackageExtension(m_packageName);
  const wxString path = PackagePath(wxGetCwd(), m_packageName);
  const int selection = m_languageList->GetSelection();

  // The file type and its opener are the desktop's, and the opener runs as
  // its desktop entry says.
  const wxString mimeType = MimeTypeOfExtension(extension);
  const std::optional<DesktopHandler> handler =
      mimeType.empty() ? std::nullopt : FindDesktopHandler(mimeType);
  const wxArrayString args =
      handler ? SetupArguments(DesktopHandlerArguments(*handler, path), selection) : wxArrayString();
  wxString problem;
  if (!handler) {
    problem = wxString::Format("no program is registered to open \".%s\" files.", extension);
  } else if (args.empty()) {
    problem = wxString::Format("the command line of \"%s\", registered to open \".%s\" files, "
                               "cannot be used (%s).",
                               handler->name, extension, handler->location);
  } else if (const StartedProgram program = ProgramToStart(args); !program.found) {
    problem = wxString::Format("\"%s\", registered to open \".%s\" files, cannot start its "
                               "program \"%s\".",
                               handler->name, extension, program.name);
  }
  if (!problem.empty()) {
    // Nothing that could run: say so rather than pretend an installation ran.
    wxMessageBox(wxString::Format("The installer package \"%s\" cannot be opened on this system:\n%s",
                                  m_packageName, problem),
                 GetTitle(), wxOK | wxICON_ERROR, this);
    Close(true);
    return;
  }

  m_progressText->SetLabel(SetupProgressText(selection));
  const wxSize textSize = m_progressText->GetSize();
  m_progressText->Move((kProgressBoxWidth - textSize.x) / 2, (kProgressBoxHeight - textSize.y) / 2);
  m_progressText->Show();
  m_languageList->Hide();
  m_okButton->Hide();
  m_cancelButton->Hide();

  wxLogVerbose("Running %s", SetupCommandText(handler->exec, selection));
  // The installer's result is not Setup's to report.
  RunAndWait(args, handler->workingDirectory);
  Close(true);
}

void wxMainFrame::OnCancel(wxCommandEvent& /*event*/) { Close(true); }

void wxMainFrame::RunAndWait(const wxArrayString& args, const wxString& folder) {
  std::vector<wxCharBuffer> buffers;
  buffers.reserve(args.size());
  std::vector<const char*> argv;
  for (const wxString& arg : args) {
    buffers.push_back(ArgumentBytes(arg));
    argv.push_back(buffers.back().data());
  }
  argv.push_back(nullptr);
  // The environment stays as it is; only the folder may change.
  wxExecuteEnv env;
  env.cwd = folder;
  // Synchronous: wx disables the windows and keeps them painted until the end.
  wxExecute(argv.data(), wxEXEC_SYNC, nullptr, &env);
}
