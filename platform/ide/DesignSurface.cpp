/*
 * Turns mouse and keyboard input into selecting, placing, moving, resizing, deleting and pasting
 * components, and paints a control tree into an image. A press decides the mode: a decoration
 * captures the input, a waiting class is placed, or a drag starts from the selection's bounds at
 * that moment. Moves and the release then follow the state the press left behind, so the three
 * must arrive in that order. The root and the designer are held as plain pointers and must outlive
 * the surface. Errors from user actions mostly end in the application's exception handler.
 */
#include "platform/ide/DesignSurface.h"

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Gdi.h"
#include "platform/ide/Clipboard.h"
#include "platform/ide/Dialogs.h"
#include "platform/ide/DragDrop.h"
#include "platform/rtl/RtlStrings.h"

#include <algorithm>
#include <cstdlib>

namespace qel {

namespace {

inline const char* const AncestorDeleteText =
    "Selection contains a component introduced in an ancestor form which cannot be deleted";
constexpr Integer HandleSize = 8;

// Paints one control, then its children over it in index order, each limited to the part of its
// parent that shows. A parent visible from x 100 to 140 with a child at Left 10 gives the child
// origin 110 and a clip from 110 to 140. A control with nothing visible is skipped together with
// its children.
void PaintControl(TControl* control, HDC dc, POINT origin, const RECT& clip) {
  const RECT r{origin.x, origin.y, origin.x + control->Width(), origin.y + control->Height()};
  const RECT c{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
               std::min(r.bottom, clip.bottom)};
  if (c.left >= c.right || c.top >= c.bottom) return;
  const int saved = SaveDC(dc);
  // The clip is in image coordinates, so it must be set before the origin moves to the control.
  IntersectClipRect(dc, c.left, c.top, c.right, c.bottom);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  {
    TCanvas canvas(dc);
    control->PaintWith(&canvas);
  }
  // Brings back the image's origin and clip, which the children's own calls start from.
  RestoreDC(dc, saved);
  auto* win = dynamic_cast<TWinControl*>(control);
  if (!win) return;
  const bool designing = win->InState(csDesigning);
  for (Integer i = 0; i < win->ControlCount(); ++i) {
    TControl* child = win->Controls(i);
    // A hidden child is still painted when either it or its parent is being designed.
    if (!child->Visible() && !designing && !child->InState(csDesigning)) continue;
    PaintControl(child, dc, {origin.x + child->Left(), origin.y + child->Top()}, c);
  }
}

} // namespace

void PaintControlTree(TWinControl* root, QImage& image) {
  if (!root || image.isNull()) return;
  HDC dc = CreateImageDC(&image);
  if (!dc) return;
  PaintControl(root, dc, {0, 0}, {0, 0, image.width(), image.height()});
  DeleteDC(dc);
}

RECT RootBounds(const TControl* control) {
  const POINT p = control->ClientToRoot({0, 0});
  return {p.x, p.y, p.x + control->Width(), p.y + control->Height()};
}

TDesignSurface::TDesignSurface(TWinControl* root, TFormDesigner* designer) : FRoot(root), FDesigner(designer) {}

void TDesignSurface::Changed() {
  if (OnChanged) OnChanged();
}

// Drops one leading T unless that is the whole name: "TButton" gives Button1, or Button2 when
// Button1 exists in owner. Without an owner the number is 1.
QString TDesignSurface::NewComponentName(const TComponent* owner, const TClassInfo& cls) {
  QString base = cls.Name();
  if (base.size() > 1 && base.startsWith(QLatin1Char('T'))) base.remove(0, 1);
  for (Integer i = 1;; ++i) {
    const QString name = base + QString::number(i);
    if (!owner || !owner->FindComponent(name)) return name;
  }
}

TComponent* TDesignSurface::PlaceComponent(const TClassInfo& cls, TWinControl* parent, POINT pos) {
  TComponent* root = FDesigner->GetRoot();
  // The root owns the component from here on, so each failing path below has to free it again, or
  // a half-placed component would stay in the form.
  TComponent* c = cls.Create(root);
  try {
    c->SetName(NewComponentName(root, cls));
    if (auto* control = dynamic_cast<TControl*>(c)) {
      try {
        control->SetParent(parent ? parent : FRoot);
      } catch (const EAbort&) {
        c->Destroying();
        c->Free();
        return nullptr;
      }
      // Only the position comes from the click; the size is the one the control already has.
      control->SetBounds(pos.x, pos.y, control->Width(), control->Height());
    }
  } catch (...) {
    c->Destroying();
    c->Free();
    throw;
  }
  FDesigner->SelectComponent(c);
  FDesigner->Modified();
  Changed();
  return c;
}

// Climbs from the hit control past parts that are not being designed to the nearest ancestor that
// is, stopping at the root at the latest.
TControl* TDesignSurface::DesignControlAt(POINT p) const {
  POINT local{};
  TControl* c = FindControlAt(FRoot, p, &local);
  while (c && c != FRoot && !c->InState(csDesigning)) c = c->Parent();
  return c;
}

// Climbs from the control at p to the first window control, so a point over a plain control inside
// a panel gives the panel. Outside the root it falls back to the root. When local is given, it
// receives p in the coordinates of the control returned.
TWinControl* TDesignSurface::ContainerAt(POINT p, POINT* local) const {
  TControl* c = DesignControlAt(p);
  auto* win = dynamic_cast<TWinControl*>(c);
  while (c && !win) {
    c = c->Parent();
    win = dynamic_cast<TWinControl*>(c);
  }
  if (!win) win = FRoot;
  if (local) *local = win->RootToClient(p);
  return win;
}

std::vector<TControl*> TDesignSurface::MovableSelection() const {
  std::vector<TControl*> list;
  const auto selection = FDesigner->GetSelections();
  for (TComponent* c : selection) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control || control == FRoot || !control->Parent()) continue;
    // A control moves with a selected parent, not by itself.
    bool parentSelected = false;
    // Checks every ancestor, not just the direct parent. With a panel and a button inside it both
    // selected, only the panel is listed; otherwise the button would shift twice on screen.
    for (TWinControl* up = control->Parent(); up; up = up->Parent())
      if (std::find(selection.begin(), selection.end(), up) != selection.end()) parentSelected = true;
    if (!parentSelected) list.push_back(control);
  }
  return list;
}

