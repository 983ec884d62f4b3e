// The diagnostic report of a designed report, run headless and read back from its recorded texts:
// data-source, update-level, blank-label and miscellaneous checks, the summaries, and designs the
// checks must not trip over.
#include "design/QelDiag.h"

#include "design/PageMan.h"
#include "labels/WmrImage.h"
#include "platform/classes/Streaming.h"
#include "platform/ide/FormDesigner.h"
#include "tests/design/ToolReportSupport.h"

#include <QCoreApplication>

namespace qel::test {
namespace {

// Word wrapping splits a message over several drawn lines and drops the blanks it breaks at:
// texts are compared with their runs of blanks made one.
QString Squeezed(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified(); }

// The tests build a small design on Page, let Run print its diagnostic report, and then look for
// expected messages among the recorded texts. SetUp makes the page and then the designer on the
// same form; the helpers add variables and a data source to it. Two parameterised fixtures derive
// from this one to run one test body over a table of designs. A design has to be finished before
// Run, since the report is made from what the page holds at that moment.
class DiagnosticTest : public ToolReportTest {
public:
  // The base class goes first: MakeDesignPage and Form() both work on what it sets up.
  void SetUp() override {
    ToolReportTest::SetUp();
    Page = MakeDesignPage();
    Designer = std::make_unique<TFormDesigner>(Form());
  }
  // Reverse order of SetUp: the designer was built on the form, so it goes before the base class
  // takes its own things down.
  void TearDown() override {
    Designer.reset();
    ToolReportTest::TearDown();
  }
  // The level may be null, which gives a variable without an update level. Tests that are not
  // about levels pass the level of the label's band, so that the update-level check finds no
  // difference.
  TWmrExprVar* AddVar(const QString& name, TWmrLevel* level, TWmrDataTypes type = dtypeString) {
    auto* var = NewComponent<TWmrExprVar>(Form());
    var->SetName(name);
    var->SetParent(Page);
    var->SetDataType(type);
    var->SetUpdateLevel(level);
    return var;
  }
  // A data source for the page, so that the page itself has no data-source record.
  void GiveDataSource() {
    auto* source = NewComponent<TDataSource>(Form());
    source->SetName(QStringLiteral("OrdersSource"));
    Page->SetDataSource(source);
  }
  // Returns void because ASSERT_TRUE needs that. The assertion leaves only this function when it
  // fails, not the test that called it.
  void Run() {
    // The form has no owner; the pointer frees it when Run returns. The tests therefore read the
    // recorded output and never the form.
    TComponentPtr<TQelDiagForm> form(NewComponent<TQelDiagForm>(nullptr));
    form->PageDesigner = Designer.get();
    // The cast is unchecked: Page must be a child of a TWmrReport, as the page from MakeDesignPage
    // is expected to be.
    form->DiagProc(static_cast<TWmrReport*>(Page->Parent()));
    ASSERT_TRUE(File);
  }
  // Every text of the report in one, blanks squeezed.
  QString All() const { return Squeezed(Texts().join(QLatin1Char(' '))); }
  // The texts are joined before the search, so a message is found even when it is spread over
  // several of them, and one expected string can cover several records in a row. Texts().contains,
  // in contrast, wants one whole text with its exact blanks.
  bool Says(const QString& message) const { return All().contains(Squeezed(message)); }

