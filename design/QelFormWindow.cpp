/*
 * Puts a form and its tree of controls into a Qt widget: the tree is painted into an image, and
 * Qt's mouse, wheel, key and close events become window messages and calls on the controls. While
 * a design surface is attached, presses, moves and releases outside a drag go to that surface
 * instead, and the selection is drawn over the form. A message handler may free the control it
 * runs on, so the pressed and focused controls are kept as component handles and looked up again
 * after calls. The functions at the end give a form its window, run it modally and register both
 * services with the application.
 */
#include "design/QelFormWindow.h"

#include "platform/classes/Published.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ListBoxes.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/ide/Designer.h"
#include "platform/ide/DragDrop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace qel {

// Tells its window when the form goes.
class TQelFormWindowLink : public TComponent {
  QEL_CLASS(TQelFormWindowLink, TComponent)
public:
  explicit TQelFormWindowLink(TQelFormWindow* window) : TComponent(nullptr), FWindow(window) {}
  // The window's destructor clears this before it frees the link, so a late notification finds
  // null instead of a dead window.
  TQelFormWindow* FWindow;

protected:
  void Notification(TComponent* component, TOperation operation) override {
    inherited::Notification(component, operation);
    if (operation == opRemove && FWindow && component == FWindow->FForm) FWindow->FormFreed();
  }
};

QEL_DEFINE_CLASS(TQelFormWindowLink, c) {}

namespace {

// The live windows, the last shown first: ControlAtGlobal looks at the topmost first.
std::vector<TQelFormWindow*>& Windows() {
  // Allocated once and not freed, so a window destroyed while the program exits can still take
  // itself out of the list.
  static auto* windows = new std::vector<TQelFormWindow*>;
  return *windows;
}

// Exceptions must not cross Qt's event dispatch.
template <class F> void Guarded(F f) {
  try {
    f();
  } catch (...) {
    // The exception stops here: the event handler that called Guarded goes on with its next
    // statement, usually a repaint.
    Application()->HandleException(nullptr);
  }
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  // Any other button, such as a side button, counts as the left one.
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// With buttons left out, the result holds only the modifier keys; the design surface's press and
// release are called that way.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons = {}) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s.Include(ssShift);
  if (m & Qt::ControlModifier) s.Include(ssCtrl);
  if (m & Qt::AltModifier) s.Include(ssAlt);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

WPARAM KeysOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

POINT PointOf(const QMouseEvent* e) {
  // Window coordinates serve as the form's root coordinates, because paintEvent draws the form at
  // 0, 0.
  const QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

LPARAM PointParam(POINT p) { return MakePointParam(p.x, p.y); }

// The virtual key of a Qt key; 0 for keys without one.
WPARAM VirtualKey(int key) {
  // Letters and digits map by offset: Key_C is two past Key_A and gives 'A' + 2, which is 'C',
  // whether or not Shift is held. In the same way F5 gives VK_F1 + 4.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WPARAM>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WPARAM>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
  switch (key) {
  case Qt::Key_Backspace: return VK_BACK;
  case Qt::Key_Tab: return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter: return VK_RETURN;
  case Qt::Key_Shift: return VK_SHIFT;
  case Qt::Key_Control: return VK_CONTROL;
  case Qt::Key_Alt: return VK_MENU;
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_Space: return VK_SPACE;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_End: return VK_END;
  case Qt::Key_Home: return VK_HOME;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  // KeyToControl sends no key message for 0, but it still sends the characters the key typed.
  default: return 0;
  }
}

// Controls that take the keyboard when pressed: not the containers.
bool TakesFocus(const TControl* c) {
  // PressControl climbs from the pressed control until this is true. Leaving out panels and
  // scrolling containers means that a press on bare background does not take the keyboard from the
  // current control.
  return dynamic_cast<const TWinControl*>(c) && !dynamic_cast<const TCustomPanel*>(c) &&
         !dynamic_cast<const TScrollingWinControl*>(c);
}

bool Inside(const TControl* c, POINT local) {
  // The right and bottom edges are outside: a control 100 wide accepts x from 0 to 99.
  return local.x >= 0 && local.y >= 0 && local.x < c->Width() && local.y < c->Height();
}

TControl* LiveControl(quint64 handle) {
  // Null for handle 0, for a component that has been freed and for one that is no control, so a
  // caller needs just one test.
  return handle ? dynamic_cast<TControl*>(TComponent::FindByHandle(handle)) : nullptr;
}

// The entries of a menu item as a Qt menu; the one triggered is noted in chosen.
void AddMenuItems(QMenu& menu, TMenuItem* parent, quint64& chosen) {
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu.addSeparator();
    } else if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(item->Caption());
      sub->setEnabled(item->Enabled());
      AddMenuItems(*sub, item, chosen);
    } else {
      QAction* a = menu.addAction(item->Caption());
      a->setEnabled(item->Enabled());
      // The handle is captured by value and chosen by reference, so chosen must outlive the menu.
      // It keeps its starting value when the menu is dismissed.
      QObject::connect(a, &QAction::triggered, [&chosen, h = item->ComponentHandle()] { chosen = h; });
    }
  }
}

