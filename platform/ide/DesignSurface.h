#pragma once
// The form surface of the designer, without a window: it maps the mouse and the keyboard onto
// the designed root. Designed components are selected, moved and resized by the designer;
// decorations without an owner (strips, check boxes, speed buttons, rulers) get the input
// themselves; a palette class is placed where the user clicks. The host window only forwards
// input (in the root's coordinates) and paints (PaintControlTree).
#include "platform/controls/Buttons.h"
#include "platform/ide/FormDesigner.h"

#include <QImage>

namespace qel {

// Paints root and every control below it into image (root's size), children over parents;
// invisible controls are painted while they are being designed.
void PaintControlTree(TWinControl* root, QImage& image);

// The bounds of control in its topmost parent's coordinates.
RECT RootBounds(const TControl* control);

class TDesignSurface {
public:
  TDesignSurface(TWinControl* root, TFormDesigner* designer);

  TWinControl* Root() const { return FRoot; }
  TFormDesigner* Designer() const { return FDesigner; }

  // The class the next click places (nullptr: none); cleared once placed.
  void SetPlacing(const TClassInfo* cls) { FPlacing = cls; }
  const TClassInfo* Placing() const { return FPlacing; }
  // Creates a component of cls owned by the root and named after its class ("TWmrShape" gives
  // "WmrShape1", "WmrShape2", ...). A control is placed on parent at pos (parent's coordinates);
  // when parent refuses it silently (EAbort) it is freed and nullptr is returned. Other refusals
  // raise. The new component is selected and the root modified.
  TComponent* PlaceComponent(const TClassInfo& cls, TWinControl* parent, POINT pos);
  static QString NewComponentName(const TComponent* owner, const TClassInfo& cls);

  // Input in the root's coordinates.
  void MouseDown(POINT p, TMouseButton button, TShiftState shift);
  void MouseMove(POINT p, TShiftState shift);
  void MouseUp(POINT p, TMouseButton button, TShiftState shift);
  void DoubleClick(POINT p);
  // Delete removes the selection; true when the key was used.
  bool KeyDown(WPARAM key, TShiftState shift);

  // Frees the selected components, each through its own deletion guard; a refusal is reported
  // by the application's exception handler and the component stays. Components introduced by an
  // ancestor form stop the whole deletion with a message.
  void DeleteSelection();
  // Puts the selection on the clipboard; false when nothing was copied or the copy was refused
  // (the refusal is reported by the application's exception handler). A cut deletes only what
  // was copied.
  bool CopySelection();
  void CutSelection();
  // Pastes the clipboard onto the selected container (or the selected control's parent, else the
  // root) and selects what came. Errors go to the application's exception handler.
  std::vector<TComponent*> Paste();
  // Called after a copy has put its text on the clipboard; it raises to refuse what may not be
  // copied (and empties the clipboard then).
  std::function<void(const std::vector<TComponent*>&)> OnCopied;
  // Something on the surface changed: repaint.
  std::function<void()> OnChanged;

  // Grab handles of a single selected control: 8 px squares at corners and edge middles.
  enum THandle { hNone, hTopLeft, hTop, hTopRight, hRight, hBottomRight, hBottom, hBottomLeft, hLeft };
  THandle HandleAt(POINT p) const;
  // The designing control that a click at p selects (nullptr outside the root).
  TControl* DesignControlAt(POINT p) const;
  // Where a control dropped at p goes: the innermost designing window control there.
  TWinControl* ContainerAt(POINT p, POINT* local = nullptr) const;

private:
  struct Moving {
    TControl* Control;
    RECT Start;
  };
  std::vector<TControl*> MovableSelection() const;
  void Changed();

  TWinControl* FRoot;
  TFormDesigner* FDesigner;
  const TClassInfo* FPlacing = nullptr;
  // Input given to a decoration between press and release.
  quint64 FCaptured = 0;
  bool FDragging = false;
  bool FMoved = false;
  THandle FResizing = hNone;
  POINT FStart{0, 0};
  std::vector<Moving> FMoving;
};

} // namespace qel
