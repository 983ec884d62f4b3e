/*
 * Draws closed figures, arcs and rectangle fills. The entry points map their logical coordinates
 * to device pixels, log the mapped values and then paint, so a call is logged even when nothing is
 * drawn. Rectangles, rounded rectangles and ellipses share DrawShape, while arcs, chords and pies
 * share DrawArc. Interiors are filled before outlines are stroked, so the pen lies on top.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qel::GdiPrivate {

// Expects d ordered, as MapBox returns it, and the corner sizes in device pixels. It returns false
// only when the mix mode cannot be carried out on the device; an empty box or a missing painter
// counts as success.
bool DrawShape(DeviceContext& dc, Shape shape, RECT d, int cornerW, int cornerH) {
  Paint p(dc, Paint::Mixed);
  if (p.Refused()) return false;
  if (!p) return true;
  const PenSpec pen = CurrentPen(dc);
  const std::optional<QBrush> brush = CurrentBrush(dc);
  if (d.right - d.left < 1 || d.bottom - d.top < 1) return true;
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
      // The stroke reaches half its width to either side of the path, so the inset puts its outer
      // edge on the box: for 0 to 20 with a width of 4, the path runs from 2 to 18 and the ink
      // from 0 to 20.
      const double inset = w / 2.0;
      box = QRectF(d.left + inset, d.top + inset, d.right - d.left - w, d.bottom - d.top - w);
    } else {
      // The path runs through the centres of the outer pixels, so about half of a wide stroke
      // falls outside the box.
      box = QRectF(d.left + 0.5, d.top + 0.5, d.right - d.left - 1, d.bottom - d.top - 1);
    }
  }
  QPainterPath path;
  switch (shape) {
  case Shape::Rect: path.addRect(box); break;
  case Shape::Ellipse: path.addEllipse(box); break;
  case Shape::RoundRect: {
    // The corner size is the full width of the corner ellipse, hence the halving. The cap at half
    // the box stops opposite corners from overlapping: a corner of 30 in a box 19 wide gets a
    // radius of 9.5.
    const double rx = std::min(std::abs(cornerW) / 2.0, box.width() / 2);
    const double ry = std::min(std::abs(cornerH) / 2.0, box.height() / 2);
    path.addRoundedRect(box, rx, ry);
    break;
  }
  }
  if (pen.Null) {
    if (brush) {
      // An integer rectangle fills exact pixels and leaves no edge to the path rasteriser.
      if (shape == Shape::Rect)
        p->fillRect(QRect(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1), *brush);
      else
        p->fillPath(path, *brush);
    }
    return true;
  }
  if (pen.Cosmetic()) {
    if (brush) {
      if (shape == Shape::Rect) {
        // Fills only inside the one-pixel outline: a box 10 wide has 8 columns left, and one of 2
        // or less has none. This also keeps the fill from showing in the gaps of a dashed outline.
        if (d.right - d.left > 2 && d.bottom - d.top > 2)
          p->fillRect(QRect(d.left + 1, d.top + 1, d.right - d.left - 2, d.bottom - d.top - 2), *brush);
      } else {
        p->fillPath(path, *brush);
      }
    }
    // The gap colour has to go down before the dashed pen, or it would cover the dashes.
    DrawDashGaps(p.Get(), dc, pen, [&] {
      p->setBrush(Qt::NoBrush);
      p->drawPath(path);
    });
    p->setPen(ToQPen(pen));
    p->setBrush(Qt::NoBrush);
    // Qt outlines a QRect with a one-pixel pen over width + 1 columns, so passing one less ends
    // the outline on the last pixel inside the box.
    if (shape == Shape::Rect)
      p->drawRect(QRect(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1));
    else
      p->drawPath(path);
    return true;
  }
  if (brush) p->fillPath(path, *brush);
  p->setPen(ToQPen(pen));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  return true;
}

namespace {

// The parametric angle, in degrees, of where the radial through (x, y) meets the ellipse.
double RadialAngle(const QRectF& box, double x, double y) {
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  // A point on the centre gives no direction, so it counts as angle 0.
  if (x == c.x() && y == c.y()) return 0;
  // Scaling by the opposite radius turns the direction into the ellipse parameter that arcTo
  // expects. In a box of 200 x 100, a point 100 right of and 50 above the centre gives atan2(5000,
  // 5000) = 45 degrees, although the line itself rises at about 27. The y difference is reversed
  // because device y grows downwards and Qt angles run counter-clockwise.
  return std::atan2(rx * (c.y() - y), ry * (x - c.x())) * 180.0 / std::numbers::pi;
}

} // namespace

// Draws counter-clockwise on the device from the radial through (x3, y3) to the one through (x4,
// y4). These points only give directions and need not lie on the ellipse.
BOOL DrawArc(HDC hdc, ArcKind kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RECT d = MapBox(dc->S, l, t, r, b);
  const QPoint s = MapPt(dc->S, x3, y3), e = MapPt(dc->S, x4, y4);
  Log(*dc, kind == ArcKind::Arc ? "Arc" : kind == ArcKind::Chord ? "Chord" : "Pie",
      {int(d.left), int(d.top), int(d.right), int(d.bottom), s.x(), s.y(), e.x(), e.y()});
  Paint p(*dc, Paint::Mixed);
  if (p.Refused()) return 0;
  // A box under two pixels in either direction draws nothing but still succeeds.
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
  // Brought into the range above 0 up to 360: from 90 to 0 degrees gives -90, which becomes 270.
  double span = a2 - a1;
  while (span <= 0) span += 360;  // counter-clockwise; equal radials: the whole ellipse
  while (span > 360) span -= 360;
  QPainterPath path;
  if (kind == ArcKind::Pie) {
    // Starting at the centre makes arcTo add the first radial itself, and closing the path adds
    // the second.
    path.moveTo(box.center());
    path.arcTo(box, a1, span);
    path.closeSubpath();
  } else {
    // Without this move, arcTo would join the arc to the path's initial position with a line.
    path.arcMoveTo(box, a1);
    path.arcTo(box, a1, span);
    if (kind == ArcKind::Chord) path.closeSubpath();
  }
  // An arc is an open curve and has no interior to fill.
  if (kind != ArcKind::Arc) {
    if (const auto brush = CurrentBrush(*dc)) p->fillPath(path, *brush);
  }
  if (pen.Null) return 1;
  DrawDashGaps(p.Get(), *dc, pen, [&] {
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
  });
  p->setPen(ToQPen(pen));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  return 1;
}

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  // Two points are enough: the outline then runs there and back, and the fill has no area.
  if (!points || count < 2) return 0;
  QPolygon poly;
  std::vector<int> args{count};
  for (int i = 0; i < count; ++i) {
    poly << MapPt(dc->S, points[i].x, points[i].y);
    args.push_back(poly.back().x());
    args.push_back(poly.back().y());
  }
  LogVec(*dc, "Polygon", args);
  Paint p(*dc, Paint::Mixed);
  if (p.Refused()) return 0;
  if (!p) return 1;
  // The rule decides self-overlapping parts: the middle of a five-pointed star drawn in one stroke
  // is filled with WINDING and left empty otherwise.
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
  // Returns to the first point. A thin pen leaves out the end pixel of each segment, which the
  // next one starts on, so the closing segment completes the ring. If the points already end where
  // they began, StrokeLine skips the zero-length segment.
  closed << poly.front();
  StrokePolyline(p.Get(), *dc, pen, closed);
  return 1;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (!rect) return 0;
  // Empty or inverted as the device sees it: a rectangle ordered upward in a mode whose y axis
  // points up is a proper one there.
  if (MapX(dc->S, rect->right) <= MapX(dc->S, rect->left) || MapY(dc->S, rect->bottom) <= MapY(dc->S, rect->top)) {
    // Logged as mapped, without ordering the edges, so the log shows why nothing was filled.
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
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  // Judged in logical units, unlike FillRect: a rectangle ordered upward is rejected here with 0,
  // whatever the mapping mode.
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  const RECT d = MapBox(dc->S, rect->left, rect->top, rect->right, rect->bottom);
  Log(*dc, "FrameRect", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  Paint p(*dc);
  if (!p) return 1;
  if (const auto b = ToQBrush(*dc, brush)) {
    // Four strips one device pixel thick, whatever the scale. The right and bottom edges are
    // exclusive, hence the - 1.
    const int w = d.right - d.left, h = d.bottom - d.top;
    p->fillRect(QRect(d.left, d.top, w, 1), *b);
    p->fillRect(QRect(d.left, d.bottom - 1, w, 1), *b);
    p->fillRect(QRect(d.left, d.top, 1, h), *b);
    p->fillRect(QRect(d.right - 1, d.top, 1, h), *b);
  }
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  Log(*dc, "Rectangle", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  return DrawShape(*dc, Shape::Rect, d, 0, 0) ? 1 : 0;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  // A mapped length is negative where an axis is flipped, as with heights in the metric modes;
  // only its size matters for a corner.
  const int w = Magnitude(MapW(dc->S, width)), h = Magnitude(MapH(dc->S, height));
  Log(*dc, "RoundRect", {int(d.left), int(d.top), int(d.right), int(d.bottom), w, h});
  return DrawShape(*dc, Shape::RoundRect, d, w, h) ? 1 : 0;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RECT d = MapBox(dc->S, left, top, right, bottom);
  Log(*dc, "Ellipse", {int(d.left), int(d.top), int(d.right), int(d.bottom)});
  return DrawShape(*dc, Shape::Ellipse, d, 0, 0) ? 1 : 0;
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

} // namespace qel
