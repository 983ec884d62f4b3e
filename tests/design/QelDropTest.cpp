// The label utility: labels made in click order with their kinds, formats and sizes, laid out in
// rows and columns, the overflow answers, dividers and undo.
#include "design/QelDrop.h"

#include "data/WmrTotal.h"
#include "design/PageMan.h"
#include "labels/WmrImage.h"
#include "labels/WmrShape.h"
#include "labels/WmrTotalLabel.h"
#include "platform/db/DbMemory.h"
#include "platform/ide/Dialogs.h"
#include "platform/ide/FormDesigner.h"
#include "tests/design/DesignTestSupport.h"

namespace qel::test {
namespace {

// Each test runs the label utility on a fresh design page with its own designer, page manager and
// scripted dialogs. The usual course is to make variables with Var, select them with Pick or
// PickAll, set the layout buttons, prepare an Answer if the row will overflow, and then call
// DropLabels. The results are read from the utility's lists and from the bands.
class QelDropTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FPage = MakeDesignPage();
    Designer = std::make_unique<TFormDesigner>(Form());
    Dialogs = std::make_unique<TScriptedDialogs>();
    // The manager and the utility are made without an owner, so the smart pointers of the fixture
    // hold them and TearDown decides when they go.
    Manager.reset(NewComponent<TWmrPageManager>(nullptr));
    Manager->SetPage(FPage);
    Manager->SetPageDesigner(Designer.get());
    // The link between page and manager is set in both directions, here and by SetPage above.
    FPage->SetPageManager(Manager.get());
    Drop.reset(NewComponent<TQelDropLabels>(nullptr));
    Drop->Page = FPage;
  }
  void TearDown() override {
    // Released in reverse order of creation, because the utility works on the page and the manager
    // refers to the designer.
    Drop.reset();
    Manager.reset();
    Dialogs.reset();
    Designer.reset();
    DesignTest::TearDown();
  }

  // The type defaults to string, so tests that only care about order or placing can leave it out.
  // Another variable class is named as the template argument, as in Var<TWmrDBVar>.
  template <class V = TWmrExprVar> V* Var(const QString& name, TWmrDataTypes type = dtypeString) {
    auto* var = NewComponent<V>(Form());
    var->SetName(name);
    var->SetParent(FPage);
    var->SetDataType(type);
    return var;
  }
  // Fills the lists ("All") and selects the rows of these variables in this order.
  void Pick(std::initializer_list<TWmrVar*> vars) {
    // The list must be filled after the variables exist, otherwise IndexOfObject finds no row for
    // them.
    Drop->FillComboBoxes();
    for (TWmrVar* v : vars) {
      const Integer row = Drop->QelVariableList->IndexOfObject(v);
      // A fatal assertion in a helper leaves only the helper; the test itself runs on and then
      // usually fails at its count of labels.
      ASSERT_GE(row, 0);
      Drop->QelVariableList->SetSelected(row, true);
      // The click handler runs after each single selection. This lets the utility see the rows
      // arrive one by one and keep the order of clicks, which the selected state of the rows alone
      // does not tell.
      Drop->QelVariableListClick();
    }
  }
  // The answer to the overflow question: the radio button chosen, then Ok or Cancel.
  void Answer(TRadioButton* TQelFastAskForm::*choice, bool ok = true) {
    // The handler runs later, inside DropLabels, so it captures the choice and the button by
    // value.
    Dialogs->SetModalHandler([choice, ok](TCustomForm* form) -> TModalResult {
      auto* ask = dynamic_cast<TQelFastAskForm*>(form);
      // Any other modal form is cancelled, so an unexpected dialog cannot pass for an answer to
      // the overflow question.
      if (!ask) return mrCancel;
      ((*ask).*choice)->SetChecked(true);
      if (ok) ask->OkBtnClick();
      else ask->CancelBtnClick();
      // The result is whatever the form's own button handler has set, so the form's Ok and Cancel
      // code is exercised too.
      return ask->ModalResult();
    });
  }
  // Looks at the direct children of the band only. Dividers are labels too and are counted: three
  // value labels with two dividers between them give 5.
  std::vector<TWmrLabel*> LabelsOn(TWmrBand* band) const {
    std::vector<TWmrLabel*> labels;
    for (Integer i = 0; i < band->ControlCount(); ++i)
      if (auto* l = dynamic_cast<TWmrLabel*>(band->Controls(i))) labels.push_back(l);
    return labels;
  }
  // Enough integer variables for a row wider than the page.
  std::vector<TWmrVar*> ManyVars(int n) {
    // The names are V0, V1 and so on from zero, so a second call in the same test would repeat
    // them.
    std::vector<TWmrVar*> vars;
    for (int i = 0; i < n; ++i) vars.push_back(Var(QStringLiteral("V%1").arg(i), dtypeInteger));
    return vars;
  }
  // Does the work of Pick for lists built at run time, which an initializer list cannot take.
  void PickAll(const std::vector<TWmrVar*>& vars) {
    Drop->FillComboBoxes();
    for (TWmrVar* v : vars) {
      Drop->QelVariableList->SetSelected(Drop->QelVariableList->IndexOfObject(v), true);
      Drop->QelVariableListClick();
    }
  }

