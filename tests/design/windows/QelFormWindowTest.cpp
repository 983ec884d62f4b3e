// The window over a headless form: input reaches the right control at the right place, keys the
// focused control, sizes follow both ways, the grab shows the form's drawing, closing asks the
// form, modal forms return their result, and a drag crosses from one form window to another.
#include "design/QelFormWindow.h"

#include "platform/controls/ListBoxes.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/ide/FormDesigner.h"
#include "platform/ide/DragDrop.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qel {
namespace {

// A control that notes the messages it gets.
class TProbe : public TCustomControl {
public:
  explicit TProbe(TComponent* owner) : TCustomControl(owner) {}
  // Pos is in the control's own coordinates for mouse messages and stays (0, 0) for key messages,
  // which carry no place.
  struct Note {
    Cardinal Msg;
    WPARAM WParam;
    POINT Pos;
  };
  std::vector<Note> Notes;
  // What a drag over it is answered.
  bool AcceptDrag = true;
  std::vector<TDragMessage> Drags;
  // Written when a drop arrives and not before, so (-1, -1) means that nothing was dropped here.
  POINT DropPos{-1, -1};
  TObject* DropSource = nullptr;

  // Copies the notes of one message in order of arrival, so a result stays usable after Notes is
  // cleared.
  std::vector<Note> Of(Cardinal msg) const {
    std::vector<Note> out;
    for (const Note& n : Notes)
      if (n.Msg == msg) out.push_back(n);
    return out;
  }
  // Drag messages are answered here and go no further. Key and mouse messages are noted first and
  // then passed to the base class, so the probe still behaves as an ordinary control.
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_DRAG) {
      // For CM_DRAG, LParam carries the address of the drag record and WParam the kind of drag
      // message.
      auto* rec = reinterpret_cast<TDragRec*>(m.LParam);
      const auto kind = static_cast<TDragMessage>(m.WParam);
      Drags.push_back(kind);
      if (kind == dmDragDrop) {
        DropPos = rec->Pos;
        DropSource = rec->Source->Source();
      }
      // The answer is the same for each kind of drag message, so clearing AcceptDrag refuses the
      // drag from its first message on.
      m.Result = AcceptDrag ? 1 : 0;
      return;
    }
    // The bounds work because the Windows message numbers are contiguous: WM_KEYDOWN, WM_KEYUP and
    // WM_CHAR follow each other, and so do the mouse messages from move to wheel.
    if (m.Msg >= WM_KEYDOWN && m.Msg <= WM_CHAR)
      Notes.push_back({m.Msg, m.WParam, {0, 0}});
    else if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MOUSEWHEEL)
      Notes.push_back({m.Msg, m.WParam, {PointParamX(m.LParam), PointParamY(m.LParam)}});
    TCustomControl::Dispatch(m);
  }
};

// The new control gets the parent's owner, or the parent itself if that has none. Inner on Panel
// is therefore owned by the form, like Panel, and goes with it; callers hold plain pointers. The
// rectangle gives edges in the parent's coordinates: {10, 10, 110, 60} becomes a control of 100 by
// 50 at (10, 10).
template <class T> T* Make(TWinControl* parent, const QString& name, RECT r) {
  T* c = NewComponent<T>(parent->Owner() ? parent->Owner() : parent);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return c;
}

// A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the bytes are taken
// apart and put together again: 0x0000FF becomes qRgb(255, 0, 0).
QRgb Rgb(TColor c) {
  const COLORREF v = ColorToRGB(c);
  return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Here button is the one that changed and buttons are those held after the event: a move while
// dragging has NoButton and LeftButton, a release LeftButton and NoButton. sendEvent runs the
// handlers before it returns, so results can be checked at once. The global position comes from
// the window's real place, which matters when a drag leaves the window.
void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods = {}) {
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
  QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonPress, pos, button, button);
  Mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// The places the tests click, in form coordinates: Outer covers (10, 10) to (110, 60), List (10,
