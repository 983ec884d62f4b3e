/*
 * Covers three services around the designer: copying components through the clipboard as text,
 * answering dialogs from a script, and dragging between controls. The clipboard tests use the
 * shared designed form. The dialog tests put a TScriptedDialogs in scope, which then answers in
 * place of the user. The drag tests have a form of their own with one accepting and one refusing
 * panel, and follow the drag through the messages these panels log.
 */
#include "tests/platform/ide/IdeTestSupport.h"

#include "platform/ide/Clipboard.h"
#include "platform/ide/Dialogs.h"
#include "platform/ide/DragDrop.h"

namespace qel::test {
namespace {

// ---- clipboard ----------------------------------------------------------------------------------

class ClipboardTest : public DesignedForm {
protected:
  void SetUp() override {
    DesignedForm::SetUp();
    SetClipboard(nullptr);
  }
};

TEST_F(ClipboardTest, CopiedComponentsTravelAsTextEntries) {
  CopyComponentsToClipboard({Label1}, Root.get());
  const QString text = Clipboard()->AsText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("object Label1: TTestLabel"))) << text.toStdString();
  // Copying nothing must not wipe what is already there.
  CopyComponentsToClipboard({}, Root.get());
  EXPECT_EQ(Clipboard()->AsText(), text);
}

TEST_F(ClipboardTest, PastedComponentsTakeTheFirstFreeNameAndTheGivenParent) {
  Label1->SetRatio(1.5);
  CopyComponentsToClipboard({Label1, Label2}, Root.get());
  // Added after the copy to occupy the next number: Label1 to Label3 are now taken, so the first
  // pasted label becomes Label4 and the second, finding that taken as well, Label5.
  AddLabel(QStringLiteral("Label3"), Band1);
  const auto pasted = PasteComponentsFromClipboard(Root.get(), Band2);
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0]->Name(), QStringLiteral("Label4"));
  EXPECT_EQ(pasted[1]->Name(), QStringLiteral("Label5"));
  auto* first = dynamic_cast<TTestLabel*>(pasted[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), Band2);
  EXPECT_EQ(first->Owner(), Root.get());
  EXPECT_DOUBLE_EQ(first->Ratio(), 1.5);
  EXPECT_TRUE(first->InState(csDesigning));
}

struct NameCase {
  const char* Name;
  const char* Wanted;
  const char* Given;
};

class PasteNames : public ClipboardTest, public ::testing::WithParamInterface<NameCase> {};

// A free name is kept as it is. Label2 clashes, and since Label1 is taken too, counting reaches
// Label3. BAND1 clashes with Band1 although the letter case differs; its base keeps the capitals,
// BAND2 is likewise taken, and the result is BAND3.
TEST_P(PasteNames, AClashGetsTheBaseAndTheFirstFreeNumber) {
  EXPECT_EQ(UniquePasteName(Root.get(), QString::fromLatin1(GetParam().Wanted)), QString::fromLatin1(GetParam().Given));
}

