#pragma once
// The desktop's opener of a file type, found as the desktop itself finds it:
// GIO gives the type from the shared MIME database (the user's own types
// included); the handler registered for it (mimeapps.list, the applications
// folders' caches) is walked as GIO walks it, but within bounds of Setup's
// own, reading only regular files; its desktop entry's Exec value is split by
// desktop_exec.h by the Desktop Entry rules. wxWidgets 3.2's file-type
// manager reads neither the user's types nor mimeapps.list, and lower-cases
// the whole Exec line of a desktop entry, so its open command can start the
// wrong program.

#include <cstdint>
#include <optional>

#include <wx/arrstr.h>
#include <wx/string.h>

struct DesktopHandler {
  wxString name;      // the entry's Name, in the user's language
  wxString exec;      // the Exec value, with the key file's own escapes undone
  wxString icon;      // the Icon value, for %i
  wxString location;  // the entry's file, for %k
  wxString workingDirectory;  // the Path value: where the handler runs; empty: here
};

// The MIME type the desktop gives files with the extension ("msi":
// application/x-msi); empty when it knows none.
wxString MimeTypeOfExtension(const wxString& extension);

// The handler the desktop has registered for the MIME type (or, as the
// desktop falls back, for a type it is a kind of), or none: the one GIO
// gives as the type's default, which the file manager opens it with, though
// its command line may be one that cannot be used (an entry without Exec).
// One difference: an entry marked Hidden is one the user deleted, which GIO
// may still give as the default; here it hides its id in every folder after
// it and for every type, and the next handler counts. What it reads is
// bounded: each entry as for FindUninstalledHandler, but the entries in all
// only as its lists are, so that the entries passed over before the default
// do not make it refuse what the desktop opens. An entry past the bounds is
// no handler.
std::optional<DesktopHandler> FindDesktopHandler(const wxString& mimeType);

// A handler registered for the MIME type that the desktop leaves out: it is
// not installed (its entry is gone or cannot be read, or its TryExec or the
// program its Exec starts cannot be found), or its Exec cannot be split.
struct UninstalledHandler {
  enum class Fault { kEntryGone, kProgramMissing, kUnusableCommandLine };
  Fault fault = Fault::kEntryGone;
  wxString desktopId;  // as registered, e.g. "wine.desktop"
  wxString name;       // the entry's Name; empty when the entry is gone
  wxString program;    // what cannot be found (kProgramMissing)
  wxString location;   // the entry's file; empty when the entry is gone
};
// The first such handler registered for the type (mimeapps.list, then the
// applications folders' caches), or none. Asked only when FindDesktopHandler
// found none, to say what is missing. As the desktop does, it takes only the
// plain ids of entries in the applications folders and reads nothing else.
// What one lookup reads is bounded, whatever the lists name: an entry larger
// than any desktop entry is, or one past what the lookup may read in all, is
// one that cannot be read.
std::optional<UninstalledHandler> FindUninstalledHandler(const wxString& mimeType);

// What the lookups have read of the desktop's files (its lists and caches,
// the MIME database's parent types, the entries) since Setup started, so
// that their bounds can be checked by the work they do.
struct DesktopFilesRead {
  uint64_t opened = 0;      // regular files opened
  uint64_t bytes = 0;       // bytes read of them
  uint64_t entries = 0;     // desktop entries read, each in full
  uint64_t entryBytes = 0;  // bytes of those
};
DesktopFilesRead DesktopFilesReadSoFar();
