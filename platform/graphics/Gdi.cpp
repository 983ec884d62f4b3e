#include "platform/graphics/Gdi.h"

#include "platform/graphics/Dib.h"
#include "platform/graphics/GdiFont.h"
#include "platform/rtl/RtlEndian.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qel {

namespace {

struct GdiObject {
  DWORD Type = 0;
  bool Stock = false;
  LOGFONTW Font;
  LOGPEN Pen;
  LOGBRUSH Brush;
  // Bitmap pixels (always 32 bits here), or a pattern brush's own copy.
  QImage Image;
  int BitsPixel = 32;
  bool Mono = false;
  int SelectedIn = 0;  // memory contexts holding this bitmap
  std::vector<PALETTEENTRY> Palette;
  RECT Region;
  // A font's Qt form at the em size and device width it was last used with.
  int CachedEm = -1;
  int CachedWidth = 0;
  int CachedCell = 0;
  QFont CachedFont;
  GdiFontMetrics CachedMetrics;
};

struct DcState {
  HFONT Font = 0;
  HPEN Pen = 0;
  HBRUSH Brush = 0;
  HPALETTE Palette = 0;
  COLORREF TextColor = RGB(0, 0, 0);
  COLORREF BkColor = RGB(255, 255, 255);
  int BkMode = OPAQUE;
  UINT TextAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  POINT Cp;
  int MapMode = MM_TEXT;
  POINT WinOrg;
  POINT VpOrg;
  SIZE WinExt{1, 1};
  SIZE VpExt{1, 1};
  bool HasClip = false;
  QRegion Clip;  // device pixels
  int StretchMode = BLACKONWHITE;
  int Rop2 = R2_COPYPEN;
  int PolyFill = ALTERNATE;
};

struct DeviceContext {
  std::unique_ptr<GdiDevice> Device;
  DcState S;
  std::vector<DcState> Saved;
  HBITMAP Bitmap = 0;  // memory contexts
  std::vector<HBITMAP> SavedBitmaps;  // the bitmap selected at each SaveDC
};

struct Registry {
  std::unordered_map<HANDLE, std::unique_ptr<GdiObject>> Objects;
  std::unordered_map<HANDLE, std::unique_ptr<DeviceContext>> Dcs;
  HANDLE Next = 0x1000;
  std::array<HGDIOBJ, 20> Stock{};
  HBITMAP StockBitmap = 0;
  int StockCount = 0;
};

Registry& Reg() {
  static Registry r;
  return r;
}

HANDLE NewHandle() {
  Registry& r = Reg();
  r.Next += 4;
  return r.Next;
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj) {
  const HANDLE h = NewHandle();
  if (obj->Stock) ++Reg().StockCount;
  Reg().Objects.emplace(h, std::move(obj));
  return h;
}

GdiObject* Obj(HGDIOBJ h) {
  auto& m = Reg().Objects;
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

GdiObject* ObjOf(HGDIOBJ h, DWORD type) {
  GdiObject* o = Obj(h);
  return o && o->Type == type ? o : nullptr;
}

DeviceContext* Dc(HDC h) {
  auto& m = Reg().Dcs;
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

std::unique_ptr<GdiObject> MakeFont(const QString& face, LONG height, LONG weight, BYTE pitch) {
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_FONT;
  o->Font.lfHeight = height;
  o->Font.lfWeight = weight;
  o->Font.lfCharSet = ANSI_CHARSET;
  o->Font.lfPitchAndFamily = pitch;
  SetLogFontFaceName(o->Font, face);
  return o;
}

void InitStock() {
  Registry& r = Reg();
  if (r.Stock[SYSTEM_FONT] != 0) return;
  auto brush = [](COLORREF c, UINT style) {
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_BRUSH;
    o->Brush.lbStyle = style;
    o->Brush.lbColor = c;
    o->Stock = true;
    return AddObject(std::move(o));
  };
  auto pen = [](COLORREF c, UINT style) {
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_PEN;
    o->Pen.lopnStyle = style;
    o->Pen.lopnColor = c;
    o->Stock = true;
    return AddObject(std::move(o));
  };
  auto font = [](const char* face, LONG height, LONG weight, BYTE pitch) {
    auto o = MakeFont(QString::fromLatin1(face), height, weight, pitch);
    o->Stock = true;
    return AddObject(std::move(o));
  };
  r.Stock[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
  r.Stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
  r.Stock[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
  r.Stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
  r.Stock[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
  r.Stock[NULL_BRUSH] = brush(0, BS_NULL);
  r.Stock[DC_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
  r.Stock[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
  r.Stock[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
  r.Stock[NULL_PEN] = pen(0, PS_NULL);
  r.Stock[DC_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
  r.Stock[OEM_FIXED_FONT] = font("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  r.Stock[ANSI_FIXED_FONT] = font("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  r.Stock[ANSI_VAR_FONT] = font("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  r.Stock[SYSTEM_FONT] = font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
  r.Stock[SYSTEM_FIXED_FONT] = font("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  r.Stock[DEFAULT_GUI_FONT] = font("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  {
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_PAL;
    o->Stock = true;
    // The twenty static colours.
    static const BYTE kStatic[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& e : kStatic) o->Palette.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
    r.Stock[DEFAULT_PALETTE] = AddObject(std::move(o));
  }
  {
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_BITMAP;
    o->Stock = true;
    o->Mono = true;
    o->BitsPixel = 1;
    o->Image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    o->Image.fill(Qt::black);
    r.StockBitmap = AddObject(std::move(o));
  }
}

HGDIOBJ Stock(int index) {
  InitStock();
  return Reg().Stock[static_cast<size_t>(index)];
}

void InitState(DcState& s) {
  s = DcState{};
  s.Font = Stock(SYSTEM_FONT);
  s.Pen = Stock(BLACK_PEN);
  s.Brush = Stock(WHITE_BRUSH);
  s.Palette = Stock(DEFAULT_PALETTE);
}

// ---- Coordinates ----

int ScaleRound(long long v, long long num, long long den) {
  if (den == 0) return 0;
  if (den < 0) {
    den = -den;
    num = -num;
  }
  const long long p = v * num;
  const long long q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
  return static_cast<int>(std::clamp<long long>(q, INT32_MIN, INT32_MAX));
}

bool Scaled(const DcState& s) { return s.MapMode != MM_TEXT; }

int MapX(const DcState& s, int x) {
  const long long d = static_cast<long long>(x) - s.WinOrg.x;
  return (Scaled(s) ? ScaleRound(d, s.VpExt.cx, s.WinExt.cx) : static_cast<int>(d)) + s.VpOrg.x;
}
int MapY(const DcState& s, int y) {
  const long long d = static_cast<long long>(y) - s.WinOrg.y;
  return (Scaled(s) ? ScaleRound(d, s.VpExt.cy, s.WinExt.cy) : static_cast<int>(d)) + s.VpOrg.y;
}
// Lengths (no origins).
int MapW(const DcState& s, int w) { return Scaled(s) ? ScaleRound(w, s.VpExt.cx, s.WinExt.cx) : w; }
int MapH(const DcState& s, int h) { return Scaled(s) ? ScaleRound(h, s.VpExt.cy, s.WinExt.cy) : h; }
int UnmapW(const DcState& s, int w) { return Scaled(s) ? ScaleRound(w, s.WinExt.cx, s.VpExt.cx) : w; }
int UnmapH(const DcState& s, int h) { return Scaled(s) ? ScaleRound(h, s.WinExt.cy, s.VpExt.cy) : h; }
int UnmapX(const DcState& s, int x) {
  const long long d = static_cast<long long>(x) - s.VpOrg.x;
  return (Scaled(s) ? ScaleRound(d, s.WinExt.cx, s.VpExt.cx) : static_cast<int>(d)) + s.WinOrg.x;
}
int UnmapY(const DcState& s, int y) {
  const long long d = static_cast<long long>(y) - s.VpOrg.y;
  return (Scaled(s) ? ScaleRound(d, s.WinExt.cy, s.VpExt.cy) : static_cast<int>(d)) + s.WinOrg.y;
}

QPoint MapPt(const DcState& s, int x, int y) { return QPoint(MapX(s, x), MapY(s, y)); }

// The size of a mapped length, which may be any 32-bit value (the most negative one included).
int Magnitude(int v) { return static_cast<int>(std::min<long long>(std::llabs(static_cast<long long>(v)), INT32_MAX)); }

// A logical box mapped and normalised to device pixels (left/top inclusive, right/bottom exclusive).
RECT MapBox(const DcState& s, int l, int t, int r, int b) {
  RECT d{MapX(s, l), MapY(s, t), MapX(s, r), MapY(s, b)};
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  return d;
}

// ---- Log ----

void Log(DeviceContext& dc, const char* name, std::initializer_list<int> args) {
  if (auto* log = dc.Device->Log()) log->push_back(GdiCall{QString::fromLatin1(name), args, {}, false});
}
void LogText(DeviceContext& dc, const char* name, std::initializer_list<int> args, const QString& text) {
  if (auto* log = dc.Device->Log()) log->push_back(GdiCall{QString::fromLatin1(name), args, text, true});
}
void LogVec(DeviceContext& dc, const char* name, std::vector<int> args) {
  if (auto* log = dc.Device->Log()) log->push_back(GdiCall{QString::fromLatin1(name), std::move(args), {}, false});
}

// ---- Painting ----

// Saves the painter, applies the clip and the interface's pixel model; restores on leaving.
class Paint {
public:
  explicit Paint(DeviceContext& dc) : FPainter(dc.Device->Painter()) {
    if (!FPainter) return;
    FPainter->save();
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Patterns start at device pixel (0, 0), whatever origin a caller's painter had.
    FPainter->setBrushOrigin(0, 0);
    if (dc.S.HasClip) FPainter->setClipRegion(dc.S.Clip, Qt::IntersectClip);
  }
  ~Paint() {
    if (FPainter) FPainter->restore();
  }
  Paint(const Paint&) = delete;
  Paint& operator=(const Paint&) = delete;
  QPainter* operator->() const { return FPainter; }
  explicit operator bool() const { return FPainter != nullptr; }
  QPainter* Get() const { return FPainter; }

private:
  QPainter* FPainter;
};

// Qt refuses wider pens; no page needs one.
constexpr int kMaxPenWidth = 32767;

struct PenSpec {
  bool Null = true;
  UINT Style = PS_SOLID;
  int Width = 1;  // device pixels
  QColor Color;
  bool Cosmetic() const { return Width <= 1; }
  bool Dashed() const { return Cosmetic() && Style >= PS_DASH && Style <= PS_DASHDOTDOT; }
};

PenSpec CurrentPen(const DeviceContext& dc) {
  const GdiObject* p = ObjOf(dc.S.Pen, OBJ_PEN);
  if (!p) p = ObjOf(Stock(BLACK_PEN), OBJ_PEN);
  PenSpec spec;
  const UINT style = p->Pen.lopnStyle & PS_STYLE_MASK;
  if (style == PS_NULL) return spec;
  spec.Null = false;
  spec.Style = style;
  spec.Width = std::clamp(Magnitude(MapW(dc.S, p->Pen.lopnWidth.x)), 1, kMaxPenWidth);
  spec.Color = ToQColor(p->Pen.lopnColor);
  return spec;
}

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
QPen ToQPen(const PenSpec& spec, std::optional<QColor> gapColor = std::nullopt) {
  QPen pen(gapColor ? *gapColor : spec.Color);
  if (spec.Cosmetic()) {
    pen.setWidth(1);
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
  if (h >= 1 && h <= std::size(kSysColors)) return QBrush(ToQColor(kSysColors[h - 1]));
  const GdiObject* b = ObjOf(h, OBJ_BRUSH);
  if (!b) return std::nullopt;
  switch (b->Brush.lbStyle) {
  case BS_SOLID: return QBrush(ToQColor(b->Brush.lbColor));
  case BS_HATCHED: {
    const UINT hatch = std::min<UINT>(b->Brush.lbHatch, HS_DIAGCROSS);
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QRgb line = ToQColor(b->Brush.lbColor).rgba();
    const QRgb gap = dc.S.BkMode == OPAQUE ? ToQColor(dc.S.BkColor).rgba() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) tile.setPixel(x, y, (kHatch[hatch][y] >> (7 - x)) & 1 ? line : gap);
    return QBrush(tile);
  }
  case BS_PATTERN:
  case BS_DIBPATTERN: {
    if (b->Image.isNull()) return QBrush(ToQColor(b->Brush.lbColor));
    if (!b->Mono) return QBrush(b->Image);
    // Monochrome patterns: 0 bits (black) in the text colour, 1 bits in the background colour.
    QImage tile = b->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb fg = ToQColor(dc.S.TextColor).rgba();
    const QRgb bg = ToQColor(dc.S.BkColor).rgba();
    for (int y = 0; y < tile.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
      for (int x = 0; x < tile.width(); ++x) row[x] = qGray(row[x]) >= 128 ? bg : fg;
    }
    return QBrush(tile);
  }
  default: return std::nullopt;
  }
}

std::optional<QBrush> CurrentBrush(const DeviceContext& dc) {
  HBRUSH h = dc.S.Brush;
  if (!ObjOf(h, OBJ_BRUSH)) h = Stock(WHITE_BRUSH);
  return ToQBrush(dc, h);
}

// Device points as a stroke path: a wide pen is centred on the pixels the points name, so that
// its width and round ends spread evenly about them; thin pens step from pixel to pixel as they are.
QPolygonF StrokePoints(const QPolygon& points, const PenSpec& pen) {
  QPolygonF out(points);
  if (!pen.Cosmetic()) out.translate(0.5, 0.5);
  return out;
}

// Qt's thin-line rasteriser leaves out the end it reaches last along the major axis, which for a
// line running left or up is its first point; the interface always leaves out the end point.
bool RunsBackwards(QPoint a, QPoint b) {
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  return std::abs(dx) >= std::abs(dy) ? dx < 0 : dy < 0;
}

// A backward line moved one step back along itself: the pixels Qt keeps are then the ones from
// the start point up to the pixel before the end point. Only level, upright and diagonal lines are
// drawn so, whose step is a whole pixel; at other slopes Qt could round the moved line differently.
QLineF ThinLine(QPoint a, QPoint b) {
  if (!RunsBackwards(a, b)) return QLineF(a, b);
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  const double steps = std::max(std::abs(dx), std::abs(dy));
  const QPointF back(-dx / steps, -dy / steps);
  return QLineF(QPointF(a) + back, QPointF(b) + back);
}

bool WholeStep(QPoint a, QPoint b) {
  const int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
  return dx == 0 || dy == 0 || dx == dy;
}

// Pixels a thin line lights: one per step along its major axis.
int ThinLength(QPoint a, QPoint b) { return std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())); }

// Draws a device-space line without its end pixel (cosmetic pens) or with round ends (wide pens).
// dashOffset carries a thin pen's pattern on from the segments drawn before.
void StrokeLine(QPainter* p, const DeviceContext& dc, const PenSpec& pen, QPoint a, QPoint b, int dashOffset = 0) {
  if (pen.Null || a == b) return;
  QLineF line;
  if (pen.Cosmetic() && RunsBackwards(a, b) && !WholeStep(a, b)) {
    // Drawn the other way round, from its end, which Qt then keeps, to its start, which Qt leaves
    // out: the end pixel is clipped away and the start pixel set. A dash pattern is mirrored and
    // shifted so that it still counts from the start point.
    const QVector<qreal> runs = DashPattern(pen.Style);
    const bool dashed = pen.Dashed() && !runs.isEmpty();
    int period = 0;
    for (const qreal r : runs) period += static_cast<int>(r);
    const auto phase = [period](long long v) { return static_cast<int>(((v % period) + period) % period); };
    const auto on = [&runs](int at) {  // whether pattern position at (0 <= at < period) is a dash
      for (qsizetype i = 0; i < runs.size(); ++i) {
        if (at < runs[i]) return i % 2 == 0;
        at -= static_cast<int>(runs[i]);
      }
      return false;
    };
    p->save();
    const QRect span(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()) + 1,
                     std::abs(b.y() - a.y()) + 1);
    p->setClipRegion(QRegion(span).subtracted(QRegion(b.x(), b.y(), 1, 1)), Qt::IntersectClip);
    const bool gaps = dashed && dc.S.BkMode == OPAQUE;
    if (gaps) {
      p->setPen(ToQPen(pen, ToQColor(dc.S.BkColor)));
      p->drawLine(b, a);
    }
    QPen qpen = ToQPen(pen);
    if (dashed) {
      QVector<qreal> mirrored;
      for (qsizetype i = runs.size() - 2; i >= 0; --i) mirrored << runs[i];
      mirrored << runs.back();
      qpen.setDashPattern(mirrored);
      qpen.setDashOffset(phase(period - 1 - ThinLength(a, b) - dashOffset - static_cast<long long>(runs.back())));
    }
    p->setPen(qpen);
    p->drawLine(b, a);
    p->restore();
    if (!dashed || on(phase(dashOffset)))
      p->fillRect(QRect(a.x(), a.y(), 1, 1), pen.Color);
    else if (gaps)
      p->fillRect(QRect(a.x(), a.y(), 1, 1), ToQColor(dc.S.BkColor));
    return;
  }
  if (pen.Cosmetic()) {
    line = ThinLine(a, b);
  } else {
    const QPolygonF wide = StrokePoints(QPolygon{QList<QPoint>{a, b}}, pen);
    line = QLineF(wide[0], wide[1]);
  }
  if (pen.Dashed() && dc.S.BkMode == OPAQUE) {
    p->setPen(ToQPen(pen, ToQColor(dc.S.BkColor)));
    p->drawLine(line);
  }
  QPen qpen = ToQPen(pen);
  if (pen.Dashed() && dashOffset) qpen.setDashOffset(dashOffset);
  p->setPen(qpen);
  p->drawLine(line);
}

// Thin pens draw a figure segment by segment, as consecutive LineTo calls would, with the dash
// pattern running on; wide pens stroke it whole, joins and all.
void StrokePolyline(QPainter* p, const DeviceContext& dc, const PenSpec& pen, const QPolygon& points) {
  if (pen.Null) return;
  if (pen.Cosmetic()) {
    int offset = 0;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
      StrokeLine(p, dc, pen, points[i], points[i + 1], offset);
      offset += ThinLength(points[i], points[i + 1]);
    }
    return;
  }
  const QPolygonF stroke = StrokePoints(points, pen);
  p->setPen(ToQPen(pen));
  p->drawPolyline(stroke);
}

// Shapes: a box of device pixels [l, r) x [t, b) with the pen outlining it and the brush inside.
enum class Shape { Rect, Ellipse, RoundRect };

void DrawShape(DeviceContext& dc, Shape shape, RECT d, int cornerW, int cornerH) {
  Paint p(dc);
  if (!p) return;
  const PenSpec pen = CurrentPen(dc);
  const std::optional<QBrush> brush = CurrentBrush(dc);
  if (d.right - d.left < 1 || d.bottom - d.top < 1) return;
  QRectF box;
  int w = 1;
  if (pen.Null) {
    // Without a pen the figure is one pixel smaller in each direction.
    box = QRectF(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1);
  } else if (pen.Cosmetic()) {
    // Through the centres of the outer pixels: the aliased stroker then lights the last column
    // and row inside the box as well as the first.
    box = QRectF(d.left + 0.5, d.top + 0.5, d.right - d.left - 1, d.bottom - d.top - 1);
  } else {
    w = pen.Width;
    if (pen.Style == PS_INSIDEFRAME) {
      const double inset = w / 2.0;
      box = QRectF(d.left + inset, d.top + inset, d.right - d.left - w, d.bottom - d.top - w);
    } else {
      box = QRectF(d.left + 0.5, d.top + 0.5, d.right - d.left - 1, d.bottom - d.top - 1);
    }
  }
  QPainterPath path;
  switch (shape) {
  case Shape::Rect: path.addRect(box); break;
  case Shape::Ellipse: path.addEllipse(box); break;
  case Shape::RoundRect: {
    const double rx = std::min(std::abs(cornerW) / 2.0, box.width() / 2);
    const double ry = std::min(std::abs(cornerH) / 2.0, box.height() / 2);
    path.addRoundedRect(box, rx, ry);
    break;
  }
  }
  if (pen.Null) {
    if (brush) {
      if (shape == Shape::Rect)
        p->fillRect(QRect(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1), *brush);
      else
        p->fillPath(path, *brush);
    }
    return;
  }
  if (pen.Cosmetic()) {
    if (brush) {
      if (shape == Shape::Rect) {
        if (d.right - d.left > 2 && d.bottom - d.top > 2)
          p->fillRect(QRect(d.left + 1, d.top + 1, d.right - d.left - 2, d.bottom - d.top - 2), *brush);
      } else {
        p->fillPath(path, *brush);
      }
    }
    if (pen.Dashed() && dc.S.BkMode == OPAQUE) {
      p->setPen(ToQPen(pen, ToQColor(dc.S.BkColor)));
      p->setBrush(Qt::NoBrush);
      p->drawPath(path);
    }
    p->setPen(ToQPen(pen));
    p->setBrush(Qt::NoBrush);
    if (shape == Shape::Rect)
      p->drawRect(QRect(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1));
    else
      p->drawPath(path);
    return;
  }
  if (brush) p->fillPath(path, *brush);
  p->setPen(ToQPen(pen));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
}

// The parametric angle, in degrees, of where the radial through (x, y) meets the ellipse.
double RadialAngle(const QRectF& box, double x, double y) {
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  if (x == c.x() && y == c.y()) return 0;
  return std::atan2(rx * (c.y() - y), ry * (x - c.x())) * 180.0 / M_PI;
}

enum class ArcKind { Arc, Chord, Pie };

BOOL DrawArc(HDC hdc, ArcKind kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RECT d = MapBox(dc->S, l, t, r, b);
  const QPoint s = MapPt(dc->S, x3, y3), e = MapPt(dc->S, x4, y4);
  Log(*dc, kind == ArcKind::Arc ? "Arc" : kind == ArcKind::Chord ? "Chord" : "Pie",
      {int(d.left), int(d.top), int(d.right), int(d.bottom), s.x(), s.y(), e.x(), e.y()});
  Paint p(*dc);
  if (!p || d.right - d.left < 2 || d.bottom - d.top < 2) return 1;
  const PenSpec pen = CurrentPen(*dc);
  QRectF box = pen.Null ? QRectF(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1)
                        : QRectF(d.left + 0.5, d.top + 0.5, d.right - d.left - 1, d.bottom - d.top - 1);
  // Chords and pies keep an inside-frame pen within their box, as the closed shapes do; arcs do not.
  if (kind != ArcKind::Arc && !pen.Null && !pen.Cosmetic() && pen.Style == PS_INSIDEFRAME) {
    const double inset = pen.Width / 2.0;
    box = QRectF(d.left + inset, d.top + inset, d.right - d.left - pen.Width, d.bottom - d.top - pen.Width);
  }
  const double a1 = RadialAngle(box, s.x(), s.y());
  const double a2 = RadialAngle(box, e.x(), e.y());
  double span = a2 - a1;
  while (span <= 0) span += 360;  // counter-clockwise; equal radials: the whole ellipse
  while (span > 360) span -= 360;
  QPainterPath path;
  if (kind == ArcKind::Pie) {
    path.moveTo(box.center());
    path.arcTo(box, a1, span);
    path.closeSubpath();
  } else {
    path.arcMoveTo(box, a1);
    path.arcTo(box, a1, span);
    if (kind == ArcKind::Chord) path.closeSubpath();
  }
  if (kind != ArcKind::Arc) {
    if (const auto brush = CurrentBrush(*dc)) p->fillPath(path, *brush);
  }
  if (pen.Null) return 1;
  if (pen.Dashed() && dc->S.BkMode == OPAQUE) {
    p->setPen(ToQPen(pen, ToQColor(dc->S.BkColor)));
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
  }
  p->setPen(ToQPen(pen));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  return 1;
}

// ---- Text ----

struct FontSpec {
  QFont Font;
  GdiFontMetrics Metrics;
  double Angle = 0;  // degrees, counter-clockwise
};

FontSpec CurrentFont(const DeviceContext& dc) {
  GdiObject* f = ObjOf(dc.S.Font, OBJ_FONT);
  if (!f) f = ObjOf(Stock(SYSTEM_FONT), OBJ_FONT);
  FontSpec spec;
  // Heights come from outside and may be any 32-bit value: the magnitude is taken without overflow
  // and bounded to the largest em a face is drawn at.
  const long long devHeight = std::llabs(static_cast<long long>(MapH(dc.S, f->Font.lfHeight)));
  const int magnitude = static_cast<int>(std::min<long long>(devHeight, kMaxEmPixels));
  const int em = EmPixelsForHeight(f->Font, f->Font.lfHeight < 0 ? -magnitude : magnitude);
  const int width = MapW(dc.S, f->Font.lfWidth);
  const int cell = f->Font.lfHeight > 0 ? magnitude : 0;
  if (f->CachedEm != em || f->CachedWidth != width || f->CachedCell != cell) {
    LOGFONTW device = f->Font;
    device.lfWidth = width;
    f->CachedFont = QFontFromLogFont(device, em);
    f->CachedMetrics = FontMetrics(f->CachedFont, cell);
    f->CachedEm = em;
    f->CachedWidth = width;
    f->CachedCell = cell;
  }
  spec.Font = f->CachedFont;
  spec.Metrics = f->CachedMetrics;
  spec.Angle = f->Font.lfEscapement / 10.0;
  return spec;
}

QString TextOf(const WCHAR* text, int count) {
  if (!text || count <= 0) return {};
  return QString(reinterpret_cast<const QChar*>(text), count);
}

BOOL OutputText(HDC hdc, int x, int y, UINT options, const RECT* rect, const QString& text, const int* dx,
                bool ext) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  DcState& s = dc->S;
  const bool updateCp = (s.TextAlign & TA_UPDATECP) != 0;
  const QPoint ref = updateCp ? MapPt(s, s.Cp.x, s.Cp.y) : MapPt(s, x, y);
  std::optional<RECT> box;
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) box = MapBox(s, rect->left, rect->top, rect->right, rect->bottom);
  const FontSpec font = CurrentFont(*dc);
  std::vector<double> advances;
  double width = 0;
  if (dx) {
    for (int i = 0; i < text.size(); ++i) {
      advances.push_back(MapW(s, dx[i]));
      width += advances.back();
    }
  } else {
    width = TextAdvance(font.Font, text);
  }
  const int w = static_cast<int>(std::lround(width));
  if (ext) {
    if (box)
      LogText(*dc, "ExtTextOut",
              {ref.x(), ref.y(), int(options), int(box->left), int(box->top), int(box->right), int(box->bottom)},
              text);
    else
      LogText(*dc, "ExtTextOut", {ref.x(), ref.y(), int(options)}, text);
  } else {
    LogText(*dc, "TextOut", {ref.x(), ref.y()}, text);
  }

  const UINT horz = s.TextAlign & (TA_CENTER | TA_RIGHT);
  const UINT vert = s.TextAlign & TA_BASELINE;
  const int a = font.Metrics.Ascent, d = font.Metrics.Descent;
  const int x0 = horz == TA_CENTER ? -(w / 2) : horz == TA_RIGHT ? -w : 0;
  const int base = vert == TA_BASELINE ? 0 : vert == TA_BOTTOM ? -d : a;

  if (Paint p{*dc}) {
    if (box && (options & ETO_OPAQUE))
      p->fillRect(QRect(box->left, box->top, box->right - box->left, box->bottom - box->top), ToQColor(s.BkColor));
    if (box && (options & ETO_CLIPPED))
      p->setClipRect(QRect(box->left, box->top, box->right - box->left, box->bottom - box->top), Qt::IntersectClip);
    p->translate(ref);
    if (font.Angle != 0) p->rotate(-font.Angle);
    if (s.BkMode == OPAQUE && w > 0) p->fillRect(QRect(x0, base - a, w, a + d), ToQColor(s.BkColor));
    p->setFont(font.Font);
    p->setPen(ToQColor(s.TextColor));
    if (advances.empty()) {
      p->drawText(QPointF(x0, base), text);
    } else {
      double cx = x0;
      for (int i = 0; i < text.size(); ++i) {
        p->drawText(QPointF(cx, base), QString(text.at(i)));
        cx += advances[static_cast<size_t>(i)];
      }
    }
  }

  if (updateCp && horz != TA_CENTER) {
    const double rad = font.Angle * M_PI / 180.0;
    const double sign = horz == TA_RIGHT ? -1 : 1;
    const int ex = ref.x() + static_cast<int>(std::lround(sign * w * std::cos(rad)));
    const int ey = ref.y() - static_cast<int>(std::lround(sign * w * std::sin(rad)));
    s.Cp = POINT{UnmapX(s, ex), UnmapY(s, ey)};
  }
  return 1;
}

// ---- Bitmaps ----

std::unique_ptr<GdiObject> NewBitmap(int width, int height, int bitsPixel) {
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BITMAP;
  o->BitsPixel = bitsPixel;
  o->Mono = bitsPixel == 1;
  o->Image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  o->Image.fill(Qt::black);
  return o;
}

bool SizeAllowed(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxDibDimension && h <= kMaxDibDimension && w * h <= kMaxDibPixels;
}

QPainter::CompositionMode CompositionFor(DWORD rop, bool& supported) {
  supported = true;
  switch (rop) {
  case SRCCOPY: return QPainter::CompositionMode_Source;
  case SRCAND: return QPainter::RasterOp_SourceAndDestination;
  case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
  case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
  case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
  default: supported = false; return QPainter::CompositionMode_Source;
  }
}

void DrawImageRop(DeviceContext& dc, const QRect& dest, const QImage& image, const QRect& src, DWORD rop,
                  bool smooth) {
  Paint p(dc);
  if (!p) return;
  bool supported = false;
  const QPainter::CompositionMode mode = CompositionFor(rop, supported);
  const bool raster = p->device() && p->device()->devType() == QInternal::Image;
  if (rop != SRCCOPY && raster && supported) p->setCompositionMode(mode);
  p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  // Only the part of the source inside the picture is drawn, into the part of the destination it
  // maps to: a source rectangle from outside may be far larger than the picture.
  if (src.width() <= 0 || src.height() <= 0 || dest.width() == 0 || dest.height() == 0) return;
  const QRect within = src.intersected(image.rect());
  if (within.isEmpty()) return;
  const double sx = static_cast<double>(dest.width()) / src.width();
  const double sy = static_cast<double>(dest.height()) / src.height();
  const QRectF part(dest.x() + (within.x() - src.x()) * sx, dest.y() + (within.y() - src.y()) * sy,
                    within.width() * sx, within.height() * sy);
  // Negative extents mirror the picture.
  const bool flipX = part.width() < 0, flipY = part.height() < 0;
  if (flipX || flipY) {
    p->drawImage(part.normalized(), image.copy(within).mirrored(flipX, flipY));
    return;
  }
  p->drawImage(part, image, within);
}

} // namespace

// ======================================================================================
// Device contexts

HDC CreateDeviceDC(std::unique_ptr<GdiDevice> device) {
  if (!device) return 0;
  InitStock();
  auto dc = std::make_unique<DeviceContext>();
  dc->Device = std::move(device);
  InitState(dc->S);
  if (dc->Device->IsMemory()) {
    dc->Bitmap = Reg().StockBitmap;
    GdiObject* bm = Obj(dc->Bitmap);
    dc->Device->SetSurface(&bm->Image);
  }
  const HANDLE h = NewHandle();
  Reg().Dcs.emplace(h, std::move(dc));
  return h;
}

HDC CreateRasterDC(int width, int height, int dpiX, int dpiY, int technology) {
  if (!SizeAllowed(width, height)) return 0;
  return CreateDeviceDC(std::make_unique<RasterDevice>(width, height, dpiX, dpiY, technology));
}

HDC CreateImageDC(QImage* image, int dpiX, int dpiY, int technology) {
  if (!image || image->isNull()) return 0;
  return CreateDeviceDC(std::make_unique<RasterDevice>(image, dpiX, dpiY, technology));
}

HDC CreatePdfDC(const QString& fileName, const PdfPageSetup& setup) {
  return CreateDeviceDC(std::make_unique<PdfDevice>(fileName, setup));
}

HDC CreatePaintDeviceDC(QPaintDevice* device, int dpiX, int dpiY, int technology) {
  if (!device) return 0;
  return CreateDeviceDC(std::make_unique<PainterDevice>(device, dpiX, dpiY, technology));
}

HDC CreatePainterDC(QPainter* painter, const DeviceCaps& caps) {
  if (!painter) return 0;
  return CreateDeviceDC(std::make_unique<PainterDevice>(painter, caps));
}

HDC CreateInfoDC(const DeviceCaps& caps) { return CreateDeviceDC(std::make_unique<InfoDevice>(caps)); }

HDC CreateRecordingDC(const DeviceCaps& caps) { return CreateDeviceDC(std::make_unique<RecordingDevice>(caps)); }

HDC CreateCompatibleDC(HDC hdc) {
  int dpiX = 96, dpiY = 96;
  if (DeviceContext* src = Dc(hdc)) {
    const DeviceCaps c = src->Device->Caps();
    dpiX = c.LogPixelsX;
    dpiY = c.LogPixelsY;
  }
  return CreateDeviceDC(std::make_unique<MemoryDevice>(dpiX, dpiY));
}

BOOL DeleteDC(HDC hdc) {
  auto& m = Reg().Dcs;
  auto it = m.find(hdc);
  if (it == m.end()) return 0;
  DeviceContext& dc = *it->second;
  if (dc.Device->IsMemory()) {
    dc.Device->SetSurface(nullptr);
    if (GdiObject* bm = Obj(dc.Bitmap)) --bm->SelectedIn;
  }
  m.erase(it);
  return 1;
}

GdiDevice* DeviceOfDC(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device.get() : nullptr;
}

BOOL GdiFlush() {
  for (auto& entry : Reg().Dcs) entry.second->Device->Flush();
  return 1;
}

BOOL GdiFlushDC(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  dc->Device->Flush();
  return 1;
}

QStringList RecordedCalls(HDC hdc) {
  auto* rec = DeviceOfDCAs<RecordingDevice>(hdc);
  return rec ? rec->Lines() : QStringList{};
}

int StartDoc(HDC hdc, const QString& docName) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->StartDoc(docName) : SP_ERROR;
}

int StartPage(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->StartPage() : SP_ERROR;
}

int EndPage(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->EndPage() : 0;
}

int EndDoc(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->EndDoc() : 0;
}

int AbortDoc(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->AbortDoc() : 0;
}

// ======================================================================================
// Objects

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= static_cast<int>(Reg().Stock.size())) return 0;
  return Stock(index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DeviceContext* dc = Dc(hdc);
  GdiObject* o = Obj(obj);
  if (!dc || !o) return 0;
  DcState& s = dc->S;
  HGDIOBJ old = 0;
  switch (o->Type) {
  case OBJ_FONT:
    old = s.Font;
    s.Font = obj;
    LogText(*dc, "SelectFont",
            {MapH(s, o->Font.lfHeight), int(o->Font.lfWeight), o->Font.lfItalic, o->Font.lfUnderline,
             o->Font.lfStrikeOut, int(o->Font.lfEscapement)},
            LogFontFaceName(o->Font));
    break;
  case OBJ_PEN:
    old = s.Pen;
    s.Pen = obj;
    Log(*dc, "SelectPen", {int(o->Pen.lopnStyle), int(o->Pen.lopnWidth.x), int(o->Pen.lopnColor)});
    break;
  case OBJ_BRUSH:
    old = s.Brush;
    s.Brush = obj;
    Log(*dc, "SelectBrush", {int(o->Brush.lbStyle), int(o->Brush.lbColor), int(o->Brush.lbHatch)});
    break;
  case OBJ_BITMAP: {
    if (!dc->Device->IsMemory()) return 0;
    if (obj == dc->Bitmap) return obj;
    if (o->SelectedIn > 0 && !o->Stock) return 0;  // a bitmap lives in one memory context at a time
    old = dc->Bitmap;
    if (GdiObject* prev = Obj(old)) --prev->SelectedIn;
    ++o->SelectedIn;
    dc->Bitmap = obj;
    dc->Device->SetSurface(&o->Image);
    Log(*dc, "SelectBitmap", {o->Image.width(), o->Image.height(), o->BitsPixel});
    break;
  }
  case OBJ_REGION:
    return static_cast<HGDIOBJ>(SelectClipRgn(hdc, obj));
  default: return 0;
  }
  return old;
}

BOOL DeleteObject(HGDIOBJ obj) {
  auto& m = Reg().Objects;
  auto it = m.find(obj);
  if (it == m.end()) return 0;
  if (it->second->Stock) return 1;
  if (it->second->SelectedIn > 0) return 0;  // still the surface of a memory context
  m.erase(it);
  return 1;
}

int GetObject(HGDIOBJ obj, int size, void* buffer) {
  const GdiObject* o = Obj(obj);
  if (!o) return 0;
  auto copy = [&](const void* src, int n) {
    if (!buffer) return n;
    const int c = std::clamp(size, 0, n);
    std::memcpy(buffer, src, static_cast<size_t>(c));
    return c;
  };
  switch (o->Type) {
  case OBJ_FONT: return copy(&o->Font, sizeof(LOGFONTW));
  case OBJ_PEN: return copy(&o->Pen, sizeof(LOGPEN));
  case OBJ_BRUSH: return copy(&o->Brush, sizeof(LOGBRUSH));
  case OBJ_BITMAP: {
    BITMAP bm;
    bm.bmWidth = o->Image.width();
    bm.bmHeight = o->Image.height();
    bm.bmBitsPixel = static_cast<WORD>(o->BitsPixel);
    bm.bmWidthBytes = ((bm.bmWidth * o->BitsPixel + 15) / 16) * 2;
    return copy(&bm, sizeof(BITMAP));
  }
  case OBJ_PAL: {
    const WORD n = static_cast<WORD>(o->Palette.size());
    return copy(&n, sizeof(WORD));
  }
  default: return 0;
  }
}

int GetObjectW(HGDIOBJ obj, int size, void* buffer) { return GetObject(obj, size, buffer); }

DWORD GetObjectType(HGDIOBJ obj) {
  if (Dc(obj)) return Dc(obj)->Device->IsMemory() ? OBJ_MEMDC : OBJ_DC;
  const GdiObject* o = Obj(obj);
  return o ? o->Type : 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  switch (type) {
  case OBJ_FONT: return dc->S.Font;
  case OBJ_PEN: return dc->S.Pen;
  case OBJ_BRUSH: return dc->S.Brush;
  case OBJ_PAL: return dc->S.Palette;
  case OBJ_BITMAP: return dc->Bitmap;
  default: return 0;
  }
}

HFONT CreateFontIndirect(const LOGFONTW* lf) {
  if (!lf) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_FONT;
  o->Font = *lf;
  o->Font.lfFaceName[LF_FACESIZE - 1] = 0;
  return AddObject(std::move(o));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) { return CreateFontIndirect(lf); }

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_PEN;
  o->Pen = *lp;
  const UINT style = lp->lopnStyle & PS_STYLE_MASK;
  if (style > PS_ALTERNATE) o->Pen.lopnStyle = PS_SOLID;
  o->Pen.lopnWidth.y = 0;
  o->Pen.lopnColor &= 0x00FFFFFF;
  return AddObject(std::move(o));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN lp;
  lp.lopnStyle = static_cast<UINT>(style);
  lp.lopnWidth.x = width;
  lp.lopnColor = color;
  return CreatePenIndirect(&lp);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(lb->lbHatch);
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BRUSH;
  o->Brush = *lb;
  o->Brush.lbColor &= 0x00FFFFFF;
  if (lb->lbStyle == BS_HATCHED && lb->lbHatch > HS_DIAGCROSS) o->Brush.lbHatch = HS_DIAGCROSS;
  if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED) {
    o->Brush.lbStyle = BS_SOLID;
  }
  if (o->Brush.lbStyle != BS_HATCHED) o->Brush.lbHatch = 0;
  return AddObject(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb;
  lb.lbStyle = BS_SOLID;
  lb.lbColor = color;
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < 0 || hatch > static_cast<int>(HS_DIAGCROSS)) return 0;
  LOGBRUSH lb;
  lb.lbStyle = BS_HATCHED;
  lb.lbColor = color;
  lb.lbHatch = static_cast<std::uint32_t>(hatch);
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  const GdiObject* bm = ObjOf(bitmap, OBJ_BITMAP);
  if (!bm) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BRUSH;
  o->Brush.lbStyle = BS_PATTERN;
  o->Brush.lbHatch = static_cast<std::uint32_t>(bitmap);
  o->Image = bm->Image.copy();
  o->Mono = bm->Mono;
  o->BitsPixel = bm->BitsPixel;
  return AddObject(std::move(o));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || !SizeAllowed(width, height)) return 0;
  if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    return 0;
  auto o = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
  if (bits) {
    const auto* src = static_cast<const BYTE*>(bits);
    const size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
      const BYTE* row = src + stride * static_cast<size_t>(y);
      auto* out = reinterpret_cast<QRgb*>(o->Image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        switch (bitsPerPixel) {
        case 1: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
        case 8: out[x] = qRgb(row[x], row[x], row[x]); break;
        case 16: {
          const int v = GetLE<std::uint16_t>(row + 2 * x);
          out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
          break;
        }
        case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        default: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
        }
      }
    }
  }
  return AddObject(std::move(o));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !SizeAllowed(width, height)) return 0;
  bool mono = false;
  if (dc->Device->IsMemory())
    if (const GdiObject* bm = Obj(dc->Bitmap)) mono = bm->Mono;
  return AddObject(NewBitmap(width, height, mono ? 1 : 32));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_PAL;
  o->Palette.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return AddObject(std::move(o));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !ObjOf(palette, OBJ_PAL)) return 0;
  const HPALETTE old = dc->S.Palette;
  dc->S.Palette = palette;
  Log(*dc, "SelectPalette", {});
  return old;
}