  TWmrGrouppage* Page = nullptr;
  std::unique_ptr<TFormDesigner> Designer;
};

TEST_F(DiagnosticTest, PrintsItsHeaderAndSections) {
  GiveDataSource();
  Run();
  EXPECT_EQ(Previews, 1);
  EXPECT_EQ(Prompts, 0);
  EXPECT_TRUE(InOrder(Texts(), {"Diagnostic Report", "Qel Version:    ", "Page", "1", "Form:", "Form1",
                                "Severe Problems", "Possible Errors", "Suggestions and Hints"}));
}

// A page without labels: neither the update-level section (not even its check of the page's
// guide) nor the label sections have records; the summaries say why.
TEST_F(DiagnosticTest, PageWithoutLabelsHasNoLabelRecords) {
  GiveDataSource();
  auto* guide = NewComponent<TWmrDSGuide>(Form());
  guide->SetName(QStringLiteral("OrdersGuide"));
  guide->SetParent(Page);
  guide->SetDataSource(Page->DataSource());
  // The guide is on the Head level, not on Detail's. With a label on the page such a difference is
  // reported, as the guide test further down shows, so its absence here comes from the page having
  // no labels.
  guide->SetUpdateLevel(Page->Head()->Updatelevel());
  Run();
  // The leading blanks are part of the headers, one in the first three and two in the last.
  // QStringList::contains compares whole strings, so a header with other blanks would pass this
  // test unnoticed.
  for (const char* header : {" DataSource Errors", " UpdateLevel Errors", " Blank Label Errors", "  Misc Errors"})
    EXPECT_FALSE(Texts().contains(QString::fromLatin1(header))) << header;
  EXPECT_FALSE(Says(QStringLiteral("The DataSources updatelevel")));
  EXPECT_TRUE(InOrder(Texts(), {"Possible Errors", QelDiagMsg::NoLabels, "Suggestions and Hints", QelDiagMsg::NoLabelsMisc}));
}

// The data-source check of the page: a page without data source needs both walk events.
struct DataSourceCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* Name;
  const char* Start;
  const char* Skip;
  bool Listed;
};

// Takes Page and Run from the diagnostic fixture and GetParam from the interface; TEST_P needs
// both in one class.
class DiagnosticDataSourceTest : public DiagnosticTest, public ::testing::WithParamInterface<DataSourceCase> {};

TEST_P(DiagnosticDataSourceTest, PageWithoutDataSource) {
  const DataSourceCase& c = GetParam();
  // GiveDataSource is not called here, so the page's data source stays nil and the two event names
  // alone decide the outcome.
  Page->OnDataStart.SetName(QString::fromLatin1(c.Start));
  Page->OnDataSkip.SetName(QString::fromLatin1(c.Skip));
  Run();
  const QString message = QStringLiteral("The TWmrGroupPage, ReportPage, has a nil DataSource and one or both of the "
                                         "OnDataStart and OnDataSkip events are not filled in.");
  // The message has to be one whole text of the report, unwrapped. With just this page to check,
  // the section header appears exactly when the message does.
  EXPECT_EQ(Texts().contains(message), c.Listed);
  EXPECT_EQ(Texts().contains(QStringLiteral(" DataSource Errors")), c.Listed);
}

// With both events named the page is not listed; with PageStart or PageSkip alone it is. The last
// argument turns each case's Name into the test's suffix, for example
// PageWithoutDataSource/OnlyStart.
INSTANTIATE_TEST_SUITE_P(Events, DiagnosticDataSourceTest,
                         ::testing::Values(DataSourceCase{"BothNamed", "PageStart", "PageSkip", false},
                                           DataSourceCase{"OnlyStart", "PageStart", "", true},
                                           DataSourceCase{"OnlySkip", "", "PageSkip", true},
                                           DataSourceCase{"Neither", "", "", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DiagnosticTest, SubDataBandWithoutDataSourceOrEventsIsListed) {
  GiveDataSource();
  // Lines has neither a data source nor named events, Walked below has both events. No band
  // carries a label, yet the section is expected: unlike the update-level and label checks, this
  // one does not depend on labels.
  MakeBand<TWmrSubDataBand>(Page, QStringLiteral("Lines"), Page->Detail());
  auto* walked = MakeBand<TWmrSubDataBand>(Page, QStringLiteral("Walked"), Page->Detail());
  walked->OnDataStart.SetName(QStringLiteral("WalkStart"));
  walked->OnDataSkip.SetName(QStringLiteral("WalkSkip"));
  Run();
  EXPECT_TRUE(InOrder(Texts(), {" DataSource Errors",
                                "The TWmrSubDataBand, Lines, has a nil DataSource and one or both of the OnDataStart "
                                "and OnDataSkip events are not filled in."}));
  EXPECT_FALSE(Says(QStringLiteral("The TWmrSubDataBand, Walked")));
  EXPECT_FALSE(Says(QStringLiteral("The TWmrGroupPage")));
}

// Update levels of labels against their bands and of totals against their variables.
TEST_F(DiagnosticTest, UpdateLevelMismatches) {
  GiveDataSource();
  TWmrLevel* detail = Page->Detail()->Updatelevel();
  TWmrLevel* foot = Page->Foot()->Updatelevel();
  // On a band of another level.
  AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Price"))->SetVariable(AddVar(QStringLiteral("FootVar"), foot));
  // Same level; a page-number variable; a header level: none listed.
  TWmrExprVar* qty = AddVar(QStringLiteral("QtyVar"), detail);
  // The variable and the Detail band share one level, so this label is quiet. The same variable is
  // summed below, where the total's level differs from it.
  AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Qty"))->SetVariable(qty);
  // No update level is set on the page-number variable; its label on Detail must still not be
  // reported.
  auto* pageNo = NewComponent<TWmrPageVar>(Form());
  pageNo->SetName(QStringLiteral("PageNoVar"));
  pageNo->SetParent(Page);
  AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("PageNo"))->SetVariable(pageNo);
  TWmrGroup* group = MakeGroup(Page, QStringLiteral("ByCustomer"), 0);
  AddLabel<TWmrCheckLabel>(group->Header(), QStringLiteral("Paid"))->SetVariable(AddVar(QStringLiteral("PaidVar"), detail, dtypeBoolean));
  // A total whose variable updates elsewhere.
  auto* total = NewComponent<TWmrTotalvar>(Form());
  total->SetName(QStringLiteral("SumOfPrice"));
  total->SetParent(Page);
  total->SetVariable(qty);
  // The total updates with Foot while its variable QtyVar updates with Detail, and that pair is
  // the mismatch. The label Sum sits on Foot, the total's own level, so it adds no difference of
  // its own.
  total->SetUpdateLevel(foot);
  AddLabel<TWmrTotalvarLabel>(Page->Foot(), QStringLiteral("Sum"))->SetTotalVariable(total);
  Page->OrderBands();
  Run();
  // One string from the section header to its footer: Price and Sum must be the only records, in
  // this order, because a further record between them would break the match.
  EXPECT_TRUE(Says(QStringLiteral(" UpdateLevel Errors Price's variable, FootVar, has a different UpdateLevel than "
                                  "Price's parent, Detail Sum's TotalVariable, SumOfPrice, has a different UpdateLevel "
                                  "than Sum's TotalVariable 's variable's UpdateLevel. Sum's TotalVariable's variable "
                                  "is QtyVar ") + QString::fromLatin1(QelDiagMsg::UpdateFooter)))
      << All().toStdString();
  // Each pattern starts with the label's name, so the mention of QtyVar in Sum's record does not
  // count as a record of Qty.
  for (const char* quiet : {"Qty's variable", "PageNo's variable", "Paid's variable"}) EXPECT_FALSE(Says(QString::fromLatin1(quiet))) << quiet;
}

// A band without an update level against a variable with one is listed, and the run does not
// stop there; a band and a variable both without levels are not.
TEST_F(DiagnosticTest, BandWithoutUpdateLevelIsAMismatch) {
  GiveDataSource();
  auto* bare = MakeBand<TWmrSubBand>(Page, QStringLiteral("Bare"), Page->Detail());
  // The band's level is null and the variable's is Detail's, so they differ. Loose below compares
  // null with null, which is equal.
  AddLabel<TWmrvarlabel>(bare, QStringLiteral("Leveled"))->SetVariable(AddVar(QStringLiteral("LeveledVar"), Page->Detail()->Updatelevel()));
  AddLabel<TWmrvarlabel>(bare, QStringLiteral("Loose"))->SetVariable(AddVar(QStringLiteral("LooseVar"), nullptr));
  Page->OrderBands();
  // Checked after OrderBands and before the run: the test means nothing if the band has been given
  // a level by then.
  ASSERT_EQ(bare->Updatelevel(), nullptr);
  Run();
  EXPECT_TRUE(Says(QStringLiteral("Leveled's variable, LeveledVar, has a different UpdateLevel than Leveled's parent, Bare")));
  EXPECT_FALSE(Says(QStringLiteral("Loose's variable")));
  // This heading comes after the update-level section, so finding it shows that the report went on
  // past the null level.
  EXPECT_TRUE(Texts().contains(QStringLiteral("Suggestions and Hints")));
}

TEST_F(DiagnosticTest, GuideOfThePageAtAnotherLevelThanDetail) {
  GiveDataSource();
  auto* guide = NewComponent<TWmrDSGuide>(Form());
  guide->SetName(QStringLiteral("OrdersGuide"));
  guide->SetParent(Page);
  guide->SetDataSource(Page->DataSource());
  guide->SetUpdateLevel(Page->Foot()->Updatelevel());
  // The label is needed: without any label on the page the update-level section, including the
  // guide's check, is left out.
  AddLabel<TWmrTextLabel>(Page->Detail(), QStringLiteral("Title"))->SetCaption(QStringLiteral("Sales"));
  Run();
  EXPECT_TRUE(InOrder(Texts(), {" UpdateLevel Errors", "The DataSources updatelevel is different than the Detail bands updatelevel"}));
}

// Blank labels, by class and by what a variable label has of variable, caption and lines.
struct BlankCase {
  const char* Name;
  std::function<void(DiagnosticTest&, TWmrBand*)> Make;
  const char* Message;  // nullptr: not listed
};

class DiagnosticBlankTest : public DiagnosticTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(DiagnosticBlankTest, ListsTheLabel) {
  GiveDataSource();
  // The case adds its label to Detail through the base fixture's helpers; the page has its data
  // source already, so the label is what the report has to judge.
  GetParam().Make(*this, Page->Detail());
  Run();
  const char* message = GetParam().Message;
  if (message) {
    EXPECT_TRUE(InOrder(Texts(), {" Blank Label Errors", QString::fromLatin1(message)})) << All().toStdString();
    // This closing paragraph is expected for every listed label, also for a check, bar code or
    // image label, although its words speak of varlabels. It is long enough to wrap, hence Says.
    EXPECT_TRUE(Says(QStringLiteral("The above errors were caused by varlabels having both nil variables and nil "
                                    "Lines properties. The new VarLabels have both of these properties, and one of "
                                    "the two should not be nil.  The new VarLabels can be used to display their "
                                    "Lines property much like The old TextLabels used to, or they can also be set to "
                                    "display variables, just like VarLabels used to. Make sure that either the "
                                    "varlabels get valid variables, or they get a non-nil value for their lines "
                                    "property before they print.")));
  } else {
    // With nothing to list, the section header is gone as well and the summary takes its place.
    EXPECT_FALSE(Texts().contains(QStringLiteral(" Blank Label Errors")));
    EXPECT_TRUE(Texts().contains(QString::fromLatin1(QelDiagMsg::AllVarLabelsValid)));
  }
}

// Builds one label from three independent flags. In the cases below, none of the three or two and
// more of them gets a message of its own, while a variable alone or a caption alone is accepted.
void VarLabel(DiagnosticTest& t, TWmrBand* band, bool var, bool caption, bool lines) {
  auto* l = t.AddLabel<TWmrvarlabel>(band, QStringLiteral("Amount"));
  // The variable gets the level of the label's band, which keeps the update-level check out of
  // these cases.
  if (var) l->SetVariable(t.AddVar(QStringLiteral("AmountVar"), band->Updatelevel()));
  if (caption) l->SetCaption(QStringLiteral("Amount:"));
  if (lines) l->Lines()->Add(QStringLiteral("line"));
}

// The lambdas take auto parameters, so the type of t is known only on instantiation; that is why
// the calls read t.template AddLabel. Each lambda is converted to the std::function in BlankCase,
// where t is a DiagnosticTest.
INSTANTIATE_TEST_SUITE_P(
    Labels, DiagnosticBlankTest,
    ::testing::Values(
        BlankCase{"VarLabelWithNothing", [](auto& t, auto* b) { VarLabel(t, b, false, false, false); },
                  "Amount has no variable, its lines property is nil, and its caption is blank. "},
        BlankCase{"CaptionAndLines", [](auto& t, auto* b) { VarLabel(t, b, false, true, true); },
                  "Amount has its caption and its Lines property set. The Lines property will not be displayed."},
        BlankCase{"LinesAndVariable", [](auto& t, auto* b) { VarLabel(t, b, true, false, true); },
                  "Amount has its lines property and its variable set. The caption property will not be displayed. "},
        BlankCase{"VariableAndCaption", [](auto& t, auto* b) { VarLabel(t, b, true, true, false); },
                  "Amount has its variable and its caption set. The caption property will not be displayed. "},
        BlankCase{"AllThree", [](auto& t, auto* b) { VarLabel(t, b, true, true, true); },
                  "Amount has its variable, its caption, and its Lines properties set. The caption and Lines "
                  "properties will not be displayed. "},
        BlankCase{"VariableOnly", [](auto& t, auto* b) { VarLabel(t, b, true, false, false); }, nullptr},
        BlankCase{"CaptionOnly", [](auto& t, auto* b) { VarLabel(t, b, false, true, false); }, nullptr},
        BlankCase{"CheckWithoutVariable", [](auto& t, auto* b) { t.template AddLabel<TWmrCheckLabel>(b, QStringLiteral("Paid")); },
                  "The TWmrCheckLabel Paid has no variable"},
        BlankCase{"BarCodeWithoutVariable",
                  [](auto& t, auto* b) { t.template AddLabel<TWmrBarCodeLabel>(b, QStringLiteral("Code")); },
                  "The TWmrBarCodeLabel Code has no variable"},
        BlankCase{"ImageWithNeither", [](auto& t, auto* b) { t.template AddLabel<TWmrImageLabel>(b, QStringLiteral("Logo")); },
                  "The TWmrImageLabel Logo has no variable or picture filled in."},
        BlankCase{"TotalWithoutTotal", [](auto& t, auto* b) { t.template AddLabel<TWmrTotalvarLabel>(b, QStringLiteral("Sum")); },
                  "Sum has no variable"},
        BlankCase{"TextLabelIsNeverBlank", [](auto& t, auto* b) { t.template AddLabel<TWmrTextLabel>(b, QStringLiteral("Title")); },
                  nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// Miscellaneous hints: one memo text per label holding every hint that applies, in order.
TEST_F(DiagnosticTest, StretchingLabelOnAFixedBandGetsTwoHintsInOrder) {
  GiveDataSource();
  auto* label = AddLabel<TWmrTextLabel>(Page->Detail(), QStringLiteral("Note"));
  label->SetCaption(QStringLiteral("x"));
  // Stretch is the one property changed. The band's Stretch and the label's WrapText keep their
  // false defaults, and each of the two sets off one hint.
  label->SetStretch(true);
  Run();
  const QString first = QStringLiteral("The label Note has its Stretch property  set to True, but the Stretch "
                                       "property of its band is false.   This may be intentional, but be sure that "
                                       "if Note needs to stretch, that Detail is tall enough to allow it to grow as "
                                       "tall as it needs to be.");
  const QString third = QStringLiteral("The label Note has its Stretch property set to true, but its WrapText "
                                       "property is set to false. This means that Note will grow in height if "
                                       "necessary, but it will not wrap text, so it probably won't have a chance to "
                                       "grow in height. This probably is not the result you planned on.");
  // The hints are joined without a blank, so the text runs "needs to be.The label Note". A
  // separator between them would make this comparison fail.
  EXPECT_TRUE(Says(first + third)) << All().toStdString();
  // The hint between the two applies when WrapText is true, so it can never appear together with
  // the third.
  EXPECT_FALSE(Says(QStringLiteral("but its WrapText property is set to True")));
  EXPECT_TRUE(InOrder(Texts(), {"  Misc Errors", QelDiagMsg::MiscSummary}));
}

TEST_F(DiagnosticTest, ColouredTransparentTextLabelGetsTheColourHint) {
  GiveDataSource();
  auto* label = AddLabel<TWmrTextLabel>(Page->Detail(), QStringLiteral("Banner"));
  label->SetCaption(QStringLiteral("x"));
  label->SetColor(clYellow);
  label->SetTransparent(true);
  auto* shape = AddLabel<TWmrShape>(Page->Detail(), QStringLiteral("Box"));
  shape->SetColor(clYellow);
  Run();
  EXPECT_TRUE(Says(QStringLiteral("You have changed the color of Banner from its default, but you have left its "
                                  "transparent property to True.  Transparent must be set to false")));
  // A shape is not one of the labels whose colour shows that way.
  EXPECT_FALSE(Says(QStringLiteral("the color of Box")));
}

TEST_F(DiagnosticTest, MemoVariableOnALabelThatDoesNotWrap) {
  GiveDataSource();
  auto* label = AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Terms"));
  // A memo variable on a label left at its defaults, with neither WrapText nor Stretch turned on.
  // The level matches the band's, so the data type is what gets reported.
  label->SetVariable(AddVar(QStringLiteral("TermsVar"), Page->Detail()->Updatelevel(), dtypeMemo));
  Run();
  EXPECT_TRUE(Says(QStringLiteral("Terms's variable, TermsVar is of type dTypeMemo, but Terms has its WrapText or "
                                  "Stretch property set to false. Both of these properties should probably be set")));
}

TEST_F(DiagnosticTest, WellMadeLabelsGiveTheCleanSummaries) {
  GiveDataSource();
  auto* label = AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Price"));
  // A variable alone, on the band's level and of the default string type: this meets the
  // conditions of the blank-label, update-level and memo checks at once.
  label->SetVariable(AddVar(QStringLiteral("PriceVar"), Page->Detail()->Updatelevel()));
  Run();
  EXPECT_FALSE(Texts().contains(QStringLiteral("  Misc Errors")));
  EXPECT_TRUE(InOrder(Texts(), {QelDiagMsg::AllVarLabelsValid, QelDiagMsg::NoMiscErrors}));
}

TEST(ToolMemoText, ByteOrderMarkBeforeTheFirstPieceAndNoSeparators) {
  TToolMemoText text;
  // A null string adds nothing, not even the mark, so the mark still comes before "A" later on.
  text.Append(QString());
  EXPECT_TRUE(text.Bytes().isEmpty());
  text.Append(QStringLiteral("A"));
  text.Append(QStringLiteral("B"));
  // UTF-16 little endian: two bytes of mark, then 41 00 and 42 00, six in all. The length is given
  // because the data holds zero bytes, and the literal is split because "A" would otherwise be
  // read as a further digit of the hex escape.
  EXPECT_EQ(text.Bytes(), QByteArray("\xFF\xFE" "A\0B\0", 6));
}

TEST_F(DiagnosticTest, LeavesTheDesignUnchanged) {
  GiveDataSource();
  // A label without variable, caption and lines, so the run has a record to write and does not
  // just pass over the page.
  AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Amount"));
  const QString before = RootToText(Form());
  Run();
  EXPECT_EQ(RootToText(Form()), before);
}

// The application's messages run while the report generates; labels deleted then, at any point
// of the walks, are not read afterwards.
TEST_F(DiagnosticTest, LabelsDeletedWhileGeneratingAreNotRead) {
  GiveDataSource();
  // Each delay puts the deletion at a different point of the run.
  for (int delay : {1, 3, 5, 8, 12, 16, 20, 30}) {
    SCOPED_TRACE(delay);
    for (int i = 0; i < 6; ++i) {
      auto* label = AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Box%1").arg(i));
      // The labels are blank and also stretch on a fixed band, so both the blank-label and the
      // miscellaneous checks have something to say about each.
      label->SetStretch(true);
    }
    int deleted = 0;
    // The callback holds a reference to deleted, a local of this round, so it must not be left
    // pending past DrainAfterMessages.
    AfterMessages(delay, [this, &deleted] {
      for (int i = 0; i < 6; ++i)
        if (TComponent* c = Form()->FindComponent(QStringLiteral("Box%1").arg(i))) {
          TComponentDeleter()(c);
          ++deleted;
        }
    });
    // Drops the previous round's output; otherwise the check of File in Run could pass on an old
    // recording.
    File.reset();
    Run();
    // Comes before the cleanup and the next round, which uses the names Box0 to Box5 again and
    // would meet a late callback looking for them.
    DrainAfterMessages();
    // Whatever was not deleted during the run goes now.
    for (int i = 0; i < 6; ++i)
      if (TComponent* c = Form()->FindComponent(QStringLiteral("Box%1").arg(i))) TComponentDeleter()(c);
    EXPECT_TRUE(Texts().contains(QStringLiteral("Suggestions and Hints")));
  }
}

TEST_F(DiagnosticTest, BandManagerCommandRunsTheDiagnosticWithItsDesigner) {
  Page->OnDataStart.SetName(QStringLiteral("PageStart"));
  // The command table is shared by the whole program, so the installed entry is put back right
  // after the command, before an ASSERT can leave the test.
  auto saved = WmrPageManagerTools().RunDiagReport;
  QelInstallDiagnostic();
  TComponentPtr<TWmrPageManager> manager(NewComponent<TWmrPageManager>(nullptr));
  manager->SetPage(Page);
  manager->SetPageDesigner(Designer.get());
  // Counted after the manager exists and before the command, so that a report form left behind in
  // the application would show as a higher count at the end.
  const Integer owned = Application()->ComponentCount();
  manager->RunDiagReport();
  WmrPageManagerTools().RunDiagReport = saved;
  ASSERT_TRUE(File);
  // Only the start is named: the page is listed, which needs the designer's handler names.
  EXPECT_TRUE(Says(QStringLiteral("The TWmrGroupPage, ReportPage, has a nil DataSource")));
  EXPECT_EQ(Application()->ComponentCount(), owned);
}

} // namespace
} // namespace qel::test
