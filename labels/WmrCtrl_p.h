#pragma once
// What the label units share privately.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"

#include <QImage>

namespace qel {

// The label control's own device context while it paints; otherwise one at the screen's
// resolution, which is what the control would have on screen.
class TLabelScreenDC {
public:
  explicit TLabelScreenDC(TCanvas* own);
  ~TLabelScreenDC();
  TLabelScreenDC(const TLabelScreenDC&) = delete;
  TLabelScreenDC& operator=(const TLabelScreenDC&) = delete;
  HDC Handle() const { return FDC; }

private:
  QImage FProbe{1, 1, QImage::Format_RGB32};
  HDC FDC = 0;
  HDC FMade = 0;
};

} // namespace qel
