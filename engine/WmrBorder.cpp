/*
 * Paints borders onto a canvas: filled rectangles one pixel thick for single, underline and small
 * borders, pen lines for the dotted design outline. The design outline comes first, so the border
 * proper lands on top of it. Pen and brush changes are not undone, so later drawing on the canvas
 * must set its own.
 */
#include "engine/WmrBorder.h"

namespace qel {

namespace {
void Strip(TQelCanvas& canvas, Integer x, Integer y, Integer w, Integer h) {
  const RECT r{x, y, x + w, y + h};
  canvas.FillRect(r);
}

void SilverStrips(TQelCanvas& canvas, const RECT& r) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(static_cast<TColor>(0xC0C0C0));
  Strip(canvas, r.left, r.top, r.right - r.left, 1);
  Strip(canvas, r.right - 1, r.top, 1, r.bottom - r.top);
  Strip(canvas, r.left, r.bottom, r.right - r.left, 1);
  Strip(canvas, r.left, r.top, 1, r.bottom - r.top);
}
} // namespace

void WmrDrawBorder(TQelCanvas& canvas, const RECT& r, TWmrBorderType borderType, bool design) {
  if (design && borderType != btSingle) {
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetMode(pmBlack);
    canvas.Pen().SetStyle(borderType == btSmall ? psSolid : psDot);
    if (borderType == btSmall) {
      SilverStrips(canvas, r);
    } else {
      canvas.Brush().SetStyle(bsClear);
      canvas.MoveTo(r.left, r.top);
      canvas.LineTo(r.right, r.top);
      canvas.LineTo(r.right, r.bottom);
      canvas.LineTo(r.left, r.bottom);
      canvas.LineTo(r.left, r.top);
    }
  }
  if (borderType == btSingle || borderType == btUnderLine) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clBlack);
    if (borderType == btSingle) {
      Strip(canvas, r.left, r.top, r.right - r.left + 1, 1);
      Strip(canvas, r.right, r.top, 1, r.bottom - r.top);
      Strip(canvas, r.left, r.top, 1, r.bottom - r.top);
    }
    // The extra pixel of width closes the corner. For r = (10, 20, 110, 50) the right strip fills
    // column 110 only down to row 49, and this strip adds the pixel at (110, 50).
    Strip(canvas, r.left, r.bottom, r.right - r.left + 1, 1);
    canvas.Brush().SetStyle(bsClear);
  }
  if (borderType == btSmall) {
    canvas.Pen().SetStyle(psSolid);
    SilverStrips(canvas, r);
  }
}

} // namespace qel
