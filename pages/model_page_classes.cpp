#include "pages/model_page_classes.h"

void RegisterModelPages(PageRegistry& registry) {
#define KEMRITH_REGISTER_MODEL_PAGE(Class, Table, table) \
  registry[table.id] = {kTablePageKind<Table>, &CreatePageOf<Class>};
  KEMRITH_MODEL_PAGES(KEMRITH_REGISTER_MODEL_PAGE)
#undef KEMRITH_REGISTER_MODEL_PAGE
}
