#pragma once
// Barcode painters: Code 39 and interleaved 2 of 5, drawn as filled bars on a device context.
// Neither adds a check digit or readable text.
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <array>

namespace qel {

class TQelCanvas;

// The Code 39 characters and their patterns: bit 7 is the first of nine elements, bit 0 the
// eighth, a set bit wide; the ninth is wide when fewer than three of the first eight are.
extern const std::array<char16_t, 44> Bar3of9Char;
extern const std::array<Byte, 44> Bar3of9Code;
// The digits and their five elements in the top five bits (bit 7 first), a set bit wide.
extern const std::array<char16_t, 10> Bar2of5Char;
extern const std::array<Byte, 10> Bar2of5Code;

class TQelBarCode {
public:
  TQelBarCode() = default;
  virtual ~TQelBarCode() = default;
  TQelBarCode(const TQelBarCode&) = delete;
  TQelBarCode& operator=(const TQelBarCode&) = delete;

  Integer NarrowWidth = 1;
  Integer WideWidth = 3;
  // False: upright bars running left to right; true: bars lying across, running downward.
  Boolean Vertical = false;
  // Length of the bars of a horizontal code, and of a vertical one, in pixels.
  Integer Height = 0;
  Integer Width = 0;
  // The element widths are thousandths of an inch instead of pixels.
  Boolean WidthInInches_1000 = false;

  // The extent of the code along its direction in the context's pixels; draws nothing.
  virtual Integer BarCodeLength(HDC Handle, const QString& Code) = 0;
  // Draws on the canvas's device context with the canvas's brush (made when it has none yet), so
  // the bars take its colour and pattern.
  void Print(TQelCanvas& QelCanvas, Integer x, Integer y, const QString& Str);
  // Draws the code with its top-left corner at (x, y), the bars filled with BrushHandle.
  virtual void PrintDC(HDC Handle, HBRUSH BrushHandle, Integer x, Integer y, const QString& Str) = 0;

protected:
  // Narrow and wide element widths on this context.
  void ElementWidths(HDC Handle, Integer& n, Integer& w) const;
  // A bar of e pixels at the cursor (a space when bar is false); the cursor moves on by e.
  void Element(HDC Handle, HBRUSH Brush, Integer& x, Integer& y, Integer e, bool bar) const;
};

class TQel3of9BarCode : public TQelBarCode {
public:
  Integer BarCodeLength(HDC Handle, const QString& Code) override;
  void PrintDC(HDC Handle, HBRUSH BrushHandle, Integer x, Integer y, const QString& Str) override;
};

class TQel2of5BarCode : public TQelBarCode {
public:
  Integer BarCodeLength(HDC Handle, const QString& Code) override;
  void PrintDC(HDC Handle, HBRUSH BrushHandle, Integer x, Integer y, const QString& Str) override;
};

} // namespace qel
