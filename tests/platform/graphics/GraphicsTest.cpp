// Colours, fonts, pens and brushes of the framework, and the canvas drawing with them.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GdiFont.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(Colors, ColorToRgbResolvesSystemColoursOnly) {
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(clNavy), RGB(0, 0, 128));
  EXPECT_EQ(ColorToRGB(clWindowText), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
  // clNone is not a system colour, so its bits pass through unchanged.
  EXPECT_EQ(ColorToRGB(clNone), static_cast<COLORREF>(0x1FFFFFFF));
  // The high bit marks a system colour and the low bits hold its index, here 15 for COLOR_BTNFACE.
  EXPECT_EQ(clBtnFace, static_cast<TColor>(0x8000000F));
  // An index outside the system colour table gives 0, not an error.
  EXPECT_EQ(GetSysColor(200), 0u);
}

TEST(Colors, NamesRoundTrip) {
  // The last value has no name, so it makes the round trip through the hexadecimal form checked
  // below.
  for (TColor c : {clBlack, clRed, clBtnFace, clNone, clDefault, clWindowText, TColor(0x00123456)}) {
    TColor back = 0;
    ASSERT_TRUE(StringToColor(ColorToString(c), back)) << ColorToString(c).toStdString();
    EXPECT_EQ(back, c);
  }
  EXPECT_EQ(ColorToString(0x00123456), QStringLiteral("$00123456"));
  TColor c = 0;
  EXPECT_FALSE(StringToColor(QStringLiteral("clNoSuchColour"), c));
  // Nine hexadecimal digits do not fit in 32 bits; the text is refused, not cut down to its lower
  // digits.
  EXPECT_FALSE(StringToColor(QStringLiteral("$1FFFFFFFF"), c));
}

struct HeightCase {
  int Size;
  int Ppi;
  int Height;
};

class FontHeights : public ::testing::TestWithParam<HeightCase> {};

// The height is -(Size * Ppi / 72), rounded to the nearest pixel with halves going away from zero:
// 9 * 300 / 72 = 37.5 gives -38, and 10 * 600 / 72 = 83.3 gives -83. The size read back must
// survive that rounding.
TEST_P(FontHeights, HeightIsMinusMulDivOfSizeAndResolution) {
  const HeightCase& c = GetParam();
  TFont f;
  f.SetPixelsPerInch(c.Ppi);
  f.SetSize(c.Size);
  EXPECT_EQ(f.Height(), c.Height);
  EXPECT_EQ(f.Size(), c.Size);
  EXPECT_EQ(f.LogFont().lfHeight, c.Height);
}

INSTANTIATE_TEST_SUITE_P(Table, FontHeights,
                         ::testing::Values(HeightCase{10, 96, -13}, HeightCase{10, 600, -83}, HeightCase{8, 96, -11},
                                           HeightCase{12, 72, -12}, HeightCase{9, 300, -38}),
                         [](const auto& info) {
                           return "Size" + std::to_string(info.param.Size) + "At" + std::to_string(info.param.Ppi);
                         });

