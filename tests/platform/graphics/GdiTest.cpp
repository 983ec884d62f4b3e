// Pixel probes on a raster device context at 96 dpi, and the exact calls a recording context sees.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiFont.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Draws through the GDI calls and checks what comes out, in three ways. Raster tests share a
// fixture that makes a white 200 x 120 context, lets a test paint, then probes single pixels,
// counts a colour or takes the bounding box of the ink. Recording tests compare logged call
// strings instead, and PDF tests read back the written file. The fixture compares the number of
// live objects before and after a test, so objects must be handed to it or deleted by the test,
// and bitmaps must be deselected before they can be deleted.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white raster context, freed with its objects.
class RasterFixture : public ::testing::Test {
protected:
  // The count is taken before the context exists, so the comparison in TearDown covers the context
  // as well as the objects a test creates.
  void SetUp() override {
    FObjectsBefore = LiveGdiObjects();
    Dc = CreateRasterDC(200, 120);
    ASSERT_NE(Dc, 0u);
  }
  // Objects go first, then the context, then the count is compared. The result of DeleteObject is
  // ignored here, so a test may already have deleted something it handed over. A bitmap still
  // selected in a memory context would be refused and show up as left behind.
  void TearDown() override {
    for (HGDIOBJ o : FOwned) DeleteObject(o);
    DeleteDC(Dc);
    EXPECT_EQ(LiveGdiObjects(), FObjectsBefore) << "objects left behind";
  }
  // Records the handle for deletion in TearDown and passes it straight through, so a creation call
  // can be wrapped in place.
  HGDIOBJ Own(HGDIOBJ o) {
    FOwned.push_back(o);
    return o;
  }
  // Creates, records and selects in one go, returning the previously selected object. Earlier pens
  // stay alive until TearDown, which lets loops call this repeatedly.
  HGDIOBJ UsePen(int style, int width, COLORREF c) { return SelectObject(Dc, Own(CreatePen(style, width, c))); }
  HGDIOBJ UseBrush(COLORREF c) { return SelectObject(Dc, Own(CreateSolidBrush(c))); }
  // A negative height is the em size and a positive one the whole cell height; the escapement is
  // in tenths of a degree, so 900 is a quarter turn. The font is left selected and is deleted in
  // TearDown.
  HFONT UseFont(int height, const QString& face = QStringLiteral("Arial"), int escapement = 0) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfEscapement = escapement;
    SetLogFontFaceName(lf, face);
    const HFONT f = Own(CreateFontIndirectW(&lf));
    SelectObject(Dc, f);
    return f;
  }
  // Takes logical coordinates and respects the clip: a point outside it reads as CLR_INVALID, not
  // as the colour on the surface.
  COLORREF Px(int x, int y) { return GetPixel(Dc, x, y); }
  // The bounding box (exclusive right/bottom) of the pixels that satisfy pred; empty when none.
  template <typename Pred> RECT Box(Pred pred) {
    // Starts inside out, so the first matching pixel sets the four edges at once through min and
    // max.
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // Scans the surface itself, so the box is in device pixels whatever mapping or clip the
    // context has.
    const QImage& img = *DeviceOfDC(Dc)->Surface();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        // Qt keeps red in the high colour byte and COLORREF keeps it in the low one, so the
        // channels are repacked before the comparison.
        if (!pred(RGB(qRed(c), qGreen(c), qBlue(c)))) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        // One past the pixel, because the right and bottom edges are exclusive: a lone pixel at
        // (2, 3) gives {2, 3, 3, 4}.
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    // An untouched left edge means nothing matched; the zero rectangle lets tests compare with
    // RECT{}.
    if (r.left == INT32_MAX) return RECT{};
    return r;
  }
  // Matches the exact colour, so blended shades at the edge of a glyph or curve are not counted.
  RECT BoxOf(COLORREF c) {
    return Box([c](COLORREF p) { return p == c; });
  }
  // Anything that is not pure white counts, blended shades included. This needs a white
  // background; a test that paints on another colour must call Box with its own condition.
  RECT InkBox() {
    return Box([](COLORREF p) { return p != kWhite; });
  }
  // Counts over the half-open rectangle by adding the 0 or 1 of each comparison. It reads through
  // Px, so the rectangle is in logical units and pixels outside the clip do not match.
  int Count(COLORREF c, const RECT& within) {
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
      for (int x = within.left; x < within.right; ++x) n += Px(x, y) == c;
    return n;
  }

  HDC Dc = 0;

private:
  std::vector<HGDIOBJ> FOwned;
  // Number of live objects before the context was made, the level TearDown expects to return to.
  int FObjectsBefore = 0;
};

using GdiRaster = RasterFixture;

TEST_F(GdiRaster, FillRectPaintsExactlyTheBoxWithoutRightAndBottomEdges) {
  const RECT r{0, 0, 10, 10};
  FillRect(Dc, &r, static_cast<HBRUSH>(Own(CreateSolidBrush(kRed))));
  EXPECT_EQ(BoxOf(kRed), (RECT{0, 0, 10, 10}));
  // 10 x 10 pixels. The wider 20 x 20 window would reveal paint past the right or bottom edge.
  EXPECT_EQ(Count(kRed, RECT{0, 0, 20, 20}), 100);
}

