/*
 * Implements the control tree: bounds, parent links, inherited font and colour, repaint requests
 * and the layout of aligned children, with panels, scrolling containers and push buttons built on
 * top. A property setter stores its value, notifies through Perform or a virtual method, and asks
 * for a repaint, which climbs the parents to the nearest window with a host. Size and visibility
 * changes of aligned controls also reach the parent's Realign, which hands out the client area.
 * FControls and each child's FParent describe the same link and must change together.
 */
#include "platform/controls/Controls.h"

#include "platform/controls/Menus.h"

#include "platform/controls/Forms.h"
#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/controls/Controls_p.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>

namespace qel {

// ---- TControl ------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TControl, c) {
  c.Integer("Left", &TControl::Left, &TControl::SetLeft);
  c.Integer("Top", &TControl::Top, &TControl::SetTop);
  c.Integer("Width", &TControl::Width, &TControl::SetWidth);
  c.Integer("Height", &TControl::Height, &TControl::SetHeight);
  // Declared here, published by the descendants that show them.
  c.Enum("Align", &TControl::Align, &TControl::SetAlign, AlignInfo).Default(alNone).Hidden();
  c.Boolean("Visible", &TControl::Visible, &TControl::SetVisible).Default(true).Hidden();
  c.String("Caption", &TControl::Caption, &TControl::SetCaption).Hidden();
  c.Object("Font", &TControl::Font).Stored(&TControl::IsFontStored).Hidden();
  c.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true).Hidden();
  c.Integer("Color", &TControl::Color, &TControl::SetColor).Idents(QStringLiteral("TColor")).Stored(&TControl::IsColorStored).Hidden();
  c.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true).Hidden();
  c.Event("OnClick", &TControl::OnClick).Hidden();
  c.Event("OnResize", &TControl::OnResize).Hidden();
}

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
  // A font change from outside cuts the link to the parent's font. ParentFontChanged raises
  // FInParentFont while it copies, so that its own change does not count as one.
  FFont->SetOnChange(TNotifyEvent([this](TObject*) {
    if (!FInParentFont) FParentFont = false;
    FontChanged();
  }));
}

TControl::~TControl() {
  if (FParent) {
    // Erased by hand rather than through RemoveControl, which would ask for a repaint and a layout
    // on behalf of an object already half destroyed.
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FParent = nullptr;
  }
}

