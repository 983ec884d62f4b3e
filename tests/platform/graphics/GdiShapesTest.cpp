// Filled rectangles, shapes and their extents, arcs, chords and pies.
#include "tests/platform/graphics/GdiTestSupport.h"
namespace qel::test {
namespace {

TEST_F(GdiRaster, FillRectPaintsExactlyTheBoxWithoutRightAndBottomEdges) {
  const RECT r{0, 0, 10, 10};
  FillRect(Dc, &r, static_cast<HBRUSH>(Own(CreateSolidBrush(kRed))));
  EXPECT_EQ(BoxOf(kRed), (RECT{0, 0, 10, 10}));
  EXPECT_EQ(Count(kRed, RECT{0, 0, 20, 20}), 100);
}

TEST_F(GdiRaster, FillRectTakesSystemColourIndexesAsBrushes) {
  const int COLOR_BTNFACE = 15;
  const RECT r{0, 0, 4, 4};
  FillRect(Dc, &r, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_EQ(Px(3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(GdiRaster, FillRectOfAnEmptyOrInvertedBoxPaintsNothing) {
  const HBRUSH b = Own(CreateSolidBrush(kRed));
  for (const RECT& r : {RECT{5, 5, 5, 9}, RECT{5, 5, 9, 5}, RECT{9, 9, 5, 5}}) FillRect(Dc, &r, b);
  EXPECT_EQ(BoxOf(kRed), RECT{});
}

struct ShapeCase {
  const char* Name;
  int PenStyle;
  int PenWidth;
  RECT Expected;  // ink box for the shape (10, 20) - (30, 50)
};

class GdiShapeExtents : public RasterFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(GdiShapeExtents, RectangleEllipseAndRoundRectStayInsideTheirBox) {
  const ShapeCase& c = GetParam();
  UsePen(c.PenStyle, c.PenWidth, kBlack);
  UseBrush(kRed);
  for (int shape = 0; shape < 3; ++shape) {
    const RECT white{0, 0, 200, 120};
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (shape == 0) Rectangle(Dc, 10, 20, 30, 50);
    if (shape == 1) Ellipse(Dc, 10, 20, 30, 50);
    if (shape == 2) RoundRect(Dc, 10, 20, 30, 50, 8, 8);
    const RECT ink = InkBox();
    SCOPED_TRACE(shape);
    if (shape == 0) {
      EXPECT_EQ(ink, c.Expected);
    } else {
      // Curves may round a pixel differently; they never leave the box.
      EXPECT_GE(ink.left, c.Expected.left);
      EXPECT_GE(ink.top, c.Expected.top);
      EXPECT_LE(ink.right, c.Expected.right);
      EXPECT_LE(ink.bottom, c.Expected.bottom);
      EXPECT_GE(ink.right, c.Expected.right - 1);
      EXPECT_GE(ink.bottom, c.Expected.bottom - 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pens, GdiShapeExtents,
                         ::testing::Values(ShapeCase{"Thin", PS_SOLID, 1, {10, 20, 30, 50}},
                                           ShapeCase{"Zero", PS_SOLID, 0, {10, 20, 30, 50}},
                                           ShapeCase{"Null", PS_NULL, 1, {10, 20, 29, 49}},
                                           ShapeCase{"InsideFrame", PS_INSIDEFRAME, 5, {10, 20, 30, 50}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Curved outlines reach the last column and row inside their box, as Rectangle does. Full chords,
// pies and arcs (equal radial points) outline the whole box too.
struct CurveCase {
  const char* Name;
  int PenStyle;
  int PenWidth;
  bool Arcs;  // an arc is not kept inside the frame, so only thin pens take the arc
};

class GdiCurveExtents : public RasterFixture, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(GdiCurveExtents, CurvesFillTheirBoxExactly) {
  const CurveCase& c = GetParam();
  UsePen(c.PenStyle, c.PenWidth, kBlack);
  UseBrush(kRed);
  const RECT box{10, 20, 30, 50};
  for (int shape = 0; shape < 5; ++shape) {
    if (shape == 4 && !c.Arcs) continue;
    SCOPED_TRACE(shape);
    const RECT white{0, 0, 200, 120};
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (shape == 0) Ellipse(Dc, 10, 20, 30, 50);
    if (shape == 1) RoundRect(Dc, 10, 20, 30, 50, 8, 8);
    if (shape == 2) Chord(Dc, 10, 20, 30, 50, 30, 35, 30, 35);
    if (shape == 3) Pie(Dc, 10, 20, 30, 50, 30, 35, 30, 35);
    if (shape == 4) Arc(Dc, 10, 20, 30, 50, 30, 35, 30, 35);
    EXPECT_EQ(InkBox(), box);
  }
}

INSTANTIATE_TEST_SUITE_P(Pens, GdiCurveExtents,
                         ::testing::Values(CurveCase{"Thin", PS_SOLID, 1, true}, CurveCase{"Zero", PS_SOLID, 0, true},
                                           CurveCase{"InsideFrame", PS_INSIDEFRAME, 5, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GdiRaster, RectangleOutlinesWithThePenAndFillsInsideWithTheBrush) {
  UsePen(PS_SOLID, 1, kBlack);
  UseBrush(kRed);
  Rectangle(Dc, 10, 10, 20, 16);
  EXPECT_EQ(BoxOf(kRed), (RECT{11, 11, 19, 15}));
  EXPECT_EQ(Px(10, 10), kBlack);
  EXPECT_EQ(Px(19, 15), kBlack);
  EXPECT_EQ(Px(20, 16), kWhite);
}

TEST_F(GdiRaster, WidePenIsCentredOnTheOutlineUnlessInsideFrame) {
  UsePen(PS_SOLID, 5, kBlack);
  SelectObject(Dc, GetStockObject(NULL_BRUSH));
  Rectangle(Dc, 20, 20, 60, 60);
  const RECT ink = InkBox();
  EXPECT_LT(ink.left, 20);
  EXPECT_GT(ink.right, 60);
}

TEST_F(GdiRaster, DashedPenFollowsThePatternAndPaintsGapsOnlyWhenOpaque) {
  UsePen(PS_DASH, 1, kBlack);
  SetBkColor(Dc, kBlue);
  SetBkMode(Dc, TRANSPARENT);
  MoveToEx(Dc, 0, 5, nullptr);
  LineTo(Dc, 48, 5);
  for (int x = 0; x < 48; ++x) EXPECT_EQ(Px(x, 5), x % 24 < 18 ? kBlack : kWhite) << x;
  SetBkMode(Dc, OPAQUE);
  MoveToEx(Dc, 0, 9, nullptr);
  LineTo(Dc, 48, 9);
  for (int x = 0; x < 48; ++x) EXPECT_EQ(Px(x, 9), x % 24 < 18 ? kBlack : kBlue) << x;
}

TEST_F(GdiRaster, DotPatternIsThreeOnThreeOff) {
  UsePen(PS_DOT, 0, kBlack);
  SetBkMode(Dc, TRANSPARENT);
  MoveToEx(Dc, 0, 5, nullptr);
  LineTo(Dc, 24, 5);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(Px(x, 5), x % 6 < 3 ? kBlack : kWhite) << x;
}

// Every dashed style, as runs of pen and gap along a horizontal line from x = 0.
TEST_F(GdiRaster, EachDashedStyleFollowsItsPattern) {
  struct Case {
    int Style;
    std::vector<int> Runs;  // on, off, on, off, ...
  };
  const Case cases[] = {{PS_DASH, {18, 6}}, {PS_DOT, {3, 3}}, {PS_DASHDOT, {9, 6, 3, 6}},
                        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
  SetBkMode(Dc, TRANSPARENT);
  int y = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    UsePen(c.Style, 1, kBlack);
    MoveToEx(Dc, 0, y, nullptr);
    LineTo(Dc, 48, y);
    std::vector<bool> expected;
    while (expected.size() < 48)
      for (size_t i = 0; i < c.Runs.size(); ++i) expected.insert(expected.end(), size_t(c.Runs[i]), i % 2 == 0);
    for (int x = 0; x < 48; ++x) ASSERT_EQ(Px(x, y), expected[size_t(x)] ? kBlack : kWhite) << "at " << x;
    y += 3;
  }
}

TEST_F(GdiRaster, RoundRectTakesCornerDiameters) {
  SelectObject(Dc, GetStockObject(NULL_BRUSH));
  RoundRect(Dc, 10, 10, 50, 50, 20, 20);  // corners of radius 10
  EXPECT_EQ(Px(14, 10), kWhite);          // still within the corner's curve
  EXPECT_EQ(Px(10, 14), kWhite);
  EXPECT_EQ(Px(25, 10), kBlack);  // the straight edges begin about 10 pixels in
  EXPECT_EQ(Px(10, 25), kBlack);
  EXPECT_EQ(Px(34, 49), kBlack);
  EXPECT_EQ(Px(49, 34), kBlack);
  EXPECT_EQ(Px(45, 49), kWhite);
}

// A wide pen is centred on the pixels its points name: an odd width spreads evenly about the line,
// and the round ends reach as far past both points, with their corners left out.
TEST_F(GdiRaster, WideLinesSpreadEvenlyAboutTheirPointsWithRoundEnds) {
  UsePen(PS_SOLID, 5, kBlack);
  struct Case {
    POINT From, To;
    RECT Ink;
  };
  const Case cases[] = {{{20, 50}, {60, 50}, {18, 48, 63, 53}}, {{100, 20}, {100, 60}, {98, 18, 103, 63}}};
  for (const Case& c : cases) {
    const RECT white{0, 0, 200, 120};
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(Dc, c.From.x, c.From.y, nullptr);
    LineTo(Dc, c.To.x, c.To.y);
    EXPECT_EQ(InkBox(), c.Ink);
    EXPECT_EQ(Px(c.Ink.left, c.Ink.top), kWhite);
    EXPECT_EQ(Px(c.Ink.right - 1, c.Ink.bottom - 1), kWhite);
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const POINT pts[] = {c.From, c.To};
    Polyline(Dc, pts, 2);
    EXPECT_EQ(InkBox(), c.Ink);
  }
}

// Arcs of the circle (20, 20)-(100, 100), counter-clockwise from the start radial to the end radial, by
// the quarters they ink (upper right, upper left, lower left, lower right; the axes themselves left out).
struct ArcCase {
  const char* Name;
  POINT Start, End;
  bool Quarters[4];
};

class GdiArc : public RasterFixture, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(GdiArc, InksTheQuartersBetweenItsRadials) {
  const ArcCase& c = GetParam();
  UsePen(PS_SOLID, 1, kBlack);
  Arc(Dc, 20, 20, 100, 100, c.Start.x, c.Start.y, c.End.x, c.End.y);
  const RECT quarters[4] = {{63, 15, 105, 57}, {15, 15, 57, 57}, {15, 63, 57, 105}, {63, 63, 105, 105}};
  for (int q = 0; q < 4; ++q) EXPECT_EQ(Count(kBlack, quarters[q]) > 0, c.Quarters[q]) << "quarter " << q;
  const RECT ink = InkBox();
  if (c.Quarters[0] || c.Quarters[3]) {
    EXPECT_GE(ink.right, 98);
    EXPECT_LE(ink.right, 101);
  }
  if (c.Quarters[1] || c.Quarters[2]) {
    EXPECT_LE(ink.left, 21);
    EXPECT_GE(ink.left, 19);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Radials, GdiArc,
    ::testing::Values(ArcCase{"ThreeToTwelveIsTheUpperRightQuarter", {100, 60}, {60, 20}, {true, false, false, false}},
                      ArcCase{"SwappedPointsDrawTheOtherThreeQuarters", {60, 20}, {100, 60}, {false, true, true, true}},
                      ArcCase{"EqualPointsAreTheWholeEllipse", {100, 60}, {100, 60}, {true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GdiRaster, PieAndChordFillTheirSlices) {
  UsePen(PS_NULL, 0, kBlack);
  UseBrush(kRed);
  Pie(Dc, 20, 20, 100, 100, 100, 60, 60, 20);
  EXPECT_EQ(Px(75, 45), kRed);    // inside the upper right quarter
  EXPECT_EQ(Px(45, 75), kWhite);  // outside it
  Chord(Dc, 120, 20, 200, 100, 200, 60, 160, 20);
  EXPECT_EQ(Px(185, 30), kRed);   // beyond the chord
  EXPECT_EQ(Px(165, 55), kWhite); // between the chord and the centre
}

} // namespace
} // namespace qel::test
