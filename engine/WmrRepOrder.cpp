// Print order of a page's bands and the band lists a run walks.
#include "engine/WmrRep.h"

namespace qel {

namespace {
// Works out the sequence of a page's bands and, for a run, the list of bands that belongs to each
// one. OrderBands renumbers the groups, walks the main bands through AddTree and AddBand into a
// new list, appends the overlay bands and then replaces FBands with the result. MakeList reads
// FBands, so its lists follow the order OrderBands left there. BandList finds a band's list by the
// position stored in the band, and the height and new-page methods go through it. Both walks mark
// visited bands in FPlaced, which has to be empty when a walk starts.
bool Placed(const std::vector<TWmrBand*>& placed, const TWmrBand* band) {
  return std::find(placed.begin(), placed.end(), band) != placed.end();
}
} // namespace

// Empties candidates by smallest Order first, renumbering from 0 as it goes. Among equal orders
// the first candidate wins, or the last one when lastOfEquals.
std::vector<TWmrBand*> TWmrPage::TakeOrdered(std::vector<TWmrBand*> candidates, bool lastOfEquals) {
  // Orders 2, 1, 1 come out as third, second, first candidate when lastOfEquals is set, and as
  // second, third, first otherwise; the bands then carry 0, 1, 2.
  std::vector<TWmrBand*> result;
  Integer number = 0;
  while (!candidates.empty()) {
    std::size_t pick = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
      const Integer o = candidates[i]->Order(), best = candidates[pick]->Order();
      if (o < best || (lastOfEquals && o == best)) pick = i;
    }
    TWmrBand* band = candidates[pick];
    band->SetOrderDirect(number++);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    result.push_back(band);
  }
  return result;
}

void TWmrPage::OrderBands() {
  if (InState(csLoading) || InState(csReading) || !FBands) return;
  if (!FHead || !FFoot || !FDetail || !FPageHead || !FPageFoot) return;
  if (FPageState.Contains(psInsertBand)) return;

  // Equal levels keep their sequence: levels 3, 1, 3 end up as 1, 0, 2.
  if (FGroups) {
    std::vector<TWmrGroup*> work = *FGroups;
    FGroups->clear();
    Integer number = 0;
    while (!work.empty()) {
      std::size_t pick = 0;
      for (std::size_t i = 1; i < work.size(); ++i)
        if (work[i]->Level() < work[pick]->Level()) pick = i;
      work[pick]->SetLevelDirect(number++);
      FGroups->push_back(work[pick]);
      work.erase(work.begin() + static_cast<std::ptrdiff_t>(pick));
    }
  }

  // Collected apart from FBands, because AddBand still checks membership there during the walk.
  std::vector<TWmrBand*> list;
  FPlaced.clear();
  AddTree(FHead, list);
  AddTree(FPageHead, list);
  if (FGroups)
    for (TWmrGroup* g : *FGroups)
      if (g->Header()) AddTree(g->Header(), list);
  AddTree(FDetail, list);
  if (FGroups)
    for (auto it = FGroups->rbegin(); it != FGroups->rend(); ++it)
      if ((*it)->Footer()) AddTree((*it)->Footer(), list);
  AddTree(FPageFoot, list);
  AddTree(FFoot, list);

  if (FOverLayBands) {
    std::vector<TWmrBand*> first, last;
    for (TWmrBand* b : *FOverLayBands) {
      auto* overlay = dynamic_cast<TWmrOverlayBand*>(b);
      (overlay && !overlay->First() ? last : first).push_back(b);
    }
    for (TWmrBand* b : TakeOrdered(first, true)) AddBand(b, list);
    for (TWmrBand* b : TakeOrdered(last, true)) AddBand(b, list);
  }
  FPlaced.clear();
  // A band that no walk reached drops out of FBands here, and an empty result drops the vector
  // itself.
  if (list.empty()) {
    FBands.reset();
    return;
  }
  *FBands = std::move(list);
}

// Goes depth first. For a band D with sub bands A above and B below, and a sub data band S with
// head H and foot F, the list becomes A, D, H, S, F, B.
void TWmrPage::AddTree(TWmrBand* band, std::vector<TWmrBand*>& bandList) {
  // A band chain that loops back is followed once.
  if (!band || Placed(FPlaced, band)) return;
  FPlaced.push_back(band);
  auto* subData = dynamic_cast<TWmrSubDataBand*>(band);
  if (subData && FDataHFBands)
    for (TWmrBand* h : std::vector<TWmrBand*>(*FDataHFBands))
      if (!dynamic_cast<TWmrDataFootBand*>(h) && h->Band() == band) AddSubBand(h, bandList);

  std::vector<TWmrBand*> above, below;
  if (FSubBands)
    for (TWmrBand* s : *FSubBands) {
      if (s->Band() != band) continue;
      auto* sub = dynamic_cast<TWmrSubBand*>(s);
      (sub && sub->Above() ? above : below).push_back(s);
    }
  for (TWmrBand* s : TakeOrdered(above, true)) AddBand(s, bandList);
  AddBand(band, bandList);
  for (TWmrBand* s : TakeOrdered(below, true)) AddBand(s, bandList);

  if (subData && FDataHFBands)
    for (TWmrBand* f : std::vector<TWmrBand*>(*FDataHFBands))
      if (dynamic_cast<TWmrDataFootBand*>(f) && f->Band() == band) AddSubBand(f, bandList);
}

