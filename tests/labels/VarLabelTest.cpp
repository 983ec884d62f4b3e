// Variable labels: the formatted value, repeats suppressed, memo values and the refused total.
#include "tests/labels/LabelTestSupport.h"

#include "data/WmrTotal.h"
#include "labels/WmrShape.h"
#include "platform/rtl/RtlExceptions.h"

namespace qel::test {
namespace {

// Takes a variable's value through a label to the printed record. MakeVar sets name, parent and
// type before it calls Initialize, a test then points a label at the variable, and after printing
// it reads the records back through Finish. The check box test instead gives each row an output of
// its own and reads that one. The tests for a refused and a removed variable print nothing and
// look at what the label still holds.
class VarLabelTest : public LabelTest {
protected:
  TWmrVar* MakeVar(const QString& name, TWmrDataTypes type) {
    auto* var = NewComponent<TWmrVar>(Form());
    var->SetName(name);
    var->SetParent(Page);
    var->SetDataType(type);
    var->Initialize();
    return var;
  }
};

TEST_F(VarLabelTest, PrintsTheVariablesValueAndSuppressesARepeat) {
  TWmrVar* customer = MakeVar(QStringLiteral("Customer"), dtypeString);
  auto* label = MakeLabel<TWmrvarlabel>(QStringLiteral("CustomerLabel"), 10, 5, 120, 20);
  label->SetVariable(customer);
  label->SetSuppressRepeats(true);
  label->SetBorderType(btSingle);
  EXPECT_EQ(label->GetDisplayText(), "Customer");
  customer->SetAsString(QStringLiteral("Acme"));
  label->Print(Page, 100);
  // Makes "Acme" the last value, which is what turns the next Print into a repeat. The first Print
  // came before this call and so still shows its text.
  customer->UpdateLast();
  // The next record holds the same value: no text, no border.
  label->Print(Page, 100);
  customer->SetAsString(QStringLiteral("Brill"));
  label->Print(Page, 100);
  // Three Print calls leave two Textout records, since the middle one is suppressed. The "page 1"
  // entry comes from the page itself.
  EXPECT_EQ(J(Finish({"Textout"})), J({"page 1", "21 Textout 62 123 \"Acme\"", "21 Textout 62 123 \"Brill\""}));
}

TEST_F(VarLabelTest, WithoutSuppressionARepeatPrintsAgain) {
  TWmrVar* customer = MakeVar(QStringLiteral("Customer"), dtypeString);
  auto* label = MakeLabel<TWmrvarlabel>(QStringLiteral("CustomerLabel"), 10, 5, 120, 20);
  label->SetVariable(customer);
  customer->SetAsString(QStringLiteral("Acme"));
  customer->UpdateLast();
  label->Print(Page, 100);
  // The value is a repeat by now, as UpdateLast ran before Print. The two entries are the page
  // line and one Textout.
  EXPECT_EQ(Finish({"Textout"}).size(), 2);
}

TEST_F(VarLabelTest, AMemoVariablePrintsAsAMemo) {
  TWmrVar* notes = MakeVar(QStringLiteral("Notes"), dtypeMemo);
  auto* label = MakeLabel<TWmrvarlabel>(QStringLiteral("NotesLabel"), 0, 0, 300, 60);
  label->SetVariable(notes);
  EXPECT_TRUE(label->IsMemo());
  label->SetWrapText(true);
  notes->SetAsString(QStringLiteral("first\r\nsecond"));
  label->StartPrint();
  label->PrintHeight(Page, 200, 0);
  const QStringList text = Finish({"TextJustify"});
  // One page line plus one record for each of the two memo lines. The assertion stops the test
  // here on another count, because the indexes 1 and 2 below would be out of range.
  ASSERT_EQ(text.size(), 3) << J(text);
  EXPECT_EQ(text[1].section(u'"', 1, 1), "first");
  EXPECT_EQ(text[2].section(u'"', 1, 1), "second");
}

TEST_F(VarLabelTest, ATotalVariableIsRefusedWithItsName) {
  auto* total = NewComponent<TWmrTotalvar>(Form());
  total->SetName(QStringLiteral("Sales"));
  auto* label = MakeLabel<TWmrvarlabel>(QStringLiteral("SalesLabel"), 0, 0, 100, 20);
  try {
    label->SetVariable(total);
    // FAIL returns from the test and, unlike the refusal, does not arrive in the catch block
    // below.
    FAIL() << "accepted a total variable";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Sales"))) << qPrintable(e.Message());
  }
  // The refused total must not stay behind in the label after the exception.
  EXPECT_EQ(label->Variable(), nullptr);
}

TEST_F(VarLabelTest, ARemovedVariableIsDropped) {
  TWmrVar* customer = MakeVar(QStringLiteral("Customer"), dtypeString);
  auto* label = MakeLabel<TWmrvarlabel>(QStringLiteral("CustomerLabel"), 0, 0, 100, 20);
  label->SetVariable(customer);
  // The label still points at the variable when it is freed, so it has to let go of the pointer by
  // itself. Afterwards its data is empty text.
  customer->Free();
  EXPECT_EQ(label->Variable(), nullptr);
  EXPECT_EQ(label->GetDataNow(), "");
}

} // namespace
} // namespace qel::test

namespace qel::test {
namespace {

TEST_F(VarLabelTest, ACheckBoxShowsItsVariableAndIsCheckedWithoutOne) {
  struct Row {
    const char* Name;
    int Value;  // -1: no variable
    int Marks;
  };
  // Marks is the expected number of DrawCheckBox records. With -1 the box never gets a variable
  // and is still expected to draw its mark.
  const Row rows[] = {{"NoVariableIsChecked", -1, 1}, {"TrueIsChecked", 1, 1}, {"FalseIsEmpty", 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    Page->SetPrintTo(&out);
    out.BeginDoc();
    auto* box = MakeLabel<TWmrCheckLabel>(QString::fromLatin1(r.Name), 10, 5, 12, 12);
    box->SetBorderType(btSingle);
    box->SetCheckStyle(csCheck);
    TWmrVar* paid = nullptr;
    if (r.Value >= 0) {
      paid = MakeVar(QStringLiteral("Paid"), dtypeBoolean);
      paid->SetAsBoolean(r.Value == 1);
      box->SetVariable(paid);
    }
    box->Print(Page, 100);
    out.EndPage();
    out.EndDoc();
    const QStringList records = PageRecords(*out.QelFile());
    EXPECT_EQ(Named(records, {"DrawCheckBox"}).size(), r.Marks);
    // The count is four in each row, so the value decides about the mark alone.
    EXPECT_EQ(Named(records, {"FillRect"}).size(), 4);
    box->Free();
    // The second and third rows both name their variable "Paid" on the same form, so the first one
    // has to be gone before the next is made.
    if (paid) paid->Free();
  }
  // Each row's output is local to its pass of the loop, so the page is pointed back at the
  // fixture's own output before the test ends.
  Page->SetPrintTo(&Out);
}

} // namespace
} // namespace qel::test
