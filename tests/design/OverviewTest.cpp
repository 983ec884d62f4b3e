// The overview report of a designed page, run headless and read back from its recorded texts:
// band records with their label rows and counts, class-specific property lines, formats, the
// band tree drawn on the first page, and a design that changes while the report generates.
#include "design/QelOView.h"

#include "design/PageMan.h"
#include "labels/WmrImage.h"
#include "platform/classes/Streaming.h"
#include "platform/db/DbMemory.h"
#include "tests/design/ToolReportSupport.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace qel::test {
namespace {

class OverviewTest : public ToolReportTest {
public:
  void SetUp() override {
    ToolReportTest::SetUp();
    Page = MakeDesignPage();
  }
  TWmrExprVar* AddVar(const QString& name) {
    auto* var = NewComponent<TWmrExprVar>(Form());
    var->SetName(name);
    var->SetParent(Page);
    return var;
  }
protected:
  // The texts of the record of the band named name: from its "Band Name" to the next one.
  QStringList RecordOf(const QString& name) const {
    const QStringList all = Texts();
    QStringList record;
    for (qsizetype i = 0; i + 1 < all.size(); ++i) {
      if (all[i] != QStringLiteral("Band Name") || all[i + 1] != name) continue;
      for (qsizetype j = i; j < all.size() && (j == i || all[j] != QStringLiteral("Band Name")); ++j) record << all[j];
      break;
    }
    return record;
  }
  // The line segments drawn on page 1, as "x1,y1-x2,y2", in the order drawn.
  QStringList Segments() const {
    QStringList segments;
    static const QRegularExpression move(QStringLiteral("^\\d+ MoveTo (-?\\d+) (-?\\d+)$"));
    static const QRegularExpression line(QStringLiteral("^\\d+ LineTo (-?\\d+) (-?\\d+)$"));
    QString from;
    for (const QString& l : Listing().split(QLatin1Char('\n'))) {
      if (l == QStringLiteral("page 2")) break;
      if (auto m = move.match(l); m.hasMatch()) from = m.captured(1) + QLatin1Char(',') + m.captured(2);
      if (auto m = line.match(l); m.hasMatch()) segments << from + QLatin1Char('-') + m.captured(1) + QLatin1Char(',') + m.captured(2);
    }
    return segments;
  }
  TWmrGrouppage* Page = nullptr;
};

// Every band of the page is one record in the band order, each label of a band one row, and the
// counts follow the rows of their band and the records.
TEST_F(OverviewTest, BandsAreRecordsAndLabelsTheirRows) {
  for (const char* name : {"A", "B", "C"}) AddLabel<TWmrTextLabel>(Page->Detail(), QString::fromLatin1(name));
  AddLabel<TWmrTextLabel>(Page->PageHead(), QStringLiteral("Title"));
  QelRunOverview(Page);
  ASSERT_TRUE(File);
  EXPECT_EQ(Previews, 1);
  EXPECT_EQ(Prompts, 0);
  EXPECT_TRUE(InOrder(Texts(), {"Band Name", "Head", "Band Name", "PageHead", "Title", "Label Count", "1", "Band Name",
                                "Detail", "A", "B", "C", "Label Count", "3", "Band Name", "PageFoot", "Label Count", "0",
                                "Band Name", "Foot", "Label Count", "0", "Band Count", "5"}));
  const QStringList detail = RecordOf(QStringLiteral("Detail"));
  EXPECT_TRUE(InOrder(detail, {"Visible", "New Page", "Repeat", "Stretch", "Height", "41", "Color", "clWhite",
                               "BorderType", "btNone", "Labels", "Top", "Left", "Height", "Width", "Name", "Color",
                               "Font", "Border", "Format", "Type", "2", "8", "14", "60", "A", "clWhite",
                               "MS Sans Serif", "btNone", "", "TWmrTextLabel"}));
  // Only sub-data bands name their data source.
  EXPECT_FALSE(Texts().contains(QStringLiteral("DataSouce")));
}

TEST_F(OverviewTest, SubDataBandNamesItsDataSourceOrEmpty) {
  auto* lines = MakeBand<TWmrSubDataBand>(Page, QStringLiteral("Lines"), Page->Detail());
  auto* other = MakeBand<TWmrSubDataBand>(Page, QStringLiteral("Other"), Page->Detail());
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("LinesSource"));
  lines->SetDataSource(source);
  Page->OrderBands();
  QelRunOverview(Page);
  EXPECT_TRUE(InOrder(RecordOf(QStringLiteral("Lines")), {"DataSouce", "LinesSource"}));
  EXPECT_TRUE(InOrder(RecordOf(QStringLiteral("Other")), {"DataSouce", "Empty"}));
  EXPECT_FALSE(RecordOf(QStringLiteral("Detail")).contains(QStringLiteral("DataSouce")));
  (void)other;
}