void TControl::Destroy() {
  // Through the virtual SetParent, so that overrides unregister the control from what they
  // registered it with (a report's list of pages, say); a refusal cannot keep it here.
  if (FParent) {
    try {
      SetParent(nullptr);
    } catch (...) {
      HandleComponentException(this);
    }
  }
  // Still attached means that an override refused or threw. RemoveControl is not subject to that
  // refusal, and errors go to the handler so that destruction carries on.
  if (FParent) {
    try {
      FParent->RemoveControl(this);
    } catch (...) {
      HandleComponentException(this);
    }
  }
  inherited::Destroy();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* parent) {
  auto* w = dynamic_cast<TWinControl*>(parent);
  // A null parent detaches the control, but a component that is not a window cannot hold controls.
  if (parent && !w) throw EAbort();
  SetParent(w);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // Climbs from the new parent to the root before anything changes, so a refused move leaves the
  // control where it was. If panel A holds B, A.SetParent(B) visits B, then A, and throws. A loop
  // here would make every walk up the parents endless.
  for (TWinControl* p = parent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation(QStringLiteral("A control cannot have itself or a control it contains as its parent"));
  if (FParent) FParent->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool moved = left != FLeft || top != FTop;
  const bool sized = width != FWidth || height != FHeight;
  // Asked for while the fields still hold the old bounds, so the host can repaint the area being
  // left; the second call, after the assignments, covers the new one.
  if (FParent && FVisible) Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
  // Height goes in the high word and width in the low word: 185 by 41 gives 41 * 65536 + 185 =
  // 2687161.
  if (sized) Perform(WM_SIZE, 0, static_cast<LPARAM>((static_cast<Cardinal>(height) << 16) | (static_cast<Cardinal>(width) & 0xFFFF)));
  // The mask keeps the sign bits of a negative left out of the high word: left -5 and top 10 give
  // 0x000AFFFB.
  if (moved) Perform(WM_MOVE, 0, static_cast<LPARAM>((static_cast<Cardinal>(top) << 16) | (static_cast<Cardinal>(left) & 0xFFFF)));
  if (sized) Resize();
  RequestAlign();
}

void TControl::Resize() {
  if (!InState(csLoading)) OnResize(this);
}

void TControl::RequestAlign() {
  // An unaligned control takes no part in its parent's layout, so moving it needs none.
  if (FParent && FAlign != alNone) FParent->Realign(this);
}

void TControl::SetAlign(TAlign value) {
  if (value == FAlign) return;
  const TAlign old = FAlign;
  FAlign = value;
  // Going back to alNone needs a layout too, so that the siblings can take over the space given
  // up.
  if (FParent && (old != alNone || value != alNone)) FParent->Realign(this);
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  if (FVisible) Invalidate();
  FVisible = value;
  VisibleChanged();
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  Invalidate();
  // AlignControls skips hidden controls outside design mode, so hiding an aligned control frees
  // its strip and showing it claims the strip again.
  RequestAlign();
}

void TControl::SetCaption(const QString& value) {
  if (value == FCaption) return;
  FCaption = value;
  Perform(CM_TEXTCHANGED);
  Invalidate();
}

void TControl::SetName(const QString& newName) {
  const TComponent* owner = Owner();
  // Decided before the name changes, because the test is whether the caption still equals the old
  // name. Renaming Panel1 to Header changes the caption Panel1 but leaves a caption such as Total
  // alone. Nothing is copied while the control, or an owner that is itself a control, is loading.
  const bool changeText = FControlStyle.Contains(csSetCaption) && !InState(csLoading) && Name() == FCaption &&
                          (!owner || !dynamic_cast<const TControl*>(owner) || !owner->InState(csLoading));
  inherited::SetName(newName);
  if (changeText) SetCaption(newName);
}

void TControl::SetFont(const TFont* font) {
  if (font && font != FFont.get()) FFont->Assign(font);
}

void TControl::FontChanged() {
  Invalidate();
  Perform(CM_FONTCHANGED);
  // Children with ParentFont copy the new font, and their own FontChanged passes it further down
  // the tree.
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControlsFont();
}

void TControl::SetParentFont(bool value) {
  if (value == FParentFont) return;
  FParentFont = value;
  if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FInParentFont = true;
  try {
    FFont->Assign(FParent->Font());
  } catch (...) {
    // The flag must drop on failure as well, or later direct font changes would no longer clear
    // ParentFont.
    FInParentFont = false;
    throw;
  }
  FInParentFont = false;
  FParentFont = true;
}

void TControl::SetColor(TColor value) {
  // Cleared before the equality test, so setting the colour the control already has still detaches
  // it from the parent's colour.
  FParentColor = false;
  if (value == FColor) return;
  FColor = value;
  ColorChanged();
  Perform(CM_COLORCHANGED);
  Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControlsColor();
}

void TControl::SetParentColor(bool value) {
  if (value == FParentColor) return;
  FParentColor = value;
  if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  if (FParent->Color() != FColor) {
    SetColor(FParent->Color());
  }
  // SetColor has just cleared the flag as it does for an outside change, so it is put back here.
  FParentColor = true;
}

void TControl::Invalidate() { InvalidateRect({0, 0, FWidth, FHeight}); }

void TControl::InvalidateRect(const RECT& rect) {
  if (InState(csDestroying)) return;
  // A window starts the search at itself, any other control at its parent. A window being
  // destroyed on the way up ends the search, and without a host the request is dropped. The
  // rectangle stays in this control's coordinates, which is why the host also receives the
  // control.
  TWinControl* w = dynamic_cast<TWinControl*>(this);
  if (!w) w = FParent;
  for (; w; w = w->Parent()) {
    if (w->InState(csDestroying)) return;
    if (w->Host()) {
      w->Host()->ControlInvalidated(this, rect);
      return;
    }
  }
}

void TControl::PaintWith(TCanvas* canvas) {
  // The guard clears FCanvas even when Paint throws, so the control keeps no pointer to a canvas
  // after the call.
  struct Reset {
    TCanvas*& c;
    ~Reset() { c = nullptr; }
  } reset{FCanvas};
  FCanvas = canvas;
  Paint();
}

void TControl::ChangeScale(Integer multiplier, Integer divider) {
  if (multiplier == divider || divider == 0) return;
  // Scales the edges and derives the size from them, so that touching controls still touch after
  // rounding. At 4/3, left 1 and width 2 have edges 1 and 3, which become 1 and 4, so the width is
  // 3; a neighbour starting at 3 also lands on 4.
  const Integer x = MulDiv(FLeft, multiplier, divider);
  const Integer y = MulDiv(FTop, multiplier, divider);
  const Integer w = MulDiv(FLeft + FWidth, multiplier, divider) - x;
  const Integer h = MulDiv(FTop + FHeight, multiplier, divider) - y;
  SetBounds(x, y, w, h);
  // A font taken from the parent is left alone here, since it follows when the parent's own font
  // is scaled.
  if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), multiplier, divider));
}

