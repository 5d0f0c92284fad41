#pragma once
// A read-only combo box (wxCB_READONLY) shows its choice in a text entry,
// and GTK gives that entry the focus and draws a text caret in it, as if
// the list could be written in; a drag selects its text. The entry takes no
// focus here: the list's button takes it instead (the Tab key reaches it and
// the arrow keys choose, as in GTK's own lists), and no caret is drawn.

class wxWindow;

void KeepTextEntryOutOfFocus(wxWindow& list);
