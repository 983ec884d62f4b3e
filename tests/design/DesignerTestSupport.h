#pragma once
// A form open in the designer with the design library registered, a report dropped on it, and
// message boxes answered from a script.
#include "design/WmrReg.h"
#include "design/WmrRepDs.h"
#include "platform/ide/DesignDocument.h"
#include "platform/ide/Dialogs.h"
#include "tests/engine/EngineTestSupport.h"

namespace qel::test {

class DesignerTest : public EngineTest {
protected:
  void SetUp() override;
  void TearDown() override;
  TDesignForm* Root() const { return Doc->Root(); }
  TFormDesigner* Designer() const { return Doc->Designer(); }
  // Drops a report from the palette at (0, 0), 400 x 200, and lets its posted set-up run.
  TWmrReport* DropReport(POINT at = {0, 0});
  TWmrReportDesign* DesignOf(TWmrReport* report) const {
    return dynamic_cast<TWmrReportDesign*>(report->RepDesign());
  }
  template <class T> T* Find(const QString& name) const { return dynamic_cast<T*>(Root()->FindComponent(name)); }

  std::unique_ptr<TDesignDocument> Doc;
  std::unique_ptr<TScriptedDialogs> Dialogs;
};

} // namespace qel::test
