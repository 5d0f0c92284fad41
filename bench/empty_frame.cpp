// The start-up benchmark's reference: an empty frame of the main window's
// size and style, started the way the program is (the same main, an
// application object that opens the window in OnInit) and signalling its
// first idle the same way.

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "platform/desktop/ready_signal.h"

namespace {

class EmptyFrameApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kemrith", wxDefaultPosition, wxSize(660, 586),
                              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX |
                                  wxCLIP_CHILDREN,
                              "frame");
    frame->Show(true);
    SignalReadyAtFirstIdle();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(EmptyFrameApp);

int main(int /*argc*/, char** argv) {
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  return wxEntry(wxArgc, wxArgv);
}
