// Text: metrics, extents, alignment, escapement and font fallbacks.
#include "tests/platform/graphics/GdiTestSupport.h"
namespace qel::test {
namespace {

TEST_F(GdiRaster, TextMetricsComeFromTheWindowsMetricsOfTheFace) {
  UseFont(-13);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(Dc, &tm));
  // Liberation Sans: usWinAscent 1854, usWinDescent 434 of 2048 units, at an em of 13 pixels.
  EXPECT_EQ(tm.tmAscent, 12);
  // Ascent and descent are each rounded to whole pixels: 13 * 1854 / 2048 = 11.77 gives 12, and 13
  // * 434 / 2048 = 2.75 gives 3.
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmHeight, 15);
  // The internal leading is what the cell has beyond the em: 15 - 13 = 2.
  EXPECT_EQ(tm.tmInternalLeading, 2);
  SIZE s;
  GetTextExtentPoint32(Dc, QStringLiteral("Hello"), &s);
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
  // One entry per character of the whole text, even though only the first fit entries are checked
  // below.
  std::vector<int> dx(static_cast<size_t>(text.size()));
  int fit = -1;
  SIZE s;
  ASSERT_TRUE(GetTextExtentExPointW(Dc, reinterpret_cast<const WCHAR*>(text.utf16()), static_cast<int>(text.size()),
                                    hello.cx, &fit, dx.data(), &s));
  // The limit passed in is exactly the width of "Hello", so a character that ends right on the
  // limit still counts as fitting.
  EXPECT_EQ(fit, 5);
  // Each entry is the extent up to and including its character, so index 4, the "o", holds the
  // width of all five letters.
  EXPECT_EQ(dx[4], hello.cx);
  // The size returned is that of the full string, not of the part that fits.
  EXPECT_EQ(s, whole);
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
  // lfWidth asks for an average character width, so twice the natural average should double every
  // advance while lfHeight keeps the height.
  lf.lfWidth = tm.tmAveCharWidth * 2;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  SelectObject(Dc, Own(CreateFontIndirectW(&lf)));
  SIZE wide;
  GetTextExtentPoint32(Dc, QStringLiteral("abcdefgh"), &wide);
  // tmAveCharWidth is a whole number, so doubling it is not an exact doubling of the face; a tenth
  // of the normal width is allowed for that.
  EXPECT_NEAR(wide.cx, 2 * normal.cx, normal.cx / 10);
  EXPECT_EQ(wide.cy, normal.cy);
}

// One font on two contexts whose x scales differ: each stretches the face for its own device width.
TEST_F(GdiRaster, WidthFollowsEachContextsOwnScale) {
  // This context does not belong to the fixture, so the test has to delete it before TearDown
  // counts.
  const HDC wide = CreateRasterDC(100, 100);
  // The mapping mode goes first, because window and viewport extents only take effect in a
  // scalable mode. One logical unit then covers two device pixels across and one down, so a width
  // of 10 means 20 pixels here and 10 on Dc.
  SetMapMode(wide, MM_ANISOTROPIC);
  SetWindowExtEx(wide, 1, 1, nullptr);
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
  // Measured again after the other context has used the same font: a stretch remembered with the
  // font instead of per context would change this result.
  GetTextExtentPoint32(Dc, text, &after);
  EXPECT_NEAR(onWide.cx, before.cx, 2);
  EXPECT_EQ(after.cx, before.cx);
  SelectObject(wide, GetStockObject(SYSTEM_FONT));
  DeleteDC(wide);
}

// Heights, widths and corner sizes from a damaged file may be any 32-bit value: they are bounded,
// never negated past the integer range, and drawing with them still works.
TEST_F(GdiRaster, ExtremeSizesAreBounded) {
  // INT32_MIN is the value whose negation does not fit in 32 bits; -1000000 can be negated but is
  // far too large an em.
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
    // The limit is on the em, and the cell is taller than its em (15 for an em of 13 in the first
    // test), hence the factor of two.
    EXPECT_LE(tm.tmHeight, 2 * kMaxEmPixels);
    EXPECT_TRUE(TextOut(Dc, 0, 0, QStringLiteral("x")));
    // The same extreme value serves as pen width and, below, as both corner sizes, so each shape
    // call has to cope with it.
    UsePen(PS_SOLID, v, kBlack);
    EXPECT_TRUE(Rectangle(Dc, 5, 5, 20, 20));
    EXPECT_TRUE(RoundRect(Dc, 0, 0, 40, 40, v, v));
    MoveToEx(Dc, 0, 0, nullptr);
    EXPECT_TRUE(LineTo(Dc, 30, 30));
  }
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
}