// A button of the form that Enter (Default) or Escape (Cancel) presses.
TButton* FindButton(TWinControl* parent, bool defaultButton) {
  // Searches depth first in child order and takes the first match. An invisible container hides
  // its whole subtree from the search.
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (auto* b = dynamic_cast<TButton*>(c); b && (defaultButton ? b->Default() : b->Cancel())) return b;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TButton* found = FindButton(w, defaultButton)) return found;
  }
  return nullptr;
}

} // namespace

TQelFormWindow::TQelFormWindow(TWinControl* form, TDesignSurface* surface, QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt reports moves only while a button is held, and controls would get no
  // WM_MOUSEMOVE from a hovering mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The link must exist before SetForm, which registers it with the form through Attach.
  FLink = NewComponent<TQelFormWindowLink>(this);
  Windows().insert(Windows().begin(), this);
  SetForm(form, surface);
}

TQelFormWindow::~TQelFormWindow() {
  // Detaching comes first because it still needs the link to withdraw the free notification.
  Detach();
  std::erase(Windows(), this);
  FLink->FWindow = nullptr;
  TComponentDeleter()(FLink);
}

void TQelFormWindow::SetForm(TWinControl* form, TDesignSurface* surface) {
  // The old form is released before FForm changes, since Detach works on FForm. Both handles are
  // then cleared so that no control of the old form keeps the mouse or the keyboard.
  Detach();
  FForm = form;
  FSurface = form ? surface : nullptr;
  FFocused = 0;
  FPressed = 0;
  Attach();
  update();
}

void TQelFormWindow::Attach() {
  if (!FForm) return;
  FForm->SetHost(this);
  FForm->FreeNotification(FLink);
  FollowForm();
}

void TQelFormWindow::Detach() {
  if (!FForm) return;
  // Another window may have become the form's host since; its claim is left alone.
  if (FForm->Host() == this) FForm->SetHost(nullptr);
  FForm->RemoveFreeNotification(FLink);
  FForm = nullptr;
  FSurface = nullptr;
}

void TQelFormWindow::FormFreed() {
  // The form is going: it no longer paints or takes input here.
  FForm = nullptr;
  FSurface = nullptr;
  FFocused = FPressed = 0;
  update();
  // Called last, when this window no longer refers to the form, because the callback may arrange
  // for the window's deletion, as the one set in QelShowForm does.
  if (OnFormFreed) OnFormFreed();
}

TControl* TQelFormWindow::FocusedControl() const {
  // The control counts only if the form is among its parents. The form itself gives null, and
  // KeyToControl then falls back to the form.
  TControl* c = LiveControl(FFocused);
  // A control that has left the form does not keep the keyboard.
  for (TControl* up = c; up; up = up->Parent())
    if (up->Parent() == FForm) return c;
  return nullptr;
}

