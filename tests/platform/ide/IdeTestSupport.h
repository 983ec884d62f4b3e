/*
 * Builds the same small designed form before each test: one page, two bands on it and a label on
 * each band, all owned by the root and watched by a form designer. Derived fixtures that override
 * SetUp or TearDown must call these versions too.
 */
#pragma once
// A designed root with a page, two bands and labels, and its designer.
#include "platform/ide/FormDesigner.h"
#include "tests/platform/classes/TestComponents.h"

#include <gtest/gtest.h>

namespace qel::test {

class DesignedForm : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    Root.reset(NewComponent<TDesignForm>(nullptr));
    Root->SetName(QStringLiteral("Form1"));
    Designer = std::make_unique<TFormDesigner>(Root.get());
    Page = NewComponent<TTestPage>(Root.get());
    Page->SetName(QStringLiteral("Page1"));
    Page->SetParent(Root.get());
    Band1 = AddBand(QStringLiteral("Band1"));
    Band2 = AddBand(QStringLiteral("Band2"));
    Label1 = AddLabel(QStringLiteral("Label1"), Band1);
    Label2 = AddLabel(QStringLiteral("Label2"), Band2);
    // Building the form counts as modifying it, so the flag is cleared last.
    Designer->ClearModified();
  }
  void TearDown() override {
    // The designer was built on the root and goes before it.
    Designer.reset();
    Root.reset();
  }
  TTestBand* AddBand(const QString& name) {
    auto* b = NewComponent<TTestBand>(Root.get());
    b->SetName(name);
    b->SetParent(Page);
    // SetParent has run, so the count includes this band: the tops are 40 and 80.
    b->SetBounds(0, Page->ControlCount() * 40, 300, 30);
    return b;
  }
  TTestLabel* AddLabel(const QString& name, TTestBand* band) {
    auto* l = NewComponent<TTestLabel>(Root.get());
    l->SetName(name);
    l->SetParent(band);
    l->SetBounds(10, 5, 50, 15);
    return l;
  }

  TComponentPtr<TDesignForm> Root;
  std::unique_ptr<TFormDesigner> Designer;
  TTestPage* Page = nullptr;
  TTestBand* Band1 = nullptr;
  TTestBand* Band2 = nullptr;
  TTestLabel* Label1 = nullptr;
  TTestLabel* Label2 = nullptr;
};

} // namespace qel::test
