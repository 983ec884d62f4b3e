// The band tree: depths, colours, lines and data-source texts of the rows in print order.
#include "design/BandTree.h"

#include "tests/design/DesignTestSupport.h"

namespace qel::test {
namespace {

class BandTreeTest : public DesignTest {};

// The result points into the caller's vector, so that vector must stay alive and unchanged while
// the row is used. A band without a row gives null, which the callers check before they read the
// row.
const TBandTreeRow* RowOf(const std::vector<TBandTreeRow>& rows, const TWmrBand* band) {
  for (const TBandTreeRow& row : rows)
    if (row.Band == band) return &row;
  return nullptr;
}

// Each group moves the bands inside it one step deeper: group 0 stands at 1, group 1 at 2 and
// Detail at 3, while the page and report bands stay at 0. A footer returns to the depth of its
// header.
TEST_F(BandTreeTest, TwoGroupPageInPrintOrderWithDepthsAndColours) {
  TWmrGrouppage* page = MakeDesignPage();
  TWmrGroup* g0 = MakeGroup(page, QStringLiteral("Group0"), 0);
  TWmrGroup* g1 = MakeGroup(page, QStringLiteral("Group1"), 1);
  // MakeDesignPage ordered the bands before the groups existed, so they are ordered again with the
  // groups included.
  page->OrderBands();
  const std::vector<TBandTreeRow> rows = WmrBandTree(*page, 14);
  struct Row {
    const char* Name;
    TWmrBand* Band;
    Integer Depth;
    TColor Colour;
  };
  const Row expected[] = {
      {"report header", page->Head(), 0, clBlue},   {"page header", page->PageHead(), 0, clBlue},
      {"group 0 header", g0->Header(), 1, clGreen}, {"group 1 header", g1->Header(), 2, clGreen},
      {"detail", page->Detail(), 3, clBlue},        {"group 1 footer", g1->Footer(), 2, clGreen},
      {"group 0 footer", g0->Footer(), 1, clGreen}, {"page footer", page->PageFoot(), 0, clBlue},
      {"report footer", page->Foot(), 0, clBlue},
  };
  // This must stop the test on a mismatch, since the loop below uses the row index for expected
  // too and could otherwise read past its end.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_EQ(rows[i].Band, expected[i].Band);
    EXPECT_EQ(rows[i].Depth, expected[i].Depth);
    // Ten units of indent for each step of depth, so Detail at depth 3 starts at 30.
    EXPECT_EQ(rows[i].Indent, 10 * expected[i].Depth);
    EXPECT_EQ(rows[i].Colour, expected[i].Colour);
  }
}

// An attached band stands one deeper than the band it hangs on: data on Detail is 2, its head,
// foot and sub bands are 3, and nested under the sub band is 4.
TEST_F(BandTreeTest, KindsOfAttachedBandsAndTheirDepthsAndColours) {
  TWmrGrouppage* page = MakeDesignPage();
  auto* data = MakeBand<TWmrSubDataBand>(page, QStringLiteral("Data"), page->Detail());
  auto* head = MakeBand<TWmrDataHeadBand>(page, QStringLiteral("DataHeader"), data);
  auto* foot = MakeBand<TWmrDataFootBand>(page, QStringLiteral("DataFooter"), data);
  auto* sub = MakeBand<TWmrSubBand>(page, QStringLiteral("DataSub"), data);
  auto* nested = MakeBand<TWmrSubDataBand>(page, QStringLiteral("Nested"), sub);
  // No parent band is given here, and the row is expected at depth 0.
  auto* overlay = MakeBand<TWmrOverlayBand>(page, QStringLiteral("OverlayBand"));
  page->OrderBands();
  const std::vector<TBandTreeRow> rows = WmrBandTree(*page, 14);
  struct Case {
    const char* Name;
    TWmrBand* Band;
    Integer Depth;
    TColor Colour;
  };
  for (const Case& c : {Case{"sub data band", data, 2, clMaroon}, Case{"data head band", head, 3, clGreen},
                        Case{"data foot band", foot, 3, clGreen}, Case{"sub band", sub, 3, clBlack},
                        Case{"sub data band of a sub band", nested, 4, clMaroon},
                        Case{"overlay band", overlay, 0, clBlack}}) {
    SCOPED_TRACE(c.Name);
    // Looked up by band, because the cases are not listed in print order.
    const TBandTreeRow* row = RowOf(rows, c.Band);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Depth, c.Depth);
    EXPECT_EQ(row->Colour, c.Colour);
  }
}

// A walk from band to parent would go round A and B without end, so the depth count needs a limit.
// The test needs the call to return and no row to be deeper than 4.
TEST_F(BandTreeTest, BandsThatHangOnEachOtherEndTheirDepth) {
  TWmrGrouppage* page = MakeDesignPage();
  auto* a = MakeBand<TWmrSubDataBand>(page, QStringLiteral("A"));
  auto* b = MakeBand<TWmrSubDataBand>(page, QStringLiteral("B"), a);
  // B needs A to exist first, so the loop can only be closed afterwards.
  a->SetBand(b);
  const std::vector<TBandTreeRow> rows = WmrBandTree(*page, 14);
  // Not in the print order (it reaches no main band), but the page still lists them.
  for (const TBandTreeRow& row : rows) EXPECT_LE(row.Depth, 4);
}

// Above is the side of the parent the sub band is put on, and SubLines are the exact lines its row
// must have, in drawing order.
struct LineCase {
  const char* Name;
  bool Above;
  std::vector<TBandTreeLine> SubLines;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Name; }