void TQelFormWindow::SetFocusedControl(TControl* control) { FFocused = control ? control->ComponentHandle() : 0; }

QSize TQelFormWindow::sizeHint() const {
  return FForm ? QSize(std::max(1, FForm->Width()), std::max(1, FForm->Height())) : QSize(100, 100);
}

// The form changed: the window takes its size and caption.
void TQelFormWindow::FollowForm() {
  // FFollowing is shared with resizeEvent: whichever side starts a size change sets it, so the
  // answering change from the other side is not sent back.
  if (!FForm || FFollowing) return;
  FFollowing = true;
  if (windowTitle() != FForm->Caption()) setWindowTitle(FForm->Caption());
  // At least one pixel each way, even when the form has no width or height.
  const QSize size(std::max(1, FForm->Width()), std::max(1, FForm->Height()));
  if (this->size() != size) resize(size);
  FFollowing = false;
}

void TQelFormWindow::ControlInvalidated(TControl* control, const RECT&) {
  // A change to the form itself may concern its size or caption. For any control the whole window
  // is repainted; the rectangle is not used.
  if (control == FForm) FollowForm();
  update();
}

void TQelFormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!FForm || FFollowing) return;
  const QSize s = event->size();
  // Equal sizes end the exchange, for example when the resize event comes from the window having
  // followed the form.
  if (s.width() == FForm->Width() && s.height() == FForm->Height()) return;
  FFollowing = true;
  // If the window is dragged to 500 wide and the form stops at 400, the form keeps 400 and the
  // FollowForm call below brings the window back to 400.
  Guarded([&] { FForm->SetBounds(FForm->Left(), FForm->Top(), s.width(), s.height()); });
  FFollowing = false;
  // The form may refuse or limit the size: the window shows what it took.
  FollowForm();
}

void TQelFormWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!FForm) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  // A QImage without width or height is null and cannot be painted on, hence the minimum of 1.
  QImage image(std::max(1, FForm->Width()), std::max(1, FForm->Height()), QImage::Format_ARGB32);
  image.fill(Qt::white);
  Guarded([&] { PaintControlTree(FForm, image); });
  // Covers the part of the window that the form's image does not reach.
  painter.fillRect(rect(), palette().window());
  painter.drawImage(0, 0, image);
  if (FSurface) PaintSelection(painter);
}

void TQelFormWindow::PaintSelection(QPainter& painter) {
  // Grab handles on one control, grey corner marks on several.
  const auto selection = FSurface->Designer()->GetSelections();
  for (TComponent* c : selection) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control || control == FForm) continue;
    const RECT r = RootBounds(control);
    const QColor fill = selection.size() == 1 ? Qt::black : Qt::gray;
    // The marks are 6-pixel squares centred on the left, middle and right: edges at 10 and 50 give
    // centres 10, 30 and 50. Skipping the middle of both axes leaves eight squares around the
    // control.
    const int xs[] = {r.left, (r.left + r.right) / 2, r.right};
    const int ys[] = {r.top, (r.top + r.bottom) / 2, r.bottom};
    for (int xi = 0; xi < 3; ++xi)
      for (int yi = 0; yi < 3; ++yi)
        if (xi != 1 || yi != 1) painter.fillRect(xs[xi] - 3, ys[yi] - 3, 6, 6, fill);
  }
}

// ---- mouse --------------------------------------------------------------------------------------

TControl* TQelFormWindow::ControlAtGlobal(QPoint global, POINT& local) {
  auto hit = [&](TQelFormWindow* w) -> TControl* {
    if (!w->FForm || !w->isVisible()) return nullptr;
    const QPoint p = w->mapFromGlobal(global);
    if (!w->rect().contains(p)) return nullptr;
    return FindControlAt(w->FForm, {p.x(), p.y()}, &local);
  };
  // If the topmost widget lies in a form window, that window's answer is final even when null, so
  // a drop does not fall through to a window behind it. The list is searched only when the widget
  // there belongs to no form window.
  for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget())
    if (auto* window = dynamic_cast<TQelFormWindow*>(w)) return hit(window);
  for (TQelFormWindow* w : Windows())
    if (TControl* c = hit(w)) return c;
  return nullptr;
}