TEST_F(GdiRaster, FillRectTakesSystemColourIndexesAsBrushes) {
  const int COLOR_BTNFACE = 15;
  const RECT r{0, 0, 4, 4};
  // A system colour is passed as its index plus one, here 16 in place of a handle, so that index 0
  // is not mistaken for a null brush.
  FillRect(Dc, &r, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_EQ(Px(3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(GdiRaster, FillRectOfAnEmptyOrInvertedBoxPaintsNothing) {
  const HBRUSH b = Own(CreateSolidBrush(kRed));
  // In turn a box of no width, one of no height, and one whose corners are swapped. The last is
  // not turned round into a valid box.
  for (const RECT& r : {RECT{5, 5, 5, 9}, RECT{5, 5, 9, 5}, RECT{9, 9, 5, 5}}) FillRect(Dc, &r, b);
  EXPECT_EQ(BoxOf(kRed), RECT{});
}

TEST_F(GdiRaster, LineToLeavesOutItsEndPixelAndMovesThePosition) {
  UsePen(PS_SOLID, 0, kBlack);
  MoveToEx(Dc, 2, 3, nullptr);
  LineTo(Dc, 12, 3);
  // Ten pixels, x = 2 to 11, on one row. The end point x = 12 is the exclusive edge of the box.
  EXPECT_EQ(InkBox(), (RECT{2, 3, 12, 4}));
  POINT cp;
  GetCurrentPositionEx(Dc, &cp);
  EXPECT_EQ(cp, (POINT{12, 3}));
  LineTo(Dc, 12, 9);  // continues from the end, whose pixel the second line draws
  EXPECT_EQ(Px(12, 3), kBlack);
  EXPECT_EQ(Px(12, 8), kBlack);
  // The second line also leaves out its own end, so the lowest pixel is at y = 8.
  EXPECT_EQ(Px(12, 9), kWhite);
}

// Whichever way a thin line runs, it starts on its first point and stops one pixel before its end,
// lighting one pixel per step along its major axis; a two-point polyline draws the same.
TEST_F(GdiRaster, ThinLinesLeaveOutTheirEndPixelInEveryDirection) {
  UsePen(PS_SOLID, 0, kBlack);
  // Far enough from the edges that steps of up to 8 in any direction stay within the 40 to 80
  // window counted below.
  const POINT a{60, 60};
  for (int poly = 0; poly < 2; ++poly)
    for (int dx = -8; dx <= 8; dx += 4)
      for (int dy = -8; dy <= 8; dy += 2) {
        // A line of no length has no direction to test.
        if (dx == 0 && dy == 0) continue;
        SCOPED_TRACE(testing::Message() << (poly ? "Polyline" : "LineTo") << " by " << dx << "," << dy);
        const RECT white{0, 0, 200, 120};
        // Wipes the previous line, since the count below must see one line alone.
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
        // The longer of the two distances, with the end left out: a step of (-8, 6) lights 8
        // pixels.
        EXPECT_EQ(Count(kBlack, RECT{40, 40, 80, 80}), std::max(std::abs(dx), std::abs(dy)));
      }
}

TEST_F(GdiRaster, BoxDrawnWithLineToHasAllFourCorners) {
  UsePen(PS_SOLID, 1, kBlack);
  MoveToEx(Dc, 10, 10, nullptr);
  // A side leaves out its end, but the next side starts there and paints it. The last side ends at
  // (10, 10), which the first one has already drawn.
  for (const POINT& p : {POINT{20, 10}, POINT{20, 20}, POINT{10, 20}, POINT{10, 10}}) LineTo(Dc, p.x, p.y);
  for (const POINT& p : {POINT{10, 10}, POINT{20, 10}, POINT{20, 20}, POINT{10, 20}}) EXPECT_EQ(Px(p.x, p.y), kBlack);
  // Four sides of 10 pixels with no corner counted twice or missed.
  EXPECT_EQ(Count(kBlack, RECT{0, 0, 40, 40}), 40);
}

// The dash pattern starts at a line's first point, whichever way it runs, and runs on from one
// segment of a polyline to the next.
TEST_F(GdiRaster, DashPatternStartsAtTheFirstPointAndRunsOnThroughAPolyline) {
  UsePen(PS_DASH, 0, kBlack);
  SetBkMode(Dc, TRANSPARENT);
  MoveToEx(Dc, 39, 5, nullptr);
  // Ends at -1 because the end pixel is left out, so that x = 0 is still drawn and 40 pixels are
  // covered.
  LineTo(Dc, -1, 5);
  // The phase is the distance from the start at x = 39: x = 22 is the 18th and last pixel of the
  // first dash, and x = 21 to 16 form the gap.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Px(x, 5), (39 - x) % 24 < 18 ? kBlack : kWhite) << x;
  const POINT pts[] = {{0, 10}, {10, 10}, {10, 40}};  // 10 pixels across, then down
  Polyline(Dc, pts, 3);
  // The 10 pixels across have used part of the first dash, so the phase at y = 10 is already 10
  // and the gap covers y = 18 to 23. A pattern restarted at the corner would put it at y = 28.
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
      // 78 pixels across and 39 down, so x is the major axis and one column holds one step of the
      // pattern.
      LineTo(Dc, 2, 49);  // leftwards and down, half a pixel down per step
      std::vector<bool> pattern;
      // Adds whole periods until 80 steps are covered; the lookups below reach index 77, at x = 3.
      // Even positions in Runs are pen and odd ones gap.
      while (pattern.size() < 80)
        for (size_t i = 0; i < c.Runs.size(); ++i) pattern.insert(pattern.end(), size_t(c.Runs[i]), i % 2 == 0);
      for (int x = 80; x >= 0; --x) {
        // A full-height strip one pixel wide, so the check does not depend on which row the slope
        // rounds to.
        const RECT column{x, 0, x + 1, 120};
        const bool ink = Count(kBlack, column) > 0, gap = Count(kBlue, column) > 0;
        // The line ends at x = 2 and leaves that pixel out, so this column and those beyond it
        // hold neither pen nor gap colour.
        if (x <= 2) {
          EXPECT_FALSE(ink || gap) << x;
          continue;
        }
        EXPECT_EQ(ink, pattern[size_t(80 - x)]) << x;
        // In transparent mode blue must be absent even where the pattern has a gap.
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
  // The corner at (10, 2) is drawn as the start of the second segment, so the right edge is 11.
  // The final point (10, 8) is left out, so the bottom edge is 8.
  EXPECT_EQ(InkBox(), (RECT{2, 2, 11, 8}));
}

TEST_F(GdiRaster, PolygonClosesItselfAndFillsAlternate) {
  // With no outline, the probed pixels can only come from the fill.
  UsePen(PS_NULL, 0, kBlack);
  UseBrush(kRed);
  // A pentagram: its middle is covered twice and stays unfilled in alternate mode.
  const POINT star[] = {{50, 10}, {74, 90}, {10, 40}, {90, 40}, {26, 90}};
  Polygon(Dc, star, 5);
  EXPECT_EQ(Px(50, 55), kWhite);
  // The tips are enclosed once, so they are filled in either mode.
  EXPECT_EQ(Px(50, 20), kRed);
  // The edges run round the middle twice in the same direction. That even count leaves it empty in
  // alternate mode, but the winding number is not zero, so this mode fills it. Painting over the
  // first star is fine because the fill only adds red.
  SetPolyFillMode(Dc, WINDING);
  Polygon(Dc, star, 5);
  EXPECT_EQ(Px(50, 55), kRed);
}

TEST_F(GdiRaster, PolygonOutlineIncludesTheClosingEdge) {
  UsePen(PS_SOLID, 1, kBlack);
  // An empty interior keeps brush colour from being taken for an edge.
  SelectObject(Dc, GetStockObject(NULL_BRUSH));
  const POINT tri[] = {{10, 10}, {40, 10}, {10, 40}};
  Polygon(Dc, tri, 3);
  EXPECT_EQ(Px(10, 25), kBlack);  // the edge back to the first point
  // The same triangle moved 100 pixels right, clear of the first, so the two probes compare like
  // with like.
  const POINT tri2[] = {{110, 10}, {140, 10}, {110, 40}};
  Polyline(Dc, tri2, 3);
  EXPECT_EQ(Px(110, 25), kWhite);  // a polyline stays open
}

// One pen and the ink box it should give. The rectangle must match the box exactly, while the
// curves are held to it with a tolerance.
struct ShapeCase {
  // Becomes the suffix of the generated test, so it must be unique in the suite and limited to
  // letters, digits and underscores.
  const char* Name;
  int PenStyle;
  int PenWidth;
  RECT Expected;  // ink box for the shape (10, 20) - (30, 50)
};

// Combines the raster context with a pen parameter; the parameterised tests need a class of their
// own for this.
class GdiShapeExtents : public RasterFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(GdiShapeExtents, RectangleEllipseAndRoundRectStayInsideTheirBox) {
  const ShapeCase& c = GetParam();
  UsePen(c.PenStyle, c.PenWidth, kBlack);
  UseBrush(kRed);
  // The index picks the call: 0 rectangle, 1 ellipse, 2 rounded rectangle. The surface is wiped on
  // each pass so the ink box measures one shape.
  for (int shape = 0; shape < 3; ++shape) {
    const RECT white{0, 0, 200, 120};
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (shape == 0) Rectangle(Dc, 10, 20, 30, 50);
    if (shape == 1) Ellipse(Dc, 10, 20, 30, 50);
    if (shape == 2) RoundRect(Dc, 10, 20, 30, 50, 8, 8);
    const RECT ink = InkBox();
    // Adds the shape index to a failure message, since the checks are shared between shapes.
    SCOPED_TRACE(shape);
    if (shape == 0) {
      EXPECT_EQ(ink, c.Expected);
    } else {
      // Curves may round a pixel differently; they never leave the box.
      EXPECT_GE(ink.left, c.Expected.left);
      EXPECT_GE(ink.top, c.Expected.top);
      EXPECT_LE(ink.right, c.Expected.right);
      EXPECT_LE(ink.bottom, c.Expected.bottom);
      // Right and bottom may fall short by one pixel at most, so a curve that shrinks further
      // still fails.
      EXPECT_GE(ink.right, c.Expected.right - 1);
      EXPECT_GE(ink.bottom, c.Expected.bottom - 1);
    }
  }
}

// Without an outline the shape ends one pixel earlier, hence 29 and 49 instead of 30 and 50. The 5
// pixel frame keeps the full box because its width grows inwards, where an ordinary pen of that
// width would spill outside.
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

// Separate from the extents class above because its rows carry the extra arc flag and no expected
// box.
class GdiCurveExtents : public RasterFixture, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(GdiCurveExtents, CurvesFillTheirBoxExactly) {
  const CurveCase& c = GetParam();
  UsePen(c.PenStyle, c.PenWidth, kBlack);
  UseBrush(kRed);
  // One box serves all pens here and is compared exactly, without the one pixel tolerance used for
  // the curves above.
  const RECT box{10, 20, 30, 50};
  for (int shape = 0; shape < 5; ++shape) {
    if (shape == 4 && !c.Arcs) continue;
    SCOPED_TRACE(shape);
    const RECT white{0, 0, 200, 120};
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (shape == 0) Ellipse(Dc, 10, 20, 30, 50);
    if (shape == 1) RoundRect(Dc, 10, 20, 30, 50, 8, 8);
    // Both radials go through (30, 35), the 3 o'clock point of an ellipse centred on (20, 35).
    // Equal radials mean a full turn rather than an empty one.
    if (shape == 2) Chord(Dc, 10, 20, 30, 50, 30, 35, 30, 35);
    if (shape == 3) Pie(Dc, 10, 20, 30, 50, 30, 35, 30, 35);
    if (shape == 4) Arc(Dc, 10, 20, 30, 50, 30, 35, 30, 35);
    EXPECT_EQ(InkBox(), box);
  }
}

// There is no null pen row: a shape without an outline ends a pixel short of the box that this
// test requires.
INSTANTIATE_TEST_SUITE_P(Pens, GdiCurveExtents,
                         ::testing::Values(CurveCase{"Thin", PS_SOLID, 1, true}, CurveCase{"Zero", PS_SOLID, 0, true},
                                           CurveCase{"InsideFrame", PS_INSIDEFRAME, 5, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GdiRaster, RectangleOutlinesWithThePenAndFillsInsideWithTheBrush) {
  UsePen(PS_SOLID, 1, kBlack);
  UseBrush(kRed);
  Rectangle(Dc, 10, 10, 20, 16);
  // The 10 x 6 box loses one pixel on each side to the outline, which leaves 8 x 4 for the brush.
  EXPECT_EQ(BoxOf(kRed), (RECT{11, 11, 19, 15}));
  EXPECT_EQ(Px(10, 10), kBlack);
  // The last outlined pixel is one short of the given corner (20, 16), which itself stays white.
  EXPECT_EQ(Px(19, 15), kBlack);
  EXPECT_EQ(Px(20, 16), kWhite);
}

TEST_F(GdiRaster, WidePenIsCentredOnTheOutlineUnlessInsideFrame) {
  UsePen(PS_SOLID, 5, kBlack);
  // Leaves just the outline, so the ink box measures the pen.
  SelectObject(Dc, GetStockObject(NULL_BRUSH));
  Rectangle(Dc, 20, 20, 60, 60);
  const RECT ink = InkBox();
  // Half of the pen's width falls outside the rectangle. The checks ask that it spills over on
  // both sides, not by how much.
  EXPECT_LT(ink.left, 20);
  EXPECT_GT(ink.right, 60);
}

TEST_F(GdiRaster, DashedPenFollowsThePatternAndPaintsGapsOnlyWhenOpaque) {
  UsePen(PS_DASH, 1, kBlack);
  SetBkColor(Dc, kBlue);
  SetBkMode(Dc, TRANSPARENT);
  MoveToEx(Dc, 0, 5, nullptr);
  LineTo(Dc, 48, 5);
  // A period of 24 pixels, 18 drawn and 6 left open, so the gaps are x = 18 to 23 and 42 to 47.
  for (int x = 0; x < 48; ++x) EXPECT_EQ(Px(x, 5), x % 24 < 18 ? kBlack : kWhite) << x;
  SetBkMode(Dc, OPAQUE);
  // A fresh row keeps the first line's pixels out of the second check.
  MoveToEx(Dc, 0, 9, nullptr);
  LineTo(Dc, 48, 9);
  for (int x = 0; x < 48; ++x) EXPECT_EQ(Px(x, 9), x % 24 < 18 ? kBlack : kBlue) << x;
}

TEST_F(GdiRaster, DotPatternIsThreeOnThreeOff) {
  UsePen(PS_DOT, 0, kBlack);
  SetBkMode(Dc, TRANSPARENT);
  MoveToEx(Dc, 0, 5, nullptr);
  LineTo(Dc, 24, 5);
  // A period of 6 pixels: x = 0 to 2 drawn, 3 to 5 open, four times over.
  for (int x = 0; x < 24; ++x) EXPECT_EQ(Px(x, 5), x % 6 < 3 ? kBlack : kWhite) << x;
}

// Every dashed style, as runs of pen and gap along a horizontal line from x = 0.
TEST_F(GdiRaster, EachDashedStyleFollowsItsPattern) {
  struct Case {
    int Style;
    std::vector<int> Runs;  // on, off, on, off, ...
  };
  // The runs add up to 24 pixels, or 6 for the dots, so a line of 48 holds a whole number of
  // periods in each style.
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
    // Repeats the runs until the line is covered. Even positions append true for pen, odd ones
    // false for gap.
    while (expected.size() < 48)
      for (size_t i = 0; i < c.Runs.size(); ++i) expected.insert(expected.end(), size_t(c.Runs[i]), i % 2 == 0);
    for (int x = 0; x < 48; ++x) ASSERT_EQ(Px(x, y), expected[size_t(x)] ? kBlack : kWhite) << "at " << x;
    // Leaves two blank rows between lines, so the styles cannot touch each other.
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
  // Row 49 and column 49 are the last inside the box, so the far edges are outlined there and not
  // at 50.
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
  // With a width of 5 the ink reaches 2 pixels past the points on either side: x = 20 to 60
  // becomes 18 to 62, an exclusive edge of 63, and y = 50 becomes 48 to 52.
  const Case cases[] = {{{20, 50}, {60, 50}, {18, 48, 63, 53}}, {{100, 20}, {100, 60}, {98, 18, 103, 63}}};
  for (const Case& c : cases) {
    const RECT white{0, 0, 200, 120};
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(Dc, c.From.x, c.From.y, nullptr);
    LineTo(Dc, c.To.x, c.To.y);
    EXPECT_EQ(InkBox(), c.Ink);
    // A square end would fill the corner pixels of the ink box; a round one leaves them white.
    EXPECT_EQ(Px(c.Ink.left, c.Ink.top), kWhite);
    EXPECT_EQ(Px(c.Ink.right - 1, c.Ink.bottom - 1), kWhite);
    FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The same two points through Polyline must give the same ink, including its ends.
    const POINT pts[] = {c.From, c.To};
    Polyline(Dc, pts, 2);
    EXPECT_EQ(InkBox(), c.Ink);
  }
}

// Arc of the circle (20, 20)-(100, 100): from 3 o'clock to 12 o'clock is the upper right quarter.
TEST_F(GdiRaster, ArcRunsCounterClockwiseFromStartToEndRadial) {
  UsePen(PS_SOLID, 1, kBlack);
  // The centre is (60, 60), so the start radial through (100, 60) points right and the end radial
  // through (60, 20) points up.
  Arc(Dc, 20, 20, 100, 100, 100, 60, 60, 20);
  const RECT ink = InkBox();
  // The arc should stop at the axes through the centre; 58 and 62 leave two pixels for rounding.
  // Going round the other way would ink the left and lower parts as well.
  EXPECT_GE(ink.left, 58);
  EXPECT_LE(ink.bottom, 62);
  EXPECT_GE(ink.right, 98);
  EXPECT_LE(ink.top, 21);
}

TEST_F(GdiRaster, ArcWithSwappedPointsDrawsTheOtherThreeQuarters) {
  UsePen(PS_SOLID, 1, kBlack);
  Arc(Dc, 20, 20, 100, 100, 60, 20, 100, 60);
  // The curve of the upper right quarter passes through this window, near (88, 32), so the window
  // would catch ink if the direction were wrong.
  EXPECT_EQ(Count(kBlack, RECT{75, 20, 100, 45}), 0);  // the upper right stays empty
  const RECT ink = InkBox();
  EXPECT_LE(ink.left, 21);
  EXPECT_GE(ink.bottom, 98);
}

TEST_F(GdiRaster, ArcWithEqualPointsIsTheWholeEllipse) {
  UsePen(PS_SOLID, 1, kBlack);
  // Start and end are the same 3 o'clock point, which must draw the full turn and not a single
  // point.
  Arc(Dc, 20, 20, 100, 100, 100, 60, 100, 60);
  const RECT ink = InkBox();
  // Reaching all four sides shows that no quarter is missing. The limits allow a pixel or so for
  // rounding.
  EXPECT_LE(ink.left, 21);
  EXPECT_LE(ink.top, 21);
  EXPECT_GE(ink.right, 98);
  EXPECT_GE(ink.bottom, 98);
}

TEST_F(GdiRaster, PieAndChordFillTheirSlices) {
  UsePen(PS_NULL, 0, kBlack);
  UseBrush(kRed);
  // The slice of radius 40 about (60, 60) from 3 to 12 o'clock. The first probe is 15 right of and
  // 15 above the centre, about 21 away, so well inside.
  Pie(Dc, 20, 20, 100, 100, 100, 60, 60, 20);
  EXPECT_EQ(Px(75, 45), kRed);    // inside the upper right quarter
  EXPECT_EQ(Px(45, 75), kWhite);  // outside it
  // The same quarter about (160, 60), closed by the straight line from (200, 60) to (160, 20). On
  // that line the distances right of and above the centre add up to 40: (185, 30) gives 55 and
  // lies beyond it, while (165, 55) gives 10 and lies on the centre's side. A pie would fill both.
  Chord(Dc, 120, 20, 200, 100, 200, 60, 160, 20);
  EXPECT_EQ(Px(185, 30), kRed);   // beyond the chord
  EXPECT_EQ(Px(165, 55), kWhite); // between the chord and the centre
}

// Rows of the 8 x 8 hatches, most significant bit leftmost.
const BYTE kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};

// The parameter is the hatch style, used both to create the brush and as the row index into the
// table above.
class GdiHatch : public RasterFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GdiHatch, PatternIsAlignedToDevicePixelZero) {
  const int hatch = GetParam();
  const HBRUSH b = Own(CreateHatchBrush(hatch, kBlack));
  SetBkMode(Dc, TRANSPARENT);
  const RECT r{3, 5, 40, 30};  // deliberately not on the 8-pixel grid
  FillRect(Dc, &r, b);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      // The pattern is looked up by the pixel's own coordinates, not by its offset in the
      // rectangle. At (3, 5) that is row 5, bit 7 - 3 = 4. An origin at the rectangle's corner
      // would shift the pattern and fail.
      const bool line = (kHatchRows[hatch][y % 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(Px(x, y), line ? kBlack : kWhite) << "at " << x << "," << y;
    }
  // The column just left of the rectangle must stay untouched.
  EXPECT_EQ(Px(2, 5), kWhite);
}

TEST_P(GdiHatch, OpaqueModePaintsTheGapsInTheBackgroundColour) {
  const HBRUSH b = Own(CreateHatchBrush(GetParam(), kBlack));
  SetBkMode(Dc, OPAQUE);
  SetBkColor(Dc, kBlue);
  const RECT r{0, 0, 16, 16};
  FillRect(Dc, &r, b);
  // The sum equals 16 x 16, so the pixels are either pen or background colour, with nothing left
  // white or blended.
  EXPECT_EQ(Count(kBlack, r) + Count(kBlue, r), 256);
  EXPECT_GT(Count(kBlue, r), 0);
}

// The end of the range is exclusive, so the styles 0 to 5 are run, matching the six rows of the
// table.
INSTANTIATE_TEST_SUITE_P(AllHatches, GdiHatch, ::testing::Range(0, 6));

TEST(GdiPainter, PatternsStartAtDevicePixelZeroWhateverTheCallersBrushOrigin) {
  QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter painter(&img);
  // An offset on the caller's painter that would move the hatch by two rows if the context took it
  // over.
  painter.setBrushOrigin(3, 2);
  const HDC dc = CreatePainterDC(&painter, DeviceCaps::Surface(24, 24));
  const HBRUSH b = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  SetBkMode(dc, TRANSPARENT);
  const RECT r{0, 0, 16, 16};
  FillRect(dc, &r, b);
  // The context is released before the painter is examined, so whatever it changed on the painter
  // must be undone by now.
  DeleteDC(dc);
  DeleteObject(b);
  EXPECT_EQ(painter.brushOrigin(), QPoint(3, 2));  // the caller's painter is left as it was
  // Ends painting before the image is read directly.
  painter.end();
  // The horizontal line falls on rows 3 and 11, counted from the top of the image. With the
  // caller's origin of 2 rows it would fall on 5 and 13.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(img.pixel(5, y) == qRgb(0, 0, 0), y % 8 == 3) << y;
}

TEST_F(GdiRaster, MonochromePatternBrushTakesTextAndBackgroundColours) {
  // A checkerboard of rows 0x55 / 0xAA, rows word-aligned.
  const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  // One plane of one bit per pixel. The eight pixels of a row sit in the low byte of its word,
  // which comes first in memory.
  const HBITMAP bm = Own(CreateBitmap(8, 8, 1, 1, rows));
  ASSERT_NE(bm, 0u);
  const HBRUSH b = Own(CreatePatternBrush(bm));
  SetTextColor(Dc, kRed);
  SetBkColor(Dc, kBlue);
  SetBkMode(Dc, TRANSPARENT);  // pattern brushes are opaque whatever the mode
  const RECT r{5, 5, 21, 21};
  FillRect(Dc, &r, b);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const bool one = (rows[y % 8] >> (7 - x % 8)) & 1;
      // A 1 bit takes the background colour and a 0 bit the text colour. At (5, 5) row 5 is 0xAA,
      // whose bit 2 is 0, so the pixel is red.
      ASSERT_EQ(Px(x, y), one ? kBlue : kRed) << x << "," << y;
    }
  LOGBRUSH lb;
  // The return value is the number of bytes written, so this also checks that the whole structure
  // was filled.
  ASSERT_EQ(GetObject(b, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_PATTERN);
}

TEST_F(GdiRaster, ViewportOriginShiftsDrawing) {
  SetViewportOrgEx(Dc, 5, 7, nullptr);
  const RECT r{0, 0, 2, 2};
  FillRect(Dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The 2 x 2 box is moved by the origin and keeps its size.
  EXPECT_EQ(InkBox(), (RECT{5, 7, 7, 9}));
}

TEST_F(GdiRaster, AnisotropicMappingScalesWindowToViewport) {
  // Must come before the extents, because text mode ignores them.
  SetMapMode(Dc, MM_ANISOTROPIC);
  SetWindowExtEx(Dc, 100, 100, nullptr);
  SetViewportExtEx(Dc, 200, 300, nullptr);
  SetWindowOrgEx(Dc, 10, 10, nullptr);
  // Subtract the window origin, then scale by viewport over window extent: the far corner gives 10
  // * 200 / 100 = 20 across and 10 * 300 / 100 = 30 down.
  const RECT r{10, 10, 20, 20};
  FillRect(Dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(InkBox(), (RECT{0, 0, 20, 30}));
  POINT p{20, 20};
  LPtoDP(Dc, &p, 1);
  EXPECT_EQ(p, (POINT{20, 30}));
  // Converts the result of the line above back, so a mismatch between the two directions shows up
  // here.
  DPtoLP(Dc, &p, 1);
  EXPECT_EQ(p, (POINT{20, 20}));
}

TEST_F(GdiRaster, ExtentsAreIgnoredInTextModeAndKeptWhenSwitching) {
  SetWindowExtEx(Dc, 100, 100, nullptr);
  SetViewportExtEx(Dc, 200, 200, nullptr);
  SIZE s;
  GetViewportExtEx(Dc, &s);
  // Text mode maps one unit to one pixel, and the 200 requested above leaves no trace.
  EXPECT_EQ(s, (SIZE{1, 1}));
  SetViewportOrgEx(Dc, 3, 4, nullptr);
  SetMapMode(Dc, MM_ANISOTROPIC);
  GetWindowExtEx(Dc, &s);
  // The requests made in text mode were not kept for the new mode either.
  EXPECT_EQ(s, (SIZE{1, 1}));
  SetViewportExtEx(Dc, 2, 2, nullptr);
  SetMapMode(Dc, MM_TEXT);
  POINT o;
  GetViewportOrgEx(Dc, &o);
  // The viewport origin is independent of the mode and has survived two switches.
  EXPECT_EQ(o, (POINT{3, 4}));
  GetViewportExtEx(Dc, &s);
  EXPECT_EQ(s, (SIZE{1, 1}));
}

TEST_F(GdiRaster, SaveDcAndRestoreDcBringBackTheState) {
  const HFONT font = UseFont(-20);
  SetTextColor(Dc, kRed);
  // The returned number names this level, and RestoreDC accepts it later even after further saves.
  const int depth = SaveDC(Dc);
  EXPECT_EQ(depth, 1);
  SetTextColor(Dc, kBlue);
  SetViewportOrgEx(Dc, 10, 10, nullptr);
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
  IntersectClipRect(Dc, 0, 0, 5, 5);
  SetTextAlign(Dc, TA_BASELINE | TA_RIGHT);
  // Saved with the background mode still opaque, so undoing this level alone must bring opaque
  // back.
  EXPECT_EQ(SaveDC(Dc), 2);
  SetBkMode(Dc, TRANSPARENT);
  // A negative value is relative: -1 means the most recent save. The level number used below is
  // absolute.
  EXPECT_TRUE(RestoreDC(Dc, -1));
  EXPECT_EQ(GetBkMode(Dc), OPAQUE);
  EXPECT_TRUE(RestoreDC(Dc, depth));
  EXPECT_EQ(GetTextColor(Dc), kRed);
  // The alignment was not set before the first save, so what returns is the default.
  EXPECT_EQ(GetTextAlign(Dc), TA_LEFT | TA_TOP);
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_FONT), font);
  POINT o;
  GetViewportOrgEx(Dc, &o);
  EXPECT_EQ(o, (POINT{0, 0}));
  const RECT r{0, 0, 20, 20};
  FillRect(Dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(InkBox(), (RECT{0, 0, 20, 20}));  // the clip went with the restore
  EXPECT_FALSE(RestoreDC(Dc, -1));            // nothing left to restore
  // Levels start at 1, so 0 names none of them.
  EXPECT_FALSE(RestoreDC(Dc, 0));
}

TEST_F(GdiRaster, RestoreDcBringsBackEveryPieceOfState) {
  const HPEN pen = Own(CreatePen(PS_DOT, 0, kRed));
  const HBRUSH brush = Own(CreateSolidBrush(kBlue));
  const HFONT font = UseFont(-20);
  // The structure is static, so the pointer the lambda returns stays valid while CreatePalette
  // reads it.
  const HPALETTE palette = Own(CreatePalette([] {
    static LOGPALETTE lp;
    lp.palNumEntries = 1;
    return &lp;
  }()));
  SelectObject(Dc, pen);
  SelectObject(Dc, brush);
  SetTextColor(Dc, kRed);
  SetBkColor(Dc, kBlue);
  SetBkMode(Dc, TRANSPARENT);
  SetTextAlign(Dc, TA_BASELINE | TA_CENTER | TA_UPDATECP);
  MoveToEx(Dc, 7, 8, nullptr);
  SetMapMode(Dc, MM_ANISOTROPIC);
  SetWindowExtEx(Dc, 3, 4, nullptr);
  SetViewportExtEx(Dc, 6, 12, nullptr);
  SetWindowOrgEx(Dc, 1, 2, nullptr);
  SetViewportOrgEx(Dc, 5, 6, nullptr);
  SetStretchBltMode(Dc, COLORONCOLOR);
  SetROP2(Dc, R2_XORPEN);
  SetPolyFillMode(Dc, WINDING);
  // The previous palette is kept, because it has to be selected again before this one is deleted.
  const HPALETTE oldPalette = SelectPalette(Dc, palette, 0);
  IntersectClipRect(Dc, 1, 2, 11, 12);
  RECT clip;
  // Read under the scaled mapping. The same call after the restore gives the same box only if both
  // the clip and the mapping came back.
  GetClipBox(Dc, &clip);

  ASSERT_EQ(SaveDC(Dc), 1);
  // From here to the restore the saved properties are overwritten with other values. A property
  // left at its saved value would pass the checks below even if it were not restored.
  SelectObject(Dc, GetStockObject(BLACK_PEN));
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(Dc, kBlack);
  SetBkColor(Dc, kWhite);
  SetBkMode(Dc, OPAQUE);
  SetTextAlign(Dc, TA_LEFT | TA_TOP);
  MoveToEx(Dc, 0, 0, nullptr);
  // Also returns both extents to 1, so the saved 3, 4 and 6, 12 are disturbed without further
  // calls.
  SetMapMode(Dc, MM_TEXT);
  SetWindowOrgEx(Dc, 0, 0, nullptr);
  SetViewportOrgEx(Dc, 0, 0, nullptr);
  SetStretchBltMode(Dc, HALFTONE);
  SetROP2(Dc, R2_COPYPEN);
  SetPolyFillMode(Dc, ALTERNATE);
  SelectPalette(Dc, oldPalette, 0);
  // A null region removes the clip altogether.
  SelectClipRgn(Dc, 0);
  ASSERT_TRUE(RestoreDC(Dc, -1));

  EXPECT_EQ(GetCurrentObject(Dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_FONT), font);
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_PAL), palette);
  EXPECT_EQ(GetTextColor(Dc), kRed);
  EXPECT_EQ(GetBkColor(Dc), kBlue);
  EXPECT_EQ(GetBkMode(Dc), TRANSPARENT);
  EXPECT_EQ(GetTextAlign(Dc), TA_BASELINE | TA_CENTER | TA_UPDATECP);
  POINT p;
  GetCurrentPositionEx(Dc, &p);
  EXPECT_EQ(p, (POINT{7, 8}));
  EXPECT_EQ(GetMapMode(Dc), MM_ANISOTROPIC);
  SIZE e;
  GetWindowExtEx(Dc, &e);
  EXPECT_EQ(e, (SIZE{3, 4}));
  GetViewportExtEx(Dc, &e);
  EXPECT_EQ(e, (SIZE{6, 12}));
  GetWindowOrgEx(Dc, &p);
  EXPECT_EQ(p, (POINT{1, 2}));
  GetViewportOrgEx(Dc, &p);
  EXPECT_EQ(p, (POINT{5, 6}));
  EXPECT_EQ(GetStretchBltMode(Dc), COLORONCOLOR);
  EXPECT_EQ(GetROP2(Dc), R2_XORPEN);
  EXPECT_EQ(GetPolyFillMode(Dc), WINDING);
  RECT back;
  GetClipBox(Dc, &back);
  EXPECT_EQ(back, clip);
  // Stock objects replace the fixture's own in the context, so that TearDown does not delete
  // objects that are still selected.
  SelectObject(Dc, GetStockObject(BLACK_PEN));
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
  SelectPalette(Dc, oldPalette, 0);
}

TEST_F(GdiRaster, RestoreDcGivesAMemoryContextItsBitmapBack) {
  const HDC mem = CreateCompatibleDC(Dc);
  const HBITMAP a = Own(CreateCompatibleBitmap(Dc, 10, 10));
  const HBITMAP b = Own(CreateCompatibleBitmap(Dc, 20, 30));
  // The bitmap the context started with. It is needed later to free the others from selection.
  const HGDIOBJ old = SelectObject(mem, a);
  ASSERT_EQ(SaveDC(mem), 1);
  EXPECT_EQ(SelectObject(mem, b), a);
  // The width a memory context reports is that of its selected bitmap, so it follows each
  // selection.
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 20);
  EXPECT_TRUE(RestoreDC(mem, -1));
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BITMAP), a);
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 10);
  const RECT r{0, 0, 3, 3};
  FillRect(mem, &r, static_cast<HBRUSH>(Own(CreateSolidBrush(kRed))));
  // Finishes pending drawing before the bitmap's image is read without going through the context.
  GdiFlushDC(mem);
  EXPECT_EQ(BitmapImage(a).pixel(1, 1), qRgb(255, 0, 0));  // drawing goes to the restored bitmap
  EXPECT_TRUE(DeleteObject(b));                            // and the other one is free again
  // Refused because the restore selected it again.
  EXPECT_FALSE(DeleteObject(a));
  // A saved bitmap deleted meanwhile is not brought back.
  const HBITMAP c = CreateCompatibleBitmap(Dc, 5, 5);
  ASSERT_EQ(SaveDC(mem), 1);
  SelectObject(mem, c);
  SelectObject(mem, old);
  // A saved level refers to this bitmap, but no context has it selected, so it can be deleted.
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(RestoreDC(mem, 1));
  // The restore reports success, but with its bitmap gone the context keeps the one it had.
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BITMAP), old);
  DeleteDC(mem);
  // This one was not handed to the fixture, so it is deleted here, after it was deselected.
  EXPECT_TRUE(DeleteObject(c));
}

