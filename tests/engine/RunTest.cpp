// Runs of reports built in code over a memory dataset, recorded into Qel files and read back
// through their record listing: passes, the detail walk, page breaks, repeats and run control.
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/RecordedRunSupport.h"

#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "output/QelCanvas.h"
#include "output/QelDump.h"
#include "platform/classes/Published.h"
#include "platform/db/DbMemory.h"
#include "platform/printers/PrnCups.h"
#include "platform/printers/PrnPdf.h"
#include "platform/printers/Printers.h"
#include "tests/platform/printers/PrintersTestSupport.h"

#include <QDateTime>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace qel::test {

// A label that writes one text at its place on the band, or, on a stretching band, a number of
// lines of 10 pixels each, as many as fit.
class TTextLabel : public TControl, public TWmrBandLabel {
  QEL_CLASS(TTextLabel, TControl)
public:
  explicit TTextLabel(TComponent* owner) : TControl(owner) {}
  std::function<QString()> Text;
  Integer Lines = 0;
  std::function<void()> OnPrint;

  void Print(TWmrPage* page, Integer) override {
    if (OnPrint) OnPrint();
    page->Canvas()->Textout(page->XPos() + Left(), page->YPos() + Top(), Text());
  }
  void StartPrint() override { FDone = 0; }
  Integer SpendHeight(TWmrPage*, Integer space) override {
    const Integer rest = (Lines - FDone) * 10;
    return space < 0 ? rest : std::min(rest, space / 10 * 10);
  }
  Integer PrintHeight(TWmrPage* page, Integer space, Integer) override {
    Integer y = 0;
    while (FDone < Lines && (space < 0 || y + 10 <= space)) {
      page->Canvas()->Textout(page->XPos(), page->YPos() + y, Text() + QStringLiteral(" line ") + QString::number(FDone + 1));
      ++FDone;
      y += 10;
    }
    return y;
  }
  bool EndPrint() const override { return FDone >= Lines; }
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  void PrintRtf(TWmrPage*, TWmrRtfFile& rtf, Integer) override {
    rtf.Tab();
    rtf.TextOut(Text());
    FDone = Lines;
  }
  Integer GetTabPos() const override { return Left(); }

private:
  Integer FDone = 0;
};

QEL_DEFINE_CLASS(TTextLabel, c) {}