void TQelFormWindow::mousePressEvent(QMouseEvent* e) {
  if (!FForm) return;
  const POINT p = PointOf(e);
  Guarded([&] {
    if (FSurface) {
      if (e->button() == Qt::RightButton) {
        TControl* c = FSurface->DesignControlAt(p);
        if (c && c != FForm) {
          // A right press on a control already selected keeps the selection, so the menu can apply
          // to several controls. The surface does not see this press.
          if (!FSurface->Designer()->IsSelected(c)) FSurface->Designer()->SelectComponent(c);
          if (OnContextMenu) OnContextMenu(c, e->globalPosition().toPoint());
          return;
        }
      }
      FSurface->MouseDown(p, ButtonOf(e->button()), ShiftOf(e->modifiers()));
      return;
    }
    POINT local{};
    if (TControl* c = FindControlAt(FForm, p, &local)) PressControl(c, local, e);
  });
  update();
}

void TQelFormWindow::PressControl(TControl* c, POINT local, QMouseEvent* e) {
  // From here until the release, moves go to this control even when the mouse leaves it.
  FPressed = c->ComponentHandle();
  FPressPos = e->globalPosition().toPoint();
  // The nearest parent that takes focus gets the keyboard. If none does before the form is
  // reached, the focus stays where it was.
  for (TControl* f = c; f && f != FForm; f = f->Parent())
    if (TakesFocus(f)) {
      SetFocusedControl(f);
      break;
    }
  const Cardinal msg = e->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                       : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                         : WM_LBUTTONDOWN;
  // A local copy, because FPressed may be reset while the message is handled.
  const quint64 handle = FPressed;
  SendMessage(c, msg, KeysOf(e->modifiers(), e->buttons()), PointParam(local));
  if (!LiveControl(handle)) return;
  if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
    b->MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), local.x, local.y);
  } else if (auto* list = dynamic_cast<TListBox*>(c)) {
    // A press on a selected row of a dragging list with several selected rows may start a drag of
    // them all: it toggles the row only when released without dragging.
    const Integer row = list->ItemAtPos(local);
    // With rows 2, 3 and 5 selected, a click on 3 at once would deselect it before the drag could
    // begin. The click therefore waits for ReleaseControl, or is dropped when the drag starts.
    FDeferredClick = e->button() == Qt::LeftButton && list->MultiSelect() && list->DragMode() == dmAutomatic &&
                     row >= 0 && list->Selected(row);
    FPressLocal = local;
    if (e->button() == Qt::LeftButton && !FDeferredClick) list->ClickAt(local);
  } else if (auto* combo = dynamic_cast<TComboBox*>(c); combo && e->button() == Qt::LeftButton) {
    DropDown(combo);
  }
  if (e->button() == Qt::RightButton && LiveControl(handle)) ShowPopup(c, e->globalPosition().toPoint());
}

void TQelFormWindow::ShowPopup(TControl* control, QPoint globalPos) {
  // The control's menu, else the nearest parent's.
  TPopupMenu* popup = nullptr;
  for (TControl* c = control; c && !popup; c = c->Parent()) popup = c->PopupMenu();
  if (!popup) return;
  // The open menu takes the mouse, so the release may not arrive here; the control must not stay
  // pressed. DropDown does the same.
  FPressed = 0;
  const quint64 menuHandle = popup->ComponentHandle();
  // Runs before the entries are read, so changes its handler makes to them show in the menu. The
  // handler may also free the menu, hence the lookup after it.
  popup->Popup();
  if (!TComponent::FindByHandle(menuHandle)) return;
  QMenu menu(this);
  quint64 chosen = 0;
  AddMenuItems(menu, popup->Items(), chosen);
  menu.exec(globalPos);
  // The command runs once the menu has closed; its entry may have gone meanwhile.
  if (auto* item = dynamic_cast<TMenuItem*>(TComponent::FindByHandle(chosen))) item->Click();
}

