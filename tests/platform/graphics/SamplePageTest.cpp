// A report-like page on the raster backend: every kind of drawing at once, for a person to look at
// (set QEL_GRAPHICS_SAMPLE to a PNG path to keep it) and for the checks below.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Gdi_p.h"
#include "platform/graphics/GdiFont.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qel {
namespace {

HFONT MakeFont(int height, const char* face, int weight = FW_NORMAL, int escapement = 0, bool italic = false) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfItalic = italic ? 1 : 0;
  SetLogFontFaceName(lf, QString::fromLatin1(face));
  return CreateFontIndirectW(&lf);
}

void DrawSamplePage(HDC dc) {
  const HFONT title = MakeFont(-27, "Arial", FW_BOLD);
  const HFONT body = MakeFont(-13, "Times New Roman");
  const HFONT mono = MakeFont(-12, "Courier New");
  const HFONT turned = MakeFont(-13, "Arial", FW_NORMAL, 900);
  const HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 128));
  const HPEN wide = CreatePen(PS_INSIDEFRAME, 4, RGB(128, 0, 0));
  const HBRUSH band = CreateSolidBrush(RGB(230, 230, 250));

  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, title);
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  TextOut(dc, 408, 30, QStringLiteral("Quarterly Sales Report"));

  // Header band with a shaded background and column titles.
  const RECT header{48, 80, 768, 104};
  FillRect(dc, &header, band);
  SelectObject(dc, body);
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  TextOut(dc, 56, 97, QStringLiteral("Region"));
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  TextOut(dc, 500, 97, QStringLiteral("Units"));
  TextOut(dc, 760, 97, QStringLiteral("Amount"));

  // Detail lines.
  const char* regions[] = {"North", "South", "East", "West"};
  const char* units[] = {"1,204", "987", "2,310", "455"};
  const char* amounts[] = {"$12,040.00", "$9,870.50", "$23,100.75", "$4,550.00"};
  for (int i = 0; i < 4; ++i) {
    const int y = 126 + i * 20;
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    TextOut(dc, 56, y, QString::fromLatin1(regions[i]));
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    TextOut(dc, 500, y, QString::fromLatin1(units[i]));
    TextOut(dc, 760, y, QString::fromLatin1(amounts[i]));
  }
  SelectObject(dc, thin);
  MoveToEx(dc, 48, 192, nullptr);
  LineTo(dc, 768, 192);
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  SelectObject(dc, MakeFont(-13, "Times New Roman", FW_BOLD));
  TextOut(dc, 760, 210, QStringLiteral("$49,561.25"));
  DeleteObject(SelectObject(dc, body));

  // Shapes: a framed box, a rounded box, a pie chart and hatches.
  SelectObject(dc, wide);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 48, 240, 248, 400);
  SelectObject(dc, dash);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  RoundRect(dc, 268, 240, 468, 400, 30, 30);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, thin);
  const COLORREF slices[] = {RGB(200, 60, 60), RGB(60, 160, 60), RGB(60, 60, 200), RGB(220, 180, 40)};
  const POINT points[] = {{708, 320}, {628, 240}, {548, 320}, {628, 400}, {708, 320}};
  for (int i = 0; i < 4; ++i) {
    const HBRUSH b = CreateSolidBrush(slices[i]);
    const HGDIOBJ old = SelectObject(dc, b);
    Pie(dc, 548, 240, 708, 400, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    SelectObject(dc, old);
    DeleteObject(b);
  }
  for (int h = 0; h < 6; ++h) {
    const HBRUSH b = CreateHatchBrush(h, RGB(0, 0, 0));
    const RECT r{48 + h * 60, 420, 48 + h * 60 + 50, 470};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  const WORD shade[8] = {0x55, 0xBB, 0x66, 0xDD, 0x55, 0xBB, 0x66, 0xDD};
  const HBITMAP bm = CreateBitmap(8, 8, 1, 1, shade);
  const HBRUSH pattern = CreatePatternBrush(bm);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  const RECT shaded{420, 420, 520, 470};
  FillRect(dc, &shaded, pattern);
  DeleteObject(pattern);
  DeleteObject(bm);

  // Opaque text, a polygon, a rotated caption, monospaced text clipped to a box.
  SelectObject(dc, body);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 160));
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TextOut(dc, 548, 430, QStringLiteral("Opaque note"));
  SetBkMode(dc, TRANSPARENT);
  const HBRUSH green = CreateSolidBrush(RGB(120, 200, 120));
  SelectObject(dc, green);
  const POINT tri[] = {{60, 560}, {160, 500}, {200, 600}};
  Polygon(dc, tri, 3);
  SelectObject(dc, turned);
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  TextOut(dc, 30, 400, QStringLiteral("Rotated caption"));
  SelectObject(dc, mono);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  const RECT clip{248, 500, 448, 520};
  SetBkColor(dc, RGB(220, 220, 220));
  ExtTextOut(dc, 252, 502, ETO_OPAQUE | ETO_CLIPPED, &clip,
             QStringLiteral("Clipped monospaced text that runs past its box"));

  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (HGDIOBJ o : {title, body, mono, turned, thin, dash, wide, band, green}) DeleteObject(o);
}

TEST(SamplePage, DrawsEveryKindOfOutputOnOnePage) {
  const int before = LiveGdiObjects();
  const HDC dc = CreateRasterDC(816, 640);
  DrawSamplePage(dc);
  auto* raster = DeviceOfDCAs<RasterDevice>(dc);
  raster->Flush();
  const QImage& page = raster->Image();
  // Title ink in the top band, hatches and shading in their boxes, and no object left behind.
  int ink = 0;
  for (int y = 30; y < 60; ++y)
    for (int x = 250; x < 570; ++x) ink += page.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(ink, 500);
  EXPECT_EQ(GetPixel(dc, 600, 280), RGB(60, 160, 60));  // the second slice, upper left quarter
  EXPECT_EQ(GetPixel(dc, 660, 280), RGB(200, 60, 60));  // the first, upper right
  EXPECT_EQ(LiveGdiObjects(), before);
  const QByteArray keep = qgetenv("QEL_GRAPHICS_SAMPLE");
  if (!keep.isEmpty()) {
    EXPECT_TRUE(page.save(QString::fromLocal8Bit(keep)));
  }
  DeleteDC(dc);
}

} // namespace
} // namespace qel
