/*
 * Builds small component trees, a form owning a page and its bands, and checks who frees what and
 * in which order, who is told, and what a refused free or a raising notice leaves behind. Several
 * tests read traces: the shared log that the test classes write to, and the Seen list of a
 * TWatcher. Both grow as things happen, so SetUp empties the log, and a watcher has to exist
 * before the event it should see. Other tests cover names, Assign, the class registry, the palette
 * and published properties.
 */
#include "tests/platform/classes/TestComponents.h"

#include "platform/classes/Published.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

class ComponentsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    Log().clear();
    form.reset(NewComponent<TTestForm>(nullptr));
    form->SetName(QStringLiteral("Form1"));
    page = NewComponent<TTestPage>(form.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetParent(form.get());
  }
  // The form owns the band and frees it, while the page is only its parent. The name is set before
  // the parent, so the band already has it when it reaches the page.
  TTestBand* AddBand(const QString& name) {
    auto* b = NewComponent<TTestBand>(form.get());
    b->SetName(name);
    b->SetParent(page);
    return b;
  }
  TComponentPtr<TTestForm> form;
  TTestPage* page = nullptr;
};

// Records every notice it gets, with the class the component still had.
class TWatcher : public TComponent {
  QEL_CLASS(TWatcher, TComponent)
public:
  explicit TWatcher(TComponent* owner) : TComponent(owner) {}
  // One entry a notice, as "insert TTestBand " or "remove TTestBand Band1". The name is read when
  // the notice arrives, so an insert entry ends in a blank: the component has no name yet.
  QStringList Seen;

protected:
  void Notification(TComponent* c, TOperation op) override {
    inherited::Notification(c, op);
    // Notices about the watcher itself are left out.
    if (c != this) Seen << QStringLiteral("%1 %2 %3").arg(op == opInsert ? "insert" : "remove", c->ClassName(), c->Name());
  }
};
QEL_DEFINE_CLASS(TWatcher, c) {}

// The bands are made in the order A, B, C and must go in the order C, B, A. The loop below walks a
// copy of page->Bands, because taking a band off its parent changes that list while it is being
// walked.
TEST_F(ComponentsTest, OwnerFreesItsComponentsLastCreatedFirst) {
  AddBand(QStringLiteral("A"));
  AddBand(QStringLiteral("B"));
  AddBand(QStringLiteral("C"));
  // The bands are children of the page, so the page frees them; take them off it first so the
  // owner's own order shows.
  for (TTestBand* b : std::vector<TTestBand*>(page->Bands)) b->SetParent(nullptr);
  // Drops what building and detaching logged, so only the teardown is compared.
  Log().clear();
  form.reset();
  QStringList bands;
  for (const QString& l : Log())
    if (l.startsWith(QLatin1String("~band"))) bands << l;
  EXPECT_EQ(bands, (QStringList{"~band C", "~band B", "~band A"}));
}

TEST_F(ComponentsTest, InsertAndRemoveAreToldToEveryComponentOfTheOwner) {
  auto* watcher = NewComponent<TWatcher>(form.get());
  TTestBand* band = AddBand(QStringLiteral("Band1"));
  EXPECT_TRUE(watcher->Seen.contains(QStringLiteral("insert TTestBand ")));  // told before it was named
  // Permits this band to be freed on its own; RefusedFreeLeavesEverythingIntact shows the refusal
  // when it is not set.
  band->AllowDelete = true;
  band->Free();
  // The notice goes out while the band is still a band: the watcher sees its class, the page
  // takes it off its registry.
  EXPECT_TRUE(watcher->Seen.contains(QStringLiteral("remove TTestBand Band1")));
  EXPECT_TRUE(page->Bands.empty());
  EXPECT_TRUE(Log().contains(QStringLiteral("page: band Band1 removed")));
  EXPECT_EQ(form->FindComponent(QStringLiteral("Band1")), nullptr);
}