UINT RealizePalette(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return GDI_ERROR;
  Log(*dc, "RealizePalette", {});
  return 0;  // true colour: nothing to map
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const int size = dc->Device->Caps().SizePalette;
  if (size <= 0) return 0;
  const GdiObject* pal = ObjOf(Stock(DEFAULT_PALETTE), OBJ_PAL);
  if (!entries) return static_cast<UINT>(size);
  UINT n = 0;
  for (UINT i = start; i < start + count && i < static_cast<UINT>(size); ++i, ++n)
    entries[n] = i < pal->Palette.size() ? pal->Palette[i] : PALETTEENTRY{};
  return n;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_REGION;
  o->Region = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return AddObject(std::move(o));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

// ======================================================================================
// State

#define QEL_DC_OR(ret)     \
  DeviceContext* dc = Dc(hdc); \
  if (!dc) return ret

UINT SetTextAlign(HDC hdc, UINT align) {
  QEL_DC_OR(GDI_ERROR);
  const UINT old = dc->S.TextAlign;
  dc->S.TextAlign = align & (TA_UPDATECP | TA_CENTER | TA_RIGHT | TA_BASELINE | TA_BOTTOM);
  Log(*dc, "SetTextAlign", {int(dc->S.TextAlign)});
  return old;
}
UINT GetTextAlign(HDC hdc) {
  QEL_DC_OR(GDI_ERROR);
  return dc->S.TextAlign;
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  QEL_DC_OR(CLR_INVALID);
  const COLORREF old = dc->S.TextColor;
  dc->S.TextColor = color & 0x00FFFFFF;
  Log(*dc, "SetTextColor", {int(dc->S.TextColor)});
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  QEL_DC_OR(CLR_INVALID);
  return dc->S.TextColor;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  QEL_DC_OR(CLR_INVALID);
  const COLORREF old = dc->S.BkColor;
  dc->S.BkColor = color & 0x00FFFFFF;
  Log(*dc, "SetBkColor", {int(dc->S.BkColor)});
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  QEL_DC_OR(CLR_INVALID);
  return dc->S.BkColor;
}
int SetBkMode(HDC hdc, int mode) {
  QEL_DC_OR(0);
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  const int old = dc->S.BkMode;
  dc->S.BkMode = mode;
  Log(*dc, "SetBkMode", {mode});
  return old;
}
int GetBkMode(HDC hdc) {
  QEL_DC_OR(0);
  return dc->S.BkMode;
}
int SetROP2(HDC hdc, int mode) {
  QEL_DC_OR(0);
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  const int old = dc->S.Rop2;
  dc->S.Rop2 = mode;
  Log(*dc, "SetROP2", {mode});
  return old;
}
int GetROP2(HDC hdc) {
  QEL_DC_OR(0);
  return dc->S.Rop2;
}
int SetPolyFillMode(HDC hdc, int mode) {
  QEL_DC_OR(0);
  if (mode != ALTERNATE && mode != WINDING) return 0;
  const int old = dc->S.PolyFill;
  dc->S.PolyFill = mode;
  return old;
}
int GetPolyFillMode(HDC hdc) {
  QEL_DC_OR(0);
  return dc->S.PolyFill;
}
int SetStretchBltMode(HDC hdc, int mode) {
  QEL_DC_OR(0);
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = dc->S.StretchMode;
  dc->S.StretchMode = mode;
  Log(*dc, "SetStretchBltMode", {mode});
  return old;
}
int GetStretchBltMode(HDC hdc) {
  QEL_DC_OR(0);
  return dc->S.StretchMode;
}

int SetMapMode(HDC hdc, int mode) {
  QEL_DC_OR(0);
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int old = dc->S.MapMode;
  DcState& s = dc->S;
  if (mode == MM_TEXT) {
    s.WinExt = SIZE{1, 1};
    s.VpExt = SIZE{1, 1};
  } else if (mode != MM_ANISOTROPIC && mode != MM_ISOTROPIC) {
    // Metric modes: logical units of a fixed length, y growing upwards.
    const DeviceCaps c = dc->Device->Caps();
    int units = 100;  // per inch
    switch (mode) {
    case MM_LOMETRIC: units = 254; break;
    case MM_HIMETRIC: units = 2540; break;
    case MM_LOENGLISH: units = 100; break;
    case MM_HIENGLISH: units = 1000; break;
    case MM_TWIPS: units = 1440; break;
    }
    s.WinExt = SIZE{units, units};
    s.VpExt = SIZE{c.LogPixelsX, -c.LogPixelsY};
  }
  s.MapMode = mode;
  Log(*dc, "SetMapMode", {mode});
  return old;
}
int GetMapMode(HDC hdc) {
  QEL_DC_OR(0);
  return dc->S.MapMode;
}

namespace {
bool ExtentsSettable(const DcState& s) { return s.MapMode == MM_ANISOTROPIC || s.MapMode == MM_ISOTROPIC; }

void FixIsotropic(DcState& s) {
  if (s.MapMode != MM_ISOTROPIC || s.WinExt.cx == 0 || s.WinExt.cy == 0) return;
  // Equal units on both axes: the smaller scale wins.
  const double sx = std::abs(static_cast<double>(s.VpExt.cx) / s.WinExt.cx);
  const double sy = std::abs(static_cast<double>(s.VpExt.cy) / s.WinExt.cy);
  if (sx > sy) {
    const int v = static_cast<int>(std::lround(sy * s.WinExt.cx));
    s.VpExt.cx = s.VpExt.cx < 0 ? -std::abs(v) : std::abs(v);
  } else if (sy > sx) {
    const int v = static_cast<int>(std::lround(sx * s.WinExt.cy));
    s.VpExt.cy = s.VpExt.cy < 0 ? -std::abs(v) : std::abs(v);
  }
}
} // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  QEL_DC_OR(0);
  if (old) *old = dc->S.WinOrg;
  dc->S.WinOrg = POINT{x, y};
  Log(*dc, "SetWindowOrgEx", {x, y});
  return 1;
}
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old) {
  QEL_DC_OR(0);
  if (old) *old = dc->S.WinExt;
  if (!ExtentsSettable(dc->S)) return 1;
  if (cx == 0 || cy == 0) return 0;
  dc->S.WinExt = SIZE{cx, cy};
  FixIsotropic(dc->S);
  Log(*dc, "SetWindowExtEx", {cx, cy});
  return 1;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  QEL_DC_OR(0);
  if (old) *old = dc->S.VpOrg;
  dc->S.VpOrg = POINT{x, y};
  Log(*dc, "SetViewportOrgEx", {x, y});
  return 1;
}
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old) {
  QEL_DC_OR(0);
  if (old) *old = dc->S.VpExt;
  if (!ExtentsSettable(dc->S)) return 1;
  if (cx == 0 || cy == 0) return 0;
  dc->S.VpExt = SIZE{cx, cy};
  FixIsotropic(dc->S);
  Log(*dc, "SetViewportExtEx", {cx, cy});
  return 1;
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  QEL_DC_OR(0);
  return SetViewportOrgEx(hdc, dc->S.VpOrg.x + dx, dc->S.VpOrg.y + dy, old);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  QEL_DC_OR(0);
  return SetWindowOrgEx(hdc, dc->S.WinOrg.x + dx, dc->S.WinOrg.y + dy, old);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* p) {
  QEL_DC_OR(0);
  if (p) *p = dc->S.WinOrg;
  return 1;
}
BOOL GetWindowExtEx(HDC hdc, SIZE* sz) {
  QEL_DC_OR(0);
  if (sz) *sz = dc->S.WinExt;
  return 1;
}
BOOL GetViewportOrgEx(HDC hdc, POINT* p) {
  QEL_DC_OR(0);
  if (p) *p = dc->S.VpOrg;
  return 1;
}
BOOL GetViewportExtEx(HDC hdc, SIZE* sz) {
  QEL_DC_OR(0);
  if (sz) *sz = dc->S.VpExt;
  return 1;
}
BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  QEL_DC_OR(0);
  for (int i = 0; points && i < count; ++i) points[i] = POINT{MapX(dc->S, points[i].x), MapY(dc->S, points[i].y)};
  return 1;
}
BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  QEL_DC_OR(0);
  for (int i = 0; points && i < count; ++i) points[i] = POINT{UnmapX(dc->S, points[i].x), UnmapY(dc->S, points[i].y)};
  return 1;
}

