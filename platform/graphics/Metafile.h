#pragma once
// Playing enhanced (EMF) and placeable Windows (WMF) metafiles onto a device context: lines,
// rectangles, ellipses, polygons, text, fills and device-independent bitmaps, with the pens,
// brushes and fonts the metafile creates and its own mapping. Every record is checked against
// the bytes present; records of other kinds are skipped, and a record that does not fit ends
// the playing.
#include "platform/graphics/Gdi.h"

#include <QByteArray>

namespace qel {

// Plays the metafile into dest (logical units of dc, right and bottom excluded); the context's
// state is kept. False when the bytes are no metafile this player reads.
bool PlayEnhMetafile(HDC dc, const QByteArray& emf, const RECT& dest);
bool PlayPlaceableMetafile(HDC dc, const QByteArray& wmf, const RECT& dest);

} // namespace qel
