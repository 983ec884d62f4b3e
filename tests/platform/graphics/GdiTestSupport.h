/*
 * Gives each test a fresh drawing context and checks that the count of live GDI objects is back to
 * its starting value at the end. Objects passed through Own, as UsePen, UseBrush and UseFont do,
 * are deleted in TearDown before the context; a test that creates an object or a context any other
 * way must delete it itself. Px reads single pixels through the context, while Box scans the
 * context's whole surface image, and BoxOf and InkBox are Box with a fixed condition.
 */
#pragma once
// The raster context the device-context tests probe pixel by pixel (96 dpi, white), freed with its
// objects; a test fails when it leaves objects behind.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Gdi_p.h"
#include "platform/graphics/GdiFont.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace qel::test {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white raster context, freed with its objects.
class RasterFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // Read before the context is created, so the comparison in TearDown covers everything made
    // from here on.
    FObjectsBefore = LiveGdiObjects();
    Dc = CreateRasterDC(200, 120);
    ASSERT_NE(Dc, 0u);
  }
  void TearDown() override {
    for (HGDIOBJ o : FOwned) DeleteObject(o);
    DeleteDC(Dc);
    EXPECT_EQ(LiveGdiObjects(), FObjectsBefore) << "objects left behind";
  }
  HGDIOBJ Own(HGDIOBJ o) {
    FOwned.push_back(o);
    return o;
  }
  // Returns the result of SelectObject, not the new pen; UseFont below returns the font it made.
  HGDIOBJ UsePen(int style, int width, COLORREF c) { return SelectObject(Dc, Own(CreatePen(style, width, c))); }
  HGDIOBJ UseBrush(COLORREF c) { return SelectObject(Dc, Own(CreateSolidBrush(c))); }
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
  COLORREF Px(int x, int y) { return GetPixel(Dc, x, y); }
  // The bounding box (exclusive right/bottom) of the pixels that satisfy pred; empty when none.
  template <typename Pred> RECT Box(Pred pred) {
    // The bounds start inverted so that the first match replaces all four: a lone pixel at (3, 4)
    // gives {3, 4, 4, 5}. A left still at INT32_MAX means nothing matched.
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const QImage& img = *DeviceOfDC(Dc)->Surface();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        if (!pred(RGB(qRed(c), qGreen(c), qBlue(c)))) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    if (r.left == INT32_MAX) return RECT{};
    return r;
  }
  RECT BoxOf(COLORREF c) {
    return Box([c](COLORREF p) { return p == c; });
  }
  RECT InkBox() {
    return Box([](COLORREF p) { return p != kWhite; });
  }
  // within is half-open like the boxes above: {0, 0, 2, 2} visits four pixels.
  int Count(COLORREF c, const RECT& within) {
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
      for (int x = within.left; x < within.right; ++x) n += Px(x, y) == c;
    return n;
  }

  HDC Dc = 0;

private:
  std::vector<HGDIOBJ> FOwned;
  int FObjectsBefore = 0;
};


using GdiRaster = RasterFixture;

} // namespace qel::test
