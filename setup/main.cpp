// Setup's entry. The package argument is read here; wx and GTK see only the
// program name, so a package called "--display" is a package, not an option.

#include <wx/init.h>

#include "setup/setup_app.h"

static wxAppInitializer g_setupAppInitializer(CreateSetupApp);

int main(int argc, char** argv) {
  RememberSetupArguments(argc, argv);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  return wxEntry(wxArgc, wxArgv);
}
