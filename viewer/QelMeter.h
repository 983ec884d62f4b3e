#pragma once
// A small painted progress bar with a centred percentage text: the load meter of the viewer and
// the meter of the print-status window.
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlTypes.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace qel {

enum TQelMeterStyle : Byte { msHorizontal };
enum TQelMeterBorder : Byte { mbNone, mbSingle };

class TQelMeter : public QWidget {
public:
  explicit TQelMeter(QWidget* parent = nullptr);

  TColor MeterColor() const { return FMeterColor; }
  void SetMeterColor(TColor value);
  TColor BackGroundColor() const { return FBackGroundColor; }
  void SetBackgroundColor(TColor value);
  TQelMeterBorder BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TQelMeterBorder value);
  TQelMeterStyle Style() const { return FStyle; }
  void SetStyle(TQelMeterStyle value);
  Integer Min() const { return FMin; }
  void SetMin(Integer value);
  Integer Max() const { return FMax; }
  void SetMax(Integer value);
  Integer Progress() const { return FProgress; }
  void SetProgress(Integer value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool value);

  // What a paint draws, for the current values and size: the filled fraction, the bar rectangle
  // (left, top, right, bottom; right and bottom excluded; empty when no bar is drawn) and the text.
  float Fraction() const;
  QRect BarRect() const;
  QString PercentText() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  template <typename T> void Change(T& field, T value);

  TColor FMeterColor = clRed;
  TColor FBackGroundColor = clWhite;
  TQelMeterBorder FBorderStyle = mbSingle;
  TQelMeterStyle FStyle = msHorizontal;
  Integer FMin = 0;
  Integer FMax = 100;
  Integer FProgress = 0;
  bool FShowText = true;
};

} // namespace qel
