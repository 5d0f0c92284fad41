#pragma once
// The numbers the page builders lay their rows out with, as pure functions:
// the option columns by language, the row widths, the flow of choices onto
// 48-pixel lines and the scroll steps of the tall pages.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/scroll_step.h"

// The rows of the positions that depend on the language: English, German
// and French have their own, every other language shares one.
enum class LanguageRow { kEnglish, kGerman, kFrench, kOther };

// The row of the locale's canonical name, compared exactly with the
// translations of "en_US", "de_DE" and "fr_FR", in that order (the windows
// pass the translation lookup; without one the codes are compared as they
// stand).
LanguageRow LanguageRowOf(std::string_view canonicalName,
                          const std::function<std::string(const char*)>& translate = nullptr);

// Where a settings row's title and first choice start, and the gap after each
// choice.
struct SettingsColumns {
  int titleX;
  int itemsX;
  int itemGap;

  bool operator==(const SettingsColumns&) const = default;
};

// The columns of a language row: the other languages get the wider columns
// the Chinese texts need.
SettingsColumns ColumnsForRow(LanguageRow row);
// The columns for the locale's canonical name (LanguageRowOf).
SettingsColumns ColumnsForLocale(
    std::string_view canonicalName,
    const std::function<std::string(const char*)>& translate = nullptr);

// Row widths while the panel does not scroll; a scrolling panel takes 15
// pixels less for its scroll bar.
inline constexpr int kSettingsContentWidth = 490;
inline constexpr int kSeparatorWidth = 465;
inline constexpr int kScrollBarAllowance = 15;
inline constexpr int kOptionLineHeight = 48;
inline constexpr int kProfileRowHeight = 128;

struct RowWidths {
  int row;
  int separator;

  bool operator==(const RowWidths&) const = default;
};

// Chosen once when building starts: the panel scrolls when its content end
// lies below its visible height.
RowWidths ChooseRowWidths(int baseRowWidth, int contentEnd, int visibleHeight);

// The choices of a row flowed onto 48-pixel lines from itemsX: a choice whose
// right edge plus the gap passes the content width moves to the next line,
// even the first one (its line stays empty); nothing is shrunk.
struct FlowedChoice {
  int x;
  int line;  // 0 for the row's first line
};

struct RowFlow {
  std::vector<FlowedChoice> choices;
  int lines = 1;
};

RowFlow FlowChoices(std::span<const int> choiceWidths, int itemsX, int gap, int contentWidth);

// How a page of rows stacked from the top scrolls, in lines (the settings
// pages' scroll unit). Every place the steps stop at has a row's top at the
// view's top: a two-line row (German, French) is never cut in half there.
// The content ends where the view, at the first row top from which the
// rest of the page fits, ends: below the last row when the rows do not add
// up to the view. With lastRowWhole, the last row comes into view, and goes,
// as one block, as far as it fits the view. The top and the end are always
// stops.
struct RowScroll {
  std::vector<ScrollStep> steps;  // one pair per position 0 to the last; empty: nothing scrolls
  int contentLines = 0;           // where the content ends
};

RowScroll MakeRowScrollSteps(std::span<const int> rowLines, int visibleLines, bool lastRowWhole);
