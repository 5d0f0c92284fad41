#pragma once
// A read-only combo box (wxCB_READONLY) shows its choice in a text entry,
// and GTK gives that entry the focus and draws a text caret in it, as if
// the list could be written in; a drag selects its text; and only the small
// arrow beside it opens the list. Here the entry takes no focus: the list's
// button takes it instead (the Tab key reaches it and the arrow keys choose,
// as in GTK's own lists), and no caret is drawn. A click on the text opens
// the list and focuses it, as a click anywhere on GTK's own lists does. The
// pointer over the text is the arrow, as over the rest of the list, not the
// text cursor.

class wxWindow;

void SetUpReadOnlyList(wxWindow& list);