namespace {

class RunTest : public RecordedRunTest {
protected:
  void SetUp() override {
    RecordedRunTest::SetUp();
    Table = OrdersTable(Form());
    Page->SetDataSet(Table);
    Page->Foot()->SetVisible(false);
    Text(Page->PageHead(), [this] { return QStringLiteral("PH %1").arg(Page->PageNumber()); });
    Text(Page->Detail(), [this] { return QStringLiteral("D%1").arg(Table->FieldByName(QStringLiteral("Id"))->AsString()); });
    Text(Page->PageFoot(), [this] { return QStringLiteral("PF %1").arg(Page->PageNumber()); });
  }
  void Rows(int n) {
    for (int i = 1; i <= n; ++i) Table->AppendRecord({i});
  }
  TTextLabel* Text(TWmrBand* band, std::function<QString()> text) {
    auto* label = NewComponent<TTextLabel>(Form());
    label->SetParent(band);
    band->InsertLabel(label);
    label->Text = std::move(text);
    return label;
  }
  // Each recorded page as "y:text" entries, the page's texts in drawing order.
  QStringList Pages() const {
    if (!QFile::exists(FileName)) return {QStringLiteral("no file")};
    const QString all = Listing();
    QStringList pages;
    static const QRegularExpression text(QStringLiteral("(-?\\d+) (-?\\d+) \"([^\"]*)\""));
    for (const QString& line : all.split(QLatin1Char('\n'))) {
      if (line.startsWith(QStringLiteral("page "))) pages << QString();
      auto m2 = text.match(line);
      if (m2.hasMatch() && !pages.isEmpty() && line.contains(QStringLiteral("Text"), Qt::CaseInsensitive)) {
        if (!pages.back().isEmpty()) pages.back() += QLatin1Char(' ');
        pages.back() += m2.captured(2) + QLatin1Char(':') + m2.captured(3);
      }
    }
    return pages;
  }
  // The page reads its data through a data source, which variables share.
  TDataSource* Source() {
    if (!FSource) {
      FSource = NewComponent<TDataSource>(Form());
      FSource->SetDataSet(Table);
      Page->SetDataSet(nullptr);
      Page->SetDataSource(FSource);
    }
    return FSource;
  }
  TWmrDBVar* Column(const QString& field, TWmrLevel* level) {
    auto* var = NewComponent<TWmrDBVar>(Form());
    var->SetName(field + QStringLiteral("Var"));
    var->SetParent(Page);
    var->SetDataSource(Source());
    var->SetDataField(field);
    var->SetUpdateLevel(level);
    return var;
  }
  TWmrTotalvar* Total(TWmrVar* of, TWmrLevel* level) {
    auto* total = NewComponent<TWmrTotalvar>(Form());
    total->SetName(of->Name() + QStringLiteral("Total"));
    total->SetParent(Page);
    total->SetVariable(of);
    total->SetUpdateLevel(level);
    return total;
  }
  static QString Sum(TWmrTotalvar* total, TWmrLevel* level) {
    return QString::number(total->Getlevel(level, ttSum)->AsInteger());
  }
  TDataSource* FSource = nullptr;
  TQelMemDataSet* Table = nullptr;
};


QString Details(int from, int to, int y0, int step) {
  QStringList out;
  for (int i = from, y = y0; i <= to; ++i, y += step) out << QStringLiteral("%1:D%2").arg(y).arg(i);
  return out.join(QLatin1Char(' '));
}

struct FitCase {
  const char* name;
  Integer detailHeight;
  int perPage;
};

class PageFitTest : public RunTest, public ::testing::WithParamInterface<FitCase> {};

// The room between page header (0-50) and page footer (250-300) is 200 pixels; a band whose
// bottom would touch the footer goes to the next page.
TEST_P(PageFitTest, DetailsFillEachPageAndABandTouchingTheFooterBreaks) {
  const FitCase& c = GetParam();
  Page->Detail()->SetHeight(c.detailHeight);
  Rows(2 * c.perPage + 1);
  Report->Run();
  const int n = c.perPage, h = static_cast<int>(c.detailHeight);
  EXPECT_EQ(Pages(), QStringList({
                         "0:PH 1 " + Details(1, n, 50, h) + " 250:PF 1",
                         "0:PH 2 " + Details(n + 1, 2 * n, 50, h) + " 250:PF 2",
                         "0:PH 3 " + Details(2 * n + 1, 2 * n + 1, 50, h) + " 250:PF 3",
                     }));
  EXPECT_FALSE(Report->Printing());
}

INSTANTIATE_TEST_SUITE_P(Heights, PageFitTest,
                         ::testing::Values(FitCase{"ExactFitOfFour", 50, 3}, FitCase{"FortyPixels", 40, 4},
                                           FitCase{"ThirtyPixels", 30, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, EmptyDatasetPrintsFurnitureWithoutDetailAndNoDataQuitMakesNoFile) {
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({"0:PH 1 250:PF 1"}));
  QFile::remove(FileName);
  Page->SetNoDataQuit(true);
  Report->Run();
  EXPECT_FALSE(QFile::exists(FileName));
  EXPECT_FALSE(Report->Printing());
}

TEST_F(RunTest, VisibleReportHeaderTakesItsOwnPageWithoutABlankPageAfterIt) {
  Page->Head()->SetVisible(true);
  Text(Page->Head(), [] { return QStringLiteral("RH"); });
  Page->Detail()->SetNewPage(true);  // the first detail after the page header must not break
  Rows(1);
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({"0:RH", "0:PH 2 50:D1 250:PF 2"}));
}

TEST_F(RunTest, VetoInBeforeNewPageCountsOnlyWhenTheHandlerMovedUp) {
  Rows(4);
  bool moved = false;
  Page->OnBeforeNewPage = TWmrOnBeforeNewPage([&](TWmrPage* p, bool& doNewPage) {
    doNewPage = false;
    if (moved) return;
    moved = true;
    p->SetYPos(p->YPos() - 50);
  });
  Report->Run();
  // The first veto moved up: D4 overprints D3's place; the next one did not move and breaks.
  EXPECT_EQ(Pages(), QStringList({"0:PH 1 50:D1 100:D2 150:D3 150:D4 250:PF 1"}));
  moved = true;
  Rows(1);
  Report->Run();
  EXPECT_EQ(Pages().size(), 2);
}

TEST_F(RunTest, RangeTwoToThreeOfFiveLaysOutPageOneAndStopsAfterPageThreesFooter) {
  Rows(15);
  Page->Foot()->SetVisible(true);
  Text(Page->Foot(), [] { return QStringLiteral("RF"); });
  Page->PageSetup()->SetRangeStart(2);
  Page->PageSetup()->SetRangeEnd(3);
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({"0:PH 2 " + Details(4, 6, 50, 50) + " 250:PF 2",
                                  "0:PH 3 " + Details(7, 9, 50, 50) + " 250:PF 3"}));
}

TEST_F(RunTest, TwoPassesKnowThePageCountOnEveryPageAndFireThePrintEventsTwice) {
  Rows(7);
  Page->SetTwoPass(true);
  auto* foot = Text(Page->PageFoot(), [this] { return QStringLiteral("of %1").arg(Page->PageCount()); });
  foot->SetLeft(100);
  int before = 0, after = 0;
  Report->OnBeforePrint = TWmrReportPrintEvent([&](TWmrReport*) { ++before; });
  Report->OnAfterPrint = TWmrReportPrintEvent([&](TWmrReport*) { ++after; });
  Report->Run();
  const QStringList pages = Pages();
  ASSERT_EQ(pages.size(), 3);
  for (const QString& p : pages) EXPECT_TRUE(p.endsWith(QStringLiteral("250:of 3"))) << p.toStdString();
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);
}

