#pragma once
// The small widgets of the viewer window: they only hand their input to the viewer.
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace qel::viewer_detail {

// Runs a handler of the viewer; an exception goes to the application's exception handler, so
// that none crosses Qt's event dispatch.
void Guarded(const std::function<void()>& handler);

// The panel that holds the tool buttons: double click and mouse press on its background.
class TToolBarPanel : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void()> OnDblClick;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)> OnMouseDown;

protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && OnDblClick) Guarded(OnDblClick);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (OnMouseDown) Guarded([&] { OnMouseDown(e->button(), e->modifiers()); });
  }
};

// A tool button that also reports which mouse button went down (the print button prints without
// a dialog on a right click).
class TToolButton : public QToolButton {
public:
  using QToolButton::QToolButton;
  std::function<void(Qt::MouseButton)> OnMouseDown;

protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) {
      if (OnMouseDown && isEnabled()) Guarded([&] { OnMouseDown(e->button()); });
      return;
    }
    QToolButton::mousePressEvent(e);
  }
};

class TClickLabel : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void()> OnDblClick;

protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && OnDblClick) Guarded(OnDblClick);
  }
};

// The divider between the two previews: it reports its mouse in its own coordinates.
class TDividerPanel : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void(int x)> OnMouseDown;
  std::function<void(int x)> OnMouseMove;
  std::function<void(int x)> OnMouseUp;

protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && OnMouseDown) Guarded([&] { OnMouseDown(e->position().toPoint().x()); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (OnMouseMove) Guarded([&] { OnMouseMove(e->position().toPoint().x()); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && OnMouseUp) Guarded([&] { OnMouseUp(e->position().toPoint().x()); });
  }
};

// The area below the tool bar: lays out the previews and the divider.
class TViewerBody : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void()> OnResize;

protected:
  void resizeEvent(QResizeEvent*) override {
    if (OnResize) Guarded(OnResize);
  }
};

} // namespace qel::viewer_detail
