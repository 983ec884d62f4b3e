#pragma once
// The framework's canvas: a font, a pen and a brush drawn with on a device context it does not own.
#include "platform/graphics/Graphics.h"

#include <QString>
#include <memory>
#include <vector>

namespace qel {

class TGraphic;

constexpr RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }
constexpr POINT Point(int x, int y) { return POINT{x, y}; }

class TCanvas : public TPersistent {
  QEL_CLASS(TCanvas, TPersistent)
public:
  TCanvas();
  explicit TCanvas(HDC handle);
  ~TCanvas() override;

  HDC Handle() const { return FHandle; }
  // Deselects the canvas's objects from the old context (stock objects go back in) and takes the new one.
  void SetHandle(HDC handle);

  TFont* Font() { return FFont.get(); }
  TPen* Pen() { return FPen.get(); }
  TBrush* Brush() { return FBrush.get(); }
  void SetFont(const TFont* font) { FFont->Assign(font); }
  void SetPen(const TPen* pen) { FPen->Assign(pen); }
  void SetBrush(const TBrush* brush) { FBrush->Assign(brush); }
  POINT PenPos() const;
  void SetPenPos(POINT p) { MoveTo(p.x, p.y); }
  // ExtTextOut options of TextOut.
  UINT TextFlags() const { return FTextFlags; }
  void SetTextFlags(UINT flags) { FTextFlags = flags; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const RECT& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void FillRect(const RECT& r);
  void FrameRect(const RECT& r);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const RECT& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Polygon(const std::vector<POINT>& points);
  void Polyline(const std::vector<POINT>& points);
  // Draws at (x, y) and moves the pen to the end of the text.
  void TextOut(int x, int y, const QString& text);
  // Clipped to r; the cell is filled with the brush unless the brush is clear.
  void TextRect(const RECT& r, int x, int y, const QString& text);
  SIZE TextExtent(const QString& text);
  int TextWidth(const QString& text) { return TextExtent(text).cx; }
  int TextHeight(const QString& text) { return TextExtent(text).cy; }
  // Draws a graphic at its own size, or stretched into r (right and bottom excluded: width = r.right - r.left).
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const RECT& r, TGraphic* graphic);
  void CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect);
  COLORREF Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);
  RECT ClipRect();

private:
  void ObjectChanged(TObject* sender);
  void RequireFont();
  void RequirePen();
  void RequireBrush();
  void Deselect();

  HDC FHandle = 0;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  UINT FTextFlags = 0;
  bool FFontValid = false;
  bool FPenValid = false;
  bool FBrushValid = false;
};

} // namespace qel