void TQelFormWindow::DropDown(TComboBox* combo) {
  FPressed = 0;
  QMenu menu(this);
  // Stays -1 when the menu is dismissed, and the selection is then left as it was.
  Integer chosen = -1;
  for (Integer i = 0; i < combo->Count(); ++i) {
    QAction* a = menu.addAction(combo->Item(i));
    a->setCheckable(true);
    a->setChecked(i == combo->ItemIndex());
    QObject::connect(a, &QAction::triggered, [&chosen, i] { chosen = i; });
  }
  const quint64 handle = combo->ComponentHandle();
  const POINT below = combo->ClientToRoot({0, combo->Height()});
  menu.exec(mapToGlobal(QPoint(below.x, below.y)));
  if (chosen < 0) return;
  // The combo may have been freed or its list shortened while the menu was open, so both are
  // checked again before choosing.
  if (auto* box = dynamic_cast<TComboBox*>(TComponent::FindByHandle(handle)); box && chosen < box->Count())
    box->Choose(chosen);
}

void TQelFormWindow::mouseMoveEvent(QMouseEvent* e) {
  if (!FForm) return;
  const POINT p = PointOf(e);
  Guarded([&] {
    // A drag comes before the design surface and the pressed control. Qt keeps sending moves to
    // the window where the button went down, so the target is looked up by global position and may
    // lie in another window.
    if (DragManager().Dragging()) {
      POINT local{};
      TControl* target = ControlAtGlobal(e->globalPosition().toPoint(), local);
      DragManager().DragTo(target, local);
      return;
    }
    if (FSurface) {
      FSurface->MouseMove(p, ShiftOf(e->modifiers(), e->buttons()));
      return;
    }
    TControl* pressed = LiveControl(FPressed);
    // The distance is the horizontal plus the vertical movement: with a start distance of 10,
    // moving 6 across and 5 down gives 11 and starts the drag.
    if (auto* list = dynamic_cast<TListBox*>(pressed); list && list->DragMode() == dmAutomatic &&
                                                        (e->buttons() & Qt::LeftButton) &&
                                                        (e->globalPosition().toPoint() - FPressPos).manhattanLength() >=
                                                            QApplication::startDragDistance()) {
      // An automatic drag starts once the mouse has moved a little with the button held.
      FPressed = 0;
      // The waiting click is dropped, so dragging the selected rows leaves their selection
      // unchanged.
      FDeferredClick = false;
      DragManager().BeginDrag(list);
      return;
    }
    TControl* c = pressed;
    POINT local{};
    if (c)
      local = c->RootToClient(p);
    else
      c = FindControlAt(FForm, p, &local);
    if (c) SendMessage(c, WM_MOUSEMOVE, KeysOf(e->modifiers(), e->buttons()), PointParam(local));
  });
  if (e->buttons()) update();
}

void TQelFormWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (!FForm) return;
  const POINT p = PointOf(e);
  Guarded([&] {
    if (DragManager().Dragging()) {
      POINT local{};
      TControl* target = ControlAtGlobal(e->globalPosition().toPoint(), local);
      // Moves the drag to the release point first, so that the drop happens there and not at the
      // last reported move.
      DragManager().DragTo(target, local);
      DragManager().Drop();
      FPressed = 0;
      return;
    }
    if (FSurface) {
      FSurface->MouseUp(p, ButtonOf(e->button()), ShiftOf(e->modifiers()));
      return;
    }
    ReleaseControl(p, e);
  });
  update();
}

