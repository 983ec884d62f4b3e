// Barcode painters: the bars they fill and the lengths they report.
#include "output/QelCtrl.h"

#include "output/QelCanvas.h"

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace qel {
namespace {

struct Bar {
  int Left, Top, Right, Bottom;
  friend bool operator==(const Bar&, const Bar&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Bar& b) {
    return os << "(" << b.Left << "," << b.Top << "," << b.Right << "," << b.Bottom << ")";
  }
};

// The bars a painter fills on a recording context of the given resolution.
std::vector<Bar> Bars(TQelBarCode& code, const QString& text, int dpi = 96, int x = 0, int y = 0) {
  const HDC dc = CreateRecordingDC(DeviceCaps::Surface(4000, 4000, dpi, dpi));
  const HBRUSH brush = CreateSolidBrush(0);
  code.PrintDC(dc, brush, x, y, text);
  std::vector<Bar> bars;
  for (const GdiCall& c : DeviceOfDCAs<RecordingDevice>(dc)->Calls())
    if (c.Name == u"FillRect") bars.push_back(Bar{c.Args[0], c.Args[1], c.Args[2], c.Args[3]});
  DeleteObject(brush);
  DeleteDC(dc);
  return bars;
}

int Length(TQelBarCode& code, const QString& text, int dpi = 96) {
  const HDC dc = CreateInfoDC(DeviceCaps::Surface(100, 100, dpi, dpi));
  const int n = code.BarCodeLength(dc, text);
  DeleteDC(dc);
  return n;
}

TEST(Code39Test, StartCharacterHasTheStandardPattern) {
  TQel3of9BarCode code;
  code.Height = 40;
  const std::vector<Bar> bars = Bars(code, QStringLiteral("ab"), 96, 10, 5);
  // "*": narrow bar, wide space, narrow bar, narrow space, wide bar, narrow space, wide bar,
  // narrow space, narrow bar, then the narrow gap.
  ASSERT_GE(bars.size(), 5u);
  EXPECT_EQ(bars[0], (Bar{10, 5, 11, 45}));
  EXPECT_EQ(bars[1], (Bar{14, 5, 15, 45}));
  EXPECT_EQ(bars[2], (Bar{16, 5, 19, 45}));
  EXPECT_EQ(bars[3], (Bar{20, 5, 23, 45}));
  EXPECT_EQ(bars[4], (Bar{24, 5, 25, 45}));
}

struct Code39Case {
  const char* Name;
  QString Text;
  int Length;    // BarCodeLength with the defaults
  int Drawn;     // where the last bar ends
  size_t Count;  // bars drawn
};

class Code39LengthTest : public ::testing::TestWithParam<Code39Case> {};

TEST_P(Code39LengthTest, LengthCountsEveryCharacterDrawingSkipsUnknownOnes) {
  const Code39Case& c = GetParam();
  TQel3of9BarCode code;
  code.Height = 10;
  EXPECT_EQ(Length(code, c.Text), c.Length);
  const std::vector<Bar> bars = Bars(code, c.Text);
  ASSERT_EQ(bars.size(), c.Count);
  if (!bars.empty()) {
    EXPECT_EQ(bars.back().Right, c.Drawn);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, Code39LengthTest,
                         ::testing::Values(
                             // *, A, B, *: 4 x 16; the last element is the gap after the stop.
                             Code39Case{"LowerCaseIsCapitalised", "ab", 64, 63, 20},
                             Code39Case{"NumberSignIsSkipped", "A#", 64, 47, 15},
                             Code39Case{"Percent", "A%", 64, 63, 20}, Code39Case{"Empty", "", 32, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Code39Test, PercentSignHasNarrowBarsAndThreeWideSpaces) {
  TQel3of9BarCode code;
  code.Height = 10;
  const std::vector<Bar> bars = Bars(code, QStringLiteral("%"));
  ASSERT_EQ(bars.size(), 15u);
  // The second character starts at 16: bars at 16, 18, 22, 26, 30, all one pixel.
  const std::vector<int> lefts{bars[5].Left, bars[6].Left, bars[7].Left, bars[8].Left, bars[9].Left};
  EXPECT_EQ(lefts, (std::vector<int>{16, 18, 22, 26, 30}));
  for (int i = 5; i < 10; ++i) EXPECT_EQ(bars[i].Right - bars[i].Left, 1) << i;
}

TEST(Interleaved2of5Test, OddDigitsGetALeadingZero) {
  TQel2of5BarCode code;
  code.Height = 10;
  EXPECT_EQ(Length(code, QStringLiteral("12345")), 63);
  const std::vector<Bar> bars = Bars(code, QStringLiteral("12345"));
  // Start: narrow bar, narrow space, narrow bar, narrow space; then "01": the bars of 0
  // (n n w w n) interleaved with the spaces of 1 (w n n n w).
  ASSERT_GE(bars.size(), 7u);
  const std::vector<Bar> head(bars.begin(), bars.begin() + 7);
  EXPECT_EQ(head, (std::vector<Bar>{{0, 0, 1, 10}, {2, 0, 3, 10}, {4, 0, 5, 10}, {8, 0, 9, 10}, {10, 0, 13, 10},
                                    {14, 0, 17, 10}, {18, 0, 19, 10}}));
  // 2 start bars, 5 per pair, 2 stop bars; the narrow stop bar ends the code.
  EXPECT_EQ(bars.size(), 2u + 3 * 5 + 2);
  EXPECT_EQ(bars.back(), (Bar{62, 0, 63, 10}));
}

TEST(Interleaved2of5Test, NonDigitsDrawNothingButAreCounted) {
  TQel2of5BarCode code;
  EXPECT_EQ(Length(code, QStringLiteral("12a")), 45);
  EXPECT_TRUE(Bars(code, QStringLiteral("12a")).empty());
  EXPECT_TRUE(Bars(code, QString()).empty());
}

TEST(BarCodeTest, WidthsInThousandthsOfAnInchUseTheResolutionAlongTheCode) {
  TQel3of9BarCode code;
  code.WidthInInches_1000 = true;
  code.NarrowWidth = 10;
  code.WideWidth = 30;
  code.Height = 50;
  // 3 and 9 pixels at 300 per inch.
  EXPECT_EQ(Length(code, QStringLiteral("A"), 300), 3 * (3 * 9 + 7 * 3));
  const std::vector<Bar> bars = Bars(code, QStringLiteral("A"), 300);
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars[0], (Bar{0, 0, 3, 50}));
  TQel2of5BarCode two;
  two.WidthInInches_1000 = true;
  two.NarrowWidth = 10;
  two.WideWidth = 30;
  EXPECT_EQ(Length(two, QStringLiteral("12"), 300), 2 * (2 * 9 + 3 * 3) + 9 + 6 * 3);
}

TEST(BarCodeTest, VerticalCodesStackBarsDownward) {
  TQel3of9BarCode code;
  code.Vertical = true;
  code.Width = 100;
  code.Height = 7;  // ignored
  const std::vector<Bar> bars = Bars(code, QStringLiteral("1"), 96, 20, 30);
  ASSERT_GE(bars.size(), 2u);
  EXPECT_EQ(bars[0], (Bar{20, 30, 120, 31}));
  EXPECT_EQ(bars[1], (Bar{20, 34, 120, 35}));
  EXPECT_EQ(bars.back().Bottom, 30 + 3 * 16 - 1);
}

TEST(BarCodeTest, BarsTakeTheBrushesLook) {
  TQel2of5BarCode code;
  code.Height = 4;
  const HDC dc = CreateRasterDC(80, 8);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  code.PrintDC(dc, red, 0, 0, QStringLiteral("00"));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 4), RGB(255, 255, 255));
  DeleteObject(red);
  DeleteDC(dc);
}

TEST(BarCodeTest, PrintOnACanvasUsesItsBrush) {
  TQel3of9BarCode code;
  code.Height = 5;
  const HDC dc = CreateRasterDC(80, 8);
  TQelCanvas canvas;
  canvas.SetHandle(dc);
  LOGBRUSH red;
  red.lbStyle = BS_SOLID;
  red.lbColor = RGB(255, 0, 0);
  canvas.SetLogBrush(red);
  code.Print(canvas, 2, 1, QStringLiteral("1"));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 2, 6), RGB(255, 255, 255));
  canvas.SetHandle(0);
  DeleteDC(dc);
}

} // namespace
} // namespace qel
