#pragma once
// The window of a headless form: it paints the form's control tree and hands the form what the
// user does. Without a design surface the controls take the input themselves (a press selects a
// list row or opens its popup menu at the mouse, a drop-down list opens, speed buttons, buttons and
// check boxes are clicked, automatic-drag lists start a drag through the drag manager, keys go to
// the focused control, the wheel scrolls); with one the designed form gets the designer's input
// (select, move, resize, delete, double-click). The form's size follows the window and back, its
// caption is the window title, closing the window closes the form, and controls that show hints
// get them as tool tips.
#include "platform/controls/Forms.h"
#include "platform/ide/DesignSurface.h"

#include <QPoint>
#include <QWidget>
#include <functional>

namespace qel {

class TQelFormWindowLink;

class TQelFormWindow : public QWidget, private TControlHost {
public:
  // form may be any window control without a parent; surface, when given, designs it.
  explicit TQelFormWindow(TWinControl* form, TDesignSurface* surface = nullptr, QWidget* parent = nullptr);
  ~TQelFormWindow() override;

  // nullptr once the form has been freed.
  TWinControl* Form() const { return FForm; }
  TDesignSurface* Surface() const { return FSurface; }
  // Shows another form (or none) in this window.
  void SetForm(TWinControl* form, TDesignSurface* surface = nullptr);

  // The control keys go to: the last one pressed that takes the keyboard; nullptr for the form.
  TControl* FocusedControl() const;
  void SetFocusedControl(TControl* control);

  // A right press on a designed component (design surface only): the host shows its verbs.
  std::function<void(TComponent* component, QPoint globalPos)> OnContextMenu;
  // The window was left showing nothing because its form was freed.
  std::function<void()> OnFormFreed;

  QSize sizeHint() const override;

  // The control under a point of the screen, in whichever form window is there, and the point in
  // its coordinates; nullptr over no form.
  static TControl* ControlAtGlobal(QPoint global, POINT& local);

protected:
  // Tool tips: the hint of the control under the mouse (or of a parent) when it shows hints.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  friend class TQelFormWindowLink;
  void ControlInvalidated(TControl* control, const RECT& rect) override;
  void Attach();
  void Detach();
  void FormFreed();
  void FollowForm();
  void PressControl(TControl* control, POINT local, QMouseEvent* event);
  void ReleaseControl(POINT p, QMouseEvent* event);
  void ShowPopup(TControl* control, QPoint globalPos);
  void DropDown(class TComboBox* combo);
  void KeyToControl(Cardinal msg, QKeyEvent* event);
  void PaintSelection(class QPainter& painter);

  TWinControl* FForm = nullptr;
  TDesignSurface* FSurface = nullptr;
  TQelFormWindowLink* FLink = nullptr;
  quint64 FFocused = 0;
  quint64 FPressed = 0;
  QPoint FPressPos;
  POINT FPressLocal{0, 0};
  bool FDeferredClick = false;
  bool FFollowing = false;
};

// The window showing form, nullptr when none does.
TQelFormWindow* QelFormWindowOf(const TWinControl* form);
// Shows form in a window of its own, made on first use and freed with the form; the form becomes
// visible. Returns the window.
TQelFormWindow* QelShowForm(TCustomForm* form);
// Shows form modally: returns when its ModalResult is set or it is hidden or closed (mrCancel
// then, unless a result was set); the form is hidden again.
TModalResult QelShowModal(TCustomForm* form);
// Makes shown forms appear on screen: the application's modal service becomes QelShowModal, and
// a form without a parent that becomes visible gets its window (hidden with it).
void QelInstallFormWindows();

} // namespace qel
