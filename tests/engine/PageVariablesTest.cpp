/*
 * Checks how a report page keeps track of the variables, levels and data guides placed on it. The
 * fixture gives three bands a level each. The tests then store and reload the form, run a variable
 * against a memory table, free a level that is in use, and ask the page whether a variable is
 * referred to. Objects are owned by the form and have the page as parent, so they can be found by
 * name on the form and are still known to the page.
 */
#include "tests/engine/EngineTestSupport.h"

#include "data/QelDS.h"
#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/db/DbMemory.h"

#include <gtest/gtest.h>

namespace qel::test {

// A label that refers to a variable through a published property of its own.
class TRefLabel : public TControl {
  QEL_CLASS(TRefLabel, TControl)
public:
  explicit TRefLabel(TComponent* owner) : TControl(owner) {}
  TWmrVar* Shown() const { return FShown; }
  void SetShown(TWmrVar* v) { FShown = v; }

private:
  // A plain pointer that nothing else reports to the page; the published property is the way to
  // find the reference.
  TWmrVar* FShown = nullptr;
};

// Publishes Shown as a component reference. The Label case of VarUsedTest depends on it, because
// inserting the label tells the page nothing about the variable.
QEL_DEFINE_CLASS(TRefLabel, c) { c.Component("Shown", &TRefLabel::Shown, &TRefLabel::SetShown); }

namespace {

// The report page as the host of levels, variables and guides.
class PageVariablesTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    page = MakePage();
    // These are the names MakePage gives its bands; the lookup below casts the result without a
    // check, so they must match. The levels become HeadLevel, PageHeadLevel and DetailLevel, which
    // the tests look up by name.
    for (const char* name : {"Head", "PageHead", "Detail"}) {
      auto* level = NewComponent<TWmrLevel>(Form());
      level->SetName(QString::fromLatin1(name) + "Level");
      level->SetParent(page);
      static_cast<TWmrBand*>(Form()->FindComponent(QString::fromLatin1(name)))->SetUpdatelevel(level);
    }
  }
  // Sets no update level, so a level found on the variable later was assigned by the page or by
  // loading.
  template <class V> V* AddVar(const char* name) {
    auto* v = NewComponent<V>(Form());
    v->SetName(QString::fromLatin1(name));
    v->SetParent(page);
    return v;
  }
  TWmrGrouppage* page = nullptr;
};

TEST_F(PageVariablesTest, LoadedVariablesTakeTheBandsLevels) {
  AddVar<TWmrDBVar>("Amount");
  AddVar<TWmrPageVar>("PageNo");
  AddVar<TWmrDateTimeVar>("When");
  AddVar<TWmrTotalvar>("Sum")->SetVariable(static_cast<TWmrVar*>(Form()->FindComponent("Amount")));
  auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
  guide->SetName("Guide");
  guide->SetParent(page);
  const QString text = RootToText(Form());

  // A second form, so the levels compared below must be the copy's own components and not those of
  // the form that was written.
  auto copy = NewForm();
  RootFromText(text, copy.get());
  auto level = [&](const char* var) {
    auto* v = dynamic_cast<TWmrVar*>(copy->FindComponent(var));
    // A variable that is missing from the copy gives nullptr, which fails against the level
    // expected for it.
    return v ? v->UpdateLevel() : nullptr;
  };
  EXPECT_EQ(level("Amount"), copy->FindComponent("DetailLevel"));
  EXPECT_EQ(level("Sum"), copy->FindComponent("DetailLevel"));
  EXPECT_EQ(level("PageNo"), copy->FindComponent("PageHeadLevel"));
  EXPECT_EQ(level("When"), copy->FindComponent("HeadLevel"));
  auto* loadedPage = dynamic_cast<TWmrPage*>(copy->FindComponent("ReportPage"));
  ASSERT_NE(loadedPage, nullptr);
  ASSERT_NE(loadedPage->VarList(), nullptr);
  // Amount, PageNo, When and Sum: a total is listed among all variables and once more in
  // TotalVars.
  EXPECT_EQ(loadedPage->VarList()->size(), 4u);
  ASSERT_NE(loadedPage->TotalVars(), nullptr);
  EXPECT_EQ(loadedPage->TotalVars()->front(), copy->FindComponent("Sum"));
  ASSERT_NE(loadedPage->DataSourceList(), nullptr);
  EXPECT_EQ(loadedPage->DataSourceList()->size(), 1u);
}

TEST_F(PageVariablesTest, RunOpensDataThroughThePagesManager) {
  auto* data = NewComponent<TQelMemDataSet>(Form());
  data->FieldDefs().Add("amount", ftFloat);
  data->AppendRecord({2.5});
  auto* source = NewComponent<TDataSource>(Form());
  source->SetDataSet(data);
  auto* amount = AddVar<TWmrDBVar>("Amount");
  amount->SetDataSource(source);
  amount->SetDataField("amount");
  // Running has to be set before Initialize, which then opens the data set by way of the page's
  // manager.
  amount->SetRunning(true);
  amount->Initialize();
  EXPECT_TRUE(data->Active());
  ASSERT_NE(page->DataSourceManager(), nullptr);
  EXPECT_EQ(page->DataSourceManager()->DSList().size(), 1u);
  // Asks for a new value, so that AsFloat delivers the 2.5 of the record.
  amount->SetUpdateMode(umNeedUpdate);
  EXPECT_EQ(amount->AsFloat(), 2.5);
  page->DataSourceManager()->CloseDataSources();
  EXPECT_FALSE(data->Active());
}

TEST_F(PageVariablesTest, GuideFallsBackToTheDetailBandsLevel) {
  auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
  guide->SetParent(page);
  // Another level than the fallback, so the change after the Free below can be seen. The guide
  // must not hold on to the freed level.
  guide->SetUpdateLevel(static_cast<TWmrLevel*>(Form()->FindComponent("HeadLevel")));
  Form()->FindComponent("HeadLevel")->Free();
  EXPECT_EQ(guide->UpdateLevel(), Form()->FindComponent("DetailLevel"));
}

struct UseCase {
  const char* name;
  // Chooses which kind of object refers to Amount; Nothing is the counter-check, where VarUsed
  // must say no.
  enum { Nothing, Label, Total, Group } by;
};

class VarUsedTest : public PageVariablesTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(VarUsedTest, FindsEveryKindOfReference) {
  auto* amount = AddVar<TWmrDBVar>("Amount");
  auto* other = AddVar<TWmrDBVar>("Other");
  switch (GetParam().by) {
  case UseCase::Nothing: break;
  case UseCase::Label: {
    auto* label = NewComponent<TRefLabel>(Form());
    label->SetShown(amount);
    // VarUsed can only look through labels the page knows, hence the insertion after the reference
    // is set.
    page->InsertLabel(label);
    break;
  }
  case UseCase::Total: AddVar<TWmrTotalvar>("Sum")->SetVariable(amount); break;
  case UseCase::Group: MakeGroup(page, QStringLiteral("G"), 0)->SetVariable(amount); break;
  }
  EXPECT_EQ(page->VarUsed(amount), GetParam().by != UseCase::Nothing);
  // Other is never referred to, so it must stay unused in each case, also when Amount is in use.
  EXPECT_FALSE(page->VarUsed(other));
}

INSTANTIATE_TEST_SUITE_P(References, VarUsedTest,
                         ::testing::Values(UseCase{"Nothing", UseCase::Nothing}, UseCase{"Label", UseCase::Label},
                                           UseCase{"Total", UseCase::Total}, UseCase{"Group", UseCase::Group}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::test