TEST_F(GdiRaster, ClippingByIntersectExcludeAndRegion) {
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(IntersectClipRect(Dc, 10, 10, 50, 50), SIMPLEREGION);
  // The hole leaves more than one rectangle, which the return value reports. The bounding box
  // below does not show it.
  EXPECT_EQ(ExcludeClipRect(Dc, 20, 20, 30, 30), COMPLEXREGION);
  const RECT all{0, 0, 200, 120};
  FillRect(Dc, &all, black);
  EXPECT_EQ(InkBox(), (RECT{10, 10, 50, 50}));
  EXPECT_EQ(Px(25, 25), CLR_INVALID);  // outside the clip
  RECT box;
  GetClipBox(Dc, &box);
  EXPECT_EQ(box, (RECT{10, 10, 50, 50}));
  const HRGN rgn = Own(CreateRectRgn(100, 100, 110, 110));
  // Replaces the previous clip. Had it been intersected with the old box, the two would not meet
  // and nothing could be painted.
  EXPECT_EQ(SelectClipRgn(Dc, rgn), SIMPLEREGION);
  FillRect(Dc, &all, black);
  // The clip is dropped before probing, as points outside it would read as CLR_INVALID.
  SelectClipRgn(Dc, 0);
  // White because it lay in the hole during the first fill and outside the region during the
  // second.
  EXPECT_EQ(Px(25, 25), kWhite);
  EXPECT_EQ(Px(105, 105), kBlack);
  EXPECT_EQ(Px(111, 105), kWhite);
  FillRect(Dc, &all, black);
  // The last column of the surface is reachable again, which shows that no clip is left.
  EXPECT_EQ(Px(199, 0), kBlack);
}

