// Raster operations: every ternary operation the canvas names, the sixteen mix modes of pens and
// brushes, colour into monochrome, on raster devices exactly and on vector devices as documented.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiFont.h"
#include "platform/graphics/Gdi_p.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Colours whose channels mix set and clear bits, so that every operation tells itself apart.
constexpr COLORREF kP = RGB(0xF0, 0x0F, 0x55), kS = RGB(0xCC, 0x33, 0xAA), kD = RGB(0xAA, 0xCC, 0x0F);

// The expected colour, channel by channel, from an operation on bytes.
COLORREF Expect(const std::function<unsigned(unsigned p, unsigned s, unsigned d)>& f) {
  // Runs the operation on one channel of all three colours. The mask is needed because ~ works on
  // a whole unsigned: ~0xAA is 0xFFFFFF55, of which only 0x55 belongs to the channel.
  const auto ch = [&](unsigned (*get)(COLORREF)) { return f(get(kP), get(kS), get(kD)) & 0xFF; };
  return RGB(ch([](COLORREF c) { return unsigned(GetRValue(c)); }), ch([](COLORREF c) { return unsigned(GetGValue(c)); }),
             ch([](COLORREF c) { return unsigned(GetBValue(c)); }));
}

struct Rop3Case {
  const char* Name;
  DWORD Rop;
  // Decides whether PatBlt can carry out the operation, as it has no source to read.
  bool UsesSource;
  // Decides whether a vector device can carry out the operation, as it has no pixels to read back.
  bool UsesDest;
  unsigned (*Result)(unsigned p, unsigned s, unsigned d);
};

// The flags must agree with the formula of their row, because the tests choose the expected
// outcome from them. For red, MERGEPAINT gives ~0xCC | 0xAA = 0x33 | 0xAA = 0xBB.
const Rop3Case kRop3Cases[] = {
    {"BLACKNESS", BLACKNESS, false, false, [](unsigned, unsigned, unsigned) { return 0u; }},
    {"WHITENESS", WHITENESS, false, false, [](unsigned, unsigned, unsigned) { return 0xFFu; }},
    {"DSTINVERT", DSTINVERT, false, true, [](unsigned, unsigned, unsigned d) { return ~d; }},
    {"PATCOPY", PATCOPY, false, false, [](unsigned p, unsigned, unsigned) { return p; }},
    {"PATINVERT", PATINVERT, false, true, [](unsigned p, unsigned, unsigned d) { return p ^ d; }},
    {"SRCCOPY", SRCCOPY, true, false, [](unsigned, unsigned s, unsigned) { return s; }},
    {"NOTSRCCOPY", NOTSRCCOPY, true, false, [](unsigned, unsigned s, unsigned) { return ~s; }},
    {"SRCAND", SRCAND, true, true, [](unsigned, unsigned s, unsigned d) { return s & d; }},
    {"SRCPAINT", SRCPAINT, true, true, [](unsigned, unsigned s, unsigned d) { return s | d; }},
    {"SRCINVERT", SRCINVERT, true, true, [](unsigned, unsigned s, unsigned d) { return s ^ d; }},
    {"SRCERASE", SRCERASE, true, true, [](unsigned, unsigned s, unsigned d) { return s & ~d; }},
    {"NOTSRCERASE", NOTSRCERASE, true, true, [](unsigned, unsigned s, unsigned d) { return ~(s | d); }},
    {"MERGECOPY", MERGECOPY, true, false, [](unsigned p, unsigned s, unsigned) { return p & s; }},
    {"MERGEPAINT", MERGEPAINT, true, true, [](unsigned, unsigned s, unsigned d) { return ~s | d; }},
    {"PATPAINT", PATPAINT, true, true, [](unsigned p, unsigned s, unsigned d) { return p | ~s | d; }},
};

