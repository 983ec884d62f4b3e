// The design surface with the designer's services: the form marked modified by the strips, the
// clipboard guards, the mouse and drags over bands reaching the designer object.
#include "tests/engine/EngineTestSupport.h"

#include "platform/classes/Messages.h"
#include "platform/ide/Clipboard.h"
#include "platform/ide/DragDrop.h"
#include "platform/ide/FormDesigner.h"

namespace qel::test {
namespace {

// Records what the report asks of the design tools; accepts drags of one object only.
class TRecordingDesign : public TWmrRptDsgn {
public:
  void RulerXY(Integer x, Integer y) override { Hair.push_back(POINT{x, y}); }
  bool WmrDropOK(TObject* source) override { return source == Droppable; }
  // Asks WmrDropOK once more, so a drop that gets this far with the wrong source is not recorded.
  void WmrDroplabels(TObject* source, TObject* sender, Integer x, Integer y) override {
    if (WmrDropOK(source)) Drops.push_back({sender, POINT{x, y}});
  }
  void SetMinMax() override { ++MinMax; }
  // The one object that may be dropped, compared by address. A test sets it before it starts its
  // drag.
  TObject* Droppable = nullptr;
  // Positions sent to the rulers, in the order they came.
  std::vector<POINT> Hair;
  std::vector<std::pair<TObject*, POINT>> Drops;
  int MinMax = 0;
};

class DesignToolsTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Designer = std::make_unique<TFormDesigner>(Form());
    Report = DropDesignedReport();
    Page = Report->Page();
    ASSERT_NE(Page, nullptr);
    auto design = std::make_unique<TRecordingDesign>();
    // The plain pointer is taken before ownership moves to the report, because the unique pointer
    // is empty after the move.
    Design = design.get();
    Report->SetRepDesign(std::move(design));
    // Reset on both sides of a test, so that one test's clipboard text does not reach the next.
    SetClipboard(nullptr);
  }
  void TearDown() override {
    // A test stopped by a failed ASSERT can leave a drag open, and the drag refers to objects that
    // are about to go.
    DragManager().Cancel();
    // The designer lets go of its root before the root goes.
    Designer.reset();
    EngineTest::TearDown();
    ProcessPostedMessages();
    SetClipboard(nullptr);
  }
  std::unique_ptr<TFormDesigner> Designer;
  TWmrReport* Report = nullptr;
  TWmrPage* Page = nullptr;
  // Owned by Report, so it must not be used once the form is torn down.
  TRecordingDesign* Design = nullptr;
};

TEST_F(DesignToolsTest, ACheckBoxThatChangesABandModifiesTheForm) {
  TWmrBandHead* head = Page->BandHeadOf(Page->Detail());
  // Dropping the report may already have counted as changes, so the tests compare with a value
  // read beforehand.
  const Integer before = Designer->ModifiedCount();
  head->VisibleCheck()->Toggle();
  EXPECT_FALSE(Page->Detail()->PrintVisible());
  EXPECT_EQ(Designer->ModifiedCount(), before + 1);
  // Setting the band in code moves the box without a second modification.
  Page->Detail()->SetVisible(true);
  EXPECT_TRUE(head->VisibleCheck()->Checked());
  // The box follows the band here, and its change must not be taken for a click, or setting a
  // property in code would count as an edit by the user.
  EXPECT_EQ(Designer->ModifiedCount(), before + 1);
}

TEST_F(DesignToolsTest, MinimizingTellsTheDesignerAndTheButton) {
  const Integer before = Designer->ModifiedCount();
  Report->SetMinimized(true);
  EXPECT_EQ(Design->MinMax, 1);
  // Minimizing changes several properties of the report, so the test asks for at least one
  // modification and not for an exact number.
  EXPECT_GT(Designer->ModifiedCount(), before);
}

