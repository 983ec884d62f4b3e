/*
 * Unit conversion, space trimming and comparison sit here beside GDI helpers that scale, shade,
 * mark and print text on a device context handed in by the caller. No state is kept between calls:
 * what persists is in the context, and several helpers leave a mode or extent changed there.
 * Justified text takes the longest path: QelTextJustify trims the line, measures it one character
 * at a time and settles its limits, then QelSetTextJustify draws it and shares the spare pixels
 * among the spaces. Conversions between resolutions get the device's own figures from
 * QelGetResolution.
 */
#include "output/QelUtil.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlFiles.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>

#include <cstring>
#include <vector>

namespace qel {

Double QelInchToMM(Double value) { return value * 25.4; }

Double QelMMtoInch(Double value) { return value / 25.4; }

char16_t* QelStrToPChar(QString& s) {
  // QString keeps a terminating zero behind its characters; data() detaches.
  return reinterpret_cast<char16_t*>(s.data());
}

// Only the first three characters of a prefix name the file.
QString QelGetTempFile(const QString& prefix) { return CreateTempFile(prefix.left(3)); }

QString QelGetTempFile(const QString& prefix, int& Handle) { return CreateTempFile(prefix.left(3), Handle); }

bool QelIsPCharEqual(const void* p1, const void* p2, Integer count) {
  // Returning here keeps a negative count from becoming a huge size_t in the cast, and neither
  // pointer is read.
  if (count <= 0) return true;
  return std::memcmp(p1, p2, static_cast<std::size_t>(count)) == 0;
}

bool QelEmpty(const QString& s) {
  // The first character other than U+0020 settles the answer, so a string holding just a tab is
  // not empty.
  for (const QChar c : s)
    if (c != u' ') return false;
  return true;
}

QString QelRightTrim(const QString& s) {
  // n shrinks to the length to keep: "ab" with two spaces goes from 4 to 2, and a string of spaces
  // alone ends at 0, giving an empty result.
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.left(n);
}

QString QelIntToStr(Integer value) { return QString::number(value); }

// ---- GDI drawing helpers

namespace {

// A state saved on entry and restored on leaving, whatever happens between.
class SavedDC {
public:
  explicit SavedDC(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
  ~SavedDC() {
    // SaveDC returns 0 when it fails, and then there is no level to go back to. Otherwise
    // restoring to FSaved also drops any states saved above it in the meantime.
    if (FSaved) RestoreDC(FDC, FSaved);
  }
  // A copy would restore the same saved level a second time, so copying is ruled out.
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;

private:
  HDC FDC;
  int FSaved;
};

// Shade rows, top to bottom, most significant bit leftmost; a 0 bit takes the text colour.
constexpr Byte kShadeRows[6][8] = {
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},  // spVeryDark
    {0x55, 0xBB, 0x66, 0xDD, 0x55, 0xBB, 0x66, 0xDD},  // spDark
    {0xBB, 0xEE, 0x77, 0xDD, 0xBB, 0xEE, 0x77, 0xDD},  // spMedDark
    {0xFB, 0xF7, 0xBE, 0xDF, 0xFB, 0x7D, 0xEF, 0xBF},  // spMedium
    {0xFF, 0xFF, 0xBB, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF},  // spMedLight
    {0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF},  // spLight
};

int TextWidthOf(HDC dc, const QString& text) {
  if (text.isEmpty()) return 0;
  SIZE size;
  GetTextExtentPoint32(dc, text, &size);
  return size.cx;
}

// The width of each character as a line drawn one character at a time takes it. The string's own
// extent includes kerning pairs and rounds fractional advances once, so it can be a few pixels less
// than what the characters take one by one; measured that way, the slack of a line at natural
// spacing would come out negative and take its last space away.
std::vector<int> DrawnWidths(HDC dc, const QString& text) {
  // One entry per QChar, so widths[k] belongs to text.at(k). The ranges handed to Sum rely on that
  // match.
  std::vector<int> widths;
  widths.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype k = 0; k < text.size(); ++k) widths.push_back(TextWidthOf(dc, text.mid(k, 1)));
  return widths;
}

// Adds the half-open range from..to; an empty range gives 0, which is what remains once the last
// character has been drawn.
int Sum(const std::vector<int>& widths, std::size_t from, std::size_t to) {
  int sum = 0;
  for (std::size_t k = from; k < to; ++k) sum += widths[k];
  return sum;
}

} // namespace