void TQelFormWindow::ReleaseControl(POINT p, QMouseEvent* e) {
  TControl* c = LiveControl(FPressed);
  // Cleared before any handler runs, so a handler that opens a menu or a modal form does not leave
  // the control pressed.
  FPressed = 0;
  if (!c) return;
  const POINT local = c->RootToClient(p);
  const Cardinal msg = e->button() == Qt::RightButton    ? WM_RBUTTONUP
                       : e->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                         : WM_LBUTTONUP;
  const quint64 handle = c->ComponentHandle();
  SendMessage(c, msg, KeysOf(e->modifiers(), e->buttons()), PointParam(local));
  if (!LiveControl(handle)) return;
  if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
    b->MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), local.x, local.y);
    return;
  }
  if (auto* list = dynamic_cast<TListBox*>(c); list && FDeferredClick) {
    FDeferredClick = false;
    // Uses the place of the press, so the row pressed is the one toggled even if the mouse has
    // slipped to a neighbour.
    list->ClickAt(FPressLocal);
    return;
  }
  // Lists and drop-down lists took their click when pressed.
  if (dynamic_cast<TCustomListControl*>(c) || e->button() != Qt::LeftButton || !Inside(c, local)) return;
  if (auto* box = dynamic_cast<TCheckBox*>(c))
    box->Toggle();
  else if (auto* radio = dynamic_cast<TRadioButton*>(c))
    radio->SetChecked(true);
  else
    c->Click();
}

void TQelFormWindow::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!FForm) return;
  const POINT p = PointOf(e);
  Guarded([&] {
    if (FSurface) {
      // Qt sends this event in place of the second press, so the surface gets DoubleClick here and
      // no second MouseDown.
      if (e->button() == Qt::LeftButton) FSurface->DoubleClick(p);
      return;
    }
    POINT local{};
    TControl* c = FindControlAt(FForm, p, &local);
    if (!c) return;
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
      SendMessage(c, e->button() == Qt::LeftButton ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK,
                  KeysOf(e->modifiers(), e->buttons()), PointParam(local));
    // The second press of a double click is a press too: the row under it becomes current again.
    if (auto* list = dynamic_cast<TListBox*>(LiveControl(c->ComponentHandle()));
        list && e->button() == Qt::LeftButton && !list->MultiSelect())
      list->ClickAt(local);
  });
  update();
}

void TQelFormWindow::wheelEvent(QWheelEvent* e) {
  if (!FForm) return;
  const QPoint at = e->position().toPoint();
  const int delta = e->angleDelta().y();
  // A purely horizontal scroll has no vertical delta and is left alone.
  if (delta == 0) return;
  Guarded([&] {
    POINT local{};
    TControl* c = FindControlAt(FForm, {at.x(), at.y()}, &local);
    if (!c) return;
    const quint64 handle = c->ComponentHandle();
    // The delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF88. Going
    // through the unsigned type keeps the sign from spreading into the bits above.
    const WPARAM w = (static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16) |
                     KeysOf(e->modifiers(), e->buttons());
    const POINT screen{at.x(), at.y()};
    SendMessage(c, WM_MOUSEWHEEL, w, PointParam(screen));
    if (!LiveControl(handle)) return;
    // Three rows a notch for lists; scrolling containers move by their increment.
    const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
    // The nearest list or scrollable container takes the wheel, and nothing further up moves.
    // Containers with a range of 0 are passed over.
    for (TControl* up = c; up; up = up->Parent()) {
      if (auto* list = dynamic_cast<TListBox*>(up)) {
        // A positive delta scrolls up: from top row 10 one notch gives 7, and from row 2 it stops
        // at 0.
        list->SetTopIndex(std::max(0, list->TopIndex() - 3 * notches));
        break;
      }
      if (auto* scroller = dynamic_cast<TScrollingWinControl*>(up); scroller && scroller->VertScrollBar()->Range() > 0) {
        TControlScrollBar* bar = scroller->VertScrollBar();
        bar->SetPosition(bar->Position() - notches * bar->Increment());
        break;
      }
    }
  });
  update();
}

