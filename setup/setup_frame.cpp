#include "setup/setup_frame.h"

#include <optional>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/desktop/read_only_list.h"
#include "setup/desktop_exec.h"
#include "setup/desktop_handler.h"
#include "setup/handler_process.h"
#include "setup/message_part.h"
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
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN, "frame") {
  // The size is the client area's, under a window manager too: made with
  // it as its outer size, the frame would lose the title bar's height from
  // it. (Set to the size the frame was made with, wx 3.2.2 would keep a
  // client size of nothing: the frame is made with its default size.)
  SetClientSize(size);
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
  SetUpReadOnlyList(*m_languageList);

  m_okButton = new wxButton(panel, ID_OK_BUTTON, "OK", wxPoint(88, 47), wxSize(75, 24));
  m_cancelButton = new wxButton(panel, ID_CANCEL_BUTTON, "Cancel", wxPoint(170, 47), wxSize(75, 24));

  m_packageName = kDefaultPackageName;
}

wxMainFrame::~wxMainFrame() = default;

void wxMainFrame::OnInstall(wxCommandEvent& /*event*/) {
  const wxString extension = PackageExtension(m_packageName);
  wxString folder;
  {
    wxLogNull quiet;  // the message below says it
    folder = wxGetCwd();
  }
  // Removed while Setup ran: a path made of nothing would name a file at the root.
  if (folder.empty()) {
    Refuse(wxString::Format("The installer package \"%s\" cannot be found: the folder Setup was "
                            "started in no longer exists.",
                            MessagePart(m_packageName)));
    return;
  }
  const wxString path = PackagePath(folder, m_packageName);
  const int selection = m_languageList->GetSelection();

  // The file type and its opener are the desktop's, and the opener runs as
  // its desktop entry says.
  const wxString mimeType = MimeTypeOfExtension(extension);
  const std::optional<DesktopHandler> handler =
      mimeType.empty() ? std::nullopt : FindDesktopHandler(mimeType);
  const wxArrayString args =
      handler ? SetupArguments(DesktopHandlerArguments(*handler, path), selection) : wxArrayString();
  const StartedProgram program =
      ProgramToStart(args, handler ? handler->workingDirectory : wxString());
  HandlerProcess process;
  wxString problem;
  // What the messages quote comes from files anyone may have written.
  const wxString quotedExtension = MessagePart(extension);
  const auto unusable = [&](const wxString& name, const wxString& location) {
    return wxString::Format("the command line of \"%s\", registered to open \".%s\" files, "
                            "cannot be used (%s).",
                            MessagePart(name), quotedExtension, MessagePart(location));
  };
  if (!handler) {
    const std::optional<UninstalledHandler> uninstalled =
        mimeType.empty() ? std::nullopt : FindUninstalledHandler(mimeType);
    using Fault = UninstalledHandler::Fault;
    if (!uninstalled) {
      problem = wxString::Format("no program is registered to open \".%s\" files.", quotedExtension);
    } else if (uninstalled->fault == Fault::kEntryGone) {
      problem = wxString::Format("\"%s\", registered to open \".%s\" files, is not installed: its "
                                 "desktop entry cannot be found.",
                                 MessagePart(uninstalled->desktopId), quotedExtension);
    } else if (uninstalled->fault == Fault::kUnusableCommandLine) {
      problem = unusable(uninstalled->name, uninstalled->location);
    } else {
      problem = wxString::Format("\"%s\", registered to open \".%s\" files, is not installed: its "
                                 "program \"%s\" cannot be found.",
                                 MessagePart(uninstalled->name), quotedExtension,
                                 MessagePart(uninstalled->program));
    }
  } else if (args.empty()) {
    problem = unusable(handler->name, handler->location);
  } else if (!program.found) {
    problem = wxString::Format("\"%s\", registered to open \".%s\" files, cannot start its "
                               "program \"%s\".",
                               MessagePart(handler->name), quotedExtension, MessagePart(program.name));
  } else if (!process.Start(args, program, handler->workingDirectory)) {
    problem = wxString::Format("\"%s\", registered to open \".%s\" files, cannot start its "
                               "program \"%s\": %s.",
                               MessagePart(handler->name), quotedExtension, MessagePart(program.name),
                               MessagePart(process.Error(), 2 * kMessagePartLength));
  }
  if (!problem.empty()) {
    // Nothing ran: say so rather than pretend an installation ran.
    Refuse(wxString::Format("The installer package \"%s\" cannot be opened on this system:\n%s",
                            MessagePart(m_packageName), problem));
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
  {
    // The window stays painted and takes no input until the installer ends;
    // the installer's result is not Setup's to report. Its one text is no
    // disabled control: it keeps the colour of an enabled text.
    m_progressText->SetForegroundColour(m_progressText->GetForegroundColour());
    wxWindowDisabler disabled;
    process.Wait();
  }
  Close(true);
}

void wxMainFrame::Refuse(const wxString& message) {
  wxMessageBox(message, GetTitle(), wxOK | wxICON_ERROR, this);
  Close(true);
}

void wxMainFrame::OnCancel(wxCommandEvent& /*event*/) { Close(true); }
