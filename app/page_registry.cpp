/*
 * Builds the program's page registry once, on the first call, and hands out that same table after
 * that.
 */
#include "app/page_registry.h"

#include "layout/page.h"
#include "pages/app_page_option.h"
#include "pages/app_page_time.h"
#include "pages/model_page_classes.h"

namespace {

PageRegistry MakeRegistry() {
  // Value-initialised, so entries that nothing sets keep a null creator.
  PageRegistry registry{};
  registry[PAGE_ID_TIME] = {PAGE_KIND_TIME, &CreatePageOf<app_pageTime>};
  registry[PAGE_ID_OPTION] = {PAGE_KIND_OPTION, &CreatePageOf<app_pageOption>};
  RegisterModelPages(registry);
  return registry;
}

}  // namespace

const PageRegistry& ProgramPageRegistry() {
  static const PageRegistry registry = MakeRegistry();
  return registry;
}