// ---- Text ----

TEST_F(GdiRaster, TextMetricsComeFromTheWindowsMetricsOfTheFace) {
  UseFont(-13);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(Dc, &tm));
  // Liberation Sans: usWinAscent 1854, usWinDescent 434 of 2048 units, at an em of 13 pixels.
  EXPECT_EQ(tm.tmAscent, 12);
  // 434 * 13 / 2048 is 2.75, rounded to 3, and 1854 * 13 / 2048 is 11.8, rounded to 12. The cell
  // is their sum, 15, and the internal leading is what it exceeds the em by, 15 - 13 = 2.
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmHeight, 15);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  SIZE s;
  GetTextExtentPoint32(Dc, QStringLiteral("Hello"), &s);
  // The height of a text extent is the cell height of the font, whatever the letters.
  EXPECT_EQ(s.cy, 15);
  EXPECT_GT(s.cx, 20);
  SIZE none;
  GetTextExtentPoint32(Dc, QString(), &none);
  EXPECT_EQ(none.cx, 0);
}

TEST_F(GdiRaster, ExtentExCountsWhatFitsAndGivesRunningExtents) {
  UseFont(-13);
  const QString text = QStringLiteral("Hello world");
  SIZE whole, hello;
  GetTextExtentPoint32(Dc, text, &whole);
  GetTextExtentPoint32(Dc, QStringLiteral("Hello"), &hello);
  std::vector<int> dx(static_cast<size_t>(text.size()));
  // A value the call cannot return, so a count that is not written fails the check.
  int fit = -1;
  SIZE s;
  // The width limit is exactly that of the first word, so its fifth letter must still fit and the
  // following space must not.
  ASSERT_TRUE(GetTextExtentExPointW(Dc, reinterpret_cast<const WCHAR*>(text.utf16()), static_cast<int>(text.size()),
                                    hello.cx, &fit, dx.data(), &s));
  EXPECT_EQ(fit, 5);
  // An entry is the width up to and including its character, so index 4 covers the five letters.
  EXPECT_EQ(dx[4], hello.cx);
  // The size describes the whole string and is not cut at the limit.
  EXPECT_EQ(s, whole);
  // Only the entries for characters that fit are looked at.
  EXPECT_TRUE(std::is_sorted(dx.begin(), dx.begin() + fit));
}