TEST_F(RunTest, AbortFromUpdateStatusKeepsWhatWasMade) {
  Rows(9);
  Page->OnUpdateStatus = TWmrOnUpdateStatus([this](TWmrPage* p, TWmrStatus s) {
    if (s == ssGenerating && p->PageNumber() == 2) Report->AbortReport();
  });
  Report->Run();
  const QStringList pages = Pages();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0], "0:PH 1 " + Details(1, 3, 50, 50) + " 250:PF 1");
  EXPECT_TRUE(pages[1].startsWith(QStringLiteral("0:PH 2 50:D4"))) << pages[1].toStdString();
  EXPECT_FALSE(Report->Printing());
}

TEST_F(RunTest, LabelRaisingMidRunStillGivesFootersAndDelivery) {
  Rows(6);
  Page->Foot()->SetVisible(true);
  Text(Page->Foot(), [] { return QStringLiteral("RF"); });
  auto* bad = Text(Page->Detail(), [] { return QString(); });
  bad->SetTop(5);
  bad->OnPrint = [this] {
    if (Table->FieldByName(QStringLiteral("Id"))->AsInteger() == 5) throw Exception(QStringLiteral("label failed"));
  };
  Report->Run();
  const QStringList pages = Pages();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[1].contains(QStringLiteral("D4"))) << pages[1].toStdString();
  EXPECT_FALSE(pages[1].contains(QStringLiteral(":D6")));
  EXPECT_TRUE(pages[1].endsWith(QStringLiteral("RF 250:PF 2"))) << pages[1].toStdString();
}

TEST_F(RunTest, NestedRunIsRefusedAndTheFirstRunGoesOn) {
  Rows(2);
  int before = 0;
  Report->OnBeforePrint = TWmrReportPrintEvent([&](TWmrReport* r) {
    ++before;
    r->Run();
  });
  Report->Run();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(Pages(), QStringList({"0:PH 1 50:D1 100:D2 250:PF 1"}));
}

TEST_F(RunTest, ReportWithoutPageReturnsQuietly) {
  auto* report = NewComponent<TWmrReport>(Form());
  report->SetParent(Form());
  EXPECT_NO_THROW(report->Run());
  EXPECT_FALSE(report->Printing());
}

TEST_F(RunTest, StretchingBandRunsAcrossThreePages) {
  Rows(1);
  Page->Detail()->SetStretch(true);
  auto* lines = static_cast<TTextLabel*>((*Page->Detail()->Labels())[0]);
  lines->Lines = 45;
  Report->Run();
  const QStringList pages = Pages();
  ASSERT_EQ(pages.size(), 3);
  EXPECT_EQ(pages[0].count(QStringLiteral(" line ")), 20);
  EXPECT_EQ(pages[1].count(QStringLiteral(" line ")), 20);
  EXPECT_EQ(pages[2].count(QStringLiteral(" line ")), 5);
  EXPECT_TRUE(pages[2].contains(QStringLiteral("50:D1 line 41"))) << pages[2].toStdString();
  EXPECT_TRUE(pages[2].endsWith(QStringLiteral("250:PF 3")));
}

struct KeepCase {
  const char* name;
  bool keep;
  int onFirstPage;
};

class KeepTogetherTest : public RunTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTogetherTest, SixteenLinesAfterOneDetail) {
  Rows(1);
  TWmrBand* foot = Page->Foot();
  foot->SetVisible(true);
  foot->SetStretch(true);
  foot->SetKeepTogether(GetParam().keep);
  Text(foot, [] { return QStringLiteral("RF"); })->Lines = 16;
  Report->Run();
  const QStringList pages = Pages();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0].count(QStringLiteral("RF line")), GetParam().onFirstPage);
  EXPECT_EQ(pages[1].count(QStringLiteral("RF line")), 16 - GetParam().onFirstPage);
}

INSTANTIATE_TEST_SUITE_P(Keep, KeepTogetherTest,
                         ::testing::Values(KeepCase{"Split", false, 15}, KeepCase{"KeptWhole", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, GroupHeaderWithRepeatPrintsBelowThePageHeaderOfEveryContinuedPage) {
  TWmrGroup* group = MakeGroup(Page, QStringLiteral("G"), 0);
  group->Header()->SetHeight(50);
  group->Footer()->SetHeight(0);
  group->Header()->SetNewPageRepeat(true);
  Text(group->Header(), [] { return QStringLiteral("GH"); });
  Rows(5);
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({"0:PH 1 50:GH " + Details(1, 2, 100, 50) + " 250:PF 1",
                                  "0:PH 2 50:GH " + Details(3, 4, 100, 50) + " 250:PF 2",
                                  "0:PH 3 50:GH " + Details(5, 5, 100, 50) + " 250:PF 3"}));
}

// The detail band applies each record to its level; a page break rolls the record that moves on
// back first, so the page footer shows the values and the total of the records on its page.
TEST_F(RunTest, VariablesAndTotalsFollowTheRecordsAndPageBreaks) {
  GiveLevels();
  TWmrLevel* detail = Page->Detail()->Updatelevel();
  TWmrDBVar* id = Column(QStringLiteral("Id"), detail);
  TWmrTotalvar* total = Total(id, detail);
  Rows(7);
  Table->SetActive(false);
  Text(Page->Detail(), [id] { return QStringLiteral("V") + id->AsString(); })->SetLeft(100);
  Text(Page->PageFoot(), [=, this] {
    return QStringLiteral("last %1 sum %2").arg(id->AsString(), Sum(total, Page->PageFoot()->Updatelevel()));
  })->SetLeft(100);
  Page->Foot()->SetVisible(true);
  Text(Page->Foot(), [=, this] { return QStringLiteral("RF ") + Sum(total, Page->Foot()->Updatelevel()); });
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({"0:PH 1 50:D1 50:V1 100:D2 100:V2 150:D3 150:V3 250:PF 1 250:last 3 sum 6",
                                  "0:PH 2 50:D4 50:V4 100:D5 100:V5 150:D6 150:V6 250:PF 2 250:last 6 sum 15",
                                  "0:PH 3 50:D7 50:V7 100:RF 28 250:PF 3 250:last 7 sum 7"}));
  // The run's end: variables stop running, and the data the run opened is closed again.
  EXPECT_FALSE(id->Running());
  EXPECT_FALSE(Table->Active());
  EXPECT_TRUE(Page->DataSourceManager()->DSList().empty());
}

