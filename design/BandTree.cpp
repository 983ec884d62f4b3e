/*
 * Turns a page's bands into rows ready to draw, each with its depth, colour, connecting lines and
 * data-source text. WmrBandTree makes a short-lived TTree over the page, and Build walks the bands
 * in list order and fills one row for each. Depth follows parent bands first and group levels
 * after that; the line drawing relies on those depths and on where the related bands stand in the
 * list. A page without a band or group list is treated as having an empty one.
 */
#include "design/BandTree.h"

#include "data/QelDS.h"
#include "platform/db/DbDataSet.h"

#include <algorithm>

namespace qel {

namespace {

// Only these kinds hang on another band. ParentOf ignores Band() on the rest, so they count as
// top-level rows.
bool IsAttached(const TWmrBand* b) {
  return dynamic_cast<const TWmrSubBand*>(b) || dynamic_cast<const TWmrSubDataBand*>(b) ||
         dynamic_cast<const TWmrDataHeadBand*>(b);
}

TWmrBand* ParentOf(const TWmrBand* b) { return b && IsAttached(b) ? b->Band() : nullptr; }

class TTree {
public:
  TTree(const TWmrPage& page, Integer itemHeight) : FPage(page), FItemHeight(itemHeight) {
    if (page.Bands()) FRows = *page.Bands();
    if (page.Groups()) FGroups = *page.Groups();
  }

  std::vector<TBandTreeRow> Build() const {
    std::vector<TBandTreeRow> rows;
    rows.reserve(FRows.size());
    for (TWmrBand* b : FRows) {
      TBandTreeRow row;
      row.Band = b;
      row.ParentBand = ParentOf(b);
      row.Group = GroupOf(b);
      row.Depth = Depth(b);
      row.Indent = BandTreeIndent * row.Depth;
      row.Colour = Colour(b, row.Group);
      row.Lines = Lines(b, row.Depth);
      Column(b, row);
      rows.push_back(std::move(row));
    }
    return rows;
  }

private:
  // A band that is not in the list gives -1, which Lines then treats as a position above every
  // row.
  Integer RowOf(const TWmrBand* b) const {
    auto it = std::find(FRows.begin(), FRows.end(), b);
    return it == FRows.end() ? -1 : static_cast<Integer>(it - FRows.begin());
  }

  TWmrGroup* GroupOf(const TWmrBand* b) const {
    for (TWmrGroup* g : FGroups)
      if (g->Header() == b || g->Footer() == b) return g;
    return nullptr;
  }

  bool IsHeaderOfGroup(const TWmrBand* b) const {
    TWmrGroup* g = GroupOf(b);
    return g && g->Header() == b;
  }
  // A band that is both header and footer of its group counts as the header only.
  bool IsFooterOfGroup(const TWmrBand* b) const {
    TWmrGroup* g = GroupOf(b);
    return g && g->Footer() == b && g->Header() != b;
  }

  // Counts the steps up to an unattached band, then adds that band's own depth. With two groups
  // the level 0 header has depth 1, the level 1 header 2 and the Detail band 3, so a sub band on
  // the Detail band has depth 4.
  Integer Depth(const TWmrBand* b) const {
    // Chains of parent bands may loop in a definition from outside: each band counts once.
    std::vector<const TWmrBand*> seen;
    Integer extra = 0;
    while (IsAttached(b)) {
      if (std::find(seen.begin(), seen.end(), b) != seen.end()) return extra;
      seen.push_back(b);
      TWmrBand* parent = b->Band();
      if (!parent) return extra;
      ++extra;
      b = parent;
    }
    if (b == FPage.Detail()) return extra + 1 + static_cast<Integer>(FGroups.size());
    if (TWmrGroup* g = GroupOf(b)) return extra + g->Level() + 1;
    return extra;
  }

  TColor Colour(const TWmrBand* b, const TWmrGroup* group) const {
    if (group) return clGreen;
    // Compares the exact class, because a cast would also accept every class derived from
    // TWmrBand.
    if (&b->ClassInfo() == &TWmrBand::StaticClass()) return clBlue;
    if (dynamic_cast<const TWmrSubDataBand*>(b)) return clMaroon;
    if (dynamic_cast<const TWmrDataHeadBand*>(b)) return clGreen;
    return clBlack;
  }

  // The family of b: rows with b's parent band, and the row of that parent band.
  bool InFamilyOf(const TWmrBand* row, const TWmrBand* b) const {
    TWmrBand* parent = ParentOf(b);
    return ParentOf(row) == parent || (parent && row == parent);
  }

  // Without a parent band the family is all unattached rows, so only the first of those is the
  // first of its family.
  bool FirstOfFamily(const TWmrBand* b) const {
    for (TWmrBand* row : FRows)
      if (InFamilyOf(row, b)) return row == b;
    return false;
  }

  bool LastOfFamily(const TWmrBand* b) const {
    TWmrBand* parent = ParentOf(b);
    if (!parent) return false;
    for (auto it = FRows.rbegin(); it != FRows.rend(); ++it) {
      TWmrBand* row = *it;
      // Unattached rows are skipped, so a parent band can end the family only when it hangs on a
      // band itself.
      if (!ParentOf(row)) continue;
      if (ParentOf(row) == parent || row == parent) return row == b;
    }
    return false;
  }