INSTANTIATE_TEST_SUITE_P(Names, PasteNames,
                         ::testing::Values(NameCase{"Free", "Shape7", "Shape7"},
                                           NameCase{"TakenWithDigits", "Label2", "Label3"},
                                           NameCase{"TakenWithoutDigits", "Page1", "Page2"},
                                           NameCase{"OtherLetterCase", "BAND1", "BAND3"},
                                           NameCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ClipboardTest, AnUnreadableClipboardRaisesAndLeavesNothing) {
  // Label9 is valid and comes before the unknown class, so it may already exist when reading
  // fails; the equal count shows that nothing of it remains.
  Clipboard()->SetAsText(QStringLiteral("object Label9: TTestLabel\n  Ratio = 1.0\n  object Bad: TNoSuchClass\n  end\nend\n"));
  const Integer before = Root->ComponentCount();
  EXPECT_THROW(PasteComponentsFromClipboard(Root.get(), Band1), Exception);
  EXPECT_EQ(Root->ComponentCount(), before);
  Clipboard()->SetAsText(QStringLiteral("just some words"));
  EXPECT_THROW(PasteComponentsFromClipboard(Root.get(), Band1), Exception);
  EXPECT_EQ(Root->ComponentCount(), before);
}

// ---- dialogs ------------------------------------------------------------------------------------

struct DefaultAnswerCase {
  const char* Name;
  Integer Flags;
  Integer Answer;
};

class DefaultAnswers : public ::testing::TestWithParam<DefaultAnswerCase> {};

TEST_P(DefaultAnswers, WithoutAScriptTheDefaultButtonAnswers) {
  TScriptedDialogs dialogs;
  // The first button is the default unless the flags say otherwise: yes/no gives IDYES, with
  // MB_DEFBUTTON2 IDNO, and the third button of yes/no/cancel gives IDCANCEL.
  EXPECT_EQ(Application()->MessageBox(QStringLiteral("?"), QStringLiteral("c"), GetParam().Flags), GetParam().Answer);
}

INSTANTIATE_TEST_SUITE_P(Flags, DefaultAnswers,
                         ::testing::Values(DefaultAnswerCase{"Ok", MB_OK, IDOK},
                                           DefaultAnswerCase{"YesNo", MB_YESNO | MB_ICONQUESTION, IDYES},
                                           DefaultAnswerCase{"YesNoSecondDefault", MB_YESNO | MB_DEFBUTTON2, IDNO},
                                           DefaultAnswerCase{"OkCancelSecondDefault", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                                           DefaultAnswerCase{"YesNoCancelThird", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ScriptedDialogsTest, AnswersInTurnAndRecordsWhatWasShown) {
  TScriptedDialogs dialogs;
  // One answer for two questions: the first gets IDNO, the second finds the script used up and
  // falls back to the default, yes.
  dialogs.Answer(IDNO);
  Application()->SetTitle(QStringLiteral("Designer"));
  EXPECT_FALSE(AskYesNo(QStringLiteral("Delete?"), QStringLiteral("Confirm")));
  EXPECT_TRUE(AskYesNo(QStringLiteral("Again?"), QStringLiteral("Confirm")));
  ShowMessage(QStringLiteral("Done"));
  EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("Delete?"), QStringLiteral("Again?"), QStringLiteral("Done")}));
  // ShowMessage is given no caption, so the application's title stands in.
  EXPECT_EQ(dialogs.Messages()[2].Caption, QStringLiteral("Designer"));
  TForm form(nullptr);
  dialogs.SetModalHandler([](TCustomForm*) { return TModalResult(mrOk); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(dialogs.ModalForms(), (std::vector<TCustomForm*>{&form}));
}

// ---- dragging -----------------------------------------------------------------------------------

// A panel that accepts drags from one source and logs what it is told.
class DropPanel : public TPanel {
public:
  explicit DropPanel(TComponent* owner) : TPanel(owner) {}
  // Compared by identity only; left null, as on B, it matches no real source and the panel
  // refuses.
  TObject* Accepts = nullptr;
  QStringList Events;
  void Dispatch(TMessage& m) override {
    if (m.Msg != CM_DRAG) return TPanel::Dispatch(m);
    const auto* rec = reinterpret_cast<const TDragRec*>(m.LParam);
    // Indexed by the message's WParam, so the order must follow the drag message codes.
    static const char* names[] = {"enter", "leave", "move", "drop", "cancel", "find"};
    Events << QStringLiteral("%1 %2,%3").arg(QLatin1String(names[m.WParam])).arg(rec->Pos.x).arg(rec->Pos.y);
    // A result of 1 accepts the drag. The message is logged before this, so refused drags appear
    // in Events too.
    m.Result = rec->Source->Source() == Accepts ? 1 : 0;
  }
};

class DragTest : public ::testing::Test {
protected:
  void SetUp() override {
    Host.reset(NewComponent<TForm>(nullptr));
    Host->SetBounds(0, 0, 400, 300);
    A = NewComponent<DropPanel>(Host.get());
    A->SetParent(Host.get());
    A->SetBounds(10, 10, 100, 100);
    B = NewComponent<DropPanel>(Host.get());
    B->SetParent(Host.get());
    B->SetBounds(200, 10, 100, 100);
    Source = NewComponent<TPanel>(Host.get());
    A->Accepts = Source;
  }
  // Runs before Host is destroyed, so the manager does not keep pointers to freed panels when a
  // test ends in mid-drag.
  void TearDown() override { DragManager().Cancel(); }
  TComponentPtr<TForm> Host;
  DropPanel* A = nullptr;
  DropPanel* B = nullptr;
  TPanel* Source = nullptr;
};

TEST_F(DragTest, TheTargetIsToldEnterMoveLeaveAndDrop) {
  DragManager().BeginDrag(Source);
  EXPECT_FALSE(DragManager().DragTo(B, {5, 5}));
  EXPECT_TRUE(DragManager().DragTo(A, {1, 2}));
  EXPECT_TRUE(DragManager().DragTo(A, {3, 4}));
  // Drop takes no point and uses that of the last DragTo, hence "drop 3,4". B's leave likewise
  // repeats the last point B was given, and A gets no leave after the drop.
  EXPECT_TRUE(DragManager().Drop());
  EXPECT_FALSE(DragManager().Dragging());
  EXPECT_EQ(B->Events, (QStringList{QStringLiteral("enter 5,5"), QStringLiteral("leave 5,5")}));
  EXPECT_EQ(A->Events, (QStringList{QStringLiteral("enter 1,2"), QStringLiteral("move 3,4"), QStringLiteral("drop 3,4")}));
}

TEST_F(DragTest, ARefusedOrVanishedTargetGetsNoDrop) {
  DragManager().BeginDrag(Source);
  DragManager().DragTo(B, {5, 5});
  EXPECT_FALSE(DragManager().Drop());
  EXPECT_EQ(B->Events.last(), QStringLiteral("leave 5,5"));

  DragManager().BeginDrag(Source);
  DragManager().DragTo(A, {5, 5});
  // Freed in mid-drag: the manager must forget A, or Drop would send a message to a dead panel.
  A->Free();
  EXPECT_FALSE(DragManager().Drop());
}

TEST_F(DragTest, CancelTellsTheTarget) {
  DragManager().BeginDrag(Source);
  DragManager().DragTo(A, {7, 8});
  DragManager().Cancel();
  // Cancelling sends two messages, leave and then cancel, both with the last point.
  EXPECT_EQ(A->Events, (QStringList{QStringLiteral("enter 7,8"), QStringLiteral("leave 7,8"), QStringLiteral("cancel 7,8")}));
  EXPECT_FALSE(DragManager().Drop());
}

TEST_F(DragTest, TheInnermostControlUnderThePointIsFound) {
  auto* inner = NewComponent<TPanel>(Host.get());
  inner->SetParent(A);
  inner->SetBounds(20, 30, 10, 10);
  POINT local{};
  // The inner panel begins at (10, 10) + (20, 30) = (30, 40), so (35, 45) is (5, 5) within it.
  EXPECT_EQ(FindControlAt(Host.get(), {35, 45}, &local), inner);
  EXPECT_EQ(local.x, 5);
  EXPECT_EQ(local.y, 5);
  EXPECT_EQ(FindControlAt(Host.get(), {15, 15}, &local), A);
  // (150, 150) lies below both panels, which end at y = 110, so the form itself is found; (500, 5)
  // is beyond the form's width of 400 and finds nothing.
  EXPECT_EQ(FindControlAt(Host.get(), {150, 150}, &local), Host.get());
  EXPECT_EQ(FindControlAt(Host.get(), {500, 5}, &local), nullptr);
}

} // namespace
} // namespace qel::test