  TWmrGrouppage* FPage = nullptr;
  std::unique_ptr<TFormDesigner> Designer;
  std::unique_ptr<TScriptedDialogs> Dialogs;
  TComponentPtr<TWmrPageManager> Manager;
  TComponentPtr<TQelDropLabels> Drop;
};

// The variables are made as A, B, C but clicked as C, A, B, so the order of creation and the order
// of the clicks cannot be confused.
TEST_F(QelDropTest, LabelsFollowTheOrderOfSelection) {
  TWmrVar* a = Var(QStringLiteral("A"));
  TWmrVar* b = Var(QStringLiteral("B"));
  TWmrVar* c = Var(QStringLiteral("C"));
  Pick({c, a, b});
  Drop->DropLabels(FPage->Detail(), 8, 4);
  ASSERT_EQ(Drop->VarLabelList.size(), 3u);
  std::vector<TWmrVar*> order;
  // Starts below any valid place, so the first label passes and each later one must lie strictly
  // further right.
  Integer x = -1;
  for (TWmrLabel* l : Drop->VarLabelList) {
    order.push_back(static_cast<TWmrvarlabel*>(l)->Variable());
    EXPECT_GT(l->Left(), x);
    x = l->Left();
  }
  EXPECT_EQ(order, (std::vector<TWmrVar*>{c, a, b}));
  // The new labels are the designer's selection.
  EXPECT_EQ(Designer->GetSelections().size(), 3u);
}

// Two integer labels side by side: the first starts at the drop point, 8, and the next follows
// after its width and a gap of 10. With a width of 50 the second would start at 68.
TEST_F(QelDropTest, IntegersInARowRightAlignedWithNumberFormat) {
  TWmrVar* a = Var(QStringLiteral("A"), dtypeInteger);
  TWmrVar* b = Var(QStringLiteral("B"), dtypeInteger);
  Pick({a, b});
  Drop->DropLabels(FPage->Detail(), 8, 4);
  ASSERT_EQ(Drop->VarLabelList.size(), 2u);
  auto* first = static_cast<TWmrvarlabel*>(Drop->VarLabelList[0]);
  auto* second = static_cast<TWmrvarlabel*>(Drop->VarLabelList[1]);
  EXPECT_EQ(first->Left(), 8);
  EXPECT_EQ(second->Left(), 8 + first->Width() + 10);
  for (TWmrvarlabel* l : {first, second}) {
    EXPECT_EQ(l->Top(), 4);
    EXPECT_EQ(l->AlignHorizontal(), laRight);
    EXPECT_EQ(l->DataFormat()->FloatFormat(), ffNumber);
    // The absolute value is taken because a font height can be negative: -13 and 13 both give a
    // row height of 19.
    EXPECT_EQ(l->Height(), std::abs(FPage->Detail()->Font()->Height()) + 6);
  }
  EXPECT_EQ(first->Name(), QStringLiteral("varlabel"));
  // The first label takes the plain base name; the next one gets a number to keep names on the
  // form unique.
  EXPECT_EQ(second->Name(), QStringLiteral("varlabel1"));
}

