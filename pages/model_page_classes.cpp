/*
 * Expands the model-page list once, storing each page's kind and creator under its table's id.
 */
#include "pages/model_page_classes.h"

void RegisterModelPages(PageRegistry& registry) {
#define KEMRITH_REGISTER_MODEL_PAGE(Class, table) \
  registry[table.id] = {kTablePageKind<decltype(table)>, &CreatePageOf<Class>};
  KEMRITH_MODEL_PAGES(KEMRITH_REGISTER_MODEL_PAGE)
#undef KEMRITH_REGISTER_MODEL_PAGE
}
