#include "setup/setup_app.h"

#include <wx/strconv.h>
#include <wx/utils.h>

#include "platform/desktop/light_theme.h"
#include "setup/setup_frame.h"

namespace {

std::vector<std::string>& SetupArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void RememberSetupArguments(int argc, char** argv) {
  SetupArguments().assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

MultiLangSetup::~MultiLangSetup() = default;

bool MultiLangSetup::OnInit() {
  // The base class's OnInit would parse the command line: not called.
  SetTopWindow(OpenMainWindow(SetupArguments()));
  return true;
}

wxMainFrame* MultiLangSetup::OpenMainWindow(const std::vector<std::string>& arguments) {
  // The panel's grey is fixed: under a dark theme the toolkit would draw dark
  // controls with light texts on it.
  KeepWindowsLight();
  const wxSize size(270, 120);
  auto* frame = new wxMainFrame("Kemrith Setup", size);
  if (arguments.size() == 1) {
    wxString name(arguments[0].c_str(), *wxConvFileName);
    if (name.empty() && !arguments[0].empty()) name = wxString::FromUTF8(arguments[0]);
    frame->SetPackageName(name);
  }
  frame->Show();
  // On Wayland GTK draws the title bar and shadows itself, and wx 3.2.2 takes
  // the window's size for all of that before it knows how large they are,
  // which would leave no client area. Once shown they are known, and the
  // client area gets the size it has on X11.
  if (wxGetDisplayInfo().type == wxDisplayWayland) frame->SetClientSize(size);
  frame->Centre(wxBOTH);
  return frame;
}

wxAppConsole* CreateSetupApp() {
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Kemrith Setup");
  return new MultiLangSetup;
}