TEST_F(RunTest, DataSourcesStayOpenAfterTheRunWhenAsked) {
  GiveLevels();
  Column(QStringLiteral("Id"), Page->Detail()->Updatelevel());
  Rows(2);
  Table->SetActive(false);
  Page->SetCloseDataSources(false);
  Report->Run();
  EXPECT_TRUE(Table->Active());
  EXPECT_TRUE(Page->DataSourceManager()->DSList().empty());
}

// Three groups over the fields A, B and C; each header prints its group's value, each footer
// the value it closes and the sum of Id over its group.
class GroupRunTest : public RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    GiveLevels();
    for (const char* f : {"A", "B", "C"}) Table->FieldDefs().Add(QString::fromLatin1(f), ftInteger);
    TWmrLevel* detail = Page->Detail()->Updatelevel();
    TWmrTotalvar* sum = Total(Column(QStringLiteral("Id"), detail), detail);
    Page->Detail()->SetHeight(10);
    for (int i = 0; i < 3; ++i) {
      const QString field = QString(QLatin1Char('A' + i));
      TWmrGroup* g = MakeGroup(Page, QStringLiteral("G") + field, i);
      TWmrDBVar* var = Column(field, detail);
      g->SetVariable(var);
      g->Header()->SetHeight(10);
      g->Footer()->SetHeight(10);
      g->Header()->SetNewPage(true);
      Text(g->Header(), [i, var] { return QStringLiteral("H%1=%2").arg(i).arg(var->AsString()); });
      TWmrLevel* foot = g->Footer()->Updatelevel();
      Text(g->Footer(), [=] { return QStringLiteral("F%1=%2 sum %3").arg(i).arg(var->AsString(), Sum(sum, foot)); });
      Groups.push_back(g);
    }
  }
  void Record(int id, int a, int b, int c) { Table->AppendRecord({id, a, b, c}); }
  std::vector<TWmrGroup*> Groups;
};

// Record 2 breaks group C, record 3 group B, record 4 group A. Footers close innermost first with
// the values they close; headers open outermost first, and of them only the one of the group that
// broke may start a new page.
TEST_F(GroupRunTest, BreaksCloseAndReopenTheGroupsFromTheOneThatBroke) {
  Record(1, 1, 1, 1);
  Record(2, 1, 1, 2);
  Record(3, 1, 2, 2);
  Record(4, 2, 2, 2);
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({
                         "0:PH 1 50:H0=1 60:H1=1 70:H2=1 80:D1 90:F2=1 sum 1 250:PF 1",
                         "0:PH 2 50:H2=2 60:D2 70:F2=2 sum 2 80:F1=1 sum 3 250:PF 2",
                         "0:PH 3 50:H1=2 60:H2=2 70:D3 80:F2=2 sum 3 90:F1=2 sum 3 100:F0=1 sum 6 250:PF 3",
                         "0:PH 4 50:H0=2 60:H1=2 70:H2=2 80:D4 90:F2=2 sum 4 100:F1=2 sum 4 110:F0=2 sum 4 250:PF 4",
                     }));
}

TEST_F(GroupRunTest, GroupPageBreaksLetEveryReopenedHeaderStartAPage) {
  Page->SetGroupPageBreaks(true);
  for (TWmrGroup* g : {Groups[0], Groups[2]}) g->Header()->SetNewPage(false);
  Record(1, 1, 1, 1);
  Record(2, 2, 2, 2);
  Report->Run();
  // Group B's header is not the one that broke, yet it starts a page each time it opens, also
  // below group A's first header (which was the first band after the page header).
  EXPECT_EQ(Pages(), QStringList({
                         "0:PH 1 50:H0=1 250:PF 1",
                         "0:PH 2 50:H1=1 60:H2=1 70:D1 80:F2=1 sum 1 90:F1=1 sum 1 100:F0=1 sum 1 110:H0=2 250:PF 2",
                         "0:PH 3 50:H1=2 60:H2=2 70:D2 80:F2=2 sum 2 90:F1=2 sum 2 100:F0=2 sum 2 250:PF 3",
                     }));
}