void QelScale(HDC DC, Integer WinWidth, Integer WinHeight, Integer DevWidth, Integer DevHeight, Integer HScale,
              Integer VScale) {
  // The mapping mode comes first because GDI ignores extent changes in the fixed modes. It is set
  // even when the early return below leaves the context's present extents in place.
  SetMapMode(DC, MM_ANISOTROPIC);
  if (WinWidth == DevWidth && WinHeight == DevHeight && HScale == 100 && VScale == 100) return;
  SetWindowExtEx(DC, WinWidth, WinHeight, nullptr);
  // Working in double keeps the product from overflowing before the division. A device width of
  // 601 at 50 percent gives 300.5 and rounds to 300, while 603 gives 301.5 and rounds to 302.
  SetViewportExtEx(DC, static_cast<int>(Round(static_cast<double>(DevWidth) * HScale / 100.0)),
                   static_cast<int>(Round(static_cast<double>(DevHeight) * VScale / 100.0)), nullptr);
}

void QelSetOrigin(HDC DC, Integer PixelsPerInchX, Integer PixelsPerInchY, Integer X, Integer Y) {
  const POINT res = QelGetResolution(DC);
  // MulDiv keeps a 64-bit product and rounds the quotient: X = 48 at 96 per inch lands on 300 when
  // the device has 600.
  SetViewportOrgEx(DC, MulDiv(X, res.x, PixelsPerInchX), MulDiv(Y, res.y, PixelsPerInchY), nullptr);
}

RECT QelScaleRect(HDC DC, Integer PixelsPerInchX, Integer PixelsPerInchY, const RECT& Rect, Integer HScale,
                  Integer VScale) {
  const POINT res = QelGetResolution(DC);
  // The scale is folded into the resolution once, so 600 per inch at 50 percent counts as 300 for
  // both position and size.
  const Integer fX = MulDiv(res.x, HScale, 100);
  const Integer fY = MulDiv(res.y, VScale, 100);
  RECT r;
  r.left = MulDiv(Rect.left, fX, PixelsPerInchX);
  r.top = MulDiv(Rect.top, fY, PixelsPerInchY);
  // The size is scaled, not the right edge, so rectangles of equal width stay equal wherever they
  // begin. The + 1 and - 1 convert between inclusive edges and a width: 0..95 at 96 per inch is 96
  // wide, becomes 300 at 300 per inch, and ends at 299.
  r.right = r.left + MulDiv(Rect.right - Rect.left + 1, fX, PixelsPerInchX) - 1;
  r.bottom = r.top + MulDiv(Rect.bottom - Rect.top + 1, fY, PixelsPerInchY) - 1;
  return r;
}

void QelDrawBitMap(HDC DC, Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Taking the magnitude keeps the rectangle from being turned inside out by a negative dimension.
  const Integer w = std::abs(Graphic->Width());
  const Integer h = std::abs(Graphic->Height());
  QelStretchDrawBitMap(DC, RECT{X, Y, X + w, Y + h}, Graphic);
}

void QelStretchDrawBitMap(HDC DC, const RECT& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Every picture class of the graphics layer draws itself through the device context, metafiles
  // included, so no intermediate copy is needed.
  SavedDC saved(DC);
  // Declared after saved, so it is destroyed first; the context is restored once the canvas has
  // finished with it.
  TCanvas canvas(DC);
  canvas.StretchDraw(Rect, Graphic);
}

void QelDrawMetaFile(HDC, const RECT&, TMetafile*) {}

void QelShadeRect(HDC DC, const RECT& Rect, TQelShadePercent Shade) {
  // Keeps Shade - 1 inside the six rows of the table below.
  if (Shade <= spNone || Shade > spLight) return;
  // Device bitmaps have word-aligned rows: the pattern byte, then a zero.
  Byte bits[16] = {};
  // Row 0 fills bits[0], row 1 bits[2] and row 7 bits[14]; the odd bytes stay zero as padding.
  for (int row = 0; row < 8; ++row) bits[2 * row] = kShadeRows[Shade - 1][row];
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, bits);
  const HBRUSH brush = CreatePatternBrush(bitmap);
  SetBkMode(DC, TRANSPARENT);
  qel::FillRect(DC, &Rect, brush);
  // Deleting a pattern brush does not delete the bitmap it was made from, so each handle is
  // released separately.
  DeleteObject(brush);
  DeleteObject(bitmap);
}