// Sets up a destination filled with kD, a selected brush of kP and a 4 x 4 source of kS, so that
// any pixel of a blit combines the same three colours and one probe can stand for the area.
class Rop3 : public ::testing::TestWithParam<Rop3Case> {
protected:
  void SetUp() override {
    // Taken before anything is created, so that TearDown can compare against it and find objects
    // left behind.
    Objects = LiveGdiObjects();
    Dc = CreateRasterDC(40, 20);
    const RECT all{0, 0, 40, 20};
    Brush = CreateSolidBrush(kD);
    // FillRect takes the brush as an argument without selecting it, so it can be deleted right
    // away and the member reused for the pattern brush.
    FillRect(Dc, &all, Brush);
    DeleteObject(Brush);
    Brush = CreateSolidBrush(kP);
    OldBrush = SelectObject(Dc, Brush);
    Src = CreateCompatibleDC(Dc);
    // Made compatible with Dc and not with Src: a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap made to match that would lose the colour.
    Bitmap = CreateCompatibleBitmap(Dc, 4, 4);
    OldBitmap = SelectObject(Src, Bitmap);
    const RECT s{0, 0, 4, 4};
    const HBRUSH sb = CreateSolidBrush(kS);
    FillRect(Src, &s, sb);
    DeleteObject(sb);
  }
  void TearDown() override {
    // Bitmap and brush are deselected before they are deleted, since an object should not be
    // destroyed while a context uses it.
    SelectObject(Src, OldBitmap);
    DeleteObject(Bitmap);
    DeleteDC(Src);
    SelectObject(Dc, OldBrush);
    DeleteObject(Brush);
    DeleteDC(Dc);
    // GoogleTest runs TearDown even after a failed ASSERT in the test body, so the count is
    // compared then too.
    EXPECT_EQ(LiveGdiObjects(), Objects);
  }
  int Objects = 0;
  HDC Dc = 0, Src = 0;
  HBRUSH Brush = 0;
  HGDIOBJ OldBrush = 0, OldBitmap = 0;
  HBITMAP Bitmap = 0;
};

TEST_P(Rop3, IsExactOnARasterDevice) {
  const Rop3Case& c = GetParam();
  const COLORREF expected = Expect(c.Result);
  // The blit covers pixels 2 to 5 in both directions; (3, 3) is inside and (6, 6) is the first
  // diagonal pixel outside.
  ASSERT_TRUE(BitBlt(Dc, 2, 2, 4, 4, Src, 0, 0, c.Rop));
  EXPECT_EQ(GetPixel(Dc, 3, 3), expected) << "BitBlt";
  EXPECT_EQ(GetPixel(Dc, 6, 6), kD) << "outside the blit";
  // The source is doubled to 8 x 8, covering x 10 to 17 and y 2 to 9. The probes are the last
  // pixel inside, (17, 9), and its right neighbour.
  ASSERT_TRUE(StretchBlt(Dc, 10, 2, 8, 8, Src, 0, 0, 4, 4, c.Rop));
  EXPECT_EQ(GetPixel(Dc, 17, 9), expected) << "StretchBlt";
  EXPECT_EQ(GetPixel(Dc, 18, 9), kD);
  if (!c.UsesSource) {
    ASSERT_TRUE(PatBlt(Dc, 20, 2, 4, 4, c.Rop));
    EXPECT_EQ(GetPixel(Dc, 23, 5), expected) << "PatBlt";
  } else {
    // A refused call must also leave the destination alone, which is why the pixel is still kD.
    EXPECT_FALSE(PatBlt(Dc, 20, 2, 4, 4, c.Rop)) << "PatBlt takes no source";
    EXPECT_EQ(GetPixel(Dc, 23, 5), kD);
  }
}

