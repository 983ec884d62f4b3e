#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"

#include <algorithm>
#include <cstdlib>

namespace qel::GdiPrivate {

namespace {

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

} // namespace

// Draws a device-space line without its end pixel (cosmetic pens) or with round ends (wide pens).
// dashOffset carries a thin pen's pattern on from the segments drawn before.
void StrokeLine(QPainter* p, const DeviceContext& dc, const PenSpec& pen, QPoint a, QPoint b, int dashOffset) {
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
    DrawDashGaps(p, dc, pen, [&] { p->drawLine(b, a); });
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
  DrawDashGaps(p, dc, pen, [&] { p->drawLine(line); });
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

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (old) *old = dc->S.Cp;
  dc->S.Cp = POINT{x, y};
  Log(*dc, "MoveTo", {MapX(dc->S, x), MapY(dc->S, y)});
  return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const QPoint a = MapPt(dc->S, dc->S.Cp.x, dc->S.Cp.y), b = MapPt(dc->S, x, y);
  Log(*dc, "LineTo", {b.x(), b.y()});
  dc->S.Cp = POINT{x, y};
  Paint p(*dc, Paint::Mixed);
  if (p.Refused()) return 0;
  if (p) StrokeLine(p.Get(), *dc, CurrentPen(*dc), a, b);
  return 1;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* p) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (p) *p = dc->S.Cp;
  return 1;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (!points || count < 2) return 0;
  QPolygon poly;
  std::vector<int> args{count};
  for (int i = 0; i < count; ++i) {
    poly << MapPt(dc->S, points[i].x, points[i].y);
    args.push_back(poly.back().x());
    args.push_back(poly.back().y());
  }
  LogVec(*dc, "Polyline", args);
  Paint p(*dc, Paint::Mixed);
  if (p.Refused()) return 0;
  if (!p) return 1;
  StrokePolyline(p.Get(), *dc, CurrentPen(*dc), poly);
  return 1;
}

} // namespace qel
