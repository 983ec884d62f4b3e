#pragma once
// Raster operations done pixel by pixel on device pixels: the ternary operations of the blits
// (pattern, source and destination) and the binary mix modes of pens and brushes.
#include "platform/graphics/GdiTypes.h"

#include <QImage>

namespace qel {

// The truth table of a ternary raster operation: bit (P << 2 | S << 1 | D) is the result.
constexpr unsigned Rop3Table(DWORD rop) { return (rop >> 16) & 0xFF; }
bool Rop3UsesDest(DWORD rop);
bool Rop3UsesSource(DWORD rop);
bool Rop3UsesPattern(DWORD rop);

// Combines, bit by bit of the colour channels, dest := rop(pattern, source, dest). The three
// images are Format_ARGB32_Premultiplied of one size, all opaque; source and pattern may be null
// when the operation does not use them. The result is opaque.
void ApplyRop3(QImage& dest, const QImage* source, const QImage* pattern, DWORD rop);

// The table of a mix mode (R2_BLACK 1 .. R2_WHITE 16): bit (P << 1 | D) is the result.
constexpr unsigned Rop2Table(int mode) { return static_cast<unsigned>(mode - 1) & 0x0F; }

// Where layer is painted (alpha above half), dest := mode(layer colour, dest); elsewhere dest is
// left as it is. Both Format_ARGB32_Premultiplied of one size.
void ApplyRop2(QImage& dest, const QImage& layer, int mode);

} // namespace qel