void TWmrPage::AddSubBand(TWmrBand* band, std::vector<TWmrBand*>& bandList) {
  // Only the outermost call clears the marks; a nested one runs inside AddTree, which still needs
  // them to stop loops.
  const bool outer = FPlaced.empty();
  AddTree(band, bandList);
  if (outer) FPlaced.clear();
}

void TWmrPage::AddBand(TWmrBand* band, std::vector<TWmrBand*>& bandList) {
  if (!band) return;
  // A band missing from FBands is not listed itself, but its sub data bands are still walked.
  if (WmrListHas(FBands, band) && !Placed(bandList, band)) bandList.push_back(band);
  std::vector<TWmrBand*> subData;
  if (FSubDataBands)
    for (TWmrBand* d : *FSubDataBands)
      if (d->Band() == band && d != band) subData.push_back(d);
  for (TWmrBand* d : TakeOrdered(subData, false)) AddTree(d, bandList);
}

void TWmrPage::ClearLists() {
  FPageList.reset();
  FMainList.clear();
  FOverLayList.clear();
}

void TWmrPage::MakeList() {
  FPageList = std::make_unique<TBandLists>();
  FMainList.clear();
  FOverLayList.clear();
  FPlaced.clear();
  auto make = [this](TWmrBand* band) {
    if (band) MakeBandList(band);
  };
  make(FHead);
  make(FPageHead);
  if (FGroups)
    for (TWmrGroup* g : *FGroups) make(g->Header());
  make(FDetail);
  if (FGroups)
    for (TWmrGroup* g : *FGroups) make(g->Footer());
  make(FPageFoot);
  make(FFoot);
  if (FBands)
    for (TWmrBand* b : *FBands)
      if (dynamic_cast<TWmrOverlayBand*>(b)) FOverLayList.push_back(b);
  for (TWmrBand* b : FOverLayList) make(b);
  FPlaced.clear();

  auto main = [this](TWmrBand* band) {
    if (band) FMainList.push_back(band);
  };
  main(FHead);
  main(FPageHead);
  if (FGroups)
    for (TWmrGroup* g : *FGroups) main(g->Header());
  main(FDetail);
  if (FGroups)
    for (TWmrGroup* g : *FGroups) main(g->Footer());
  main(FPageFoot);
  main(FFoot);
}

namespace {
bool Attached(const TWmrBand* b) {
  return dynamic_cast<const TWmrSubBand*>(b) || dynamic_cast<const TWmrSubDataBand*>(b) ||
         dynamic_cast<const TWmrDataHeadBand*>(b);
}
} // namespace

// The list holds the band and what is attached directly to it, in FBands order; each attached band
// then gets a list of its own through the recursion.
void TWmrPage::MakeBandList(TWmrBand* band) {
  if (!FPageList || Placed(FPlaced, band)) return;
  FPlaced.push_back(band);
  std::vector<TWmrBand*> list;
  if (FBands)
    for (TWmrBand* b : *FBands)
      if (b == band || (Attached(b) && b->Band() == band && !Placed(FPlaced, b))) list.push_back(b);
  // Every list must contain its owner, since BandList rejects one that does not.
  if (std::find(list.begin(), list.end(), band) == list.end()) list.insert(list.begin(), band);
  // The index is taken before the push, so it points at the list added next.
  band->SetListPos(static_cast<Integer>(FPageList->size()));
  FPageList->push_back(list);
  for (TWmrBand* m : list)
    if (m != band) MakeBandList(m);
}

const std::vector<TWmrBand*>* TWmrPage::BandList(const TWmrBand* band) const {
  if (!FPageList || !band) return nullptr;
  const Integer pos = band->ListPos();
  if (pos < 0 || static_cast<std::size_t>(pos) >= FPageList->size()) return nullptr;
  const auto& list = (*FPageList)[static_cast<std::size_t>(pos)];
  // ListPos can be left over from earlier lists, so being in range is not enough.
  if (std::find(list.begin(), list.end(), band) == list.end()) return nullptr;
  return &list;
}

// With D 40 high, A 20, and S 30 plus its head H of 10, the sum for D is 20 + 40 + (10 + 30) =
// 100. Without a list it is 0.
Integer TWmrPage::GetBandListHeight(TWmrBand* band) const {
  const std::vector<TWmrBand*>* list = BandList(band);
  if (!list) return 0;
  Integer height = 0;
  for (TWmrBand* m : std::vector<TWmrBand*>(*list))
    height += m == band ? m->PHeight() : GetBandListHeight(m);
  return height;
}

void TWmrPage::BandListSaveNewPage(TWmrBand* band, bool restore) {
  const std::vector<TWmrBand*>* list = BandList(band);
  if (!list) return;
  for (TWmrBand* m : std::vector<TWmrBand*>(*list)) {
    if (m != band) {
      BandListSaveNewPage(m, restore);
      continue;
    }
    if (restore) {
      m->SetNewPageDirect(m->SaveNewPage());
    } else {
      // Saved before it is cleared; a second save without a restore between them would store the
      // cleared flag.
      m->SetSaveNewPage(m->NewPage());
      m->SetNewPageDirect(false);
    }
  }
}

} // namespace qel
