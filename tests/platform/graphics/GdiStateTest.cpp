// Mapping modes, saved states and clipping.
#include "tests/platform/graphics/GdiTestSupport.h"
namespace qel::test {
namespace {

// Checks the drawing state of a device context: how origins and extents turn logical coordinates
// into pixels, what saving and restoring covers, and how the clip limits painting. A typical test
// sets some state, paints with a stock black brush and reads the result back as the bounding box
// of non-white pixels. The order of calls matters: a mapping mode is chosen before its extents, a
// save comes before the changes it must undo, and the clip is removed before pixels outside it are
// probed.
TEST_F(GdiRaster, ViewportOriginShiftsDrawing) {
  SetViewportOrgEx(Dc, 5, 7, nullptr);
  const RECT r{0, 0, 2, 2};
  FillRect(Dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(InkBox(), (RECT{5, 7, 7, 9}));
}

TEST_F(GdiRaster, AnisotropicMappingScalesWindowToViewport) {
  SetMapMode(Dc, MM_ANISOTROPIC);
  SetWindowExtEx(Dc, 100, 100, nullptr);
  SetViewportExtEx(Dc, 200, 300, nullptr);
  SetWindowOrgEx(Dc, 10, 10, nullptr);
  // Device = (logical - window origin) * viewport extent / window extent. The corner (20, 20)
  // gives x = 10 * 200 / 100 = 20 and y = 10 * 300 / 100 = 30, and (10, 10) lands on pixel zero.
  const RECT r{10, 10, 20, 20};
  FillRect(Dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(InkBox(), (RECT{0, 0, 20, 30}));
  POINT p{20, 20};
  LPtoDP(Dc, &p, 1);
  EXPECT_EQ(p, (POINT{20, 30}));
  // The inverse mapping must return the starting point, so p is reused rather than reset.
  DPtoLP(Dc, &p, 1);
  EXPECT_EQ(p, (POINT{20, 20}));
}

TEST_F(GdiRaster, ExtentsAreIgnoredInTextModeAndKeptWhenSwitching) {
  SetWindowExtEx(Dc, 100, 100, nullptr);
  SetViewportExtEx(Dc, 200, 200, nullptr);
  SIZE s;
  GetViewportExtEx(Dc, &s);
  EXPECT_EQ(s, (SIZE{1, 1}));
  // Unlike the extents, the origin does count in text mode, and it must outlive both mode switches
  // below.
  SetViewportOrgEx(Dc, 3, 4, nullptr);
  SetMapMode(Dc, MM_ANISOTROPIC);
  GetWindowExtEx(Dc, &s);
  // The 100 and 200 asked for in text mode were dropped, not stored for later, so the scale starts
  // at one to one.
  EXPECT_EQ(s, (SIZE{1, 1}));
  SetViewportExtEx(Dc, 2, 2, nullptr);
  SetMapMode(Dc, MM_TEXT);
  POINT o;
  GetViewportOrgEx(Dc, &o);
  EXPECT_EQ(o, (POINT{3, 4}));
  GetViewportExtEx(Dc, &s);
  EXPECT_EQ(s, (SIZE{1, 1}));
}

TEST_F(GdiRaster, SaveDcAndRestoreDcBringBackTheState) {
  const HFONT font = UseFont(-20);
  SetTextColor(Dc, kRed);
  const int depth = SaveDC(Dc);
  EXPECT_EQ(depth, 1);
  SetTextColor(Dc, kBlue);
  SetViewportOrgEx(Dc, 10, 10, nullptr);
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
  IntersectClipRect(Dc, 0, 0, 5, 5);
  SetTextAlign(Dc, TA_BASELINE | TA_RIGHT);
  EXPECT_EQ(SaveDC(Dc), 2);
  SetBkMode(Dc, TRANSPARENT);
  // A negative level counts back from the newest save, so -1 undoes only the background mode; the
  // positive level below names the first save by its number.
  EXPECT_TRUE(RestoreDC(Dc, -1));
  EXPECT_EQ(GetBkMode(Dc), OPAQUE);
  EXPECT_TRUE(RestoreDC(Dc, depth));
  EXPECT_EQ(GetTextColor(Dc), kRed);
  EXPECT_EQ(GetTextAlign(Dc), TA_LEFT | TA_TOP);
  EXPECT_EQ(GetCurrentObject(Dc, OBJ_FONT), font);
  POINT o;
  GetViewportOrgEx(Dc, &o);
  EXPECT_EQ(o, (POINT{0, 0}));
  const RECT r{0, 0, 20, 20};
  FillRect(Dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(InkBox(), (RECT{0, 0, 20, 20}));  // the clip went with the restore
  EXPECT_FALSE(RestoreDC(Dc, -1));            // nothing left to restore
  EXPECT_FALSE(RestoreDC(Dc, 0));
}

TEST_F(GdiRaster, RestoreDcBringsBackEveryPieceOfState) {
  const HPEN pen = Own(CreatePen(PS_DOT, 0, kRed));
  const HBRUSH brush = Own(CreateSolidBrush(kBlue));
  const HFONT font = UseFont(-20);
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
  const HPALETTE oldPalette = SelectPalette(Dc, palette, 0);
  // The clip is set after the mapping, so its corners are scaled; the box is read back now to be
  // compared under the same mapping later.
  IntersectClipRect(Dc, 1, 2, 11, 12);
  RECT clip;
  GetClipBox(Dc, &clip);

  ASSERT_EQ(SaveDC(Dc), 1);
  SelectObject(Dc, GetStockObject(BLACK_PEN));
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(Dc, kBlack);
  SetBkColor(Dc, kWhite);
  SetBkMode(Dc, OPAQUE);
  SetTextAlign(Dc, TA_LEFT | TA_TOP);
  MoveToEx(Dc, 0, 0, nullptr);
  // Going to text mode also brings the extents back to 1, so they differ from the saved 3, 4 and
  // 6, 12 without calls of their own.
  SetMapMode(Dc, MM_TEXT);
  SetWindowOrgEx(Dc, 0, 0, nullptr);
  SetViewportOrgEx(Dc, 0, 0, nullptr);
  SetStretchBltMode(Dc, HALFTONE);
  SetROP2(Dc, R2_COPYPEN);
  SetPolyFillMode(Dc, ALTERNATE);
  SelectPalette(Dc, oldPalette, 0);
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
  // Puts stock objects and the former palette back in place of the ones created for this test.
  SelectObject(Dc, GetStockObject(BLACK_PEN));
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  SelectObject(Dc, GetStockObject(SYSTEM_FONT));
  SelectPalette(Dc, oldPalette, 0);
}

TEST_F(GdiRaster, RestoreDcGivesAMemoryContextItsBitmapBack) {
  const HDC mem = CreateCompatibleDC(Dc);
  const HBITMAP a = Own(CreateCompatibleBitmap(Dc, 10, 10));
  const HBITMAP b = Own(CreateCompatibleBitmap(Dc, 20, 30));
  const HGDIOBJ old = SelectObject(mem, a);
  ASSERT_EQ(SaveDC(mem), 1);
  EXPECT_EQ(SelectObject(mem, b), a);
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 20);
  EXPECT_TRUE(RestoreDC(mem, -1));
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BITMAP), a);
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 10);
  const RECT r{0, 0, 3, 3};
  FillRect(mem, &r, static_cast<HBRUSH>(Own(CreateSolidBrush(kRed))));
  GdiFlushDC(mem);
  EXPECT_EQ(BitmapImage(a).pixel(1, 1), qRgb(255, 0, 0));  // drawing goes to the restored bitmap
  EXPECT_TRUE(DeleteObject(b));                            // and the other one is free again
  // Refused because the restore selected this bitmap again.
  EXPECT_FALSE(DeleteObject(a));
  // A saved bitmap deleted meanwhile is not brought back.
  const HBITMAP c = CreateCompatibleBitmap(Dc, 5, 5);
  ASSERT_EQ(SaveDC(mem), 1);
  SelectObject(mem, c);
  SelectObject(mem, old);
  // Held by the saved level but selected nowhere, so the deletion succeeds.
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(RestoreDC(mem, 1));
  // With its saved bitmap gone, the restore still succeeds and leaves the current bitmap selected.
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BITMAP), old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(c));
}

