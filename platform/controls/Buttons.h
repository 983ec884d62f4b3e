#pragma once
// The speed button: a flat tool button with a caption or a glyph, a hint, and mouse events that
// the host delivers (MouseDown, MouseUp). Glyphs come from named bitmap resources.
#include "platform/controls/Controls.h"
#include "platform/graphics/Pictures.h"

#include <QImage>

namespace qel {

QEL_EXCEPTION_CLASS(EResNotFound, Exception)

// Named bitmaps a library provides (the framework's bitmap resources).
void RegisterBitmapResource(const QString& name, const QImage& image);
// Raises EResNotFound "Resource NAME not found" when no bitmap has that name (letter case ignored).
void LoadBitmapResource(TBitmap& bitmap, const QString& name);

class TSpeedButton : public TGraphicControl {
  QEL_CLASS(TSpeedButton, TGraphicControl)
public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TBitmap* glyph);
  // Pixels between the edge and the glyph; -1 centres it.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  // Buttons of one group (non-zero) stay down one at a time.
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer value) { FGroupIndex = value; }
  bool Down() const { return FDown; }
  void SetDown(bool value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);

  // The host's input, in the button's coordinates. A release over the button after a press on it
  // is a click; OnMouseUp comes first, then Click.
  virtual void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y);
  bool Pressed() const { return FPressed; }
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  void Paint() override;

private:
  std::unique_ptr<TBitmap> FGlyph;
  Integer FMargin = -1;
  bool FFlat = false;
  Integer FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FEnabled = true;
  bool FPressed = false;
};

} // namespace qel
