/*
 * Keeps a context's clip as a device-pixel region in its state S, so SaveDC and RestoreDC carry it
 * along. Narrowing calls map the logical corners to a device box and combine it with the current
 * clip, or with the whole device area when none is set. HasClip tells an unset clip from an empty
 * one, so it changes together with Clip.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"

#include <algorithm>

namespace qel::GdiPrivate {

namespace {

QRegion DeviceArea(DeviceContext& dc) {
  const DeviceCaps c = dc.Device->Caps();
  return QRegion(0, 0, std::max(0, c.HorzRes), std::max(0, c.VertRes));
}

int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return RGN_ERROR;
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  const QRegion area = dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc);
  dc->S.Clip = area.intersected(DeviceRect(d));
  dc->S.HasClip = true;
  Log(*dc, "IntersectClipRect", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  return RegionKind(dc->S.Clip);
}

// A hole cut wholly inside a single rectangle leaves four pieces, so the result is then
// COMPLEXREGION.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return RGN_ERROR;
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  const QRegion area = dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc);
  dc->S.Clip = area.subtracted(DeviceRect(d));
  dc->S.HasClip = true;
  Log(*dc, "ExcludeClipRect", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  return RegionKind(dc->S.Clip);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return RGN_ERROR;
  if (region == 0) {
    dc->S.HasClip = false;
    dc->S.Clip = QRegion();
    Log(*dc, "SelectClipRgn", {});
    return SIMPLEREGION;
  }
  // Looked up before anything changes: a handle that is not a region leaves the old clip in force.
  const GdiObject* r = ObjOf(region, OBJ_REGION);
  if (!r) return RGN_ERROR;
  // Regions are in device pixels.
  dc->S.Clip = QRegion(DeviceRect(r->Region));
  dc->S.HasClip = true;
  Log(*dc, "SelectClipRgn", {int(r->Region.left), int(r->Region.top), int(r->Region.right), int(r->Region.bottom)});
  return RegionKind(dc->S.Clip);
}

int GetClipBox(HDC hdc, RECT* rect) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return RGN_ERROR;
  const QRegion area = dc->S.HasClip ? dc->S.Clip : DeviceArea(*dc);
  const QRect b = area.boundingRect();
  // The right and bottom edges are exclusive, so they come from left plus width: 10 and 20 give
  // 30, where QRect::right() would give 29.
  if (rect) {
    *rect = RECT{UnmapX(dc->S, b.left()), UnmapY(dc->S, b.top()), UnmapX(dc->S, b.left() + b.width()),
                 UnmapY(dc->S, b.top() + b.height())};
    // An axis that runs backwards in logical units turns the edges round.
    if (rect->left > rect->right) std::swap(rect->left, rect->right);
    if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
  }
  return RegionKind(area);
}

} // namespace qel