// A vector device has no destination pixels: what does not read them is drawn, the rest fails.
TEST_P(Rop3, OnAVectorDeviceDrawsOrFails) {
  const Rop3Case& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const HDC pdf = CreatePdfDC(dir.filePath(QStringLiteral("rop.pdf")));
  ASSERT_NE(pdf, 0u);
  ASSERT_GT(StartDoc(pdf, QStringLiteral("rop")), 0);
  ASSERT_GT(StartPage(pdf), 0);
  // The fixture's brush is borrowed as the pattern here and deselected again below, because
  // TearDown deletes it.
  const HGDIOBJ old = SelectObject(pdf, Brush);
  // Only reading the destination matters here. MERGECOPY combines pattern and source and is still
  // drawn, while DSTINVERT, which needs neither, fails.
  EXPECT_EQ(BitBlt(pdf, 10, 10, 40, 40, Src, 0, 0, c.Rop), c.UsesDest ? 0 : 1);
  if (!c.UsesSource) {
    EXPECT_EQ(PatBlt(pdf, 60, 10, 40, 40, c.Rop), c.UsesDest ? 0 : 1);
  }
  SelectObject(pdf, old);
  EndPage(pdf);
  EndDoc(pdf);
  DeleteDC(pdf);
}

INSTANTIATE_TEST_SUITE_P(CopyModes, Rop3, ::testing::ValuesIn(kRop3Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct Rop2Case {
  const char* Name;
  int Mode;
  // May return set bits above the low byte, as ~ does, so callers mask the result with 0xFF.
  unsigned (*Result)(unsigned p, unsigned d);
};

// The rows stand in the numeric order of the modes: XorPen is the seventh and R2_XORPEN is 7,
// CopyPen is the thirteenth and R2_COPYPEN is 13.
const Rop2Case kRop2Cases[] = {
    {"Black", R2_BLACK, [](unsigned, unsigned) { return 0u; }},
    {"NotMergePen", R2_NOTMERGEPEN, [](unsigned p, unsigned d) { return ~(p | d); }},
    {"MaskNotPen", R2_MASKNOTPEN, [](unsigned p, unsigned d) { return ~p & d; }},
    {"NotCopyPen", R2_NOTCOPYPEN, [](unsigned p, unsigned) { return ~p; }},
    {"MaskPenNot", R2_MASKPENNOT, [](unsigned p, unsigned d) { return p & ~d; }},
    {"Not", R2_NOT, [](unsigned, unsigned d) { return ~d; }},
    {"XorPen", R2_XORPEN, [](unsigned p, unsigned d) { return p ^ d; }},
    {"NotMaskPen", R2_NOTMASKPEN, [](unsigned p, unsigned d) { return ~(p & d); }},
    {"MaskPen", R2_MASKPEN, [](unsigned p, unsigned d) { return p & d; }},
    {"NotXorPen", R2_NOTXORPEN, [](unsigned p, unsigned d) { return ~(p ^ d); }},
    {"Nop", R2_NOP, [](unsigned, unsigned d) { return d; }},
    {"MergeNotPen", R2_MERGENOTPEN, [](unsigned p, unsigned d) { return ~p | d; }},
    {"CopyPen", R2_COPYPEN, [](unsigned p, unsigned) { return p; }},
    {"MergePenNot", R2_MERGEPENNOT, [](unsigned p, unsigned d) { return p | ~d; }},
    {"MergePen", R2_MERGEPEN, [](unsigned p, unsigned d) { return p | d; }},
    {"White", R2_WHITE, [](unsigned, unsigned) { return 0xFFu; }},
};

class Rop2 : public ::testing::TestWithParam<Rop2Case> {};

TEST_P(Rop2, MixesPensAndBrushesOnARasterDevice) {
  const Rop2Case& c = GetParam();
  const int objects = LiveGdiObjects();
  const HDC dc = CreateRasterDC(40, 20);
  const RECT all{0, 0, 40, 20};
  const HBRUSH back = CreateSolidBrush(kD);
  FillRect(dc, &all, back);
  DeleteObject(back);
  const HPEN pen = CreatePen(PS_SOLID, 1, kP);
  const HBRUSH brush = CreateSolidBrush(kP);
  const HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  // SetROP2 returns the mode it replaces, so this also checks that a new context starts with
  // R2_COPYPEN.
  EXPECT_EQ(SetROP2(dc, c.Mode), R2_COPYPEN);
  // For R2_XORPEN the channels are 0xF0 ^ 0xAA = 0x5A, 0x0F ^ 0xCC = 0xC3 and 0x55 ^ 0x0F = 0x5A.
  const COLORREF expected = RGB(c.Result(GetRValue(kP), GetRValue(kD)) & 0xFF,
                                c.Result(GetGValue(kP), GetGValue(kD)) & 0xFF,
                                c.Result(GetBValue(kP), GetBValue(kD)) & 0xFF);
  // The right and bottom edges are excluded, so the figure covers 2 to 11. Each pixel may be mixed
  // only once: if the brush also filled under the outline, XOR would turn (2, 2) back into kD.
  EXPECT_TRUE(Rectangle(dc, 2, 2, 12, 12));
  EXPECT_EQ(GetPixel(dc, 2, 2), expected) << "the pen";
  EXPECT_EQ(GetPixel(dc, 6, 6), expected) << "the brush";
  EXPECT_EQ(GetPixel(dc, 12, 12), kD) << "outside";
  MoveToEx(dc, 20, 5, nullptr);
  EXPECT_TRUE(LineTo(dc, 30, 5));
  EXPECT_EQ(GetPixel(dc, 25, 5), expected) << "a line";
  EXPECT_EQ(GetPixel(dc, 25, 6), kD);
  // Mixed twice with XOR, a figure takes itself away again.
  if (c.Mode == R2_XORPEN) {
    // The mode is still XOR, and (d ^ p) ^ p is d again.
    EXPECT_TRUE(Rectangle(dc, 2, 2, 12, 12));
    EXPECT_EQ(GetPixel(dc, 6, 6), kD);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteDC(dc);
  EXPECT_EQ(LiveGdiObjects(), objects);
}

// What a vector device does, as the header states: copy, nothing for R2_NOP, else a failure.
TEST_P(Rop2, OnAVectorDeviceCopiesOrFails) {
  const Rop2Case& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const HDC pdf = CreatePdfDC(dir.filePath(QStringLiteral("rop2.pdf")));
  ASSERT_NE(pdf, 0u);
  ASSERT_GT(StartDoc(pdf, QStringLiteral("rop2")), 0);
  ASSERT_GT(StartPage(pdf), 0);
  SetROP2(pdf, c.Mode);
  // Modes that ignore the destination are not drawn for that reason alone: R2_BLACK, R2_WHITE and
  // R2_NOTCOPYPEN are expected to fail too.
  const bool drawn = c.Mode == R2_COPYPEN || c.Mode == R2_NOP;
  EXPECT_EQ(Rectangle(pdf, 10, 10, 100, 100), drawn ? 1 : 0);
  MoveToEx(pdf, 10, 10, nullptr);
  EXPECT_EQ(LineTo(pdf, 100, 100), drawn ? 1 : 0);
  EndPage(pdf);
  EndDoc(pdf);
  DeleteDC(pdf);
}

INSTANTIATE_TEST_SUITE_P(MixModes, Rop2, ::testing::ValuesIn(kRop2Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Colour into a monochrome bitmap: the source's background colour becomes white, all else black.
TEST(RopMono, ColourIntoMonochromeFollowsTheSourceBackground) {
  const int objects = LiveGdiObjects();
  const HDC screen = CreateRasterDC(8, 2);
  const RECT left{0, 0, 4, 2}, right{4, 0, 8, 2}, one{2, 0, 3, 2};
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(screen, &left, blue);
  FillRect(screen, &right, red);
  // Comes after the blue fill, which would otherwise cover it: column 2 lies inside the left half.
  FillRect(screen, &one, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Set on the source context, because its background colour decides which pixels turn white. The
  // background of mem plays no part in the expected result.
  SetBkColor(screen, RGB(0, 0, 255));
  const HDC mem = CreateCompatibleDC(screen);
  // No initial bits are given, so the values read below have to come from the blit.
  const HBITMAP mono = CreateBitmap(8, 2, 1, 1, nullptr);
  const HGDIOBJ old = SelectObject(mem, mono);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 8, 2, screen, 0, 0, SRCCOPY));
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  EXPECT_EQ(GetPixel(mem, 0, 0), white) << "the background colour";
  EXPECT_EQ(GetPixel(mem, 2, 1), black) << "white is not the background";
  EXPECT_EQ(GetPixel(mem, 5, 1), black) << "red";
  SelectObject(mem, old);
  DeleteObject(mono);
  DeleteDC(mem);
  DeleteObject(blue);
  DeleteObject(red);
  DeleteDC(screen);
  EXPECT_EQ(LiveGdiObjects(), objects);
}

// In a mode whose y axis points up, a rectangle ordered upward is a proper rectangle on the device.
TEST(RopMapping, FillRectOfAnUpwardRectangleFillsWhatItMapsTo) {
  const int objects = LiveGdiObjects();
  const HDC dc = CreateRasterDC(200, 200);
  SetMapMode(dc, MM_LOENGLISH);  // 100 units an inch: 96 pixels
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The y axis is flipped, so top 0 and bottom -100 become device rows 0 and 96, and the width of
  // 100 units becomes 96 pixels.
  const RECT upward{0, 0, 100, -100};
  EXPECT_TRUE(FillRect(dc, &upward, red));
  // Ordered downward in these units it is inverted on the device: nothing.
  const RECT downward{110, -110, 150, -10};
  // Top -110 maps to about row 106 and bottom -10 to about row 10, so the bottom lies above the
  // top. The call still succeeds. The later probe at (120, 50) is within the area that swapping
  // the edges would have filled.
  EXPECT_TRUE(FillRect(dc, &downward, red));
  SetMapMode(dc, MM_TEXT);  // probed in device pixels
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 95, 95), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 96, 50), RGB(255, 255, 255)) << "right edge excluded";
  EXPECT_EQ(GetPixel(dc, 50, 96), RGB(255, 255, 255)) << "bottom edge excluded";
  EXPECT_EQ(GetPixel(dc, 120, 50), RGB(255, 255, 255));
  DeleteObject(red);
  DeleteDC(dc);
  EXPECT_EQ(LiveGdiObjects(), objects);
}

// A font asked for with a width draws stretched to it, and its metrics say so: each width its own.
TEST(RopFontWidth, MetricsFollowTheStretchOfAnExplicitWidth) {
  const int objects = LiveGdiObjects();
  const HDC dc = CreateRasterDC(10, 10);
  // Builds a font that differs only in its width, reads the metrics and restores the old font
  // before deleting, so that calls do not affect one another.
  const auto metrics = [dc](LONG width) {
    LOGFONTW lf;
    lf.lfHeight = -20;
    lf.lfWidth = width;
    lf.lfWeight = FW_NORMAL;
    SetLogFontFaceName(lf, QStringLiteral("Liberation Sans"));
    const HFONT f = CreateFontIndirectW(&lf);
    const HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(f);
    return tm;
  };
  // Width 0 asks for the font's natural proportions, which serve as the base for the factors
  // below.
  const TEXTMETRICW natural = metrics(0);
  // Must stop the test on failure, as the value is a divisor in the loop.
  ASSERT_GT(natural.tmAveCharWidth, 0);
  for (LONG width : {natural.tmAveCharWidth * 2, natural.tmAveCharWidth * 3, LONG(natural.tmAveCharWidth / 2)}) {
    SCOPED_TRACE(width);
    const TEXTMETRICW wide = metrics(width);
    EXPECT_NEAR(wide.tmAveCharWidth, width, 1);
    // Computed from the width really asked for, since halving is an integer division: a natural
    // width of 9 gives 4, a factor of 0.44 and not 0.5.
    const double factor = static_cast<double>(width) / natural.tmAveCharWidth;
    // The natural maximum is a whole number, so its rounding error grows with the factor; one more
    // pixel allows for rounding the stretched value. At a factor of 3 the tolerance is 4.
    EXPECT_NEAR(wide.tmMaxCharWidth, natural.tmMaxCharWidth * factor, factor + 1);
    EXPECT_EQ(wide.tmHeight, natural.tmHeight) << "the height stays";
  }
  DeleteDC(dc);
  EXPECT_EQ(LiveGdiObjects(), objects);
}

} // namespace
} // namespace qel