int SaveDC(HDC hdc) {
  QEL_DC_OR(0);
  dc->Saved.push_back(dc->S);
  dc->SavedBitmaps.push_back(dc->Bitmap);
  Log(*dc, "SaveDC", {});
  return static_cast<int>(dc->Saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  QEL_DC_OR(0);
  const int depth = static_cast<int>(dc->Saved.size());
  const int target = saved < 0 ? depth + saved + 1 : saved;  // the state number to restore
  if (saved == 0 || target < 1 || target > depth) return 0;
  dc->S = dc->Saved[static_cast<size_t>(target - 1)];
  dc->Saved.resize(static_cast<size_t>(target - 1));
  // A memory context gets its bitmap back too, unless that was deleted or went elsewhere meanwhile.
  const HBITMAP bitmap = dc->SavedBitmaps[static_cast<size_t>(target - 1)];
  dc->SavedBitmaps.resize(static_cast<size_t>(target - 1));
  if (dc->Device->IsMemory() && bitmap != dc->Bitmap) {
    GdiObject* bm = ObjOf(bitmap, OBJ_BITMAP);
    if (bm && (bm->SelectedIn == 0 || bm->Stock)) {
      if (GdiObject* prev = Obj(dc->Bitmap)) --prev->SelectedIn;
      ++bm->SelectedIn;
      dc->Bitmap = bitmap;
      dc->Device->SetSurface(&bm->Image);
    }
  }
  Log(*dc, "RestoreDC", {saved});
  return 1;
}

namespace {
QRegion DeviceArea(DeviceContext& dc) {
  const DeviceCaps c = dc.Device->Caps();
  return QRegion(0, 0, std::max(0, c.HorzRes), std::max(0, c.VertRes));
}
int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
QRect DeviceRect(const RECT& d) { return QRect(d.left, d.top, d.right - d.left, d.bottom - d.top); }
} // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  QEL_DC_OR(RGN_ERROR);
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  const QRegion area = dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc);
  dc->S.Clip = area.intersected(DeviceRect(d));
  dc->S.HasClip = true;
  Log(*dc, "IntersectClipRect", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  return RegionKind(dc->S.Clip);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  QEL_DC_OR(RGN_ERROR);
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  const QRegion area = dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc);
  dc->S.Clip = area.subtracted(DeviceRect(d));
  dc->S.HasClip = true;
  Log(*dc, "ExcludeClipRect", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  return RegionKind(dc->S.Clip);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  QEL_DC_OR(RGN_ERROR);
  if (region == 0) {
    dc->S.HasClip = false;
    dc->S.Clip = QRegion();
    Log(*dc, "SelectClipRgn", {});
    return SIMPLEREGION;
  }
  const GdiObject* r = ObjOf(region, OBJ_REGION);
  if (!r) return RGN_ERROR;
  // Regions are in device pixels.
  dc->S.Clip = QRegion(DeviceRect(r->Region));
  dc->S.HasClip = true;
  Log(*dc, "SelectClipRgn", {int(r->Region.left), int(r->Region.top), int(r->Region.right), int(r->Region.bottom)});
  return RegionKind(dc->S.Clip);
}