TEST_F(GdiRaster, ClippingByIntersectExcludeAndRegion) {
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(IntersectClipRect(Dc, 10, 10, 50, 50), SIMPLEREGION);
  // Cutting a hole leaves a region that is no longer one rectangle, hence the different return
  // value. The bounding box stays the same.
  EXPECT_EQ(ExcludeClipRect(Dc, 20, 20, 30, 30), COMPLEXREGION);
  const RECT all{0, 0, 200, 120};
  FillRect(Dc, &all, black);
  EXPECT_EQ(InkBox(), (RECT{10, 10, 50, 50}));
  EXPECT_EQ(Px(25, 25), CLR_INVALID);  // outside the clip
  RECT box;
  GetClipBox(Dc, &box);
  EXPECT_EQ(box, (RECT{10, 10, 50, 50}));
  const HRGN rgn = Own(CreateRectRgn(100, 100, 110, 110));
  // Selecting a region replaces the clip instead of narrowing it: this one does not meet the old
  // box, yet it is not empty.
  EXPECT_EQ(SelectClipRgn(Dc, rgn), SIMPLEREGION);
  FillRect(Dc, &all, black);
  // A null region removes the clip, which the probes below need, since reading outside it gives
  // CLR_INVALID.
  SelectClipRgn(Dc, 0);
  EXPECT_EQ(Px(25, 25), kWhite);
  EXPECT_EQ(Px(105, 105), kBlack);
  EXPECT_EQ(Px(111, 105), kWhite);
  FillRect(Dc, &all, black);
  EXPECT_EQ(Px(199, 0), kBlack);
}

} // namespace
} // namespace qel::test
