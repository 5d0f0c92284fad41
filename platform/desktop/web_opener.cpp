#include "platform/desktop/web_opener.h"

#include <wx/log.h>
#include <wx/utils.h>

bool IsWebAddress(const wxString& address) {
  const wxString lower = address.Lower();
  const bool scheme = lower.StartsWith("http://") || lower.StartsWith("https://");
  // A host must follow; blanks and control characters never belong in one.
  return scheme && address.find_first_of(" \t\r\n") == wxString::npos &&
         address.length() > (lower.StartsWith("https://") ? 8u : 7u);
}

bool OpenWebAddress(const wxString& address) {
  if (!IsWebAddress(address)) return false;
  wxLogNull quiet;  // a missing browser must not open a log box
  return wxLaunchDefaultBrowser(address);
}