  std::vector<TBandTreeLine> Lines(TWmrBand* b, Integer depth) const {
    std::vector<TBandTreeLine> lines;
    const bool isDetail = b == FPage.Detail();
    TWmrBand* parent = ParentOf(b);
    if (!parent && !isDetail && !GroupOf(b)) return lines;

    const Integer top = 0, bottom = FItemHeight;
    const Integer x0 = BandTreeIndent * depth;
    const Integer m = bottom - FItemHeight / 2;
    // Here down means that nothing joins from above and up that nothing joins from below; both
    // together leave just the short horizontal stub.
    bool down = FirstOfFamily(b) || isDetail;
    bool up = LastOfFamily(b) || isDetail;
    if (IsHeaderOfGroup(b)) down = true;
    if (IsFooterOfGroup(b)) up = true;
    // A sub band above its parent must keep its line running down to the parent's row.
    if (auto* sub = dynamic_cast<TWmrSubBand*>(b); sub && sub->Above()) up = false;

    // With height 14 and depth 2, x0 is 20 and m is 7: the stub runs from (15, 7) to (19, 7) and
    // the vertical halves stand at x 15.
    lines.push_back({{x0 - 5, m}, {x0 - 1, m}});
    if (!(down && up)) {
      if (down || !up) lines.push_back({{x0 - 5, m}, {x0 - 5, bottom + 1}});
      if (up || !down) lines.push_back({{x0 - 5, m}, {x0 - 5, top - 1}});
    }

    const Integer rowB = RowOf(b);
    TWmrBand* q = parent ? parent : b;
    // Walks outwards one level at a time to find the family lines that cross this row without
    // ending in it. Counting i down also ends the walk when parent bands form a loop.
    for (Integer i = depth; i >= 0 && q; --i) {
      const Integer rowQ = RowOf(q);
      TWmrBand* qParent = ParentOf(q);
      const Integer qDepth = Depth(q);
      bool passes;
      if (rowQ > rowB) {
        passes = !qParent || RowOf(qParent) < rowQ;
        // A group's line starts at its header and ends at its footer, so it must not cross rows
        // above the header or, in the other branch, below the footer.
        if (IsHeaderOfGroup(q) && i == qDepth + 1) passes = false;
      } else {
        const bool last = LastOfFamily(q);
        passes = !last || (qParent && rowQ < RowOf(qParent));
        if (IsFooterOfGroup(q) && i == qDepth + 1) passes = false;
      }
      if (passes && (q != FPage.Detail() || isDetail)) {
        // This is the vertical column of level i - 1: for i = 3 both formulas give x 15.
        const Integer x = BandTreeIndent * i - 15;
        lines.push_back({{x, top - 1}, {x, bottom + 1}});
      }
      q = Up(q);
    }
    return lines;
  }

  // The next band whose family line may pass a row: the parent band, and from the Detail band
  // outwards through the groups.
  TWmrBand* Up(TWmrBand* q) const {
    if (TWmrBand* p = ParentOf(q)) return p;
    if (q == FPage.Detail()) return FGroups.empty() ? nullptr : FGroups.back()->Footer();
    if (TWmrGroup* g = GroupOf(q); g && g->Level() > 0) {
      // Relies on a group's level being its index in FGroups, outermost first; an index past the
      // end stops the walk.
      const auto index = static_cast<size_t>(g->Level() - 1);
      if (index >= FGroups.size()) return nullptr;
      TWmrGroup* outer = FGroups[index];
      return g->Header() == q ? outer->Header() : outer->Footer();
    }
    return nullptr;
  }

  void Column(const TWmrBand* b, TBandTreeRow& row) const {
    TDataSource* source = nullptr;
    if (auto* data = dynamic_cast<const TWmrSubDataBand*>(b)) {
      source = data->DataSource();
      row.ColumnText = source ? source->Name() : QStringLiteral("Fill in DataSource.");
    } else if (b == FPage.Detail()) {
      source = FPage.DataSource();
      row.ColumnText = source ? source->Name() : QStringLiteral("Fill in DataSource");
    } else if (auto* overlay = dynamic_cast<const TWmrOverlayBand*>(b)) {
      row.ColumnText = (overlay->First() ? QStringLiteral("PrintFirst at Offset: ")
                                         : QStringLiteral("PrintLast at Offset: ")) +
                       QString::number(overlay->TopOffset());
      return;
    }
    if (source && !LevelsMatch(source, b)) {
      row.ColumnText += QStringLiteral(" (UpdateLevels do not match)");
      row.Mismatch = true;
    }
  }

  // The first guide for the data source decides. No guide, or no guide list, counts as a mismatch.
  bool LevelsMatch(const TDataSource* source, const TWmrBand* b) const {
    if (!b || !FPage.DataSourceList()) return false;
    for (TControl* c : *FPage.DataSourceList()) {
      auto* guide = dynamic_cast<TWmrDSGuide*>(c);
      if (guide && guide->DataSource() == source) return guide->UpdateLevel() == b->Updatelevel();
    }
    return false;
  }

  const TWmrPage& FPage;
  Integer FItemHeight;
  std::vector<TWmrBand*> FRows;
  std::vector<TWmrGroup*> FGroups;
};

} // namespace

std::vector<TBandTreeRow> WmrBandTree(const TWmrPage& page, Integer itemHeight) {
  return TTree(page, itemHeight).Build();
}

} // namespace qel
