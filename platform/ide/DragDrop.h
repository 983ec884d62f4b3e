#pragma once
// Dragging inside the process, from a tool window's control onto a designed control: the drag
// manager tells the control under the mouse with CM_DRAG messages (enter, move, leave, drop),
// and the control answers whether it accepts the dragged object.
#include "platform/classes/Messages.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListBoxes.h"

#include <functional>
#include <memory>

namespace qel {

constexpr Cardinal CM_DRAG = CM_BASE + 36;
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// What is dragged: the control the drag started from.
class TDragObject {
public:
  explicit TDragObject(TObject* source) : FSource(source) {}
  virtual ~TDragObject() = default;
  TObject* Source() const { return FSource; }

private:
  TObject* FSource;
};

// CM_DRAG: WParam a TDragMessage, LParam a TDragRec*; for enter and move a non-zero Result
// accepts the drop.
struct TDragRec {
  POINT Pos;  // in the target's client coordinates
  TDragObject* Source;
  TControl* Target;
};

class TDragManager {
public:
  // Starts a drag of source; a drag still running is cancelled first.
  void BeginDrag(TObject* source);
  bool Dragging() const { return static_cast<bool>(FObject); }
  TDragObject* DragObject() const { return FObject.get(); }
  // Moves over target (nullptr: over nothing) at pos in its client coordinates: leave for the
  // previous target when it changes, then enter or move. Returns whether target accepts.
  bool DragTo(TControl* target, POINT pos);
  // Drops where the last DragTo was, when that target accepted and still exists; the drag ends
  // either way. Returns whether a drop was delivered.
  bool Drop();
  // Ends the drag: the current target gets leave, then cancel.
  void Cancel();
  TControl* Target() const;
  bool Accepted() const { return FAccepted; }

private:
  LRESULT Send(TControl* target, TDragMessage msg, POINT pos);

  std::unique_ptr<TDragObject> FObject;
  quint64 FTarget = 0;
  POINT FPos{0, 0};
  bool FAccepted = false;
};

// The process's drag manager.
TDragManager& DragManager();

// The innermost control of root under p (root's client coordinates) and p in its coordinates;
// root itself when no child is there, nullptr outside root.
TControl* FindControlAt(TWinControl* root, POINT p, POINT* clientPos = nullptr);

// A list box that takes drops: enter and move ask OnDragOver whether the dragged object is
// accepted at the point (client coordinates), a drop goes to OnDragDrop.
class TDropTargetListBox : public TListBox {
public:
  explicit TDropTargetListBox(TComponent* owner) : TListBox(owner) {}
  std::function<bool(TObject* source, POINT pos)> OnDragOver;
  std::function<void(TObject* source, POINT pos)> OnDragDrop;
  void Dispatch(TMessage& message) override;
};

} // namespace qel