bool TQelFormWindow::event(QEvent* e) {
  if (e->type() != QEvent::ToolTip || !FForm) return QWidget::event(e);
  const QPoint at = static_cast<QHelpEvent*>(e)->pos();
  POINT local{};
  // A control without a hint of its own shows that of its nearest parent with hints switched on.
  for (TControl* c = FindControlAt(FForm, {at.x(), at.y()}, &local); c; c = c->Parent())
    if (c->ShowHint() && !c->Hint().isEmpty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), c->Hint(), this);
      return true;
    }
  // Removes a tip left from another control; ignoring the event tells Qt that no tip was shown
  // here.
  QToolTip::hideText();
  e->ignore();
  return true;
}

// ---- keys ---------------------------------------------------------------------------------------

void TQelFormWindow::KeyToControl(Cardinal msg, QKeyEvent* e) {
  const WPARAM vk = VirtualKey(e->key());
  TControl* target = FocusedControl();
  if (!target) target = FForm;
  const quint64 handle = target->ComponentHandle();
  // Bit 29 of a key message's data says that Alt was held.
  const LPARAM data = (e->modifiers() & Qt::AltModifier) ? LPARAM(1) << 29 : 0;
  if (vk) SendMessage(target, msg, vk, data);
  if (msg != WM_KEYDOWN || !LiveControl(handle)) return;
  const QString text = e->text();
  // Only printable characters are sent on, so the control characters that Enter, Backspace or
  // Escape carry do not arrive as text. The target is checked before each one, since handling a
  // character may free it.
  for (QChar ch : text)
    if (ch.isPrint() && LiveControl(handle)) SendMessage(target, WM_CHAR, ch.unicode(), data);
  // Enter and Escape press the form's default and cancel buttons, unless a button has the keyboard.
  if (!FForm || dynamic_cast<TButtonControl*>(LiveControl(handle))) return;
  if (vk == VK_RETURN || vk == VK_ESCAPE)
    if (TButton* b = FindButton(FForm, vk == VK_RETURN)) b->Click();
}

void TQelFormWindow::keyPressEvent(QKeyEvent* e) {
  if (!FForm) {
    QWidget::keyPressEvent(e);
    return;
  }
  Guarded([&] {
    if (FSurface) {
      // Delete is for the surface to handle; other keys reach the form as plain key messages,
      // without characters.
      if (e->key() == Qt::Key_Delete) FSurface->KeyDown(VK_DELETE, ShiftOf(e->modifiers()));
      else if (const WPARAM vk = VirtualKey(e->key())) SendMessage(FForm, WM_KEYDOWN, vk, 0);
      return;
    }
    if (auto* b = dynamic_cast<TButtonControl*>(FocusedControl()); b && e->key() == Qt::Key_Space) {
      // Space presses the focused button or toggles the focused check box.
      if (auto* box = dynamic_cast<TCheckBox*>(b))
        box->Toggle();
      else if (auto* radio = dynamic_cast<TRadioButton*>(b))
        radio->SetChecked(true);
      else
        b->Click();
      return;
    }
    KeyToControl(WM_KEYDOWN, e);
  });
  update();
}

void TQelFormWindow::keyReleaseEvent(QKeyEvent* e) {
  if (!FForm || FSurface) {
    QWidget::keyReleaseEvent(e);
    return;
  }
  Guarded([&] { KeyToControl(WM_KEYUP, e); });
}

void TQelFormWindow::closeEvent(QCloseEvent* e) {
  // The form decides: its OnClose may keep it, hide it or free it; the window follows the form.
  e->ignore();
  auto* form = dynamic_cast<TCustomForm*>(FForm);
  if (!form) {
    // A window without a form closes at once. One whose content is not a TCustomForm has nothing
    // to ask and stays open.
    if (!FForm) e->accept();
    return;
  }
  const quint64 handle = form->ComponentHandle();
  Guarded([&] { form->Close(); });
  auto* after = dynamic_cast<TCustomForm*>(TComponent::FindByHandle(handle));
  // Accepting lets Qt close the window when the form has gone or is hidden; a form that stayed
  // visible keeps its window.
  if (!after || !after->Visible()) e->accept();
}

