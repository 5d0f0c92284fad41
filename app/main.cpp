// Program entry. Command-line arguments are ignored: only argv[0] reaches wx,
// so GTK does not take --display and the like from them.

#include <wx/app.h>
#include <wx/frame.h>

#include "shared/model_table.h"

class wxUlmarPlayback : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Kemrith", wxDefaultPosition, wxSize(660, 586),
                              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX));
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP_NO_MAIN(wxUlmarPlayback);

int main(int /*argc*/, char** argv) {
  TheModelTable();  // the program-wide tables exist before the application object
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  return wxEntry(wxArgc, wxArgv);
}