// The break test stops at the first group that breaks: later groups are not asked.
TEST_F(GroupRunTest, OnCheckBrokenIsAskedUpToTheFirstBrokenGroup) {
  QStringList asked;
  for (TWmrGroup* g : Groups) {
    g->Header()->SetNewPage(false);
    g->OnCheckBroken = TNotifyEvent([&asked](TObject* sender) { asked << static_cast<TWmrGroup*>(sender)->Name(); });
  }
  Record(1, 1, 1, 1);
  Record(2, 1, 2, 2);
  Record(3, 1, 2, 2);
  Report->Run();
  EXPECT_EQ(asked, QStringList({"GA", "GB", "GA", "GB", "GC"}));
}

// Orders with their lines: a sub-data band under the detail band walks the lines of each order,
// with a data head before and a data foot after them, and a sub band below the detail.
class SubDataRunTest : public RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    GiveLevels();
    Page->Detail()->SetHeight(10);
    Items = NewComponent<TQelMemDataSet>(Form());
    Items->FieldDefs().Add(QStringLiteral("OrderId"), ftInteger);
    Items->FieldDefs().Add(QStringLiteral("Item"), ftString);
    Items->FieldDefs().Add(QStringLiteral("Qty"), ftInteger);
    ItemsSource = NewComponent<TDataSource>(Form());
    ItemsSource->SetDataSet(Items);
    Lines = MakeBand<TWmrSubDataBand>(Page, QStringLiteral("Lines"), Page->Detail());
    Lines->SetDataSource(ItemsSource);
    Lines->OnDataFilter = TWmrDataFilterEvent([this](TObject*, bool& ok) {
      ok = Items->FieldByName(QStringLiteral("OrderId"))->AsInteger() ==
           Table->FieldByName(QStringLiteral("Id"))->AsInteger();
    });
    auto* head = MakeBand<TWmrDataHeadBand>(Page, QStringLiteral("LinesHead"), Lines);
    auto* foot = MakeBand<TWmrDataFootBand>(Page, QStringLiteral("LinesFoot"), Lines);
    Note = MakeBand<TWmrSubBand>(Page, QStringLiteral("Note"), Page->Detail());
    for (TWmrBand* b : std::initializer_list<TWmrBand*>{Lines, head, foot, Note}) {
      auto* level = NewComponent<TWmrLevel>(Form());
      level->SetName(b->Name() + QStringLiteral("Level"));
      level->SetParent(Page);
      b->SetUpdatelevel(level);
      b->SetHeight(10);
    }
    Item = NewComponent<TWmrDBVar>(Form());
    Item->SetName(QStringLiteral("ItemVar"));
    Item->SetParent(Page);
    Item->SetDataSource(ItemsSource);
    Item->SetDataField(QStringLiteral("Item"));
    Item->SetUpdateLevel(Lines->Updatelevel());
    auto* qty = NewComponent<TWmrDBVar>(Form());
    qty->SetName(QStringLiteral("QtyVar"));
    qty->SetParent(Page);
    qty->SetDataSource(ItemsSource);
    qty->SetDataField(QStringLiteral("Qty"));
    qty->SetUpdateLevel(Lines->Updatelevel());
    TWmrTotalvar* total = Total(qty, Lines->Updatelevel());
    Text(Lines, [this] { return QStringLiteral("L") + Item->AsString(); });
    Text(head, [this] { return QStringLiteral("LH ") + Item->AsString(); });
    Text(foot, [=] { return QStringLiteral("LF ") + Sum(total, foot->Updatelevel()); });
    Text(Note, [this] { return QStringLiteral("N") + Item->AsString(); });
  }
  void Line(int order, const char* item, int qty) { Items->AppendRecord({order, QString::fromLatin1(item), qty}); }
  TQelMemDataSet* Items = nullptr;
  TDataSource* ItemsSource = nullptr;
  TWmrSubDataBand* Lines = nullptr;
  TWmrSubBand* Note = nullptr;
  TWmrDBVar* Item = nullptr;
};

// An order without lines prints neither head nor foot, and the bands after it see no line.
TEST_F(SubDataRunTest, EachOrderPrintsItsLinesBetweenHeadAndFoot) {
  Rows(3);
  Line(1, "a", 1);
  Line(3, "c", 4);
  Line(1, "b", 2);
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({"0:PH 1 50:D1 60:LH a 70:La 80:Lb 90:LF 3 100:Nb 110:D2 120:N 130:D3 140:LH c "
                                  "150:Lc 160:LF 4 170:Nc 250:PF 1"}));
}

