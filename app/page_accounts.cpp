/*
 * Keeps one EditAccount per page and routes edits, sends and answers to it, skipping the option
 * page and any index outside the pages. Answered finds the sender by offering the tag to each
 * account in page order. It then lets a confirmed sibling pass the confirmation on to the other
 * sibling. Shown turns an account into the pair of states a connected page displays.
 */
#include "app/page_accounts.h"

namespace {

struct StateShown {
  EditState state;
  PageState page;
};

// The table of the header.
constexpr StateShown kStatesShown[] = {
    {EditState::kUnchanged, PAGE_STATE_CONNECTED},
    {EditState::kEdited, PAGE_STATE_CHANGED},
    {EditState::kSent, PAGE_STATE_CHANGED},
    {EditState::kRefused, PAGE_STATE_CHANGED},
    {EditState::kUnconfirmed, PAGE_STATE_CHANGED},
    {EditState::kNotKept, PAGE_STATE_CHANGED},
    {EditState::kConfirmed, PAGE_STATE_SYNCED},
};

// Searches the table in order; a state that is not in the table shows as connected.
PageState StateShownFor(EditState state) {
  for (const StateShown& row : kStatesShown) {
    if (row.state == state) return row.page;
  }
  return PAGE_STATE_CONNECTED;
}

bool IsPage(int page) { return page >= 0 && page < PAGE_COUNT; }

}  // namespace

bool PageAccounts::WritesToRecorder(int page) { return IsPage(page) && page != PAGE_ID_OPTION; }

void PageAccounts::Edited(int page) {
  if (WritesToRecorder(page)) m_accounts[page].Edit();
}

void PageAccounts::Sent(int page, uint8_t tag, bool carriesEdit) {
  if (WritesToRecorder(page)) m_accounts[page].Sent(tag, carriesEdit);
}

int PageAccounts::Answered(uint8_t tag, SyncResult result, const std::array<int, 2>& siblings) {
  // A plain read (the connect's) answers none.
  if (tag == 0) return -1;
  int sender = -1;
  // Stops at the first account that claims the tag, so later pages never see it.
  for (int page = 0; page < PAGE_COUNT && sender < 0; ++page) {
    if (m_accounts[page].Answer(tag, result)) sender = page;
  }
  if (result == SyncResult::kConfirmed && (sender == siblings[0] || sender == siblings[1])) {
    for (int page : siblings) {
      // The IsPage check keeps a sibling entry outside the pages from indexing m_accounts.
      if (page != sender && IsPage(page)) m_accounts[page].ShareConfirmation();
    }
  }
  return sender;
}

void PageAccounts::Forget() {
  for (EditAccount& account : m_accounts) account.Forget();
}

// There is no range check here: `page` must lie in 0..PAGE_COUNT-1.
const EditAccount& PageAccounts::Of(int page) const { return m_accounts[page]; }

bool PageAccounts::KeepsEdit(int page) const { return m_accounts[page].KeepsEdit(); }

std::optional<PageShown> PageAccounts::Shown(int page, int current) const {
  if (!WritesToRecorder(page) || !IsConnectedState(current)) return std::nullopt;
  const EditAccount& account = m_accounts[page];
  const PageState sync = account.LastSyncConfirmed() ? PAGE_STATE_SYNCED : PAGE_STATE_CONNECTED;
  return PageShown{sync, StateShownFor(account.State())};
}
