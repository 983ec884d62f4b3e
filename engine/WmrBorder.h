#pragma once
// The border routine of labels, bands and the page.
#include "engine/WmrRep.h"
#include "output/QelCanvas.h"

namespace qel {

// Draws the border of rect (its right and bottom edges included). Design draws the dotted or
// silver outline the designer shows for borders that do not print.
void WmrDrawBorder(TQelCanvas& canvas, const RECT& rect, TWmrBorderType borderType, bool design);

} // namespace qel
