#pragma once
// Lining up the labels selected in the form designer.
#include "engine/WmrRep.h"

namespace qel {

enum TQelAlignMode { amLeftEdges = 0, amCenters = 1, amRightEdges = 2, amPageCenter = 3 };

// The selected labels on page's bands, in the order they were selected: modes 0 to 2 line up
// their left edges, centres or right edges with the first one's; mode 3 moves them together so
// that they are centred on the printable width. Only lefts change. Another mode raises.
void QelAlignLabel(TWmrPage* page, Integer mode);

} // namespace qel