void TControl::Click() { OnClick(this); }

TPopupMenu* TControl::PopupMenu() const {
  // Only a handle is stored and it is looked up on each call, so the control holds no pointer to a
  // menu with a lifetime of its own.
  return FPopupMenu ? dynamic_cast<TPopupMenu*>(TComponent::FindByHandle(FPopupMenu)) : nullptr;
}

void TControl::SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu ? menu->ComponentHandle() : 0; }

POINT TControl::ClientToRoot(POINT p) const {
  // Stops at the control without a parent, whose own Left and Top are not added. For a button at
  // (10, 5) in a panel at (20, 30) on a form, the point (1, 1) becomes (31, 36).
  for (const TControl* c = this; c->FParent; c = c->FParent) {
    p.x += c->FLeft;
    p.y += c->FTop;
  }
  return p;
}

POINT TControl::RootToClient(POINT p) const {
  const POINT origin = ClientToRoot(POINT{0, 0});
  return {p.x - origin.x, p.y - origin.y};
}

void TControl::Loaded() {
  inherited::Loaded();
  // Takes the parent's values once more now that loading is over; both calls do nothing for a
  // control without a parent.
  if (FParentFont) ParentFontChanged();
  if (FParentColor) ParentColorChanged();
}

// ---- TWinControl ---------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWinControl, c) {}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Only unlinks the children, so none is left pointing at a dead parent; freeing them is the work
  // of Destroy.
  for (TControl* c : FControls) c->DetachParent();
  FControls.clear();
}

void TWinControl::Destroy() {
  // Child controls go with their window, whoever owns them; each leaves it through its own
  // SetParent while it is freed.
  while (!FControls.empty()) {
    // Takes the last child anew in each round instead of iterating, because freeing a child
    // changes this list. Each round has to shorten the list, or the loop would not end.
    TControl* c = FControls.back();
    c->Destroying();
    c->Free();
    // A child already being freed further up returns at once: take it off all the same.
    if (!FControls.empty() && FControls.back() == c) {
      FControls.pop_back();
      c->DetachParent();
    }
  }
  inherited::Destroy();
}

