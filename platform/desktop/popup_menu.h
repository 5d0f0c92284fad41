#pragma once
// Closing a shown context menu from code, which wx has no call for.

class wxMenu;

// Closes the menu if it is shown, as a click outside it would; its popup
// call then returns.
void DismissPopupMenu(wxMenu& menu);