int GetClipBox(HDC hdc, RECT* rect) {
  QEL_DC_OR(RGN_ERROR);
  const QRegion area = dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc);
  const QRect b = area.boundingRect();
  if (rect) {
    *rect = RECT{UnmapX(dc->S, b.left()), UnmapY(dc->S, b.top()), UnmapX(dc->S, b.left() + b.width()),
                 UnmapY(dc->S, b.top() + b.height())};
    if (rect->left > rect->right) std::swap(rect->left, rect->right);
    if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
  }
  return RegionKind(area);
}

// ======================================================================================
// Drawing

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  QEL_DC_OR(0);
  if (old) *old = dc->S.Cp;
  dc->S.Cp = POINT{x, y};
  Log(*dc, "MoveTo", {MapX(dc->S, x), MapY(dc->S, y)});
  return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
  QEL_DC_OR(0);
  const QPoint a = MapPt(dc->S, dc->S.Cp.x, dc->S.Cp.y), b = MapPt(dc->S, x, y);
  Log(*dc, "LineTo", {b.x(), b.y()});
  if (Paint p{*dc}) StrokeLine(p.Get(), *dc, CurrentPen(*dc), a, b);
  dc->S.Cp = POINT{x, y};
  return 1;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* p) {
  QEL_DC_OR(0);
  if (p) *p = dc->S.Cp;
  return 1;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  QEL_DC_OR(0);
  if (!points || count < 2) return 0;
  QPolygon poly;
  std::vector<int> args{count};
  for (int i = 0; i < count; ++i) {
    poly << MapPt(dc->S, points[i].x, points[i].y);
    args.push_back(poly.back().x());
    args.push_back(poly.back().y());
  }
  LogVec(*dc, "Polyline", args);
  Paint p(*dc);
  if (!p) return 1;
  StrokePolyline(p.Get(), *dc, CurrentPen(*dc), poly);
  return 1;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  QEL_DC_OR(0);
  if (!points || count < 2) return 0;
  QPolygon poly;
  std::vector<int> args{count};
  for (int i = 0; i < count; ++i) {
    poly << MapPt(dc->S, points[i].x, points[i].y);
    args.push_back(poly.back().x());
    args.push_back(poly.back().y());
  }
  LogVec(*dc, "Polygon", args);
  Paint p(*dc);
  if (!p) return 1;
  const Qt::FillRule rule = dc->S.PolyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  if (const auto brush = CurrentBrush(*dc)) {
    QPainterPath path;
    path.addPolygon(QPolygonF(poly));
    path.closeSubpath();
    path.setFillRule(rule);
    p->fillPath(path, *brush);
  }
  const PenSpec pen = CurrentPen(*dc);
  if (pen.Null) return 1;
  QPolygon closed = poly;
  closed << poly.front();
  StrokePolyline(p.Get(), *dc, pen, closed);
  return 1;
}

BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* text, int count) {
  return OutputText(hdc, x, y, 0, nullptr, TextOf(text, count), nullptr, false);
}

BOOL TextOut(HDC hdc, int x, int y, const QString& text) {
  return OutputText(hdc, x, y, 0, nullptr, text, nullptr, false);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx) {
  return OutputText(hdc, x, y, options, rect, TextOf(text, static_cast<int>(std::min<UINT>(count, INT32_MAX))),
                    dx, true);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const QString& text) {
  return OutputText(hdc, x, y, options, rect, text, nullptr, true);
}

BOOL GetTextExtentPoint32(HDC hdc, const QString& text, SIZE* size) {
  QEL_DC_OR(0);
  if (!size) return 0;
  const FontSpec font = CurrentFont(*dc);
  size->cx = std::abs(UnmapW(dc->S, TextAdvance(font.Font, text)));
  size->cy = std::abs(UnmapH(dc->S, font.Metrics.Height));
  return 1;
}

BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size) {
  return GetTextExtentPoint32(hdc, TextOf(text, count), size);
}

BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  QEL_DC_OR(0);
  const QString s = TextOf(text, count);
  const FontSpec font = CurrentFont(*dc);
  const std::vector<double> after = TextPrefixAdvances(font.Font, s);
  const int maxDevice = maxExtent < 0 ? -1 : Magnitude(MapW(dc->S, maxExtent));
  int n = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    const int e = static_cast<int>(std::lround(after[i]));
    if (maxDevice >= 0 && e > maxDevice) break;
    if (dx) dx[i] = std::abs(UnmapW(dc->S, e));
    ++n;
  }
  if (fit) *fit = n;
  if (size) {
    size->cx = std::abs(UnmapW(dc->S, TextAdvance(font.Font, s)));
    size->cy = std::abs(UnmapH(dc->S, font.Metrics.Height));
  }
  return 1;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  QEL_DC_OR(0);
  if (!tm) return 0;
  const GdiObject* f = ObjOf(dc->S.Font, OBJ_FONT);
  if (!f) f = ObjOf(Stock(SYSTEM_FONT), OBJ_FONT);
  const FontSpec font = CurrentFont(*dc);
  const GdiFontMetrics& m = font.Metrics;
  const DcState& s = dc->S;
  *tm = TEXTMETRICW{};
  tm->tmHeight = std::abs(UnmapH(s, m.Height));
  tm->tmAscent = std::abs(UnmapH(s, m.Ascent));
  tm->tmDescent = std::abs(UnmapH(s, m.Descent));
  tm->tmInternalLeading = std::abs(UnmapH(s, m.InternalLeading));
  tm->tmExternalLeading = std::abs(UnmapH(s, m.ExternalLeading));
  tm->tmAveCharWidth = std::abs(UnmapW(s, m.AveCharWidth));
  tm->tmMaxCharWidth = std::abs(UnmapW(s, m.MaxCharWidth));
  tm->tmWeight = f->Font.lfWeight <= 0 ? FW_NORMAL : f->Font.lfWeight;
  const DeviceCaps c = dc->Device->Caps();
  tm->tmDigitizedAspectX = c.LogPixelsX;
  tm->tmDigitizedAspectY = c.LogPixelsY;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->Font.lfItalic ? 255 : 0;
  tm->tmUnderlined = f->Font.lfUnderline ? 255 : 0;
  tm->tmStruckOut = f->Font.lfStrikeOut ? 255 : 0;
  // The low bit set means a variable pitch; scalable outlines.
  tm->tmPitchAndFamily = static_cast<BYTE>((m.FixedPitch ? 0 : 1) | 0x02 | 0x04 | (f->Font.lfPitchAndFamily & 0xF0));
  tm->tmCharSet = f->Font.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f->Font.lfCharSet;
  return 1;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* tm) { return GetTextMetricsW(hdc, tm); }

