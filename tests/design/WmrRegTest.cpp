// What the design library registers, the editors that keep choices to the edited component's
// page, and the page's component editor with its Band Manager.
#include "tests/design/DesignerTestSupport.h"

#include "data/QelDS.h"
#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "design/PageMan.h"
#include "labels/WmrCtrl.h"
#include "labels/WmrTotalLabel.h"
#include "platform/classes/Messages.h"
#include "platform/db/DbDataSet.h"
#include "platform/db/DbMemory.h"

namespace qel::test {
namespace {

// The whole list is compared, order included, so adding, removing or moving a registration means
// changing this list as well.
TEST_F(DesignerTest, ThePaletteOffersTheComponentsInRegistrationOrder) {
  QStringList names;
  for (const TClassInfo* c : PaletteClasses(QString::fromLatin1(WmrPalettePage))) names << c->Name();
  const QStringList expected = {QStringLiteral("TWmrvarlabel"),     QStringLiteral("TWmrTotalvarLabel"),
                                QStringLiteral("TWmrLine"),         QStringLiteral("TWmrShape"),
                                QStringLiteral("TWmrImageLabel"),   QStringLiteral("TWmrVerticalDivider"),
                                QStringLiteral("TWmrCheckLabel"),   QStringLiteral("TWmrBarCodeLabel"),
                                QStringLiteral("TWmrCustomLabel"),  QStringLiteral("TWmrReportButton"),
                                QStringLiteral("TWmrRichTextLabel"), QStringLiteral("TWmrReport"),
                                QStringLiteral("TQelMeter"),        QStringLiteral("TQelPreview")};
  EXPECT_EQ(names, expected);
}

TEST_F(DesignerTest, InnerClassesAreStoredButNotOffered) {
  // Built by a lambda that is called at once, so the list can be const.
  const QStringList palette = [] {
    QStringList n;
    for (const TClassInfo* c : PaletteClasses(QString::fromLatin1(WmrPalettePage))) n << c->Name();
    return n;
  }();
  for (const char* name : {"TWmrTextLabel", "TWmrGroup", "TWmrPage", "TWmrBand", "TWmrSubBand", "TWmrSubDataBand",
                           "TWmrGrouppage", "TWmrDataSourceGuide", "TWmrDataHeadBand", "TWmrDataFootBand",
                           "TWmrOverlayBand", "TWmrLevel", "TWmrExprVar", "TWmrTotalvar", "TWmrDateTimeVar",
                           "TWmrPageVar", "TWmrDBVar"}) {
    SCOPED_TRACE(name);
    // A class must be found by its name for a stored form to be read back, even though the palette
    // does not show it.
    EXPECT_NE(GetClass(QString::fromLatin1(name)), nullptr);
    EXPECT_FALSE(palette.contains(QString::fromLatin1(name)));
  }
}

// Which editor a property of a designed report gets.
struct EditorCase {
  const char* Name;
  const char* Component;  // name in the designed form
  // A name beginning with "ReserveSpace." means a property of the detail band's reserve space
  // instead of the component's own.
  const char* Property;
  const char* Editor;
};

class EditorChoice : public DesignerTest, public ::testing::WithParamInterface<EditorCase> {};

// Turns the editor's class into a name that a failed comparison can print. The order of the casts
// matters where one editor class derives from another: a cast to the base also succeeds, so the
// derived class has to be asked first.
QString EditorName(TPropertyEditor* e) {
  if (dynamic_cast<TWmrTotalLevelProperty*>(e)) return QStringLiteral("TWmrTotalLevelProperty");
  if (dynamic_cast<TWmrLevelProperty*>(e)) return QStringLiteral("TWmrLevelProperty");
  if (dynamic_cast<TWmrReadOnlySubProperty*>(e)) return QStringLiteral("TWmrReadOnlySubProperty");
  if (dynamic_cast<TWmrReserveBandProperty*>(e)) return QStringLiteral("TWmrReserveBandProperty");
  if (dynamic_cast<TWmrDataSourceDSGProperty*>(e)) return QStringLiteral("TWmrDataSourceDSGProperty");
  if (dynamic_cast<TWmrTotalVarProperty*>(e)) return QStringLiteral("TWmrTotalVarProperty");
  if (dynamic_cast<TWmrVarProperty*>(e)) return QStringLiteral("TWmrVarProperty");
  // Never equal to a name in the table, so an editor of an unlisted class fails the test.
  return QStringLiteral("other");
}

// Builds one report with everything the table can name. DetailBand and ReportPage come with the
// dropped report; Total1, Guide1 and Expr1 are added here, and their names must match the table.
TEST_P(EditorChoice, TheMostSpecificRegistrationAnswers) {
  const EditorCase& c = GetParam();
  TWmrReport* report = DropReport();
  TWmrPage* page = report->Page();
  auto* detail = page->Detail();
  auto* total = NewComponent<TWmrTotalvarLabel>(Root());
  total->SetName(QStringLiteral("Total1"));
  total->SetParent(detail);
  auto* guide = NewComponent<TWmrDataSourceGuide>(Root());
  guide->SetName(QStringLiteral("Guide1"));
  guide->SetParent(page);
  auto* expr = NewComponent<TWmrExprVar>(Root());
  expr->SetName(QStringLiteral("Expr1"));
  expr->SetParent(page);
  TPersistent* instance = Root()->FindComponent(QString::fromLatin1(c.Component));
  QString prop = QString::fromLatin1(c.Property);
  // The reserve space is reached through the band, not by a component name. The prefix has 13
  // characters, so "ReserveSpace.Band" becomes "Band".
  if (prop.startsWith(QStringLiteral("ReserveSpace."))) {
    instance = detail->ReserveSpace();
    prop = prop.mid(13);
  }
  // Checked before use, so a misspelt component or property in the table ends in a plain failure.
  ASSERT_NE(instance, nullptr);
  const TPropInfo* info = instance->ClassInfo().FindProperty(prop);
  ASSERT_NE(info, nullptr);
  auto editor = GetPropertyEditor(Designer(), {instance}, *info);
  EXPECT_EQ(EditorName(editor.get()), QString::fromLatin1(c.Editor));
}

// Properties of a similar kind get different editors: the level of a total label has an editor of
// its own, while variables and guides share the general one. The spelling matters too, since a
// band's property is Updatelevel and a variable's is UpdateLevel.
INSTANTIATE_TEST_SUITE_P(
    Properties, EditorChoice,
    ::testing::Values(EditorCase{"TotalLabelLevel", "Total1", "Level", "TWmrTotalLevelProperty"},
                      EditorCase{"TotalLabelVariable", "Total1", "TotalVariable", "TWmrTotalVarProperty"},
                      EditorCase{"BandUpdateLevel", "DetailBand", "Updatelevel", "TWmrReadOnlySubProperty"},
                      EditorCase{"VariableUpdateLevel", "Expr1", "UpdateLevel", "TWmrLevelProperty"},
                      EditorCase{"GuideUpdateLevel", "Guide1", "UpdateLevel", "TWmrLevelProperty"},
                      EditorCase{"PageBand", "ReportPage", "Head", "TWmrReadOnlySubProperty"},
                      EditorCase{"ReserveSpaceBand", "DetailBand", "ReserveSpace.Band", "TWmrReserveBandProperty"},
                      EditorCase{"GuideDataSource", "Guide1", "DataSource", "TWmrDataSourceDSGProperty"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The level of a band cannot be replaced by another, but its own properties can be opened below
// the entry. Hence the two attributes are compared as a whole set.
TEST_F(DesignerTest, TheTwoClassEditorsAreReadOnlyAndExpand) {
  TWmrReport* report = DropReport();
  TWmrBand* detail = report->Page()->Detail();
  auto editor = GetPropertyEditor(Designer(), {detail}, *detail->ClassInfo().FindProperty(QStringLiteral("Updatelevel")));
  EXPECT_EQ(editor->GetAttributes(), (TPropertyAttributes{paSubProperties, paReadOnly}));
  // The entry expands into the level's own properties.
  QString name;
  // The editor hands over its sub-editors one at a time; only the value of Name is kept, which is
  // the band's name with "level" behind it.
  editor->GetProperties([&](TPropertyEditorPtr sub) {
    if (sub->GetName() == QLatin1String("Name")) name = sub->GetValue();
  });
  EXPECT_EQ(name, QStringLiteral("DetailBandlevel"));
}

// Puts one ordinary variable and one total variable on the same page, with a group that takes the
// first kind and a total label that takes the second. The tests can then offer each property the
// right kind and the wrong one.
class VariableEditors : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Report = DropReport();
    Page = Report->Page();
    Expr = NewComponent<TWmrExprVar>(Root());
    Expr->SetName(QStringLiteral("Amount"));
    Expr->SetParent(Page);
    Total = NewComponent<TWmrTotalvar>(Root());
    Total->SetName(QStringLiteral("SumAmount"));
    Total->SetParent(Page);
    Group = NewComponent<TWmrGroup>(Root());
    Group->SetName(QStringLiteral("Group1"));
    Group->SetParent(Page);
    TotalLabel = NewComponent<TWmrTotalvarLabel>(Root());
    TotalLabel->SetName(QStringLiteral("TotalLabel1"));
    TotalLabel->SetParent(Page->Detail());
  }
  // The property must exist on the instance's class, because the result of the lookup is
  // dereferenced at once.
  TPropertyEditorPtr EditorOf(TPersistent* instance, const char* prop) {
    return GetPropertyEditor(Designer(), {instance}, *instance->ClassInfo().FindProperty(QString::fromLatin1(prop)));
  }
  // GetValues passes its entries to a callback; they are collected here in the order offered.
  static QStringList Values(const TPropertyEditor& e) {
    QStringList v;
    e.GetValues([&](const QString& s) { v << s; });
    return v;
  }
  TWmrReport* Report = nullptr;
  TWmrPage* Page = nullptr;
  TWmrExprVar* Expr = nullptr;
  TWmrTotalvar* Total = nullptr;
  TWmrGroup* Group = nullptr;
  TWmrTotalvarLabel* TotalLabel = nullptr;
};

TEST_F(VariableEditors, ANameInAnotherLetterCaseSelectsTheVariable) {
  auto editor = EditorOf(Group, "Variable");
  editor->SetValue(QStringLiteral("aMOUNT"));
  EXPECT_EQ(Group->Variable(), Expr);
  // An empty text clears the property instead of being refused as an unknown name.
  editor->SetValue(QString());
  EXPECT_EQ(Group->Variable(), nullptr);
}

struct RefusalCase {
  const char* Name;
  bool TotalEditor;  // the total label's TotalVariable, else the group's Variable
  const char* Value;
  // Compared in full, so a change to the wording of a message has to be made here too.
  const char* Message;
};

class VariableRefusals : public VariableEditors, public ::testing::WithParamInterface<RefusalCase> {};

// A refused value must raise the expected message and leave both properties unset, whichever
// editor was tried.
TEST_P(VariableRefusals, TheWrongKindOrAnUnknownNameIsRefused) {
  const RefusalCase& c = GetParam();
  auto editor = c.TotalEditor ? EditorOf(TotalLabel, "TotalVariable") : EditorOf(Group, "Variable");
  try {
    editor->SetValue(QString::fromLatin1(c.Value));
    // Reached only if the value was taken. It records a failure and throws nothing, so the handler
    // below does not run for it.
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
  }
  EXPECT_EQ(Group->Variable(), nullptr);
  EXPECT_EQ(TotalLabel->TotalVariable(), nullptr);
}

// The lower-case "amount" still has to find the variable Amount, so the answer is that it is of
// the wrong kind. A name that matches nothing gives "Invalid Property" from either editor.
INSTANTIATE_TEST_SUITE_P(
    Values, VariableRefusals,
    ::testing::Values(RefusalCase{"TotalIntoVariable", false, "SumAmount", "You cannot assign a Total Variable to a Variable Property"},
                      RefusalCase{"OtherIntoTotal", true, "amount", "You must assign a Total Variable."},
                      RefusalCase{"UnknownVariable", false, "Nothing", "Invalid Property"},
                      RefusalCase{"UnknownTotal", true, "Nothing", "Invalid Property"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The group's list has the ordinary variable and not the total; the total label's list is exactly
// the one total.
TEST_F(VariableEditors, ListsKeepToTheKindAndThePage) {
  const QStringList vars = Values(*EditorOf(Group, "Variable"));
  EXPECT_TRUE(vars.contains(QStringLiteral("Amount")));
  EXPECT_FALSE(vars.contains(QStringLiteral("SumAmount")));
  EXPECT_EQ(Values(*EditorOf(TotalLabel, "TotalVariable")), QStringList{QStringLiteral("SumAmount")});
  // The refresh of the variable list left the page's own data-list refresh on.
  EXPECT_TRUE(Page->LetUpdateDataList());
}

// Compares the total label's list of levels with the general list of a variable on the same page.
// The page header's level is in the second and not in the first, so it does exist and is left out
// on purpose.
TEST_F(VariableEditors, ATotalLabelsLevelsOmitHeadersAndOtherPages) {
  // A second report's page and levels on the same form.
  auto* other = dynamic_cast<TWmrReport*>(Doc->Surface()->PlaceComponent(TWmrReport::StaticClass(), Root(), {0, 300}));
  ASSERT_NE(other, nullptr);
  ProcessPostedMessages();
  const QStringList levels = Values(*EditorOf(TotalLabel, "Level"));
  const QStringList all = Values(*EditorOf(Expr, "UpdateLevel"));
  EXPECT_TRUE(levels.contains(QStringLiteral("DetailBandlevel")));
  EXPECT_FALSE(levels.contains(QStringLiteral("PageHeaderBandlevel")));
  EXPECT_TRUE(all.contains(QStringLiteral("PageHeaderBandlevel")));
  EXPECT_TRUE(all.contains(QStringLiteral("DetailBandlevel")));
  // Each offered name is looked up on the form that holds both reports, and must lead to a level
  // of this page.
  for (const QString& name : all) {
    auto* level = dynamic_cast<TWmrLevel*>(Root()->FindComponent(name));
    ASSERT_NE(level, nullptr) << name.toStdString();
    EXPECT_EQ(level->Page(), Page) << name.toStdString();
  }
  // Leaving a level out of the list is not enough: the name typed in by hand must be refused as
  // well.
  EXPECT_THROW(EditorOf(TotalLabel, "Level")->SetValue(QStringLiteral("PageHeaderBandlevel")), EPropertyError);
}

TEST_F(DesignerTest, TheLegacyDataSetEditorOffersNothingAndTakesOnlyAnEmptyValue) {
  // No stored property of the report is a data set any more; the editor is tried on one that is.
  auto* data = NewComponent<TQelMemDataSet>(Root());
  data->SetName(QStringLiteral("Orders"));
  auto* source = NewComponent<TDataSource>(Root());
  source->SetName(QStringLiteral("OrdersSource"));
  source->SetDataSet(data);
  // Made directly instead of through GetPropertyEditor, so the test does not depend on which
  // editor is registered for a data source.
  TWmrDataSetProperty editor(Designer(), {source}, *source->ClassInfo().FindProperty(QStringLiteral("DataSet")));
  EXPECT_EQ(editor.GetValue(), QStringLiteral("Orders"));
  QStringList offered;
  editor.GetValues([&](const QString& v) { offered << v; });
  EXPECT_TRUE(offered.isEmpty());
  // Asking for the list gives one message and no entries.
  EXPECT_EQ(Dialogs->Texts(),
            QStringList{QStringLiteral("Dataset is no longer being supported, use the DataSource property instead")});
  // Emptied so that the next check sees only what SetValue shows.
  Dialogs->ClearLog();
  editor.SetValue(QStringLiteral("Orders2"));
  // A name is ignored without a message and the old data set stays; only the empty value below
  // takes effect.
  EXPECT_EQ(source->DataSet(), data);
  EXPECT_TRUE(Dialogs->Texts().isEmpty());
  editor.SetValue(QString());
  EXPECT_EQ(source->DataSet(), nullptr);
}

// Bands are offered, found and refused by page, although both reports lie on the same form and
// share its names.
TEST_F(DesignerTest, AReserveSpaceOffersTheBandsOfItsOwnPage) {
  TWmrReport* report = DropReport();
  TWmrReport* other = DropReport({0, 300});
  ASSERT_NE(other, nullptr);
  TWmrPage* page = report->Page();
  TWmrReserveSpace* space = page->Detail()->ReserveSpace();
  auto editor = GetPropertyEditor(Designer(), {space}, *space->ClassInfo().FindProperty(QStringLiteral("Band")));
  QStringList offered;
  editor->GetValues([&](const QString& v) { offered << v; });
  // A freshly dropped report has five bands to offer; the second report's bands would raise the
  // number.
  EXPECT_EQ(offered.size(), 5);
  for (const QString& name : offered) {
    auto* band = dynamic_cast<TWmrBand*>(Root()->FindComponent(name));
    ASSERT_NE(band, nullptr) << name.toStdString();
    EXPECT_EQ(band->Parent(), page) << name.toStdString();
  }
  // Band names, too, are found whatever their letter case.
  editor->SetValue(QStringLiteral("pagefooterband"));
  EXPECT_EQ(space->Band(), page->PageFoot());
  EXPECT_EQ(editor->GetValue(), page->PageFoot()->Name());
  // The other report's bands are named alike but numbered: not this page's.
  const QString foreign = other->Page()->PageFoot()->Name();
  // If the names were equal, the refusal below would prove nothing, since the name would lead to
  // this page's band.
  ASSERT_NE(foreign, page->PageFoot()->Name());
  EXPECT_THROW(editor->SetValue(foreign), EPropertyError);
  // A refused name keeps the band that was set before.
  EXPECT_EQ(space->Band(), page->PageFoot());
  editor->SetValue(QString());
  EXPECT_EQ(space->Band(), nullptr);
}

// The variable has an owner but no parent, so no page can be found from it. Even the empty value,
// which clears the property elsewhere, raises the error here.
TEST_F(DesignerTest, AComponentWithoutAPageHasNoLevels) {
  auto* lone = NewComponent<TWmrExprVar>(Root());
  lone->SetName(QStringLiteral("Lone"));
  auto editor = GetPropertyEditor(Designer(), {lone}, *lone->ClassInfo().FindProperty(QStringLiteral("UpdateLevel")));
  try {
    editor->SetValue(QString());
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("variable property editor can not find page"));
  }
}

// The editor that makes the manager swallows its own first Edit, whether it comes from a double
// click or from the menu. Follow the order of calls: making the editor creates the manager, the
// first verb leaves it hidden, and the next one shows it.
TEST_F(DesignerTest, TheVerbOfTheEditorThatMadeTheBandManagerLeavesItHidden) {
  TWmrPage* page = DropReport()->Page();
  // The context menu's editor makes the manager; its verb is that editor's first Edit.
  auto menu = GetComponentEditor(page, Designer());
  // The manager is there before any verb has run, made by the creation of the editor alone.
  auto* manager = dynamic_cast<TWmrPageManager*>(page->PageManager());
  ASSERT_NE(manager, nullptr);
  menu->ExecuteVerb(0);
  EXPECT_FALSE(manager->Visible());
  // Indexes past the one verb name nothing and do nothing.
  EXPECT_EQ(menu->GetVerb(1), QString());
  // Tried between the two valid calls, to show that an unknown index does not bring up the
  // manager.
  menu->ExecuteVerb(1);
  EXPECT_FALSE(manager->Visible());
  menu->ExecuteVerb(0);
  EXPECT_TRUE(manager->Visible());
  // A later editor finds the manager and does not make another.
  auto later = GetComponentEditor(page, Designer());
  EXPECT_EQ(page->PageManager(), manager);
}

// Here each double click goes through the designer. The first makes the manager and leaves it
// hidden; the second finds it on the page and shows it.
TEST_F(DesignerTest, TheFirstDoubleClickMakesTheBandManagerHiddenTheSecondShowsIt) {
  TWmrReport* report = DropReport();
  TWmrPage* page = report->Page();
  // The page must start without a manager, otherwise the first double click would count as a later
  // one.
  ASSERT_EQ(page->PageManager(), nullptr);
  Designer()->EditComponent(page);
  auto* manager = dynamic_cast<TWmrPageManager*>(page->PageManager());
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->Visible());
  // The application owns the manager, not the designed form, so it does not become one of the
  // form's components.
  EXPECT_EQ(manager->Owner(), Application());
  EXPECT_EQ(manager->PageDesigner(), Designer());
  Designer()->EditComponent(page);
  EXPECT_TRUE(manager->Visible());
  auto editor = GetComponentEditor(page, Designer());
  // The single verb is number 0, which is why index 1 names nothing in the test above.
  ASSERT_EQ(editor->GetVerbCount(), 1);
  EXPECT_EQ(editor->GetVerb(0), QStringLiteral("Page Manager"));
}

} // namespace
} // namespace qel::test
