// Hatch and pattern brushes and where their patterns start.
#include "tests/platform/graphics/GdiTestSupport.h"
#include <QPainter>

namespace qel::test {
namespace {

// Each hatch by its geometry in the 8 x 8 cell: which pixels are lines.
struct HatchCase {
  const char* Name;
  int Hatch;
  // Receives coordinates already reduced to 0..7 by the caller, so a predicate describes one cell
  // and never sees a device position.
  bool (*Line)(int x, int y);
};

const HatchCase kHatches[] = {
    {"Horizontal", HS_HORIZONTAL, [](int, int y) { return y == 3; }},
    {"Vertical", HS_VERTICAL, [](int x, int) { return x == 3; }},
    {"ForwardDiagonal", HS_FDIAGONAL, [](int x, int y) { return x == y; }},
    {"BackwardDiagonal", HS_BDIAGONAL, [](int x, int y) { return x == 7 - y; }},
    {"Cross", HS_CROSS, [](int x, int y) { return x == 3 || y == 3; }},
    {"DiagonalCross", HS_DIAGCROSS, [](int x, int y) { return x == y || x == 7 - y; }},
};

class GdiHatch : public RasterFixture, public ::testing::WithParamInterface<HatchCase> {};

TEST_P(GdiHatch, PatternIsAlignedToDevicePixelZero) {
  const HBRUSH b = Own(CreateHatchBrush(GetParam().Hatch, kBlack));
  SetBkMode(Dc, TRANSPARENT);
  // With a horizontal hatch the first line must fall on y = 11, since 11 % 8 is 3. A pattern
  // counted from the rectangle's own top would put it on y = 8.
  const RECT r{3, 5, 40, 30};  // deliberately not on the 8-pixel grid
  FillRect(Dc, &r, b);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const bool line = GetParam().Line(x % 8, y % 8);
      ASSERT_EQ(Px(x, y), line ? kBlack : kWhite) << "at " << x << "," << y;
    }
  // Pixel (2, 5) is on the backward diagonal, as 2 == 7 - 5, so in the two hatches with that
  // diagonal a fill starting one column early would blacken it.
  EXPECT_EQ(Px(2, 5), kWhite);
}

TEST_P(GdiHatch, OpaqueModePaintsTheGapsInTheBackgroundColour) {
  const HBRUSH b = Own(CreateHatchBrush(GetParam().Hatch, kBlack));
  SetBkMode(Dc, OPAQUE);
  SetBkColor(Dc, kBlue);
  const RECT r{0, 0, 16, 16};
  FillRect(Dc, &r, b);
  // The 16 x 16 rectangle has 256 pixels, so the sum leaves no room for white or blended ones. The
  // next check rules out a solid black fill.
  EXPECT_EQ(Count(kBlack, r) + Count(kBlue, r), 256);
  EXPECT_GT(Count(kBlue, r), 0);
}

INSTANTIATE_TEST_SUITE_P(AllHatches, GdiHatch, ::testing::ValuesIn(kHatches),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GdiPainter, PatternsStartAtDevicePixelZeroWhateverTheCallersBrushOrigin) {
  QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter painter(&img);
  // An origin that leaked into the pattern would move the lines from y = 3 and 11 to y = 5 and 13.
  painter.setBrushOrigin(3, 2);
  const HDC dc = CreatePainterDC(&painter, DeviceCaps::Surface(24, 24));
  const HBRUSH b = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  SetBkMode(dc, TRANSPARENT);
  const RECT r{0, 0, 16, 16};
  FillRect(dc, &r, b);
  DeleteDC(dc);
  DeleteObject(b);
  EXPECT_EQ(painter.brushOrigin(), QPoint(3, 2));  // the caller's painter is left as it was
  painter.end();
  for (int y = 0; y < 16; ++y) EXPECT_EQ(img.pixel(5, y) == qRgb(0, 0, 0), y % 8 == 3) << y;
}

TEST_F(GdiRaster, MonochromePatternBrushTakesTextAndBackgroundColours) {
  // A checkerboard of rows 0x55 / 0xAA, rows word-aligned.
  const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  // Each WORD is one row: the low byte holds its eight pixels and the high byte is padding.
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
      // Bit 7 is the leftmost pixel. At (5, 5) the row is 0xAA and the shift is 2, which gives 0,
      // so the text colour red is expected; set bits take the background colour.
      const bool one = (rows[y % 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(Px(x, y), one ? kBlue : kRed) << x << "," << y;
    }
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(b, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_PATTERN);
}

} // namespace
} // namespace qel::test
