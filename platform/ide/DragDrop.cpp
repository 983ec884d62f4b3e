/*
 * Runs one drag at a time by sending CM_DRAG messages to the control under the pointer and
 * remembering its last reply. BeginDrag comes first; DragTo then records target, position and
 * acceptance, which Drop and Cancel use and reset. The target is held as a component handle and
 * looked up again when needed, not kept as a pointer.
 */
#include "platform/ide/DragDrop.h"

namespace qel {

TDragManager& DragManager() {
  static auto* manager = new TDragManager;
  return *manager;
}

void TDragManager::BeginDrag(TObject* source) {
  if (Dragging()) Cancel();
  FObject = std::make_unique<TDragObject>(source);
  FTarget = 0;
  FAccepted = false;
}

TControl* TDragManager::Target() const {
  return FTarget ? dynamic_cast<TControl*>(TComponent::FindByHandle(FTarget)) : nullptr;
}

LRESULT TDragManager::Send(TControl* target, TDragMessage msg, POINT pos) {
  if (!target || target->InState(csDestroying)) return 0;
  // The record lives on this stack frame, so a receiver may use the pointer only while it handles
  // the message.
  TDragRec rec{pos, FObject.get(), target};
  return SendMessage(target, CM_DRAG, static_cast<WPARAM>(msg), reinterpret_cast<LPARAM>(&rec));
}

bool TDragManager::DragTo(TControl* target, POINT pos) {
  if (!Dragging()) return false;
  TControl* previous = Target();
  if (previous != target) {
    // FPos still holds the last point in the old target's coordinates, so leave must be sent
    // before FPos is overwritten.
    if (previous) Send(previous, dmDragLeave, FPos);
    FTarget = target ? target->ComponentHandle() : 0;
    FPos = pos;
    FAccepted = target && Send(target, dmDragEnter, pos) != 0;
  } else if (target) {
    FPos = pos;
    FAccepted = Send(target, dmDragMove, pos) != 0;
  } else {
    FAccepted = false;
  }
  return FAccepted;
}

bool TDragManager::Drop() {
  if (!Dragging()) return false;
  TControl* target = Target();
  // A target that refused the last enter or move gets a leave in place of the drop.
  const bool deliver = target && FAccepted;
  if (deliver) Send(target, dmDragDrop, FPos);
  else if (target) Send(target, dmDragLeave, FPos);
  FObject.reset();
  FTarget = 0;
  FAccepted = false;
  return deliver;
}

void TDragManager::Cancel() {
  if (!Dragging()) return;
  if (TControl* target = Target()) {
    Send(target, dmDragLeave, FPos);
    Send(target, dmDragCancel, FPos);
  }
  FObject.reset();
  FTarget = 0;
  FAccepted = false;
}

TControl* FindControlAt(TWinControl* root, POINT p, POINT* clientPos) {
  if (!root || p.x < 0 || p.y < 0 || p.x >= root->Width() || p.y >= root->Height()) return nullptr;
  TControl* found = root;
  POINT local = p;
  for (;;) {
    auto* win = dynamic_cast<TWinControl*>(found);
    TControl* child = win ? win->ControlAtPos(local) : nullptr;
    if (!child) break;
    // ControlAtPos expects coordinates of the control being searched: with a child at (10, 20),
    // the point (15, 25) becomes (5, 5) before the search goes deeper.
    local = {local.x - child->Left(), local.y - child->Top()};
    found = child;
  }
  if (clientPos) *clientPos = local;
  return found;
}

void TDropTargetListBox::Dispatch(TMessage& message) {
  if (message.Msg != CM_DRAG) return TListBox::Dispatch(message);
  auto* drag = reinterpret_cast<TDragRec*>(message.LParam);
  if (!drag) {
    message.Result = 0;
    return;
  }
  TObject* source = drag->Source ? drag->Source->Source() : nullptr;
  switch (static_cast<TDragMessage>(message.WParam)) {
  case dmDragEnter:
  // Without an OnDragOver handler the drag is refused.
  case dmDragMove: message.Result = OnDragOver && OnDragOver(source, drag->Pos) ? 1 : 0; break;
  case dmDragDrop:
    if (OnDragDrop) OnDragDrop(source, drag->Pos);
    break;
  default: break;
  }
}

} // namespace qel
