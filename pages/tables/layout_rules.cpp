#include "pages/tables/layout_rules.h"

#include <algorithm>

namespace {

struct NamedLanguage {
  const char* code;
  LanguageRow row;
};
constexpr NamedLanguage kNamedLanguages[] = {
    {"en_US", LanguageRow::kEnglish},
    {"de_DE", LanguageRow::kGerman},
    {"fr_FR", LanguageRow::kFrench},
};

constexpr int kItemGap = 10;
// Indexed by LanguageRow.
constexpr SettingsColumns kColumns[] = {
    {30, 150, kItemGap},
    {30, 180, kItemGap},
    {30, 170, kItemGap},
    {40, 190, kItemGap},
};

}  // namespace

LanguageRow LanguageRowOf(std::string_view canonicalName,
                          const std::function<std::string(const char*)>& translate) {
  for (const NamedLanguage& language : kNamedLanguages) {
    const std::string code = translate ? translate(language.code) : std::string(language.code);
    if (canonicalName == code) return language.row;
  }
  return LanguageRow::kOther;
}

SettingsColumns ColumnsForRow(LanguageRow row) { return kColumns[static_cast<int>(row)]; }

SettingsColumns ColumnsForLocale(std::string_view canonicalName,
                                 const std::function<std::string(const char*)>& translate) {
  return ColumnsForRow(LanguageRowOf(canonicalName, translate));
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

RowScroll MakeRowScrollSteps(std::span<const int> rowLines, int visibleLines, bool lastRowWhole) {
  std::vector<int> tops{0};  // each row's top, and the content's end last
  for (int lines : rowLines) tops.push_back(tops.back() + std::max(lines, 1));
  const int total = tops.back();
  RowScroll scroll;
  scroll.contentLines = total;
  if (total <= visibleLines) return scroll;

  // The end: the first row top from which the rest of the page is in view;
  // inside a row taller than the view, where its last line comes in.
  const int fits = total - visibleLines;
  const auto after = std::lower_bound(tops.begin(), tops.end(), fits);
  const int end = *after - *(after - 1) > visibleLines ? fits : *after;
  scroll.contentLines = end + visibleLines;
  const int last = rowLines.empty() ? 0 : std::max(rowLines.back(), 1);
  const bool block = lastRowWhole && last <= visibleLines;
  // Where the steps stop: the row tops up to the end, but, for a last row
  // that scrolls whole, none that shows it in part; the top is always one,
  // whatever it shows, or nothing would lead back to it.
  std::vector<int> stops;
  for (int top : tops) {
    if (top >= end) break;
    const int bottom = top + visibleLines;
    if (top > 0 && block && bottom > total - last && bottom < total) continue;
    stops.push_back(top);
  }
  stops.push_back(end);
  scroll.steps.assign(static_cast<size_t>(end) + 1, ScrollStep{0, 0});
  for (int position = 0; position <= end; ++position) {
    const auto next = std::upper_bound(stops.begin(), stops.end(), position);
    const auto previous = std::lower_bound(stops.begin(), stops.end(), position);
    ScrollStep& step = scroll.steps[static_cast<size_t>(position)];
    step.forward = next != stops.end() ? *next - position : 0;
    step.back = previous != stops.begin() ? position - *(previous - 1) : 0;
  }
  return scroll;
}
