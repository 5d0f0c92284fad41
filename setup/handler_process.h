#pragma once
// The run of the desktop's opener: started through GLib's spawn, which tells
// a folder that cannot be entered and a program that cannot be executed
// apart from whatever the started program does, and waited for while the
// GUI's events go on.

#include <wx/arrstr.h>
#include <wx/string.h>

struct StartedProgram;

class HandlerProcess {
 public:
  HandlerProcess() = default;
  HandlerProcess(const HandlerProcess&) = delete;
  HandlerProcess& operator=(const HandlerProcess&) = delete;

  // Starts the arguments in the folder (empty: this one) with this process's
  // environment. env and its assignments in front of the program
  // (ProgramToStart) are done here, so that a program that cannot be executed
  // is reported rather than taken for env's exit code. False, with the reason
  // in Error(), when it could not be started: the folder is relative or
  // cannot be entered, or the program cannot be executed (where it exists but
  // the interpreter it names does not, the reason names that interpreter).
  bool Start(const wxArrayString& args, const StartedProgram& program, const wxString& folder);
  const wxString& Error() const { return m_error; }

  // Returns once the started program has ended; the GUI's events are handled
  // meanwhile. What it ended with is not looked at. Every Start that
  // succeeded is waited for, or the ended program stays a zombie.
  void Wait();

 private:
  int m_pid = 0;
  wxString m_error;
};
