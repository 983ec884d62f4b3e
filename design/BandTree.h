#pragma once
// The band tree of a page as the design tools draw it: each band of the page's print order with
// its depth, kind colour, the lines that join it to its family and to the groups around the
// Detail band, and the text of its data-source column. Pure: it reads the page and changes
// nothing, so the band manager's list and the overview printout draw the same tree.
#include "engine/WmrRep.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlGeometry.h"

#include <QString>
#include <vector>

namespace qel {

// Pixels per depth level; the text of a row starts this far right per level.
constexpr Integer BandTreeIndent = 10;

struct TBandTreeLine {
  POINT From;
  POINT To;
};

struct TBandTreeRow {
  TWmrBand* Band = nullptr;
  // The band it hangs on (sub, sub-data, data head and foot bands); nullptr for the others.
  TWmrBand* ParentBand = nullptr;
  // The group whose header or footer the band is.
  TWmrGroup* Group = nullptr;
  Integer Depth = 0;
  // Left edge of the text rectangle, from the row's left edge.
  Integer Indent = 0;
  TColor Colour = clBlack;
  // Lines in the row's own coordinates: (0, 0) is the row's top left corner and the row is
  // ItemHeight high; lines reach one pixel beyond the row at both ends.
  std::vector<TBandTreeLine> Lines;
  // The data-source column ("" for none) and whether it names a data source whose guide does not
  // update at the band's level.
  QString ColumnText;
  bool Mismatch = false;
};

// The rows in the order of the page's Bands list.
std::vector<TBandTreeRow> WmrBandTree(const TWmrPage& page, Integer itemHeight);

} // namespace qel
