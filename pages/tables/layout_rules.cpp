#include "pages/tables/layout_rules.h"

#include <algorithm>

namespace {

struct LanguageColumns {
  const char* code;
  SettingsColumns columns;
};

constexpr int kItemGap = 10;
constexpr LanguageColumns kNamedLanguages[] = {
    {"en_US", {30, 150, kItemGap}},
    {"de_DE", {30, 180, kItemGap}},
    {"fr_FR", {30, 170, kItemGap}},
};
constexpr SettingsColumns kOtherLanguages = {40, 190, kItemGap};

}  // namespace

SettingsColumns ColumnsForLocale(std::string_view canonicalName,
                                 const std::function<std::string(const char*)>& translate) {
  for (const LanguageColumns& language : kNamedLanguages) {
    const std::string code = translate ? translate(language.code) : std::string(language.code);
    if (canonicalName == code) return language.columns;
  }
  return kOtherLanguages;
}

RowWidths ChooseRowWidths(int baseRowWidth, int contentEnd, int visibleHeight) {
  if (contentEnd <= visibleHeight) return {baseRowWidth, kSeparatorWidth};
  return {baseRowWidth - kScrollBarAllowance, kSeparatorWidth - kScrollBarAllowance};
}

RowFlow FlowChoices(std::span<const int> choiceWidths, int itemsX, int gap, int contentWidth) {
  RowFlow flow;
  int line = 0;
  int x = itemsX;
  for (int width : choiceWidths) {
    FlowedChoice placed{x, line};
    x += width + gap;
    if (x > contentWidth) {
      ++line;
      placed = {itemsX, line};
      x = itemsX + width + gap;
    }
    flow.choices.push_back(placed);
  }
  flow.lines = line + 1;
  return flow;
}

std::vector<ScrollStep> MakeScrollSteps(int positionCount) {
  if (positionCount < 1) return {};
  std::vector<ScrollStep> steps(positionCount, ScrollStep{1, 1});
  steps.front().back = 0;
  steps.back().forward = 0;
  return steps;
}

std::vector<ScrollStep> MakeLastRowScrollSteps(int highestPosition, int lastRowLines) {
  if (highestPosition < 1) return {};
  std::vector<ScrollStep> steps = MakeScrollSteps(highestPosition + 1);
  // A last row taller than the whole scroll range jumps from the top.
  const int block = std::clamp(lastRowLines, 1, highestPosition);
  steps[highestPosition - block].forward = block;
  steps[highestPosition].back = block;
  return steps;
}
