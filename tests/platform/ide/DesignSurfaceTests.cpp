/*
 * Drives a design surface with made-up mouse and key events and checks what they do to the
 * selection, the components and the designer's modified state. At turns a point within a control
 * into the root coordinates that the surface expects. The pixel values in the tests depend on the
 * bounds set by the fixture. Messages meant for the user are collected in Dialogs, where the tests
 * read them back.
 */
#include "tests/platform/ide/IdeTestSupport.h"

#include "platform/classes/Messages.h"
#include "platform/controls/StdCtrls.h"
#include "platform/ide/Clipboard.h"
#include "platform/ide/DesignSurface.h"
#include "platform/ide/Dialogs.h"

namespace qel::test {
namespace {

class DesignSurfaceTest : public DesignedForm {
protected:
  void SetUp() override {
    DesignedForm::SetUp();
    // With these bounds Label1 starts at (30, 35) in the root: page (20, 30) plus band (0, 0) plus
    // label (10, 5). Label2 lies 40 lower.
    Root->SetBounds(0, 0, 600, 400);
    Page->SetBounds(20, 30, 400, 300);
    Band1->SetBounds(0, 0, 300, 30);
    Band2->SetBounds(0, 40, 300, 30);
    Surface = std::make_unique<TDesignSurface>(Root.get(), Designer.get());
    SetClipboard(nullptr);
  }
  // A point inside control, in the root's coordinates.
  static POINT At(const TControl* c, Integer dx = 2, Integer dy = 2) { return c->ClientToRoot({dx, dy}); }
  std::unique_ptr<TDesignSurface> Surface;
  TScriptedDialogs Dialogs;
};

TEST_F(DesignSurfaceTest, AClickSelectsAndShiftClickAddsInOrder) {
  Surface->MouseDown(At(Label2), mbLeft, {});
  Surface->MouseUp(At(Label2), mbLeft, {});
  // x = 200 is clear of the label, which spans 10 to 60 on the band, so the band itself is hit.
  Surface->MouseDown(At(Band1, 200, 10), mbLeft, {ssShift});
  Surface->MouseUp(At(Band1, 200, 10), mbLeft, {ssShift});
  Surface->MouseDown(At(Label1), mbLeft, {ssShift});
  Surface->MouseUp(At(Label1), mbLeft, {ssShift});
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Label2, Band1, Label1}));
  // Shift-clicking a selected component takes it out again and keeps the order of the rest.
  Surface->MouseDown(At(Band1, 200, 10), mbLeft, {ssShift});
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Label2, Label1}));
}

TEST_F(DesignSurfaceTest, DraggingMovesTheSelectionAndModifiesOnce) {
  Designer->SetSelections({Label1, Label2});
  // Pressing on a label that is already selected must keep both selected, otherwise Label2 would
  // not follow. Offsets count from the press point: 10 + 15 = 25 and 5 + 4 = 9.
  const POINT start = At(Label1, 20, 7);
  Surface->MouseDown(start, mbLeft, {});
  Surface->MouseMove({start.x + 5, start.y + 1}, {});
  Surface->MouseMove({start.x + 15, start.y + 4}, {});
  // Taken after the moves, so the one extra count belongs to the release, although two labels
  // moved.
  const Integer before = Designer->ModifiedCount();
  Surface->MouseUp({start.x + 15, start.y + 4}, mbLeft, {});
  EXPECT_EQ(Label1->Left(), 25);
  EXPECT_EQ(Label1->Top(), 9);
  EXPECT_EQ(Label2->Left(), 25);
  EXPECT_EQ(Designer->ModifiedCount(), before + 1);
}

TEST_F(DesignSurfaceTest, ASmallTwitchIsAClickNotAMove) {
  Surface->MouseDown(At(Label1), mbLeft, {});
  // One pixel each way stays under the distance at which a press becomes a drag.
  Surface->MouseMove({At(Label1).x + 1, At(Label1).y + 1}, {});
  Surface->MouseUp({At(Label1).x + 1, At(Label1).y + 1}, mbLeft, {});
  EXPECT_EQ(Label1->Left(), 10);
  EXPECT_FALSE(Designer->IsModified());
}

