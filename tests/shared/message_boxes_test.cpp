/*
 * Checks the message-box table and the box set built on it. kBoxCases pairs each box id with its
 * expected English caption, text and icon. The first test compares those cases with kMessageBoxes.
 * The set tests open a MessageBoxSet under a shown frame, and ScopedModalAnswer answers each modal
 * with OK and records what was shown. A last test pins the shared colour values.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "shared/colours.h"
#include "shared/message_boxes.h"
#include "tests/support/gui_test_support.h"

namespace {

// One expected box: id indexes kMessageBoxes, and icon is the one icon flag the style must hold
// beside wxOK.
struct BoxCase {
  int id;
  const char* caption;
  const char* message;
  long icon;
};

// The set test shows the boxes in this order, so answer.shown()[i] is compared with kBoxCases[i].
const BoxCase kBoxCases[] = {
    {MSGBOX_NO_SD_CARD, "Warning!!",
     "SD card is not present in DVR.\nPlease safely eject the DVR,\ninsert a SD card and then "
     "re-connect.",
     wxICON_EXCLAMATION},
    {MSGBOX_OPTION_SAVED, "Information",
     "The option is saved.\nPlease restart the application\nfor changes take effect.",
     wxICON_INFORMATION},
    {MSGBOX_DATE_OUT_OF_RANGE, "Warning!!",
     "The custom date cannot be set before year 2010\nand beyond year 2026.", wxICON_EXCLAMATION},
    {MSGBOX_RENAME_FAILED, "Warning!!",
     "The files beyond year 2026 cannot be renamed.\nPlease rename, backup or delete manually.",
     wxICON_EXCLAMATION},
    {MSGBOX_NO_PROFILE, "Warning!!", "Please choose one profile before sync settings.",
     wxICON_EXCLAMATION},
};

TEST(MessageBoxes, TableHoldsTheEnglishTexts) {
  for (const BoxCase& c : kBoxCases) {
    const MessageBoxInfo& info = kMessageBoxes[c.id];
    EXPECT_EQ(info.caption, c.caption) << c.id;
    EXPECT_EQ(info.message, c.message) << c.id;
    // The style must be exactly wxOK plus the icon, with no other bit set.
    EXPECT_EQ(info.style, wxOK | c.icon) << c.id;
  }
  // The two styles are also pinned as raw numbers, not only as combinations of wx flags.
  EXPECT_EQ(kMessageBoxes[MSGBOX_NO_SD_CARD].style, 0x104);
  EXPECT_EQ(kMessageBoxes[MSGBOX_OPTION_SAVED].style, 0x804);
}

class MessageBoxSetTest : public ::testing::Test {
 protected:
  // The boxes need a shown owner window; the set test checks that each box's parent is this frame.
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(300, 200));
    frame->Show();
  }
  void TearDown() override {
    frame->Destroy();
    // Destroy only queues the frame for deletion, so the events are pumped to let it go before the
    // next test.
    test_support::Pump();
  }
  wxFrame* frame = nullptr;
};

TEST_F(MessageBoxSetTest, EachBoxShowsItsCaptionTextAndStyleModally) {
  MessageBoxSet set(nullptr, frame);
  // Answers every modal dialog with OK instead of waiting for a user, and records each one shown,
  // in order.
  test_support::ScopedModalAnswer answer(wxID_OK);
  for (const BoxCase& c : kBoxCases) {
    ASSERT_NE(set.Box(c.id), nullptr);
    EXPECT_EQ(set.Box(c.id)->GetParent(), frame);
    set.Show(c.id);
  }
  // Each Show must open exactly one modal, so there is one record per case.
  ASSERT_EQ(answer.shown().size(), std::size(kBoxCases));
  for (size_t i = 0; i < std::size(kBoxCases); ++i) {
    const auto& shown = answer.shown()[i];
    EXPECT_TRUE(shown.isMessageBox);
    EXPECT_EQ(shown.title, kBoxCases[i].caption);
    EXPECT_EQ(shown.message, kBoxCases[i].message);
    EXPECT_TRUE(shown.style & wxOK);
    EXPECT_TRUE(shown.style & kBoxCases[i].icon) << i;
    // The boxes offer OK alone, never Cancel or Yes/No.
    EXPECT_FALSE(shown.style & (wxCANCEL | wxYES_NO));
  }
}

TEST_F(MessageBoxSetTest, BoxesAreReusedForEveryShowing) {
  MessageBoxSet set(nullptr, frame);
  wxMessageDialog* first = set.Box(MSGBOX_NO_PROFILE);
  test_support::ScopedModalAnswer answer(wxID_OK);
  set.Show(MSGBOX_NO_PROFILE);
  set.Show(MSGBOX_NO_PROFILE);
  // The same dialog object is kept across showings rather than rebuilt.
  EXPECT_EQ(set.Box(MSGBOX_NO_PROFILE), first);
  EXPECT_EQ(answer.shown().size(), 2u);
  // Ids of -1, and of kMessageBoxCount just past the last box, have no box.
  EXPECT_EQ(set.Box(-1), nullptr);
  EXPECT_EQ(set.Box(kMessageBoxCount), nullptr);
  set.Show(kMessageBoxCount);  // no such box: nothing shown
  EXPECT_EQ(answer.shown().size(), 2u);
}

TEST(SharedColours, Values) {
  EXPECT_EQ(kContainerBackground, wxColour(235, 235, 235));
  EXPECT_EQ(kPageBackground, wxColour(255, 255, 255));
  EXPECT_EQ(kBannerTextColour, *wxWHITE);
  // The container background must also be fully opaque.
  EXPECT_EQ(kContainerBackground.Alpha(), wxALPHA_OPAQUE);
}

}  // namespace