// Finds the grab handle within 4 px of p in both directions, which also reaches outside the
// control. For a control from (10,10) to (110,50), the point (113,28) lies 3 and 2 px from the
// right middle (110,30) and gives hRight. On small controls the squares overlap and the first
// entry in the table wins. The root has no handles.
TDesignSurface::THandle TDesignSurface::HandleAt(POINT p) const {
  const auto selection = FDesigner->GetSelections();
  if (selection.size() != 1) return hNone;
  auto* control = dynamic_cast<TControl*>(selection.front());
  if (!control || control == FRoot) return hNone;
  const RECT r = RootBounds(control);
  const Integer mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
  const struct {
    THandle H;
    Integer X, Y;
  } spots[] = {{hTopLeft, r.left, r.top},     {hTop, mx, r.top},         {hTopRight, r.right, r.top},
               {hRight, r.right, my},         {hBottomRight, r.right, r.bottom}, {hBottom, mx, r.bottom},
               {hBottomLeft, r.left, r.bottom}, {hLeft, r.left, my}};
  for (const auto& s : spots)
    if (std::abs(p.x - s.X) <= HandleSize / 2 && std::abs(p.y - s.Y) <= HandleSize / 2) return s.H;
  return hNone;
}

// Clears what an earlier press left, then tries the modes in a fixed order: decoration, placing,
// handle, selection. Placing is tested before the button, so a press of any button places the
// waiting class.
void TDesignSurface::MouseDown(POINT p, TMouseButton button, TShiftState shift) {
  FCaptured = 0;
  FDragging = false;
  FMoved = false;
  FResizing = hNone;
  POINT local{};
  TControl* under = FindControlAt(FRoot, p, &local);
  if (!under) return;
  if (!under->InState(csDesigning) && under != FRoot) {
    // A decoration: it takes the press itself.
    FCaptured = under->ComponentHandle();
    if (auto* button2 = dynamic_cast<TSpeedButton*>(under)) button2->MouseDown(button, shift, local.x, local.y);
    return;
  }
  if (FPlacing) {
    const TClassInfo* cls = FPlacing;
    // Cleared before the attempt, so a refused placement also ends placing.
    FPlacing = nullptr;
    POINT at{};
    TWinControl* container = ContainerAt(p, &at);
    try {
      PlaceComponent(*cls, container, at);
    } catch (...) {
      Application()->HandleException(nullptr);
    }
    return;
  }
  if (button != mbLeft) return;
  // Handles come before the hit test because they stick out over neighbouring controls; a press on
  // one leaves the selection alone.
  FResizing = HandleAt(p);
  if (FResizing == hNone) {
    TControl* target = DesignControlAt(p);
    if (!target) return;
    if (shift.Contains(ssShift)) {
      if (FDesigner->IsSelected(target))
        FDesigner->RemoveFromSelection(target);
      else
        FDesigner->AddToSelection(target);
    } else if (!FDesigner->IsSelected(target)) {
      // Without Shift, a press on a control that is already selected keeps the whole selection, so
      // a group can be dragged by one member.
      FDesigner->SelectComponent(target);
    }
  }
  FDragging = true;
  FStart = p;
  FMoving.clear();
  // MouseMove works from these starting bounds, not from the last position, so steps do not add up
  // and returning to the start restores the bounds.
  for (TControl* c : MovableSelection()) FMoving.push_back({c, c->BoundsRect()});
  Changed();
}

