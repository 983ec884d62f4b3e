/*
 * Paints a progress bar from a handful of stored values. The setters go through Change, which
 * schedules a repaint, and paintEvent then derives the bar and the text from Fraction, so the two
 * agree.
 */
#include "viewer/QelMeter.h"

#include "platform/rtl/RtlFormat.h"
#include "platform/rtl/RtlMath.h"

#include <QFontInfo>
#include <QPainter>

namespace qel {

namespace {

// A COLORREF holds red in its lowest byte, so 0x0000FF becomes QColor(255, 0, 0).
QColor ToQColor(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

TQelMeter::TQelMeter(QWidget* parent) : QWidget(parent) {}

// An equal value causes no repaint. update() only queues a paint, so several changes in a row are
// drawn together.
template <typename T> void TQelMeter::Change(T& field, T value) {
  if (field == value) return;
  field = value;
  update();
}

void TQelMeter::SetMeterColor(TColor value) { Change(FMeterColor, value); }
void TQelMeter::SetBackgroundColor(TColor value) { Change(FBackGroundColor, value); }
void TQelMeter::SetBorderStyle(TQelMeterBorder value) { Change(FBorderStyle, value); }
void TQelMeter::SetStyle(TQelMeterStyle value) { Change(FStyle, value); }
void TQelMeter::SetMin(Integer value) { Change(FMin, value); }
void TQelMeter::SetMax(Integer value) { Change(FMax, value); }
void TQelMeter::SetProgress(Integer value) { Change(FProgress, value); }
void TQelMeter::SetShowText(bool value) { Change(FShowText, value); }

float TQelMeter::Fraction() const {
  // The range test comes before the upper limit, so an empty or reversed range gives 0 and never a
  // division by zero: Min 0, Max 0, Progress 5 is 0, not 1.
  if (FProgress <= FMin || FMax <= FMin) return 0.0f;
  if (FProgress >= FMax) return 1.0f;
  // The difference of two Integers can pass the Integer range; form it wide.
  return static_cast<float>(static_cast<double>(Int64(FProgress) - FMin) / static_cast<double>(Int64(FMax) - FMin));
}

QRect TQelMeter::BarRect() const {
  if (FProgress <= FMin || FStyle != msHorizontal) return {};
  // Leaves one pixel free for the border on each side. At width 100 and half progress, right is 49
  // and the bar covers columns 1 to 48; when full it ends at column 98. At 2 % the rectangle is
  // empty and paintEvent draws no bar.
  const Int64 right = Round(static_cast<double>(width()) * Fraction()) - 1;
  return QRect(QPoint(1, 1), QPoint(static_cast<int>(right) - 1, height() - 2));
}

QString TQelMeter::PercentText() const {
  return FloatToStrF(static_cast<double>(Fraction() * 100.0f), ffFixed, 3, 1) + QStringLiteral("%");
}

void TQelMeter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  const QColor background = ToQColor(FBackGroundColor);
  if (FBorderStyle == mbSingle) {
    p.fillRect(rect(), background);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // Qt draws the outline one pixel beyond the rectangle's width and height, so both are reduced
    // by 1 to keep the right and bottom edges inside the widget.
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
  } else {
    p.fillRect(rect(), background);
  }
  const QRect bar = BarRect();
  if (!bar.isEmpty()) p.fillRect(bar, ToQColor(FMeterColor));
  if (FShowText) {
    // The text's top sits at (font height + Height) div 2 with the font height negative, which
    // centres the text vertically; horizontally it is centred on Width div 2.
    const int fontHeight = -QFontInfo(font()).pixelSize();
    // With a 12 pixel font in a meter 20 high, top is (-12 + 20) / 2 = 4. drawText expects the
    // baseline, hence the ascent added below.
    const int top = (fontHeight + height()) / 2;
    const QString text = PercentText();
    const int advance = p.fontMetrics().horizontalAdvance(text);
    p.setPen(Qt::black);
    p.drawText(width() / 2 - advance / 2, top + p.fontMetrics().ascent(), text);
  }
}

} // namespace qel