// 70) to (110, 190) and Panel (150, 100) to (290, 190). Inner sits at (20, 30) of Panel, so it
// covers (170, 130) to (210, 160).
class FormWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form.reset(NewComponent<TForm>(nullptr));
    Form->SetName(QStringLiteral("Tool"));
    Form->SetCaption(QStringLiteral("Tool window"));
    Form->SetBounds(0, 0, 300, 200);
    Form->SetColor(clWhite);
    Panel = Make<TPanel>(Form.get(), QStringLiteral("Panel"), {150, 100, 290, 190});
    Panel->SetColor(clRed);
    Panel->SetBevelOuter(bvNone);
    Outer = Make<TProbe>(Form.get(), QStringLiteral("Outer"), {10, 10, 110, 60});
    Inner = Make<TProbe>(Panel, QStringLiteral("Inner"), {20, 30, 60, 60});
    List = Make<TListBox>(Form.get(), QStringLiteral("List"), {10, 70, 110, 190});
    for (const char* row : {"one", "two", "three", "four"}) List->AddItem(QString::fromLatin1(row));
    // Fixes the row positions the tests count on: the four rows start at y 70, 84, 98 and 112 of
    // the form.
    List->SetItemHeight(14);
    Window = std::make_unique<TQelFormWindow>(Form.get());
    Window->show();
  }
  // The window goes before the form it shows. A test that has already freed the form leaves the
  // pointer empty, and the second reset does nothing.
  void TearDown() override {
    Window.reset();
    Form.reset();
  }

  // Owns the form and through it the controls below, whose plain pointers are valid only as long
  // as the form lives.
  TComponentPtr<TForm> Form;
  TPanel* Panel = nullptr;
  TProbe* Outer = nullptr;
  TProbe* Inner = nullptr;
  TListBox* List = nullptr;
  std::unique_ptr<TQelFormWindow> Window;
};

