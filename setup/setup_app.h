#pragma once
// Setup's application object and its command line.

#include <string>
#include <vector>

#include <wx/app.h>

class wxMainFrame;

class MultiLangSetup : public wxApp {
 public:
  ~MultiLangSetup() override;
  bool OnInit() override;

  // Builds, shows and centres Setup's window for the given arguments (the
  // program's own name excluded): exactly one names the package.
  static wxMainFrame* OpenMainWindow(const std::vector<std::string>& arguments);
};

// Keeps the process's arguments for OnInit: wx is given only the program
// name, so that neither wx nor GTK treats a package name as an option.
void RememberSetupArguments(int argc, char** argv);

wxAppConsole* CreateSetupApp();
