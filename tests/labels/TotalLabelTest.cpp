// Total labels in a whole report run over a memory table: the figure of the band's own level, of
// a chosen level, and the fallback text.
#include "tests/engine/EngineTestSupport.h"

#include "data/WmrVarKinds.h"
#include "labels/WmrTotalLabel.h"
#include "output/QelDump.h"
#include "platform/db/DbMemory.h"
#include "platform/rtl/RtlStreams.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace qel::test {
namespace {

// Seven records of Id 1..7 on pages of three details: page header 50, details 50, page footer 50.
class TotalLabelRun : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Page = MakePage();
    Report = static_cast<TWmrReport*>(Page->Parent());
    Report->SetPixelsPerInchR(100);
    Report->SetPrompt(false);
    TWmrPageSetup* s = Page->PageSetup();
    s->SetTopMargin(0);
    s->SetBottomMargin(0);
    s->SetSize(psCustom);
    s->SetHeight(3);
    s->SetDestination(destFile);
    FileName = Dir.filePath(QStringLiteral("totals.qel"));
    Page->SetQelFileName(FileName);
    Table = NewComponent<TQelMemDataSet>(Form());
    Table->SetName(QStringLiteral("Orders"));
    Table->FieldDefs().Add(QStringLiteral("Id"), ftInteger);
    for (int i = 1; i <= 7; ++i) Table->AppendRecord({i});
    Table->SetActive(false);
    auto* source = NewComponent<TDataSource>(Form());
    source->SetDataSet(Table);
    Page->SetDataSource(source);
    for (TWmrBand* b : {Page->Head(), Page->PageHead(), Page->Detail(), Page->PageFoot(), Page->Foot()}) {
      b->SetHeight(50);
      auto* level = NewComponent<TWmrLevel>(Form());
      level->SetName(b->Name() + QStringLiteral("Level"));
      level->SetParent(Page);
      b->SetUpdatelevel(level);
    }
    Page->Head()->SetVisible(false);
    Id = NewComponent<TWmrDBVar>(Form());
    Id->SetName(QStringLiteral("IdVar"));
    Id->SetParent(Page);
    Id->SetDataSource(source);
    Id->SetDataField(QStringLiteral("Id"));
    Id->SetUpdateLevel(Page->Detail()->Updatelevel());
    Total = NewComponent<TWmrTotalvar>(Form());
    Total->SetName(QStringLiteral("IdTotal"));
    Total->SetParent(Page);
    Total->SetVariable(Id);
    Total->SetUpdateLevel(Page->Detail()->Updatelevel());
  }
  TWmrTotalvarLabel* Label(TWmrBand* band, const QString& name) {
    auto* label = NewComponent<TWmrTotalvarLabel>(Form());
    label->SetName(name);
    label->SetParent(band);
    label->SetBounds(0, 0, 200, 20);
    label->SetTotalVariable(Total);
    return label;
  }
  // The texts of each recorded page, in drawing order.
  QStringList Pages() const {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("no file")};
    TMemoryStream m;
    m.WriteBytes(f.readAll());
    m.SetPosition(0);
    QString all;
    QTextStream out(&all);
    QelDumpStream(m, out);
    out.flush();
    QStringList pages;
    static const QRegularExpression text(QStringLiteral("\"([^\"]*)\""));
    for (const QString& line : all.split(QLatin1Char('\n'))) {
      if (line.startsWith(QStringLiteral("page "))) pages << QString();
      const auto found = text.match(line);
      if (found.hasMatch() && !pages.isEmpty() && line.contains(QStringLiteral("Text"))) {
        if (!pages.back().isEmpty()) pages.back() += QLatin1Char(' ');
        pages.back() += found.captured(1);
      }
    }
    return pages;
  }

  QTemporaryDir Dir;
  QString FileName;
  TWmrGrouppage* Page = nullptr;
  TWmrReport* Report = nullptr;
  TQelMemDataSet* Table = nullptr;
  TWmrDBVar* Id = nullptr;
  TWmrTotalvar* Total = nullptr;
};

struct TotalCase {
  const char* Name;
  bool AutoLevel;
  bool OwnLevel;  // the report footer's level as the label's Level
  TWmrTotalType Type;
  QStringList Pages;
};

class TotalLabelTest : public TotalLabelRun, public ::testing::WithParamInterface<TotalCase> {};

// The page footer's total is of the records on its page (the record that moves on is rolled
// back); the report footer's of every record.
TEST_P(TotalLabelTest, PrintsTheFigureOfItsLevel) {
  const TotalCase& c = GetParam();
  TWmrTotalvarLabel* pageTotal = Label(Page->PageFoot(), QStringLiteral("PageTotal"));
  pageTotal->SetAutoLevel(c.AutoLevel);
  if (c.OwnLevel) pageTotal->SetLevel(Page->Foot()->Updatelevel());
  pageTotal->SetTotalType(c.Type);
  Label(Page->Foot(), QStringLiteral("GrandTotal"));
  Report->Run();
  EXPECT_EQ(Pages(), c.Pages);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TotalLabelTest,
    ::testing::Values(TotalCase{"AutoLevelIsTheBandsLevel", true, false, ttSum, {"6.00", "15.00", "28.00 7.00"}},
                      // AutoLevel wins over a chosen level.
                      TotalCase{"AutoLevelIgnoresTheChosenLevel", true, true, ttSum, {"6.00", "15.00", "28.00 7.00"}},
                      TotalCase{"ChosenLevelRunsOverThePages", false, true, ttSum, {"6.00", "21.00", "28.00 28.00"}},
                      // Without a level of its own the label stays with its band.
                      TotalCase{"NoChosenLevelFallsBackToTheBand", false, false, ttSum, {"6.00", "15.00", "28.00 7.00"}},
                      TotalCase{"CountOfThePage", true, false, ttCount, {"3.00", "3.00", "28.00 1.00"}},
                      TotalCase{"MaximumOfThePage", true, false, ttMax, {"3.00", "6.00", "28.00 7.00"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TotalLabelRun, WithoutATotalItPrintsTheFallbackAndIsRightAligned) {
  TWmrTotalvarLabel* label = Label(Page->PageFoot(), QStringLiteral("Empty"));
  label->SetTotalVariable(nullptr);
  EXPECT_EQ(label->AlignHorizontal(), laRight);
  EXPECT_TRUE(label->AutoLevel());
  EXPECT_EQ(label->GetDataNow(), "Fill in variable.");
  Report->Run();
  EXPECT_EQ(Pages().value(0), "Fill in variable.");
}

TEST_F(TotalLabelRun, RemovedTotalAndLevelAreDropped) {
  TWmrTotalvarLabel* label = Label(Page->PageFoot(), QStringLiteral("Dropped"));
  label->SetAutoLevel(false);
  label->SetLevel(Page->Foot()->Updatelevel());
  EXPECT_EQ(label->GetDisplayText(), "IdTotal");
  Page->Foot()->Updatelevel()->Free();
  EXPECT_EQ(label->Level(), nullptr);
  EXPECT_EQ(label->PrintLevel(), Page->PageFoot()->Updatelevel());
  Total->Free();
  Total = nullptr;
  EXPECT_EQ(label->TotalVariable(), nullptr);
  EXPECT_EQ(label->GetDisplayText(), "Fill in variable.");
}

} // namespace
} // namespace qel::test