// The sign of lfHeight selects its meaning: -13 asks for an em of 13 and gives a cell of 15, while
// 15 asks for that cell directly.
TEST_F(GdiRaster, PositiveHeightIsTheCellHeight) {
  UseFont(15);
  TEXTMETRICW tm;
  GetTextMetricsW(Dc, &tm);
  EXPECT_EQ(tm.tmHeight, 15);
}

// A positive height asks for that cell height exactly, at every size and in every face, though
// the em the face is drawn at is whole pixels.
TEST_F(GdiRaster, EveryPositiveHeightGivesThatCellHeight) {
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    for (int height = 6; height <= 120; ++height) {
      SCOPED_TRACE(testing::Message() << face << " " << height);
      UseFont(height, QString::fromLatin1(face));
      TEXTMETRICW tm;
      ASSERT_TRUE(GetTextMetricsW(Dc, &tm));
      EXPECT_EQ(tm.tmHeight, height);
      // Checked apart from tmHeight because ascent and descent rounded independently could add up
      // to one pixel more or less than the cell.
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
      EXPECT_GT(tm.tmAscent, tm.tmDescent);
    }
  }
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiRaster, OpaqueTextFillsItsCellTransparentTextDoesNot) {
  UseFont(-13);
  SetBkColor(Dc, kBlue);
  // The transparent text must come first: BoxOf scans the whole surface, so blue from the opaque
  // text would hide a wrong fill here.
  SetBkMode(Dc, TRANSPARENT);
  TextOut(Dc, 10, 10, QStringLiteral("Hello"));
  EXPECT_EQ(BoxOf(kBlue), RECT{});
  EXPECT_NE(InkBox(), RECT{});
  SetBkMode(Dc, OPAQUE);
  TextOut(Dc, 10, 50, QStringLiteral("Hello"));
  SIZE s;
  GetTextExtentPoint32(Dc, QStringLiteral("Hello"), &s);
  // The fill covers the full extent from the reference point, so the blue box matches the measured
  // size on all four sides even though glyphs are drawn over it.
  EXPECT_EQ(BoxOf(kBlue), (RECT{10, 50, 10 + s.cx, 50 + s.cy}));
}

// Name becomes the suffix of the generated test's name, where gtest accepts only letters, digits
// and underscores. Height is passed on as lfHeight, so the negative values are em sizes.
struct CellCase {
  const char* Name;
  const char* Face;
  int Height;
};

class GdiTextCell : public RasterFixture, public ::testing::WithParamInterface<CellCase> {};

// Whatever the face and size, the opaque cell a text fills holds all of its ink: nothing drawn lies outside it.
TEST_P(GdiTextCell, OpaqueCellHoldsTheInk) {
  UseFont(GetParam().Height, QString::fromLatin1(GetParam().Face));
  // An accented capital reaches high, while g, j, p, q and y reach below the baseline, so the text
  // strains both the top and the bottom of the cell.
  const QString text = QStringLiteral("\u00C2gjpq|Wy");
  SetBkColor(Dc, kBlue);
  SetBkMode(Dc, OPAQUE);
  TextOut(Dc, 10, 10, text);
  SIZE s;
  GetTextExtentPoint32(Dc, text, &s);
  const RECT cell{10, 10, 10 + s.cx, 10 + s.cy};
  // Confirms that the background was filled from the top of the cell before the ink is compared
  // with it.
  ASSERT_EQ(BoxOf(kBlue).top, cell.top);
  // InkBox takes every pixel that is not white, so it includes the blue fill; only glyph pixels
  // beyond the fill can push the box past the cell. The right edge is not checked.
  const RECT ink = InkBox();
  EXPECT_GE(ink.top, cell.top);
  EXPECT_LE(ink.bottom, cell.bottom);
  EXPECT_GE(ink.left, cell.left);
}

INSTANTIATE_TEST_SUITE_P(
    FacesAndSizes, GdiTextCell,
    ::testing::Values(CellCase{"SansSmall", "Liberation Sans", -11}, CellCase{"SansLarge", "Liberation Sans", -20},
                      CellCase{"SerifSmall", "Liberation Serif", -11}, CellCase{"SerifLarge", "Liberation Serif", -20},
                      CellCase{"MonoSmall", "Liberation Mono", -11}, CellCase{"MonoLarge", "Liberation Mono", -27},
                      CellCase{"SansDefault", "Liberation Sans", -13}),
    [](const auto& info) { return std::string(info.param.Name); });

