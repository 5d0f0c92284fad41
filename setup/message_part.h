#pragma once
// What Setup's messages quote of the desktop's files and the system's words:
// an entry's name, a path, a reason. Any of them may be as long as its file
// allows, and a message box grows with its text until its button is off the
// screen.

#include <wx/string.h>

// At most this many characters of one quoted text: a name or a path.
inline constexpr size_t kMessagePartLength = 100;

// The text on one line (line breaks and other control characters as blanks)
// and, past `limit` characters, its start and its end with an ellipsis
// between them (`limit` above 0). A reason of the system's, which names a path in words of its
// own, takes twice the limit.
wxString MessagePart(const wxString& text, size_t limit = kMessagePartLength);
