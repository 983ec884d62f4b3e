// The drawing helpers on the recording device (exact calls) and the raster device (pixels).
#include "output/QelUtil.h"

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiDevice.h"

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qel {
namespace {

// A recording context at the given resolution, deleted with the fixture.
class Recording {
public:
  explicit Recording(int dpi = 96, int technology = DT_RASDISPLAY)
      : DC(CreateRecordingDC(DeviceCaps::Surface(8 * dpi, 11 * dpi, dpi, dpi, technology))) {}
  ~Recording() { DeleteDC(DC); }
  QStringList Lines(const QStringList& names = {}) const { return DeviceOfDCAs<RecordingDevice>(DC)->Lines(names); }
  const std::vector<GdiCall>& Calls() const { return DeviceOfDCAs<RecordingDevice>(DC)->Calls(); }
  void Clear() { DeviceOfDCAs<RecordingDevice>(DC)->Clear(); }
  HDC DC;
};

// A monospaced font whose every character is exactly 12 pixels wide, so text widths add up.
HFONT MonoFont() {
  LOGFONTW lf;
  lf.lfHeight = -20;
  const QString face = QStringLiteral("Courier New");
  for (int i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face.at(i).unicode();
  return CreateFontIndirect(&lf);
}

int Width(HDC dc, const QString& s) {
  SIZE size;
  GetTextExtentPoint32(dc, s, &size);
  return size.cx;
}

// The x of each TextOut call in drawing order.
std::vector<int> TextXs(const Recording& r) {
  std::vector<int> xs;
  for (const GdiCall& c : r.Calls())
    if (c.Name == u"TextOut") xs.push_back(c.Args[0]);
  return xs;
}

TEST(QelScaleTest, EqualSizesAtFullScaleOnlySetTheMappingMode) {
  Recording r;
  QelScale(r.DC, 816, 1056, 816, 1056, 100, 100);
  EXPECT_EQ(r.Lines(), QStringList{QStringLiteral("SetMapMode(8)")});
  r.Clear();
  QelScale(r.DC, 816, 1056, 816, 1056, 50, 25);
  EXPECT_EQ(r.Lines(), (QStringList{QStringLiteral("SetMapMode(8)"), QStringLiteral("SetWindowExtEx(816,1056)"),
                                    QStringLiteral("SetViewportExtEx(408,264)")}));
  r.Clear();
  // Halves round to even.
  QelScale(r.DC, 10, 10, 5, 7, 50, 50);
  EXPECT_EQ(r.Lines().last(), QStringLiteral("SetViewportExtEx(2,4)"));
}

TEST(QelScaleTest, OriginAndRectangleGoToTheDeviceResolution) {
  Recording r(600);
  QelSetOrigin(r.DC, 96, 96, -96, -48);
  EXPECT_EQ(r.Lines(), QStringList{QStringLiteral("SetViewportOrgEx(-600,-300)")});
  EXPECT_EQ(QelScaleRect(r.DC, 96, 96, RECT{0, 0, 95, 95}, 100, 100), (RECT{0, 0, 599, 599}));
  // Origin and extent scale separately, both edges included.
  EXPECT_EQ(QelScaleRect(r.DC, 96, 96, RECT{96, 96, 191, 143}, 50, 200), (RECT{300, 1200, 599, 1799}));
}

TEST(QelDeviceQueryTest, PrinterGeometry) {
  const HDC dc = CreateInfoDC(DeviceCaps::Printer(4900, 6400, 600, 600, 50, 60, 50, 40));
  EXPECT_EQ(QelGetResolution(dc), (POINT{600, 600}));
  EXPECT_EQ(QelGetPhysicalSize(dc), (POINT{4900, 6400}));
  EXPECT_EQ(QelGetPhysicalOffset(dc), (POINT{50, 60}));
  EXPECT_EQ(QelGetPrintableSize(dc), (POINT{4800, 6300}));
  EXPECT_EQ(QelGetPrintableArea(dc), (RECT{50, 60, 4850, 6360}));
  EXPECT_FALSE(QelIsScreen(dc));
  DeleteDC(dc);
  for (const int tech : {DT_RASDISPLAY, DT_RASCAMERA, DT_METAFILE}) {
    const HDC s = CreateInfoDC(DeviceCaps::Surface(10, 10, 96, 96, tech));
    EXPECT_TRUE(QelIsScreen(s)) << tech;
    DeleteDC(s);
  }
}

struct CheckCase {
  const char* Name;
  RECT Box;
  TQelCheckStyle Style;
  QStringList Lines;
};

class QelCheckBoxTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(QelCheckBoxTest, StrokesAtTheMarginsAndTick) {
  const CheckCase& c = GetParam();
  Recording r;
  QelDrawCheckBox(r.DC, c.Box, c.Style, clRed, 3);
  EXPECT_EQ(r.Lines({QStringLiteral("MoveTo"), QStringLiteral("LineTo")}), c.Lines);
  // A solid pen of the thickness and colour, and the context's own pen again afterwards.
  const QStringList pens = r.Lines({QStringLiteral("SelectPen")});
  ASSERT_EQ(pens.size(), 2);
  EXPECT_EQ(pens[0], QStringLiteral("SelectPen(0,3,255)"));
  EXPECT_EQ(pens[1], QStringLiteral("SelectPen(0,0,0)"));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, QelCheckBoxTest,
    ::testing::Values(
        CheckCase{"Check20", RECT{0, 0, 19, 19}, acsCheck,
                  {"MoveTo(16,2)", "LineTo(10,18)", "LineTo(6,10)"}},
        CheckCase{"Cross20", RECT{0, 0, 19, 19}, acsCross,
                  {"MoveTo(2,2)", "LineTo(18,18)", "MoveTo(18,2)", "LineTo(2,18)"}},
        CheckCase{"CrossAtMinimumMargins", RECT{10, 20, 19, 29}, acsCross,
                  {"MoveTo(12,22)", "LineTo(18,28)", "MoveTo(18,22)", "LineTo(12,28)"}},
        CheckCase{"CheckAtMinimumTick", RECT{0, 0, 9, 9}, acsCheck, {"MoveTo(8,2)", "LineTo(6,8)", "LineTo(4,5)"}},
        CheckCase{"WideCheckTakesTickFromWidth", RECT{0, 0, 99, 19}, acsCheck,
                  {"MoveTo(80,2)", "LineTo(50,18)", "LineTo(30,10)"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(QelCheckBoxTest, UnknownStyleDrawsNothing) {
  Recording r;
  QelDrawCheckBox(r.DC, RECT{0, 0, 19, 19}, static_cast<TQelCheckStyle>(2), clRed, 1);
  EXPECT_TRUE(r.Lines().isEmpty());
}

struct ShadeCase {
  const char* Name;
  TQelShadePercent Shade;
  int TextPixels;  // of the 8 x 8 cell
};

class QelShadeTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(QelShadeTest, PatternTakesTextAndBackgroundColours) {
  const ShadeCase& c = GetParam();
  const HDC dc = CreateRasterDC(10, 10);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkColor(dc, RGB(0, 255, 0));
  SetBkMode(dc, OPAQUE);
  QelShadeRect(dc, RECT{0, 0, 8, 8}, c.Shade);
  int text = 0, other = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const COLORREF p = GetPixel(dc, x, y);
      if (p == RGB(0, 0, 255)) ++text;
      else if (p == RGB(0, 255, 0)) ++other;
    }
  EXPECT_EQ(text, c.TextPixels);
  EXPECT_EQ(text + other, 64);
  // Right and bottom edges are left out, and the background mode stays transparent.
  EXPECT_EQ(GetPixel(dc, 8, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Shades, QelShadeTest,
                         ::testing::Values(ShadeCase{"VeryDark", spVeryDark, 32}, ShadeCase{"Dark", spDark, 24},
                                           ShadeCase{"MedDark", spMedDark, 16}, ShadeCase{"Medium", spMedium, 10},
                                           ShadeCase{"MedLight", spMedLight, 4}, ShadeCase{"Light", spLight, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(QelShadeTest, VeryDarkIsACheckerboardAndNoneLeavesTheContextAlone) {
  const HDC dc = CreateRasterDC(8, 8);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  QelShadeRect(dc, RECT{0, 0, 8, 8}, spVeryDark);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // Row 0 is 01010101: the leftmost pixel takes the text colour.
      EXPECT_EQ(GetPixel(dc, x, y), (x + y) % 2 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
  DeleteDC(dc);
  Recording r;
  QelShadeRect(r.DC, RECT{0, 0, 8, 8}, spNone);
  EXPECT_TRUE(r.Lines().isEmpty());
}

struct SpreadCase {
  const char* Name;
  UINT Align;
};

class QelSetTextJustifyTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(QelSetTextJustifyTest, InteriorSpacesShareTheSlack) {
  Recording r;
  SelectObject(r.DC, MonoFont());
  SetTextAlign(r.DC, GetParam().Align);
  const QString text = QStringLiteral("a b c");
  const int w = Width(r.DC, text);
  const int cw = Width(r.DC, QStringLiteral("a"));
  ASSERT_EQ(w, 5 * cw);
  r.Clear();
  QelSetTextJustify(r.DC, 100, 10, text, w + 100);
  const std::vector<int> xs = TextXs(r);
  ASSERT_EQ(xs.size(), 5u);
  if (GetParam().Align == TA_RIGHT) {
    // Drawn from the last character: each ends where the previous one began, the spaces met
    // first take 49 more, then 50.
    EXPECT_EQ(xs, (std::vector<int>{100, 100 - cw, 100 - 2 * cw - 49, 100 - 3 * cw - 49, 100 - 4 * cw - 99}));
    EXPECT_EQ(xs.back() - cw, 100 - w - 99);
  } else {
    EXPECT_EQ(xs, (std::vector<int>{100, 100 + cw, 100 + 2 * cw + 49, 100 + 3 * cw + 49, 100 + 4 * cw + 99}));
    EXPECT_EQ(xs.back() + cw, 100 + w + 99);
  }
  // The alignment is given back as it was.
  EXPECT_EQ(GetTextAlign(r.DC), GetParam().Align);
  DeleteObject(SelectObject(r.DC, GetStockObject(SYSTEM_FONT)));
}

INSTANTIATE_TEST_SUITE_P(Alignments, QelSetTextJustifyTest,
                         ::testing::Values(SpreadCase{"Left", TA_LEFT}, SpreadCase{"Right", TA_RIGHT}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(QelSetTextJustifyTest, LeadingSpacesTakeAShareAndNegativeSlackNarrows) {
  Recording r;
  SelectObject(r.DC, MonoFont());
  const int cw = Width(r.DC, QStringLiteral("a"));
  r.Clear();
  // One interior space, but the leading space is met first and takes it.
  QelSetTextJustify(r.DC, 0, 0, QStringLiteral(" a b"), 4 * cw + 20);
  EXPECT_EQ(TextXs(r), (std::vector<int>{0, cw + 19, 2 * cw + 19, 3 * cw + 19}));
  r.Clear();
  // Ten pixels too narrow: the space shrinks.
  QelSetTextJustify(r.DC, 0, 0, QStringLiteral("a b"), 3 * cw - 10);
  EXPECT_EQ(TextXs(r), (std::vector<int>{0, cw, 2 * cw - 11}));
  DeleteObject(SelectObject(r.DC, GetStockObject(SYSTEM_FONT)));
}

struct JustifyCase {
  const char* Name;
  UINT Align;
  QString Text;
  bool EndParagraph;
  int X;
  RECT Full;
  // Expected x of the first and last characters, counted in character cells c and extra pixels.
  int FirstCells, FirstExtra, LastCells, LastExtra;
};

class QelTextJustifyTest : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(QelTextJustifyTest, PlacesTheLine) {
  const JustifyCase& c = GetParam();
  Recording r;
  SelectObject(r.DC, MonoFont());
  SetTextAlign(r.DC, c.Align);
  const int cw = Width(r.DC, QStringLiteral("a"));
  r.Clear();
  const RECT line{0, 0, 300, 20};
  QelTextJustify(r.DC, line, c.X, 5, c.Text, c.EndParagraph, c.Full);
  const std::vector<int> xs = TextXs(r);
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs.front(), c.X + c.FirstCells * cw + c.FirstExtra);
  EXPECT_EQ(xs.back(), c.X + c.LastCells * cw + c.LastExtra);
  EXPECT_EQ(GetTextAlign(r.DC), c.Align);
  DeleteObject(SelectObject(r.DC, GetStockObject(SYSTEM_FONT)));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, QelTextJustifyTest,
    ::testing::Values(
        // "a b" stretched to the line's right edge: the last character ends at 300.
        JustifyCase{"StretchedToTheRightEdge", TA_LEFT, "a b  ", false, 10, RECT{0, 0, 300, 20}, 0, 0, 0,
                    300 - 10 - 12},
        JustifyCase{"EndOfParagraphKeepsSpacing", TA_LEFT, "a b", true, 10, RECT{0, 0, 300, 20}, 0, 0, 2, 0},
        JustifyCase{"NoInteriorSpaceKeepsSpacing", TA_LEFT, "  ab", false, 10, RECT{0, 0, 300, 20}, 0, 0, 3, 0},
        JustifyCase{"RightAlignedEndsAtX", TA_RIGHT, "a b", true, 200, RECT{0, 0, 300, 20}, 0, 0, -2, 0},
        JustifyCase{"CentredIsCentredAgain", TA_CENTER, "abcd", true, 100, RECT{0, 0, 300, 20}, -2, 0, 1, 0},
        // The full rectangle cuts the natural width by ten pixels: the space narrows.
        JustifyCase{"FullRectNarrowsTheSpaces", TA_LEFT, "a b", true, 10, RECT{0, 0, 10 + 36 - 10, 20}, 0, 0, 2,
                    -10}),
    [](const auto& info) { return std::string(info.param.Name); });

// A proportional font with kerning pairs ("Av", "PA", "To") and fractional advances: a string of it
// measures other than its characters one by one, while the line is drawn one character at a time.
HFONT ProportionalFont() {
  LOGFONTW lf;
  lf.lfHeight = -13;
  const QString face = QStringLiteral("Arial");
  for (int i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face.at(i).unicode();
  return CreateFontIndirect(&lf);
}

struct SpacingCase {
  const char* Name;
  UINT Align;
  QString Text;
  bool EndParagraph;
};

class QelTextJustifySpacingTest : public ::testing::TestWithParam<SpacingCase> {};

// At natural spacing each character starts where the one before it ends, so that no space shrinks
// (a lost space runs two words together); stretched, the spaces only widen and the line ends at the
// rectangle's right edge.
TEST_P(QelTextJustifySpacingTest, CharactersFollowEachOtherAndSpacesNeverShrink) {
  const SpacingCase& c = GetParam();
  Recording r;
  SelectObject(r.DC, ProportionalFont());
  SetTextAlign(r.DC, c.Align);
  std::vector<int> widths;
  for (const QChar ch : c.Text) widths.push_back(Width(r.DC, QString(ch)));
  r.Clear();
  const int x = c.Align == TA_RIGHT ? 700 : c.Align == TA_CENTER ? 360 : 20;
  const RECT line{20, 0, 700, 20};
  QelTextJustify(r.DC, line, x, 5, c.Text, c.EndParagraph, line);
  const std::vector<int> xs = TextXs(r);
  ASSERT_EQ(xs.size(), static_cast<std::size_t>(c.Text.size()));
  const qsizetype n = c.Text.size();
  for (qsizetype k = 0; k + 1 < n; ++k) {
    // Drawn right to left, each character ends where the one after it begins.
    const qsizetype ch = c.Align == TA_RIGHT ? n - 1 - k : k;
    const int advance = c.Align == TA_RIGHT ? xs[k] - xs[k + 1] : xs[k + 1] - xs[k];
    SCOPED_TRACE(testing::Message() << "after '" << c.Text.mid(ch, 1).toStdString() << "' at " << ch);
    if (c.EndParagraph || c.Text.at(ch) != u' ') EXPECT_EQ(advance, widths[ch]);
    else EXPECT_GE(advance, widths[ch]);
  }
  if (!c.EndParagraph) EXPECT_EQ(xs.back() + widths.back(), line.right);
}

INSTANTIATE_TEST_SUITE_P(
    Kerned, QelTextJustifySpacingTest,
    ::testing::Values(SpacingCase{"PostCode", TA_LEFT, QStringLiteral("Port Avon PA3 9QT"), true},
                      SpacingCase{"LastWordsOfAParagraph", TA_LEFT,
                                  QStringLiteral("unless the customer cancels in writing."), true},
                      SpacingCase{"RightAligned", TA_RIGHT, QStringLiteral("To Avon PA3 9QT"), true},
                      SpacingCase{"Centred", TA_CENTER, QStringLiteral("Port Avon PA3 9QT"), true},
                      SpacingCase{"Stretched", TA_LEFT, QStringLiteral("To Avon, PA3 9QT, by AVA"), false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(QelShapeTest, ShapesAndPolygonsGoToTheirCalls) {
  Recording r;
  QelDrawShapeType(r.DC, dtArc, 0, 0, 10, 10, 10, 5, 0, 5);
  QelDrawShapeType(r.DC, dtChord, 0, 0, 10, 10, 10, 5, 0, 5);
  QelDrawShapeType(r.DC, dtPie, 0, 0, 10, 10, 10, 5, 0, 5);
  QelDrawShapeType(r.DC, static_cast<TQelDrawType>(3), 0, 0, 10, 10, 10, 5, 0, 5);
  const POINT pts[] = {{1, 2}, {3, 4}, {5, 6}};
  QelPolyDrawType(r.DC, ptPolygon, pts, 3);
  QelPolyDrawType(r.DC, ptPolyLine, pts, 3);
  QelPolyDrawType(r.DC, ptPolyLine, pts, 0);
  EXPECT_EQ(r.Lines(), (QStringList{"Arc(0,0,10,10,10,5,0,5)", "Chord(0,0,10,10,10,5,0,5)",
                                    "Pie(0,0,10,10,10,5,0,5)", "Polygon(3,1,2,3,4,5,6)", "Polyline(3,1,2,3,4,5,6)"}));
}

} // namespace
} // namespace qel
