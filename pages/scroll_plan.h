#pragma once
// The scroll steps of a page whose tall last row scrolls in and out as one
// block, as pairs of (back, forward) units per position. A file of its own:
// the page tables' step type and the scrolled panel's share a name.

#include <utility>
#include <vector>

std::vector<std::pair<int, int>> LastRowScrollPlan(int highestPosition, int lastRowLines);
