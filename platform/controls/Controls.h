#pragma once
// The headless control tree: controls with parents, bounds, alignment, visibility, captions, font
// and colour inherited through the tree, invalidation for a host that paints, panels, scroll boxes
// and buttons. No window system is involved: a host (the designer, a viewer) paints and routes input.
#include "platform/classes/Components.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlGeometry.h"

#include <type_traits>

namespace qel {

class TWinControl;
class TControl;
class TPopupMenu;

// A control's colour until one is given: the framework's colour of windows.
constexpr TColor DefaultControlColor = clWindow;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
inline constexpr const char* AlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
inline constexpr TEnumInfo AlignInfo("TAlign", AlignNames);
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
inline constexpr const char* AlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
inline constexpr TEnumInfo AlignmentInfo("TAlignment", AlignmentNames);
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
inline constexpr const char* BevelCutNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
inline constexpr TEnumInfo BevelCutInfo("TBevelCut", BevelCutNames);
// The mouse button of a press or release, and the keys and buttons held meanwhile.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
using TMouseEvent = TMethod<TObject*, TMouseButton, TShiftState, Integer, Integer>;
enum TModalResultValue { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
using TModalResult = Integer;

enum TControlStyleFlag {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
  csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
  csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground
};
using TControlStyle = TSet<TControlStyleFlag>;

// A host paints the controls below the window control it is attached to.
class TControlHost {
public:
  virtual ~TControlHost() = default;
  // rect is in the control's own coordinates.
  virtual void ControlInvalidated(TControl* control, const RECT& rect) = 0;
};

class TControl : public TComponent {
  QEL_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  // May refuse by raising EAbort; the control then keeps its parent. A control cannot be placed
  // on itself or below itself (EInvalidOperation).
  virtual void SetParent(TWinControl* parent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  // Reading: the parent must be a window control; anything else is refused with EAbort.
  void SetParentComponent(TComponent* parent) override;

  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(Integer v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(Integer v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(Integer v) { SetBounds(FLeft, FTop, FWidth, v); }
  // Every change of position or size goes through here.
  virtual void SetBounds(Integer left, Integer top, Integer width, Integer height);
  RECT BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const RECT& r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }
  virtual RECT ClientRect() const { return {0, 0, FWidth, FHeight}; }
  Integer ClientWidth() const { return ClientRect().right; }
  Integer ClientHeight() const { return ClientRect().bottom; }
  // Points between the control's coordinates and those of the topmost parent (the host's space).
  POINT ClientToRoot(POINT p) const;
  POINT RootToClient(POINT p) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool value);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  const QString& Text() const { return FCaption; }
  void SetText(const QString& value) { SetCaption(value); }

  // The help text a host shows while the mouse rests on the control, when ShowHint is set.
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  // The menu a host opens on a right press over the control; nullptr when none (or freed).
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* menu);

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* font);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle style) { FControlStyle = style; }

  // Tells the host (the nearest window control above with one) that the control needs painting.
  void Invalidate();
  virtual void InvalidateRect(const RECT& rect);
  // A host paints: it hands over its canvas for the time of Paint.
  void PaintWith(TCanvas* canvas);
  TCanvas* Canvas() const { return FCanvas; }
  virtual void Paint() {}

  // The framework's rescaling when a form's resolution changes: bounds (and font) by m/d.
  virtual void ChangeScale(Integer multiplier, Integer divider);
  // Click runs before OnClick; descendants override Click and call inherited last.
  virtual void Click();
  TNotifyEvent OnClick;
  TNotifyEvent OnResize;

  // A control whose caption still equals its name (csSetCaption) follows a rename.
  void SetName(const QString& newName) override;
  void Loaded() override;

protected:
  void Destroy() override;
  virtual void FontChanged();
  virtual void ColorChanged() {}
  virtual void VisibleChanged() {}
  virtual void Resize();
  virtual bool IsFontStored() const { return !FParentFont; }
  virtual bool IsColorStored() const { return !FParentColor; }
  void ParentFontChanged();
  void ParentColorChanged();
  void RequestAlign();
  // Used by TWinControl when it detaches a child without asking it.
  void DetachParent() { FParent = nullptr; }
  friend class TWinControl;

  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};

private:
  TWinControl* FParent = nullptr;
  TAlign FAlign = alNone;
  bool FVisible = true;
  QString FCaption;
  QString FHint;
  bool FShowHint = false;
  quint64 FPopupMenu = 0;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TColor FColor = DefaultControlColor;
  bool FParentColor = true;
  bool FInParentFont = false;
  TCanvas* FCanvas = nullptr;
};

class TWinControl : public TControl {
  QEL_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
  TControl* Controls(Integer index) const;
  bool ContainsControl(const TControl* control) const;
  // The child under p (in this control's coordinates), the one on top (placed last) first;
  // invisible children count only while designing. nullptr when none.
  TControl* ControlAtPos(POINT p) const;
  // Low-level list changes; SetParent calls them.
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  // Lays the aligned children out in the client area: alTop (by Top), alBottom (bottom-most first),
  // alLeft (by Left), alRight (right-most first), then alClient in what is left. control, when
  // given, is the one whose change asks for the layout: it wins its ties.
  void Realign(TControl* control = nullptr);
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  virtual void AdjustClientRect(RECT& rect) const { (void)rect; }

