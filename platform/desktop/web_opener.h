#pragma once

#include <wx/string.h>

// Opens a web address in the default browser. Only http:// and https://
// addresses are opened; anything else is refused. No log dialog on failure.
bool OpenWebAddress(const wxString& address);

// True for the addresses OpenWebAddress would open.
bool IsWebAddress(const wxString& address);
