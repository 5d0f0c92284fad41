// The life of an edit: each transition of the account, walked as a table of
// steps with the state, the kept edit and whether the last sync was confirmed
// after each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/sync_account.h"

namespace {

// Each value maps to one EditAccount call in the test's switch. kStale is an Answer that must be
// rejected.
enum class Do {
  kEdit, kSend, kSendPcClock, kConfirm, kRefuse, kUnread, kNotKept, kShare, kForget, kStale
};

// Expected state after one action. `tag` matters only for sends and answers and is 0 elsewhere.
// `keeps` is KeepsEdit and `lastConfirmed` is LastSyncConfirmed.
struct Step {
  Do action;
  uint8_t tag;  // of the sync sent or answered
  EditState state;
  bool keeps;
  bool lastConfirmed;
};

struct Walk {
  const char* what;
  std::vector<Step> steps;
};

using E = EditState;

// Each walk starts from a new account. The table shows several rules. An answer to an older tag
// confirms the sync but leaves a newer edit in kEdited and kept. With two syncs out, the answer to
// the later tag alone confirms. Sent(tag, false), the PC clock, leaves the state alone. After
// Forget, even the pending tag's answer is stale.
const Walk kWalks[] = {
    {"an edit sent and confirmed",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 1, E::kSent, true, false},
      {Do::kConfirm, 1, E::kConfirmed, false, true}}},
    {"refused, then sent again unchanged and confirmed",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 1, E::kSent, true, false},
      {Do::kRefuse, 1, E::kRefused, true, false},
      {Do::kSend, 2, E::kSent, true, false},
      {Do::kConfirm, 2, E::kConfirmed, false, true}}},
    {"taken but not read back",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 1, E::kSent, true, false},
      {Do::kUnread, 1, E::kUnconfirmed, true, false}}},
    {"taken, read back other than sent, then sent again unchanged and confirmed",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 1, E::kSent, true, false},
      {Do::kNotKept, 1, E::kNotKept, true, false},
      {Do::kSend, 2, E::kSent, true, false},
      {Do::kConfirm, 2, E::kConfirmed, false, true}}},
    {"an unchanged page synced and not kept: the sent record is kept",
     {{Do::kSend, 1, E::kUnchanged, false, false},
      {Do::kNotKept, 1, E::kNotKept, true, false}}},
    {"edited while its sync runs: the answer saves the older edit only",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 1, E::kSent, true, false},
      {Do::kEdit, 0, E::kEdited, true, false},
      {Do::kConfirm, 1, E::kEdited, true, true},
      {Do::kSend, 2, E::kSent, true, true},
      {Do::kConfirm, 2, E::kConfirmed, false, true}}},
    {"two syncs out, the first answer lost with its recorder",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 1, E::kSent, true, false},
      {Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 2, E::kSent, true, false},
      {Do::kConfirm, 2, E::kConfirmed, false, true}}},
    {"an unchanged page synced: no edit, refused leaves the sent record kept",
     {{Do::kSend, 1, E::kUnchanged, false, false},
      {Do::kConfirm, 1, E::kConfirmed, false, true},
      {Do::kSend, 2, E::kConfirmed, false, true},
      {Do::kRefuse, 2, E::kRefused, true, false}}},
    {"another account's answer changes nothing",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kStale, 9, E::kEdited, true, false},
      {Do::kShare, 0, E::kEdited, true, false}}},
    {"a sibling's confirmation reaches an unchanged page",
     {{Do::kShare, 0, E::kConfirmed, false, true},
      {Do::kEdit, 0, E::kEdited, true, true}}},
    {"the PC clock sent over a picked date: saved, the date still kept",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSendPcClock, 1, E::kEdited, true, false},
      {Do::kConfirm, 1, E::kEdited, true, true}}},
    {"the PC clock refused: not saved, nothing of the user's kept",
     {{Do::kSendPcClock, 1, E::kUnchanged, false, false},
      {Do::kRefuse, 1, E::kUnchanged, false, false}}},
    {"the recorder goes mid-sync; its late answer is nobody's",
     {{Do::kEdit, 0, E::kEdited, true, false},
      {Do::kSend, 1, E::kSent, true, false},
      {Do::kForget, 0, E::kUnchanged, false, false},
      {Do::kStale, 1, E::kUnchanged, false, false}}},
};

// States are compared by name, so a failure prints readable names rather than numbers.
TEST(EditAccount, EachStepOfAnEditsLife) {
  for (const Walk& walk : kWalks) {
    SCOPED_TRACE(walk.what);
    EditAccount account;
    int n = 0;
    for (const Step& step : walk.steps) {
      SCOPED_TRACE("step " + std::to_string(++n));
      switch (step.action) {
        case Do::kEdit: account.Edit(); break;
        case Do::kSend: account.Sent(step.tag); break;
        case Do::kSendPcClock: account.Sent(step.tag, false); break;
        // Every answer that matches a pending sync must return true; kStale expects false.
        case Do::kConfirm: EXPECT_TRUE(account.Answer(step.tag, SyncResult::kConfirmed)); break;
        case Do::kRefuse: EXPECT_TRUE(account.Answer(step.tag, SyncResult::kRefused)); break;
        case Do::kUnread: EXPECT_TRUE(account.Answer(step.tag, SyncResult::kUnconfirmed)); break;
        case Do::kNotKept: EXPECT_TRUE(account.Answer(step.tag, SyncResult::kNotKept)); break;
        case Do::kShare: account.ShareConfirmation(); break;
        case Do::kForget: account.Forget(); break;
        case Do::kStale: EXPECT_FALSE(account.Answer(step.tag, SyncResult::kConfirmed)); break;
      }
      EXPECT_EQ(EditStateName(account.State()), std::string(EditStateName(step.state)));
      EXPECT_EQ(account.KeepsEdit(), step.keeps);
      EXPECT_EQ(account.LastSyncConfirmed(), step.lastConfirmed);
    }
  }
}

}  // namespace