TEST_F(SubDataRunTest, SingleRecordPrintsTheCurrentLineOncePerOrder) {
  Rows(2);
  Line(2, "x", 1);
  Line(1, "y", 1);
  Lines->SetDataRange(drSingleRecord);
  Lines->OnDataFilter = {};
  Items->Open();
  Items->First();
  Items->Next();
  Report->Run();
  EXPECT_EQ(Pages(), QStringList({"0:PH 1 50:D1 60:LH y 70:Ly 80:LF 1 90:Ny 100:D2 110:LH y 120:Ly 130:LF 1 140:Ny 250:PF 1"}));
}

// A data head with repeat prints again below the page header while the lines run on.
TEST_F(SubDataRunTest, RepeatedDataHeadHeadsTheContinuedLines) {
  Rows(1);
  for (int i = 0; i < 25; ++i) Line(1, "x", 1);
  static_cast<TWmrBand*>(Form()->FindComponent(QStringLiteral("LinesHead")))->SetNewPageRepeat(true);
  Report->Run();
  const QStringList pages = Pages();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].startsWith(QStringLiteral("0:PH 1 50:D1 60:LH x 70:Lx"))) << pages[0].toStdString();
  EXPECT_EQ(pages[0].count(QStringLiteral(":Lx")), 17);
  EXPECT_EQ(pages[1], QStringLiteral("0:PH 2 50:LH x 60:Lx 70:Lx 80:Lx 90:Lx 100:Lx 110:Lx 120:Lx 130:Lx 140:LF 25 150:Nx 250:PF 2"));
}

struct SkipFailCase {
  const char* name;
  bool onThePage;
  int messages;
};

class SkipFailureTest : public SubDataRunTest, public ::testing::WithParamInterface<SkipFailCase> {};

// A skip that raises would fail again on the same record: the walk it belongs to ends after
// showing the error once, and the report is delivered.
TEST_P(SkipFailureTest, EndsThatWalkAfterOneMessage) {
  Rows(2);
  Line(1, "a", 1);
  Line(1, "b", 1);
  Line(2, "c", 1);
  QStringList shown;
  Application()->OnException =
      TExceptionEvent([&shown](TObject*, const std::exception& e) { shown << QString::fromUtf8(e.what()); });
  auto fail = TNotifyEvent([](TObject*) { throw Exception(QStringLiteral("skip failed")); });
  if (GetParam().onThePage)
    Page->OnDataSkip = fail;
  else
    Lines->OnDataSkip = fail;
  Report->Run();
  Application()->OnException = {};
  EXPECT_EQ(shown, QStringList(GetParam().messages, QStringLiteral("skip failed")));
  const QString expected = GetParam().onThePage
                               ? QStringLiteral("0:PH 1 50:D1 60:LH a 70:La 80:Lb 90:LF 2 100:Nb 250:PF 1")
                               : QStringLiteral("0:PH 1 50:D1 60:LH a 70:La 80:LF 1 90:Na 100:D2 110:N 250:PF 1");
  EXPECT_EQ(Pages(), QStringList({expected}));
}

INSTANTIATE_TEST_SUITE_P(Walks, SkipFailureTest,
                         ::testing::Values(SkipFailCase{"OnThePage", true, 1}, SkipFailCase{"OnTheSubDataBand", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drawing records of a page, without their arguments.
QStringList RecordNames(const QString& fileName, int page) {
  QStringList names;
  int at = 0;
  for (const QString& line : Listing(fileName).split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("page "))) ++at;
    else if (at == page && !line.isEmpty() && line[0].isDigit()) names << line.section(QLatin1Char(' '), 1, 1);
  }
  return names;
}

// Shading first, then the colour fill one pixel lower, then the four strips of the border, then
// the labels; out of the print range nothing is drawn but the band's events still fire.
TEST_F(RunTest, BandDrawsShadeFillBorderThenLabelsOnlyInsideTheRange) {
  Rows(4);
  Page->Detail()->SetColor(clYellow);
  Page->Detail()->SetShade(spMedium);
  Page->Detail()->SetBorderType(btSingle);
  int events = 0;
  Page->Detail()->OnBeforePrint = TWmrBandPrintEvent([&](TWmrBand*) { ++events; });
  Page->Detail()->OnAfterPrint = TWmrBandPrintEvent([&](TWmrBand*) { ++events; });
  Page->PageSetup()->SetRangeStart(2);
  Report->Run();
  EXPECT_EQ(events, 8);
  const QStringList drawn = RecordNames(FileName, 1).filter(QRegularExpression(QStringLiteral("^(ShadeRect|FillRect|Textout)$")));
  EXPECT_EQ(drawn, QStringList({"Textout", "ShadeRect", "FillRect", "FillRect", "FillRect", "FillRect", "FillRect",
                                "Textout", "Textout"}));
  EXPECT_EQ(Pages(), QStringList({"0:PH 2 50:D4 250:PF 2"}));
}

// The labels of a stretching band use up their lines on a page outside the range without
// drawing them.
TEST_F(RunTest, StretchingBandOutsideTheRangeConsumesItsLines) {
  Rows(1);
  Page->Detail()->SetStretch(true);
  static_cast<TTextLabel*>((*Page->Detail()->Labels())[0])->Lines = 45;
  Page->PageSetup()->SetRangeStart(2);
  Report->Run();
  const QStringList pages = Pages();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].startsWith(QStringLiteral("0:PH 2 50:D1 line 21 "))) << pages[0].toStdString();
  EXPECT_TRUE(pages[1].contains(QStringLiteral("D1 line 45"))) << pages[1].toStdString();
}

