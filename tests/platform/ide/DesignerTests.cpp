/*
 * Exercises the form designer without a surface: the selection, the modified flag, name look-up,
 * the way from a control to its designer, and component editors. The tests start from the shared
 * designed form, whose modified flag is cleared at the end of set-up, so a flag found set comes
 * from the test's own steps. The editor test also fills the global editor registry and has to
 * empty it before and after.
 */
#include "tests/platform/ide/IdeTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/ide/Editors.h"

namespace qel::test {
namespace {

using FormDesignerTest = DesignedForm;

TEST_F(FormDesignerTest, SelectionKeepsTheOrderOfTheClicks) {
  Designer->SelectComponent(Label2);
  Designer->AddToSelection(Band1);
  Designer->AddToSelection(Label1);
  Designer->AddToSelection(Label2);  // already selected: keeps its first place
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Label2, Band1, Label1}));
  // Label1 is listed twice, and the second mention is dropped.
  Designer->SetSelections({Label1, Label2, Label1});
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Label1, Label2}));
}

TEST_F(FormDesignerTest, AFreedComponentLeavesTheSelectionAndModifiesTheRoot) {
  Designer->SetSelections({Label1, Label2});
  // Freeing goes straight to the component, not through the designer, which must notice it and
  // drop its pointer.
  Label1->Free();
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Label2}));
  EXPECT_TRUE(Designer->IsModified());
}

TEST_F(FormDesignerTest, ComponentsComingModifyTheRootButReadingADefinitionDoesNot) {
  AddLabel(QStringLiteral("Label3"), Band1);
  EXPECT_TRUE(Designer->IsModified());

  const QString text = RootToText(Root.get());
  TComponentPtr<TDesignForm> other(NewComponent<TDesignForm>(nullptr));
  // Attached before the text is read, so this designer is there while the components arrive and
  // must still stay unmodified.
  TFormDesigner otherDesigner(other.get());
  RootFromText(text, other.get());
  EXPECT_NE(other->FindComponent(QStringLiteral("Label3")), nullptr);
  EXPECT_FALSE(otherDesigner.IsModified());
}

TEST_F(FormDesignerTest, NamesOfAClassInTheRootsOrderAndLookUpIgnoringCase) {
  QStringList names;
  Designer->GetComponentNames(TTestBand::StaticClass(), [&](const QString& n) { names << n; });
  EXPECT_EQ(names, (QStringList{QStringLiteral("Band1"), QStringLiteral("Band2")}));
  names.clear();
  Designer->GetComponentNames(TControl::StaticClass(), [&](const QString& n) { names << n; });
  // The page, two bands and two labels; the root itself is not listed.
  EXPECT_EQ(names.size(), 5);
  EXPECT_EQ(Designer->GetComponent(QStringLiteral("lABEL2")), Label2);
  EXPECT_EQ(Designer->GetComponent(QStringLiteral("Nothing")), nullptr);
  EXPECT_EQ(Designer->GetComponent(QString()), nullptr);
  EXPECT_FALSE(Designer->IsComponentLinkable(Label1));
}

TEST_F(FormDesignerTest, TheRootDesignerIsFoundFromOwnedAndFromOwnerlessControls) {
  EXPECT_EQ(FindRootDesigner(Label1), Designer.get());
  EXPECT_EQ(FindRootDesigner(Root.get()), Designer.get());
  // A decoration without an owner, placed on a designed band.
  auto* strip = NewComponent<TPanel>(nullptr);
  // Having no owner, the strip can lead to the designer only through its parent band.
  strip->SetParent(Band1);
  EXPECT_EQ(FindRootDesigner(strip), Designer.get());
  strip->Free();
  Designer.reset();
  EXPECT_EQ(FindRootDesigner(Label1), nullptr);
}

TEST_F(FormDesignerTest, EventHandlerNamesComeFromTheStoredName) {
  // Only a name is stored and no handler is bound, yet both ways of asking return it.
  Label1->OnDraw.SetName(QStringLiteral("Label1Draw"));
  const TPropInfo* prop = Label1->ClassInfo().FindProperty(QStringLiteral("OnDraw"));
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(Designer->GetMethodName(*Label1, *prop), QStringLiteral("Label1Draw"));
  EXPECT_EQ(Designer->GetMethodName(Label1->OnDraw), QStringLiteral("Label1Draw"));
}

// An editor that counts its instances and what was asked of it.
struct CountingEditor : TComponentEditor {
  // Static, because EditComponent gives the test no editor to ask; the test resets both before
  // use.
  static inline int Made = 0;
  static inline QStringList Calls;
  CountingEditor(TComponent* c, IDesigner* d) : TComponentEditor(c, d) { ++Made; }
  Integer GetVerbCount() override { return 2; }
  QString GetVerb(Integer i) override { return i == 0 ? QStringLiteral("First") : QStringLiteral("Second"); }
  void ExecuteVerb(Integer i) override { Calls << QStringLiteral("verb %1 on %2").arg(i).arg(Component()->Name()); }
};

TEST_F(FormDesignerTest, EveryDoubleClickMakesAFreshEditorOfTheNearestClass) {
  ClearEditorRegistrations();
  RegisterComponentEditor<TComponentEditor>(TControl::StaticClass());
  RegisterComponentEditor<CountingEditor>(TTestBand::StaticClass());
  CountingEditor::Made = 0;
  CountingEditor::Calls.clear();
  // A double click runs verb 0, so two of them on Band1 give two instances and two identical
  // entries.
  Designer->EditComponent(Band1);
  Designer->EditComponent(Band1);
  Designer->EditComponent(Label1);  // nearest is the control's base editor: no verbs
  EXPECT_EQ(CountingEditor::Made, 2);
  EXPECT_EQ(CountingEditor::Calls, (QStringList{QStringLiteral("verb 0 on Band1"), QStringLiteral("verb 0 on Band1")}));
  auto editor = GetComponentEditor(Band2, Designer.get());
  EXPECT_EQ(editor->GetVerbCount(), 2);
  EXPECT_EQ(editor->Designer(), Designer.get());
  ClearEditorRegistrations();
}

} // namespace
} // namespace qel::test
