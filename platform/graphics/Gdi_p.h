#pragma once
// The graphics interface's shared state and the helpers its units share: the handle registry and
// the objects and contexts it holds, coordinate mapping, and the translation of pens, brushes and
// fonts to Qt. Not part of the API.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiFont.h"

#include <QBrush>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRegion>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qel {

// The number of live objects, for leak checks in tests (stock objects not counted).
int LiveGdiObjects();

namespace GdiPrivate {

// ---- the registry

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

Registry& Reg();
HANDLE NewHandle();
HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj);
GdiObject* Obj(HGDIOBJ h);
// The object when it is of the type; nil otherwise.
GdiObject* ObjOf(HGDIOBJ h, DWORD type);
DeviceContext* Dc(HDC h);
std::unique_ptr<GdiObject> MakeFont(const QString& face, LONG height, LONG weight, BYTE pitch);
void InitStock();
HGDIOBJ Stock(int index);
// A new context's state: the stock font, pen, brush and palette selected.
void InitState(DcState& s);

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// ---- coordinates (GdiMapping.cpp)

// v * num / den rounded half away from zero and bounded to 32 bits; 0 for a zero den.
int ScaleRound(long long v, long long num, long long den);
bool Scaled(const DcState& s);
int MapX(const DcState& s, int x);
int MapY(const DcState& s, int y);
// Lengths (no origins).
int MapW(const DcState& s, int w);
int MapH(const DcState& s, int h);
int UnmapW(const DcState& s, int w);
int UnmapH(const DcState& s, int h);
int UnmapX(const DcState& s, int x);
int UnmapY(const DcState& s, int y);
QPoint MapPt(const DcState& s, int x, int y);
// The size of a mapped length, which may be any 32-bit value (the most negative one included).
int Magnitude(int v);
// A logical box mapped and normalised to device pixels (left/top inclusive, right/bottom exclusive).
RECT MapBox(const DcState& s, int l, int t, int r, int b);
inline QRect DeviceRect(const RECT& d) { return QRect(d.left, d.top, d.right - d.left, d.bottom - d.top); }

// ---- the call log of recording devices

inline void Log(DeviceContext& dc, const char* name, std::initializer_list<int> args) {
  if (auto* log = dc.Device->Log()) log->push_back(GdiCall{QString::fromLatin1(name), args, {}, false});
}
inline void LogText(DeviceContext& dc, const char* name, std::initializer_list<int> args, const QString& text) {
  if (auto* log = dc.Device->Log()) log->push_back(GdiCall{QString::fromLatin1(name), args, text, true});
}
inline void LogVec(DeviceContext& dc, const char* name, std::vector<int> args) {
  if (auto* log = dc.Device->Log()) log->push_back(GdiCall{QString::fromLatin1(name), std::move(args), {}, false});
}

// ---- painting

// The device's own pixels, when its painter draws on them in device space: operations that mix
// with what is there are done on them exactly. nullptr for vector devices.
QImage* RasterSurface(DeviceContext& dc, QPainter* painter);

// Saves the painter, applies the clip and the interface's pixel model; restores on leaving.
class Paint {
public:
  // Mixed: the pens and brushes of the line and shape functions, which SetROP2's mode mixes with
  // the destination. Other drawing (blits, text, FillRect) always copies.
  enum Kind { Plain, Mixed };

  explicit Paint(DeviceContext& dc, Kind kind = Plain);
  ~Paint();
  Paint(const Paint&) = delete;
  Paint& operator=(const Paint&) = delete;
  QPainter* operator->() const { return FPainter; }
  explicit operator bool() const { return FPainter != nullptr; }
  QPainter* Get() const { return FPainter; }
  // The device cannot draw in the current mix mode: the drawing function fails.
  bool Refused() const { return FRefused; }

private:
  void Mix();

  QPainter* FPainter;
  DeviceContext& FDc;
  QPainter* FDevice = nullptr;  // the device's painter, while the figure goes to a layer or nowhere
  int FMode = R2_COPYPEN;
  bool FRefused = false;
  QImage FLayer;
  std::unique_ptr<QPainter> FLayerPainter;
};

// ---- pens and brushes (GdiPaint.cpp)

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

// A monochrome picture in the context's colours, converted to format: black (0 bits) in the text
// colour, white (1 bits) in the background colour.
QImage MonochromeInColours(const QImage& image, QImage::Format format, const DcState& s);
PenSpec CurrentPen(const DeviceContext& dc);
// The on and off runs of a dashed thin pen, in pixels.
QVector<qreal> DashPattern(UINT style);
// The Qt pen for a GDI pen; gapColor set gives a solid pen in that colour (for opaque gaps).
QPen ToQPen(const PenSpec& spec, std::optional<QColor> gapColor = std::nullopt);
// The Qt brush for a GDI brush (or a system colour index) on this context; none for a null brush.
std::optional<QBrush> ToQBrush(const DeviceContext& dc, HBRUSH h);
std::optional<QBrush> CurrentBrush(const DeviceContext& dc);
// A dashed thin pen on an opaque background fills its gaps in the background colour first: draw
// draws the figure with the painter's pen set for the gaps.
template <class Draw> void DrawDashGaps(QPainter* p, const DeviceContext& dc, const PenSpec& pen, Draw draw) {
  if (!pen.Dashed() || dc.S.BkMode != OPAQUE) return;
  p->setPen(ToQPen(pen, ToQColor(dc.S.BkColor)));
  draw();
}

// ---- lines (GdiLines.cpp)

// Draws a device-space line without its end pixel (cosmetic pens) or with round ends (wide pens).
// dashOffset carries a thin pen's pattern on from the segments drawn before.
void StrokeLine(QPainter* p, const DeviceContext& dc, const PenSpec& pen, QPoint a, QPoint b, int dashOffset = 0);
// Thin pens draw a figure segment by segment, as consecutive LineTo calls would, with the dash
// pattern running on; wide pens stroke it whole, joins and all.
void StrokePolyline(QPainter* p, const DeviceContext& dc, const PenSpec& pen, const QPolygon& points);

// ---- shapes (GdiShapes.cpp)

// Shapes: a box of device pixels [l, r) x [t, b) with the pen outlining it and the brush inside.
enum class Shape { Rect, Ellipse, RoundRect };
// False when the device cannot draw in the current mix mode.
bool DrawShape(DeviceContext& dc, Shape shape, RECT d, int cornerW, int cornerH);
enum class ArcKind { Arc, Chord, Pie };
BOOL DrawArc(HDC hdc, ArcKind kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4);

// ---- text (GdiText.cpp)

struct FontSpec {
  QFont Font;
  GdiFontMetrics Metrics;
  double Angle = 0;  // degrees, counter-clockwise
};

// The selected font, or the system font when the selected one is gone.
GdiObject* CurrentFontObject(const DeviceContext& dc);
FontSpec CurrentFont(const DeviceContext& dc);

// ---- bitmaps (GdiBitmaps.cpp)

std::unique_ptr<GdiObject> NewBitmap(int width, int height, int bitsPixel);
// Whether a bitmap of that size may be made.
bool SizeAllowed(long long w, long long h);
// Draws the part src of the image into dest with the raster operation; false when the device
// cannot do the operation.
bool DrawImageRop(DeviceContext& dc, const QRect& dest, const QImage& image, const QRect& src, DWORD rop, bool smooth);

} // namespace GdiPrivate
} // namespace qel
