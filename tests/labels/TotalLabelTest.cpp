// Total labels in a whole report run over a memory table: the figure of the band's own level, of
// a chosen level, and the fallback text.
#include "tests/labels/LabelTestSupport.h"

#include "labels/WmrTotalLabel.h"
#include "platform/db/DbMemory.h"

namespace qel::test {
namespace {

// Seven records of Id 1..7, three details a page, totalled at the detail's level.
class TotalLabelRun : public LabelRun {
protected:
  void SetUp() override {
    LabelRun::SetUp();
    Table = NewComponent<TQelMemDataSet>(Form());
    Table->SetName(QStringLiteral("Orders"));
    Table->FieldDefs().Add(QStringLiteral("Id"), ftInteger);
    for (int i = 1; i <= 7; ++i) Table->AppendRecord({i});
    Table->SetActive(false);
    ReadFrom(Table);
    Id = Column(QStringLiteral("Id"));
    Total = NewComponent<TWmrTotalvar>(Form());
    Total->SetName(QStringLiteral("IdTotal"));
    Total->SetParent(Page);
    Total->SetVariable(Id);
    Total->SetUpdateLevel(Page->Detail()->Updatelevel());
  }
  TWmrTotalvarLabel* Label(TWmrBand* band, const QString& name) {
    auto* label = MakeLabel<TWmrTotalvarLabel>(band, name, 0, 0, 200, 20);
    label->SetTotalVariable(Total);
    return label;
  }
  QStringList Pages() const { return Texts(); }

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
