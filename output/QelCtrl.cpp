/*
 * Draws barcodes by moving a cursor along the code and filling a rectangle for each bar. PrintDC
 * takes the element widths from ElementWidths, finds each character's pattern in a pair of
 * parallel tables and calls Element for each bar or space. BarCodeLength works out the extent by
 * formula, so a change to the elements drawn needs a matching change there.
 */
#include "output/QelCtrl.h"

#include "output/QelCanvas.h"
#include "output/QelUtil.h"
#include "platform/rtl/RtlMath.h"

namespace qel {

// Entry k belongs to entry k of Bar3of9Code; the order is free, but both tables must keep it.
const std::array<char16_t, 44> Bar3of9Char = {
    u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'0', u'A', u'B', u'C', u'D', u'E',
    u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O', u'P', u'Q', u'R', u'S', u'T',
    u'U', u'V', u'W', u'X', u'Y', u'Z', u'-', u'.', u' ', u'*', u'$', u'/', u'+', u'%'};
const std::array<Byte, 44> Bar3of9Code = {
    0x90, 0x30, 0xB0, 0x18, 0x98, 0x38, 0x12, 0x92, 0x32, 0x1A, 0x84, 0x24, 0xA4, 0x0C, 0x8C,
    0x2C, 0x06, 0x86, 0x26, 0x0E, 0x81, 0x21, 0xA1, 0x09, 0x89, 0x29, 0x03, 0x83, 0x23, 0x0B,
    0xC0, 0x60, 0xE0, 0x48, 0xC8, 0x68, 0x42, 0xC2, 0x62, 0x4A, 0x54, 0x51, 0x45, 0x15};
const std::array<char16_t, 10> Bar2of5Char = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'};
const std::array<Byte, 10> Bar2of5Code = {0x30, 0x88, 0x48, 0xC0, 0x28, 0xA0, 0x60, 0x18, 0x90, 0x50};

void TQelBarCode::Print(TQelCanvas& QelCanvas, Integer x, Integer y, const QString& Str) {
  // Goes straight to the device context whatever the canvas's destination, so nothing is recorded.
  PrintDC(QelCanvas.Handle(), QelCanvas.SelectBrush(), x, y, Str);
}

void TQelBarCode::ElementWidths(HDC Handle, Integer& n, Integer& w) const {
  n = NarrowWidth;
  w = WideWidth;
  if (!WidthInInches_1000) return;
  const POINT res = QelGetResolution(Handle);
  // Elements of a vertical code stack downward, hence the vertical resolution. At 600 pixels per
  // inch a width of 10 gives 6 pixels.
  const Integer r = Vertical ? res.y : res.x;
  n = MulDiv(NarrowWidth, r, 1000);
  w = MulDiv(WideWidth, r, 1000);
}

void TQelBarCode::Element(HDC Handle, HBRUSH Brush, Integer& x, Integer& y, Integer e, bool bar) const {
  if (Vertical) {
    if (bar) {
      const RECT r{x, y, x + Width, y + e};
      FillRect(Handle, &r, Brush);
    }
    y += e;
  } else {
    if (bar) {
      const RECT r{x, y, x + e, y + Height};
      FillRect(Handle, &r, Brush);
    }
    x += e;
  }
}

Integer TQel3of9BarCode::BarCodeLength(HDC Handle, const QString& Code) {
  Integer n, w;
  ElementWidths(Handle, n, w);
  // Each character takes three wide and six narrow elements plus a narrow gap, and two asterisks
  // are added. "AB" with widths 1 and 3 gives 4 * 16 = 64.
  return (static_cast<Integer>(Code.size()) + 2) * (3 * w + 7 * n);
}

void TQel3of9BarCode::PrintDC(HDC Handle, HBRUSH BrushHandle, Integer x, Integer y, const QString& Str) {
  if (Str.isEmpty()) return;
  Integer n, w;
  ElementWidths(Handle, n, w);
  QString text = Str;
  for (QChar& ch : text)
    if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - u'a' + u'A');
  // Code 39 starts and stops with an asterisk.
  text = u'*' + text + u'*';
  for (const QChar ch : text) {
    std::size_t k = 0;
    while (k < Bar3of9Char.size() && Bar3of9Char[k] != ch.unicode()) ++k;
    if (k == Bar3of9Char.size()) continue;
    const Byte code = Bar3of9Code[k];
    int wide = 0;
    for (int bit = 7; bit >= 0; --bit) {
      const bool isWide = (code >> bit) & 1;
      wide += isWide;
      Element(Handle, BrushHandle, x, y, isWide ? w : n, (7 - bit) % 2 == 0);
    }
    // Two wide elements so far make this last bar wide, three make it narrow.
    Element(Handle, BrushHandle, x, y, wide < 3 ? w : n, true);
    Element(Handle, BrushHandle, x, y, n, false);
  }
}

Integer TQel2of5BarCode::BarCodeLength(HDC Handle, const QString& Code) {
  Integer n, w;
  ElementWidths(Handle, n, w);
  Integer m = static_cast<Integer>(Code.size());
  if (m % 2) ++m;
  // The end term covers four narrow start elements and the stop's one wide and two narrow. "123"
  // counts as four digits: with widths 1 and 3, 4 * 9 + 9 = 45.
  return m * (2 * w + 3 * n) + w + 6 * n;
}

void TQel2of5BarCode::PrintDC(HDC Handle, HBRUSH BrushHandle, Integer x, Integer y, const QString& Str) {
  if (Str.isEmpty()) return;
  // Checked before anything is drawn, which also guarantees that the table search below finds
  // every digit.
  for (const QChar ch : Str)
    if (ch < u'0' || ch > u'9') return;
  Integer n, w;
  ElementWidths(Handle, n, w);
  // Digits are drawn in pairs, so an odd count gets a leading zero: "123" becomes "0123".
  const QString digits = Str.size() % 2 ? u'0' + Str : Str;
  for (int k = 0; k < 4; ++k) Element(Handle, BrushHandle, x, y, n, k % 2 == 0);
  const auto pattern = [](QChar digit) {
    std::size_t k = 0;
    while (k < Bar2of5Char.size() && Bar2of5Char[k] != digit.unicode()) ++k;
    return Bar2of5Code[k];
  };
  for (qsizetype k = 0; k + 1 < digits.size(); k += 2) {
    // The first digit of a pair sets the bars and the second the spaces between them.
    const Byte bars = pattern(digits.at(k));
    const Byte spaces = pattern(digits.at(k + 1));
    for (int bit = 7; bit >= 3; --bit) {
      Element(Handle, BrushHandle, x, y, (bars >> bit) & 1 ? w : n, true);
      Element(Handle, BrushHandle, x, y, (spaces >> bit) & 1 ? w : n, false);
    }
  }
  Element(Handle, BrushHandle, x, y, w, true);
  Element(Handle, BrushHandle, x, y, n, false);
  Element(Handle, BrushHandle, x, y, n, true);
}

} // namespace qel