TEST_F(GdiRaster, WidthStretchesTheFace) {
  UseFont(-20);
  SIZE normal;
  GetTextExtentPoint32(Dc, QStringLiteral("abcdefgh"), &normal);
  TEXTMETRICW tm;
  GetTextMetricsW(Dc, &tm);
  LOGFONTW lf;
  lf.lfHeight = -20;
  // Asks for twice the face's natural average width, with the height unchanged.
  lf.lfWidth = tm.tmAveCharWidth * 2;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  SelectObject(Dc, Own(CreateFontIndirectW(&lf)));
  SIZE wide;
  GetTextExtentPoint32(Dc, QStringLiteral("abcdefgh"), &wide);
  // A tenth of the normal width is allowed, since the stretch is derived from a rounded average.
  EXPECT_NEAR(wide.cx, 2 * normal.cx, normal.cx / 10);
  EXPECT_EQ(wide.cy, normal.cy);
}

// One font on two contexts whose x scales differ: each stretches the face for its own device width.
TEST_F(GdiRaster, WidthFollowsEachContextsOwnScale) {
  const HDC wide = CreateRasterDC(100, 100);
  SetMapMode(wide, MM_ANISOTROPIC);
  SetWindowExtEx(wide, 1, 1, nullptr);
  // Two device pixels per logical unit in x and one in y, so the font must be stretched twice as
  // far here as on the fixture's context.
  SetViewportExtEx(wide, 2, 1, nullptr);
  LOGFONTW lf;
  lf.lfHeight = -20;
  lf.lfWidth = 10;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  const HFONT f = Own(CreateFontIndirectW(&lf));
  SelectObject(Dc, f);
  SelectObject(wide, f);
  const QString text = QStringLiteral("abcdefgh");
  SIZE before, onWide, after;
  GetTextExtentPoint32(Dc, text, &before);
  GetTextExtentPoint32(wide, text, &onWide);  // logical units: the same width as on the first context
  // Measured again after the other context has used the font, to show that its stretch did not
  // carry over.
  GetTextExtentPoint32(Dc, text, &after);
  EXPECT_NEAR(onWide.cx, before.cx, 2);
  EXPECT_EQ(after.cx, before.cx);
  // Takes the shared font out before the context goes; the fixture still has it selected and
  // deletes it.
  SelectObject(wide, GetStockObject(SYSTEM_FONT));
  DeleteDC(wide);
}

// Heights, widths and corner sizes from a damaged file may be any 32-bit value: they are bounded,
// never negated past the integer range, and drawing with them still works.
TEST_F(GdiRaster, ExtremeSizesAreBounded) {
  // The smallest 32-bit value has no positive counterpart, so it cannot simply be negated to get a
  // size. The others are the largest value and a large negative one that can be negated.
  for (const LONG v : {INT32_MIN, INT32_MAX, -1000000}) {
    SCOPED_TRACE(v);
    LOGFONTW lf;
    lf.lfHeight = v;
    lf.lfWidth = v;
    SetLogFontFaceName(lf, QStringLiteral("Arial"));
    SelectObject(Dc, Own(CreateFontIndirectW(&lf)));
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(Dc, &tm));
    EXPECT_GT(tm.tmHeight, 0);
    // Twice the em limit, because a cell includes leading and is taller than its em.
    EXPECT_LE(tm.tmHeight, 2 * kMaxEmPixels);
    EXPECT_TRUE(TextOut(Dc, 0, 0, QStringLiteral("x")));
    // The same value serves as pen width and below as corner size, so those limits are exercised
    // too.
    UsePen(PS_SOLID, v, kBlack);
    EXPECT_TRUE(Rectangle(Dc, 5, 5, 20, 20));
    EXPECT_TRUE(RoundRect(Dc, 0, 0, 40, 40, v, v));
    MoveToEx(Dc, 0, 0, nullptr);
    EXPECT_TRUE(LineTo(Dc, 30, 30));
  }
  // The loop's last font is deselected before TearDown deletes the whole set.
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiRaster, PositiveHeightIsTheCellHeight) {
  UseFont(15);
  TEXTMETRICW tm;
  GetTextMetricsW(Dc, &tm);
  // A positive height counts ascent plus descent, so 15 here gives the same cell as an em of 13
  // did above.
  EXPECT_EQ(tm.tmHeight, 15);
}

// A positive height asks for that cell height exactly, at every size and in every face, though
// the em the face is drawn at is whole pixels.
TEST_F(GdiRaster, EveryPositiveHeightGivesThatCellHeight) {
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    for (int height = 6; height <= 120; ++height) {
      SCOPED_TRACE(testing::Message() << face << " " << height);
      // The fixture holds the fonts until TearDown, 115 heights for each of three faces.
      UseFont(height, QString::fromLatin1(face));
      TEXTMETRICW tm;
      ASSERT_TRUE(GetTextMetricsW(Dc, &tm));
      EXPECT_EQ(tm.tmHeight, height);
      // Ascent and descent must absorb the rounding between them, so that they still add up to the
      // cell.
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
      EXPECT_GT(tm.tmAscent, tm.tmDescent);
    }
  }
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiRaster, OpaqueTextFillsItsCellTransparentTextDoesNot) {
  UseFont(-13);
  SetBkColor(Dc, kBlue);
  SetBkMode(Dc, TRANSPARENT);
  TextOut(Dc, 10, 10, QStringLiteral("Hello"));
  // Blue would come only from a background cell, and the ink check that follows shows that the
  // text itself was drawn.
  EXPECT_EQ(BoxOf(kBlue), RECT{});
  EXPECT_NE(InkBox(), RECT{});
  SetBkMode(Dc, OPAQUE);
  TextOut(Dc, 10, 50, QStringLiteral("Hello"));
  SIZE s;
  GetTextExtentPoint32(Dc, QStringLiteral("Hello"), &s);
  // The first text left no blue, so this box belongs to the second: the measured extent placed at
  // (10, 50).
  EXPECT_EQ(BoxOf(kBlue), (RECT{10, 50, 10 + s.cx, 50 + s.cy}));
}

