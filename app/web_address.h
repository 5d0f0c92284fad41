#pragma once
// The maker's web address, a build option (KEMRITH_WEB_ADDRESS).

#include <wx/string.h>

#ifndef KEMRITH_WEB_ADDRESS
#define KEMRITH_WEB_ADDRESS "https://www.tolvi.example/"
#endif

inline wxString MakerWebAddress() { return wxString::FromUTF8(KEMRITH_WEB_ADDRESS); }

// The host part of an address ("www.tolvi.example"): what follows the scheme,
// up to the first '/', '?', '#' or ':'; without user information.
inline wxString WebHost(const wxString& address) {
  wxString rest = address;
  const int scheme = rest.Find("://");
  if (scheme != wxNOT_FOUND) rest = rest.Mid(scheme + 3);
  const size_t end = rest.find_first_of("/?#");
  if (end != wxString::npos) rest = rest.Left(end);
  const int at = rest.Find('@', true);
  if (at != wxNOT_FOUND) rest = rest.Mid(at + 1);
  const size_t port = rest.find(':');
  if (port != wxString::npos) rest = rest.Left(port);
  return rest;
}