TEST_F(DesignSurfaceTest, TheBottomRightHandleResizes) {
  Designer->SelectComponent(Label1);
  const RECT r = RootBounds(Label1);
  // The corner point itself counts as the handle. Dragging it by (20, 10) turns 50 x 15 into 70 x
  // 25 while the left edge stays.
  ASSERT_EQ(Surface->HandleAt({r.right, r.bottom}), TDesignSurface::hBottomRight);
  Surface->MouseDown({r.right, r.bottom}, mbLeft, {});
  Surface->MouseMove({r.right + 20, r.bottom + 10}, {});
  Surface->MouseUp({r.right + 20, r.bottom + 10}, mbLeft, {});
  EXPECT_EQ(Label1->Width(), 70);
  EXPECT_EQ(Label1->Height(), 25);
  EXPECT_EQ(Label1->Left(), 10);
}

TEST_F(DesignSurfaceTest, DeleteGoesThroughEachComponentsGuard) {
  Designer->SetSelections({Label1, Band2});
  // The refusal holds for Band2 alone; Label1, selected with it, is still deleted.
  EXPECT_TRUE(Surface->KeyDown(VK_DELETE, {}));
  EXPECT_EQ(Root->FindComponent(QStringLiteral("Label1")), nullptr);
  EXPECT_EQ(Root->FindComponent(QStringLiteral("Band2")), Band2);  // refused: the band stays
  EXPECT_EQ(Dialogs.Texts(), QStringList{QStringLiteral("You are not allowed to delete a band outside of the page manager.")});
}

TEST_F(DesignSurfaceTest, AComponentFromAnAncestorStopsTheDeletion) {
  Label2->SetAncestor(true);
  Designer->SetSelections({Label1, Label2});
  // The ancestor check covers the whole selection before anything goes: Label1 comes first and
  // could be deleted alone, yet it must remain.
  Surface->DeleteSelection();
  EXPECT_NE(Root->FindComponent(QStringLiteral("Label1")), nullptr);
  EXPECT_EQ(Dialogs.Texts(),
            QStringList{QStringLiteral("Selection contains a component introduced in an ancestor form which cannot be deleted")});
}

TEST_F(DesignSurfaceTest, APaletteClassIsPlacedInTheContainerUnderTheClick) {
  Surface->SetPlacing(&TTestLabel::StaticClass());
  Surface->MouseDown(At(Band2, 40, 6), mbLeft, {});
  Surface->MouseUp(At(Band2, 40, 6), mbLeft, {});
  auto* placed = dynamic_cast<TTestLabel*>(Root->FindComponent(QStringLiteral("TestLabel1")));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Parent(), Band2);
  EXPECT_EQ(placed->Left(), 40);
  EXPECT_EQ(placed->Top(), 6);
  EXPECT_EQ(placed->Owner(), Root.get());
  EXPECT_EQ(Designer->GetSelections(), std::vector<TComponent*>{placed});
  // One click uses up the palette class.
  EXPECT_EQ(Surface->Placing(), nullptr);
}

TEST_F(DesignSurfaceTest, APlacementTheContainerRefusesCreatesNothingSilently) {
  // A label only goes on a band: on the page it is refused without a message.
  const Integer before = Root->ComponentCount();
  Surface->SetPlacing(&TTestLabel::StaticClass());
  // (350, 250) is on the page but beyond both bands, which end at x = 300 and y = 70.
  Surface->MouseDown(At(Page, 350, 250), mbLeft, {});
  EXPECT_EQ(Root->ComponentCount(), before);
  EXPECT_TRUE(Dialogs.Texts().isEmpty());
}

TEST_F(DesignSurfaceTest, CutAndPasteMovesAComponentUnderItsName) {
  Label1->SetRatio(3.25);
  Designer->SelectComponent(Label1);
  Surface->CutSelection();
  EXPECT_EQ(Root->FindComponent(QStringLiteral("Label1")), nullptr);
  // The selected band becomes the parent of what is pasted. Cutting freed the name, so Label1
  // comes back without a new number.
  Designer->SelectComponent(Band2);
  const auto pasted = Surface->Paste();
  ASSERT_EQ(pasted.size(), 1u);
  auto* label = dynamic_cast<TTestLabel*>(pasted.front());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Name(), QStringLiteral("Label1"));
  EXPECT_EQ(label->Parent(), Band2);
  EXPECT_DOUBLE_EQ(label->Ratio(), 3.25);
  EXPECT_EQ(Designer->GetSelections(), pasted);
}

