// Lining up the selected labels: by the first selected one, or centred on the printable width;
// labels of other pages and other selected components stay where they are.
#include "design/QelAlign.h"

#include "labels/WmrCtrl.h"
#include "platform/ide/FormDesigner.h"
#include "tests/design/DesignTestSupport.h"

namespace qel::test {
namespace {

// Only the horizontal place varies; MakeLabel gives each label top 2 and height 14, so a change of
// either would show as a fault of the alignment.
struct Placed {
  Integer Left, Width;
};

// One alignment run: Lefts[i] is the place expected for Selected[i], so both lists must have the
// same length.
struct AlignRow {
  const char* Name;
  Integer Mode;
  std::vector<Placed> Selected;  // in selection order
  std::vector<Integer> Lefts;    // afterwards
};

// Worked for the first three rows: the first label spans 40 .. 60. Mode 0 gives the others its
// left edge, 40. Mode 1 uses its centre, 50, so a width of 30 starts at 35 and one of 50 at 25.
// Mode 2 uses its right edge, 60, which gives 30 and 10.
const AlignRow AlignRows[] = {
    {"LeftEdgesOfTheFirst", 0, {{40, 20}, {10, 30}, {25, 50}}, {40, 40, 40}},
    {"CentresOfTheFirst", 1, {{40, 20}, {10, 30}, {25, 50}}, {40, 35, 25}},
    {"RightEdgesOfTheFirst", 2, {{40, 20}, {10, 30}, {25, 50}}, {40, 30, 10}},
    {"SelectionOrderNotPosition", 0, {{10, 30}, {40, 20}}, {10, 10}},
    // Spanning 10 .. 110 on a printable width of 600: both move right by 240.
    {"PageCentreKeepsTheGroup", 3, {{10, 50}, {60, 50}}, {250, 300}},
};

class AlignFixture : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    Designer = std::make_unique<TFormDesigner>(Form());
    Page = DropDesignedReport()->Page();
    ASSERT_NE(Page, nullptr);
    Page->PageSetup()->SetLeftMargin(0);
    Page->PageSetup()->SetRightMargin(0);
    // With both side margins at zero, 6.25 makes a printable width of 600, the number the mode 3
    // row is worked out for.
    Page->PageSetup()->SetWidth(6.25);
    ASSERT_EQ(Page->PageWidth(), 600);
  }
  void TearDown() override {
    Designer.reset();
    DesignTest::TearDown();
  }
  TWmrTextLabel* MakeLabel(TWmrBand* band, const Placed& at) {
    auto* label = NewComponent<TWmrTextLabel>(band->Owner());
    label->SetParent(band);
    label->SetBounds(at.Left, 2, at.Width, 14);
    return label;
  }
  std::unique_ptr<TFormDesigner> Designer;
  TWmrPage* Page = nullptr;
};

class QelAlignTest : public AlignFixture, public ::testing::WithParamInterface<AlignRow> {};

// The modification count must rise by exactly one for the whole alignment, however many labels are
// selected.
TEST_P(QelAlignTest, OnlyLeftsChange) {
  const AlignRow& row = GetParam();
  std::vector<TComponent*> selection;
  std::vector<TWmrTextLabel*> labels;
  for (const Placed& at : row.Selected) {
    labels.push_back(MakeLabel(Page->Detail(), at));
    selection.push_back(labels.back());
  }
  // A band in the selection is not a label: it stays.
  selection.push_back(Page->PageHead());
  Designer->SetSelections(selection);
  const Integer before = Designer->ModifiedCount();
  QelAlignLabel(Page, row.Mode);
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(labels[i]->Left(), row.Lefts[i]);
    EXPECT_EQ(labels[i]->Top(), 2);
    EXPECT_EQ(labels[i]->Width(), row.Selected[i].Width);
  }
  EXPECT_EQ(Page->PageHead()->Left(), 0);
  EXPECT_EQ(Designer->ModifiedCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Labels, QelAlignTest, ::testing::ValuesIn(AlignRows),
                         [](const auto& info) { return std::string(info.param.Name); });

using QelAlignOtherTest = AlignFixture;

// The foreign label is selected first on purpose: if it served as the reference, mine would move
// from 40 to 10.
TEST_F(QelAlignOtherTest, LabelsOfAnotherPageStay) {
  auto* report = NewComponent<TWmrReport>(Form());
  report->SetParent(Form());
  ProcessPostedMessages();
  ASSERT_NE(report->Page(), nullptr);
  TWmrTextLabel* mine = MakeLabel(Page->Detail(), {40, 20});
  TWmrTextLabel* foreign = MakeLabel(report->Page()->Detail(), {10, 20});
  Designer->SetSelections({foreign, mine});
  QelAlignLabel(Page, 0);
  EXPECT_EQ(foreign->Left(), 10);
  EXPECT_EQ(mine->Left(), 40);
}

// Modes run from 0 to 3. Mode 4 must throw even with nothing selected, so an empty selection does
// not hide a wrong mode.
TEST_F(QelAlignOtherTest, NothingSelectedChangesNothing) {
  Designer->SetSelections({});
  const Integer before = Designer->ModifiedCount();
  QelAlignLabel(Page, 1);
  EXPECT_EQ(Designer->ModifiedCount(), before);
  EXPECT_THROW(QelAlignLabel(Page, 4), Exception);
}

} // namespace
} // namespace qel::test
