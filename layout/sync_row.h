#pragma once
// The sync row's texts, the status text and the sync button's label, at one
// size on every page: the largest, at most the language's size, at which
// every text either shows fits its place. Drawing each at the size it fits
// alone made the row change size from tab to tab.

#include <vector>

class layout_Page;
class layout_Status;
class layout_SyncButton;

// The status panel's own texts and the pages' state texts and sync labels.
void FitSyncRowTexts(layout_Status& status, layout_SyncButton& sync,
                     const std::vector<const layout_Page*>& pages);
