// What a message quotes of the desktop's files: one line, of bounded length.

#include <gtest/gtest.h>

#include "setup/message_part.h"

namespace {

TEST(MessagePart, OneLineOfBoundedLength) {
  const wxString path = "/home/alice/" + wxString('x', 200) + "/wine.desktop";
  const wxString bounded = MessagePart(path);
  EXPECT_EQ(bounded.length(), kMessagePartLength);
  // Its start and its end: where it is and the file it names.
  EXPECT_TRUE(bounded.StartsWith("/home/alice/xxx"));
  EXPECT_TRUE(bounded.EndsWith("x/wine.desktop"));
  EXPECT_NE(bounded.Find(wxUniChar(0x2026)), wxNOT_FOUND);
  EXPECT_EQ(MessagePart(path, 2 * kMessagePartLength).length(), 2 * kMessagePartLength);

  struct Case {
    const wchar_t* text;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"Wine", L"Wine"},
      {L"Line\nbreaks\r\nand\ttabs", L"Line breaks  and tabs"},
      {L"\u2028Separators\u2029\u0085", L" Separators  "},
      {L"Fran\u00E7ais \u7E41\u9AD4", L"Fran\u00E7ais \u7E41\u9AD4"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessagePart(c.text), wxString(c.shown));
  const wxString exact('n', kMessagePartLength);
  EXPECT_EQ(MessagePart(exact), exact);
}

}  // namespace
