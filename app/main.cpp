// Program entry. Command-line arguments are ignored: only argv[0] reaches wx,
// so GTK does not take --display and the like from them.

#include <wx/init.h>

#include "app/app.h"
#include "shared/model_table.h"

wxIMPLEMENT_APP_NO_MAIN(wxUlmarPlayback);

int main(int /*argc*/, char** argv) {
  TheModelTable();  // the program-wide tables exist before the application object
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  return wxEntry(wxArgc, wxArgv);
}