// One row of property and value lines per label, by the label's class.
struct PropertyCase {
  const char* Name;
  std::function<void(OverviewTest&, TWmrBand*, TWmrExprVar*)> Make;
  QStringList Expected;
};

class OverviewPropertyTest : public OverviewTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(OverviewPropertyTest, ListsTheClassProperties) {
  TWmrExprVar* var = AddVar(QStringLiteral("PriceVar"));
  GetParam().Make(*this, Page->Detail(), var);
  QelRunOverview(Page);
  EXPECT_TRUE(InOrder(RecordOf(QStringLiteral("Detail")), GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, OverviewPropertyTest,
    ::testing::Values(
        PropertyCase{"Shape",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar*) {
                       t.AddLabel<TWmrShape>(b, QStringLiteral("Box"))->SetShapeType(sstRoundRect);
                     },
                     {"Box", "", "", "", "TWmrShape", "ShapeType", "sstRoundRect"}},
        PropertyCase{"Line",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar*) {
                       t.AddLabel<TWmrLine>(b, QStringLiteral("Rule"))->SetLineType(ltVertical);
                     },
                     {"Rule", "TWmrLine", "LineType", "ltVertical"}},
        PropertyCase{"BarCodeWithoutVariable",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar*) {
                       t.AddLabel<TWmrBarCodeLabel>(b, QStringLiteral("Code"))->SetBarCodeType(bct2of5);
                     },
                     {"Code", "TWmrBarCodeLabel", "BarCodeType", "Variable", "bct2of5", "Not assigned"}},
        PropertyCase{"Image",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar* v) {
                       t.AddLabel<TWmrImageLabel>(b, QStringLiteral("Logo"))->SetVariable(v);
                     },
                     {"Logo", "TWmrImageLabel", "Variable", "PriceVar"}},
        PropertyCase{"Check",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar*) {
                       t.AddLabel<TWmrCheckLabel>(b, QStringLiteral("Paid"))->SetCheckStyle(csCheck);
                     },
                     {"Paid", "TWmrCheckLabel", "CheckStyle", "Variable", "csCheck", "Not assigned"}},
        PropertyCase{"VariableLabelDefaults",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar* v) {
                       t.AddLabel<TWmrvarlabel>(b, QStringLiteral("Price"))->SetVariable(v);
                     },
                     {"Price", "MS Sans Serif", "btNone", "ffGeneral 15 0", "TWmrvarlabel", "Variable", "PriceVar"}},
        PropertyCase{"VariableLabelCaptionFormatAndLines",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar*) {
                       auto* l = t.AddLabel<TWmrvarlabel>(b, QStringLiteral("Note"));
                       l->SetCaption(QStringLiteral("Total"));
                       l->DataFormat()->SetDisplayFormat(QStringLiteral("#,##0.00"));
                       for (const char* line : {"first", "second", "third"}) l->Lines()->Add(QString::fromLatin1(line));
                     },
                     {"Note", "#,##0.00", "TWmrvarlabel", "Caption", "DisplayFormat", "Lines", "Total", "#,##0.00",
                      "first", "second", "third"}},
        PropertyCase{"TextLabelHasNoVariableLineOrFormat",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar*) {
                       t.AddLabel<TWmrTextLabel>(b, QStringLiteral("Heading"))->SetCaption(QStringLiteral("Sales"));
                     },
                     {"Heading", "clWhite", "MS Sans Serif", "btNone", "", "TWmrTextLabel", "Caption", "Sales"}},
        PropertyCase{"TotalLabel",
                     [](OverviewTest& t, TWmrBand* b, TWmrExprVar*) {
                       auto* l = t.AddLabel<TWmrTotalvarLabel>(b, QStringLiteral("Sum"));
                       l->SetTotalType(ttAverage);
                     },
                     {"Sum", "ffNumber 15 2", "TWmrTotalvarLabel", "Level", "Total Variable", "TotalType", "AutoLevel",
                      "Undefined", "ttAverage"}}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.Name); });

