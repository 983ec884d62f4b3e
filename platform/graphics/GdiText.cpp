/*
 * Draws and measures text in the font selected into a device context. The drawing entry points all
 * end in OutputText, which maps the reference point to device pixels, offsets the text by the
 * alignment flags and paints it. The measuring functions go the other way: they measure in device
 * pixels and convert the result back to logical units. Both sides take their font from
 * CurrentFont, which keeps the Qt font and its metrics on the font object, so contexts sharing a
 * font share that cache.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"
#include "platform/graphics/GdiFont.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qel::GdiPrivate {

// Callers dereference the result at once, so the stock system font has to be in the registry
// before text is drawn or measured.
GdiObject* CurrentFontObject(const DeviceContext& dc) {
  GdiObject* f = ObjOf(dc.S.Font, OBJ_FONT);
  return f ? f : ObjOf(Stock(SYSTEM_FONT), OBJ_FONT);
}

FontSpec CurrentFont(const DeviceContext& dc) {
  GdiObject* f = CurrentFontObject(dc);
  FontSpec spec;
  // Heights come from outside and may be any 32-bit value: the magnitude is taken without overflow
  // and bounded to the largest em a face is drawn at.
  const long long devHeight = std::llabs(static_cast<long long>(MapH(dc.S, f->Font.lfHeight)));
  const int magnitude = static_cast<int>(std::min<long long>(devHeight, kMaxEmPixels));
  // The sign comes from the logical height, since an inverted axis could change the sign of the
  // mapped one. At a 1:1 mapping, -16 passes -16 with cell 0, and +16 passes 16 with cell 16.
  const int em = EmPixelsForHeight(f->Font, f->Font.lfHeight < 0 ? -magnitude : magnitude);
  const int width = MapW(dc.S, f->Font.lfWidth);
  const int cell = f->Font.lfHeight > 0 ? magnitude : 0;
  // These three values are the whole cache key. Code that altered another field of f->Font in
  // place would also have to invalidate CachedEm, or the old Qt font would stay in use.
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

namespace {

// A negative count must be caught here: QString's constructor would take it as "read up to the
// terminator".
QString TextOf(const WCHAR* text, int count) {
  if (!text || count <= 0) return {};
  return QString(reinterpret_cast<const QChar*>(text), count);
}

// With dx given, it must hold one entry per UTF-16 unit of text. The call is logged before
// painting starts, so it is recorded and returns 1 even when there is no painter.
BOOL OutputText(HDC hdc, int x, int y, UINT options, const RECT* rect, const QString& text, const int* dx,
                bool ext) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  DcState& s = dc->S;
  const bool updateCp = (s.TextAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the x and y arguments are ignored. Cp is held in logical units, so a mapping
  // changed since the last call applies to it.
  const QPoint ref = updateCp ? MapPt(s, s.Cp.x, s.Cp.y) : MapPt(s, x, y);
  std::optional<RECT> box;
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) box = MapBox(s, rect->left, rect->top, rect->right, rect->bottom);
  const FontSpec font = CurrentFont(*dc);
  std::vector<double> advances;
  double width = 0;
  if (dx) {
    for (int i = 0; i < text.size(); ++i) {
      // Each step is rounded to device pixels before it is summed, so the width agrees with the
      // positions drawn below.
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

  // TA_CENTER (6) contains the TA_RIGHT bit (2), and TA_BASELINE (24) contains TA_BOTTOM (8). The
  // fields are therefore masked whole and compared for equality, not tested bit by bit.
  const UINT horz = s.TextAlign & (TA_CENTER | TA_RIGHT);
  const UINT vert = s.TextAlign & TA_BASELINE;
  const int a = font.Metrics.Ascent, d = font.Metrics.Descent;
  // Offsets from the reference point. For w = 50, centre gives -25 and right -50. With ascent 12
  // and descent 3, the baseline lies at 12 for top alignment, -3 for bottom and 0 for baseline.
  const int x0 = horz == TA_CENTER ? -(w / 2) : horz == TA_RIGHT ? -w : 0;
  const int base = vert == TA_BASELINE ? 0 : vert == TA_BOTTOM ? -d : a;

  if (Paint p{*dc}) {
    if (box && (options & ETO_OPAQUE))
      p->fillRect(QRect(box->left, box->top, box->right - box->left, box->bottom - box->top), ToQColor(s.BkColor));
    if (box && (options & ETO_CLIPPED))
      p->setClipRect(QRect(box->left, box->top, box->right - box->left, box->bottom - box->top), Qt::IntersectClip);
    // The box above is filled and clipped in plain device coordinates, so it has to come before
    // this. Translating ahead of rotating turns the text about its reference point; the angle is
    // negated because QPainter rotates clockwise.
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

  // Moves the position along the text direction; centred text leaves it alone. Device y grows
  // downwards, hence the subtracted sine: left-aligned text with w = 50 at 90 degrees ends 50
  // pixels above ref.
  if (updateCp && horz != TA_CENTER) {
    const double rad = font.Angle * std::numbers::pi / 180.0;
    const double sign = horz == TA_RIGHT ? -1 : 1;
    const int ex = ref.x() + static_cast<int>(std::lround(sign * w * std::cos(rad)));
    const int ey = ref.y() - static_cast<int>(std::lround(sign * w * std::sin(rad)));
    s.Cp = POINT{UnmapX(s, ex), UnmapY(s, ey)};
  }
  return 1;
}

} // namespace

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* text, int count) {
  return OutputText(hdc, x, y, 0, nullptr, TextOf(text, count), nullptr, false);
}

BOOL TextOut(HDC hdc, int x, int y, const QString& text) {
  return OutputText(hdc, x, y, 0, nullptr, text, nullptr, false);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx) {
  // A count above INT32_MAX would turn negative in the cast and TextOf would return an empty
  // string.
  return OutputText(hdc, x, y, options, rect, TextOf(text, static_cast<int>(std::min<UINT>(count, INT32_MAX))),
                    dx, true);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const QString& text) {
  return OutputText(hdc, x, y, options, rect, text, nullptr, true);
}

BOOL GetTextExtentPoint32(HDC hdc, const QString& text, SIZE* size) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (!size) return 0;
  const FontSpec font = CurrentFont(*dc);
  // An axis whose extents have opposite signs gives negative lengths, so the magnitude is
  // reported.
  size->cx = std::abs(UnmapW(dc->S, TextAdvance(font.Font, text)));
  size->cy = std::abs(UnmapH(dc->S, font.Metrics.Height));
  return 1;
}

BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size) {
  return GetTextExtentPoint32(hdc, TextOf(text, count), size);
}

// Prefix widths are compared with the limit in device pixels. For prefixes 10, 20, 30 and a limit
// of 25 at 1:1, fit is 2 and dx receives 10 and 20; later dx entries stay untouched. The size
// covers the whole string, not just the part that fits.
BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const QString s = TextOf(text, count);
  const FontSpec font = CurrentFont(*dc);
  const std::vector<double> after = TextPrefixAdvances(font.Font, s);
  // Magnitude keeps a real limit from going negative, which leaves -1 free to mean "no limit".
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
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (!tm) return 0;
  const GdiObject* f = CurrentFontObject(*dc);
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
  // DEFAULT_CHARSET is a request rather than an actual character set, so it is reported as ANSI.
  tm->tmCharSet = f->Font.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f->Font.lfCharSet;
  return 1;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* tm) { return GetTextMetricsW(hdc, tm); }

// A null face asks for the buffer length with the terminator; otherwise the result leaves the
// terminator out. For "Arial", null gives 6, while a count of 4 stores "Ari" and returns 3.
int GetTextFaceW(HDC hdc, int count, WCHAR* face) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const GdiObject* f = CurrentFontObject(*dc);
  const QString name = LogFontFaceName(f->Font);
  if (!face) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(name.size()), count - 1);
  for (int i = 0; i < n; ++i) face[i] = name.at(i).unicode();
  face[n] = 0;
  return n;
}

} // namespace qel
