#pragma once
// What the design tests share: a designed form holding a report whose page has the five main
// bands, each with its own level, as a new report gets them.
#include "tests/engine/EngineTestSupport.h"

namespace qel::test {

class DesignTest : public EngineTest {
protected:
  // The page of a report on the designed form, its bands in print order.
  TWmrGrouppage* MakeDesignPage();
};

} // namespace qel::test