TEST_F(OverviewTest, GroupHeaderShowsItsGroupAndVariable) {
  TWmrGroup* byCustomer = MakeGroup(Page, QStringLiteral("ByCustomer"), 0);
  TWmrGroup* loose = MakeGroup(Page, QStringLiteral("Loose"), 1);
  byCustomer->SetVariable(AddVar(QStringLiteral("CustomerVar")));
  Page->OrderBands();
  QelRunOverview(Page);
  const QStringList all = Texts();
  EXPECT_TRUE(InOrder(all, {"Group Name", "ByCustomer", "Grouped On", "CustomerVar", "Band Name", "ByCustomerHeader"}));
  EXPECT_TRUE(InOrder(all, {"Group Name", "Loose", "Grouped On", "Not assigned", "Band Name", "LooseHeader"}));
  // Footers are no group headers.
  EXPECT_EQ(all.count(QStringLiteral("Group Name")), 2);
  (void)loose;
}

// A band with more label rows than a page holds goes on with its record repeated on the next
// page, marked as continued; the page setup and the band tree stay on the first page.
TEST_F(OverviewTest, LongBandContinuesOnTheNextPage) {
  for (int i = 0; i < 60; ++i) AddLabel<TWmrTextLabel>(Page->Detail(), QStringLiteral("L%1").arg(i));
  QelRunOverview(Page);
  const std::vector<QStringList> pages = PageTexts();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_FALSE(pages[0].contains(QStringLiteral("(Continued)")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Page Setup Information")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Band Tree")));
  EXPECT_TRUE(InOrder(pages[1], {"Band Name", "Detail", "(Continued)", "L"}) ||
              InOrder(pages[1], {"Band Name", "Detail", "(Continued)"}));
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Page Setup Information")));
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Band Tree")));
  EXPECT_TRUE(InOrder(Texts(), {"L0", "L59", "Label Count", "60"}));
}

// Label rows alternate white and silver, starting with white for every band: the silver rows
// (and the silver report footer) are filled across the page.
TEST_F(OverviewTest, LabelRowsAlternateFromWhiteInEveryBand) {
  for (int i = 0; i < 3; ++i) AddLabel<TWmrTextLabel>(Page->Detail(), QStringLiteral("D%1").arg(i));
  AddLabel<TWmrTextLabel>(Page->Foot(), QStringLiteral("F0"));
  QelRunOverview(Page);
  static const QRegularExpression brush(QStringLiteral("^object (\\d+) brush color=(\\d+) "));
  static const QRegularExpression select(QStringLiteral("^\\d+ SelectObject (\\d+)$"));
  static const QRegularExpression fill(QStringLiteral("^\\d+ FillRect \\((\\d+),(\\d+),(\\d+),(\\d+)\\)$"));
  std::map<QString, int> colours;
  int current = -1;
  QStringList silverRows;
  for (const QString& line : Listing().split(QLatin1Char('\n'))) {
    if (auto m = brush.match(line); m.hasMatch()) colours[m.captured(1)] = m.captured(2).toInt();
    if (auto m = select.match(line); m.hasMatch() && colours.count(m.captured(1))) current = colours[m.captured(1)];
    if (auto m = fill.match(line); m.hasMatch() && current == static_cast<int>(clSilver) &&
                                   m.captured(3).toInt() - m.captured(1).toInt() > 600)
      silverRows << m.captured(2);
  }
  // The second row of the Detail band, and the report footer; the Foot band's only row is white.
  EXPECT_EQ(silverRows.size(), 2) << silverRows.join(QLatin1Char(' ')).toStdString();
}

// The band tree: the rows' texts and the lines that join them, drawn from the tree rows' own
// rectangles.
TEST_F(OverviewTest, TreeOfTheMainBandsHasOnlyTheDetailStub) {
  QelRunOverview(Page);
  EXPECT_TRUE(InOrder(PageTexts()[0], {"Band Tree", "Report Header", "Page Header", "Detail", "Page Footer", "Report Footer"}));
  const QStringList segments = Segments();
  ASSERT_EQ(segments.size(), 1) << segments.join(QLatin1Char(' ')).toStdString();
  // A stub from 5 to 1 pixel left of the Detail text, indented by one level.
  EXPECT_TRUE(segments[0].startsWith(QStringLiteral("53,")));
  EXPECT_TRUE(segments[0].contains(QStringLiteral("-57,")));
}

