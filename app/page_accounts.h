#pragma once
// The pages' accounts of their edits: which pages write to the recorder,
// whose sync an answer ends, which page shares a confirmation, and the state
// each page shows for its account. Nothing here knows windows: the main
// window keeps one PageAccounts on the GUI thread and applies what it says.
//
// While a recorder is connected, a page shows its account's state by one
// table:
//
//   account's state                  | page state
//   ---------------------------------+----------------------------------------
//   kUnchanged                       | PAGE_STATE_CONNECTED
//   kConfirmed                       | PAGE_STATE_SYNCED
//   kEdited, kSent, kRefused,        | PAGE_STATE_CHANGED: the user's edit is
//     kUnconfirmed, kNotKept         |   kept and not saved
//
// Beneath a kept edit lies what the page's last sync came to: synced once its
// answer confirmed it, else connected. The date/time page shows that in its
// PC mode (its sync may send the PC's clock, not the date it keeps) and the
// edit in its custom mode; every other page shows the table's state.

#include <array>
#include <cstdint>
#include <optional>

#include "layout/page_state.h"
#include "recorder/sync_account.h"
#include "shared/page_id.h"

// What a page shows for its account: `sync`, what its last sync came to, and
// `shown`, the table's state. Equal unless the page keeps an edit.
struct PageShown {
  PageState sync;
  PageState shown;
};

class PageAccounts {
 public:
  // All pages but the option page, which stores its own options and keeps
  // its own state.
  static bool WritesToRecorder(int page);

  // The user changed something on `page`.
  void Edited(int page);
  // `page` sent the sync `tag` (EditAccount::Sent).
  void Sent(int page, uint8_t tag, bool carriesEdit);
  // The answer of sync `tag`, for the page that sent it. `siblings` edit one
  // record (the model's settings and profile pages): when one of them sent
  // it and the recorder confirmed it, the other, with no edit of its own,
  // shows it saved too. The sender; -1 when no page's sync carried the tag.
  int Answered(uint8_t tag, SyncResult result, const std::array<int, 2>& siblings);
  // The recorder went: what the pages were editing belonged to it.
  void Forget();

  const EditAccount& Of(int page) const;
  // What the recorder is read to hold must not replace what `page` shows.
  bool KeepsEdit(int page) const;
  // The states `page` shows for its account while it is in state `current`;
  // none when it keeps a state of its own: the option page, and any page
  // while no recorder is connected or its card is missing.
  std::optional<PageShown> Shown(int page, int current) const;

 private:
  std::array<EditAccount, PAGE_COUNT> m_accounts;
};