// A name for the generated test and the combined alignment flags it sets.
struct AlignCase {
  const char* Name;
  UINT Align;
};

// Gives the alignment test its parameter on top of the raster context.
class GdiTextAlign : public RasterFixture, public ::testing::WithParamInterface<AlignCase> {};

// The opaque cell shows where the text went: its box against the reference point (100, 60).
TEST_P(GdiTextAlign, ReferencePointFollowsTheAlignment) {
  const UINT align = GetParam().Align;
  UseFont(-20);
  TEXTMETRICW tm;
  GetTextMetricsW(Dc, &tm);
  SIZE s;
  GetTextExtentPoint32(Dc, QStringLiteral("Ref"), &s);
  SetBkColor(Dc, kBlue);
  // Glyphs and cell share one colour, so letters do not break up the box being measured.
  SetTextColor(Dc, kBlue);
  SetTextAlign(Dc, align);
  TextOut(Dc, 100, 60, QStringLiteral("Ref"));
  // The flags overlap: TA_CENTER is 6 and contains TA_RIGHT, 2; TA_BASELINE is 24 and contains
  // TA_BOTTOM, 8. So the whole field is masked out and compared, as testing a single bit would
  // take centre for right.
  const UINT h = align & (TA_CENTER | TA_RIGHT), v = align & TA_BASELINE;
  // Right alignment ends the text at x = 100, and centring moves it left by half its width,
  // rounded down.
  const int left = h == TA_RIGHT ? 100 - s.cx : h == TA_CENTER ? 100 - s.cx / 2 : 100;
  // On the baseline the cell starts one ascent above y = 60; at the bottom it starts a full cell
  // height above.
  const int top = v == TA_BASELINE ? 60 - tm.tmAscent : v == TA_BOTTOM ? 60 - tm.tmHeight : 60;
  EXPECT_EQ(BoxOf(kBlue), (RECT{left, top, left + s.cx, top + tm.tmHeight}));
}

INSTANTIATE_TEST_SUITE_P(
    AllReferencePoints, GdiTextAlign,
    ::testing::Values(AlignCase{"LeftTop", TA_LEFT | TA_TOP}, AlignCase{"RightTop", TA_RIGHT | TA_TOP},
                      AlignCase{"CenterTop", TA_CENTER | TA_TOP}, AlignCase{"LeftBaseline", TA_LEFT | TA_BASELINE},
                      AlignCase{"RightBottom", TA_RIGHT | TA_BOTTOM}, AlignCase{"CenterBottom", TA_CENTER | TA_BOTTOM},
                      AlignCase{"CenterBaseline", TA_CENTER | TA_BASELINE}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GdiRaster, UpdateCpDrawsAtThePositionAndMovesItByTheAdvance) {
  UseFont(-13);
  SIZE s;
  GetTextExtentPoint32(Dc, QStringLiteral("abc"), &s);
  SetTextAlign(Dc, TA_UPDATECP);
  MoveToEx(Dc, 20, 30, nullptr);
  // These coordinates are ignored in this mode, so the values lie far off the surface.
  TextOut(Dc, 999, 999, QStringLiteral("abc"));
  POINT cp;
  GetCurrentPositionEx(Dc, &cp);
  // The position moves by the measured width, and y stays.
  EXPECT_EQ(cp, (POINT{20 + s.cx, 30}));
  SetTextAlign(Dc, TA_UPDATECP | TA_RIGHT);
  TextOut(Dc, 0, 0, QStringLiteral("abc"));
  GetCurrentPositionEx(Dc, &cp);
  // Right-aligned text extends to the left of the position and moves it that way: from 20 + width
  // back to 20.
  EXPECT_EQ(cp, (POINT{20, 30}));
}

TEST_F(GdiRaster, ExtTextOutOpaqueFillsTheRectAndClippedCutsTheText) {
  UseFont(-30);
  SetBkMode(Dc, TRANSPARENT);
  SetBkColor(Dc, kBlue);
  const RECT r{10, 10, 40, 50};
  // The string is much wider than the 30 pixel rectangle, so unclipped glyphs would pass x = 40.
  ExtTextOut(Dc, 10, 10, ETO_CLIPPED, &r, QStringLiteral("WWWWWW"));
  const RECT ink = InkBox();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 40);
  const RECT r2{100, 10, 130, 20};
  // An empty string still fills the rectangle. The opaque flag does this on its own, as the
  // background mode is transparent here.
  ExtTextOut(Dc, 100, 10, ETO_OPAQUE, &r2, QString());
  EXPECT_EQ(BoxOf(kBlue), r2);
}

TEST_F(GdiRaster, EscapementTurnsTheTextCounterClockwiseAboutItsReferencePoint) {
  UseFont(-20, QStringLiteral("Arial"), 900);
  SetBkMode(Dc, TRANSPARENT);
  SetTextAlign(Dc, TA_BASELINE | TA_LEFT);
  TextOut(Dc, 60, 110, QStringLiteral("WWWW"));
  SIZE s;
  // The extent is measured along the baseline regardless of the turn, so its width limits the
  // height of the ink below.
  GetTextExtentPoint32(Dc, QStringLiteral("WWWW"), &s);
  const RECT ink = InkBox();
  // Upwards from the reference point, glyphs to its left (the baseline is the right edge).
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  // The text runs up from the reference point at y = 110. The limits on this and the next two
  // lines leave a pixel or two for rounding.
  EXPECT_LE(ink.bottom, 111);
  EXPECT_GE(ink.top, 110 - s.cx - 1);
  EXPECT_LE(ink.right, 62);
  EXPECT_LT(ink.left, 50);
}

TEST_F(GdiRaster, ExtentMatchesWhatIsDrawn) {
  UseFont(-40, QStringLiteral("Times New Roman"));
  SetTextColor(Dc, kBlack);
  SetBkMode(Dc, TRANSPARENT);
  TextOut(Dc, 10, 10, QStringLiteral("lll"));
  SIZE s;
  GetTextExtentPoint32(Dc, QStringLiteral("lll"), &s);
  const RECT ink = InkBox();
  EXPECT_GE(ink.left, 10);
  // One pixel of overhang is allowed on the right. The next check also fails an extent that is too
  // wide, as the ink must end within 8 pixels of it.
  EXPECT_LE(ink.right, 10 + s.cx + 1);
  EXPECT_GT(ink.right, 10 + s.cx - 8);
}

TEST_F(GdiRaster, MissingFaceFallsBackAndStillDraws) {
  UseFont(-13, QStringLiteral("No Such Face 12345"));
  TextOut(Dc, 5, 5, QStringLiteral("x"));
  // An unknown face must not leave the text undrawn; which face replaces it is not checked.
  EXPECT_NE(InkBox(), RECT{});
}

TEST(GdiFontMeasure, AdvancesScaleWithTheEmSizeOnEveryDevice) {
  LOGFONTW lf;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  const QString text = QStringLiteral("Unhinted advances keep a line the same length on screen and on paper");
  // Dividing by the em size gives a width free of scale, so a small screen size and a large
  // printer size can be compared directly.
  const double screen = TextAdvanceF(QFontFromLogFont(lf, 13), text) / 13;
  const double printer = TextAdvanceF(QFontFromLogFont(lf, 83), text) / 83;
  // Half a percent. Advances rounded to whole pixels at an em of 13 would add up to more over a
  // line this long.
  EXPECT_NEAR(screen / printer, 1.0, 0.005);
}

