/*
 * Builds trees of menu items in which an item's FParent and its parent's FItems always change
 * together. Add, Remove, Clear and Destroy keep both sides in step, and a popup menu owns the root
 * item of its tree.
 */
#include "platform/controls/Menus.h"

#include "platform/classes/Published.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>

namespace qel {

QEL_DEFINE_CLASS(TMenuItem, c) { c.Integer("Tag", &TMenuItem::Tag, &TMenuItem::SetTag).Default(0); }
QEL_DEFINE_CLASS(TPopupMenu, c) {}

TMenuItem* TMenuItem::Items(Integer index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item) return;
  // The walk starts at this item and climbs to the root, so neither the item itself nor an
  // ancestor can be added, which would close a loop.
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == item) throw EInvalidOperation(QStringLiteral("A menu item cannot be placed below itself"));
  if (item->FParent) item->FParent->Remove(item);
  FItems.push_back(item);
  item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FParent = nullptr;
}

void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* item = FItems.back();
    // Unlinking before Free shortens the list, so the loop ends.
    Remove(item);
    item->Free();
  }
}

TMenuItem* TMenuItem::Find(const QString& caption) const {
  for (TMenuItem* item : FItems)
    if (item->FCaption == caption) return item;
  return nullptr;
}

void TMenuItem::Click() {
  if (FEnabled) OnClick(this);
}

void TMenuItem::Destroy() {
  if (FParent) FParent->Remove(this);
  // Sub-items are only detached here, not freed.
  for (TMenuItem* item : FItems) item->FParent = nullptr;
  FItems.clear();
  inherited::Destroy();
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), FItems(NewComponent<TMenuItem>(this)) {}

void TPopupMenu::Popup() { OnPopup(this); }

} // namespace qel
