#include "app/page_registry.h"

#include "layout/page.h"
#include "pages/app_page_option.h"
#include "pages/app_page_time.h"
#include "pages/model_page_classes.h"

namespace {

template <class Page>
layout_Page* Create(PageFactory& factory, PageId id) {
  return new Page(factory, id);
}

// In PageId order; the kinds are kPageKinds'.
constexpr PageCreator kCreators[PAGE_COUNT] = {
    &Create<app_pageTime>,           &Create<app_pageOption>,
    &Create<app_pageSettingsQ4A>,    &Create<app_pageProfilesQ4A>,
    &Create<app_pageSettingsQ4C>,    &Create<app_pageProfilesQ4C>,
    &Create<app_pageSettingsDWL04>,  &Create<app_pageSettingsQVT40>,
    &Create<app_pageProfilesQVT40>,  &Create<app_pageSettingsTM5073>,
    &Create<app_pageProfilesTM5073>, &Create<app_pageSettingsQ4H>,
    &Create<app_pageProfilesQ4H>,    &Create<app_pageSettingsGTR05>,
    &Create<app_pageSettingsQ4CGEN>, &Create<app_pageProfilesQ4CGEN>,
    &Create<app_pageSettingsTM5190>, &Create<app_pageProfilesTM5190>,
    &Create<app_pageSettingsDWL06>,  &Create<app_pageSettingsQVT42>,
    &Create<app_pageProfilesQVT42>,  &Create<app_pageSettingsQ4K>,
    &Create<app_pageProfilesQ4K>,    &Create<app_pageSettingsRQ2936>,
    &Create<app_pageProfilesRQ2936>, &Create<app_pageSettingsQ4KGEN>,
    &Create<app_pageProfilesQ4KGEN>,
};

PageRegistry MakeRegistry() {
  PageRegistry registry{};
  for (int id = 0; id < PAGE_COUNT; ++id) registry[id] = {kPageKinds[id], kCreators[id]};
  return registry;
}

}  // namespace

const PageRegistry& ProgramPageRegistry() {
  static const PageRegistry registry = MakeRegistry();
  return registry;
}