void TDesignSurface::MouseMove(POINT p, TShiftState) {
  if (FCaptured) return;
  if (!FDragging) {
    POINT local{};
    TControl* under = FindControlAt(FRoot, p, &local);
    if (under && under->InState(csDesigning)) SendMessage(under, CM_DESIGNHITTEST, 0, MakePointParam(local.x, local.y));
    return;
  }
  const Integer dx = p.x - FStart.x, dy = p.y - FStart.y;
  // Movement below 3 px on both axes counts as a click: (2,-2) does nothing, (3,0) starts the
  // drag. Once started, smaller distances are followed too.
  if (!FMoved && std::abs(dx) < 3 && std::abs(dy) < 3) return;
  FMoved = true;
  for (const Moving& m : FMoving) {
    if (!TComponent::FindByHandle(m.Control->ComponentHandle())) continue;
    RECT r = m.Start;
    if (FResizing == hNone) {
      r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    } else {
      // Only the grabbed edges move, and each stops at the opposite one, so a size can reach zero
      // but not turn negative. With left 10, right 60 and dx 70, left becomes min(80, 60) = 60.
      if (FResizing == hTopLeft || FResizing == hLeft || FResizing == hBottomLeft) r.left = std::min(r.left + dx, r.right);
      if (FResizing == hTopRight || FResizing == hRight || FResizing == hBottomRight) r.right = std::max(r.right + dx, r.left);
      if (FResizing == hTopLeft || FResizing == hTop || FResizing == hTopRight) r.top = std::min(r.top + dy, r.bottom);
      if (FResizing == hBottomLeft || FResizing == hBottom || FResizing == hBottomRight) r.bottom = std::max(r.bottom + dy, r.top);
    }
    try {
      m.Control->SetBoundsRect(r);
    } catch (...) {
      Application()->HandleException(m.Control);
    }
  }
  Changed();
}

