#pragma once
// The program's page registry: the kind and the creator of every PageId.

#include "pages/page_factory.h"

const PageRegistry& ProgramPageRegistry();
