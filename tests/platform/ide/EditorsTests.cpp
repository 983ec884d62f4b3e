/*
 * Checks which property editor is chosen for a property and how the chosen one reads, writes and
 * lists values. EditorFor finds the published property by name in the instance's class and asks
 * for its editor. Registrations are global, so the fixture clears them on both sides of a test.
 * Values are mostly set and read back as text, with the designer's modified state showing whether
 * a write counted.
 */
#include "tests/platform/ide/IdeTestSupport.h"

#include "platform/classes/Published.h"
#include "platform/ide/Editors.h"

namespace qel::test {
namespace {

class EditorsTest : public DesignedForm {
protected:
  void SetUp() override {
    DesignedForm::SetUp();
    ClearEditorRegistrations();
  }
  void TearDown() override {
    ClearEditorRegistrations();
    DesignedForm::TearDown();
  }
  TPropertyEditorPtr EditorFor(TPersistent* instance, const char* prop) {
    // prop must name a published property of the instance's class, since the result of the look-up
    // is dereferenced.
    const TPropInfo* info = instance->ClassInfo().FindProperty(QString::fromLatin1(prop));
    EXPECT_NE(info, nullptr) << prop;
    return GetPropertyEditor(Designer.get(), {instance}, *info);
  }
};

// Each number gives a type of its own, so a dynamic_cast tells which registration produced an
// editor.
template <int N> struct MarkedEditor : TComponentProperty {
  using TComponentProperty::TComponentProperty;
};

// Which registration answers for a property of class TTestBand.
struct ResolutionCase {
  const char* Name;
  int Instance;  // 0 label, 1 band, 2 the band's reserve space
  const char* Property;
  int Expected;  // the MarkedEditor number; 0: the kind's default
};

class EditorResolution : public EditorsTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(EditorResolution, TheMostSpecificRegistrationWins) {
  const ResolutionCase& c = GetParam();
  // A registration gives a property class, a component class or null for any, and optionally a
  // property name. For Label1's Target, 1, 2, 4 and 6 fit; 2 wins by its name, matched despite the
  // letter case, even over the later 6.
  RegisterPropertyEditor<MarkedEditor<1>>(TTestBand::StaticClass(), nullptr, QString());
  RegisterPropertyEditor<MarkedEditor<2>>(TTestBand::StaticClass(), &TTestLabel::StaticClass(), QStringLiteral("target"));
  RegisterPropertyEditor<MarkedEditor<3>>(TTestBand::StaticClass(), &TTestBand::StaticClass(), QString());
  RegisterPropertyEditor<MarkedEditor<4>>(TControl::StaticClass(), &TTestLabel::StaticClass(), QString());
  // For the reserve's Band, 1 names the nearer property class but no component class; 5 names only
  // the ancestor TControl but the reserve's own class, and wins.
  RegisterPropertyEditor<MarkedEditor<5>>(TControl::StaticClass(), &TTestReserve::StaticClass(), QString());
  // Later than the named one, but naming nothing.
  RegisterPropertyEditor<MarkedEditor<6>>(TTestBand::StaticClass(), &TTestLabel::StaticClass(), QString());
  // The order must match the Instance numbers in ResolutionCase.
  TPersistent* instances[] = {Label1, Band1, Band1->ReserveSpace()};
  auto editor = EditorFor(instances[c.Instance], c.Property);
  // The marked types do not derive from one another, so at most one cast succeeds; 0 means that
  // none of the registrations applied.
  const int got = dynamic_cast<MarkedEditor<1>*>(editor.get())   ? 1
                  : dynamic_cast<MarkedEditor<2>*>(editor.get()) ? 2
                  : dynamic_cast<MarkedEditor<3>*>(editor.get()) ? 3
                  : dynamic_cast<MarkedEditor<4>*>(editor.get()) ? 4
                  : dynamic_cast<MarkedEditor<5>*>(editor.get()) ? 5
                  : dynamic_cast<MarkedEditor<6>*>(editor.get()) ? 6
                                                                 : 0;
  EXPECT_EQ(got, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, EditorResolution,
    ::testing::Values(ResolutionCase{"NamedAndNearestOnTheComponentClass", 0, "Target", 2},
                      ResolutionCase{"ComponentClassBeatsAnyComponent", 1, "Linked", 3},
                      ResolutionCase{"ComponentClassBeatsANearerPropertyClass", 2, "Band", 5},
                      ResolutionCase{"PlainKindsKeepTheirDefault", 0, "Ratio", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditorsTest, TheLaterOfTwoEqualRegistrationsWins) {
  RegisterPropertyEditor<MarkedEditor<1>>(TTestBand::StaticClass(), nullptr, QString());
  // Differs from the line before in the editor only, so the order of registering decides.
  RegisterPropertyEditor<MarkedEditor<2>>(TTestBand::StaticClass(), nullptr, QString());
  EXPECT_NE(dynamic_cast<MarkedEditor<2>*>(EditorFor(Label1, "Target").get()), nullptr);
}

struct TextCase {
  const char* Name;
  const char* Property;
  const char* Text;
  const char* Shown;  // GetValue afterwards
};

class SettingFromText : public EditorsTest, public ::testing::WithParamInterface<TextCase> {};

// The text shown may differ from the text set: the set comes back with a space after its comma,
// and band2 as Band2, the component's real name. -9000000000 does not fit in 32 bits, so it must
// not pass through an Integer. The fixture never sets Target, yet clearing it must still mark the
// form as modified.
TEST_P(SettingFromText, TheValueTakesTheStoredSpelling) {
  const TextCase& c = GetParam();
  auto editor = EditorFor(Label1, c.Property);
  editor->SetValue(QString::fromUtf8(c.Text));
  EXPECT_EQ(editor->GetValue(), QString::fromUtf8(c.Shown));
  EXPECT_TRUE(Designer->IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingFromText,
    ::testing::Values(TextCase{"Float", "Ratio", "2.5", "2.5"},
                      TextCase{"Enumeration", "Alignment", "taCenter", "taCenter"},
                      TextCase{"Set", "Style", "[tsBold,tsUnderline]", "[tsBold, tsUnderline]"},
                      TextCase{"EmptySet", "Style", "[]", "[]"},
                      TextCase{"Char", "Letter", "Z", "Z"},
                      TextCase{"Int64", "Big", "-9000000000", "-9000000000"},
                      TextCase{"Integer", "Left", "42", "42"},
                      TextCase{"Boolean", "Visible", "False", "False"},
                      TextCase{"HandlerNameWhileDesigning", "OnDraw", "Label1Draw", "Label1Draw"},
                      TextCase{"ComponentByNameInOtherCase", "Target", "band2", "Band2"},
                      TextCase{"ComponentCleared", "Target", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadTextCase {
  const char* Name;
  const char* Property;
  const char* Text;
  // Empty where the wording does not matter; then only the exception's type is checked.
  const char* Message;
};

class RefusedText : public EditorsTest, public ::testing::WithParamInterface<BadTextCase> {};

// Nothing may be stored before the whole text has been checked: [tsBold,tsWide] starts with a
// valid member. Finding a name is not enough either, as Label2 exists but is not a band.
TEST_P(RefusedText, RaisesAndLeavesTheValue) {
  const BadTextCase& c = GetParam();
  // Set on the label itself, not through the editor, so it does not count as a modification and
  // gives the Target cases a value to lose.
  Label1->SetTarget(Band1);
  auto editor = EditorFor(Label1, c.Property);
  const QString before = editor->GetValue();
  try {
    editor->SetValue(QString::fromUtf8(c.Text));
    // Reached only if SetValue accepted the text. An exception of another type is not caught here
    // and fails the test too.
    ADD_FAILURE() << "no error";
  } catch (const EPropertyError& e) {
    if (*c.Message) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
  EXPECT_EQ(editor->GetValue(), before);
  EXPECT_FALSE(Designer->IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedText,
    ::testing::Values(BadTextCase{"UnknownEnumerationValue", "Alignment", "taNowhere", ""},
                      BadTextCase{"NotANumber", "Ratio", "wide", "Invalid Property"},
                      BadTextCase{"UnknownSetMember", "Style", "[tsBold,tsWide]", ""},
                      BadTextCase{"TwoLetters", "Letter", "AB", "Invalid Property"},
                      BadTextCase{"NoSuchComponent", "Target", "Band9", "Invalid Property"},
                      BadTextCase{"ComponentOfAnotherClass", "Target", "Label2", "Invalid Property"},
                      BadTextCase{"HandlerNameNotAnIdentifier", "OnDraw", "1st", "Invalid Property"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditorsTest, AComponentReferenceOffersTheComponentsOfItsClass) {
  auto editor = EditorFor(Label1, "Target");
  EXPECT_TRUE(editor->GetAttributes().Contains(paValueList));
  QStringList values;
  editor->GetValues([&](const QString& v) { values << v; });
  EXPECT_EQ(values, (QStringList{QStringLiteral("Band1"), QStringLiteral("Band2")}));
  const Integer before = Designer->ModifiedCount();
  // Takes the component itself rather than its name, and must report exactly one modification.
  editor->SetOrdValue(Band2);
  EXPECT_EQ(Label1->Target(), Band2);
  EXPECT_EQ(Designer->ModifiedCount(), before + 1);
}

TEST_F(EditorsTest, EnumerationsOfferTheirValues) {
  QStringList values;
  EditorFor(Label1, "Alignment")->GetValues([&](const QString& v) { values << v; });
  // Not alphabetical, which would put taCenter first.
  EXPECT_EQ(values, (QStringList{QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"), QStringLiteral("taCenter")}));
}

TEST_F(EditorsTest, ANestedObjectIsReadOnlyAndExpandsIntoItsProperties) {
  auto editor = EditorFor(Band1, "ReserveSpace");
  // Read-only concerns the object's own text, which just shows its class; the properties inside
  // are reached through GetProperties.
  EXPECT_EQ(editor->GetAttributes(), (TPropertyAttributes{paMultiSelect, paSubProperties, paReadOnly}));
  EXPECT_EQ(editor->GetValue(), QStringLiteral("(TTestReserve)"));
  QStringList names;
  editor->GetProperties([&](TPropertyEditorPtr sub) { names << sub->GetName(); });
  EXPECT_EQ(names, (QStringList{QStringLiteral("Band"), QStringLiteral("BandCount"), QStringLiteral("Space")}));
}

TEST_F(EditorsTest, EveryPublishedPropertyGetsAnEditorInDeclarationOrder) {
  auto editors = GetComponentProperties(Designer.get(), {Band1});
  QStringList names;
  for (auto& e : editors) names << e->GetName();
  EXPECT_EQ(names.first(), QStringLiteral("Name"));
  EXPECT_TRUE(names.contains(QStringLiteral("OnBeforePrint")));
  EXPECT_LT(names.indexOf(QStringLiteral("Stretch")), names.indexOf(QStringLiteral("Linked")));
}

TEST_F(EditorsTest, SeveralSelectedComponentsAllTakeTheValue) {
  // One property description serves both labels, as they share a class. EditorFor takes a single
  // instance and cannot be used here.
  const TPropInfo* prop = Label1->ClassInfo().FindProperty(QStringLiteral("Ratio"));
  auto editor = GetPropertyEditor(Designer.get(), {Label1, Label2}, *prop);
  editor->SetValue(QStringLiteral("0.25"));
  EXPECT_DOUBLE_EQ(Label1->Ratio(), 0.25);
  EXPECT_DOUBLE_EQ(Label2->Ratio(), 0.25);
}

} // namespace
} // namespace qel::test