TEST_F(ComponentsTest, FreeNotificationReachesComponentsOfAnotherOwner) {
  TComponentPtr<TTestForm> other(NewComponent<TTestForm>(nullptr));
  auto* var = NewComponent<TTestVar>(other.get());
  TTestBand* band = AddBand(QStringLiteral("Band1"));
  auto* label = NewComponent<TTestLabel>(form.get());
  label->SetParent(band);
  // The variable and the label have different owners, so a notice that stays within the label's
  // owner would leave this pointer dangling.
  var->SetSource(label);
  label->Free();
  EXPECT_EQ(var->Source(), nullptr);
  // And the other way round: freeing the observer leaves no dangling entry behind.
  auto* label2 = NewComponent<TTestLabel>(form.get());
  label2->SetParent(band);
  var->SetSource(label2);
  // Frees the variable first. The label's later free carries no expectation of its own: it must
  // simply run without reaching the variable that is gone.
  other.reset();
  label2->Free();
}

TEST_F(ComponentsTest, ARemovalNoticeEndsAFreeNotificationOnBothSides) {
  TComponentPtr<TTestForm> other(NewComponent<TTestForm>(nullptr));
  auto* watcher = NewComponent<TWatcher>(other.get());
  auto* moved = NewComponent<TTestVar>(form.get());
  moved->SetName(QStringLiteral("Moved"));
  watcher->FreeNotification(moved);
  // moved comes over to the watcher's owner and is taken out again: the watcher is told and
  // forgets moved, so moved must forget the watcher as well.
  other->InsertComponent(moved);
  // From here on moved has no owner, so the test has to free it itself.
  other->RemoveComponent(moved);
  EXPECT_TRUE(watcher->Seen.contains(QStringLiteral("remove TTestVar Moved")));
  watcher->Free();
  moved->Free();  // must not tell the freed watcher
  EXPECT_EQ(other->ComponentCount(), 0);
}

TEST_F(ComponentsTest, RefusedFreeLeavesEverythingIntact) {
  // Together with AllowDelete left unset, the design state is what makes the band refuse to go.
  form->SetDesigning(true);
  TTestBand* band = AddBand(QStringLiteral("Band1"));
  auto* label = NewComponent<TTestLabel>(form.get());
  label->SetName(QStringLiteral("Label1"));
  label->SetParent(band);
  try {
    band->Free();
    FAIL() << "the guard should refuse";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("You are not allowed to delete a band outside of the page manager."));
  }
  // The refusal must come before any teardown starts: the band is not marked as destroying and
  // keeps its parent, its child, its place in the registry and its name.
  EXPECT_FALSE(band->InState(csDestroying));
  EXPECT_EQ(band->Parent(), page);
  EXPECT_EQ(page->Bands.size(), 1u);
  EXPECT_EQ(label->Parent(), band);
  EXPECT_EQ(form->FindComponent(QStringLiteral("Band1")), band);
  band->AllowDelete = true;
  band->Free();
  // The label went with its band.
  EXPECT_EQ(form->FindComponent(QStringLiteral("Label1")), nullptr);
  EXPECT_TRUE(page->Bands.empty());
}

// The bands do not have AllowDelete set and the form is designing, yet both must go: the guard is
// for freeing a band by itself, not for the end of its owner.
TEST_F(ComponentsTest, FreeingTheOwnerAsksNoGuard) {
  form->SetDesigning(true);
  AddBand(QStringLiteral("Band1"));
  AddBand(QStringLiteral("Band2"));
  EXPECT_NO_THROW(form.reset());
  EXPECT_TRUE(Log().contains(QStringLiteral("~band Band1")));
  EXPECT_TRUE(Log().contains(QStringLiteral("~band Band2")));
}

struct NameCase {
  const char* name;
  bool ok;
};