TEST(Fonts, DefaultIsEightPointMsSansSerif) {
  TFont f;
  EXPECT_EQ(f.Name(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_EQ(f.Charset(), DEFAULT_CHARSET);
}

TEST(Fonts, ChangesNotifyOnlyWhenSomethingChanges) {
  TFont f, g;
  int changes = 0;
  // Only f has a handler, so the changes made to g below are not counted.
  f.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  f.Assign(&g);
  f.SetSize(f.Size());
  f.SetName(f.Name());
  // A name that differs only in case is the same name, and an empty one is ignored; neither may
  // notify.
  f.SetName(QStringLiteral("ms sans serif"));
  f.SetName(QString());
  f.SetStyle(f.Style());
  EXPECT_EQ(changes, 0);
  // Two properties of g differ from f after this, so a count of one shows that Assign does not
  // notify per property.
  g.SetStyle({fsBold, fsItalic});
  g.SetColor(clRed);
  f.Assign(&g);
  EXPECT_EQ(changes, 1);  // once for the whole assignment
  f.Assign(&g);
  EXPECT_EQ(changes, 1);
  f.SetColor(clBlue);
  EXPECT_EQ(changes, 2);
}

TEST(Fonts, AssignAcrossResolutionsKeepsThePointSize) {
  TFont screen, printer;
  printer.SetPixelsPerInch(600);
  screen.SetSize(10);
  // The point size is carried over and the height worked out anew at 600 per inch. Copying the
  // height of -13 instead would print at about 1.6 points.
  printer.Assign(&screen);
  EXPECT_EQ(printer.Size(), 10);
  EXPECT_EQ(printer.Height(), -83);
  EXPECT_EQ(printer.PixelsPerInch(), 600);
}

TEST(Fonts, HandleGivesTheLogFontAndIsRemadeAfterAChange) {
  TFont f;
  f.SetName(QStringLiteral("Arial"));
  f.SetStyle({fsBold, fsUnderline});
  f.SetPitch(fpVariable);
  f.SetOrientation(900);
  const HFONT h = f.Handle();
  // Without a change in between, the same handle comes back.
  EXPECT_EQ(f.Handle(), h);
  LOGFONTW lf;
  ASSERT_EQ(GetObjectW(h, sizeof lf, &lf), static_cast<int>(sizeof lf));
  // The default 8 points at 96 per inch: 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 1);
  // The orientation is stored as the escapement, in the same tenths of a degree.
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH);
  EXPECT_EQ(LogFontFaceName(lf), QStringLiteral("Arial"));
  f.SetSize(20);
  // Callers must not keep a handle across a property change; a deleted one has object type 0. The
  // next call to Handle makes the new font, with 20 * 96 / 72 = 26.67 rounded to 27.
  EXPECT_EQ(GetObjectType(h), 0u) << "the old handle is deleted";
  GetObjectW(f.Handle(), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -27);
}

TEST(Fonts, SetHandleTakesAGdiFont) {
  LOGFONTW lf;
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  SetLogFontFaceName(lf, QStringLiteral("Courier New"));
  const HFONT h = CreateFontIndirectW(&lf);
  TFont f;
  f.SetHandle(h);
  EXPECT_EQ(f.Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(f.Height(), -20);
  EXPECT_TRUE(f.Style().Contains(fsBold));
  EXPECT_TRUE(f.Style().Contains(fsItalic));
  // The test made this font and deletes it itself; f has read its name, height and style from it.
  DeleteObject(h);
}

TEST(Pens, LogPenFollowsStyleWidthAndColour) {
  TPen p;
  EXPECT_EQ(p.Mode(), pmCopy);
  EXPECT_EQ(PenModeToRop2(pmCopy), R2_COPYPEN);
  EXPECT_EQ(PenModeToRop2(pmNotXor), R2_NOTXORPEN);
  // The loop depends on the TPenStyle values running without a gap from psSolid to psAlternate and
  // being numerically equal to the GDI pen styles. Reordering the enumeration breaks it.
  for (int s = psSolid; s <= psAlternate; ++s) {
    p.SetStyle(static_cast<TPenStyle>(s));
    EXPECT_EQ(p.LogPen().lopnStyle, static_cast<UINT>(s));
  }
  p.SetColor(clBtnShadow);
  p.SetWidth(3);
  LOGPEN lp;
  GetObject(p.Handle(), sizeof lp, &lp);
  // A LOGPEN keeps its width in a POINT of which only x is used.
  EXPECT_EQ(lp.lopnWidth.x, 3);
  // The system colour is resolved to real RGB by the time the GDI pen exists.
  EXPECT_EQ(lp.lopnColor, GetSysColor(COLOR_BTNSHADOW));
}

struct BrushCase {
  const char* Name;
  TBrushStyle Style;
  UINT GdiStyle;
  std::uint32_t Hatch;
};

class BrushStyles : public ::testing::TestWithParam<BrushCase> {};

TEST_P(BrushStyles, MapToGdiStylesAndHatches) {
  TBrush b;
  b.SetStyle(GetParam().Style);
  // The colour is set after the style on purpose of order: the Clear case still expects BS_NULL,
  // so setting a colour must not turn a clear brush solid.
  b.SetColor(clLime);
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(b.Handle(), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, GetParam().GdiStyle);
  // Styles without a pattern expect a hatch of 0.
  EXPECT_EQ(lb.lbHatch, GetParam().Hatch);
  EXPECT_EQ(lb.lbColor, RGB(0, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(AllStyles, BrushStyles,
                         ::testing::Values(BrushCase{"Solid", bsSolid, BS_SOLID, 0}, BrushCase{"Clear", bsClear, BS_NULL, 0},
                                           BrushCase{"Horizontal", bsHorizontal, BS_HATCHED, HS_HORIZONTAL},
                                           BrushCase{"Vertical", bsVertical, BS_HATCHED, HS_VERTICAL},
                                           BrushCase{"FDiagonal", bsFDiagonal, BS_HATCHED, HS_FDIAGONAL},
                                           BrushCase{"BDiagonal", bsBDiagonal, BS_HATCHED, HS_BDIAGONAL},
                                           BrushCase{"Cross", bsCross, BS_HATCHED, HS_CROSS},
                                           BrushCase{"DiagCross", bsDiagCross, BS_HATCHED, HS_DIAGCROSS}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Brushes, AssignOfAnEqualBrushNotifiesNothing) {
  TBrush a, b;
  int changes = 0;
  a.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  // Both brushes still have their defaults, so there is nothing to copy and nothing to report.
  a.Assign(&b);
  EXPECT_EQ(changes, 0);
  b.SetStyle(bsClear);
  a.Assign(&b);
  EXPECT_EQ(changes, 1);
}

TEST(GraphicsObjects, StockHandlesResetPenAndBrush) {
  TPen p;
  // Style and colour are moved away from solid and black first; otherwise the checks after
  // SetHandle would pass even if it did nothing.
  p.SetStyle(psDash);
  p.SetColor(clRed);
  p.SetHandle(GetStockObject(BLACK_PEN));
  EXPECT_EQ(p.Style(), psSolid);
  EXPECT_EQ(p.Color(), clBlack);
  TBrush b;
  b.SetHandle(GetStockObject(NULL_BRUSH));
  EXPECT_EQ(b.Style(), bsClear);
  // Goes the opposite way to the style table above: the hatch of a GDI brush is turned back into a
  // brush style.
  const HBRUSH h = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 255));
  b.SetHandle(h);
  EXPECT_EQ(b.Style(), bsBDiagonal);
  EXPECT_EQ(b.Color(), clBlue);
  DeleteObject(h);
}

TEST(GraphicsObjects, PublishTheirStoredProperties) {
  // Properties are found by their name as text, so renaming a published one breaks this lookup
  // without a compile error.
  EXPECT_NE(TFont::StaticClass().FindProperty(QStringLiteral("Height")), nullptr);
  EXPECT_NE(TPen::StaticClass().FindProperty(QStringLiteral("Mode")), nullptr);
  EXPECT_NE(TBrush::StaticClass().FindProperty(QStringLiteral("Style")), nullptr);
}

// ---- Canvas ----

class CanvasFixture : public ::testing::Test {
protected:
  void SetUp() override {
    Dc = CreateRasterDC(200, 100);
    Canvas = std::make_unique<TCanvas>(Dc);
  }
  void TearDown() override {
    // The canvas goes before its context, because it may still have its own objects selected
    // there.
    Canvas.reset();
    DeleteDC(Dc);
  }
  COLORREF Px(int x, int y) { return GetPixel(Dc, x, y); }
  HDC Dc = 0;
  std::unique_ptr<TCanvas> Canvas;
};

TEST_F(CanvasFixture, DrawsWithItsBrushAndPen) {
  Canvas->Brush()->SetColor(clRed);
  Canvas->FillRect(Rect(0, 0, 10, 10));
  // The right and bottom edges are exclusive: (9, 9) is the last pixel filled and (10, 10) stays
  // white.
  EXPECT_EQ(Px(9, 9), RGB(255, 0, 0));
  EXPECT_EQ(Px(10, 10), RGB(255, 255, 255));
  Canvas->Pen()->SetColor(clBlue);
  // With a clear brush Rectangle draws only its outline; the red brush would have filled the pixel
  // checked at (25, 25).
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Rectangle(20, 20, 30, 30);
  EXPECT_EQ(Px(20, 20), RGB(0, 0, 255));
  EXPECT_EQ(Px(25, 25), RGB(255, 255, 255));
}

TEST_F(CanvasFixture, TextOutMovesThePenToTheEndOfTheText) {
  Canvas->Font()->SetName(QStringLiteral("Arial"));
  const int w = Canvas->TextWidth(QStringLiteral("Total"));
  EXPECT_GT(w, 10);
  Canvas->TextOut(10, 10, QStringLiteral("Total"));
  // Only x advances, by the measured width; y stays at the top of the text where it was drawn.
  EXPECT_EQ(Canvas->PenPos(), (POINT{10 + w, 10}));
  // The height comes from the font and not from the letters, so "Total" and "x" measure the same.
  EXPECT_EQ(Canvas->TextHeight(QStringLiteral("Total")), Canvas->TextExtent(QStringLiteral("x")).cy);
}

TEST_F(CanvasFixture, TextRectFillsItsRectUnlessTheBrushIsClear) {
  Canvas->Brush()->SetColor(clYellow);
  Canvas->TextRect(Rect(0, 0, 50, 20), 2, 2, QStringLiteral("a"));
  // The pixel lies near the far corner, away from the letter at (2, 2), so only the background
  // fill can colour it.
  EXPECT_EQ(Px(48, 18), RGB(255, 255, 0));
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(Rect(100, 0, 150, 20), 102, 2, QStringLiteral("a"));
  EXPECT_EQ(Px(148, 18), RGB(255, 255, 255));
}

TEST_F(CanvasFixture, DrawAndStretchDrawUseTheGraphicsSizeAndAnExclusiveRect) {
  TBitmap bmp;
  bmp.SetSize(4, 3);
  bmp.Canvas()->Brush()->SetColor(clBlack);
  bmp.Canvas()->FillRect(Rect(0, 0, 4, 3));
  Canvas->Draw(10, 10, &bmp);
  // Four by three pixels at (10, 10) cover x 10 to 13 and y 10 to 12. The next pixel to the right
  // and the next one below must stay white.
  EXPECT_EQ(Px(13, 12), RGB(0, 0, 0));
  EXPECT_EQ(Px(14, 12), RGB(255, 255, 255));
  EXPECT_EQ(Px(13, 13), RGB(255, 255, 255));
  Canvas->StretchDraw(Rect(50, 50, 58, 56), &bmp);
  // The target is 8 by 6, twice the bitmap, and its last pixel is (57, 55).
  EXPECT_EQ(Px(57, 55), RGB(0, 0, 0));
  EXPECT_EQ(Px(58, 55), RGB(255, 255, 255));
  Canvas->Draw(0, 0, nullptr);  // nothing, no crash
}

TEST_F(CanvasFixture, ChangingTheHandleDeselectsFromTheOldContext) {
  Canvas->Brush()->SetColor(clRed);
  // Drawing is what selects the brush into the context, so something has to be drawn before the
  // selection can be checked.
  Canvas->FillRect(Rect(0, 0, 2, 2));
  const HBRUSH ours = Canvas->Brush()->Handle();
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_BRUSH), ours);
  Canvas->SetHandle(0);
  // Once the canvas has let go, the old context must not hold its brush any more, since the canvas
  // can delete that brush later.
  EXPECT_NE(GetCurrentObject(Dc, OBJ_BRUSH), ours);
}

} // namespace
} // namespace qel
