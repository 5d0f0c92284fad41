#pragma once
// A desktop entry's command line: its Exec value split by the Desktop Entry
// rules and filled in for one file, and what running it starts, with GNU
// env's own words in front of the program read as env reads them.

#include <cstddef>

#include <wx/arrstr.h>
#include <wx/string.h>

struct DesktopHandler;

// The arguments that open one file with the handler: Exec is split with its
// quoting first and its field codes are filled in per argument afterwards, so
// the file is always exactly one argument whatever its name holds. Without a
// field code for the file, the file is appended, as the desktop does. Empty
// when Exec cannot be used: broken quoting, a field code the rules do not
// define, or the file among the words that decide what runs (the program, and
// for env its options, assignments and program, all of them for env that
// runs env: see ProgramToStart), found from the handler's folder.
wxArrayString DesktopHandlerArguments(const DesktopHandler& handler, const wxString& file);

// The program that running the arguments in `folder` (the entry's Path;
// empty: here) starts: the first one, or for the system's env the program
// after env's assignments (Wine's handlers start that way), and whether it
// can be found and run as execvp would find it. `index` is its place in the
// arguments: those before it are env and its assignments, which the run does
// itself. With options or a PATH of its own env is left to find its program,
// and env is the program checked. Only the system's env counts as env, known
// by the file that the word runs (found from the folder, on PATH, through
// links), whatever it is called: a program of that name elsewhere (a wrapper
// of the user's) is started as itself.
struct StartedProgram {
  wxString name;
  bool found = false;
  size_t index = 0;
  // The arguments before this one decide what runs: the program, and for env
  // its options and their values, a lone "-", its assignments and the
  // program it starts. All of them do where env would start nothing of them:
  // with -S, which makes env split a string into more of its own words, with
  // words env refuses (an option it does not know, the start of several long
  // ones, a value missing, or one given to an option that takes none), with
  // --help, --version or -0, with no program after its own words, and where
  // its program is the system's env again (found as env finds it: with its
  // PATH, from the folder of its -C), whose words may be any of the line's.
  size_t commandEnd = 1;
};
StartedProgram ProgramToStart(const wxArrayString& args, const wxString& folder = wxString());

// Whether execvp would find the program (a name on PATH, or a path) and may
// run it.
bool CanExecuteProgram(const char* program);