TEST_F(ComponentsTest, NamesAreIdentifiersUniqueIgnoringCase) {
  AddBand(QStringLiteral("Detail"));
  // "Detail" is taken by the band above, so both other spellings of it clash. The rest test the
  // form of the name: no leading digit, blank, dot or non-ASCII letter, while an empty name is
  // allowed.
  const NameCase cases[] = {{"Header", true},   {"_x1", true},     {"DETAIL", false}, {"detail", false},
                            {"1Band", false},   {"Band 1", false}, {"Bänd", false},   {"Band.1", false},
                            {"", true}};
  for (const NameCase& c : cases) {
    auto* b = NewComponent<TTestBand>(form.get());
    if (c.ok)
      EXPECT_NO_THROW(b->SetName(QString::fromUtf8(c.name))) << c.name;
    else
      EXPECT_THROW(b->SetName(QString::fromUtf8(c.name)), EComponentError) << c.name;
    // Freed in each round, so that a name accepted in one case cannot clash with a later one.
    b->Destroying();
    b->Free();
  }
  try {
    NewComponent<TTestBand>(form.get())->SetName(QStringLiteral("DETAIL"));
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A component named DETAIL already exists"));
  }
  try {
    NewComponent<TTestBand>(form.get())->SetName(QStringLiteral("9x"));
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'9x' is not a valid component name"));
  }
  // Changing only the letter case of one's own name is no clash.
  TComponent* detail = form->FindComponent(QStringLiteral("detail"));
  // The lookup ignores case as well: "detail" finds the band named "Detail".
  ASSERT_NE(detail, nullptr);
  EXPECT_NO_THROW(detail->SetName(QStringLiteral("DETAIL")));
}

// Covers both directions: setting the state on the form reaches the components it already owns,
// and a component inserted later takes the state over from its owner.
TEST_F(ComponentsTest, DesigningSpreadsToInsertedComponents) {
  TTestBand* before = AddBand(QStringLiteral("Before"));
  form->SetDesigning(true);
  EXPECT_TRUE(before->InState(csDesigning));
  TTestBand* after = AddBand(QStringLiteral("After"));
  EXPECT_TRUE(after->InState(csDesigning));
  form->SetAncestor(true);
  EXPECT_TRUE(after->InState(csAncestor));
}

TEST_F(ComponentsTest, AssignOfAnUnsupportedSourceRaisesTheConversionError) {
  TTestReserve reserve;
  TTestFont font(nullptr);
  try {
    reserve.Assign(&font);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TTestFont to a TTestReserve"));
  }
  // A null source is refused with the same kind of error as an unsupported one.
  EXPECT_THROW(reserve.Assign(nullptr), EConvertError);
  TTestFont copy(nullptr);
  font.SetSize(14);
  copy.Assign(&font);
  EXPECT_EQ(copy.Size(), 14);
}