struct AlignCase {
  const char* Name;
  UINT Align;
};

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
  // With text and background in the same colour the glyphs leave no holes or blended edges, and
  // the blue box is exactly the cell.
  SetTextColor(Dc, kBlue);
  SetTextAlign(Dc, align);
  TextOut(Dc, 100, 60, QStringLiteral("Ref"));
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8).
  // Each field is therefore masked as a whole and compared for equality; testing single bits would
  // mistake centred text for right-aligned.
  const UINT h = align & (TA_CENTER | TA_RIGHT), v = align & TA_BASELINE;
  // Half the width is rounded down: a text 31 wide starts at 100 - 15 = 85.
  const int left = h == TA_RIGHT ? 100 - s.cx : h == TA_CENTER ? 100 - s.cx / 2 : 100;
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
  // Under TA_UPDATECP the coordinates given are ignored; 999 lies off the surface and would show
  // up in the position if it were used.
  TextOut(Dc, 999, 999, QStringLiteral("abc"));
  POINT cp;
  GetCurrentPositionEx(Dc, &cp);
  EXPECT_EQ(cp, (POINT{20 + s.cx, 30}));
  // Right-aligned text ends at the current position and moves it left by the advance, which undoes
  // the first call: from 20 + s.cx back to 20.
  SetTextAlign(Dc, TA_UPDATECP | TA_RIGHT);
  TextOut(Dc, 0, 0, QStringLiteral("abc"));
  GetCurrentPositionEx(Dc, &cp);
  EXPECT_EQ(cp, (POINT{20, 30}));
}

TEST_F(GdiRaster, ExtTextOutOpaqueFillsTheRectAndClippedCutsTheText) {
  UseFont(-30);
  SetBkMode(Dc, TRANSPARENT);
  SetBkColor(Dc, kBlue);
  // The rectangle is as wide as the em, so six W's run far past its right edge and must be cut at
  // 40.
  const RECT r{10, 10, 40, 50};
  ExtTextOut(Dc, 10, 10, ETO_CLIPPED, &r, QStringLiteral("WWWWWW"));
  const RECT ink = InkBox();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 40);
  const RECT r2{100, 10, 130, 20};
  // An empty string still fills the rectangle, and does so in TRANSPARENT mode, because ETO_OPAQUE
  // works independently of the background mode.
  ExtTextOut(Dc, 100, 10, ETO_OPAQUE, &r2, QString());
  EXPECT_EQ(BoxOf(kBlue), r2);
}

TEST_F(GdiRaster, EscapementTurnsTheTextCounterClockwiseAboutItsReferencePoint) {
  // Escapement is in tenths of a degree, so 900 is a quarter turn.
  UseFont(-20, QStringLiteral("Arial"), 900);
  SetBkMode(Dc, TRANSPARENT);
  SetTextAlign(Dc, TA_BASELINE | TA_LEFT);
  TextOut(Dc, 60, 110, QStringLiteral("WWWW"));
  SIZE s;
  // The extent is measured along the baseline whatever the angle, so s.cx limits how far the text
  // climbs above y = 110.
  GetTextExtentPoint32(Dc, QStringLiteral("WWWW"), &s);
  const RECT ink = InkBox();
  // Upwards from the reference point, glyphs to its left (the baseline is the right edge).
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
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
  // The last letter's side bearing leaves the ink somewhat short of the advance; one pixel over is
  // allowed, and less than eight short.
  EXPECT_LE(ink.right, 10 + s.cx + 1);
  EXPECT_GT(ink.right, 10 + s.cx - 8);
}

TEST_F(GdiRaster, MissingFaceFallsBackAndStillDraws) {
  UseFont(-13, QStringLiteral("No Such Face 12345"));
  TextOut(Dc, 5, 5, QStringLiteral("x"));
  EXPECT_NE(InkBox(), RECT{});
}

TEST(GdiFontMeasure, AdvancesScaleWithTheEmSizeOnEveryDevice) {
  LOGFONTW lf;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  const QString text = QStringLiteral("Unhinted advances keep a line the same length on screen and on paper");
  // 13 and 83 pixels are 10 points at 96 and 600 pixels per inch. Dividing by the em leaves the
  // advance per em pixel, which must agree within half a percent; advances rounded to whole pixels
  // at the small size would drift over a line this long.
  const double screen = TextAdvanceF(QFontFromLogFont(lf, 13), text) / 13;
  const double printer = TextAdvanceF(QFontFromLogFont(lf, 83), text) / 83;
  EXPECT_NEAR(screen / printer, 1.0, 0.005);
}

TEST(GdiFontNames, WindowsFacesResolveToMetricCompatibleOnes) {
  EXPECT_EQ(ResolveFaceName(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
  // The lookup ignores case.
  EXPECT_EQ(ResolveFaceName(QStringLiteral("times new roman")), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(ResolveFaceName(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(ResolveFaceName(QStringLiteral("MS Sans Serif")), QStringLiteral("Liberation Sans"));
  // An unknown name must still give some face, since callers need one to draw with.
  EXPECT_FALSE(ResolveFaceName(QStringLiteral("Unknown Face")).isEmpty());
}

} // namespace
} // namespace qel::test
