#pragma once
// After a window's font changes, wx measures it again once the toolkit has
// applied the font: at a frame of its top-level window at which the window
// and all its parents are shown. Until then the window waits in a list that
// wx walks at every frame. The pages' windows get their fitted fonts while
// the pages are built, and all pages but one are hidden before the main
// window is first shown: some thousand windows would wait there, walked at
// every clock tick, until their pages are first shown.
//
// Called while a window that is about to be hidden is still shown: the
// windows waiting beneath it are measured again now, as they would be at the
// next frame.

class wxWindow;

void SettleFontChecksBeforeHiding(wxWindow& window);