TEST_F(ComponentsTest, ClassRegistryFindsByNameIgnoringCaseAndCreates) {
  // Compared by address, so the registry must hand out the class's own info object and not a copy.
  EXPECT_EQ(GetClass(QStringLiteral("ttestband")), &TTestBand::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TNoSuchThing")), nullptr);
  try {
    FindClass(QStringLiteral("TNoSuchThing"));
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class TNoSuchThing not found"));
  }
  auto* watcher = NewComponent<TWatcher>(form.get());
  // Creation by class name goes through the same insertion as NewComponent, which is why the
  // watcher made before it gets a notice.
  TComponent* made = FindClass(QStringLiteral("TTestLabel")).Create(form.get());
  EXPECT_EQ(made->Owner(), form.get());
  EXPECT_TRUE(made->InheritsFrom(TControl::StaticClass()));
  EXPECT_TRUE(watcher->Seen.contains(QStringLiteral("insert TTestLabel ")));
  // Abstract or non-component classes cannot be created.
  EXPECT_FALSE(TPersistent::StaticClass().CanCreate());
}

TEST_F(ComponentsTest, PaletteListsRegisteredClassesByPage) {
  RegisterComponents(QStringLiteral("Test page"), {&TTestBand::StaticClass(), &TTestLabel::StaticClass()});
  // The page name differs only in case, so this adds to the first page. TTestBand is already there
  // and is not listed twice, which leaves band, label and variable: three classes, with the
  // variable at index 2.
  RegisterComponents(QStringLiteral("TEST PAGE"), {&TTestBand::StaticClass(), &TTestVar::StaticClass()});
  // Registered without a palette entry: it stays out of the three counted below but is found by
  // name.
  RegisterNoIcon({&TTestPage::StaticClass()});
  EXPECT_TRUE(PalettePages().contains(QStringLiteral("Test page")));
  const auto classes = PaletteClasses(QStringLiteral("test page"));
  ASSERT_EQ(classes.size(), 3u);
  EXPECT_EQ(classes[0], &TTestBand::StaticClass());
  EXPECT_EQ(classes[2], &TTestVar::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TTestPage")), &TTestPage::StaticClass());
}

TEST_F(ComponentsTest, PublishedPropertiesAreInheritedInDeclarationOrder) {
  QStringList names;
  for (const TPropInfo* p : TTestBand::StaticClass().Properties()) names << p->Name();
  // TComponent's first, then TControl's published ones, then those this class publishes.
  EXPECT_EQ(names.mid(0, 6), (QStringList{"Name", "Tag", "Left", "Top", "Width", "Height"}));
  EXPECT_TRUE(names.contains(QStringLiteral("Color")));
  EXPECT_TRUE(names.contains(QStringLiteral("ReserveSpace")));
  // Declared on TControl but not published by the band.
  EXPECT_FALSE(names.contains(QStringLiteral("Caption")));
  EXPECT_FALSE(names.contains(QStringLiteral("BevelOuter")));
  // TPanel does publish it, and the search ignores case, so its absence from the band's list comes
  // from what the band publishes.
  EXPECT_NE(TPanel::StaticClass().FindProperty(QStringLiteral("bevelouter")), nullptr);
  // A descendant sees the declarations of its ancestors.
  EXPECT_NE(TTestLabel::StaticClass().FindProperty(QStringLiteral("Tag")), nullptr);
}

TEST_F(ComponentsTest, PropertyValuesReadAsText) {
  auto* band = AddBand(QStringLiteral("Band1"));
  auto* label = NewComponent<TTestLabel>(form.get());
  label->SetParent(band);
  // A set reads as its members in brackets, a component reference as the component's name and an
  // enumeration as its identifier. Alignment is not set here and reads as its starting value.
  label->SetStyle({tsBold, tsUnderline});
  label->SetTarget(band);
  const TClassInfo& info = TTestLabel::StaticClass();
  EXPECT_EQ(info.FindProperty(QStringLiteral("Style"))->GetAsText(*label), QStringLiteral("[tsBold, tsUnderline]"));
  EXPECT_EQ(info.FindProperty(QStringLiteral("Target"))->GetAsText(*label), QStringLiteral("Band1"));
  EXPECT_EQ(info.FindProperty(QStringLiteral("Alignment"))->GetAsText(*label), QStringLiteral("taLeftJustify"));
}

TEST_F(ComponentsTest, ConstructedComponentThatFailsToBeToldIsFreed) {
  // A component whose insert notice raises is not left half-inserted.
  class TRefuser : public TComponent {
  public:
    explicit TRefuser(TComponent* o) : TComponent(o) {}
  protected:
    void Notification(TComponent* c, TOperation op) override {
      TComponent::Notification(c, op);
      // Raises only for an insert, so the removal notice sent while the failed variable is cleaned
      // up does not raise again.
      if (op == opInsert && c != this && c->InheritsFrom(TTestVar::StaticClass())) throw Exception(QStringLiteral("no"));
    }
  };
  auto* refuser = NewComponent<TRefuser>(form.get());
  // Counted with the refuser already in, so an equal count afterwards means the variable did not
  // stay in the form.
  const Integer before = form->ComponentCount();
  EXPECT_THROW(NewComponent<TTestVar>(form.get()), Exception);
  EXPECT_EQ(form->ComponentCount(), before);
  refuser->Free();
}

} // namespace
} // namespace qel::test
