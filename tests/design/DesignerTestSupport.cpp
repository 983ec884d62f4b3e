/*
 * Opens a design document for each test and clears up the windows and messages it leaves.
 */
#include "tests/design/DesignerTestSupport.h"

#include "platform/classes/Messages.h"

namespace qel::test {

void DesignerTest::SetUp() {
  EngineTest::SetUp();
  // The static makes registration happen once per process, although SetUp runs for every test.
  static const bool registered = (Register(), true);
  (void)registered;
  InstallWmrRepDesign();
  Dialogs = std::make_unique<TScriptedDialogs>();
  Doc = std::make_unique<TDesignDocument>();
}

// The windows are freed from the last index down, because each one freed shortens the list.
void DesignerTest::TearDown() {
  Doc.reset();
  // Tool windows belong to the application: none outlives a test.
  for (Integer i = Application()->ComponentCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<TCustomForm*>(Application()->Components(i))) form->Free();
  ProcessPostedMessages();
  WmrDesignCreate = nullptr;
  Dialogs.reset();
  EngineTest::TearDown();
}

TWmrReport* DesignerTest::DropReport(POINT at) {
  auto* report = dynamic_cast<TWmrReport*>(Doc->Surface()->PlaceComponent(TWmrReport::StaticClass(), Root(), at));
  EXPECT_NE(report, nullptr);
  // EXPECT_NE does not stop the test, so callers can receive null.
  if (!report) return nullptr;
  report->SetBounds(at.x, at.y, 400, 200);
  ProcessPostedMessages();
  return report;
}

} // namespace qel::test
