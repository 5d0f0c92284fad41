// The pages' accounts without a window: which page an answer reaches, what a
// sibling shares, and the states each page then shows, as a table of cases.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/page_accounts.h"

namespace {

// Each step kind is replayed in table order against one PageAccounts; kSend and kSendPcClock both
// call Sent and differ only in its last argument, true for kSend and false for kSendPcClock.
enum class Do { kEdit, kSend, kSendPcClock, kAnswer, kForget };

struct Step {
  Do action;
  // Read by kEdit, kSend and kSendPcClock; answers and forgets put 0 here and it is ignored.
  int page;  // of an edit or a sync sent
  // Pairs a send with its answer: a page sent with tag 1 is the one an answer with tag 1 reaches,
  // while an answer tagged 0 or 9, which no send used, is expected to reach none.
  uint8_t tag;
  SyncResult result = SyncResult::kConfirmed;  // of an answer
  // What Answered is expected to return; -1 stands for no page reached.
  int sender = -1;                             // the page an answer reaches
};

// What a page in state `current` shows; none: it keeps its own.
struct Shows {
  int page;
  int current;
  // std::nullopt expects Shown to return nothing, meaning the page keeps showing the state it is
  // in.
  std::optional<PageShown> shown;
};

// `what` names the case in SCOPED_TRACE; `steps` are played in order, then each `shows` entry is
// checked against the resulting accounts.
struct Case {
  const char* what;
  std::vector<Step> steps;
  std::vector<Shows> shows;
};

// Short names keep the table readable; kSettings and kProfiles are the sibling pair the test hands
// to Answered, so a confirmed answer for one is expected to show as synced on the other too.
constexpr int kTime = PAGE_ID_TIME;
constexpr int kOption = PAGE_ID_OPTION;
constexpr int kSettings = PAGE_ID_SETTINGS_Q4A;
constexpr int kProfiles = PAGE_ID_PROFILES_Q4A;
constexpr int kOther = PAGE_ID_SETTINGS_Q4C;  // another model's page
constexpr int kOnly = PAGE_ID_SETTINGS_DWL04;  // a model with one page
constexpr SyncResult kConfirmed = SyncResult::kConfirmed;
constexpr PageState kConnected = PAGE_STATE_CONNECTED;
constexpr PageState kSynced = PAGE_STATE_SYNCED;
constexpr PageState kChanged = PAGE_STATE_CHANGED;

// Every case starts from a fresh PageAccounts, so no case depends on another; for example
// "confirmed" expects both siblings at {synced, synced} while kOther stays at {connected,
// connected}.
const Case kCases[] = {
    {"untouched: connected",
     {},
     {{kSettings, kConnected, PageShown{kConnected, kConnected}},
      {kTime, kSynced, PageShown{kConnected, kConnected}}}},
    {"no recorder, or no card: the page keeps the state it is in",
     {{Do::kEdit, kSettings, 0}},
     {{kSettings, PAGE_STATE_DISCONNECTED, std::nullopt},
      {kSettings, PAGE_STATE_NO_SD_CARD, std::nullopt}}},
    {"the option page keeps its own state; its edits are no account's",
     {{Do::kEdit, kOption, 0}, {Do::kSend, kOption, 1}, {Do::kAnswer, 0, 1, kConfirmed, -1}},
     {{kOption, kChanged, std::nullopt}, {kOption, kConnected, std::nullopt}}},
    {"edited: changed",
     {{Do::kEdit, kSettings, 0}},
     {{kSettings, kConnected, PageShown{kConnected, kChanged}}}},
    {"sent: still changed",
     {{Do::kEdit, kSettings, 0}, {Do::kSend, kSettings, 1}},
     {{kSettings, kChanged, PageShown{kConnected, kChanged}}}},
    {"confirmed: synced, the sibling too",
     {{Do::kEdit, kSettings, 0}, {Do::kSend, kSettings, 1},
      {Do::kAnswer, 0, 1, kConfirmed, kSettings}},
     {{kSettings, kChanged, PageShown{kSynced, kSynced}},
      {kProfiles, kConnected, PageShown{kSynced, kSynced}},
      {kOther, kConnected, PageShown{kConnected, kConnected}}}},
    {"refused, not read back, not kept: changed, nothing shared",
     {{Do::kEdit, kSettings, 0}, {Do::kSend, kSettings, 1},
      {Do::kAnswer, 0, 1, SyncResult::kRefused, kSettings},
      {Do::kEdit, kProfiles, 0}, {Do::kSend, kProfiles, 2},
      {Do::kAnswer, 0, 2, SyncResult::kUnconfirmed, kProfiles},
      {Do::kEdit, kOther, 0}, {Do::kSend, kOther, 3},
      {Do::kAnswer, 0, 3, SyncResult::kNotKept, kOther}},
     {{kSettings, kChanged, PageShown{kConnected, kChanged}},
      {kProfiles, kChanged, PageShown{kConnected, kChanged}},
      {kOther, kChanged, PageShown{kConnected, kChanged}}}},
    {"a sibling with an edit of its own keeps it",
     {{Do::kEdit, kProfiles, 0}, {Do::kEdit, kSettings, 0}, {Do::kSend, kSettings, 1},
      {Do::kAnswer, 0, 1, kConfirmed, kSettings}},
     {{kProfiles, kChanged, PageShown{kConnected, kChanged}},
      {kSettings, kSynced, PageShown{kSynced, kSynced}}}},
    {"the answer reaches the page that sent it, not the one shown",
     {{Do::kEdit, kTime, 0}, {Do::kSend, kTime, 1}, {Do::kEdit, kSettings, 0},
      {Do::kAnswer, 0, 1, kConfirmed, kTime}},
     {{kTime, kChanged, PageShown{kSynced, kSynced}},
      {kSettings, kChanged, PageShown{kConnected, kChanged}},
      {kProfiles, kConnected, PageShown{kConnected, kConnected}}}},
    {"a model with one page shares with none",
     {{Do::kEdit, kOnly, 0}, {Do::kSend, kOnly, 1}, {Do::kAnswer, 0, 1, kConfirmed, kOnly}},
     {{kOnly, kChanged, PageShown{kSynced, kSynced}}}},
    {"edited while its sync ran: synced beneath the kept edit",
     {{Do::kEdit, kSettings, 0}, {Do::kSend, kSettings, 1}, {Do::kEdit, kSettings, 0},
      {Do::kAnswer, 0, 1, kConfirmed, kSettings}},
     {{kSettings, kChanged, PageShown{kSynced, kChanged}}}},
    {"the PC clock confirmed over a picked date: PC mode synced, the date kept",
     {{Do::kEdit, kTime, 0}, {Do::kSendPcClock, kTime, 1},
      {Do::kAnswer, 0, 1, kConfirmed, kTime}},
     {{kTime, kChanged, PageShown{kSynced, kChanged}}}},
    {"a re-read no sync asked for, or one nobody sent, reaches no page",
     {{Do::kEdit, kSettings, 0}, {Do::kSend, kSettings, 1},
      {Do::kAnswer, 0, 0, kConfirmed, -1}, {Do::kAnswer, 0, 9, kConfirmed, -1}},
     {{kSettings, kChanged, PageShown{kConnected, kChanged}}}},
    {"the recorder goes: every page starts again",
     {{Do::kEdit, kSettings, 0}, {Do::kSend, kSettings, 1},
      {Do::kAnswer, 0, 1, kConfirmed, kSettings}, {Do::kEdit, kTime, 0},
      {Do::kForget, 0, 0}, {Do::kAnswer, 0, 1, kConfirmed, -1}},
     {{kSettings, kConnected, PageShown{kConnected, kConnected}},
      {kProfiles, kConnected, PageShown{kConnected, kConnected}},
      {kTime, kConnected, PageShown{kConnected, kConnected}}}},
};

// Turns an expectation into text, so a failing comparison prints both sides, e.g. a
// PageShown{kSynced, kChanged} prints as the two enum values joined by " beneath ".
std::string Text(const std::optional<PageShown>& shown) {
  if (!shown) return "its own";
  return std::to_string(shown->sync) + " beneath " + std::to_string(shown->shown);
}

TEST(PageAccounts, EachCaseShowsItsPages) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new object per case, so edits, sends and forgets of one case never reach the next.
    PageAccounts accounts;
    // The same sibling pair for every case; kOther and kOnly are outside it, which is why their
    // confirmations share with nobody.
    const std::array<int, 2> siblings = {kSettings, kProfiles};
    for (const Step& step : c.steps) {
      switch (step.action) {
        case Do::kEdit: accounts.Edited(step.page); break;
        // true for an ordinary sync; the PC-clock send below passes false, after which a later
        // confirmation is expected to leave the edit showing above the synced state.
        case Do::kSend: accounts.Sent(step.page, step.tag, true); break;
        case Do::kSendPcClock: accounts.Sent(step.page, step.tag, false); break;
        case Do::kAnswer:
          // The return value is checked at each answer, so a case records which page every answer
          // reached, not only the final states.
          EXPECT_EQ(accounts.Answered(step.tag, step.result, siblings), step.sender);
          break;
        case Do::kForget: accounts.Forget(); break;
      }
    }
    for (const Shows& shows : c.shows) {
      SCOPED_TRACE("page " + std::to_string(shows.page));
      // Strings are compared rather than optionals so a mismatch prints readably; `current` is the
      // state the page is in, which matters when Shown returns nothing.
      EXPECT_EQ(Text(accounts.Shown(shows.page, shows.current)), Text(shows.shown));
    }
  }
}

}  // namespace
