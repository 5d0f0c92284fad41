#pragma once
// The application object: reads the stored options, sets up the interface
// language and opens the main window.

#include <wx/app.h>

class wxUlmarPlayback : public wxApp {
 public:
  ~wxUlmarPlayback() override = default;
  // Always true. Does not call wxApp::OnInit, which would parse the command line.
  bool OnInit() override;
};
