#pragma once
// The five states a page is in, shown on the status panel. Wx-free, so that
// the rules that choose a page's state are tested without a window.

enum PageState : int {
  PAGE_STATE_CONNECTED = 0,
  PAGE_STATE_DISCONNECTED = 1,
  PAGE_STATE_NO_SD_CARD = 2,
  PAGE_STATE_SYNCED = 3,
  PAGE_STATE_CHANGED = 4,
};

inline constexpr int kPageStateCount = 5;

inline bool IsPageState(int state) { return state >= 0 && state < kPageStateCount; }

// The states a recorder is connected in, with its card: only in these has a
// page anything of the recorder's to show or edit.
inline bool IsConnectedState(int state) {
  return state == PAGE_STATE_CONNECTED || state == PAGE_STATE_SYNCED ||
         state == PAGE_STATE_CHANGED;
}