TEST_F(OverviewTest, TreeOfTwoGroupsIndentsAndJoinsThem) {
  TWmrGroup* outer = MakeGroup(Page, QStringLiteral("Outer"), 0);
  TWmrGroup* inner = MakeGroup(Page, QStringLiteral("Inner"), 1);
  for (TWmrGroup* g : {outer, inner}) {
    g->Header()->SetBandName(g->Name() + QStringLiteral(" Header"));
    g->Footer()->SetBandName(g->Name() + QStringLiteral(" Footer"));
  }
  Page->OrderBands();
  QelRunOverview(Page);
  EXPECT_TRUE(InOrder(PageTexts()[0], {"Band Tree", "Outer Header", "Inner Header", "Detail", "Inner Footer", "Outer Footer"}));
  const QStringList segments = Segments();
  // Stubs end one pixel before the texts at 10, 20 and 30 pixels (the page's left edge is 48).
  for (const char* stub : {"53,", "63,", "73,"})
    EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [&](const QString& s) {
      return s.startsWith(QString::fromLatin1(stub)) && s.section(QLatin1Char('-'), 1).startsWith(QString::number(s.section(QLatin1Char(','), 0, 0).toInt() + 4));
    })) << stub << " " << segments.join(QLatin1Char(' ')).toStdString();
  // No line runs left of the first level's column.
  for (const QString& s : segments) EXPECT_GE(s.section(QLatin1Char(','), 0, 0).toInt(), 48 + 5) << s.toStdString();
}

// The designed form is read only: its definition is the same after the run.
TEST_F(OverviewTest, LeavesTheDesignUnchanged) {
  AddLabel<TWmrvarlabel>(Page->Detail(), QStringLiteral("Price"));
  MakeGroup(Page, QStringLiteral("ByCustomer"), 0);
  Page->OrderBands();
  const QString before = RootToText(Form());
  QelRunOverview(Page);
  ASSERT_TRUE(File);
  EXPECT_EQ(RootToText(Form()), before);
}

// The application's messages run while the report generates; labels deleted then, at any point of
// the walk, are no longer read, and the run ends normally.
TEST_F(OverviewTest, LabelsDeletedWhileGeneratingAreNotRead) {
  AddLabel<TWmrTextLabel>(Page->Foot(), QStringLiteral("Keep"));
  for (int delay : {1, 3, 5, 8, 12, 16, 20, 30}) {
    SCOPED_TRACE(delay);
    for (TWmrBand* band : {Page->PageHead(), Page->Detail(), Page->Foot()})
      for (int i = 0; i < 3; ++i) AddLabel<TWmrTextLabel>(band, band->Name() + QStringLiteral("Gone%1").arg(i));
    AfterMessages(delay, [this] {
      for (TWmrBand* band : {Page->PageHead(), Page->Detail(), Page->Foot()})
        for (int i = 0; i < 3; ++i)
          if (TComponent* c = Form()->FindComponent(band->Name() + QStringLiteral("Gone%1").arg(i))) TComponentDeleter()(c);
    });
    File.reset();
    QelRunOverview(Page);
    ASSERT_TRUE(File);
    DrainAfterMessages();
    EXPECT_TRUE(InOrder(Texts(), {"Band Name", "Foot", "Keep", "Band Count", "5"}));
  }
}

// The band manager's command runs the overview when the unit has installed it.
TEST_F(OverviewTest, BandManagerCommandRunsTheOverview) {
  auto saved = WmrPageManagerTools().RunOverReport;
  QelInstallOverview();
  TComponentPtr<TWmrPageManager> manager(NewComponent<TWmrPageManager>(nullptr));
  manager->SetPage(Page);
  const Integer owned = Application()->ComponentCount();
  manager->RunOverReport();
  WmrPageManagerTools().RunOverReport = saved;
  ASSERT_TRUE(File);
  EXPECT_TRUE(Texts().contains(QStringLiteral("Report Overview Documentation")));
  // The form was the application's while it ran, and is gone.
  EXPECT_EQ(Application()->ComponentCount(), owned);
}

} // namespace
} // namespace qel::test
