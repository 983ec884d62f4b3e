// The string grid without a window: cells, the current row, scrolling, and the geometry that maps
// points to cells (also after scrolling).
#include "platform/controls/Grids.h"

#include "platform/classes/Messages.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Three columns of 30, 100 and 50 pixels, rows of 17 with 1-pixel lines, a vertical scroll bar:
// 100 pixels high, so five whole rows show.
TComponentPtr<TStringGrid> MakeGrid(Integer rows) {
  // 5 rows of 17 pixels plus a 1-pixel line each take 90 pixels; a sixth would end at 108, past
  // the height of 100. The columns end at 30+1 + 100+1 + 50+1 = 183, left of the scroll bar.
  // Coordinates in the tests below rest on these sums.
  TComponentPtr<TStringGrid> grid(NewComponent<TStringGrid>(nullptr));
  grid->SetBounds(0, 0, 200, 100);
  grid->SetColCount(3);
  grid->SetRowCount(rows);
  grid->SetDefaultRowHeight(17);
  grid->SetScrollBars(ssVertical);
  grid->SetOptions({goVertLine, goHorzLine, goRowSelect});
  grid->SetColWidths(0, 30);
  grid->SetColWidths(1, 100);
  grid->SetColWidths(2, 50);
  return grid;
}

TEST(StringGridTest, PointsMapToCellsByTheGridsGeometry) {
  auto grid = MakeGrid(10);
  EXPECT_EQ(grid->VisibleRowCount(), 5);
  // Column 1 starts after column 0 and its line, 30 + 1 = 31; row 2 starts at 2 * 18 = 36. Right
  // and bottom leave the line out: 31 + 100 = 131 and 36 + 17 = 53.
  EXPECT_EQ(grid->CellRect(1, 2), (RECT{31, 36, 131, 53}));
  struct Case {
    const char* Name;
    Integer TopRow;
    POINT P;
    Integer Col, Row;  // -1, -1: no cell
  };
  // A cell owns the line after it for hits, though CellRect excludes that line. With row 3 on top,
  // y = 20 gives 20 / 18 = 1, so row 3 + 1 = 4. x = 183 is the first pixel past the last column's
  // line.
  const Case cases[] = {
      {"first cell", 0, {0, 0}, 0, 0},
      {"line after a column belongs to it", 0, {30, 5}, 0, 0},
      {"second column", 0, {31, 5}, 1, 0},
      {"line below a row belongs to it", 0, {5, 17}, 0, 0},
      {"next row", 0, {5, 18}, 0, 1},
      {"right of the columns", 0, {183, 5}, -1, -1},
      {"on the scroll bar", 0, {190, 5}, -1, -1},
      {"scrolled: the top row is row 3", 3, {5, 5}, 0, 3},
      {"scrolled: second visible row", 3, {40, 20}, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    grid->SetTopRow(c.TopRow);
    // Both start at 0, so a miss passes only if MouseToCell writes -1 into them besides returning
    // false.
    Integer col = 0, row = 0;
    EXPECT_EQ(grid->MouseToCell(c.P, col, row), c.Col >= 0);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, c.Row);
  }
  grid->SetTopRow(3);
  EXPECT_EQ(grid->CellRect(0, 2), RECT{}) << "a row scrolled away has no rectangle";
  EXPECT_EQ(grid->CellRect(0, 3), (RECT{0, 0, 30, 17}));
}

TEST(StringGridTest, ScrollingStopsAtTheLastRowsAndFollowsTheCurrentRow) {
  auto grid = MakeGrid(10);
  // The highest top row is 10 - 5 = 5, so 9 is cut back to it and no empty space shows under the
  // last row.
  grid->SetTopRow(9);
  EXPECT_EQ(grid->TopRow(), 5) << "the last five rows fill the grid";
  grid->SetTopRow(-2);
  EXPECT_EQ(grid->TopRow(), 0);
  // The grid scrolls just far enough to show the new row: row 7 becomes the last of five, 7 - 5 +
  // 1 = 3. Row 1, above the top row, becomes the top row itself.
  grid->SetRow(7);
  EXPECT_EQ(grid->TopRow(), 3);
  grid->SetRow(1);
  EXPECT_EQ(grid->TopRow(), 1);
  grid->SetRow(20);
  EXPECT_EQ(grid->Row(), 9);
  // A press on the scroll bar pages; below the middle down, above it up.
  grid->SetTopRow(0);
  // The middle is at y = 50, so 90 pages down and 10 pages up, by five rows here.
  grid->MouseDown(mbLeft, {}, 190, 90);
  EXPECT_EQ(grid->TopRow(), 5);
  grid->MouseDown(mbLeft, {}, 190, 10);
  EXPECT_EQ(grid->TopRow(), 0);
}

