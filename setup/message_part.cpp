#include "setup/message_part.h"

namespace {

bool IsControl(wxUniChar c) {
  const wxUint32 code = c.GetValue();
  return code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029;
}

}  // namespace

wxString MessagePart(const wxString& text, size_t limit) {
  wxString line;
  for (const wxUniChar c : text) line += IsControl(c) ? wxUniChar(' ') : c;
  if (line.length() <= limit) return line;
  // The end of a path names the file, its start the place.
  const size_t tail = (limit - 1) / 3;
  const size_t head = limit - 1 - tail;
  return line.Left(head) + wxUniChar(0x2026) + line.Right(tail);
}
