/*
 * Gathers the designer's selected labels that lie on the given page, derives one reference
 * position from them and places each label at that reference minus its own shift.
 */
#include "design/QelAlign.h"

#include "labels/WmrCtrl.h"
#include "platform/ide/Designer.h"

#include <algorithm>
#include <limits>

namespace qel {

void QelAlignLabel(TWmrPage* page, Integer mode) {
  if (mode < amLeftEdges || mode > amPageCenter) throw EInvalidOperation(QStringLiteral("Invalid alignment mode %1").arg(mode));
  if (!page) return;
  IDesigner* designer = FindRootDesigner(page);
  if (!designer) return;
  std::vector<TWmrLabel*> labels;
  for (TComponent* c : designer->GetSelections())
    if (auto* label = dynamic_cast<TWmrLabel*>(c); label && label->Band() && label->Band()->Page() == page)
      labels.push_back(label);
  if (labels.empty()) return;
  // For amPageCenter the shift is minus the label's left, so all labels move by the same distance.
  auto shift = [mode](const TWmrLabel* label) {
    switch (mode) {
      case amCenters: return label->Width() / 2;
      case amRightEdges: return label->Width();
      case amPageCenter: return -label->Left();
      default: return 0;
    }
  };
  Integer reference = 0;
  if (mode == amPageCenter) {
    Integer l = std::numeric_limits<Integer>::max(), r = std::numeric_limits<Integer>::min();
    for (const TWmrLabel* label : labels) {
      l = std::min(l, label->Left());
      r = std::max(r, label->Left() + label->Width());
    }
    // Labels spanning 10 to 110 on a width of 700 give 350 - 50 - 10 = 290, the distance each one
    // moves.
    reference = page->PageWidth() / 2 - (r - l) / 2 - l;
  } else {
    reference = labels.front()->Left() + shift(labels.front());
  }
  for (TWmrLabel* label : labels) label->SetLeft(reference - shift(label));
  designer->Modified();
}

} // namespace qel
