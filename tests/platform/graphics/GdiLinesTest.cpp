// Thin and wide lines, dash patterns, polylines and polygons.
#include "tests/platform/graphics/GdiTestSupport.h"
namespace qel::test {
namespace {

TEST_F(GdiRaster, LineToLeavesOutItsEndPixelAndMovesThePosition) {
  UsePen(PS_SOLID, 0, kBlack);
  MoveToEx(Dc, 2, 3, nullptr);
  LineTo(Dc, 12, 3);
  EXPECT_EQ(InkBox(), (RECT{2, 3, 12, 4}));
  POINT cp;
  GetCurrentPositionEx(Dc, &cp);
  EXPECT_EQ(cp, (POINT{12, 3}));
  LineTo(Dc, 12, 9);  // continues from the end, whose pixel the second line draws
  EXPECT_EQ(Px(12, 3), kBlack);
  EXPECT_EQ(Px(12, 8), kBlack);
  EXPECT_EQ(Px(12, 9), kWhite);
}

// Whichever way a thin line runs, it starts on its first point and stops one pixel before its end,
// lighting one pixel per step along its major axis; a two-point polyline draws the same.
TEST_F(GdiRaster, ThinLinesLeaveOutTheirEndPixelInEveryDirection) {
  UsePen(PS_SOLID, 0, kBlack);
  const POINT a{60, 60};
  for (int poly = 0; poly < 2; ++poly)
    for (int dx = -8; dx <= 8; dx += 4)
      for (int dy = -8; dy <= 8; dy += 2) {
        if (dx == 0 && dy == 0) continue;
        SCOPED_TRACE(testing::Message() << (poly ? "Polyline" : "LineTo") << " by " << dx << "," << dy);
        const RECT white{0, 0, 200, 120};
        FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const POINT b{a.x + dx, a.y + dy};
        if (poly) {
          const POINT pts[] = {a, b};
          Polyline(Dc, pts, 2);
        } else {
          MoveToEx(Dc, a.x, a.y, nullptr);
          LineTo(Dc, b.x, b.y);
        }
        EXPECT_EQ(Px(a.x, a.y), kBlack);
        EXPECT_EQ(Px(b.x, b.y), kWhite);
        EXPECT_EQ(Count(kBlack, RECT{40, 40, 80, 80}), std::max(std::abs(dx), std::abs(dy)));
      }
}

TEST_F(GdiRaster, BoxDrawnWithLineToHasAllFourCorners) {
  UsePen(PS_SOLID, 1, kBlack);
  MoveToEx(Dc, 10, 10, nullptr);
  for (const POINT& p : {POINT{20, 10}, POINT{20, 20}, POINT{10, 20}, POINT{10, 10}}) LineTo(Dc, p.x, p.y);
  for (const POINT& p : {POINT{10, 10}, POINT{20, 10}, POINT{20, 20}, POINT{10, 20}}) EXPECT_EQ(Px(p.x, p.y), kBlack);
  EXPECT_EQ(Count(kBlack, RECT{0, 0, 40, 40}), 40);
}

// The dash pattern starts at a line's first point, whichever way it runs, and runs on from one
// segment of a polyline to the next.
TEST_F(GdiRaster, DashPatternStartsAtTheFirstPointAndRunsOnThroughAPolyline) {
  UsePen(PS_DASH, 0, kBlack);
  SetBkMode(Dc, TRANSPARENT);
  MoveToEx(Dc, 39, 5, nullptr);
  LineTo(Dc, -1, 5);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Px(x, 5), (39 - x) % 24 < 18 ? kBlack : kWhite) << x;
  const POINT pts[] = {{0, 10}, {10, 10}, {10, 40}};  // 10 pixels across, then down
  Polyline(Dc, pts, 3);
  for (int y = 10; y < 40; ++y) EXPECT_EQ(Px(10, y), (y - 10 + 10) % 24 < 18 ? kBlack : kWhite) << y;
}

// A dashed line running backwards at a slope counts its pattern from its start point too, with its
// gaps in the background colour when opaque: each column (one step along the line) shows the pattern.
TEST_F(GdiRaster, BackwardDashedLinesAtASlopeCountThePatternFromTheirStart) {
  struct Case {
    int Style;
    std::vector<int> Runs;
  };
  const Case cases[] = {{PS_DASH, {18, 6}}, {PS_DASHDOT, {9, 6, 3, 6}}, {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
  SetBkColor(Dc, kBlue);
  for (const Case& c : cases)
    for (const int mode : {TRANSPARENT, OPAQUE}) {
      SCOPED_TRACE(testing::Message() << c.Style << " mode " << mode);
      const RECT white{0, 0, 200, 120};
      FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      UsePen(c.Style, 0, kBlack);
      SetBkMode(Dc, mode);
      MoveToEx(Dc, 80, 10, nullptr);
      LineTo(Dc, 2, 49);  // leftwards and down, half a pixel down per step
      std::vector<bool> pattern;
      while (pattern.size() < 80)
        for (size_t i = 0; i < c.Runs.size(); ++i) pattern.insert(pattern.end(), size_t(c.Runs[i]), i % 2 == 0);
      for (int x = 80; x >= 0; --x) {
        const RECT column{x, 0, x + 1, 120};
        const bool ink = Count(kBlack, column) > 0, gap = Count(kBlue, column) > 0;
        if (x <= 2) {
          EXPECT_FALSE(ink || gap) << x;
          continue;
        }
        EXPECT_EQ(ink, pattern[size_t(80 - x)]) << x;
        EXPECT_EQ(gap, mode == OPAQUE && !pattern[size_t(80 - x)]) << x;
      }
      EXPECT_EQ(Px(80, 10), kBlack);
    }
}

TEST_F(GdiRaster, PolylineDrawsLikeLineToButKeepsThePosition) {
  UsePen(PS_SOLID, 1, kBlack);
  MoveToEx(Dc, 50, 50, nullptr);
  const POINT pts[] = {{2, 2}, {10, 2}, {10, 8}};
  Polyline(Dc, pts, 3);
  POINT cp;
  GetCurrentPositionEx(Dc, &cp);
  EXPECT_EQ(cp, (POINT{50, 50}));
  EXPECT_EQ(InkBox(), (RECT{2, 2, 11, 8}));
}

TEST_F(GdiRaster, PolygonClosesItselfAndFillsAlternate) {
  UsePen(PS_NULL, 0, kBlack);
  UseBrush(kRed);
  // A pentagram: its middle is covered twice and stays unfilled in alternate mode.
  const POINT star[] = {{50, 10}, {74, 90}, {10, 40}, {90, 40}, {26, 90}};
  Polygon(Dc, star, 5);
  EXPECT_EQ(Px(50, 55), kWhite);
  EXPECT_EQ(Px(50, 20), kRed);
  SetPolyFillMode(Dc, WINDING);
  Polygon(Dc, star, 5);
  EXPECT_EQ(Px(50, 55), kRed);
}

TEST_F(GdiRaster, PolygonOutlineIncludesTheClosingEdge) {
  UsePen(PS_SOLID, 1, kBlack);
  SelectObject(Dc, GetStockObject(NULL_BRUSH));
  const POINT tri[] = {{10, 10}, {40, 10}, {10, 40}};
  Polygon(Dc, tri, 3);
  EXPECT_EQ(Px(10, 25), kBlack);  // the edge back to the first point
  const POINT tri2[] = {{110, 10}, {140, 10}, {110, 40}};
  Polyline(Dc, tri2, 3);
  EXPECT_EQ(Px(110, 25), kWhite);  // a polyline stays open
}

} // namespace
} // namespace qel::test
