// Device-independent pictures, blits and bitmaps.
#include "tests/platform/graphics/GdiTestSupport.h"
namespace qel::test {
namespace {

TEST_F(GdiRaster, StretchDibitsDrawsBottomUpRowsFromTheBottom) {
  // 2 x 2, 24 bits: bottom row red, blue; top row black, white. Rows padded to 8 bytes.
  BITMAPINFO bmi;
  bmi.bmiHeader.biWidth = 2;
  bmi.bmiHeader.biHeight = 2;
  bmi.bmiHeader.biBitCount = 24;
  const BYTE bits[16] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0};
  SetStretchBltMode(Dc, COLORONCOLOR);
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
  EXPECT_EQ(StretchDIBits(Dc, 0, 0, 100, 100, 0, 0, 100, 100, bits, sizeof bits, &bmi, sizeof bmi.bmiHeader,
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(InkBox(), RECT{});
}

TEST_F(GdiRaster, BitBltCopiesFromACompatibleMemoryContext) {
  const HDC mem = CreateCompatibleDC(Dc);
  const HBITMAP bm = Own(CreateCompatibleBitmap(Dc, 10, 10));
  const HGDIOBJ old = SelectObject(mem, bm);
  EXPECT_NE(old, 0u);
  EXPECT_FALSE(DeleteObject(bm));  // still selected
  const RECT all{0, 0, 10, 10}, part{2, 2, 5, 5};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(mem, &part, static_cast<HBRUSH>(Own(CreateSolidBrush(kRed))));
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 10);
  BitBlt(Dc, 50, 60, 10, 10, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(BoxOf(kRed), (RECT{52, 62, 55, 65}));
  SelectObject(mem, old);
  DeleteDC(mem);
}

// A source rectangle reaching past the bitmap draws the bitmap's part only, where it maps to, and
// copies no more than the bitmap holds (a 1 x 1 bitmap blitted 20000 pixels square stays cheap).
TEST_F(GdiRaster, BltOfASourceBeyondTheBitmapDrawsOnlyTheBitmap) {
  const HDC mem = CreateCompatibleDC(Dc);  // holds the 1 x 1 monochrome bitmap, a 0 bit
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
  FillRect(Dc, &white, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(StretchBlt(Dc, 130, 0, -40, 20, colour, 0, 0, 20, 10, SRCCOPY));
  EXPECT_EQ(Box([](COLORREF c) { return c != kBlack; }), (RECT{110, 0, 130, 20}));
  EXPECT_EQ(BoxOf(kBlue), (RECT{128, 0, 130, 20}));
  SelectObject(colour, old);
  DeleteDC(colour);
}

TEST_F(GdiRaster, FlushedSurfacesCanBeCopiedWhileDrawingGoesOn) {
  const RECT a{0, 0, 5, 5}, b{10, 10, 15, 15};
  FillRect(Dc, &a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(GdiFlushDC(Dc));
  const QImage copy = *DeviceOfDC(Dc)->Surface();
  FillRect(Dc, &b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(GdiFlush());
  EXPECT_EQ(copy.pixel(12, 12), qRgb(255, 255, 255));
  EXPECT_EQ(copy.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(Px(12, 12), kBlack);
}

TEST_F(GdiRaster, BitBltWithoutASourceOnlyDoesPatternOperations) {
  EXPECT_FALSE(BitBlt(Dc, 0, 0, 10, 10, 0, 0, 0, SRCCOPY));
  EXPECT_EQ(InkBox(), RECT{});
  EXPECT_TRUE(BitBlt(Dc, 0, 0, 10, 10, 0, 0, 0, BLACKNESS));
  EXPECT_EQ(InkBox(), (RECT{0, 0, 10, 10}));
  EXPECT_TRUE(PatBlt(Dc, 0, 0, 10, 10, DSTINVERT));
  EXPECT_EQ(InkBox(), RECT{});
}

TEST_F(GdiRaster, CreateBitmapRefusesHugeOrOddFormats) {
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 1, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(8, 8, 2, 1, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(8, 8, 1, 3, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(0, 8, 1, 1, nullptr), 0u);
}

} // namespace
} // namespace qel::test
