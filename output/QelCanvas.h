#pragma once
// The one drawing surface of the system. Each call goes to exactly one place, chosen by the
// destination: the graphics interface on the device context (adPrinter), the same-named record
// writer of the output's page file (adQelFile, adPreview), or nowhere (adNoWhere). The canvas
// mirrors a font, a pen and a brush as logical structures and caches the objects made from them.
#include "output/QelOut.h"
#include "output/QelTypes.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <memory>
#include <vector>

namespace qel {

class TGraphic;
class TStream;
class TQelOutput;

class TQelCanvas {
public:
  TQelCanvas();
  ~TQelCanvas();
  TQelCanvas(const TQelCanvas&) = delete;
  TQelCanvas& operator=(const TQelCanvas&) = delete;

  TQelOutput* QelOutput() const { return FQelOutput; }
  void SetQelOutput(TQelOutput* v) { FQelOutput = v; }

  // The canvas's own font, pen and brush; a change of one applies it.
  TFont& Font() { return *FFont; }
  TBrush& Brush() { return *FBrush; }
  TPen& Pen() { return *FPen; }
  // Copy the given object's attributes. Pen and brush are applied again even when nothing changed.
  void SetFont(const TFont& value);
  void SetBrush(const TBrush& value);
  void SetPen(const TPen& value);

  HDC Handle() const { return FHandle; }
  // A new device context: the cached objects are dropped and the font, pen and brush take the
  // stock system font, black pen and null brush without applying them.
  void SetHandle(HDC value);
  TQelDestination Destination() const { return FDestination; }
  void SetDestination(TQelDestination value);
  Integer PixelsPerInchX() const { return FPixelsPerInchX; }
  void SetPixelsPerInchX(Integer v) { FPixelsPerInchX = v; }
  Integer PixelsPerInchY() const { return FPixelsPerInchY; }
  void SetPixelsPerInchY(Integer v) { FPixelsPerInchY = v; }

  const LOGFONTW& LogFont() const { return FLogFont; }
  // Copies the structure with the height of the font's point size at the canvas's vertical
  // resolution, and applies it.
  void SetLogFont(const LOGFONTW& value);
  const LOGPEN& LogPen() const { return FLogPen; }
  void SetLogPen(const LOGPEN& value);
  const LOGBRUSH& LogBrush() const { return FLogBrush; }
  void SetLogBrush(const LOGBRUSH& value);
  // The cached objects, made on first use.
  HFONT SelectFont();
  HBRUSH SelectBrush();
  HPEN SelectPen();
  // Re-selects the font and the text colour (a new printer page loses them).
  void FontChanged();
  // Escapement in tenths of a degree := Angle x 10; the next font change takes the font's own again.
  void SetFontAngle(Integer Angle);

  // ---- drawing
  void SetTextAlign(Word Flags);
  void Textout(Integer x, Integer y, const QString& Text);
  void MoveTo(Integer x, Integer y);
  void LineTo(Integer x, Integer y);
  void PTextOut(Integer x, Integer y, const QString& Text, Integer Count);
  void ExtTextout(Integer x, Integer y, Word Options, const RECT& Rect, const QString& Text, Word Count);
  void TextRect(const RECT& Rect, Integer x, Integer y, const QString& Text);
  void FillRect(const RECT& Rect);
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2);
  void RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3);
  void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2);
  // Nothing for a nil or empty graphic.
  void Draw(Integer x, Integer y, TGraphic* Graphic);
  void StretchDraw(const RECT& Rect, TGraphic* Graphic);
  void ShadeRect(const RECT& Rect, TQelShadePercent Shade);
  void SetBkColor(Integer bkColor);
  void TextJustify(const RECT& Rect, Integer x, Integer y, const QString& Text, Boolean EndParagraph,
                   const RECT& FullRect);
  // Nothing for a nil or empty stream.
  void DrawBitmap(Integer X, Integer Y, TStream* Stream);
  void StretchDrawBitmap(const RECT& Rect, TStream* Stream);
  void RtfDraw(const RECT& Rect, TStream* Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont);
  void DrawCheckBox(const RECT& Rect, TQelCheckStyle CheckStyle, TColor Color, Integer Thickness);
  void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void DrawShapeType(TQelDrawType dt, Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3,
                     Integer x4, Integer y4);
  void Polygon(const std::vector<POINT>& Points);
  void Polyline(const std::vector<POINT>& Points);
  void PolyDrawType(TQelPolyType pt, const std::vector<POINT>& Points);
  void Print3of9Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                        Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData);
  void Print2of5Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                        Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData);

private:
  void UpdateFont();
  void UpdatePen();
  void UpdateBrush();
  void ApplyPen();
  void ApplyBrush();
  void SetNotifications(bool on);
  void DropFont();
  void DropBrush();
  void DropPen();
  // Background colour from the brush and text colour from the font, before a picture is drawn.
  void SetColors();
  void PrintRtf(const RECT& Rect, TStream& Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont);
  bool ToPrinter() const { return FDestination == adPrinter; }
  // The page file that records; nullptr when the viewer showing it has closed. Raises for a
  // recording canvas without an output.
  TQelQelFile* Recorder() const;

  TQelOutput* FQelOutput = nullptr;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  HDC FHandle = 0;
  TQelDestination FDestination = adPrinter;
  Integer FPixelsPerInchX;
  Integer FPixelsPerInchY;
  LOGFONTW FLogFont{};
  LOGPEN FLogPen{};
  LOGBRUSH FLogBrush{};
  HFONT FSelectFont = 0;
  HBRUSH FSelectBrush = 0;
  HPEN FSelectPen = 0;
  // A font, pen or brush changed while drawing went nowhere, and was applied nowhere.
  bool FStateDropped = false;
};

namespace QelCanvasMsg {
inline const char* const NoOutput = "The canvas records into a page file but belongs to no output job";
} // namespace QelCanvasMsg

} // namespace qel