TEST_F(QelDropTest, KindsFormatsAndSizesByDataType) {
  // Expected sizes are given as multiples of the resolution, so the table holds on any screen:
  // images are one inch square and memos two inches wide.
  const Integer ppi = Drop->PixelsPerInch();
  struct Case {
    const char* Name;
    TWmrDataTypes Type;
    const TClassInfo* Class;
    Integer Width, Height;  // 0: not checked
    // Checks what is particular to the kind; it runs after the class has been compared, but a
    // failed comparison does not stop it.
    std::function<void(TWmrLabel*)> Check;
  };
  const Integer rowHeight = std::abs(FPage->Detail()->Font()->Height()) + 6;
  const Case cases[] = {
      {"Boolean", dtypeBoolean, &TWmrCheckLabel::StaticClass(), 12, 12,
       [](TWmrLabel* l) { EXPECT_EQ(l->BorderType(), btSingle); }},
      {"graphic", dtypeGraphic, &TWmrImageLabel::StaticClass(), ppi, ppi, [](TWmrLabel*) {}},
      {"blob", dtypeBlob, &TWmrImageLabel::StaticClass(), ppi, ppi, [](TWmrLabel*) {}},
      {"memo", dtypeMemo, &TWmrvarlabel::StaticClass(), 2 * ppi, rowHeight,
       [](TWmrLabel* l) {
         EXPECT_TRUE(l->WrapText());
         EXPECT_TRUE(l->Stretch());
       }},
      {"float", dtypeFloat, &TWmrvarlabel::StaticClass(), 0, rowHeight,
       [](TWmrLabel* l) {
         auto* v = static_cast<TWmrvarlabel*>(l);
         EXPECT_EQ(v->DataFormat()->FloatFormat(), ffNumber);
         EXPECT_EQ(v->DataFormat()->Digits(), 2);
         EXPECT_EQ(v->AlignHorizontal(), laRight);
       }},
      {"date and time", dtypeDateTime, &TWmrvarlabel::StaticClass(), ppi, rowHeight,
       [](TWmrLabel* l) { EXPECT_EQ(static_cast<TWmrvarlabel*>(l)->DataFormat()->DisplayFormat(), QStringLiteral("ddddd")); }},
  };
  // The variables of earlier cases stay on the page, so each case needs a name of its own: K0, K1
  // and so on.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TWmrVar* v = Var(QStringLiteral("K%1").arg(n++), c.Type);
    // Both the selection of the list and the utility's own record of clicks are emptied. Otherwise
    // the variable of the previous case could be dropped again and the count of one label would
    // not hold.
    Drop->QelVariableList->ClearSelection();
    Drop->SelectedList.clear();
    Pick({v});
    Drop->DropLabels(FPage->Detail(), 0, 0);
    ASSERT_EQ(Drop->VarLabelList.size(), 1u);
    TWmrLabel* l = Drop->VarLabelList[0];
    // Compares the address of the class information, so a label of a derived class does not pass
    // for its base class.
    EXPECT_EQ(&l->ClassInfo(), c.Class);
    if (c.Width) EXPECT_EQ(l->Width(), c.Width);
    if (c.Height) EXPECT_EQ(l->Height(), c.Height);
    c.Check(l);
  }
}