TEST(GdiFontNames, WindowsFacesResolveToMetricCompatibleOnes) {
  EXPECT_EQ(ResolveFaceName(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
  // The name is given in lower case, so the lookup must not depend on case.
  EXPECT_EQ(ResolveFaceName(QStringLiteral("times new roman")), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(ResolveFaceName(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(ResolveFaceName(QStringLiteral("MS Sans Serif")), QStringLiteral("Liberation Sans"));
  // A name without an entry must still give a usable face and not an empty string.
  EXPECT_FALSE(ResolveFaceName(QStringLiteral("Unknown Face")).isEmpty());
}

// ---- Bitmaps ----

TEST_F(GdiRaster, StretchDibitsDrawsBottomUpRowsFromTheBottom) {
  // 2 x 2, 24 bits: bottom row red, blue; top row black, white. Rows padded to 8 bytes.
  BITMAPINFO bmi;
  bmi.bmiHeader.biWidth = 2;
  // A positive height means the rows are stored from the bottom up.
  bmi.bmiHeader.biHeight = 2;
  bmi.bmiHeader.biBitCount = 24;
  // A pixel is stored as blue, green, red, so 0, 0, 255 is red. Two pixels take 6 bytes and two
  // more pad the row to a multiple of four.
  const BYTE bits[16] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0};
  // Repeats pixels without blending, which lets the probes expect exact colours.
  SetStretchBltMode(Dc, COLORONCOLOR);
  // Returns the number of source rows, not of rows painted. Each source pixel becomes a 2 x 2
  // block, so the top row covers y = 10 and 11.
  EXPECT_EQ(StretchDIBits(Dc, 10, 10, 4, 4, 0, 0, 2, 2, bits, &bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(Px(10, 10), kBlack);
  EXPECT_EQ(Px(13, 11), kWhite);
  EXPECT_EQ(Px(11, 13), kRed);
  EXPECT_EQ(Px(13, 13), kBlue);
  EXPECT_EQ(Px(14, 14), kWhite);
}

TEST_F(GdiRaster, StretchDibitsRefusesShortPixelBuffers) {
  BITMAPINFO bmi;
  bmi.bmiHeader.biWidth = 100;
  bmi.bmiHeader.biHeight = 100;
  bmi.bmiHeader.biBitCount = 24;
  const BYTE bits[16] = {};
  // This overload is told the size of the buffer. The header calls for 100 rows of 300 bytes
  // against the 16 supplied, so it must return 0 before it reads or paints.
  EXPECT_EQ(StretchDIBits(Dc, 0, 0, 100, 100, 0, 0, 100, 100, bits, sizeof bits, &bmi, sizeof bmi.bmiHeader,
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(InkBox(), RECT{});
}

TEST_F(GdiRaster, BitBltCopiesFromACompatibleMemoryContext) {
  const HDC mem = CreateCompatibleDC(Dc);
  const HBITMAP bm = Own(CreateCompatibleBitmap(Dc, 10, 10));
  const HGDIOBJ old = SelectObject(mem, bm);
  // A new memory context already has a bitmap selected; it is kept to be put back at the end.
  EXPECT_NE(old, 0u);
  EXPECT_FALSE(DeleteObject(bm));  // still selected
  const RECT all{0, 0, 10, 10}, part{2, 2, 5, 5};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(mem, &part, static_cast<HBRUSH>(Own(CreateSolidBrush(kRed))));
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 10);
  BitBlt(Dc, 50, 60, 10, 10, mem, 0, 0, SRCCOPY);
  // The 3 x 3 block at (2, 2) arrives at (50 + 2, 60 + 2).
  EXPECT_EQ(BoxOf(kRed), (RECT{52, 62, 55, 65}));
  // Frees the bitmap from the selection, without which TearDown could not delete it.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// A source rectangle reaching past the bitmap draws the bitmap's part only, where it maps to, and
// copies no more than the bitmap holds (a 1 x 1 bitmap blitted 20000 pixels square stays cheap).
TEST_F(GdiRaster, BltOfASourceBeyondTheBitmapDrawsOnlyTheBitmap) {
  const HDC mem = CreateCompatibleDC(Dc);  // holds the 1 x 1 monochrome bitmap, a 0 bit
  // Copying from one bit per pixel to colour turns a 0 bit into the destination's text colour, so
  // the single pixel comes out red.
  SetTextColor(Dc, kRed);
  EXPECT_TRUE(BitBlt(Dc, 0, 0, 20000, 20000, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(BoxOf(kRed), (RECT{0, 0, 1, 1}));
  DeleteDC(mem);

  const HDC colour = CreateCompatibleDC(Dc);
  const HBITMAP bm = Own(CreateCompatibleBitmap(Dc, 10, 10));
  const HGDIOBJ old = SelectObject(colour, bm);
  const RECT all{0, 0, 10, 10}, left{0, 0, 1, 10};
  FillRect(colour, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(colour, &left, static_cast<HBRUSH>(Own(CreateSolidBrush(kBlue))));
  // Twice the bitmap's width as source, mirrored into 40 x 20: the bitmap takes the right half.
  const RECT white{0, 0, 200, 120};
  // Covers the whole surface in black, because the bitmap is mostly white and would not stand out
  // from a white ground.
  FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The negative width draws leftwards from x = 130 to 90. The scale is 2, so the bitmap's 10
  // columns cover 20 pixels, from 130 back to 110, and the 10 columns that do not exist leave 90
  // to 110 alone.
  EXPECT_TRUE(StretchBlt(Dc, 130, 0, -40, 20, colour, 0, 0, 20, 10, SRCCOPY));
  EXPECT_EQ(Box([](COLORREF c) { return c != kBlack; }), (RECT{110, 0, 130, 20}));
  // The first source column lands at the right end, two pixels wide, which shows that the image is
  // mirrored.
  EXPECT_EQ(BoxOf(kBlue), (RECT{128, 0, 130, 20}));
  SelectObject(colour, old);
  DeleteDC(colour);
}

TEST_F(GdiRaster, FlushedSurfacesCanBeCopiedWhileDrawingGoesOn) {
  const RECT a{0, 0, 5, 5}, b{10, 10, 15, 15};
  FillRect(Dc, &a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(GdiFlushDC(Dc));
  // A QImage copy shares its pixels until one side changes. The later drawing must therefore leave
  // this copy as it was.
  const QImage copy = *DeviceOfDC(Dc)->Surface();
  FillRect(Dc, &b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(GdiFlush());
  // White in the copy and black on the surface: the second box reached one and not the other.
  EXPECT_EQ(copy.pixel(12, 12), qRgb(255, 255, 255));
  EXPECT_EQ(copy.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(Px(12, 12), kBlack);
}

TEST_F(GdiRaster, BitBltWithoutASourceOnlyDoesPatternOperations) {
  // SRCCOPY needs source pixels, so a null source context makes it fail without touching the
  // surface.
  EXPECT_FALSE(BitBlt(Dc, 0, 0, 10, 10, 0, 0, 0, SRCCOPY));
  EXPECT_EQ(InkBox(), RECT{});
  EXPECT_TRUE(BitBlt(Dc, 0, 0, 10, 10, 0, 0, 0, BLACKNESS));
  EXPECT_EQ(InkBox(), (RECT{0, 0, 10, 10}));
  // Inverting the black square turns it white again, which leaves no ink.
  EXPECT_TRUE(PatBlt(Dc, 0, 0, 10, 10, DSTINVERT));
  EXPECT_EQ(InkBox(), RECT{});
}

TEST_F(GdiRaster, CreateBitmapRefusesHugeOrOddFormats) {
  // Ten billion pixels. The three below have two planes, 3 bits per pixel and no width; each must
  // give a null handle.
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 1, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(8, 8, 2, 1, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(8, 8, 1, 3, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(0, 8, 1, 1, nullptr), 0u);
}

// ---- Objects, caps, recording ----

// Page files store these values as they are, so each is pinned to its documented value.
TEST(GdiConstants, StoredValuesAreTheDocumentedOnes) {
  struct Case {
    const char* Name;
    // Wide enough for 0xFFFFFFFF and the raster operations, so that signed and unsigned constants
    // compare by value.
    long long Value, Documented;
  };
  const Case cases[] = {
      {"TA_UPDATECP", TA_UPDATECP, 1}, {"TA_RIGHT", TA_RIGHT, 2}, {"TA_CENTER", TA_CENTER, 6},
      {"TA_BOTTOM", TA_BOTTOM, 8}, {"TA_BASELINE", TA_BASELINE, 24}, {"ETO_GRAYED", ETO_GRAYED, 1},
      {"ETO_OPAQUE", ETO_OPAQUE, 2}, {"ETO_CLIPPED", ETO_CLIPPED, 4}, {"TRANSPARENT", TRANSPARENT, 1},
      {"OPAQUE", OPAQUE, 2}, {"MM_TEXT", MM_TEXT, 1}, {"MM_LOMETRIC", MM_LOMETRIC, 2},
      {"MM_TWIPS", MM_TWIPS, 6}, {"MM_ISOTROPIC", MM_ISOTROPIC, 7}, {"MM_ANISOTROPIC", MM_ANISOTROPIC, 8},
      {"PS_NULL", PS_NULL, 5}, {"PS_INSIDEFRAME", PS_INSIDEFRAME, 6}, {"PS_ALTERNATE", PS_ALTERNATE, 8},
      {"BS_NULL", BS_NULL, 1}, {"BS_HATCHED", BS_HATCHED, 2}, {"BS_PATTERN", BS_PATTERN, 3},
      {"BS_DIBPATTERN", BS_DIBPATTERN, 5}, {"HS_BDIAGONAL", HS_BDIAGONAL, 3}, {"HS_DIAGCROSS", HS_DIAGCROSS, 5},
      {"FW_NORMAL", FW_NORMAL, 400}, {"FW_BOLD", FW_BOLD, 700}, {"DEFAULT_CHARSET", DEFAULT_CHARSET, 1},
      {"SYMBOL_CHARSET", SYMBOL_CHARSET, 2}, {"OEM_CHARSET", OEM_CHARSET, 255}, {"FF_SWISS", FF_SWISS, 0x20},
      {"WHITE_BRUSH", WHITE_BRUSH, 0}, {"NULL_BRUSH", NULL_BRUSH, 5}, {"BLACK_PEN", BLACK_PEN, 7},
      {"NULL_PEN", NULL_PEN, 8}, {"SYSTEM_FONT", SYSTEM_FONT, 13}, {"DEFAULT_GUI_FONT", DEFAULT_GUI_FONT, 17},
      {"TECHNOLOGY", TECHNOLOGY, 2}, {"HORZRES", HORZRES, 8}, {"VERTRES", VERTRES, 10},
      {"LOGPIXELSX", LOGPIXELSX, 88}, {"LOGPIXELSY", LOGPIXELSY, 90}, {"SIZEPALETTE", SIZEPALETTE, 104},
      {"PHYSICALWIDTH", PHYSICALWIDTH, 110}, {"PHYSICALHEIGHT", PHYSICALHEIGHT, 111},
      {"PHYSICALOFFSETX", PHYSICALOFFSETX, 112}, {"PHYSICALOFFSETY", PHYSICALOFFSETY, 113},
      {"DT_RASDISPLAY", DT_RASDISPLAY, 1}, {"DT_RASPRINTER", DT_RASPRINTER, 2}, {"DT_METAFILE", DT_METAFILE, 5},
      {"COLORONCOLOR", COLORONCOLOR, 3}, {"HALFTONE", HALFTONE, 4}, {"R2_COPYPEN", R2_COPYPEN, 13},
      {"R2_XORPEN", R2_XORPEN, 7}, {"SRCCOPY", SRCCOPY, 0x00CC0020}, {"SRCPAINT", SRCPAINT, 0x00EE0086},
      {"PATCOPY", PATCOPY, 0x00F00021}, {"DSTINVERT", DSTINVERT, 0x00550009}, {"WHITENESS", WHITENESS, 0x00FF0062},
      {"DIB_RGB_COLORS", DIB_RGB_COLORS, 0}, {"BI_RLE8", BI_RLE8, 1}, {"BI_RLE4", BI_RLE4, 2},
      {"BI_BITFIELDS", BI_BITFIELDS, 3}, {"ALTERNATE", ALTERNATE, 1}, {"WINDING", WINDING, 2},
      {"OBJ_FONT", OBJ_FONT, 6}, {"OBJ_BITMAP", OBJ_BITMAP, 7}, {"GDI_ERROR", GDI_ERROR, 0xFFFFFFFF}};
  // The loop goes on after a mismatch and prints the constant's name, so one run lists all that
  // differ.
  for (const Case& c : cases) EXPECT_EQ(c.Value, c.Documented) << c.Name;
}

TEST(GdiObjects, StockObjectsAnswerGetObject) {
  LOGPEN lp;
  ASSERT_EQ(GetObject(GetStockObject(BLACK_PEN), sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_SOLID);
  EXPECT_EQ(lp.lopnColor, kBlack);
  GetObject(GetStockObject(NULL_PEN), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, PS_NULL);
  LOGBRUSH lb;
  GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_NULL);
  GetObject(GetStockObject(WHITE_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, kWhite);
  LOGFONTW lf;
  // The size of the structure: five 4-byte numbers, eight single bytes and a face name of 32
  // two-byte characters, 20 + 8 + 64.
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), 92);
  EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));  // harmless
  // A stock object survives the deletion above and can still be fetched.
  EXPECT_NE(GetStockObject(SYSTEM_FONT), 0u);
  EXPECT_EQ(GetObject(0, sizeof lf, &lf), 0);
  // An index that names no stock object gives a null handle.
  EXPECT_EQ(GetStockObject(999), 0u);
}

TEST(GdiObjects, LogicalStructuresRoundTrip) {
  LOGFONTW lf;
  lf.lfHeight = -83;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfEscapement = 900;
  lf.lfCharSet = DEFAULT_CHARSET;
  SetLogFontFaceName(lf, QStringLiteral("Courier New"));
  const HFONT f = CreateFontIndirectW(&lf);
  LOGFONTW back;
  ASSERT_EQ(GetObjectW(f, sizeof back, &back), 92);
  // Compares the full 92 bytes, including the part of the face name after its terminator.
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof lf), 0);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  // With no buffer the call returns the size needed instead of copying.
  EXPECT_EQ(GetObject(f, 0, nullptr), 92);
  DeleteObject(f);
  // A deleted handle no longer has a type.
  EXPECT_EQ(GetObjectType(f), 0u);

  const HBRUSH h = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  LOGBRUSH lb;
  GetObject(h, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, HS_CROSS);
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  DeleteObject(h);
  // A style outside the known hatches is refused with a null handle.
  EXPECT_EQ(CreateHatchBrush(9, 0), 0u);
}

TEST(GdiCaps, InformationContextAnswersWithoutDrawing) {
  // Paper size, resolution, then the left, top, right and bottom margins, all in device pixels.
  // The printable area is the paper less its margins: 5100 - 50 - 250 = 4800 and 6600 - 60 - 240 =
  // 6300.
  const DeviceCaps caps = DeviceCaps::Printer(5100, 6600, 600, 600, 50, 60, 250, 240);
  const HDC ic = CreateInfoDC(caps);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 5100);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 50);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETY), 60);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 4800);
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 6300);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(ic, SIZEPALETTE), 0);
  EXPECT_EQ(GetSystemPaletteEntries(ic, 0, 16, nullptr), 0u);
  EXPECT_TRUE(Rectangle(ic, 0, 0, 10, 10));  // accepted, drawn nowhere
  LOGFONTW lf;
  lf.lfHeight = -83;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  const HFONT f = CreateFontIndirectW(&lf);
  SelectObject(ic, f);
  SIZE s;
  EXPECT_TRUE(GetTextExtentPoint32(ic, QStringLiteral("Total"), &s));
  // Text can be measured without a surface. At an em of 83 pixels the five letters must exceed
  // 100.
  EXPECT_GT(s.cx, 100);
  // The context goes before the font that is still selected in it.
  DeleteDC(ic);
  DeleteObject(f);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 0);  // gone
}

TEST(GdiRecording, CallsAreLoggedAfterMapping) {
  // The last two arguments are the resolution, 576. It plays no part in the results below, where
  // the scale comes from the extents alone.
  const HDC dc = CreateRecordingDC(DeviceCaps::Surface(1000, 1000, 576, 576));
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 96, 96, nullptr);
  // 600 / 96 gives 6.25 device pixels per unit: 96 becomes 600, 144 becomes 900, 192 becomes 1200
  // and 48 becomes 300.
  SetViewportExtEx(dc, 600, 600, nullptr);
  Rectangle(dc, 96, 96, 192, 144);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 96, 0);
  TextOut(dc, 48, 48, QStringLiteral("Hi"));
  // Picks out the named calls in the order they were made, so the mapping and position calls are
  // left out of the comparison.
  const QStringList lines =
      DeviceOfDCAs<RecordingDevice>(dc)->Lines({QStringLiteral("Rectangle"), QStringLiteral("LineTo"),
                                                 QStringLiteral("TextOut")});
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Rectangle(600,600,1200,900)"), QStringLiteral("LineTo(600,0)"),
                                QStringLiteral("TextOut(300,300,\"Hi\")")}));
  DeleteDC(dc);
}

