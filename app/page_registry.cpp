#include "app/page_registry.h"

#include "layout/page.h"
#include "pages/app_page_option.h"
#include "pages/app_page_time.h"

namespace {

template <class Page>
layout_Page* Create(PageFactory& factory, PageId id) {
  return new Page(factory, id);
}

PageRegistry MakeRegistry() {
  PageRegistry registry{};
  for (int id = 0; id < PAGE_COUNT; ++id) registry[id] = {kPageKinds[id], nullptr};
  registry[PAGE_ID_TIME].creator = &Create<app_pageTime>;
  registry[PAGE_ID_OPTION].creator = &Create<app_pageOption>;
  return registry;
}

}  // namespace

const PageRegistry& ProgramPageRegistry() {
  static const PageRegistry registry = MakeRegistry();
  return registry;
}