TControl* TWinControl::Controls(Integer index) const {
  if (index < 0 || index >= ControlCount()) TList::Error(index);
  return FControls[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  // The walk starts at the control itself, so a window counts as containing itself, and a null
  // control gives false.
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(POINT p) const {
  const bool designing = InState(csDesigning);
  // Searches from the end, so where children overlap, the one later in the list wins. The point is
  // relative to this window and only direct children are tested. Right and bottom edges are
  // outside: a child at left 10, 20 wide, covers x from 10 to 29.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() && !designing) continue;
    if (p.x >= c->Left() && p.x < c->Left() + c->Width() && p.y >= c->Top() && p.y < c->Top() + c->Height()) return c;
  }
  return nullptr;
}

void TWinControl::InsertControl(TControl* control) {
  if (!control || control->FParent == this) return;
  FControls.push_back(control);
  // Must be set before the steps below, as ParentFontChanged and ParentColorChanged return at once
  // without a parent.
  control->FParent = this;
  if (control->FParentFont) control->ParentFontChanged();
  if (control->FParentColor) control->ParentColorChanged();
  if (control->Align() != alNone) Realign(control);
  control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end()) return;
  // Comes before the parent link is cut: a control that is not a window finds the host only
  // through FParent.
  control->Invalidate();
  FControls.erase(it);
  control->FParent = nullptr;
  if (control->Align() != alNone) Realign();
}

void TWinControl::EnableAlign() {
  // Counts nested calls, so each DisableAlign needs its own EnableAlign. Layouts asked for in
  // between are merged into one, run when the count reaches zero.
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FAlignPending) Realign();
}

void TWinControl::Realign(TControl* control) {
  // The request is remembered, not lost: EnableAlign picks it up, and Loaded runs a layout of its
  // own.
  if (FAlignLevel > 0 || InState(csLoading) || InState(csDestroying)) {
    FAlignPending = true;
    return;
  }
  // AlignControls calls SetBounds on the children, and each aligned child that changes asks for a
  // layout again. This test stops that recursion, and Done lowers the flag even when an exception
  // passes through.
  if (FAligning) return;
  FAligning = true;
  FAlignPending = false;
  struct Done {
    bool& f;
    ~Done() { f = false; }
  } done{FAligning};
  RECT rect = ClientRect();
  AdjustClientRect(rect);
  AlignControls(control, rect);
}

void TWinControl::AlignControls(TControl* control, RECT& rect) {
  const bool designing = InState(csDesigning);
  // The order of this list decides who gets the corners: tops and bottoms take the full width,
  // lefts and rights share the height between them, and client controls get the rest. In 200 by
  // 100, a top of 20, a bottom of 10 and a left of 50 leave the client control 150 by 70 at (50,
  // 20).
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    auto takes = [&](const TControl* c) { return c->Align() == align && (c->Visible() || designing); };
    // Each control goes in before the first one it precedes, starting with the control that asked
    // for the layout (one just placed, moved or sized). So among equal positions the controls keep
    // the order they were placed in for tops and lefts and the reverse for bottoms and rights, and
    // the one that asked is laid out first of its ties for tops and lefts, last for the others.
    auto before = [align](const TControl* a, const TControl* b) {
      switch (align) {
        case alTop: return a->Top() < b->Top();
        case alBottom: return a->Top() + a->Height() >= b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() >= b->Left() + b->Width();
        default: return false;
      }
    };
    std::vector<TControl*> list;
    if (control && control->Parent() == this && takes(control)) list.push_back(control);
    for (TControl* c : FControls) {
      if (c == control || !takes(c)) continue;
      auto at = list.begin();
      while (at != list.end() && !before(c, *at)) ++at;
      list.insert(at, c);
    }
    for (TControl* c : list) {
      // Earlier controls may have used more than there was, leaving right below left; the size
      // then becomes zero instead of negative.
      const Integer w = std::max(0, static_cast<Integer>(rect.right - rect.left));
      const Integer h = std::max(0, static_cast<Integer>(rect.bottom - rect.top));
      switch (align) {
        case alTop:
          c->SetBounds(rect.left, rect.top, w, c->Height());
          // Reads the height again after SetBounds, since an override may have settled on another
          // one than was asked for.
          rect.top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.left, rect.bottom - c->Height(), w, c->Height());
          rect.bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.left, rect.top, c->Width(), h);
          rect.left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.right - c->Width(), rect.top, c->Width(), h);
          rect.right -= c->Width();
          break;
        // The rectangle is not reduced here, so several client controls all get the same area, one
        // over the other.
        default: c->SetBounds(rect.left, rect.top, w, h); break;
      }
    }
  }
}

void TWinControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  // Compared before the inherited call overwrites the fields, with the same clamping to zero. A
  // mere move needs no layout, because children are placed relative to this window.
  const bool sized = std::max(0, width) != FWidth || std::max(0, height) != FHeight;
  inherited::SetBounds(left, top, width, height);
  if (sized) Realign();
}

void TWinControl::Loaded() {
  inherited::Loaded();
  // Layouts requested during loading were only marked as pending, so they are made up for here.
  Realign();
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  if (root == this) {
    inherited::GetChildren(proc, root);
    return;
  }
  for (size_t i = 0; i < FControls.size(); ++i)
    if (FControls[i]->Owner() == root) proc(FControls[i]);
}

void TWinControl::SetChildOrder(TComponent* child, Integer order) {
  const auto it = std::find(FControls.begin(), FControls.end(), child);
  if (it == FControls.end()) return;
  TControl* control = *it;
  FControls.erase(it);
  // Clamped to the list as it is without the child. With A, B, C, moving A to 1 leaves B, C and
  // then gives B, A, C; an order of 99 puts it last.
  const auto at = static_cast<size_t>(std::clamp<Integer>(order, 0, static_cast<Integer>(FControls.size())));
  FControls.insert(FControls.begin() + static_cast<std::ptrdiff_t>(at), control);
  control->Invalidate();
}