// A total variable is picked through its own entry in the selection box, and must become a total
// label bound to it, with number format, two digits and a width of one inch.
TEST_F(QelDropTest, TotalVariableBecomesATotalLabel) {
  auto* total = NewComponent<TWmrTotalvar>(Form());
  total->SetName(QStringLiteral("Sum"));
  total->SetParent(FPage);
  Drop->FillComboBoxes();
  Drop->VariableSelection->Choose(2);  // "Total"
  // With exactly one row in the list, row 0 below is sure to be the total.
  ASSERT_EQ(Drop->QelVariableList->Count(), 1);
  Drop->QelVariableList->SetSelected(0, true);
  Drop->QelVariableListClick();
  Drop->DropLabels(FPage->Detail(), 0, 0);
  ASSERT_EQ(Drop->VarLabelList.size(), 1u);
  auto* label = dynamic_cast<TWmrTotalvarLabel*>(Drop->VarLabelList[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->TotalVariable(), total);
  EXPECT_EQ(label->DataFormat()->FloatFormat(), ffNumber);
  EXPECT_EQ(label->DataFormat()->Digits(), 2);
  EXPECT_EQ(label->Width(), Drop->PixelsPerInch());
}

// Runs the four combinations of direction and caption place with the same two variables. In the
// checks t and v are the caption and value label of Alpha, t2 and v2 those of Beta.
TEST_F(QelDropTest, CaptionsPlacedByLayout) {
  TWmrVar* a = Var(QStringLiteral("Alpha"));
  TWmrVar* b = Var(QStringLiteral("Beta"));
  struct Case {
    const char* Name;
    // Pointers to members name the buttons, so the table does not depend on a particular utility
    // object; they are applied to Drop in the loop.
    TSpeedButton* TQelDropLabels::*Layout;
    TSpeedButton* TQelDropLabels::*Place;
    std::function<void(TWmrLabel* t, TWmrLabel* v, TWmrLabel* t2, TWmrLabel* v2)> Check;
  };
  const Case cases[] = {
      {"vertical, captions left", &TQelDropLabels::sbVert, &TQelDropLabels::sbLeft,
       [](TWmrLabel* t, TWmrLabel* v, TWmrLabel*, TWmrLabel* v2) {
         EXPECT_EQ(t->AlignHorizontal(), laRight);
         EXPECT_EQ(v->AlignHorizontal(), laLeft);
         EXPECT_EQ(t->Left() + t->Width(), v->Left() - 3);
         EXPECT_EQ(t->Top(), v->Top());
         EXPECT_EQ(v2->Top(), v->Top() + v->Height() + 5);
       }},
      {"vertical, captions above", &TQelDropLabels::sbVert, &TQelDropLabels::sbTop,
       [](TWmrLabel* t, TWmrLabel* v, TWmrLabel* t2, TWmrLabel*) {
         EXPECT_EQ(v->Top(), t->Top() + t->Height() + 2);
         EXPECT_EQ(t2->Top(), v->Top() + v->Height() + 5);
       }},
      {"horizontal, captions left", &TQelDropLabels::sbHoriz, &TQelDropLabels::sbLeft,
       [](TWmrLabel* t, TWmrLabel* v, TWmrLabel* t2, TWmrLabel*) {
         EXPECT_EQ(v->Left(), t->Left() + t->Width() + 2);
         EXPECT_EQ(t2->Left(), v->Left() + v->Width() + 10);
       }},
      {"horizontal, captions above", &TQelDropLabels::sbHoriz, &TQelDropLabels::sbTop,
       [](TWmrLabel* t, TWmrLabel* v, TWmrLabel* t2, TWmrLabel*) {
         EXPECT_EQ(v->Left(), t->Left());
         EXPECT_EQ(v->Top(), t->Top() + t->Height() + 2);
         // The wider of caption and value sets the column. With widths of 40 and 60 and the first
         // caption at 120, the next caption starts at 120 + 60 + 10 = 190.
         EXPECT_EQ(t2->Left(), t->Left() + std::max(t->Width(), v->Width()) + 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->Press((*Drop).*(c.Layout));
    Drop->Press((*Drop).*(c.Place));
    Drop->QelVariableList->ClearSelection();
    Drop->SelectedList.clear();
    Pick({a, b});
    // The caption band is chosen after Pick, because Pick refills the boxes through
    // FillComboBoxes.
    Drop->TextBand->SetItemIndex(Drop->TextBand->IndexOf(FPage->Detail()->Name()));
    Drop->DropLabels(FPage->Detail(), 120, 10);
    // Labels of earlier cases stay on the band, but the lists hold the last drop only, so the
    // counts remain two.
    ASSERT_EQ(Drop->VarLabelList.size(), 2u);
    ASSERT_EQ(Drop->TextLabelList.size(), 2u);
    TWmrLabel* t = Drop->TextLabelList[0];
    EXPECT_EQ(t->Caption(), QStringLiteral("Alpha"));
    c.Check(t, Drop->VarLabelList[0], Drop->TextLabelList[1], Drop->VarLabelList[1]);
  }
}

// Dividers are asked for, yet a wrapped drop must end without them. The overflow question comes
// once for the whole drop, not once for each row.
TEST_F(QelDropTest, WrappedRowContinuesBelowWithoutDividers) {
  Drop->Press(Drop->sbHorizdiv);
  PickAll(ManyVars(30));
  Answer(&TQelFastAskForm::Wrap);
  Drop->DropLabels(FPage->Detail(), 8, 4);
  ASSERT_EQ(Dialogs->ModalForms().size(), 1u);
  Integer lowest = 0;
  bool secondRow = false;
  for (TWmrLabel* l : Drop->VarLabelList) {
    EXPECT_LE(l->Left() + l->Width(), FPage->PageWidth());
    // The first row is recognised by the top of the drop point, 4. Its lowest edge is the base
    // from which the second row is measured.
    if (l->Top() == 4) lowest = std::max(lowest, l->Top() + l->Height());
  }
  for (TWmrLabel* l : Drop->VarLabelList)
    if (l->Top() != 4) {
      EXPECT_EQ(l->Top(), lowest + 5);
      secondRow = true;
      // Only the first label below the first row is compared, since later ones may belong to a
      // third row or beyond.
      break;
    }
  EXPECT_TRUE(secondRow);
  EXPECT_TRUE(Drop->VarDivList.empty());
  // The band grew to hold the second row.
  EXPECT_GE(FPage->Detail()->Height(), Drop->VarLabelList.back()->Top() + Drop->VarLabelList.back()->Height());
}

// With 60 integers the labels fall to the minimum width of half an inch. The test makes no claim
// that the row then fits the page.
TEST_F(QelDropTest, ShrinkingBelowAQuarterGivesEveryLabelTheMinimum) {
  std::vector<TWmrVar*> vars = ManyVars(60);
  TWmrVar* check = Var(QStringLiteral("Flag"), dtypeBoolean);
  // The check label goes into second place, so the labels after it show whether its fixed width is
  // counted in the running position.
  vars.insert(vars.begin() + 1, check);
  PickAll(vars);
  Answer(&TQelFastAskForm::Shrink);
  Drop->DropLabels(FPage->Detail(), 0, 0);
  const Integer minimum = Drop->PixelsPerInch() / 2;
  // At 96 pixels per inch the minimum is 48: V0 stands at 0, the check label at 58 and V1 at 58 +
  // 12 + 10 = 80.
  Integer x = 0;
  for (TWmrLabel* l : Drop->VarLabelList) {
    EXPECT_EQ(l->Left(), x);
    // Check labels keep their size and only move along.
    EXPECT_EQ(l->Width(), dynamic_cast<TWmrCheckLabel*>(l) ? 12 : minimum);
    x += l->Width() + 10;
  }
}

// Twelve labels can be narrowed enough to fit: none may be lost, and the last must end within the
// page.
TEST_F(QelDropTest, ShrinkingToFitSpreadsTheExcess) {
  PickAll(ManyVars(12));
  Answer(&TQelFastAskForm::Shrink);
  Drop->DropLabels(FPage->Detail(), 0, 0);
  ASSERT_EQ(Drop->VarLabelList.size(), 12u);
  TWmrLabel* last = Drop->VarLabelList.back();
  EXPECT_LE(last->Left() + last->Width(), FPage->PageWidth());
}

// The band and the utility's list must agree on what was kept. The integer labels are alike, so
// the last kept width also stands for the first deleted one: on a width of 600, a row ending at
// 590 with labels of 50 would need 650.
TEST_F(QelDropTest, DeletingExcessKeepsExactlyTheLabelsWithinThePage) {
  PickAll(ManyVars(30));
  Answer(&TQelFastAskForm::Delete);
  Drop->DropLabels(FPage->Detail(), 8, 4);
  const std::vector<TWmrLabel*> kept = LabelsOn(FPage->Detail());
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.size(), Drop->VarLabelList.size());
  Integer rightmost = 0;
  for (TWmrLabel* l : kept) rightmost = std::max(rightmost, l->Left() + l->Width());
  EXPECT_LE(rightmost, FPage->PageWidth());
  // One more would not have fitted.
  EXPECT_GT(rightmost + 10 + kept.back()->Width(), FPage->PageWidth());
}

TEST_F(QelDropTest, CancelLeavesNothingAndASingleLabelIsNeverQuestioned) {
  // Taken before the drop, to show that a cancelled drop also leaves the band's height as it was.
  const Integer height = FPage->Detail()->Height();
  Drop->Press(Drop->sbHorizdiv);
  PickAll(ManyVars(30));
  // Wrap is chosen but the form is cancelled: Cancel must win over the radio button.
  Answer(&TQelFastAskForm::Wrap, false);
  Drop->DropLabels(FPage->Detail(), 8, 4);
  EXPECT_TRUE(LabelsOn(FPage->Detail()).empty());
  EXPECT_TRUE(Drop->VarLabelList.empty());
  EXPECT_TRUE(Drop->VarDivList.empty());
  EXPECT_EQ(FPage->Detail()->Height(), height);
  EXPECT_TRUE(Designer->GetSelections().empty());

  // The log still holds the question of the first part; without clearing it the check for no
  // dialog below would fail.
  Dialogs->ClearLog();
  TWmrVar* wide = Var(QStringLiteral("Wide"), dtypeMemo);
  Drop->QelVariableList->ClearSelection();
  Drop->SelectedList.clear();
  Pick({wide});
  // A memo label is two inches wide and starts 10 before the right edge, so it surely overhangs,
  // and still no question is asked.
  Drop->DropLabels(FPage->Detail(), FPage->PageWidth() - 10, 0);
  EXPECT_TRUE(Dialogs->ModalForms().empty());
  EXPECT_EQ(LabelsOn(FPage->Detail()).size(), 1u);
}

// Dividers stand between columns, so three columns have two. Divider i belongs to column i + 1 and
// stands 4 left of its caption; the first column has none.
TEST_F(QelDropTest, DividersStandBeforeTheCaptionsOfTheirColumns) {
  TWmrVar* a = Var(QStringLiteral("A"));
  TWmrVar* b = Var(QStringLiteral("B"));
  TWmrVar* c = Var(QStringLiteral("C"));
  Drop->Press(Drop->sbHorizdiv);
  Drop->Press(Drop->sbLeft);
  Pick({a, b, c});
  Drop->TextBand->SetItemIndex(Drop->TextBand->IndexOf(FPage->Detail()->Name()));
  Drop->DropLabels(FPage->Detail(), 8, 4);
  ASSERT_EQ(Drop->VarDivList.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Drop->VarDivList[i]->Left(), Drop->TextLabelList[i + 1]->Left() - 4);
    EXPECT_EQ(Drop->VarDivList[i]->Parent(), FPage->Detail());
  }
  EXPECT_EQ(Drop->VarDivList[0]->Name(), QStringLiteral("VerticalDivider"));
}

// When the captions are on the page head, each band gets its own divider. The one among the
// captions is placed by the value label of its column, so the two line up.
TEST_F(QelDropTest, DividersOnAnotherCaptionBandToo) {
  TWmrVar* a = Var(QStringLiteral("A"));
  TWmrVar* b = Var(QStringLiteral("B"));
  Drop->Press(Drop->sbHorizdiv);
  Pick({a, b});
  Drop->TextBand->SetItemIndex(Drop->TextBand->IndexOf(FPage->PageHead()->Name()));
  Drop->DropLabels(FPage->Detail(), 8, 4);
  ASSERT_EQ(Drop->VarDivList.size(), 1u);
  ASSERT_EQ(Drop->TextDivList.size(), 1u);
  EXPECT_EQ(Drop->TextDivList[0]->Parent(), FPage->PageHead());
  EXPECT_EQ(Drop->TextDivList[0]->Left(), Drop->VarLabelList[1]->Left() - 4);
  EXPECT_EQ(Drop->TextLabelList[0]->Parent(), FPage->PageHead());
  // Only what is on the value band is selected.
  EXPECT_EQ(Designer->GetSelections().size(), 3u);
}

// Undo must cope with a label that has been freed since the drop, and must not reach further back
// when it is asked again.
TEST_F(QelDropTest, UndoRemovesTheLastDropOnceAndSkipsWhatIsGone) {
  TWmrVar* a = Var(QStringLiteral("A"));
  TWmrVar* b = Var(QStringLiteral("B"));
  TWmrVar* c = Var(QStringLiteral("C"));
  Drop->Press(Drop->sbHorizdiv);
  Pick({a, b, c});
  Drop->DropLabels(FPage->Detail(), 8, 4);
  // Three value labels and two dividers.
  ASSERT_EQ(LabelsOn(FPage->Detail()).size(), 5u);
  // The developer deletes one of the new labels first.
  TWmrLabel* gone = Drop->VarLabelList[1];
  // Taken off the band before it is freed, as a deletion in the designer would leave it.
  gone->SetParent(nullptr);
  gone->Free();
  Drop->SpeedButton1Click();
  EXPECT_TRUE(LabelsOn(FPage->Detail()).empty());
  // The count covers the whole form, so a second undo that removed a variable or any other
  // component would be noticed.
  const Integer count = Form()->ComponentCount();
  Drop->SpeedButton1Click();
  EXPECT_EQ(Form()->ComponentCount(), count);
}

// Variables with the automatic id are listed under their data source by field name; those with the
// manual id are listed under their own name.
TEST_F(QelDropTest, DataSourceEntriesListAutomaticVariablesByFieldName) {
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("OrdersSource"));
  auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
  guide->SetParent(FPage);
  guide->SetDataSource(source);
  // The source goes into the list and its name into the names, one entry each, so the two stay in
  // step.
  FPage->FullDSList().push_back(source);
  FPage->FullDSNames()->Add(QStringLiteral("OrdersSource"));
  auto* auto1 = NewComponent<TWmrDBVar>(Form());
  auto1->SetName(QStringLiteral("OrdersSourceAmount"));
  auto1->SetParent(FPage);
  auto1->SetDataSource(source);
  auto1->SetDataField(QStringLiteral("Amount"));
  auto1->SetId(vidAutoDataVar);
  auto* manual = Var<TWmrDBVar>(QStringLiteral("ManualVar"));
  manual->SetId(vidDBVar);
  Drop->FillComboBoxes();
  // Five fixed entries come first, so the only data source is entry 5.
  ASSERT_EQ(Drop->VariableSelection->Count(), 6);
  EXPECT_EQ(Drop->VariableSelection->Item(5), QStringLiteral("OrdersSource"));
  Drop->VariableSelection->Choose(5);
  EXPECT_EQ(Drop->QelVariableList->Items(), QStringList{QStringLiteral("Amount")});
  Drop->VariableSelection->Choose(4);  // "Manual DB"
  EXPECT_EQ(Drop->QelVariableList->Items(), QStringList{QStringLiteral("ManualVar")});
}

TEST_F(QelDropTest, FieldsGiveCaptionsFormatsAndWidths) {
  auto* data = NewComponent<TQelMemDataSet>(Form());
  data->SetName(QStringLiteral("Orders"));
  data->FieldDefs().Add(QStringLiteral("Amount"), ftCurrency);
  data->FieldDefs().Add(QStringLiteral("Name"), ftString, 12);
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("OrdersSource"));
  source->SetDataSet(data);
  // Both variables start with the default string type, so the differences expected below come from
  // the fields they are bound to.
  auto make = [&](const char* name, const char* field) {
    auto* v = Var<TWmrDBVar>(QString::fromLatin1(name));
    v->SetDataSource(source);
    v->SetDataField(QString::fromLatin1(field));
    return v;
  };
  TWmrDBVar* amount = make("AmountVar", "Amount");
  TWmrDBVar* name = make("NameVar", "Name");
  Pick({amount, name});
  Drop->TextBand->SetItemIndex(Drop->TextBand->IndexOf(FPage->PageHead()->Name()));
  Drop->DropLabels(FPage->Detail(), 0, 0);
  ASSERT_EQ(Drop->VarLabelList.size(), 2u);
  auto* money = static_cast<TWmrvarlabel*>(Drop->VarLabelList[0]);
  EXPECT_EQ(money->DataFormat()->FloatFormat(), ffCurrency);
  EXPECT_TRUE(money->DataFormat()->UseCurrencyDecimals());
  EXPECT_EQ(money->AlignHorizontal(), laRight);
  // The caption is the field's name, not the variable's name, AmountVar.
  EXPECT_EQ(Drop->TextLabelList[0]->Caption(), QStringLiteral("Amount"));
  auto* text = Drop->VarLabelList[1];
  EXPECT_EQ(text->AlignHorizontal(), laLeft);
  // Twelve characters of the widest letter's width.
  EXPECT_EQ(text->Width() % 12, 0);
  // With a widest letter of 9 the width is 108, which is divisible by 12 and above 48. The lower
  // bound rules out a zero or tiny width, which the divisibility alone would let through.
  EXPECT_GT(text->Width(), 12 * 4);
}

} // namespace
} // namespace qel::test