// Ends what MouseDown began. A captured decoration gets the release and nothing else happens;
// otherwise the drag is closed and its state cleared.
void TDesignSurface::MouseUp(POINT p, TMouseButton button, TShiftState shift) {
  if (FCaptured) {
    auto* c = dynamic_cast<TControl*>(TComponent::FindByHandle(FCaptured));
    FCaptured = 0;
    if (!c) return;
    const POINT local = c->RootToClient(p);
    try {
      // A release outside the control cancels the toggle or click, while a speed button gets its
      // release wherever it happens, to match the press it was given. The right and bottom edges
      // count as outside.
      const bool inside = local.x >= 0 && local.y >= 0 && local.x < c->Width() && local.y < c->Height();
      if (auto* b = dynamic_cast<TSpeedButton*>(c))
        b->MouseUp(button, shift, local.x, local.y);
      else if (auto* box = dynamic_cast<TCheckBox*>(c); box && button == mbLeft && inside)
        box->Toggle();
      else if (button == mbLeft && inside)
        c->Click();
    } catch (...) {
      Application()->HandleException(c);
    }
    Changed();
    return;
  }
  // Marked once per drag, at the release; a press that never passed the threshold leaves the form
  // unmodified.
  if (FDragging && FMoved) FDesigner->Modified();
  FDragging = false;
  FMoved = false;
  FResizing = hNone;
  FMoving.clear();
}

void TDesignSurface::DoubleClick(POINT p) {
  TControl* target = DesignControlAt(p);
  if (!target || target == FRoot) return;
  try {
    FDesigner->EditComponent(target);
  } catch (...) {
    Application()->HandleException(target);
  }
  Changed();
}

// Reports the key as used even when nothing could be deleted.
bool TDesignSurface::KeyDown(WPARAM key, TShiftState) {
  if (key != VK_DELETE) return false;
  DeleteSelection();
  return true;
}

// Works in two passes: the whole selection is checked first, so one ancestor component stops the
// deletion before anything is freed. The second pass uses handles because freeing a component can
// change the selection and free others in it.
void TDesignSurface::DeleteSelection() {
  std::vector<quint64> handles;
  for (TComponent* c : FDesigner->GetSelections()) {
    if (c == FDesigner->GetRoot()) continue;
    if (c->InState(csAncestor)) {
      ShowMessage(QString::fromLatin1(AncestorDeleteText));
      return;
    }
    handles.push_back(c->ComponentHandle());
  }
  for (quint64 h : handles) {
    // An earlier deletion may have taken this one with it.
    TComponent* c = TComponent::FindByHandle(h);
    if (!c || c->InState(csDestroying)) continue;
    try {
      c->Free();
    } catch (...) {
      Application()->HandleException(c);
    }
  }
  Changed();
}

// Takes only components the root itself owns; the root and components owned by others are left
// out. An exception from writing, from the posted messages or from OnCopied makes the result
// false, which is what keeps CutSelection from deleting.
bool TDesignSurface::CopySelection() {
  std::vector<TComponent*> list;
  for (TComponent* c : FDesigner->GetSelections())
    if (c != FDesigner->GetRoot() && c->Owner() == FDesigner->GetRoot()) list.push_back(c);
  if (list.empty()) return false;
  try {
    CopyComponentsToClipboard(list, FDesigner->GetRoot());
    // What the components posted while they were written (clipboard rewrites) runs now.
    ProcessPostedMessages();
    if (OnCopied) OnCopied(list);
  } catch (...) {
    Application()->HandleException(nullptr);
    return false;
  }
  return true;
}

void TDesignSurface::CutSelection() {
  // A refused copy leaves the selection where it is: nothing would be left to paste back.
  if (CopySelection()) DeleteSelection();
}

// Picks the parent from a single selection; with none or several selected, the root takes the
// components. On an error the selection stays as it was and the list is empty.
std::vector<TComponent*> TDesignSurface::Paste() {
  TWinControl* parent = FRoot;
  const auto selection = FDesigner->GetSelections();
  if (selection.size() == 1) {
    if (auto* win = dynamic_cast<TWinControl*>(selection.front()))
      parent = win;
    else if (auto* control = dynamic_cast<TControl*>(selection.front()); control && control->Parent())
      parent = control->Parent();
  }
  std::vector<TComponent*> pasted;
  try {
    pasted = PasteComponentsFromClipboard(FDesigner->GetRoot(), parent);
  } catch (...) {
    Application()->HandleException(nullptr);
    return {};
  }
  if (!pasted.empty()) {
    // Selecting the new components lets them be dragged together at once. An empty clipboard skips
    // this, so the old selection and the modified flag are kept.
    FDesigner->SetSelections(pasted);
    FDesigner->Modified();
  }
  Changed();
  return pasted;
}

} // namespace qel