TEST_F(DesignSurfaceTest, ACutWhoseCopyIsRefusedDeletesNothing) {
  // The exception must end as a message, with the copy reported as failed, so that the cut does
  // not go on to delete what the clipboard does not hold.
  Surface->OnCopied = [](const std::vector<TComponent*>&) {
    Clipboard()->Clear();
    throw EInvalidOperation(QStringLiteral("not this one"));
  };
  Designer->SelectComponent(Label1);
  Surface->CutSelection();
  EXPECT_NE(Root->FindComponent(QStringLiteral("Label1")), nullptr);
  EXPECT_EQ(Dialogs.Texts(), QStringList{QStringLiteral("not this one")});
  EXPECT_FALSE(Surface->CopySelection());
}

TEST_F(DesignSurfaceTest, DecorationsWithoutOwnerGetTheMouseThemselves) {
  // Without an owner the button is not part of the design, so it gets the click and the selection
  // stays empty. The test frees it for the same reason.
  auto* button = NewComponent<TSpeedButton>(nullptr);
  button->SetParent(Page);
  button->SetBounds(350, 0, 35, 35);
  int clicks = 0;
  button->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
  Surface->MouseDown(At(button), mbLeft, {});
  Surface->MouseUp(At(button), mbLeft, {});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Designer->GetSelections().empty());
  button->Free();
}

TEST_F(DesignSurfaceTest, AnOwnerlessCheckBoxTogglesOnEachClick) {
  auto* box = NewComponent<TCheckBox>(nullptr);
  box->SetParent(Page);
  box->SetBounds(350, 50, 15, 15);
  std::vector<bool> seen;
  // Reads Checked during the click, so the list shows that the state has already changed when
  // OnClick runs.
  box->OnClick = TNotifyEvent([&](TObject*) { seen.push_back(box->Checked()); });
  for (int i = 0; i < 2; ++i) {
    Surface->MouseDown(At(box), mbLeft, {});
    Surface->MouseUp(At(box), mbLeft, {});
  }
  // Released outside the box: no click.
  Surface->MouseDown(At(box), mbLeft, {});
  Surface->MouseUp(At(box, 40, 2), mbLeft, {});
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Designer->GetSelections().empty());
  box->Free();
}

TEST_F(DesignSurfaceTest, MovesOverADesignedControlAreReportedToIt) {
  struct HitPanel : TPanel {
    using TPanel::TPanel;
    POINT Last{-1, -1};
    void Dispatch(TMessage& m) override {
      if (m.Msg == CM_DESIGNHITTEST) Last = {PointParamX(m.LParam), PointParamY(m.LParam)};
      TPanel::Dispatch(m);
    }
  };
  auto* panel = NewComponent<HitPanel>(Root.get());
  panel->SetParent(Root.get());
  panel->SetBounds(450, 10, 100, 100);
  // Root point (460, 35) less the panel's origin (450, 10) gives (10, 25), in the panel's own
  // coordinates.
  Surface->MouseMove({460, 35}, {});
  EXPECT_EQ(panel->Last.x, 10);
  EXPECT_EQ(panel->Last.y, 25);
}

TEST_F(DesignSurfaceTest, PaintingCoversInvisibleDesignedControls) {
  Band1->SetColor(clRed);
  Band1->SetVisible(false);
  QImage image(600, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  PaintControlTree(Root.get(), image);
  // This is (170, 45) in the root, clear of Label1, which covers x from 30 to 80, so the red has
  // to come from the hidden band.
  const POINT p = At(Band1, 150, 15);
  EXPECT_EQ(QColor(image.pixel(p.x, p.y)), QColor(Qt::red));
}

} // namespace
} // namespace qel::test