int GetTextFaceW(HDC hdc, int count, WCHAR* face) {
  QEL_DC_OR(0);
  const GdiObject* f = ObjOf(dc->S.Font, OBJ_FONT);
  if (!f) f = ObjOf(Stock(SYSTEM_FONT), OBJ_FONT);
  const QString name = LogFontFaceName(f->Font);
  if (!face) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(name.size()), count - 1);
  for (int i = 0; i < n; ++i) face[i] = name.at(i).unicode();
  face[n] = 0;
  return n;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  QEL_DC_OR(0);
  if (!rect) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top) {
    Log(*dc, "FillRect",
        {MapX(dc->S, rect->left), MapY(dc->S, rect->top), MapX(dc->S, rect->right), MapY(dc->S, rect->bottom)});
    return 1;
  }
  const RECT d = MapBox(dc->S, rect->left, rect->top, rect->right, rect->bottom);
  Log(*dc, "FillRect", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  Paint p(*dc);
  if (!p) return 1;
  if (const auto b = ToQBrush(*dc, brush)) p->fillRect(DeviceRect(d), *b);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  QEL_DC_OR(0);
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  const RECT d = MapBox(dc->S, rect->left, rect->top, rect->right, rect->bottom);
  Log(*dc, "FrameRect", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  Paint p(*dc);
  if (!p) return 1;
  if (const auto b = ToQBrush(*dc, brush)) {
    const int w = d.right - d.left, h = d.bottom - d.top;
    p->fillRect(QRect(d.left, d.top, w, 1), *b);
    p->fillRect(QRect(d.left, d.bottom - 1, w, 1), *b);
    p->fillRect(QRect(d.left, d.top, 1, h), *b);
    p->fillRect(QRect(d.right - 1, d.top, 1, h), *b);
  }
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  QEL_DC_OR(0);
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  Log(*dc, "Rectangle", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  DrawShape(*dc, Shape::Rect, d, 0, 0);
  return 1;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  QEL_DC_OR(0);
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  const int w = Magnitude(MapW(dc->S, width)), h = Magnitude(MapH(dc->S, height));
  Log(*dc, "RoundRect", {int(d.left), int(d.top), int(d.right), int(d.bottom), w, h});
  DrawShape(*dc, Shape::RoundRect, d, w, h);
  return 1;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  QEL_DC_OR(0);
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  Log(*dc, "Ellipse", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  DrawShape(*dc, Shape::Ellipse, d, 0, 0);
  return 1;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return DrawArc(hdc, ArcKind::Arc, l, t, r, b, x3, y3, x4, y4);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return DrawArc(hdc, ArcKind::Chord, l, t, r, b, x3, y3, x4, y4);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  return DrawArc(hdc, ArcKind::Pie, l, t, r, b, x3, y3, x4, y4);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  QEL_DC_OR(0);
  const RECT d = MapBox(dc->S, x, y, x + width, y + height);
  Log(*dc, "PatBlt", {int(d.left), int(d.top), int(d.right), int(d.bottom), int(rop)});
  Paint p(*dc);
  if (!p) return 1;
  const QRect r = DeviceRect(d);
  switch (rop) {
  case BLACKNESS: p->fillRect(r, Qt::black); break;
  case WHITENESS: p->fillRect(r, Qt::white); break;
  case DSTINVERT:
    if (p->device() && p->device()->devType() == QInternal::Image) {
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(r, Qt::black);
    }
    break;
  default:
    if (const auto b = CurrentBrush(*dc)) p->fillRect(r, *b);
    break;
  }
  return 1;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  QEL_DC_OR(CLR_INVALID);
  const QPoint d = MapPt(dc->S, x, y);
  Log(*dc, "SetPixel", {d.x(), d.y(), int(color & 0xFFFFFF)});
  Paint p(*dc);
  if (p) p->fillRect(QRect(d.x(), d.y(), 1, 1), ToQColor(color));
  return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  QEL_DC_OR(CLR_INVALID);
  const QImage* img = dc->Device->Surface();
  const QPoint d = MapPt(dc->S, x, y);
  if (!img || !img->valid(d)) return CLR_INVALID;
  if (dc->S.HasClip && !dc->S.Clip.contains(d)) return CLR_INVALID;
  const QRgb c = img->pixel(d);
  return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, std::size_t bitsSize, const void* info, std::size_t infoSize,
                  UINT usage, DWORD rop) {
  QEL_DC_OR(0);
  if (!bits || !info || usage != DIB_RGB_COLORS) return 0;
  DibInfo di;
  if (!ReadDibInfo(info, infoSize, di)) return 0;
  const QImage image = DecodeDib(info, infoSize, bits, bitsSize);
  if (image.isNull()) return 0;
  // Source rows count from the bottom for bottom-up pictures.
  const int srcTop = di.TopDown ? ySrc : di.Height - ySrc - srcHeight;
  const QRect src(xSrc, srcTop, srcWidth, srcHeight);
  const QPoint p0 = MapPt(dc->S, xDest, yDest);
  const int w = MapW(dc->S, destWidth), h = MapH(dc->S, destHeight);
  Log(*dc, "StretchDIBits", {p0.x(), p0.y(), w, h, xSrc, ySrc, srcWidth, srcHeight, di.Width, di.Height, di.BitCount});
  DrawImageRop(*dc, QRect(p0.x(), p0.y(), w, h), image, src, rop, dc->S.StretchMode == HALFTONE);
  return srcHeight;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!info || !bits) return 0;
  // The caller vouches for the buffers: their sizes are what the header describes.
  DibInfo di;
  const DWORD headerSize = *static_cast<const DWORD*>(static_cast<const void*>(info));
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return 0;
  // A header read with room for the largest table, then exact sizes from it.
  if (!ReadDibInfo(info, headerSize + 12 + 256 * 4, di)) return 0;
  return StretchDIBits(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits,
                       di.Compression == BI_RGB || di.Compression == BI_BITFIELDS ? di.ImageBytes() : di.SizeImage,
                       info, di.TableEnd, usage, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  DeviceContext* d = Dc(dest);
  DeviceContext* s = Dc(src);
  if (!d) return 0;
  const bool patternOnly = rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == DSTINVERT;
  if (!s && !patternOnly) return 0;  // a copy needs a source
  const QPoint p0 = MapPt(d->S, x, y);
  const int w = MapW(d->S, width), h = MapH(d->S, height);
  if (patternOnly) {
    Log(*d, "PatBlt", {p0.x(), p0.y(), p0.x() + w, p0.y() + h, int(rop)});
    Paint p(*d);
    if (!p) return 1;
    const QRect r = QRect(p0, QSize(w, h)).normalized();
    if (rop == BLACKNESS) p->fillRect(r, Qt::black);
    else if (rop == WHITENESS) p->fillRect(r, Qt::white);
    else if (rop == PATCOPY) {
      if (const auto b = CurrentBrush(*d)) p->fillRect(r, *b);
    } else if (p->device() && p->device()->devType() == QInternal::Image) {
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(r, Qt::black);
    }
    return 1;
  }
  const QImage* img = s->Device->Surface();
  const QPoint sp = MapPt(s->S, xSrc, ySrc);
  const int sw = MapW(s->S, srcWidth), sh = MapH(s->S, srcHeight);
  Log(*d, "StretchBlt", {p0.x(), p0.y(), w, h, sp.x(), sp.y(), sw, sh, int(rop)});
  if (!img) return 0;
  QImage source = *img;
  bool mono = false;
  if (s->Device->IsMemory())
    if (const GdiObject* bm = Obj(s->Bitmap)) mono = bm->Mono;
  if (mono) {
    // Monochrome sources take the destination's colours: 0 bits the text colour, 1 bits the background.
    // Only the part of the bitmap the source rectangle covers is copied, never more than the bitmap.
    const QRect part = QRect(sp, QSize(sw, sh)).normalized();
    const QRect within = part.intersected(img->rect());
    if (within.isEmpty()) return 1;
    source = img->copy(within).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb fg = ToQColor(d->S.TextColor).rgba(), bg = ToQColor(d->S.BkColor).rgba();
    for (int yy = 0; yy < source.height(); ++yy) {
      auto* row = reinterpret_cast<QRgb*>(source.scanLine(yy));
      for (int xx = 0; xx < source.width(); ++xx) row[xx] = qGray(row[xx]) >= 128 ? bg : fg;
    }
    DrawImageRop(*d, QRect(p0.x(), p0.y(), w, h), source, part.translated(-within.topLeft()), rop, false);
    return 1;
  }
  DrawImageRop(*d, QRect(p0.x(), p0.y(), w, h), source, QRect(sp.x(), sp.y(), sw, sh), rop,
               d->S.StretchMode == HALFTONE);
  return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  DeviceContext* d = Dc(dest);
  DeviceContext* s = Dc(src);
  if (!d) return 0;
  // The source extent in its own units covers the same device pixels as the destination's.
  int sw = width, sh = height;
  if (s) {
    sw = UnmapW(s->S, MapW(d->S, width));
    sh = UnmapH(s->S, MapH(d->S, height));
  }
  return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, sw, sh, rop);
}

int GetDeviceCaps(HDC hdc, int index) {
  QEL_DC_OR(0);
  if (dc->Device->IsMemory() && (index == BITSPIXEL)) {
    if (const GdiObject* bm = Obj(dc->Bitmap)) return bm->BitsPixel;
  }
  return dc->Device->Caps().Value(index);
}

BOOL StretchImage(HDC hdc, int x, int y, int width, int height, const QImage& image, bool monochrome) {
  QEL_DC_OR(0);
  if (image.isNull()) return 0;
  const QPoint p0 = MapPt(dc->S, x, y);
  const int w = MapW(dc->S, width), h = MapH(dc->S, height);
  Log(*dc, "StretchImage", {p0.x(), p0.y(), w, h, image.width(), image.height()});
  if (!monochrome) {
    DrawImageRop(*dc, QRect(p0.x(), p0.y(), w, h), image, image.rect(), SRCCOPY, dc->S.StretchMode == HALFTONE);
    return 1;
  }
  QImage tinted = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb fg = ToQColor(dc->S.TextColor).rgba(), bg = ToQColor(dc->S.BkColor).rgba();
  for (int yy = 0; yy < tinted.height(); ++yy) {
    auto* row = reinterpret_cast<QRgb*>(tinted.scanLine(yy));
    for (int xx = 0; xx < tinted.width(); ++xx) row[xx] = qGray(row[xx]) >= 128 ? bg : fg;
  }
  DrawImageRop(*dc, QRect(p0.x(), p0.y(), w, h), tinted, tinted.rect(), SRCCOPY, false);
  return 1;
}

QImage BitmapImage(HBITMAP bitmap) {
  const GdiObject* o = ObjOf(bitmap, OBJ_BITMAP);
  return o ? o->Image.copy() : QImage();
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
  if (image.isNull() || !SizeAllowed(image.width(), image.height())) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BITMAP;
  o->BitsPixel = 32;
  o->Image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return AddObject(std::move(o));
}

int LiveGdiObjects() {
  InitStock();
  return static_cast<int>(Reg().Objects.size()) - Reg().StockCount;
}

COLORREF GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSysColors))) return 0;
  return kSysColors[index];
}

int LiveDCs() { return static_cast<int>(Reg().Dcs.size()); }

} // namespace qel