void QelDrawCheckBox(HDC DC, const RECT& Rect, TQelCheckStyle CheckStyle, TColor Color, Integer Thickness) {
  if (CheckStyle != acsCross && CheckStyle != acsCheck) return;
  const Integer w = Rect.right - Rect.left + 1;
  const Integer h = Rect.bottom - Rect.top + 1;
  // Integer division would shrink the margins of a small box to nothing, hence the floor of 2: a
  // width of 10 gives 1 and is raised to 2.
  const Integer mx = std::max(w * 10 / 100, 2);
  const Integer my = std::max(h * 10 / 100, 2);
  const Integer t = std::max(w * 20 / 100, 2);
  const HPEN pen = CreatePen(PS_SOLID, Thickness, ColorToRGB(Color));
  const HGDIOBJ old = SelectObject(DC, pen);
  SetROP2(DC, R2_COPYPEN);
  const Integer l = Rect.left, top = Rect.top;
  if (CheckStyle == acsCross) {
    MoveToEx(DC, l + mx, top + my, nullptr);
    LineTo(DC, l + w - mx, top + h - my);
    MoveToEx(DC, l + w - mx, top + my, nullptr);
    LineTo(DC, l + mx, top + h - my);
  } else {
    // The tick is drawn from its upper right tip down to the bottom, then up to the short left
    // end. In a 100 x 100 box at the origin mx and my are 10 and t is 20, so it runs (80, 10),
    // (50, 90), (30, 50).
    MoveToEx(DC, l + w - t, top + my, nullptr);
    LineTo(DC, l + mx + 2 * t, top + h - my);
    LineTo(DC, l + mx + t, top + h / 2);
  }
  // GDI will not delete a pen that is still selected, so the old one goes back first. The mix mode
  // set above stays in the context.
  SelectObject(DC, old);
  DeleteObject(pen);
}

void QelDrawShapeType(HDC DC, TQelDrawType dt, Integer x1, Integer y1, Integer x2, Integer y2, Integer x3,
                      Integer y3, Integer x4, Integer y4) {
  switch (dt) {
  case dtArc: Arc(DC, x1, y1, x2, y2, x3, y3, x4, y4); break;
  case dtChord: Chord(DC, x1, y1, x2, y2, x3, y3, x4, y4); break;
  case dtPie: Pie(DC, x1, y1, x2, y2, x3, y3, x4, y4); break;
  }
}

void QelPolyDrawType(HDC DC, TQelPolyType pt, const POINT* Points, Integer Count) {
  if (!Points || Count <= 0) return;
  // Polygon closes the figure and fills it with the current brush; Polyline strokes the segments
  // as given.
  if (pt == ptPolygon)
    Polygon(DC, Points, Count);
  else if (pt == ptPolyLine)
    Polyline(DC, Points, Count);
}

void QelTextJustify(HDC DC, const RECT& Rect, Integer X, Integer Y, const QString& Text, Boolean EndParagraph,
                    const RECT& FullRect) {
  const QString text = QelRightTrim(Text);
  const std::vector<int> widths = DrawnWidths(DC, text);
  const Integer w = Sum(widths, 0, widths.size());
  // An interior space has a non-space somewhere before it; after trimming there is always one after it.
  qsizetype firstChar = 0;
  while (firstChar < text.size() && text.at(firstChar) == u' ') ++firstChar;
  const bool interior = text.indexOf(u' ', firstChar) >= 0;
  RECT r = Rect;
  if (!interior || EndParagraph) {
    const UINT align = GetTextAlign(DC);
    // TA_CENTER contains the TA_RIGHT bit, so centring has to be tested first and against the full
    // mask; otherwise centred text would pass for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER) {
      // Splitting into w / 2 and w - w / 2 loses no pixel for an odd width: w = 5 puts 2 left of X
      // and 3 right of it.
      r.right = std::min(X + w - w / 2, FullRect.right);
      r.left = std::max(X - w / 2, FullRect.left);
      X = r.left;
      // Characters are placed one by one from the left edge found above, so each must be
      // left-aligned; centring would shift every one about the current position.
      SetTextAlign(DC, align & ~TA_CENTER);
      QelSetTextJustify(DC, X, Y, text, r.right - r.left + 1);
      SetTextAlign(DC, align);
      return;
    }
    if (align & TA_RIGHT) {
      r.right = X;
      r.left = std::max(X - w, FullRect.left);
    } else {
      r.right = std::min(X + w, FullRect.right);
      r.left = X;
    }
  } else {
    // The right edge stays Rect's while the span starts at X, so X = 100 with a right edge of 499
    // makes a Width of 400.
    r.left = X;
  }
  // At natural spacing without a limit from FullRect the width passed is w + 1, which makes the
  // slack exactly 0 and leaves the spaces as they are.
  QelSetTextJustify(DC, X, Y, text, r.right - r.left + 1);
}