// Right and bottom edges are exclusive, so (109, 59) is Outer's last pixel, (99, 49) inside it.
// For Inner both parents' offsets come off: 175 - 150 - 20 = 5 and 135 - 100 - 30 = 5.
TEST_F(FormWindowTest, APressReachesTheControlUnderItInItsCoordinates) {
  struct Case {
    const char* name;
    QPoint at;
    const char* control;
    POINT local;
  };
  for (const Case& c : {Case{"TopLevelControl", {15, 12}, "Outer", {5, 2}},
                        Case{"BottomRightPixel", {109, 59}, "Outer", {99, 49}},
                        Case{"InsideAPanel", {175, 135}, "Inner", {5, 5}}}) {
    SCOPED_TRACE(c.name);
    // The same probes serve all the cases, so notes of the previous click must go before the
    // counts below mean anything.
    Outer->Notes.clear();
    Inner->Notes.clear();
    Click(Window.get(), c.at);
    TProbe* hit = QString::fromLatin1(c.control) == QStringLiteral("Outer") ? Outer : Inner;
    TProbe* other = hit == Outer ? Inner : Outer;
    ASSERT_EQ(hit->Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(hit->Of(WM_LBUTTONDOWN)[0].Pos.x, c.local.x);
    EXPECT_EQ(hit->Of(WM_LBUTTONDOWN)[0].Pos.y, c.local.y);
    EXPECT_EQ(hit->Of(WM_LBUTTONDOWN)[0].WParam & MK_LBUTTON, MK_LBUTTON);
    ASSERT_EQ(hit->Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(hit->Of(WM_LBUTTONUP)[0].Pos.x, c.local.x);
    EXPECT_TRUE(other->Notes.empty());
  }
}

// The point (200, 150) lies over Inner, which would get the move and the release if the press did
// not hold the mouse for Outer. Outer sees them outside its bounds, at 200 - 10 = 190 and 150 - 10
// = 140.
TEST_F(FormWindowTest, TheReleaseGoesToThePressedControlEvenOutsideIt) {
  Mouse(Window.get(), QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
  Mouse(Window.get(), QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::LeftButton);
  Mouse(Window.get(), QEvent::MouseButtonRelease, {200, 150}, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(Outer->Of(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(Outer->Of(WM_LBUTTONUP)[0].Pos.x, 190);
  EXPECT_EQ(Outer->Of(WM_MOUSEMOVE).back().Pos.y, 140);
  EXPECT_TRUE(Inner->Notes.empty());
}

TEST_F(FormWindowTest, ControlsTakeTheirClicks) {
  Integer listClicks = 0;
  List->OnClick = TNotifyEvent([&](TObject*) { ++listClicks; });
  // Rows of 14 pixels: y 70 + 14 * 2 + 3 is in the third row.
  Click(Window.get(), {40, 101});
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(listClicks, 1);

  // Added after the window was shown: it must take clicks with no further call to the window.
  auto* box = Make<TCheckBox>(Form.get(), QStringLiteral("Box"), {120, 10, 200, 30});
  Click(Window.get(), {125, 15});
  EXPECT_TRUE(box->Checked());
  Click(Window.get(), {125, 15});
  EXPECT_FALSE(box->Checked());

  Integer panelClicks = 0;
  Panel->OnClick = TNotifyEvent([&](TObject*) { ++panelClicks; });
  // At (130, 80) of the panel, beyond Inner, which ends at (60, 60), so the panel itself is hit.
  Click(Window.get(), {280, 180});
  EXPECT_EQ(panelClicks, 1);
  // A press on the panel released elsewhere is no click.
  Mouse(Window.get(), QEvent::MouseButtonPress, {280, 180}, Qt::LeftButton, Qt::LeftButton);
  Mouse(Window.get(), QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(panelClicks, 1);
}

TEST_F(FormWindowTest, KeysGoToTheFocusedControl) {
  // Nothing pressed yet: the form has the keyboard.
  QTest::keyClick(Window.get(), Qt::Key_F11);
  EXPECT_TRUE(Outer->Notes.empty());

  // The click on Inner is what gives it the keyboard.
  Click(Window.get(), {175, 135});
  EXPECT_EQ(Window->FocusedControl(), Inner);
  Inner->Notes.clear();
  QTest::keyClick(Window.get(), Qt::Key_A);
  QTest::keyClick(Window.get(), Qt::Key_Down);
  const auto down = Inner->Of(WM_KEYDOWN);
  // Both keys send a key down and a key up, but the arrow types no character, hence two, one and
  // two messages. WM_KEYDOWN carries the virtual key, which is the capital 'A' for that key, while
  // WM_CHAR carries the typed 'a'.
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(down[0].WParam, WPARAM('A'));
  EXPECT_EQ(down[1].WParam, VK_DOWN);
  ASSERT_EQ(Inner->Of(WM_CHAR).size(), 1u);
  EXPECT_EQ(Inner->Of(WM_CHAR)[0].WParam, WPARAM('a'));
  EXPECT_EQ(Inner->Of(WM_KEYUP).size(), 2u);
  EXPECT_TRUE(Outer->Of(WM_KEYDOWN).empty());

  // The focused control goes: keys fall back to the form.
  TComponentDeleter()(Inner);
  // The fixture's plain pointer does not learn of the deletion, so it is cleared by hand.
  Inner = nullptr;
  QTest::keyClick(Window.get(), Qt::Key_B);
  EXPECT_EQ(Window->FocusedControl(), nullptr);
  EXPECT_TRUE(Outer->Of(WM_KEYDOWN).empty());
}

// The cases build on each other, so their order matters: the row goes 0, 1, 3, 3, 2, 0. The second
// Down finds the last row already current and raises no click, which leaves 1 + 4 = 5.
TEST_F(FormWindowTest, ArrowKeysMoveTheCurrentRowOfAFocusedList) {
  Integer clicks = 0;
  List->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
  Click(Window.get(), {40, 73});
  ASSERT_EQ(List->ItemIndex(), 0);
  struct Case {
    const char* name;
    Qt::Key key;
    Integer row;
  };
  for (const Case& c : {Case{"Down", Qt::Key_Down, 1}, Case{"End", Qt::Key_End, 3}, Case{"DownAtTheEnd", Qt::Key_Down, 3},
                        Case{"Up", Qt::Key_Up, 2}, Case{"Home", Qt::Key_Home, 0}}) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(Window.get(), c.key);
    EXPECT_EQ(List->ItemIndex(), c.row);
  }
  // One click for the press, one for each key that moved the row.
  EXPECT_EQ(clicks, 5);
}

TEST_F(FormWindowTest, ARightPressOpensThePopupOfTheControlOrOfAParent) {
  TComponentPtr<TPopupMenu> menu(NewComponent<TPopupMenu>(nullptr));
  auto* entry = NewComponent<TMenuItem>(menu.get());
  entry->SetCaption(QStringLiteral("Entry"));
  menu->Items()->Add(entry);
  Integer chosen = 0, opened = 0;
  entry->OnClick = TNotifyEvent([&](TObject*) { ++chosen; });
  menu->OnPopup = TNotifyEvent([&](TObject*) { ++opened; });
  Panel->SetPopupMenu(menu.get());
  QPoint shownAt;
  // Queued before the right click, because that click does not return until the menu is closed:
  // the timer runs from the event loop of the open menu. With no popup open it returns early and
  // the checks below fail.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    shownAt = popup->pos();
    popup->actions().front()->trigger();
    popup->close();
  });
  // Over Inner, which has no menu of its own: its parent's opens, at the mouse.
  Click(Window.get(), {175, 135}, Qt::RightButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(shownAt, Window->mapToGlobal(QPoint(175, 135)));
  // A control without a menu above it opens none.
  Click(Window.get(), {20, 20}, Qt::RightButton);
  // No timer is queued for this click, so a menu opening here by mistake would also keep the click
  // from returning.
  EXPECT_EQ(opened, 1);
  // A freed menu is not opened.
  Inner->SetPopupMenu(menu.get());
  menu.reset();
  Click(Window.get(), {175, 135}, Qt::RightButton);
  // The control must have dropped its reference when the menu was freed, instead of keeping a
  // stale pointer.
  EXPECT_EQ(Inner->PopupMenu(), nullptr);
}

// No control has been clicked, so the form has the keyboard and the keys must find their buttons
// through it. The form is not shown modally; the result is set all the same, and Escape replaces
// the one Enter left.
TEST_F(FormWindowTest, EnterAndEscapePressTheDefaultAndCancelButtons) {
  auto* ok = Make<TButton>(Form.get(), QStringLiteral("Ok"), {120, 10, 180, 30});
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = Make<TButton>(Form.get(), QStringLiteral("Cancel"), {120, 40, 180, 60});
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  QTest::keyClick(Window.get(), Qt::Key_Return);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  QTest::keyClick(Window.get(), Qt::Key_Escape);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
}

TEST_F(FormWindowTest, TheFormsSizeFollowsTheWindowAndBack) {
  // The bounds given here are provisional: bottom alignment sets the width and place, and the
  // height becomes 20. Its top therefore shows whether the form laid itself out again: 250 - 20 =
  // 230, later 180 - 20 = 160.
  auto* client = Make<TPanel>(Form.get(), QStringLiteral("Client"), {0, 0, 10, 10});
  client->SetAlign(alBottom);
  client->SetHeight(20);
  Window->resize(400, 250);
  EXPECT_EQ(Form->Width(), 400);
  EXPECT_EQ(Form->Height(), 250);
  EXPECT_EQ(client->Top(), 230);
  EXPECT_EQ(client->Width(), 400);

  Form->SetBounds(Form->Left(), Form->Top(), 220, 180);
  EXPECT_EQ(Window->size(), QSize(220, 180));
  EXPECT_EQ(client->Top(), 160);

  Form->SetCaption(QStringLiteral("Renamed"));
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("Renamed"));
}

TEST_F(FormWindowTest, TheGrabShowsTheFormsDrawing) {
  QImage shot = Window->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(300, 200));
  // (5, 5) is bare form, above and left of Outer; (285, 110) is on the panel, to the right of
  // Inner.
  EXPECT_EQ(shot.pixel(5, 5), Rgb(clWhite));
  EXPECT_EQ(shot.pixel(285, 110), Rgb(clRed));

  // The form repaints what it invalidates.
  Panel->SetColor(clBlue);
  // No events are processed since the colour changed, so the grab itself has to bring the drawing
  // up to date.
  shot = Window->grab().toImage();
  EXPECT_EQ(shot.pixel(285, 110), Rgb(clBlue));
  // Owner-drawn rows draw through their handler.
  List->SetStyle(lbOwnerDrawFixed);
  List->OnDrawItem = [](TListBox* list, Integer index, const RECT& r, bool) {
    list->Canvas()->Brush()->SetColor(index == 1 ? clGreen : clWhite);
    list->Canvas()->FillRect(r);
  };
  List->Invalidate();
  shot = Window->grab().toImage();
  // The middle of the second row, index 1: 70 for the list, 14 for the first row and 7 for half a
  // row.
  EXPECT_EQ(shot.pixel(50, 70 + 14 + 7), Rgb(clGreen));
  EXPECT_EQ(shot.pixel(50, 70 + 7), Rgb(clWhite));
}

TEST_F(FormWindowTest, ClosingAsksTheForm) {
  struct Case {
    const char* name;
    TCloseAction action;
    bool windowShown, formLives;
  };
  for (const Case& c : {Case{"Keep", caNone, true, true}, Case{"Hide", caHide, false, true},
                        Case{"Free", caFree, false, false}}) {
    SCOPED_TRACE(c.name);
    TForm* form = NewComponent<TForm>(nullptr);
    // Taken while the form lives. In the Free case the form pointer is dead after the close, and
    // looking up the handle tells so without touching it.
    const quint64 handle = form->ComponentHandle();
    form->OnClose = TCloseEvent([&](TObject*, TCloseAction& a) { a = c.action; });
    QPointer<TQelFormWindow> window(QelShowForm(form));
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(form->Visible());
    window->close();
    // No event loop runs here, so posted messages and Qt's deferred deletions wait until they are
    // processed by hand. Without both calls a form or window due to go could still be there at the
    // checks.
    ProcessPostedMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TComponent::FindByHandle(handle) != nullptr, c.formLives);
    // The QPointer turns null when the window is deleted, and the test of it first keeps isVisible
    // from being called on nothing.
    EXPECT_EQ(window && window->isVisible(), c.windowShown);
    if (c.formLives) {
      EXPECT_EQ(form->Visible(), c.windowShown);
      TComponentDeleter()(form);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A form window goes with its form.
    EXPECT_FALSE(window);
  }
}

// The services belong to the application, not to this form, so the test removes them at its end;
// otherwise forms shown by later tests would get windows too.
TEST_F(FormWindowTest, ShownFormsGetWindowsOnceTheServiceIsInstalled) {
  QelInstallFormWindows();
  TComponentPtr<TForm> form(NewComponent<TForm>(nullptr));
  form->SetCaption(QStringLiteral("Shown"));
  form->Show();
  TQelFormWindow* window = QelFormWindowOf(form.get());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Shown"));
  form->Hide();
  EXPECT_FALSE(window->isVisible());
  form->Show();
  // Hiding keeps the window, and showing the form again must reuse it instead of making a second
  // one.
  EXPECT_EQ(QelFormWindowOf(form.get()), window);
  EXPECT_TRUE(window->isVisible());

  // A modal form returns the result its button sets; closing it returns mrCancel.
  auto* ok = Make<TButton>(form.get(), QStringLiteral("Ok"), {10, 10, 80, 30});
  ok->SetModalResult(mrOk);
  form->Hide();
  // Queued first because ShowModal returns only when the form is done; the timer fires in its
  // event loop. (20, 20) lies on the button, which covers (10, 10) to (80, 30).
  QTimer::singleShot(0, [&] { Click(QelFormWindowOf(form.get()), {20, 20}); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_FALSE(form->Visible());
  QTimer::singleShot(0, [&] { QelFormWindowOf(form.get())->close(); });
  // The mrOk of the first run must not carry over into the second.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_FALSE(QelFormWindowOf(form.get())->isVisible());
  Application()->SetModalService(nullptr);
  Application()->SetFormWindowService(nullptr);
}

// The windows stand apart on the screen, so the control under the mouse has to be found by screen
// position. All mouse events go to the first window, as they do in Qt while a button is held, even
// at points outside it.
TEST_F(FormWindowTest, AnAutomaticDragCrossesToAnotherFormWindow) {
  List->SetDragMode(dmAutomatic);
  TComponentPtr<TForm> target(NewComponent<TForm>(nullptr));
  target->SetBounds(0, 0, 200, 150);
  auto* probe = Make<TProbe>(target.get(), QStringLiteral("Target"), {40, 30, 140, 110});
  Window->move(0, 0);
  TQelFormWindow other(target.get());
  other.move(500, 300);
  other.show();

  const QPoint start(30, 80);
  Mouse(Window.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // Over the other window's probe, at (10, 20) of it.
  const QPoint over = Window->mapFromGlobal(other.mapToGlobal(QPoint(50, 50)));
  // Still over the list: moving 20 pixels with the button down starts the drag, with no call from
  // the test.
  Mouse(Window.get(), QEvent::MouseMove, start + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(DragManager().Dragging());
  Mouse(Window.get(), QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
  Mouse(Window.get(), QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(DragManager().Dragging());
  ASSERT_FALSE(probe->Drags.empty());
  // Enter comes first and the drop last, so no other drag message may follow the drop.
  EXPECT_EQ(probe->Drags.front(), dmDragEnter);
  EXPECT_EQ(probe->Drags.back(), dmDragDrop);
  EXPECT_EQ(probe->DropPos.x, 10);
  EXPECT_EQ(probe->DropPos.y, 20);
  EXPECT_EQ(probe->DropSource, List);

  // Refused over the probe: released there, nothing is dropped.
  probe->Drags.clear();
  probe->AcceptDrag = false;
  Mouse(Window.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  Mouse(Window.get(), QEvent::MouseMove, start + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
  Mouse(Window.get(), QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
  Mouse(Window.get(), QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(std::count(probe->Drags.begin(), probe->Drags.end(), dmDragDrop), 0);
}

// The list now has 34 rows and shows about 8 in its 120 pixels, so there is room to scroll. An
// angle of -120 is one notch towards the user, which moves the top row from 0 to 3.
TEST_F(FormWindowTest, TheWheelScrollsAList) {
  for (Integer i = 0; i < 30; ++i) List->AddItem(QString::number(i));
  QWheelEvent down(QPointF(40, 100), QPointF(Window->mapToGlobal(QPoint(40, 100))), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Window.get(), &down);
  EXPECT_EQ(List->TopIndex(), 3);
}

TEST_F(FormWindowTest, AWindowWhoseFormIsFreedShowsNothing) {
  bool told = false;
  Window->OnFormFreed = [&] { told = true; };
  // From here on Panel, Outer, Inner and List point to freed controls, so the rest of the test
  // goes through the window alone.
  Form.reset();
  EXPECT_TRUE(told);
  EXPECT_EQ(Window->Form(), nullptr);
  // Input and painting after the form went do nothing.
  Click(Window.get(), {20, 20});
  QTest::keyClick(Window.get(), Qt::Key_A);
  EXPECT_FALSE(Window->grab().isNull());
}

// The designed form: presses select through the design surface and the selection is drawn.
TEST_F(FormWindowTest, ADesignSurfaceTakesTheInputOfADesignedForm) {
  // Designer, surface and window each refer to what is declared before them. Locals are destroyed
  // in reverse order, so the window goes first and the form last.
  TComponentPtr<TForm> designed(NewComponent<TForm>(nullptr));
  designed->SetName(QStringLiteral("Designed"));
  designed->SetBounds(0, 0, 200, 150);
  designed->SetColor(clWhite);
  auto* panel = Make<TPanel>(designed.get(), QStringLiteral("Box"), {50, 40, 150, 100});
  TFormDesigner designer(designed.get());
  TDesignSurface surface(designed.get(), &designer);
  TQelFormWindow window(designed.get(), &surface);
  window.show();
  Click(&window, {60, 50});
  ASSERT_EQ(designer.GetSelections().size(), 1u);
  EXPECT_EQ(designer.GetSelections()[0], panel);
  // The grab handles: a black square at the top-left corner of the selected panel.
  const QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.pixel(50, 40), qRgb(0, 0, 0));
  // The centre of the panel, away from the handles, still shows the panel's own colour.
  EXPECT_EQ(shot.pixel(100, 70), Rgb(panel->Color()));
}

} // namespace
} // namespace qel
