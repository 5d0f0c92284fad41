/*
 * Copies the layout rules' last-row scroll steps into plain (back, forward) pairs, one per
 * position.
 */
#include "pages/scroll_plan.h"

#include "pages/tables/layout_rules.h"

std::vector<std::pair<int, int>> LastRowScrollPlan(int highestPosition, int lastRowLines) {
  std::vector<std::pair<int, int>> plan;
  for (const ScrollStep& step : MakeLastRowScrollSteps(highestPosition, lastRowLines))
    plan.emplace_back(step.back, step.forward);
  return plan;
}