// Runs to real printers: the PDF file printer and the private CUPS daemon's test queue. The pages
// go through the playback to the process printer, not into a Qel file.
class PrinterRunTest : public RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    Page->PageSetup()->SetDestination(destPrinter);
    Title = QStringLiteral("Qel run %1 %2").arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    Page->SetDescription(Title);
    Rows(7);
  }
  void TearDown() override {
    if (qel::Printer().Printing()) qel::Printer().Abort();
    qel::Printer().SetBackends({});
    RunTest::TearDown();
  }
  static void Use(std::unique_ptr<TPrinterBackend> backend) {
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::move(backend));
    qel::Printer().SetBackends(std::move(backends));
  }
  QString Title;
};

TEST_F(PrinterRunTest, PdfPrinterGetsEveryPageOfTheRun) {
  QTemporaryDir out;
  Use(std::make_unique<TPdfPrinterBackend>(out.path(), QStringLiteral("PDF File"), DMPAPER_LETTER));
  Report->Run();
  const QStringList pdfs = QDir(out.path()).entryList({QStringLiteral("*.pdf")});
  ASSERT_EQ(pdfs.size(), 1);
  const test::PdfInfo info = test::ReadPdfInfo(out.filePath(pdfs[0]));
  ASSERT_TRUE(info.Ok) << "pdfinfo (poppler-utils) could not read " << pdfs[0].toStdString();
  EXPECT_EQ(info.Pages, 3);
  EXPECT_FALSE(QFile::exists(FileName));
}

TEST_F(PrinterRunTest, CupsTestQueueGetsOneJobWithEveryPage) {
  if (!test::CupsTestDaemonRunning()) {
    if (test::InCi()) FAIL() << "the CUPS test daemon is not running at " << test::CupsTestSocket().toStdString();
    GTEST_SKIP() << "the CUPS test daemon is not running (scripts/test-services start)";
  }
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");
  Use(std::make_unique<TCupsPrinterBackend>(test::CupsTestSocket()));
  const qsizetype index = qel::Printer().Printers().indexOf(QStringLiteral("QelTest"));
  ASSERT_GE(index, 0);
  qel::Printer().SetPrinterIndex(static_cast<Integer>(index));
  Report->Run();
  const QStringList jobs = test::WaitForCupsJobs(Title, 1);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(test::ReadPdfInfo(jobs[0] + QStringLiteral(".pdf")).Pages, 3);
}

TEST_F(RunTest, LastPageFooterIsLeftOutOnlyWhenAsked) {
  struct Row {
    const char* Name;
    bool Omit;
    QString LastPage;
  };
  const Row rows[] = {
      {"Printed", false, QStringLiteral("0:PH 2 50:D4 250:PF 2")},
      {"Omitted", true, QStringLiteral("0:PH 2 50:D4")},
  };
  Rows(4);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    Page->SetOmitLastPgFt(r.Omit);
    Report->Run();
    EXPECT_EQ(Pages(), QStringList({"0:PH 1 " + Details(1, 3, 50, 50) + " 250:PF 1", r.LastPage}));
  }
}

// Progress is the share of records skipped, held below 100 until the pass has ended; a page that
// does not ask for the record count shows none.
TEST_F(RunTest, PercentDoneFollowsTheSkipsUnlessTheRecordsAreNotCounted) {
  struct Row {
    const char* Name;
    bool NoRecordCount;
    QStringList AtEachDetail;
    QStringList AtEachPageFooter;
  };
  const Row rows[] = {
      {"Counted", false, {"0", "25", "50", "75"}, {"75", "99"}},
      {"NotCounted", true, {"0", "0", "0", "0"}, {"0", "0"}},
  };
  Rows(4);
  QStringList details, footers;
  Text(Page->Detail(), [] { return QString(); })->OnPrint = [&] { details << QString::number(Page->PercentDone()); };
  Text(Page->PageFoot(), [] { return QString(); })->OnPrint = [&] { footers << QString::number(Page->PercentDone()); };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    details.clear();
    footers.clear();
    Page->SetNoRecordCount(r.NoRecordCount);
    Report->Run();
    EXPECT_EQ(details, r.AtEachDetail);
    EXPECT_EQ(footers, r.AtEachPageFooter);
    EXPECT_EQ(Page->PercentDone(), 100) << "once the pass has ended";
  }
}