// ---- forms on screen ----------------------------------------------------------------------------

TQelFormWindow* QelFormWindowOf(const TWinControl* form) {
  // Needed because a window that has lost its form would match a null pointer in the loop below.
  if (!form) return nullptr;
  for (TQelFormWindow* w : Windows())
    if (w->Form() == form) return w;
  return nullptr;
}

TQelFormWindow* QelShowForm(TCustomForm* form) {
  TQelFormWindow* window = QelFormWindowOf(form);
  if (!window) {
    window = new TQelFormWindow(form);
    QPointer<TQelFormWindow> guard(window);
    window->OnFormFreed = [guard] {
      // The callback runs while the form is being freed, possibly from inside one of this window's
      // own event handlers, so deletion waits for the event loop.
      if (guard) guard->deleteLater();
    };
    // A form at 0, 0 counts as having no position of its own, and placing the window is left to
    // the window system.
    if (form->Left() != 0 || form->Top() != 0) window->move(form->Left(), form->Top());
  }
  // Showing the window when the form becomes visible comes back here: show the window once.
  if (!form->Visible()) form->Show();
  if (!window->isVisible())
    window->show();
  else
    window->raise();
  // Moves the window to the front of the list, which ControlAtGlobal searches in order.
  std::erase(Windows(), window);
  Windows().insert(Windows().begin(), window);
  return window;
}

TModalResult QelShowModal(TCustomForm* form) {
  const quint64 handle = form->ComponentHandle();
  // A result left from an earlier run would end the new one at once.
  form->SetModalResult(mrNone);
  TQelFormWindow* window = QelShowForm(form);
  QPointer<TQelFormWindow> guard(window);
  window->setWindowModality(Qt::ApplicationModal);
  // Any event may end it: a button set the result, the form hid itself or was freed.
  auto done = [&] {
    auto* f = dynamic_cast<TCustomForm*>(TComponent::FindByHandle(handle));
    return !f || f->ModalResult() != mrNone || !f->Visible() || !guard || !guard->isVisible();
  };
  // The form's own show handling may already have set a result or hidden it, and then no loop is
  // entered.
  if (!done()) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      ProcessPostedMessages();
      if (done()) loop.quit();
    });
    // The end is polled every 10 ms instead of being signalled, and each tick also delivers posted
    // messages while the caller is blocked here.
    poll.start(10);
    loop.exec();
  }
  // Looked up again because the form may have been freed during the loop; that counts as mrCancel,
  // as does closing it without a result.
  auto* f = dynamic_cast<TCustomForm*>(TComponent::FindByHandle(handle));
  if (guard) guard->setWindowModality(Qt::NonModal);
  if (!f) return mrCancel;
  const TModalResult result = f->ModalResult() != mrNone ? f->ModalResult() : mrCancel;
  // Written back so that the form's own result agrees with the one returned.
  f->SetModalResult(result);
  f->Hide();
  return result;
}

void QelInstallFormWindows() {
  Application()->SetModalService([](TCustomForm* form) { return QelShowModal(form); });
  Application()->SetFormWindowService([](TCustomForm* form) {
    if (form->Visible()) {
      // A window already on screen is left alone, so a repeated notice does not raise it above the
      // others.
      if (!QelFormWindowOf(form) || !QelFormWindowOf(form)->isVisible()) QelShowForm(form);
    } else if (TQelFormWindow* w = QelFormWindowOf(form)) {
      // The window is only hidden and keeps its form, so showing the form again reuses it.
      w->hide();
    }
  });
}

} // namespace qel