  void SetHost(TControlHost* host) { FHost = host; }
  TControlHost* Host() const { return FHost; }

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  // Moves a child control to that place among this control's children (clamped to the list).
  void SetChildOrder(TComponent* child, Integer order) override;
  void ChangeScale(Integer multiplier, Integer divider) override;
  void Loaded() override;
  void SetBounds(Integer left, Integer top, Integer width, Integer height) override;

  // Children's font and colour follow when they take the parent's.
  void NotifyControlsFont();
  void NotifyControlsColor();

protected:
  void Destroy() override;
  virtual void AlignControls(TControl* control, RECT& rect);
  friend class TControl;

private:
  std::vector<TControl*> FControls;
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FAligning = false;
  TControlHost* FHost = nullptr;
};

class TGraphicControl : public TControl {
  QEL_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
};

class TCustomControl : public TWinControl {
  QEL_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
};

class TCustomPanel : public TCustomControl {
  QEL_CLASS(TCustomPanel, TCustomControl)
public:
  explicit TCustomPanel(TComponent* owner);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut v);
  Integer BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(Integer v);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer v);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  // Border width plus one bevel width per bevel that is not bvNone, on every side.
  void AdjustClientRect(RECT& rect) const override;
  // The colour, the bevels (raised: light above and left, shadow below and right) and the caption.
  void Paint() override;

private:
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  Integer FBevelWidth = 1;
  Integer FBorderWidth = 0;
  TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
  QEL_CLASS(TPanel, TCustomPanel)
public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

enum TScrollBarKind { sbHorizontal, sbVertical };

// A scroll bar of a scrolling control. Changing Position moves the children by the difference.
class TControlScrollBar : public TPersistent {
  QEL_CLASS(TControlScrollBar, TPersistent)
public:
  TControlScrollBar(TWinControl* control, TScrollBarKind kind) : FControl(control), FKind(kind) {}
  TScrollBarKind Kind() const { return FKind; }
  // Kept within 0 .. Range - the client extent (never below 0).
  Integer Position() const { return FPosition; }
  void SetPosition(Integer value);
  Integer Range() const { return FRange; }
  void SetRange(Integer value);
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer value) { FIncrement = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  Integer MaxPosition() const;
  void Assign(const TPersistent* source) override;

private:
  TWinControl* FControl;
  TScrollBarKind FKind;
  Integer FPosition = 0;
  Integer FRange = 0;
  Integer FIncrement = 8;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
  QEL_CLASS(TScrollingWinControl, TWinControl)
public:
  explicit TScrollingWinControl(TComponent* owner);
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  // Moves every child by (dx, dy).
  void ScrollBy(Integer dx, Integer dy);
  // The background in the control's colour.
  void Paint() override;

protected:
  // WM_HSCROLL / WM_VSCROLL: a line is Increment, a page the client extent, SB_THUMBPOSITION and
  // SB_THUMBTRACK take the position from the high word of WParam.
  void WMHScroll(TMessage& m);
  void WMVScroll(TMessage& m);

private:
  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
};

class TScrollBox : public TScrollingWinControl {
  QEL_CLASS(TScrollBox, TScrollingWinControl)
public:
  explicit TScrollBox(TComponent* owner);
};

class TButtonControl : public TWinControl {
  QEL_CLASS(TButtonControl, TWinControl)
public:
  explicit TButtonControl(TComponent* owner) : TWinControl(owner) {}
};

class TButton : public TButtonControl {
  QEL_CLASS(TButton, TButtonControl)
public:
  explicit TButton(TComponent* owner);
  bool Default() const { return FDefault; }
  void SetDefault(bool v) { FDefault = v; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool v) { FCancel = v; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult v) { FModalResult = v; }
  // Sets the form's ModalResult (when it has one), then OnClick.
  void Click() override;
  // A raised face with the caption centred; the default button has a dark frame.
  void Paint() override;

private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

// The form a control sits on, or nullptr.
class TCustomForm;
TCustomForm* GetParentForm(const TControl* control);

// A part of a window as its form makes it: owned by owner and named; a control goes on parent.
template <class C> C* MakeFormPart(TComponent* owner, TWinControl* parent, const char* name) {
  auto* c = NewComponent<C>(owner);
  c->SetName(QString::fromLatin1(name));
  if constexpr (std::is_base_of_v<TControl, C>) {
    if (parent) c->SetParent(parent);
  }
  return c;
}
template <class C> C* MakeFormPart(TComponent* owner, TWinControl* parent, const char* name, const RECT& bounds) {
  C* c = MakeFormPart<C>(owner, parent, name);
  c->SetBoundsRect(bounds);
  return c;
}

} // namespace qel