// The status display opens for a pass unless the report suppresses it, or the pass is a screen
// preview that is neither modal nor counting.
TEST_F(RunTest, StatusDisplayOpensForEachPassThatNeedsOne) {
  struct Row {
    const char* Name;
    TWmrDestination Destination;
    TWmrModalPreview Modal;
    bool TwoPass;
    bool Suppress;
    int Displays;
  };
  const Row rows[] = {
      {"File", destFile, mpDefault, false, false, 1},
      {"FileTwoPasses", destFile, mpDefault, true, false, 2},
      {"FileSuppressed", destFile, mpDefault, true, true, 0},
      {"ScreenNotModal", destScreen, mpNonModal, false, false, 0},
      {"ScreenNotModalCountingPassOnly", destScreen, mpNonModal, true, false, 1},
      {"ScreenModal", destScreen, mpModal, false, false, 1},
      {"ScreenModalSuppressed", destScreen, mpModal, false, true, 0},
  };
  Rows(2);
  int displays = 0;
  CustomStatus = [&](TWmrPage* page) {
    EXPECT_EQ(page, Page);
    ++displays;
  };
  // The screen runs keep their pages with a handler; no viewer is needed.
  Page->OnPreview = TNotifyEvent([](TObject*) {});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    displays = 0;
    Page->PageSetup()->SetDestination(r.Destination);
    Page->PageSetup()->PreviewSettings()->SetModalPreview(r.Modal);
    Page->SetTwoPass(r.TwoPass);
    Report->SetSuppressStatus(r.Suppress);
    Report->Run();
    EXPECT_EQ(displays, r.Displays);
  }
  CustomStatus = nullptr;
}

// A stored report with AutoRun runs as soon as it has been read, unless it is read to be designed.
TEST_F(RunTest, AutoRunReportRunsWhenReadAtRunTimeOnly) {
  struct Row {
    const char* Name;
    bool Designing;
    bool Ran;
  };
  const Row rows[] = {{"RunTime", false, true}, {"DesignTime", true, false}};
  TComponentPtr<TReportForm> source = NewForm();
  TWmrGrouppage* page = MakePage(source.get());
  page->Report()->SetName(QStringLiteral("AutoReport"));
  page->Report()->SetPrompt(false);
  page->Report()->SetAutoRun(true);
  page->SetDataRange(drSingleRecord);  // one detail, without a dataset
  page->PageSetup()->SetDestination(destFile);
  page->SetQelFileName(FileName);
  const QString text = RootToText(source.get());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    QFile::remove(FileName);
    TComponentPtr<TReportForm> form = NewForm();
    form->SetDesigning(r.Designing);
    RootFromText(text, form.get());
    ProcessPostedMessages();
    EXPECT_EQ(QFile::exists(FileName), r.Ran);
    auto* report = dynamic_cast<TWmrReport*>(form->FindComponent(QStringLiteral("AutoReport")));
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->Printing());
  }
}

// The designer's Run button: no prompt and output to the screen; the designed prompt and
// destination are back after the run. Without it a design-time run always asks.
TEST_F(RunTest, DesignTimeRunPreviewsWithoutAskingOtherwiseAlwaysAsks) {
  struct Row {
    const char* Name;
    bool DesignPreview;
    bool DesignedPrompt;
    int Prompts;
    int Previews;
  };
  const Row rows[] = {
      {"RunButton", true, true, 0, 1},
      {"RunButtonWithoutPrompt", true, false, 0, 1},
      {"OtherRunWithoutPrompt", false, false, 1, 0},
  };
  TWmrReport* report = DropDesignedReport();
  TWmrPage* page = report->Page();
  ASSERT_NE(page, nullptr);
  page->SetDataRange(drSingleRecord);
  page->PageSetup()->SetDestination(destFile);
  page->SetQelFileName(FileName);
  int prompts = 0, previews = 0;
  CustomPrompt = [&](TWmrPage*, bool& result) {
    ++prompts;
    result = false;
  };
  page->OnPreview = TNotifyEvent([&](TObject*) { ++previews; });
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    prompts = previews = 0;
    report->SetPrompt(r.DesignedPrompt);
    report->SetDesignPreview(r.DesignPreview);
    report->Run();
    EXPECT_EQ(prompts, r.Prompts);
    EXPECT_EQ(previews, r.Previews);
    EXPECT_EQ(report->Prompt(), r.DesignedPrompt);
    EXPECT_EQ(page->PageSetup()->Destination(), destFile);
    EXPECT_FALSE(report->Printing());
  }
  CustomPrompt = nullptr;
}

TEST_F(RunTest, EventOrderOfARun) {
  Rows(1);
  QStringList events;
  Report->OnBeforePrint = TWmrReportPrintEvent([&](TWmrReport*) { events << "BeforePrint"; });
  Report->OnAfterPrint = TWmrReportPrintEvent([&](TWmrReport*) { events << "AfterPrint"; });
  Page->OnDataFinish = TNotifyEvent([&](TObject*) { events << "DataFinish"; });
  Page->OnUpdateStatus = TWmrOnUpdateStatus([&](TWmrPage*, TWmrStatus s) {
    static const char* names[] = {"Begin", "End", "Printing", "NoWhere", "Generating"};
    events << names[s];
  });
  Page->Detail()->OnBeforePrint = TWmrBandPrintEvent([&](TWmrBand*) { events << "Detail"; });
  Report->Run();
  EXPECT_EQ(events, QStringList({"BeforePrint", "Begin", "Generating", "Detail", "End", "AfterPrint", "DataFinish"}));
}

} // namespace
} // namespace qel::test
