/*
 * Converts between logical and device coordinates, and lets callers set the window and viewport
 * that define the conversion. A logical value has the window origin subtracted, is scaled by
 * viewport extent over window extent, and has the viewport origin added; the Unmap functions run
 * the same steps backwards. All the state lives in the context's DcState, so a setter affects only
 * coordinates mapped after it. In MM_TEXT the extents play no part and only the origins shift.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"

#include <algorithm>
#include <cmath>

namespace qel::GdiPrivate {

// Computes v * num / den in 64 bits, rounded to nearest with halves away from zero, and clamps the
// result to int. 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3. A zero denominator
// yields 0 instead of a division fault.
int ScaleRound(long long v, long long num, long long den) {
  if (den == 0) return 0;
  // With the sign moved to num, den / 2 is a positive bias and the sign of p alone decides the
  // rounding direction.
  if (den < 0) {
    den = -den;
    num = -num;
  }
  const long long p = v * num;
  const long long q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
  return static_cast<int>(std::clamp<long long>(q, INT32_MIN, INT32_MAX));
}

bool Scaled(const DcState& s) { return s.MapMode != MM_TEXT; }

// With WinOrg 10, WinExt 100, VpExt 50 and VpOrg 5, x = 30 becomes 20 * 50 / 100 + 5 = 15.
int MapX(const DcState& s, int x) {
  // Widened first, so that the difference of two far-apart 32-bit values does not overflow.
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

// The inverse of MapX, with the extents swapped. Rounding makes the round trip inexact when the
// mapping shrinks: with the numbers given there, 31 maps to 16, which comes back as 32.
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
  // A negative scale, as on the y axis of the metric modes, turns the edges round; callers rely on
  // ordered ones.
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  return d;
}

namespace {

bool ExtentsSettable(const DcState& s) { return s.MapMode == MM_ANISOTROPIC || s.MapMode == MM_ISOTROPIC; }

// Shrinks the viewport extent of the axis with the larger scale and leaves the window extents
// alone. Window 100 x 100 with viewport 200 x 100 has scales 2 and 1, so the viewport becomes 100
// x 100. As it only shrinks, a later call starts from what earlier ones left, and the order of the
// extent setters matters.
void FixIsotropic(DcState& s) {
  if (s.MapMode != MM_ISOTROPIC || s.WinExt.cx == 0 || s.WinExt.cy == 0) return;
  // Equal units on both axes: the smaller scale wins.
  const double sx = std::abs(static_cast<double>(s.VpExt.cx) / s.WinExt.cx);
  const double sy = std::abs(static_cast<double>(s.VpExt.cy) / s.WinExt.cy);
  if (sx > sy) {
    const int v = static_cast<int>(std::lround(sy * s.WinExt.cx));
    // Only the magnitude changes; the sign holds the direction of the axis.
    s.VpExt.cx = s.VpExt.cx < 0 ? -std::abs(v) : std::abs(v);
  } else if (sy > sx) {
    const int v = static_cast<int>(std::lround(sx * s.WinExt.cy));
    s.VpExt.cy = s.VpExt.cy < 0 ? -std::abs(v) : std::abs(v);
  }
}

} // namespace

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

int SetMapMode(HDC hdc, int mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int old = dc->S.MapMode;
  DcState& s = dc->S;
  // The extents are reset here or set by the metric modes below; isotropic and anisotropic modes
  // keep those of the previous mode. The origins are not touched in any mode.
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
    // Both extents describe one inch: at 96 pixels per inch, 254 units of MM_LOMETRIC map to 96
    // pixels across, or to -96 vertically.
    s.VpExt = SIZE{c.LogPixelsX, -c.LogPixelsY};
  }
  s.MapMode = mode;
  Log(*dc, "SetMapMode", {mode});
  return old;
}

int GetMapMode(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  return dc->S.MapMode;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (old) *old = dc->S.WinOrg;
  dc->S.WinOrg = POINT{x, y};
  Log(*dc, "SetWindowOrgEx", {x, y});
  return 1;
}

BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (old) *old = dc->S.WinExt;
  // Modes with fixed extents ignore the request but report success, with the old extents already
  // handed back.
  if (!ExtentsSettable(dc->S)) return 1;
  // A zero window extent would be the divisor of every mapping.
  if (cx == 0 || cy == 0) return 0;
  dc->S.WinExt = SIZE{cx, cy};
  FixIsotropic(dc->S);
  Log(*dc, "SetWindowExtEx", {cx, cy});
  return 1;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (old) *old = dc->S.VpOrg;
  dc->S.VpOrg = POINT{x, y};
  Log(*dc, "SetViewportOrgEx", {x, y});
  return 1;
}

BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (old) *old = dc->S.VpExt;
  if (!ExtentsSettable(dc->S)) return 1;
  if (cx == 0 || cy == 0) return 0;
  dc->S.VpExt = SIZE{cx, cy};
  FixIsotropic(dc->S);
  Log(*dc, "SetViewportExtEx", {cx, cy});
  return 1;
}

// The offset is in device units. Going through the setter means that the log shows a
// SetViewportOrgEx call and that old receives the origin before the move.
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  return SetViewportOrgEx(hdc, dc->S.VpOrg.x + dx, dc->S.VpOrg.y + dy, old);
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  return SetWindowOrgEx(hdc, dc->S.WinOrg.x + dx, dc->S.WinOrg.y + dy, old);
}

BOOL GetWindowOrgEx(HDC hdc, POINT* p) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (p) *p = dc->S.WinOrg;
  return 1;
}

BOOL GetWindowExtEx(HDC hdc, SIZE* sz) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (sz) *sz = dc->S.WinExt;
  return 1;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* p) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (p) *p = dc->S.VpOrg;
  return 1;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* sz) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (sz) *sz = dc->S.VpExt;
  return 1;
}

// Converts in place. A null array or a count below 1 changes nothing and still succeeds.
BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  for (int i = 0; points && i < count; ++i) points[i] = POINT{MapX(dc->S, points[i].x), MapY(dc->S, points[i].y)};
  return 1;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  for (int i = 0; points && i < count; ++i) points[i] = POINT{UnmapX(dc->S, points[i].x), UnmapY(dc->S, points[i].y)};
  return 1;
}

} // namespace qel
