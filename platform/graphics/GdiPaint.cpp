/*
 * Prepares the painter for a drawing call and turns GDI pens and brushes into their Qt
 * counterparts. With R2_COPYPEN a Paint hands out the device's own painter; with other mix modes
 * that draw, it hands out a painter on a transparent layer. The destructor then combines that
 * layer with the device pixels, so the result appears only when the Paint goes out of scope. Pen
 * and brush colours, widths and patterns are worked out from the context at the time of drawing.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"
#include "platform/graphics/GdiRop_p.h"

#include <algorithm>
#include <iterator>

namespace qel::GdiPrivate {

// Gives the surface only under an identity transform, because the mixing code takes painter
// coordinates and image pixels to be the same.
QImage* RasterSurface(DeviceContext& dc, QPainter* painter) {
  QImage* image = dc.Device->Surface();
  if (!image || !painter || !painter->transform().isIdentity()) return nullptr;
  return image;
}

namespace {

void Prepare(QPainter* p, const DeviceContext& dc) {
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::TextAntialiasing, true);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Patterns start at device pixel (0, 0), whatever origin a caller's painter had.
  p->setBrushOrigin(0, 0);
  // Intersecting keeps a clip that the painter already had.
  if (dc.S.HasClip) p->setClipRegion(dc.S.Clip, Qt::IntersectClip);
}

} // namespace

// FPainter ends up null in three cases: the device has no painter, the mode is R2_NOP, or mixing
// is impossible. Only the last sets FRefused, which is how callers tell a failure from having
// nothing to draw.
Paint::Paint(DeviceContext& dc, Kind kind) : FPainter(dc.Device->Painter()), FDc(dc) {
  if (!FPainter) return;
  FPainter->save();
  Prepare(FPainter, dc);
  FMode = kind == Mixed ? dc.S.Rop2 : R2_COPYPEN;
  if (FMode < R2_BLACK || FMode > R2_WHITE) FMode = R2_COPYPEN;
  if (FMode == R2_COPYPEN) return;
  // The saved painter is kept here for Mix and for the final restore, while FPainter is freed to
  // point at the layer.
  FDevice = FPainter;
  FPainter = nullptr;
  if (FMode == R2_NOP) return;  // draws nothing, by definition
  QImage* surface = RasterSurface(dc, FDevice);
  if (!surface) {
    FRefused = true;  // a vector device has no destination pixels to mix with
    return;
  }
  // The figure is drawn on a clear layer, then mixed into the pixels it covers.
  FLayer = QImage(surface->size(), QImage::Format_ARGB32_Premultiplied);
  FLayer.fill(Qt::transparent);
  FLayerPainter = std::make_unique<QPainter>(&FLayer);
  Prepare(FLayerPainter.get(), dc);
  FPainter = FLayerPainter.get();
}

Paint::~Paint() {
  if (FLayerPainter) {
    // Painting on the layer must have ended before Mix reads it. The device painter is restored
    // last, which also undoes the composition mode that Mix sets.
    FLayerPainter->end();
    Mix();
  }
  if (FDevice)
    FDevice->restore();
  else if (FPainter)
    FPainter->restore();
}

void Paint::Mix() {
  QImage* surface = RasterSurface(FDc, FDevice);
  if (!surface) return;
  // The bounds start inside out, so the first covered pixel sets them all; bottom staying at -1
  // means that nothing was painted.
  int top = FLayer.height(), bottom = -1, left = FLayer.width(), right = -1;
  for (int y = 0; y < FLayer.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(FLayer.constScanLine(y));
    for (int x = 0; x < FLayer.width(); ++x)
      if (qAlpha(row[x]) >= 0x80) {
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  }
  if (bottom < 0) return;
  const QRect box(QPoint(left, top), QPoint(right, bottom));
  QImage pixels = surface->copy(box).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Pixels in the box that the layer does not cover pass through unchanged, so drawing the whole
  // box puts them back as they were.
  ApplyRop2(pixels, FLayer.copy(box), FMode);
  // Drawn through the device's painter, never by writing into a surface it is painting on.
  FDevice->setCompositionMode(QPainter::CompositionMode_Source);
  FDevice->drawImage(box.topLeft(), pixels);
}

// Dark pixels take the text colour and light ones the background colour, with grey 128 counting as
// light. The format must have 32 bits per pixel, since rows are read as QRgb.
QImage MonochromeInColours(const QImage& image, QImage::Format format, const DcState& s) {
  QImage out = image.convertToFormat(format);
  const QRgb fg = ToQColor(s.TextColor).rgba();
  const QRgb bg = ToQColor(s.BkColor).rgba();
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) row[x] = qGray(row[x]) >= 128 ? bg : fg;
  }
  return out;
}

// Falls back to the black stock pen when the selected handle yields no pen.
PenSpec CurrentPen(const DeviceContext& dc) {
  const GdiObject* p = ObjOf(dc.S.Pen, OBJ_PEN);
  if (!p) p = ObjOf(Stock(BLACK_PEN), OBJ_PEN);
  PenSpec spec;
  const UINT style = p->Pen.lopnStyle & PS_STYLE_MASK;
  if (style == PS_NULL) return spec;
  spec.Null = false;
  spec.Style = style;
  // The width follows the horizontal scale and is at least one pixel: 3 units at half scale round
  // to 2 pixels, and a width of 0 becomes 1.
  spec.Width = std::clamp(Magnitude(MapW(dc.S, p->Pen.lopnWidth.x)), 1, kMaxPenWidth);
  spec.Color = ToQColor(p->Pen.lopnColor);
  return spec;
}

// Alternating dash and gap lengths, in pen widths and so in pixels for a one-pixel pen; empty
// means solid. StrokeLine needs whole numbers that end with a gap, because it sums them to a
// period (9 + 6 + 3 + 6 = 24) and mirrors them.
QVector<qreal> DashPattern(UINT style) {
  switch (style) {
  case PS_DASH: return {18, 6};
  case PS_DOT: return {3, 3};
  case PS_DASHDOT: return {9, 6, 3, 6};
  case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
  case PS_ALTERNATE: return {1, 1};
  default: return {};
  }
}

// The Qt pen for a GDI pen; gapColor set gives a solid pen in that colour (for opaque gaps).
QPen ToQPen(const PenSpec& spec, std::optional<QColor> gapColor) {
  QPen pen(gapColor ? *gapColor : spec.Color);
  if (spec.Cosmetic()) {
    pen.setWidth(1);
    // A flat cap keeps dashes to their stated length; a square or round one would run into the
    // gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const QVector<qreal> dashes = DashPattern(spec.Style);
    if (!dashes.isEmpty() && !gapColor) pen.setDashPattern(dashes);
  } else {
    pen.setWidth(spec.Width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(spec.Style == PS_INSIDEFRAME ? Qt::MiterJoin : Qt::RoundJoin);
  }
  return pen;
}

const COLORREF kSysColors[31] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(212, 208, 200)};

// 8 x 8 hatch rows, most significant bit leftmost; 1 bits are the hatch lines.
const BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL "/"
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// The Qt brush for a GDI brush on this context; none for a null brush.
std::optional<QBrush> ToQBrush(const DeviceContext& dc, HBRUSH h) {
  // Handles 1 to 31 stand for a system colour index plus one, which leaves 0 free to mean no
  // brush: handle 6 selects entry 5, white.
  if (h >= 1 && h <= std::size(kSysColors)) return QBrush(ToQColor(kSysColors[h - 1]));
  const GdiObject* b = ObjOf(h, OBJ_BRUSH);
  if (!b) return std::nullopt;
  switch (b->Brush.lbStyle) {
  case BS_SOLID: return QBrush(ToQColor(b->Brush.lbColor));
  case BS_HATCHED: {
    const UINT hatch = std::min<UINT>(b->Brush.lbHatch, HS_DIAGCROSS);
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QRgb line = ToQColor(b->Brush.lbColor).rgba();
    // In transparent mode the gaps have zero alpha, so what lies beneath shows between the lines.
    const QRgb gap = dc.S.BkMode == OPAQUE ? ToQColor(dc.S.BkColor).rgba() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) tile.setPixel(x, y, (kHatch[hatch][y] >> (7 - x)) & 1 ? line : gap);
    return QBrush(tile);
  }
  case BS_PATTERN:
  case BS_DIBPATTERN: {
    if (b->Image.isNull()) return QBrush(ToQColor(b->Brush.lbColor));
    if (!b->Mono) return QBrush(b->Image);
    // Coloured on each request, so a monochrome pattern follows the text and background colours in
    // force when it is used.
    return QBrush(MonochromeInColours(b->Image, QImage::Format_ARGB32_Premultiplied, dc.S));
  }
  default: return std::nullopt;
  }
}

// The white fallback covers only a handle that yields no brush. A brush object of null style still
// gives no value, and callers then skip the fill.
std::optional<QBrush> CurrentBrush(const DeviceContext& dc) {
  HBRUSH h = dc.S.Brush;
  if (!ObjOf(h, OBJ_BRUSH)) h = Stock(WHITE_BRUSH);
  return ToQBrush(dc, h);
}

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

COLORREF GetSysColor(int index) {
  // The 0 returned here is also the value of black, so callers cannot tell a bad index from a
  // black entry.
  if (index < 0 || index >= static_cast<int>(std::size(kSysColors))) return 0;
  return kSysColors[index];
}

} // namespace qel
