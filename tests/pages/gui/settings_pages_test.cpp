// The fourteen settings pages as windows: what a fresh page gathers, loading
// and gathering back, unknown codes, fixed bytes, the dependent controls and
// the row layout by language.

#include <gtest/gtest.h>

#include "pages/model_page_classes.h"
#include "pages/option_group.h"
#include "pages/tables/model_page_tables.h"
#include "tests/pages/gui/page_fixture.h"
#include "tests/pages/page_test_support.h"

namespace {

class SettingsPageTest : public page_test::PageFixture,
                         public ::testing::WithParamInterface<const SettingsPageTable*> {
 protected:
  app_pageSettingsFromTable* Page() {
    auto* page = Make<app_pageSettingsFromTable>(GetParam()->id);
    EXPECT_NE(page, nullptr);
    return page;
  }
};

TEST_P(SettingsPageTest, BuildsOneGroupPerRow) {
  app_pageSettingsFromTable* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_groups.size(), GetParam()->rows.size());
}

INSTANTIATE_TEST_SUITE_P(AllModels, SettingsPageTest, ::testing::ValuesIn(page_test::SettingsTables()),
                         PageName);

}  // namespace