void TWinControl::ChangeScale(Integer multiplier, Integer divider) {
  if (multiplier == divider || divider == 0) return;
  // Without this, every scaled child could start a layout in a window still at its old size. The
  // catch block enables it again, as otherwise the window would stay without layout for good.
  DisableAlign();
  try {
    for (size_t i = 0; i < FControls.size(); ++i) FControls[i]->ChangeScale(multiplier, divider);
    inherited::ChangeScale(multiplier, divider);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TWinControl::NotifyControlsFont() {
  // Goes by index and reads the size each time, because the change notifications may run code that
  // alters the list, which would invalidate an iterator.
  for (size_t i = 0; i < FControls.size(); ++i)
    if (FControls[i]->ParentFont()) FControls[i]->ParentFontChanged();
}

void TWinControl::NotifyControlsColor() {
  for (size_t i = 0; i < FControls.size(); ++i)
    if (FControls[i]->ParentColor()) FControls[i]->ParentColorChanged();
}

QEL_DEFINE_CLASS(TGraphicControl, c) {}
QEL_DEFINE_CLASS(TCustomControl, c) {}

// ---- panels --------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TCustomPanel, c) {
  c.Enum("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, AlignmentInfo).Default(taCenter).Hidden();
  c.Enum("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, BevelCutInfo).Default(bvNone).Hidden();
  c.Enum("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, BevelCutInfo).Default(bvRaised).Hidden();
  c.Integer("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1).Hidden();
  c.Integer("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Default(0).Hidden();
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks, csReplicatable};
  // Assigned directly, so the initial size sends no size message and triggers no Resize.
  FWidth = 185;
  FHeight = 41;
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
  if (v == FBevelInner) return;
  FBevelInner = v;
  // Bevels and border narrow the area left to aligned children, so they are laid out again before
  // the repaint. SetAlignment only shifts the caption and skips this step.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v) {
  if (v == FBevelOuter) return;
  FBevelOuter = v;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(Integer v) {
  if (v < 1) v = 1;
  if (v == FBevelWidth) return;
  FBevelWidth = v;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(Integer v) {
  if (v < 0) v = 0;
  if (v == FBorderWidth) return;
  FBorderWidth = v;
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment v) {
  if (v == FAlignment) return;
  FAlignment = v;
  Invalidate();
}

void TCustomPanel::AdjustClientRect(RECT& rect) const {
  // Must match the space Paint uses up for its frame. With a border of 3, a bevel width of 2 and
  // both bevels present the inset is 3 + 2 + 2 = 7, so 185 by 41 leaves 171 by 27.
  Integer inset = FBorderWidth;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  rect.left += inset;
  rect.top += inset;
  rect.right -= inset;
  rect.bottom -= inset;
}

namespace {
// A bevel of width w just inside r: light above and left, dark below and right (reversed when lowered).
void DrawBevel(TCanvas& canvas, RECT& r, TBevelCut cut, Integer w) {
  if (cut == bvNone) return;
  const TColor light = cut == bvLowered ? clBtnShadow : clBtnHighlight;
  const TColor dark = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  // Draws one ring per pixel of width and shrinks the caller's rectangle with each, so the next
  // part of the frame starts inside it. bvSpace uses up the same room without drawing, while
  // bvNone uses none. The loop ends early once a side is down to one pixel.
  for (Integer i = 0; i < w && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
    if (cut != bvSpace) {
      canvas.Pen()->SetColor(light);
      canvas.MoveTo(r.left, r.bottom - 1);
      canvas.LineTo(r.left, r.top);
      canvas.LineTo(r.right - 1, r.top);
      canvas.Pen()->SetColor(dark);
      canvas.LineTo(r.right - 1, r.bottom - 1);
      canvas.LineTo(r.left, r.bottom - 1);
    }
    ++r.left;
    ++r.top;
    --r.right;
    --r.bottom;
  }
}
} // namespace

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  RECT r{0, 0, Width(), Height()};
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  canvas->Pen()->SetWidth(1);
  // Outer bevel, border and inner bevel come in this order because each starts from the rectangle
  // the previous one left; the caption is placed in what remains.
  DrawBevel(*canvas, r, FBevelOuter, FBevelWidth);
  r.left += FBorderWidth;
  r.top += FBorderWidth;
  r.right -= FBorderWidth;
  r.bottom -= FBorderWidth;
  DrawBevel(*canvas, r, FBevelInner, FBevelWidth);
  if (Caption().trimmed().isEmpty()) return;
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  const SIZE size = canvas->TextExtent(Caption());
  const Integer x = FAlignment == taLeftJustify    ? r.left + 2
                    : FAlignment == taRightJustify ? r.right - size.cx - 2
                                                   : (r.left + r.right - size.cx) / 2;
  canvas->TextRect(r, x, (r.top + r.bottom - size.cy) / 2, Caption());
}

QEL_DEFINE_CLASS(TPanel, c) {
  for (const char* name : {"Align", "Alignment", "BevelInner", "BevelOuter", "BevelWidth", "BorderWidth", "Caption",
                           "Color", "Font", "ParentColor", "ParentFont", "Visible", "OnClick", "OnResize"})
    c.Publish(name);
}

// ---- scrolling -----------------------------------------------------------------------------

QEL_DEFINE_CLASS(TControlScrollBar, c) {
  c.Integer("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8);
  c.Integer("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
  c.Integer("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
  c.Boolean("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

Integer TControlScrollBar::MaxPosition() const {
  const Integer extent = FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
  // The furthest offset that still fills the view: a range of 500 in a client height of 200 gives
  // 300. A range that fits gives 0, so there is nothing to scroll.
  return std::max(0, FRange - extent);
}

void TControlScrollBar::SetPosition(Integer value) {
  // While loading the children are not there yet; what was stored is taken as it is.
  if (!FControl->InState(csLoading)) value = std::clamp(value, 0, MaxPosition());
  if (value == FPosition) return;
  // Old minus new, because the children move against the bar: going from 0 to 30 shifts them by
  // -30.
  const Integer delta = FPosition - value;
  FPosition = value;
  if (FControl->InState(csLoading)) return;
  if (auto* s = dynamic_cast<TScrollingWinControl*>(FControl)) {
    if (FKind == sbHorizontal)
      s->ScrollBy(delta, 0);
    else
      s->ScrollBy(0, delta);
  }
}

void TControlScrollBar::SetRange(Integer value) {
  FRange = std::max(0, value);
  // A smaller range can leave the position past the end. With 200 visible at position 300, cutting
  // the range from 500 to 400 moves the position back to 200.
  if (!FControl->InState(csLoading) && FPosition > MaxPosition()) SetPosition(MaxPosition());
}

void TControlScrollBar::Assign(const TPersistent* source) {
  if (auto* s = dynamic_cast<const TControlScrollBar*>(source)) {
    FRange = s->FRange;
    FIncrement = s->FIncrement;
    FVisible = s->FVisible;
    // Comes after the range, which SetPosition uses for clamping, and goes through the setter so
    // that the children scroll along.
    SetPosition(s->FPosition);
    return;
  }
  inherited::Assign(source);
}

QEL_DEFINE_CLASS(TScrollingWinControl, c) {
  c.Object("HorzScrollBar", &TScrollingWinControl::HorzScrollBar).Hidden();
  c.Object("VertScrollBar", &TScrollingWinControl::VertScrollBar).Hidden();
  c.Message(WM_HSCROLL, &TScrollingWinControl::WMHScroll);
  c.Message(WM_VSCROLL, &TScrollingWinControl::WMVScroll);
}

namespace {
void ScrollMessage(TControlScrollBar& bar, Integer page, const TMessage& m) {
  const Integer pos = bar.Position();
  // The low word holds the request and, for thumb moves, the high word holds the position:
  // 0x00780005 is SB_THUMBTRACK to 120. Steps past either end need no check here, since
  // SetPosition clamps them.
  switch (m.WParam & 0xFFFF) {
    case SB_LINEUP: bar.SetPosition(pos - bar.Increment()); break;
    case SB_LINEDOWN: bar.SetPosition(pos + bar.Increment()); break;
    case SB_PAGEUP: bar.SetPosition(pos - page); break;
    case SB_PAGEDOWN: bar.SetPosition(pos + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: bar.SetPosition(static_cast<Integer>((m.WParam >> 16) & 0xFFFF)); break;
    case SB_TOP: bar.SetPosition(0); break;
    case SB_BOTTOM: bar.SetPosition(bar.MaxPosition()); break;
    default: break;
  }
}
} // namespace

void TScrollingWinControl::WMHScroll(TMessage& m) { ScrollMessage(*FHorzScrollBar, ClientWidth(), m); }

void TScrollingWinControl::WMVScroll(TMessage& m) { ScrollMessage(*FVertScrollBar, ClientHeight(), m); }

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

void TScrollingWinControl::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect({0, 0, Width(), Height()});
}

void TScrollingWinControl::ScrollBy(Integer dx, Integer dy) {
  if (dx == 0 && dy == 0) return;
  // Holds the layout back until all children have moved; otherwise each aligned child would set it
  // off midway through the loop.
  DisableAlign();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  EnableAlign();
  Invalidate();
}

QEL_DEFINE_CLASS(TScrollBox, c) {
  for (const char* name : ControlsPrivate::ScrollingContainerProperties) c.Publish(name);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 185;
  FHeight = 41;
}

// ---- buttons -------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TButtonControl, c) {}

QEL_DEFINE_CLASS(TButton, c) {
  for (const char* name : {"Caption", "Font", "ParentFont", "Visible", "OnClick"}) c.Publish(name);
  c.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  c.Boolean("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  c.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  FControlStyle = {csSetCaption, csDoubleClicks};
  FWidth = 75;
  FHeight = 25;
}

void TButton::Click() {
  // The form gets its result before the OnClick handler runs, so the handler can still replace it.
  // A button with mrNone leaves the form's result as it is.
  if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone) form->SetModalResult(FModalResult);
  inherited::Click();
}

void TButton::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  RECT r{0, 0, Width(), Height()};
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  if (FDefault) {
    // The default button wears a dark frame.
    canvas->Brush()->SetColor(clWindowFrame);
    canvas->FrameRect(r);
    // Moves the bevel inside the frame, which would otherwise be painted over: 75 by 25 becomes
    // the area from (1, 1) to (74, 24).
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  DrawBevel(*canvas, r, bvRaised, 1);
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  const SIZE size = canvas->TextExtent(Caption());
  canvas->TextRect(r, (r.left + r.right - size.cx) / 2, (r.top + r.bottom - size.cy) / 2, Caption());
}

} // namespace qel
