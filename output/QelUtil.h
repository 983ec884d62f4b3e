#pragma once
// Small string, file and number routines that the output engine shares, and the drawing helpers
// that the canvas and the page-file player both use, so a page looks the same drawn or played.
#include "output/QelTypes.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

Double QelInchToMM(Double value);
Double QelMMtoInch(Double value);

// The characters of S followed by a terminating zero; S is made unique first, so the pointer may be
// written through while S lives and is not changed.
char16_t* QelStrToPChar(QString& s);

// A new, empty file in the temporary folder, created exclusively and readable by the owner only;
// up to the first three characters of prefix start its name.
QString QelGetTempFile(const QString& prefix);
// The same, and the file stays open: Handle is its descriptor for reading and writing (closed on
// exec), so that nothing can take the file's place between making it and opening it.
QString QelGetTempFile(const QString& prefix, int& Handle);

// The first count bytes of both are equal (true for a count of 0 or less).
bool QelIsPCharEqual(const void* p1, const void* p2, Integer count);

// S holds nothing but spaces (the empty string included).
bool QelEmpty(const QString& s);
// S without its trailing spaces.
QString QelRightTrim(const QString& s);
QString QelIntToStr(Integer value);

class TGraphic;
class TMetafile;

// ---- Scaling and origin

// Anisotropic mapping; unless the sizes are equal and both scales 100, the window extent is the
// window size and the viewport extent the device size times the scales (rounded, halves to even).
void QelScale(HDC DC, Integer WinWidth, Integer WinHeight, Integer DevWidth, Integer DevHeight, Integer HScale,
              Integer VScale);
// The viewport origin at (X, Y) given in PixelsPerInchX/Y, converted to the device's resolution.
void QelSetOrigin(HDC DC, Integer PixelsPerInchX, Integer PixelsPerInchY, Integer X, Integer Y);
// The rectangle (both edges included) from PixelsPerInchX/Y to the device's resolution times the scales.
RECT QelScaleRect(HDC DC, Integer PixelsPerInchX, Integer PixelsPerInchY, const RECT& Rect, Integer HScale,
                  Integer VScale);

// ---- Pictures

// At (X, Y) at the picture's own size (a metafile at its width and height), or stretched into Rect
// (right and bottom excluded). The context's state is kept.
void QelDrawBitMap(HDC DC, Integer X, Integer Y, TGraphic* Graphic);
void QelStretchDrawBitMap(HDC DC, const RECT& Rect, TGraphic* Graphic);
// Draws nothing: metafiles go through QelStretchDrawBitMap.
void QelDrawMetaFile(HDC DC, const RECT& Rect, TMetafile* MetaFile);

// ---- Shapes

// The shade's 8 x 8 pattern (0 bits in the text colour, 1 bits in the background colour) over Rect,
// right and bottom excluded; the background mode is left transparent. spNone draws nothing.
void QelShadeRect(HDC DC, const RECT& Rect, TQelShadePercent Shade);
// A cross or a check mark inside Rect (both edges included) in a solid pen of Color and Thickness.
void QelDrawCheckBox(HDC DC, const RECT& Rect, TQelCheckStyle CheckStyle, TColor Color, Integer Thickness);
// Arc, chord or pie: bounding box (x1, y1)-(x2, y2), start (x3, y3), end (x4, y4).
void QelDrawShapeType(HDC DC, TQelDrawType dt, Integer x1, Integer y1, Integer x2, Integer y2, Integer x3,
                      Integer y3, Integer x4, Integer y4);
void QelPolyDrawType(HDC DC, TQelPolyType pt, const POINT* Points, Integer Count);

// ---- Text

// One line of Text (trailing spaces dropped) from (X, Y): stretched to Rect's right edge when it
// has interior spaces and does not end a paragraph, else at natural spacing placed by the
// context's horizontal alignment, never beyond FullRect.
void QelTextJustify(HDC DC, const RECT& Rect, Integer X, Integer Y, const QString& Text, Boolean EndParagraph,
                    const RECT& FullRect);
// Text drawn character by character from (X, Y), its interior spaces widened (or narrowed) so that
// it spans Width pixels.
void QelSetTextJustify(HDC DC, Integer X, Integer Y, const QString& Text, Integer Width);

// ---- Device queries

// Raster displays, cameras and metafiles (the low bit of the technology).
bool QelIsScreen(HDC DC);
Integer QelGetObject(HGDIOBJ Handle, Integer Size, void* Buffer);
// Logical pixels per inch.
POINT QelGetResolution(HDC DC);
POINT QelGetPhysicalSize(HDC DC);
// The unprintable margin at the left and top.
POINT QelGetPhysicalOffset(HDC DC);
// The printable width and height.
POINT QelGetPrintableSize(HDC DC);
RECT QelGetPrintableArea(HDC DC);

} // namespace qel
