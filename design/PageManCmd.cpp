// The band manager's commands: adding, deleting, moving and re-parenting bands and groups.
#include "design/PageMan.h"

#include "data/QelDS.h"
#include "platform/ide/Dialogs.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>

namespace qel {

namespace {

// Compares class records by address, so an object of a derived class gives false, as does null.
// ValidMove uses this to single out plain TWmrBand and TWmrSubBand objects.
bool IsExactly(const TObject* object, const TClassInfo& info) { return object && &object->ClassInfo() == &info; }

// Frees a band that could not be set up, with the level made for it.
void Discard(TWmrBand* band, TWmrLevel* ownLevel) {
  if (ownLevel) {
    if (band->Updatelevel() == ownLevel) band->SetUpdatelevel(nullptr);
    ownLevel->SetParent(nullptr);
    TComponentDeleter()(ownLevel);
  }
  band->SetParent(nullptr);
  band->SafeDelete();
}

} // namespace

// ---- finishing steps -----------------------------------------------------------------------------

void TWmrPageManager::Modified() {
  if (FPageDesigner) FPageDesigner->Modified();
}

void TWmrPageManager::Reorder() {
  if (!FPage) return;
  FPage->OrderBands();
  FPage->ArrangeBands();
}

void TWmrPageManager::SelectNew(TWmrBand* band) {
  BandList->SetItemIndex(BandList->IndexOfObject(band));
  BandListClick();
}

// The band must already be named, because the level's name is built from it: a band Data1 gives
// the base Data1Level.
TWmrLevel* TWmrPageManager::NewLevel(TWmrBand* band, bool isHeader) {
  auto* level = NewComponent<TWmrLevel>(FPage->Owner());
  band->SetUpdatelevel(level);
  level->SetParent(FPage);
  if (!WmrAutoSetComponentName(level, band->Name() + QStringLiteral("Level"), false))
    throw EInvalidOperation(QString::fromLatin1(WmrCouldNotCreateBand));
  level->SetIsHeader(isHeader);
  return level;
}

// For bands with a level of their own. A sub band shares the level of the band it hangs on, so
// SubbandDelete does not come here. The band's pointer is cleared before the level is freed, so it
// does not dangle.
void TWmrPageManager::FreeLevel(TWmrBand* band) {
  TWmrLevel* level = band->Updatelevel();
  if (!level) return;
  band->SetUpdatelevel(nullptr);
  level->SetParent(nullptr);
  TComponentDeleter()(level);
}

void TWmrPageManager::Detach(TWmrBand* band) { band->SetParent(nullptr); }

// Returns a band that is named and already on the page. One that gets no name has no parent yet
// and is freed directly; after that, cleanup goes through Discard, which takes the band off the
// page first. Once the band is returned, discarding it on failure is up to the caller.
template <class B> B* TWmrPageManager::NewBand(const QString& base, const char* failure) {
  B* band = NewComponent<B>(FPage->Owner());
  if (!WmrAutoSetComponentName(band, base, false)) {
    TComponentDeleter()(band);
    throw EInvalidOperation(QString::fromLatin1(failure));
  }
  try {
    band->SetParent(FPage);
  } catch (...) {
    Discard(band, nullptr);
    throw;
  }
  return band;
}

// ---- adding bands --------------------------------------------------------------------------------

void TWmrPageManager::addbandClick(TMenuItem* sender) {
  TWmrBand* selected = SelectedBand();
  if (!selected || !FPage) return;
  auto* band = NewBand<TWmrSubBand>(selected->Name() + QStringLiteral("Sub"), WmrCouldNotCreateBand);
  try {
    band->SetBand(selected);
    band->SetBounds(band->Left(), 0, 200, 20);
    band->SetBandName(band->Name());
    // The new band borrows the level of the selected one. That is why the handler below passes
    // nullptr to Discard: the level has to survive a failed add.
    band->SetUpdatelevel(selected->Updatelevel());
    band->SetAboveDirect(sender == Above1);
    // A number well beyond the usual orders, so that the new band comes after its siblings when
    // Reorder sorts them.
    band->SetOrderDirect(999);
  } catch (...) {
    Discard(band, nullptr);
    throw;
  }
  Reorder();
  UpdateOutline();
  SelectNew(band);
}

void TWmrPageManager::subdataaddClick(TMenuItem* sender) {
  TWmrBand* selected = SelectedBand();
  if (!selected || !FPage) return;
  auto* band = NewBand<TWmrSubDataBand>(QStringLiteral("Data"), WmrCouldNotCreateBand);
  TWmrLevel* level = nullptr;
  try {
    band->SetBand(selected);
    band->SetBounds(band->Left(), 0, 200, 20);
    band->SetBandName(band->Name());
    level = NewLevel(band, false);
    band->SetOrderDirect(999);
    // Tag 0 adds a band without a data source. A higher tag is a one-based place in
    // DataSourceList, so tag 3 reads element 2; a place past the end or an entry that is no guide
    // gives null and raises.
    const Integer tag = sender ? sender->Tag() : 0;
    if (tag > 0) {
      const auto* guides = FPage->DataSourceList();
      auto* guide = guides && tag <= static_cast<Integer>(guides->size())
                        ? dynamic_cast<TWmrDSGuide*>((*guides)[static_cast<size_t>(tag - 1)])
                        : nullptr;
      if (!guide) throw EInvalidOperation(QStringLiteral("The data source guide of this entry no longer exists"));
      guide->SetUpdateLevel(level);
      band->SetDataSource(guide->DataSource());
    }
  } catch (...) {
    Discard(band, level);
    throw;
  }
  Modified();
  Reorder();
  UpdateOutline();
  SelectNew(band);
}

void TWmrPageManager::addheadfootbandClick(TMenuItem* sender) {
  TWmrBand* selected = SelectedBand();
  if (!selected || !FPage) return;
  const bool header = sender == DataHeader1;
  TWmrBand* band = header ? NewBand<TWmrDataHeadBand>(selected->Name() + QStringLiteral("Header"), WmrInvalidBandName)
                          : NewBand<TWmrDataFootBand>(selected->Name() + QStringLiteral("Footer"), WmrInvalidBandName);
  TWmrLevel* level = nullptr;
  try {
    band->SetBand(selected);
    band->SetBounds(band->Left(), 0, 200, 20);
    band->SetBandName(band->Name());
    level = NewLevel(band, header);
  } catch (...) {
    Discard(band, level);
    throw;
  }
  Reorder();
  UpdateOutline();
  SelectNew(band);
}

void TWmrPageManager::AddOverLayClick(TMenuItem* sender) {
  if (!FPage) return;
  auto* band = NewBand<TWmrOverlayBand>(QStringLiteral("OverlayBand"), WmrCouldNotCreateBand);
  TWmrLevel* level = nullptr;
  try {
    band->SetHeight(20);
    band->SetBandName(band->Name());
    level = NewLevel(band, false);
    band->SetFirst(sender == PrintFirst1);
    band->SetOrderDirect(999);
  } catch (...) {
    Discard(band, level);
    throw;
  }
  Reorder();
  UpdateOutline();
  SelectNew(band);
}

// ---- deleting bands ------------------------------------------------------------------------------

void TWmrPageManager::btnDeleteClick() {
  TWmrBand* band = SelectedBand();
  if (!band || !FPage) return;
  if (QelIsAncestor(band)) {
    ShowMessage(QString::fromLatin1(WmrAncestorNoDelete));
    return;
  }
  // The user is asked only when more than the band itself is involved: its labels, or a listed
  // band that hangs on it.
  bool children = band->Labels() != nullptr;
  for (Integer i = 0; i < BandList->Count() && !children; ++i)
    if (auto* row = dynamic_cast<TWmrBand*>(BandList->Object(i)); row && row->Band() == band) children = true;
  if (children &&
      !AskYesNo(QString::fromLatin1(WmrConfirmDeleteText), QString::fromLatin1(WmrConfirmDeleteCaption)))
    return;
  if (dynamic_cast<TWmrSubDataBand*>(band)) SubdataDelete(band);
  else if (dynamic_cast<TWmrSubBand*>(band)) SubbandDelete(band);
  else if (dynamic_cast<TWmrDataHeadBand*>(band)) DataHFDelete(band);
  else if (dynamic_cast<TWmrOverlayBand*>(band)) OverlayDelete(band);
}

void TWmrPageManager::SubdataDelete(TWmrBand* band) {
  // The page is selected before anything is freed, so that the designer's selection no longer
  // holds the band.
  ComponentSelect(FPageDesigner, FPage);
  FreeLevel(band);
  // The dependants go while the band still exists, because they are found by comparing their
  // Band() with it.
  DeleteSubBandsOf(band);
  DeleteSubDataBandsOf(band);
  DeleteHFBandsOf(band);
  Detach(band);
  band->SafeDelete();
  Modified();
  Reorder();
  UpdateOutline();
}

// There is no FreeLevel here: the level belongs to the band this one hangs on, and freeing it
// would take it from that band too.
void TWmrPageManager::SubbandDelete(TWmrBand* band) {
  ComponentSelect(FPageDesigner, FPage);
  DeleteSubDataBandsOf(band);
  Detach(band);
  band->SafeDelete();
  Modified();
  Reorder();
  UpdateOutline();
}

void TWmrPageManager::DataHFDelete(TWmrBand* band) {
  ComponentSelect(FPageDesigner, FPage);
  FreeLevel(band);
  DeleteSubBandsOf(band);
  DeleteSubDataBandsOf(band);
  Detach(band);
  band->SafeDelete();
  Modified();
  Reorder();
  UpdateOutline();
}

void TWmrPageManager::OverlayDelete(TWmrBand* band) {
  ComponentSelect(FPageDesigner, FPage);
  FreeLevel(band);
  Detach(band);
  band->SafeDelete();
  Modified();
  Reorder();
  UpdateOutline();
}

namespace {

// The first band of list that hangs on parent and is not being deleted already (bands from
// outside may hang on each other in a loop).
TWmrBand* FirstChild(const std::vector<TWmrBand*>* list, const TWmrBand* parent,
                     const std::vector<const TWmrBand*>& deleting) {
  if (!list) return nullptr;
  for (TWmrBand* b : *list)
    if (b->Band() == parent && std::find(deleting.begin(), deleting.end(), b) == deleting.end()) return b;
  return nullptr;
}

} // namespace

// Deletes the bands of one page list that hang on band, each after its own dependants. The list is
// fetched and searched afresh every round, since the cascade may have removed other entries.
// FDeleting holds the children being worked on across the nested calls: if A hangs on B and B on
// A, the recursion ends once both are in it.
void TWmrPageManager::DeleteChildren(TWmrBand* band, const std::vector<TWmrBand*>* (TWmrPage::*list)() const,
                                     const std::function<void(TWmrBand*)>& cascade) {
  while (FPage) {
    TWmrBand* child = FirstChild((FPage->*list)(), band, FDeleting);
    if (!child) break;
    FDeleting.push_back(child);
    cascade(child);
    // The child has to leave the page's list before the next search, and FDeleting before it is
    // freed.
    Detach(child);
    FDeleting.erase(std::find(FDeleting.begin(), FDeleting.end(), child));
    child->SafeDelete();
  }
}

void TWmrPageManager::DeleteSubDataBandsOf(TWmrBand* band) {
  DeleteChildren(band, &TWmrPage::SubDataBands, [this](TWmrBand* child) {
    DeleteSubBandsOf(child);
    DeleteSubDataBandsOf(child);
    DeleteHFBandsOf(child);
    // Comes last, because the sub bands deleted above share this level.
    FreeLevel(child);
  });
}

void TWmrPageManager::DeleteSubBandsOf(TWmrBand* band) {
  DeleteChildren(band, &TWmrPage::SubBands, [this](TWmrBand* child) { DeleteSubDataBandsOf(child); });
}

void TWmrPageManager::DeleteHFBandsOf(TWmrBand* band) {
  DeleteChildren(band, &TWmrPage::DataHFBands, [this](TWmrBand* child) {
    FreeLevel(child);
    DeleteSubBandsOf(child);
    DeleteSubDataBandsOf(child);
  });
}

// ---- moving bands --------------------------------------------------------------------------------

void TWmrPageManager::MoveUp1Click(TMenuItem* sender) {
  TWmrBand* band = SelectedBand();
  if (!band || !FPage || !sender) return;
  const bool down = sender->Tag() == 1;
  const Integer c = band->Order();
  auto* sub = dynamic_cast<TWmrSubBand*>(band);
  auto* overlay = dynamic_cast<TWmrOverlayBand*>(band);
  auto* data = dynamic_cast<TWmrSubDataBand*>(band);
  if (!sub && !overlay && !data) return;

  // Collects the other bands of the same class that this one is ordered against: overlays with the
  // same First, or bands on the same parent and, for sub bands, the same side. The band itself is
  // left out, so with orders counted from 0 the size equals the highest order in use.
  std::vector<TWmrBand*> siblings;
  for (Integer i = 0; i < BandList->Count(); ++i) {
    auto* row = dynamic_cast<TWmrBand*>(BandList->Object(i));
    if (!row || row == band || &row->ClassInfo() != &band->ClassInfo()) continue;
    if (overlay) {
      if (static_cast<TWmrOverlayBand*>(row)->First() == overlay->First()) siblings.push_back(row);
    } else if (row->Band() == band->Band()) {
      if (!sub || static_cast<TWmrSubBand*>(row)->Above() == sub->Above()) siblings.push_back(row);
    }
  }

  Integer order = down ? c + 1 : c - 1;
  bool sideChanged = false;
  if (sub || overlay) {
    const bool firstSide = sub ? sub->Above() : overlay->First();
    // Past the end of the first side the band changes over to the second. With two siblings the
    // orders are 0, 1 and 2; a step down from 2 gives 3, so the band takes -1 and sorts before
    // those on the new side.
    if (down && firstSide && order > static_cast<Integer>(siblings.size())) {
      if (sub) sub->SetAbove(false);
      else overlay->SetFirst(false);
      order = -1;
      sideChanged = true;
    } else if (!down && !firstSide && order < 0) {
      if (sub) sub->SetAbove(true);
      else overlay->SetFirst(true);
      order = 999;
      sideChanged = true;
    }
  }
  // The siblings were collected for the old side, so nothing is swapped after a change of side.
  // Otherwise the neighbour takes the old number: a band going from 1 to 2 leaves its 1 to the
  // sibling that had 2.
  if (!sideChanged)
    for (TWmrBand* s : siblings)
      if (s->Order() == order) s->SetOrderDirect(c);
  band->SetOrderDirect(order);
  Reorder();
  UpdateLists();
  Modified();
}

// ---- re-parenting by dragging --------------------------------------------------------------------

bool TWmrPageManager::BandListDragOver(TObject* source, POINT p) {
  if (source != BandList) return false;
  TWmrBand* band = SelectedBand();
  const Integer row = BandList->ItemAtPos(p);
  if (band && row >= 0) return ValidMove(band, dynamic_cast<TWmrBand*>(BandList->Object(row)));
  // Empty space is accepted while dragging, but BandListDragDrop does nothing with a drop there.
  return true;
}

void TWmrPageManager::BandListDragDrop(TObject* source, POINT p) {
  if (source != BandList) return;
  TWmrBand* band = SelectedBand();
  const Integer row = BandList->ItemAtPos(p);
  if (row < 0) return;
  auto* target = dynamic_cast<TWmrBand*>(BandList->Object(row));
  // Also covers a missing selection or target, so both pointers can be used below.
  if (!ValidMove(band, target)) return;
  band->SetBand(target);
  band->SetOrder(-1);
  // A sub band shares its parent's level and must take the new one; the other kinds keep their
  // own.
  if (dynamic_cast<TWmrSubBand*>(band)) band->SetUpdatelevel(target->Updatelevel());
  Reorder();
  UpdateLists();
  Modified();
}

bool TWmrPageManager::ValidMove(TWmrBand* band, TWmrBand* target) {
  if (!band || !target || band == target) return false;
  if (IsExactly(band, TWmrBand::StaticClass())) return false;
  if (dynamic_cast<TWmrOverlayBand*>(band) || dynamic_cast<TWmrOverlayBand*>(target)) return false;
  if (dynamic_cast<TWmrDataHeadBand*>(band)) return false;
  if (dynamic_cast<TWmrSubBand*>(band) && dynamic_cast<TWmrSubBand*>(target)) return false;
  if (target->Page() && target == target->Page()->PageFoot() && !IsExactly(band, TWmrSubBand::StaticClass()))
    return false;
  // Follows the chain upwards from target to see whether it hangs below band. With C on B and B on
  // A, dragging A onto C visits C, B and A and is refused, since the move would close a loop. The
  // seen list stops the walk in a loop that does not contain band.
  std::vector<const TWmrBand*> seen;
  for (const TWmrBand* b = target; b; b = b->Band()) {
    if (b == band) return false;
    if (std::find(seen.begin(), seen.end(), b) != seen.end()) break;
    seen.push_back(b);
  }
  return true;
}

// ---- groups --------------------------------------------------------------------------------------

void TWmrPageManager::GroupAddClick() {
  auto* page = dynamic_cast<TWmrGrouppage*>(FPage);
  if (!page) return;
  auto* group = NewComponent<TWmrGroup>(page->Owner());
  try {
    if (!WmrAutoSetComponentName(group, QStringLiteral("Group"), false))
      throw EInvalidOperation(QStringLiteral("Could not create group."));
    group->SetParent(page);
    grouplist->AddItem(group->Name(), group);
    FGroupPosList.push_back(group);
    group->FreeNotification(this);
    group->AddBands(page);
    // The row was added above, so Count already includes this group: the third group gets level 3.
    group->SetLevel(grouplist->Count());
    Reorder();
    UpdateOutline();
    grouplistClick();
    Modified();
  } catch (...) {
    // The row goes with the group: nothing may draw it once the group is gone.
    const Integer row = grouplist->IndexOfObject(group);
    if (row >= 0) grouplist->Delete(row);
    FGroupPosList.erase(std::remove(FGroupPosList.begin(), FGroupPosList.end(), group), FGroupPosList.end());
    group->SafeDelete();
    throw;
  }
}

void TWmrPageManager::GroupDeleteClick() {
  TWmrGroup* group = SelectedGroup();
  if (!group || !FPage) return;
  ComponentSelect(FPageDesigner, FPage);
  if (QelIsAncestor(group)) {
    ShowMessage(QString::fromLatin1(WmrAncestorNoDelete));
    return;
  }
  // Clears away the bands that hang on the group's header and footer; either of the two may be
  // null.
  for (TWmrBand* band : {group->Header(), group->Footer()})
    if (band) {
      DeleteSubBandsOf(band);
      DeleteSubDataBandsOf(band);
    }
  group->SetParent(nullptr);
  const Integer row = grouplist->IndexOfObject(group);
  if (row >= 0) grouplist->Delete(row);
  FGroupPosList.erase(std::remove(FGroupPosList.begin(), FGroupPosList.end(), group), FGroupPosList.end());
  group->SafeDelete();
  // Closes the gap in the numbering: without the second of three groups, the third becomes level
  // 2.
  Integer level = 1;
  for (TWmrGroup* g : FGroupPosList) g->SetLevel(level++);
  FPage->ArrangeBands();
  FPage->OrderBands();
  Modified();
  UpdateOutline();
  grouplistClick();
}

void TWmrPageManager::MoveUpClick() {
  TWmrGroup* group = SelectedGroup();
  if (!group) return;
  // A step of two passes the neighbour, where a step of one would tie with it: of levels 1, 2 and
  // 3, the second becomes 0 and comes before 1.
  group->SetLevel(group->Level() - 2);
  Reorder();
  UpdateLists();
  Modified();
}

void TWmrPageManager::MoveDownClick() {
  TWmrGroup* group = SelectedGroup();
  if (!group) return;
  group->SetLevel(group->Level() + 2);
  Reorder();
  UpdateLists();
  Modified();
}

} // namespace qel
