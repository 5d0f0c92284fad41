#pragma once
// The life of an edit, from the user's click to the recorder's answer.
//
// Every page that writes to the recorder keeps one EditAccount, and so does
// the schedule. Each edit raises the account's generation; a sync carries
// the tag the bridge gave it and the generation it sent; the re-read that
// ends the sync answers with one SyncResult, and the answer applies to the
// account that sent it and to nothing else:
//
//   what happens                           | state afterwards
//   ---------------------------------------+----------------------------------
//   the user changes something             | kEdited
//   a sync sends it                        | kSent
//   the recorder refused a write of it     | kRefused: kept, sent again next time
//   the recorder could not say who it is   | kRefused: nothing written, kept, sent
//     before the sync's first write        |   again next time; still connected
//   taken, but its re-read failed          | kUnconfirmed: kept, never "saved"
//   taken, but its re-read could not say   | kUnconfirmed: nothing read is taken
//     who answered                         |   (kRefused where nothing was written)
//   a command timed out: the link let the  | kRefused where nothing of the sync was
//     recorder go, and its re-read will    |   written, kUnconfirmed where a write
//     not come                             |   was sent; kept, sent again next time
//   taken, but read back other than sent   | kNotKept: kept, sent again next time
//   taken and read back as sent            | kConfirmed, unless edited since
//   the answer of a sync that sent an      | still kEdited or kSent: the newer
//     older generation                     |   edit stays and is not saved
//   another page's re-read                 | nothing changes
//   the link let the recorder go, or       | nothing changes: the edit waits for
//     connects it again (the same model    |   the recorder, shown not saved once
//     name and firmware, no removal seen)  |   it is connected again
//   the recorder is removed, or another    | kUnchanged: its data is read anew
//     one is read under its letter         |
//
// While an account keeps an edit (KeepsEdit), what the recorder is read to
// hold must not replace what the user set. Nothing here knows windows or
// threads: the pages' accounts (app/page_accounts.h, on the GUI thread) turn
// one into the page's state by a table, the recorder state keeps the
// schedule's under its lock.
//
// Around the accounts: the answer of a sync comes from what became of each
// part it wrote, by one rule in recorder/sync_outcome.h: not sent, sent,
// refused, read back, or read back other than sent (not kept); the clock's
// check by the time since its write is there too. DvrInfo says per part
// whether the recorder was read, written or is unknown, and merges packets
// read later into a kept schedule edit. The device module's connection
// number keeps a sync for one recorder from reaching another put under the
// same drive, and before a sync's first write it reads who answers there:
// another recorder is a new connection and the sync is never answered; one
// that cannot say (busy for a moment) is the same recorder, and the sync is
// answered refused. A time-out is such a transient answer too: the link
// lets the recorder go, and the connection waits for it (drive_state.h).

#include <cstdint>
#include <vector>

// What a sync's re-read says of the writes of that sync.
enum class SyncResult : uint8_t {
  kNone = 0,     // no sync's answer: a read of its own (the connect's)
  kConfirmed,    // every write taken, and what it wrote read back
  kRefused,      // a write was not taken, or could not be sent at all
  kUnconfirmed,  // taken, but a part it wrote could not be read back
  kNotKept,      // taken, but the re-read shows the recorder holds other values
};

enum class EditState : uint8_t {
  kUnchanged,    // shows what the recorder was read to hold; nothing to send
  kEdited,       // changed by the user; no sync has sent this edit
  kSent,         // a sync carries this edit; no answer yet
  kRefused,      // that sync's write was refused: not saved
  kUnconfirmed,  // that sync's write was taken but not read back: not saved
  kNotKept,      // taken, but the recorder was read to hold other values: not saved
  kConfirmed,    // the recorder took it and holds it: saved
};

const char* EditStateName(EditState state);

class EditAccount {
 public:
  // The user changed something.
  void Edit();
  // A sync with `tag` went out. `carriesEdit` false: it sent nothing the user
  // edited (the date/time page syncs the PC's clock, not its picked date), so
  // its answer neither saves nor refuses an edit.
  void Sent(uint8_t tag, bool carriesEdit = true);
  // The answer of sync `tag`. False, and nothing changes, when no sync of
  // this account carried that tag.
  bool Answer(uint8_t tag, SyncResult result);
  // A sibling sent the same record and the recorder confirmed it: with no
  // edit of its own, this account shows it saved too.
  void ShareConfirmation();
  // The recorder went: nothing of its is known any more.
  void Forget();

  EditState State() const;
  // What is shown is the user's and the recorder has not confirmed it.
  bool KeepsEdit() const;
  // The last answer confirmed a sync of this account (or a sibling's, shared).
  // Not the same as "saved": an edit made while that sync ran is still kept
  // and not saved, and the PC clock's sync confirms none of the picked date.
  bool LastSyncConfirmed() const;

 private:
  struct Outgoing {
    uint8_t tag;
    uint32_t generation;
    bool carriesEdit;
  };
  struct Answered {
    uint32_t generation = 0;
    SyncResult result = SyncResult::kNone;
    bool carriedEdit = false;
  };

  uint32_t m_generation = 0;  // raised by every edit
  uint32_t m_held = 0;        // the newest generation the recorder confirmed
  std::vector<Outgoing> m_sending;  // oldest first
  Answered m_last;
};
