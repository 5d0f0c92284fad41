#include "recorder/sync_account.h"

#include <algorithm>

namespace {
// Far more syncs than can wait for their re-reads at once; an older one left
// unanswered (its recorder went) must not hold the list up.
constexpr size_t kSyncsKept = 32;
}  // namespace

const char* EditStateName(EditState state) {
  switch (state) {
    case EditState::kUnchanged:
      return "unchanged";
    case EditState::kEdited:
      return "edited";
    case EditState::kSent:
      return "sent";
    case EditState::kRefused:
      return "refused";
    case EditState::kUnconfirmed:
      return "unconfirmed";
    case EditState::kNotKept:
      return "not kept";
    case EditState::kConfirmed:
      return "confirmed";
  }
  return "?";
}

void EditAccount::Edit() { ++m_generation; }

void EditAccount::Sent(uint8_t tag, bool carriesEdit) {
  if (m_sending.size() == kSyncsKept) m_sending.erase(m_sending.begin());
  m_sending.push_back({tag, carriesEdit ? m_generation : m_held, carriesEdit});
}

bool EditAccount::Answer(uint8_t tag, SyncResult result) {
  const auto it = std::find_if(m_sending.begin(), m_sending.end(),
                               [tag](const Outgoing& s) { return s.tag == tag; });
  if (it == m_sending.end()) return false;
  const Outgoing answered = *it;
  // Answers come in the order the syncs went out: any older one left
  // unanswered belonged to a re-read that never came.
  m_sending.erase(m_sending.begin(), it + 1);
  // An answer that is no sync's is no proof of anything.
  if (result == SyncResult::kNone) result = SyncResult::kUnconfirmed;
  if (result == SyncResult::kConfirmed && answered.carriesEdit)
    m_held = std::max(m_held, answered.generation);
  m_last = {answered.generation, result, answered.carriesEdit};
  return true;
}

void EditAccount::ShareConfirmation() {
  if (!KeepsEdit()) m_last = {m_generation, SyncResult::kConfirmed, false};
}

void EditAccount::Forget() { *this = EditAccount(); }

bool EditAccount::KeepsEdit() const {
  if (m_generation != m_held) return true;
  // Sent again unchanged and refused: what the page shows may not be what
  // the recorder holds, so it stays and goes with the next sync.
  return m_last.carriedEdit && m_last.generation == m_generation &&
         m_last.result != SyncResult::kConfirmed;
}

bool EditAccount::LastSyncConfirmed() const { return m_last.result == SyncResult::kConfirmed; }

EditState EditAccount::State() const {
  if (!KeepsEdit()) return LastSyncConfirmed() ? EditState::kConfirmed : EditState::kUnchanged;
  for (const Outgoing& s : m_sending) {
    if (s.carriesEdit && s.generation == m_generation) return EditState::kSent;
  }
  if (m_last.carriedEdit && m_last.generation == m_generation) {
    switch (m_last.result) {
      case SyncResult::kRefused:
        return EditState::kRefused;
      case SyncResult::kNotKept:
        return EditState::kNotKept;
      default:
        return EditState::kUnconfirmed;
    }
  }
  return EditState::kEdited;
}