class BandTreeLinesTest : public DesignTest, public ::testing::WithParamInterface<LineCase> {};

// Order and direction both count: a line with its two ends swapped is a different line. The size
// check comes first so that b can be indexed safely by a's positions.
bool SameLines(const std::vector<TBandTreeLine>& a, const std::vector<TBandTreeLine>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].From.x != b[i].From.x || a[i].From.y != b[i].From.y || a[i].To.x != b[i].To.x || a[i].To.y != b[i].To.y)
      return false;
  return true;
}

TEST_P(BandTreeLinesTest, LoneSubBandOfTheDetailBand) {
  TWmrGrouppage* page = MakeDesignPage();
  auto* sub = MakeBand<TWmrSubBand>(page, QStringLiteral("DetailSub"), page->Detail());
  // The side is set before the bands are ordered, as the rows follow the print order.
  sub->SetAboveDirect(GetParam().Above);
  page->OrderBands();
  const std::vector<TBandTreeRow> rows = WmrBandTree(*page, 14);
  const TBandTreeRow* detail = RowOf(rows, page->Detail());
  const TBandTreeRow* row = RowOf(rows, sub);
  ASSERT_TRUE(detail && row);
  // The Detail band, joined both ways, has only its stub (and the column left of its row).
  ASSERT_FALSE(detail->Lines.empty());
  // The first line is the stub, at half the row height: 14 / 2 = 7. The sub band, one step deeper,
  // has its own stub 10 further right, from 15 to 19.
  EXPECT_EQ(detail->Lines[0].From.x, 5);
  EXPECT_EQ(detail->Lines[0].To.x, 9);
  EXPECT_EQ(detail->Lines[0].From.y, 7);
  EXPECT_TRUE(SameLines(row->Lines, GetParam().SubLines));
}

// Both cases start with the same stub; only the vertical line differs. It leaves the middle at 7
// and ends one unit outside the 14 high row, at -1 above or 15 below. The case names become part
// of the test names, so they must be plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sides, BandTreeLinesTest,
    ::testing::Values(
        // Below its parent it is the last of its family: the upper half joins it to the parent.
        LineCase{"Below", false, {{{15, 7}, {19, 7}}, {{15, 7}, {15, -1}}}},
        // Above its parent it is not the last one: the lower half joins it down to the parent.
        LineCase{"Above", true, {{{15, 7}, {19, 7}}, {{15, 7}, {15, 15}}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Detail is passed over, so its lines are not fixed by this test.
TEST_F(BandTreeTest, MainBandsWithoutFamilyHaveNoLines) {
  TWmrGrouppage* page = MakeDesignPage();
  page->OrderBands();
  for (const TBandTreeRow& row : WmrBandTree(*page, 14))
    if (row.Band != page->Detail()) {
      EXPECT_TRUE(row.Lines.empty()) << row.Band->Name().toStdString();
    }
}

// The cases share one page and run in the order listed, each keeping what the earlier ones set up.
// Moving a case changes what it tests.
TEST_F(BandTreeTest, DataSourceColumnTexts) {
  TWmrGrouppage* page = MakeDesignPage();
  auto* data = MakeBand<TWmrSubDataBand>(page, QStringLiteral("Data"), page->Detail());
  auto* overlay = MakeBand<TWmrOverlayBand>(page, QStringLiteral("Over"));
  page->OrderBands();
  struct Case {
    const char* Name;
    std::function<void()> Setup;
    TWmrBand* Band;
    QString Text;
    bool Mismatch;
  };
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("Orders"));
  auto* level = NewComponent<TWmrLevel>(Form());
  level->SetName(QStringLiteral("DataLevel"));
  level->SetParent(page);
  // The band gets a level other than Detail's, so that a guide at Detail's level can disagree with
  // it.
  data->SetUpdatelevel(level);
  const Case cases[] = {
      {"sub data band without data source", [] {}, data, QStringLiteral("Fill in DataSource."), false},
      {"Detail band without data source", [] {}, page->Detail(), QStringLiteral("Fill in DataSource"), false},
      {"overlay printed first", [] {}, overlay, QStringLiteral("PrintFirst at Offset: 0"), false},
      {"overlay printed last at 12",
       [overlay] {
         static_cast<TWmrOverlayBand*>(overlay)->SetFirst(false);
         static_cast<TWmrOverlayBand*>(overlay)->SetTopOffset(12);
       },
       overlay, QStringLiteral("PrintLast at Offset: 12"), false},
      {"data source without a guide", [data, source] { data->SetDataSource(source); }, data,
       QStringLiteral("Orders (UpdateLevels do not match)"), true},
      {"guide at another level",
       [this, page, source] {
         // The guide stays on the page after this case, and the last case takes it from the front
         // of the page's guide list. Only its level changes there, which must clear the mismatch.
         auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
         guide->SetParent(page);
         guide->SetDataSource(source);
         guide->SetUpdateLevel(page->Detail()->Updatelevel());
       },
       data, QStringLiteral("Orders (UpdateLevels do not match)"), true},
      {"guide at the band's level",
       [page, level] { static_cast<TWmrDSGuide*>(page->DataSourceList()->front())->SetUpdateLevel(level); }, data,
       QStringLiteral("Orders"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The set-up must come before the tree is built, because the texts are read from rows made
    // afresh for each case.
    c.Setup();
    const std::vector<TBandTreeRow> rows = WmrBandTree(*page, 14);
    const TBandTreeRow* row = RowOf(rows, c.Band);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ColumnText, c.Text);
    EXPECT_EQ(row->Mismatch, c.Mismatch);
  }
}

} // namespace
} // namespace qel::test