TEST(GdiRecording, ObjectSelectionsAndStateAreLogged) {
  const HDC dc = CreateRecordingDC(DeviceCaps::Surface(1000, 1000, 600, 600));
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 96, 96, nullptr);
  SetViewportExtEx(dc, 600, 600, nullptr);
  LOGFONTW lf;
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  const HFONT f = CreateFontIndirectW(&lf);
  SelectObject(dc, f);
  const HPEN p = CreatePen(PS_DOT, 2, RGB(1, 2, 3));
  SelectObject(dc, p);
  SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
  SetBkMode(dc, TRANSPARENT);
  const QStringList lines = DeviceOfDCAs<RecordingDevice>(dc)->Lines(
      {QStringLiteral("SelectFont"), QStringLiteral("SelectPen"), QStringLiteral("SetTextAlign"),
       QStringLiteral("SetBkMode")});
  // The font height is logged in device pixels: 13 * 6.25 = 81.25, shown as -81. The pen is logged
  // as style, width and colour, with its width of 2 unscaled; the colour is 1 + 2 * 256 + 3 *
  // 65536 = 197121. The alignment is 24 + 2 = 26.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("SelectFont(-81,700,0,0,0,0,\"Arial\")"),
                                QStringLiteral("SelectPen(2,2,197121)"), QStringLiteral("SetTextAlign(26)"),
                                QStringLiteral("SetBkMode(1)")}));
  // The context is deleted first, since the font and pen are still selected in it.
  DeleteDC(dc);
  DeleteObject(f);
  DeleteObject(p);
}

TEST(GdiRecording, DocumentCallsAreLoggedAndCheckedForOrder) {
  const HDC dc = CreateRecordingDC();
  EXPECT_GT(StartDoc(dc, QStringLiteral("Job")), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_EQ(EndPage(dc), 0);  // no page open
  EXPECT_GT(EndDoc(dc), 0);
  // The second EndPage fails but is logged all the same, so the list shows what was called and not
  // what succeeded.
  EXPECT_EQ(RecordedCalls(dc), (QStringList{QStringLiteral("StartDoc(\"Job\")"), QStringLiteral("StartPage()"),
                                            QStringLiteral("EndPage()"), QStringLiteral("EndPage()"),
                                            QStringLiteral("EndDoc()")}));
  DeleteDC(dc);
}

// ---- PDF ----

int PdfPageCount(const QByteArray& pdf) {
  static const QRegularExpression re(QStringLiteral("/Type\\s*/Page[^s]"));
  int n = 0;
  // The body counts while the loop expression moves to the next match.
  for (auto it = re.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++n;
  return n;
}

TEST(GdiPdf, PagesMayChangeSizeAndOrientation) {
  // The directory and what is in it are removed when this goes out of scope.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.pdf"));
  PdfPageSetup a4;
  a4.DpiX = a4.DpiY = 300;
  const HDC dc = CreatePdfDC(file, a4);
  // A4 is 210 mm wide: 210 / 25.4 * 300 is 2480.3, rounded to 2480.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
  ASSERT_GT(StartDoc(dc, QStringLiteral("Test")), 0);
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 100, 100, 1000, 1000);
  TextOut(dc, 100, 1100, QStringLiteral("Page one"));
  EndPage(dc);
  PdfPageSetup letter;
  letter.PageSize = QPageSize(QPageSize::Letter);
  letter.Orientation = QPageLayout::Landscape;
  letter.DpiX = letter.DpiY = 600;
  // Changed between the end of one page and the start of the next; the capabilities follow at
  // once, before a page is open.
  DeviceOfDCAs<PdfDevice>(dc)->SetPageSetup(letter);
  // A letter page on its side is 11 inches wide, and 11 * 600 = 6600.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  ASSERT_GT(StartPage(dc), 0);
  Ellipse(dc, 100, 100, 2000, 2000);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  // The document is already closed, so a second call reports failure.
  EXPECT_EQ(EndDoc(dc), 0);
  // The context is released before the file is opened for reading.
  DeleteDC(dc);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_EQ(PdfPageCount(pdf), 2);
  // 11 inches at 72 points each. The text is searched for in the file as it stands, without
  // parsing the page box.
  EXPECT_TRUE(pdf.contains("792")) << "the landscape letter page is 792 points wide";
}

TEST(GdiPdf, AbortRemovesTheFileAndASecondAbortIsHarmless) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("gone.pdf"));
  const HDC dc = CreatePdfDC(file);
  StartDoc(dc, QStringLiteral("Gone"));
  StartPage(dc);
  // Puts something on the page, so the abort has a started document to throw away.
  Rectangle(dc, 0, 0, 10, 10);
  EXPECT_GT(AbortDoc(dc), 0);
  // The document is gone by now, yet the repeated call still reports success.
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(QFile::exists(file));
  DeleteDC(dc);
}

TEST(GdiPdf, DrawingOutsideAPageIsIgnored) {
  QTemporaryDir dir;
  const HDC dc = CreatePdfDC(dir.filePath(QStringLiteral("x.pdf")));
  // The call reports success though no page exists to draw on, so callers do not have to track the
  // page state.
  EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  DeleteDC(dc);
}

} // namespace
} // namespace qel
