// The report button: its overrides, the run, the event before it and the parents it refuses.
#include "tests/engine/EngineTestSupport.h"

#include "engine/WmrBtn.h"

namespace qel::test {
namespace {

// Fixture with a button on the form, beside the report it starts. The handlers write into one
// list, Events, so a test can read from it whether the run and the click happened and in which
// order.
class ReportButtonTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Page = MakePage();
    Report = static_cast<TWmrReport*>(Page->Parent());
    // Set to true so that bpDefault has something to leave alone and bpNoPrompt something to
    // change.
    Report->SetPrompt(true);
    // The run asks this; it answers "go" without a window.
    Report->OnPromptPrint = TWmrPromptPrintEvent([this](TWmrPage*, bool& ok) {
      // Counted, so that a prompt asked twice would be noticed as well as one left out.
      ++Prompts;
      ok = true;
    });
    Report->OnBeforePrint = TWmrReportPrintEvent([this](TWmrReport*) { Events << "run"; });
    // A report without data still runs (its header and footers).
    Page->OnDataStart = TNotifyEvent([this](TObject*) { Page->SetDataIsFinished(true); });
    Button = NewComponent<TWmrReportButton>(Form());
    Button->SetParent(Form());
    Button->SetReport(Report);
    Button->OnClick = TNotifyEvent([this](TObject*) { Events << "click"; });
  }
  TWmrGrouppage* Page = nullptr;
  TWmrReport* Report = nullptr;
  TWmrReportButton* Button = nullptr;
  QStringList Events;
  int Prompts = 0;
};

struct OverrideCase {
  const char* name;
  TWmrBtnDest dest;
  TWmrBtnPrompt prompt;
  TWmrBtnDataRange range;
  // The state after the choices are applied. A default choice keeps what was there before:
  // destFile, a prompt and all records.
  TWmrDestination expectDest;
  bool expectPrompt;
  TWmrDataRange expectRange;
};

class ButtonOverrideTest : public ReportButtonTest, public ::testing::WithParamInterface<OverrideCase> {};

// The overrides apply before the run and stay on the report afterwards; then OnClick follows.
TEST_P(ButtonOverrideTest, AppliesItsChoicesThenRunsThenClicks) {
  const OverrideCase& c = GetParam();
  // The destination before the click. The screen and printer rows must replace it; the default row
  // must find it unchanged.
  Page->PageSetup()->SetDestination(destFile);
  Page->SetQelFileName(QString());
  Button->SetDestination(c.dest);
  Button->SetPrompt(c.prompt);
  Button->SetDataRange(c.range);
  TObject* given = nullptr;
  Button->OnBeforeRun = TWmrOnBeforeRunEvent([&](TObject* setup) {
    given = setup;
    // What the run will use once it starts.
    Events << QStringLiteral("before %1").arg(Page->PageSetup()->Destination());
    // Sent back to a file once the choice has been noted, so the run itself opens no preview and
    // needs no printer. This also means the destination can't be checked after the click; it is
    // checked through the "before" entry.
    Page->PageSetup()->SetDestination(destFile);
  });
  Button->Click();
  EXPECT_EQ(given, Page->PageSetup());
  // One comparison covers both the chosen destination and the order: overrides, OnBeforeRun, run,
  // OnClick.
  EXPECT_EQ(Events, QStringList({QStringLiteral("before %1").arg(c.expectDest), "run", "click"}));
  EXPECT_EQ(Report->Prompt(), c.expectPrompt);
  EXPECT_EQ(Prompts, c.expectPrompt ? 1 : 0);
  EXPECT_EQ(Page->DataRange(), c.expectRange);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ButtonOverrideTest,
    ::testing::Values(OverrideCase{"AllDefault", bdDefault, bpDefault, brDefault, destFile, true, drAllRecords},
                      OverrideCase{"ScreenWithoutPrompt", bdScreen, bpNoPrompt, brDefault, destScreen, false, drAllRecords},
                      OverrideCase{"PrinterOneRecord", bdPrinter, bpPrompt, brSingleRecord, destPrinter, true,
                                   drSingleRecord}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportButtonTest, ARaisingOnBeforeRunCancelsTheRunSilently) {
  QStringList shown;
  // Collects whatever reaches the application's handler; an exception from OnBeforeRun must end
  // inside the button and never get here.
  Application()->OnException = TExceptionEvent([&](TObject*, const std::exception& e) { shown << e.what(); });
  Button->OnBeforeRun = TWmrOnBeforeRunEvent([](TObject*) { throw Exception(QStringLiteral("not now")); });
  Button->Click();
  // The handler refers to the local list, which is gone after the test, so it must be taken off
  // again.
  Application()->OnException = {};
  // Only the run is cancelled: OnClick still follows.
  EXPECT_EQ(Events, QStringList({"click"}));
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ReportButtonTest, WithoutItsReportOnlyClicks) {
  // The button must let go of the report when it is freed, or the click would reach a destroyed
  // object.
  Report->Free();
  EXPECT_EQ(Button->Report(), nullptr);
  Button->Click();
  EXPECT_EQ(Events, QStringList({"click"}));
}

TEST_F(ReportButtonTest, ReportPageAndBandAreRefusedAsParents) {
  // The element type is spelled out because the three pointers have different classes and no
  // common type could be deduced.
  for (TWinControl* parent : std::initializer_list<TWinControl*>{Report, Page, Page->Detail()}) {
    SCOPED_TRACE(parent->ClassName().toStdString());
    EXPECT_THROW(Button->SetParent(parent), EAbort);
    // The refusal comes before any change, so the button keeps its old parent.
    EXPECT_EQ(Button->Parent(), Form());
  }
}

TEST_F(ReportButtonTest, ChoicesAreAlwaysStored) {
  const TClassInfo& info = TWmrReportButton::StaticClass();
  for (const char* name : {"Destination", "Prompt", "DataRange"}) {
    SCOPED_TRACE(name);
    const TPropInfo* prop = info.FindProperty(QString::fromLatin1(name));
    ASSERT_NE(prop, nullptr);
    // Nothing has been chosen on this button, and still no property may count as default;
    // otherwise it would be left out of the stored form.
    EXPECT_FALSE(prop->IsDefaultValue(*Button));
  }
}

} // namespace
} // namespace qel::test