TEST_F(DesignToolsTest, TheMouseOverABandMovesTheCrossHairs) {
  TWmrBand* detail = Page->Detail();
  // The point is in the band's own coordinates, 7 across and 3 down.
  SendMessage(detail, CM_DESIGNHITTEST, 0, MakePointParam(7, 3));
  ASSERT_EQ(Design->Hair.size(), 1u);
  EXPECT_EQ(Design->Hair[0].x, 7);
  // The rulers belong to the page, so the band's top is added: 3 pixels into the band is Top + 3
  // on the page.
  EXPECT_EQ(Design->Hair[0].y, detail->Top() + 3);
}

TEST_F(DesignToolsTest, OnlyTheToolsListIsDroppedOnABand) {
  TComponentPtr<TComponent> list(NewComponent<TComponent>(nullptr));
  TComponentPtr<TComponent> other(NewComponent<TComponent>(nullptr));
  Design->Droppable = list.get();
  TWmrBand* detail = Page->Detail();

  DragManager().BeginDrag(other.get());
  EXPECT_FALSE(DragManager().DragTo(detail, POINT{10, 4}));
  // Dropping after a refusal reports failure and ends this drag, so that the next one can begin.
  EXPECT_FALSE(DragManager().Drop());
  EXPECT_TRUE(Design->Hair.empty()) << "a refused drag does not move the cross-hairs";

  DragManager().BeginDrag(list.get());
  EXPECT_TRUE(DragManager().DragTo(detail, POINT{10, 4}));
  // How many moves reach the rulers is left open, so the check below looks at the last one.
  ASSERT_FALSE(Design->Hair.empty());
  EXPECT_EQ(Design->Hair.back().y, detail->Top() + 4);
  EXPECT_TRUE(DragManager().Drop());
  ASSERT_EQ(Design->Drops.size(), 1u);
  EXPECT_EQ(Design->Drops[0].first, detail);
  // A drop is given in band coordinates, 10 and 4, unlike the rulers, which got Top + 4 for the
  // same point. A label can thus be placed directly on the band passed as sender.
  EXPECT_EQ(Design->Drops[0].second.x, 10);
  EXPECT_EQ(Design->Drops[0].second.y, 4);
}

TEST_F(DesignToolsTest, ACopiedTextLabelIsOnTheClipboardAsAVariableLabel) {
  Clipboard()->SetAsText(QStringLiteral("object TextLabel3: TWmrTextLabel\r\n  Left = 8\r\nend\r\n"));
  // A cut frees the label before the message runs: only its name is kept.
  Page->Detail()->LabelCopied(QStringLiteral("TextLabel3"));
  // The request is only posted, so the text is still the old one. It changes when the queue runs,
  // after the copy that triggered it has finished.
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("object TextLabel3: TWmrTextLabel\r\n  Left = 8\r\nend\r\n"));
  ProcessPostedMessages();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("object TextLabel3: TWmrvarlabel\r\n  Left = 8\r\nend\r\n"));
}

TEST_F(DesignToolsTest, ACopiedReportIsRefusedAndTheClipboardEmptied) {
  Clipboard()->SetAsText(QStringLiteral("object WmrReport1: TWmrReport\r\nend\r\n"));
  try {
    // Perform runs the handler at once, so its exception arrives here and not in the message loop.
    Report->Perform(WM_WMRNOCOPYREPORT);
    ADD_FAILURE() << "the copy was not refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("You cannot copy a report."));
  }
  // The clipboard is emptied although the handler throws, so the emptying has to come before the
  // throw.
  EXPECT_FALSE(Clipboard()->HasText());
  const QString button = QStringLiteral("object WmrReportButton1: TWmrReportButton\r\nend\r\n");
  Clipboard()->SetAsText(button);
  // The button's class name begins like the report's, but its text has to pass and stay on the
  // clipboard.
  EXPECT_NO_THROW(Report->Perform(WM_WMRNOCOPYREPORT));
  EXPECT_EQ(Clipboard()->AsText(), button);
}

} // namespace
} // namespace qel::test
