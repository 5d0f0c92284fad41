// Column positions by language, row widths, the flow of choices, scroll
// steps and the option page's tables.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pages/tables/language_tables.h"
#include "pages/tables/layout_rules.h"

namespace {

TEST(LanguageRowOf, TheThreeCodesExactlyAndTheRest) {
  const struct {
    const char* name;
    LanguageRow expected;
  } cases[] = {
      {"en_US", LanguageRow::kEnglish}, {"de_DE", LanguageRow::kGerman},
      {"fr_FR", LanguageRow::kFrench},  {"zh_CN", LanguageRow::kOther},
      {"zh_TW", LanguageRow::kOther},   {"de_de", LanguageRow::kOther},
      {"fr", LanguageRow::kOther},      {"", LanguageRow::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageRowOf(c.name), c.expected) << c.name;
  // Through a catalogue that translates "fr_FR": the translation matches.
  auto translate = [](const char* code) {
    return std::string(code) == "fr_FR" ? std::string("xx_XX") : std::string(code);
  };
  EXPECT_EQ(LanguageRowOf("xx_XX", translate), LanguageRow::kFrench);
  EXPECT_EQ(LanguageRowOf("fr_FR", translate), LanguageRow::kOther);
}

TEST(ColumnsForLocale, NamedLanguagesAndTheRest) {
  const struct {
    const char* name;
    SettingsColumns expected;
  } cases[] = {
      {"en_US", {30, 150, 10}}, {"de_DE", {30, 180, 10}}, {"fr_FR", {30, 170, 10}},
      {"zh_CN", {40, 190, 10}}, {"zh_TW", {40, 190, 10}}, {"en_us", {40, 190, 10}},
      {"en", {40, 190, 10}},    {"", {40, 190, 10}},
  };
  for (const auto& c : cases) EXPECT_EQ(ColumnsForLocale(c.name), c.expected) << c.name;
}

TEST(ColumnsForLocale, ComparesWithTheTranslatedCodes) {
  // A catalogue that translates "de_DE" makes that code match instead.
  auto translate = [](const char* code) {
    return std::string(code) == "de_DE" ? std::string("xx_XX") : std::string(code);
  };
  EXPECT_EQ(ColumnsForLocale("xx_XX", translate), (SettingsColumns{30, 180, 10}));
  EXPECT_EQ(ColumnsForLocale("de_DE", translate), (SettingsColumns{40, 190, 10}));
  EXPECT_EQ(ColumnsForLocale("en_US", translate), (SettingsColumns{30, 150, 10}));
}

TEST(ChooseRowWidths, ScrollingPanelLeavesRoomForItsBar) {
  EXPECT_EQ(ChooseRowWidths(490, 384, 384), (RowWidths{490, 465}));
  EXPECT_EQ(ChooseRowWidths(490, 385, 384), (RowWidths{475, 450}));
  EXPECT_EQ(ChooseRowWidths(510, 96, 384), (RowWidths{510, 465}));
  EXPECT_EQ(ChooseRowWidths(510, 896, 384), (RowWidths{495, 450}));
}

TEST(FlowChoices, WrapsWhenTheGapPassesTheContentWidth) {
  const struct {
    const char* what;
    std::vector<int> widths;
    std::vector<FlowedChoice> expected;  // x, line
    int lines;
  } cases[] = {
      {"all on one line", {60, 60, 60}, {{150, 0}, {220, 0}, {290, 0}}, 1},
      // 150 + 100 + 10 + 225 = 485 fits; its gap reaches 495 > 490.
      {"gap counts", {100, 225}, {{150, 0}, {150, 1}}, 2},
      {"right edge with gap exactly at the width", {100, 220}, {{150, 0}, {260, 0}}, 1},
      {"first choice too wide leaves line 0 empty", {400}, {{150, 1}}, 2},
      {"two wraps", {300, 300, 50}, {{150, 0}, {150, 1}, {150, 2}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RowFlow flow = FlowChoices(c.widths, 150, 10, 490);
    EXPECT_EQ(flow.lines, c.lines);
    ASSERT_EQ(flow.choices.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(flow.choices[i].x, c.expected[i].x) << i;
      EXPECT_EQ(flow.choices[i].line, c.expected[i].line) << i;
    }
  }
}

// Rows of one or more 48-pixel lines under a view of eight lines (or the
// case's own): each case's steps at every position (back, forward) and
// where the content ends.
TEST(ScrollSteps, EveryStopHasARowTopAtTheTop) {
  struct Case {
    const char* what;
    std::vector<int> rows;
    bool lastRowWhole;
    std::vector<ScrollStep> steps;
    int contentLines;
    int visibleLines = 8;
  };
  const Case cases[] = {
      {"English: one-line rows, the last of three lines comes in and goes as one block",
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, true,
       // 7 and 8 would show the last row in part: no step stops there.
       {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {2, 1}, {3, 0}}, 17},
      {"German: two-line rows step by two, so no row is cut at the top",
       {1, 2, 1, 1, 2, 1, 2, 2}, true, {{0, 1}, {1, 3}, {1, 2}, {2, 1}, {3, 0}}, 12},
      {"the last rows do not add up to the view: the content ends a line below them",
       {2, 2, 2, 3}, false, {{0, 2}, {1, 1}, {2, 0}}, 10},
      {"a last row of two lines: one step brings it in whole",
       {1, 1, 1, 1, 1, 1, 1, 1, 2}, true, {{0, 2}, {1, 1}, {2, 0}}, 10},
      {"a row taller than the view is entered where its last line comes in",
       {1, 1, 10}, true, {{0, 1}, {1, 1}, {1, 2}, {1, 1}, {2, 0}}, 12},
      {"a page that fits does not scroll", {1, 2, 1}, true, {}, 4},
      {"the top shows the last row in part: it stays a stop, one step back from the end",
       {1, 1, 1, 1, 1, 1, 1, 2}, true, {{0, 1}, {1, 0}}, 9},
      {"the same under a view of three", {1, 1, 2}, true, {{0, 1}, {1, 0}}, 4, 3},
      {"two rows of two under a view of three", {2, 2}, true, {{0, 2}, {1, 1}, {2, 0}}, 5, 3},
      {"rows of one and two lines under a view of three", {1, 2, 2}, true,
       {{0, 3}, {1, 2}, {2, 1}, {3, 0}}, 6, 3},
      {"a last row as tall as the view comes in as one block", {1, 1, 8}, true,
       {{0, 2}, {1, 1}, {2, 0}}, 10},
      {"... and line by line where it need not", {1, 1, 8}, false,
       {{0, 1}, {1, 1}, {1, 0}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RowScroll scroll = MakeRowScrollSteps(c.rows, c.visibleLines, c.lastRowWhole);
    EXPECT_EQ(scroll.steps, c.steps);
    EXPECT_EQ(scroll.contentLines, c.contentLines);
  }
}

// Every page of up to five rows of one to three lines, its last row up to a
// line taller than the view, under views of two to eight lines: stepping
// down from the top reaches the end and stepping up from the end the top,
// through the same stops; each stop has a row's top at the top of the view
// (or is where a row taller than the view ends); a last row that scrolls
// whole is never cut at the view's bottom but at the top; and every position
// steps to one of the stops.
TEST(ScrollSteps, TheTopAndTheEndAreReachableAndTheLastRowComesWhole) {
  for (int view = 2; view <= 8; ++view) {
    for (int count = 1; count <= 5; ++count) {
      std::vector<int> rows(static_cast<size_t>(count), 1);
      for (;;) {
        for (int last = 1; last <= view + 1; ++last) {
          rows.back() = last;
          for (const bool whole : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "view " << view << ", rows "
                                              << ::testing::PrintToString(rows) << ", whole " << whole);
            const RowScroll scroll = MakeRowScrollSteps(rows, view, whole);
            std::set<int> tops{0};
            int total = 0;
            for (int lines : rows) tops.insert(total += lines);
            if (total <= view) {
              EXPECT_TRUE(scroll.steps.empty());
              continue;
            }
            ASSERT_FALSE(scroll.steps.empty());
            const int end = static_cast<int>(scroll.steps.size()) - 1;
            EXPECT_EQ(scroll.contentLines, end + view);
            std::vector<int> down{0};
            auto at = [&](int position) { return scroll.steps[static_cast<size_t>(position)]; };
            while (at(down.back()).forward > 0 && down.size() <= scroll.steps.size())
              down.push_back(down.back() + at(down.back()).forward);
            std::vector<int> up{end};
            while (at(up.back()).back > 0 && up.size() <= scroll.steps.size())
              up.push_back(up.back() - at(up.back()).back);
            EXPECT_EQ(down.back(), end) << "the end out of reach";
            EXPECT_EQ(up.back(), 0) << "the top out of reach";
            EXPECT_EQ(std::vector<int>(up.rbegin(), up.rend()), down);
            const bool block = whole && rows.back() <= view;
            for (int stop : down) {
              const bool tallRowEnds = stop == end && stop + view == total;
              EXPECT_TRUE(tops.count(stop) == 1 || tallRowEnds) << "a row cut at " << stop;
              const int bottom = stop + view;
              if (block && stop > 0) {
                EXPECT_FALSE(bottom > total - rows.back() && bottom < total) << "the last row cut at " << stop;
              }
            }
            const std::set<int> stops(down.begin(), down.end());
            for (int p = 0; p <= end; ++p) {
              const ScrollStep step = at(p);
              if (step.forward > 0) {
                EXPECT_EQ(stops.count(p + step.forward), 1u) << p;
              }
              if (step.back > 0) {
                EXPECT_EQ(stops.count(p - step.back), 1u) << p;
              }
            }
          }
        }
        // The rows before the last: every combination of one to three lines.
        size_t i = 0;
        while (i + 1 < rows.size() && rows[i] == 3) rows[i++] = 1;
        if (i + 1 >= rows.size()) break;
        ++rows[i];
      }
    }
  }
}

TEST(LanguageTables, CodesMatchExactlyWithinTheFive) {
  const struct {
    const char* name;
    int index;
  } cases[] = {{"zh_CN", 0}, {"zh_TW", 1}, {"en_US", 2}, {"fr_FR", 3}, {"de_DE", 4},
               {"en_us", -1}, {"en", -1},  {"en_GB", -1}, {"", -1},     {"de_DE ", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindLanguageIndex(c.name), c.index) << c.name;
    EXPECT_EQ(LanguageIndexOrDefault(c.name), c.index < 0 ? 2 : c.index) << c.name;
  }
  EXPECT_STREQ(kLanguageNames[kLanguageCodeRow][kDefaultLanguageIndex], "en_US");
  EXPECT_STREQ(kLanguageNames[kLanguageNameRow][4], "German");
  EXPECT_STREQ(kSettingsModeNames[0], "Express Mode");
  EXPECT_STREQ(kSettingsModeNames[1], "Custom Mode");
}

}  // namespace