void QelSetTextJustify(HDC DC, Integer X, Integer Y, const QString& Text, Integer Width) {
  const qsizetype n = Text.size();
  qsizetype leading = 0;
  while (leading < n && Text.at(leading) == u' ') ++leading;
  // The bound n - leading keeps a string of spaces alone from being counted from both ends: three
  // spaces give leading 3, trailing 0 and no gaps.
  qsizetype trailing = 0;
  while (trailing < n - leading && Text.at(n - 1 - trailing) == u' ') ++trailing;
  const qsizetype gaps = std::max<qsizetype>(Text.count(u' ') - leading - trailing, 0);

  const UINT align = GetTextAlign(DC);
  // With TA_UPDATECP, TextOut draws at the current position, advances it and ignores its
  // coordinates, which is why the calls below pass 0, 0.
  if (!(align & TA_UPDATECP)) SetTextAlign(DC, align | TA_UPDATECP);
  MoveToEx(DC, X, Y, nullptr);
  const std::vector<int> widths = DrawnWidths(DC, Text);
  Integer c = X;
  qsizetype i = 0;
  // What is left over once the drawn part and the characters still to draw (from..to) are counted.
  const auto slack = [&](qsizetype from, qsizetype to) {
    return Width - (std::abs(c - X) + 1) - Sum(widths, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  };
  // Right-aligned text is drawn last character first, and the position moves left from X; what
  // remains to be drawn is then 0..k.
  if ((align & TA_CENTER) == TA_RIGHT) {
    for (qsizetype k = n - 1; k >= 0; --k) {
      const QString ch = Text.mid(k, 1);
      c -= widths[static_cast<std::size_t>(k)];
      TextOut(DC, 0, 0, ch);
      if (i < gaps && ch.at(0) == u' ') {
        c -= slack(0, k) / static_cast<Integer>(gaps - i);
        MoveToEx(DC, c, Y, nullptr);
        ++i;
      }
    }
  } else {
    for (qsizetype k = 0; k < n; ++k) {
      const QString ch = Text.mid(k, 1);
      c += widths[static_cast<std::size_t>(k)];
      TextOut(DC, 0, 0, ch);
      if (i < gaps && ch.at(0) == u' ') {
        // Dividing by the gaps still open spreads the rounding remainder. For "a b c" with
        // 10-pixel characters and Width 72, the first space gets 21 / 2 = 10 and the second 11 / 1
        // = 11, so c ends 71 past X. A negative slack narrows the spaces in the same way.
        c += slack(k + 1, n) / static_cast<Integer>(gaps - i);
        MoveToEx(DC, c, Y, nullptr);
        ++i;
      }
    }
  }
  SetTextAlign(DC, align);
}

// A raster printer reports 2, whose low bit is clear, so it yields false.
bool QelIsScreen(HDC DC) { return (GetDeviceCaps(DC, TECHNOLOGY) & 1) != 0; }

Integer QelGetObject(HGDIOBJ Handle, Integer Size, void* Buffer) { return GetObject(Handle, Size, Buffer); }

POINT QelGetResolution(HDC DC) { return POINT{GetDeviceCaps(DC, LOGPIXELSX), GetDeviceCaps(DC, LOGPIXELSY)}; }

POINT QelGetPhysicalSize(HDC DC) {
  return POINT{GetDeviceCaps(DC, PHYSICALWIDTH), GetDeviceCaps(DC, PHYSICALHEIGHT)};
}

POINT QelGetPhysicalOffset(HDC DC) {
  return POINT{GetDeviceCaps(DC, PHYSICALOFFSETX), GetDeviceCaps(DC, PHYSICALOFFSETY)};
}

POINT QelGetPrintableSize(HDC DC) { return POINT{GetDeviceCaps(DC, HORZRES), GetDeviceCaps(DC, VERTRES)}; }

RECT QelGetPrintableArea(HDC DC) {
  const POINT o = QelGetPhysicalOffset(DC);
  const POINT s = QelGetPrintableSize(DC);
  // Measured from the corner of the physical sheet, with right and bottom excluded: an offset of
  // 100 and a width of 4800 give 100 to 4900.
  return RECT{o.x, o.y, o.x + s.x, o.y + s.y};
}

} // namespace qel