TEST(StringGridTest, APressMakesTheRowCurrentAndClicksAReleaseReportsWhereItIs) {
  auto grid = MakeGrid(4);
  std::vector<std::string> events;
  // The handler reads Row() while it runs, so "click row 2" also proves that the row is already
  // current when OnClick fires.
  grid->OnClick = TNotifyEvent([&](TObject*) { events.push_back("click row " + std::to_string(grid->Row())); });
  grid->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
    events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  });
  // y = 40 falls in row 40 / 18 = 2. Four rows end at 72, so y = 95 further down hits none.
  grid->MouseDown(mbLeft, {}, 50, 40);
  grid->MouseUp(mbLeft, {}, 50, 40);
  grid->MouseDown(mbLeft, {}, 50, 95);  // below the rows: nothing is current, no click
  grid->MouseUp(mbRight, {}, 50, 95);
  EXPECT_EQ(events, (std::vector<std::string>{"click row 2", "up 50,40", "up 50,95"}));
  EXPECT_EQ(grid->Row(), 2);
}

TEST(StringGridTest, AHostsMouseMessagesArePressesReleasesAndScrolling) {
  auto grid = MakeGrid(20);
  std::vector<std::string> events;
  grid->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton b, TShiftState s, Integer x, Integer y) {
    events.push_back(std::string(b == mbRight ? "right" : "left") + (s.Contains(ssShift) ? "+shift " : " ") +
                     std::to_string(x) + "," + std::to_string(y));
  });
  // x goes into the low word and y into the high word. Narrowing to 16 bits first matters for
  // negative values: -3 becomes 0xFFFD, and without the cast its sign bits would overwrite y.
  const auto at = [](Integer x, Integer y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
  };
  SendMessage(grid.get(), WM_LBUTTONDOWN, MK_LBUTTON, at(40, 40));
  EXPECT_EQ(grid->Row(), 2);
  SendMessage(grid.get(), WM_LBUTTONUP, MK_SHIFT, at(40, 40));
  SendMessage(grid.get(), WM_RBUTTONUP, 0, at(-3, 5));
  EXPECT_EQ(events, (std::vector<std::string>{"left+shift 40,40", "right -3,5"}));
  // A notch down (a negative delta) shows three rows further.
  SendMessage(grid.get(), WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-120)) << 16, at(0, 0));
  EXPECT_EQ(grid->TopRow(), 3);
  // 240 is two notches up, six rows, but from top row 3 the grid stops at 0.
  SendMessage(grid.get(), WM_MOUSEWHEEL, WPARAM(240) << 16, at(0, 0));
  EXPECT_EQ(grid->TopRow(), 0);
}

TEST(StringGridTest, CellsOutsideTheGridAreRefusedAndShrinkingDropsThem) {
  auto grid = MakeGrid(3);
  grid->SetCells(2, 2, QStringLiteral("x"));
  EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("x"));
  EXPECT_EQ(grid->Cells(1, 1), QString());
  EXPECT_THROW(grid->SetCells(3, 0, QStringLiteral("y")), EListError);
  EXPECT_THROW((void)grid->Cells(0, 3), EListError);
  EXPECT_THROW((void)grid->ColWidths(-1), EListError);
  // Row 2 held "x". Growing back to three rows must give an empty cell, not the old text.
  grid->SetRowCount(2);
  grid->SetRowCount(3);
  EXPECT_EQ(grid->Cells(2, 2), QString());
  // A grid keeps at least one row, so a count of 0 becomes 1.
  grid->SetRowCount(0);
  EXPECT_EQ(grid->RowCount(), 1);
}

} // namespace
} // namespace qel
