// The viewer window: its creation, layout, texts, the page display, keys, zoom, two-page view and
// the divider. The file and print commands are in QelViewerCommands.cpp.
#include "viewer/QelViewer.h"

#include "output/WmrConst.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlMath.h"
#include "viewer/QelViewer_p.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

// Called with each new viewer at the end of FormCreate, when its controls and texts are in place.
TQelViewEvent QelViewEvent;
QString QelViewerDir;
// Becomes null by itself when the viewer is freed; the destructor clears it earlier so that nobody
// reaches a viewer that is being taken down.
QPointer<TQelViewer> QelViewer;

namespace viewer_detail {

// Keeps exceptions from passing through Qt's event dispatch. The report is made inside the catch
// block, where the exception is still the current one, and the caller then goes on as if the
// handler had returned.
void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    Application()->HandleException(nullptr);
  }
}

} // namespace viewer_detail

using namespace viewer_detail;

namespace {

QFont Arial(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// SP_CustomBase stands for no icon, as for the text button Close. The button takes no focus, so a
// click leaves the keyboard where it was.
TToolButton* Button(QWidget* parent, int x, int width, QStyle::StandardPixmap icon, const std::function<void()>& click) {
  auto* b = new TToolButton(parent);
  b->setGeometry(x, 6, width, 25);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  if (icon != QStyle::SP_CustomBase) b->setIcon(parent->style()->standardIcon(icon));
  QObject::connect(b, &QToolButton::clicked, parent, [click] { Guarded(click); });
  return b;
}

// Created without a text, which LoadTexts sets later. The triggered signal does not follow
// setChecked, and for a checkable item the handler already finds the new check state.
QAction* Item(QMenu* menu, const std::function<void()>& click, bool checkable = false) {
  QAction* a = menu->addAction(QString());
  a->setCheckable(checkable);
  QObject::connect(a, &QAction::triggered, menu, [click] { Guarded(click); });
  return a;
}

} // namespace

TQelViewer::TQelViewer(QWidget* parent) : QMainWindow(parent) {
  // Closing the window frees it, so code that can run across a close must not touch the viewer
  // afterwards without checking, as ShowModal does.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(Arial(13));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  BuildToolBar();
  column->addWidget(ToolBar);

  FBody = new TViewerBody(central);
  column->addWidget(FBody, 1);
  LeftPreview = new TQelPreview(FBody);
  // The one pixel wide line that follows the mouse while the divider is dragged; the previews
  // themselves are resized only on release.
  CursorPosition = new QWidget(FBody);
  CursorPosition->setAutoFillBackground(true);
  QPalette black = CursorPosition->palette();
  black.setColor(QPalette::Window, Qt::black);
  CursorPosition->setPalette(black);
  CursorPosition->hide();
  Divider = new TDividerPanel(FBody);
  Divider->setCursor(Qt::SplitHCursor);
  Divider->hide();
  RightPreview = new TQelPreview(FBody);
  RightPreview->hide();
  FBody->OnResize = [this] { LayoutBody(); };
  Divider->OnMouseDown = [this](int x) { DividerMouseDown(x); };
  Divider->OnMouseMove = [this](int x) { DividerMouseMove(x); };
  Divider->OnMouseUp = [this](int x) { DividerMouseUp(x); };
  for (TQelPreview* p : {LeftPreview, RightPreview}) {
    p->SetPixelsPerInch(Screen()->PixelsPerInch());
    // The preview is captured by value because the callback outlives this loop; the inner
    // reference capture is enough, as Guarded runs its handler before it returns.
    p->OnClick = [this, p] { Guarded([&] { SelectPreview(p); }); };
    p->OnVertScroll = [this, p] {
      if (Synchronized->isChecked() && TwoPages->isChecked()) {
        // The position is passed to the other preview, whose own callback may pass it back.
        // Setting a scroll bar to the value it already has signals nothing, so the exchange comes
        // to rest.
        TQelPreview* other = p == LeftPreview ? RightPreview : LeftPreview;
        other->verticalScrollBar()->setValue(p->verticalScrollBar()->value());
      }
    };
    p->OnHorzScroll = [this, p] {
      if (Synchronized->isChecked() && TwoPages->isChecked()) {
        TQelPreview* other = p == LeftPreview ? RightPreview : LeftPreview;
        other->horizontalScrollBar()->setValue(p->horizontalScrollBar()->value());
      }
    };
  }
  setCentralWidget(central);
  BuildMenu();
  // Last, because it sets the texts of the toolbar and the menus and selects a preview, so all of
  // them must exist by then.
  FormCreate();
}

namespace viewer_detail {

// Frees the viewer when its owner form is freed. It is the viewer's, so it goes with a viewer that
// closes first; freed while it is told of the form's end, it touches nothing of its own after that.
class TOwnerLink : public TComponent {
public:
  explicit TOwnerLink(TQelViewer* viewer) : TComponent(nullptr), FViewer(viewer) {}
  // Leaves the earlier owner before joining the new one, so only the latest owner takes the viewer
  // with it. A null owner ends the watch.
  void Watch(TComponent* owner) {
    if (FOwner) RemoveFreeNotification(FOwner);
    FOwner = owner;
    if (owner) owner->FreeNotification(this);
  }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Notices about other components, or about an insertion, are of no concern here.
    if (operation != opRemove || component != FOwner) return;
    FOwner = nullptr;
    delete FViewer;  // frees this link too
  }

private:
  TQelViewer* FViewer;
  TComponent* FOwner = nullptr;
};

} // namespace viewer_detail

void TQelViewer::SetOwnerForm(TComponent* owner) {
  // The link is created on first use and aimed anew by later calls.
  if (!FOwnerLink) FOwnerLink.reset(NewComponent<viewer_detail::TOwnerLink>(this));
  FOwnerLink->Watch(owner);
}

TQelViewer::~TQelViewer() {
  // Runs first, while the previews and controls still exist.
  Closed();
  // Another viewer may have taken the global pointer in the meantime, and that one must stay.
  if (QelViewer == this) QelViewer = nullptr;
  qApp->removeEventFilter(this);
  // A file both previews show is freed once, with the left one.
  if (SharedFile()) RightPreview->Filer().SetQelFile(nullptr);
}

// Each control has a fixed place on the bar, so a wider button means moving those to its right by
// hand.
void TQelViewer::BuildToolBar() {
  ToolBar = new TToolBarPanel(this);
  ToolBar->setFixedHeight(37);
  ToolBar->OnDblClick = [this] { ToolBarDblClick(); };
  ToolBar->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m) { ToolBarMouseDown(b, m); };
  btnOpen = Button(ToolBar, 2, 25, QStyle::SP_DialogOpenButton, [this] { Open1Click(); });
  btnSave = Button(ToolBar, 28, 25, QStyle::SP_DialogSaveButton, [this] { Save1Click(); });
  sendprinter = Button(ToolBar, 54, 25, QStyle::SP_FileDialogDetailedView, [this] { sendprinterClick(); });
  sendprinter->OnMouseDown = [this](Qt::MouseButton b) { sendprinterMouseDown(b); };
  btnClose = Button(ToolBar, 80, 70, QStyle::SP_CustomBase, [this] { btnCloseClick(); });
  btnClose->setAutoRaise(false);
  btnClose->setFont(Arial(13, true));
  ZoomValues = new QComboBox(ToolBar);
  ZoomValues->setGeometry(156, 6, 96, 25);
  ZoomValues->setMaxVisibleItems(15);
  ZoomValues->setFocusPolicy(Qt::NoFocus);
  // The row number is cast to TQelZoom and back, so these entries must stay in the order of that
  // enumeration, with the whole page last.
  for (const char* item : {"200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page Width", "Page Height", "Whole Page"})
    ZoomValues->addItem(QString::fromLatin1(item));
  // Only a choice of the user applies: the viewer's own selections do not come back here.
  connect(ZoomValues, &QComboBox::activated, this, [this](int) { Guarded([this] { ZoomValuesChange(); }); });
  firstpage = Button(ToolBar, 256, 25, QStyle::SP_MediaSkipBackward, [this] { firstpageClick(); });
  PreviousPage = Button(ToolBar, 282, 25, QStyle::SP_MediaSeekBackward, [this] { PreviousPageClick(); });
  PageNum = new TClickLabel(ToolBar);
  PageNum->setGeometry(310, 8, 94, 21);
  PageNum->setAlignment(Qt::AlignCenter);
  PageNum->setFont(Arial(12));
  PageNum->OnDblClick = [this] { GotoPage1Click(); };
  NextPage = Button(ToolBar, 408, 25, QStyle::SP_MediaSeekForward, [this] { NextPageClick(); });
  LastPage = Button(ToolBar, 434, 25, QStyle::SP_MediaSkipForward, [this] { LastPageClick(); });
  LoadMeter = new TQelMeter(ToolBar);
  LoadMeter->setGeometry(472, 6, 97, 25);
  LoadMeter->SetMeterColor(0x00FFFF);
  LoadMeter->SetBackgroundColor(0xFFFFFF);
  Stop = Button(ToolBar, 580, 25, QStyle::SP_BrowserStop, [this] { StopClick(); });
  // Enabled by SetGenerating for as long as a report is being produced.
  Stop->setEnabled(false);
}

// The items call the same handlers as the toolbar buttons, so both ways behave alike. Titles are
// empty here and come from LoadTexts.
void TQelViewer::BuildMenu() {
  QMenuBar* bar = menuBar();
  File1 = bar->addMenu(QString());
  Open1 = Item(File1, [this] { Open1Click(); });
  Close1 = Item(File1, [this] { Close1Click(); });
  File1->addSeparator();
  Save1 = Item(File1, [this] { Save1Click(); });
  File1->addSeparator();
  PrintSetup1 = Item(File1, [this] { PrintSetup1Click(); });
  Print1 = Item(File1, [this] { sendprinterClick(); });
  File1->addSeparator();
  mitemExit = Item(File1, [this] { btnCloseClick(); });
  Options1 = bar->addMenu(QString());
  Synchronized = Item(Options1, [this] { SynchronizedClick(); }, true);
  ViewToolbar = Item(Options1, [this] { ViewToolbarClick(); }, true);
  // Matches the toolbar, which starts visible; the handler is not run by this.
  ViewToolbar->setChecked(true);
  TwoPages = Item(Options1, [this] { TwoPagesClick(); }, true);
  Navigate1 = bar->addMenu(QString());
  Next1 = Item(Navigate1, [this] { NextPageClick(); });
  Back1 = Item(Navigate1, [this] { PreviousPageClick(); });
  FirstPage1 = Item(Navigate1, [this] { firstpageClick(); });
  LastPage1 = Item(Navigate1, [this] { LastPageClick(); });
  GotoPage1 = Item(Navigate1, [this] { GotoPage1Click(); });
  Help1 = bar->addMenu(QStringLiteral("Help"));
  KeyboardHelp1 = Item(Help1, [this] { KeyboardHelp1Click(); });
  KeyboardHelp1->setText(QStringLiteral("Keyboard Help"));
}

void TQelViewer::LoadTexts() {
  File1->setTitle(LoadStr(WmrMsg::MenuFile));
  Options1->setTitle(LoadStr(WmrMsg::MenuOptions));
  Navigate1->setTitle(LoadStr(WmrMsg::MenuNavigate));
  Open1->setText(LoadStr(WmrMsg::MenuOpen));
  Close1->setText(LoadStr(WmrMsg::MenuClose));
  Save1->setText(LoadStr(WmrMsg::MenuSave));
  PrintSetup1->setText(LoadStr(WmrMsg::MenuPrinterSetup));
  Print1->setText(LoadStr(WmrMsg::MenuPrint));
  mitemExit->setText(LoadStr(WmrMsg::MenuExit));
  Synchronized->setText(LoadStr(WmrMsg::MenuSynchronize));
  ViewToolbar->setText(LoadStr(WmrMsg::MenuToolbar));
  TwoPages->setText(LoadStr(WmrMsg::MenuTwoPage));
  // A button's tooltip and its menu item share one text, so the pairs are kept in one table.
  const struct {
    QToolButton* button;
    QAction* item;
    Integer text;
  } moves[] = {{NextPage, Next1, WmrMsg::NextPage},
               {PreviousPage, Back1, WmrMsg::PreviousPage},
               {firstpage, FirstPage1, WmrMsg::FirstPage},
               {LastPage, LastPage1, WmrMsg::LastPage}};
  for (const auto& m : moves) {
    m.button->setToolTip(LoadStr(m.text));
    m.item->setText(LoadStr(m.text));
  }
  GotoPage1->setText(LoadStr(WmrMsg::JumpToPage));
  btnClose->setText(LoadStr(WmrMsg::ToolbarClose));
  btnClose->setToolTip(LoadStr(WmrMsg::HintClosePreview));
  sendprinter->setToolTip(LoadStr(WmrMsg::HintSendToPrinter));
  Stop->setToolTip(LoadStr(WmrMsg::HintAbortReport));
  ZoomValues->setToolTip(LoadStr(WmrMsg::HintZoomToggle));
  PageNum->setToolTip(LoadStr(WmrMsg::HintJumpToPage));
  btnOpen->setToolTip(QStringLiteral("Open Report"));
  btnSave->setToolTip(QStringLiteral("Save Report"));
}

void TQelViewer::FormCreate() {
  FGenerating = false;
  FShowFirst = true;
  const Integer sw = Screen()->Width();
  const Integer sh = Screen()->Height();
  // Nine tenths of the screen height, with a width of three quarters of that but at most nine
  // tenths of the screen. On 1920 x 1080 this gives 729 x 972 at 96, 54; on 1080 x 1920 the limit
  // applies and the width is 972 instead of 1296.
  const Integer height = sh * 9 / 10;
  const Integer width = std::min(height * 3 / 4, sw * 9 / 10);
  setGeometry(sw / 20, sh / 20, width, height);
  LoadTexts();
  // Before the event filter below, since the key handling works on the current preview without
  // checking for null.
  SelectPreview(LeftPreview);
  // Key preview: the viewer's keys work whichever of its controls has the focus.
  qApp->installEventFilter(this);
  if (QelViewEvent) QelViewEvent(this);
}

void TQelViewer::LayoutBody() {
  if (FMouseIsDown) return;  // nothing moves while the divider is dragged
  const int w = FBody->width();
  const int h = FBody->height();
  // Asks whether the right preview would show within the body, which also holds before the window
  // itself is on screen.
  if (RightPreview->isVisibleTo(FBody)) {
    // Only the local value is limited, so a window made narrow and then wide again gets its chosen
    // division back. In a body of 800 with a right width of 400, the right preview starts at 400,
    // the divider covers 396 to 399 and the left preview gets 396.
    const int right = std::clamp(FRightWidth, 0, std::max(0, w - Divider->width()));
    RightPreview->setGeometry(w - right, 0, right, h);
    Divider->setGeometry(w - right - 4, 0, 4, h);
    LeftPreview->setGeometry(0, 0, std::max(0, w - right - 4), h);
  } else {
    LeftPreview->setGeometry(0, 0, w, h);
  }
  CursorPosition->setGeometry(CursorPosition->x(), 0, 1, h);
}

// Also true when neither preview has a file, as both pointers are null then.
bool TQelViewer::SharedFile() const { return LeftPreview->Filer().QelFile() == RightPreview->Filer().QelFile(); }

Single TQelViewer::GetLoadPercent() const { return FCurrentPreview ? FCurrentPreview->LoadPercent() : 0; }

// Takes over the file and passes it to the current preview's filer. A null file changes nothing.
void TQelViewer::SetQelFile(std::unique_ptr<TQelQelFile> file) {
  if (!file) return;
  LoadMeter->SetProgress(0);
  // Locks opening and saving until UpdatePage finds the meter at 100.
  SetGenerating(true);
  FShowFirst = true;
  // The setup is copied while the file is still held here; after the release on the next line the
  // pointer is empty.
  FCurrentPreview->SetQelPrinterSetup(file->QelPrinterSetup());
  FCurrentPreview->LoadFromQelFile(file.release());
}

void TQelViewer::SetZoom(TQelZoom zoom) {
  // Setting the index does not send activated, so the change has to be applied by the explicit
  // call below.
  ZoomValues->setCurrentIndex(zoom);
  ZoomValuesChange();
}

// The flag, the Stop button and the viewer mode change together here; setting one of them
// elsewhere would let them drift apart.
void TQelViewer::SetGenerating(Boolean value) {
  FGenerating = value;
  Stop->setEnabled(value);
  if (value) FViewerMode.Include(vmGenerating);
  else FViewerMode.Exclude(vmGenerating);
  UpdateControls();
}

void TQelViewer::UpdateControls() {
  const bool idle = FViewerMode.Empty();
  File1->setEnabled(idle);
  File1->menuAction()->setEnabled(idle);
  btnSave->setEnabled(idle);
  btnOpen->setEnabled(idle);
  // While a report is generated the bar stays enabled, so that Stop and the page buttons can be
  // used. Printing locks the whole bar.
  ToolBar->setEnabled(!FViewerMode.Contains(vmPrinting));
}

void TQelViewer::UpdatePage() {
  LoadMeter->SetProgress(static_cast<Integer>(Round(GetLoadPercent())));
  PageNum->setText(LoadStr(WmrMsg::Page) + QLatin1Char(' ') + QString::number(FCurrentPreview->Page()) +
                   QLatin1Char('/') + QString::number(FCurrentPreview->PageCount()));
  // The first page is played again once it is complete.
  if (FShowFirst && (FCurrentPreview->PageCount() > 1 || LoadMeter->Progress() == 100)) {
    // A second page or a full meter shows that the first page is finished. The flag is cleared so
    // that later updates do not repaint for this again.
    FShowFirst = false;
    FCurrentPreview->viewport()->update();
  }
  const QString description = FCurrentPreview->Description();
  setWindowTitle(description.isEmpty() ? LoadStr(WmrMsg::ViewerCaption) : description);
  // The end of generating is noticed here, so the controls stay locked until this method runs with
  // a full meter.
  if (LoadMeter->Progress() == 100) SetGenerating(false);
}

void TQelViewer::SelectPreview(TQelPreview* preview) {
  // Set before the rest, because UpdatePage reads the page, the count and the description from it.
  FCurrentPreview = preview;
  preview->setFrameShape(QFrame::Box);
  OtherPreview()->setFrameShape(QFrame::NoFrame);
  UpdatePage();
  // Shows the zoom this preview already has; as no activated signal follows, it is not applied a
  // second time.
  ZoomValues->setCurrentIndex(preview->QelZoom());
}

// Only remembered; the window changes at the next Show.
void TQelViewer::SetWindowState(TWindowState state) { FWindowState = state; }

// Qt hides a window whose flags change, so a viewer already on screen has to be shown again after
// this.
void TQelViewer::SetStayOnTop(Boolean value) { setWindowFlag(Qt::WindowStaysOnTopHint, value); }

void TQelViewer::Show() {
  switch (FWindowState) {
  case wsMaximized: showMaximized(); break;
  case wsMinimized: showMinimized(); break;
  case wsNormal: show(); break;
  }
}

void TQelViewer::ShowModal() {
  // Closing frees the viewer while the loop below is still on the stack, so this pointer tells
  // afterwards whether its members may be touched.
  QPointer<TQelViewer> self(this);
  setWindowModality(Qt::ApplicationModal);
  Show();
  // A window that is not on screen gives the user nothing to close, so the wait is skipped.
  if (!isVisible()) return;
  QEventLoop loop;
  FModalLoop = &loop;
  loop.exec();
  // The loop is a local object, so a surviving viewer must not keep its address.
  if (self) FModalLoop = nullptr;
}

// ---- keys

bool TQelViewer::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the application and sees the events of all windows. Keys typed in a dialog
  // belong to that dialog's window and pass through.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool used = false;
    // If the handler raises, the key counts as unused and goes on to the control that has the
    // focus.
    Guarded([&] { used = FormKeyDown(key->key(), key->modifiers()); });
    if (used) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TQelViewer::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Keys of the number pad carry this modifier; without removing it, Home and End from there would
  // fail the test for no modifiers below.
  modifiers &= ~Qt::KeypadModifier;
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  TQelPreview* p = FCurrentPreview;
  const auto scroll = [](QScrollBar* bar, QAbstractSlider::SliderAction action) { bar->triggerAction(action); };
  switch (key) {
  case Qt::Key_PageUp:
    if (ctrl) p->FirstPage();
    else p->PriorPage();
    UpdatePage();
    return true;
  case Qt::Key_PageDown:
    if (ctrl) p->LastPage();
    else p->NextPage();
    UpdatePage();
    return true;
  case Qt::Key_Up:
    // The arrow keys move by one step, and with Ctrl by a page of the scroll bar.
    scroll(p->verticalScrollBar(), ctrl ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderSingleStepSub);
    return true;
  case Qt::Key_Down:
    scroll(p->verticalScrollBar(), ctrl ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepAdd);
    return true;
  case Qt::Key_Left:
    scroll(p->horizontalScrollBar(),
           ctrl ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderSingleStepSub);
    return true;
  case Qt::Key_Right:
    scroll(p->horizontalScrollBar(),
           ctrl ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepAdd);
    return true;
  case Qt::Key_Home:
  case Qt::Key_End: {
    // With a modifier the key is left to the focused control.
    if (modifiers != Qt::NoModifier) return false;
    QScrollBar* bar = p->horizontalScrollBar();
    // The right edge of the page, however wide it is.
    bar->setValue(key == Qt::Key_Home ? 0 : bar->maximum());
    // Called even when the bar did not move, so that a synchronized second preview is brought to
    // the same edge.
    if (p->OnHorzScroll) p->OnHorzScroll();
    return true;
  }
  default: return false;
  }
}

// ---- zoom, two pages, the divider

void TQelViewer::ZoomValuesChange() {
  // No selection is index -1 and becomes 0, the first entry, so the cast stays within the
  // enumeration.
  const auto zoom = static_cast<TQelZoom>(std::clamp(ZoomValues->currentIndex(), 0, static_cast<int>(azPage)));
  FCurrentPreview->SetQelZoom(zoom);
  // Applied even while the second preview is hidden, so it appears with the same zoom later.
  if (Synchronized->isChecked()) OtherPreview()->SetQelZoom(zoom);
}

void TQelViewer::SynchronizedClick() {
  // Copies the zoom as a number and not as a mode: a fit to the page width gives the other preview
  // the same percentage.
  if (Synchronized->isChecked()) OtherPreview()->SetZoom(FCurrentPreview->Zoom());
}

// Switches to the whole page, or back to 100% when it is already shown.
void TQelViewer::ToolBarDblClick() { SetZoom(FCurrentPreview->QelZoom() == azPage ? az100 : azPage); }

void TQelViewer::ViewToolbarClick() { ToolBar->setVisible(ViewToolbar->isChecked()); }

void TQelViewer::TwoPagesClick() {
  const bool on = TwoPages->isChecked();
  // A right preview without a file gets the left one's, as the same object and not a copy;
  // SharedFile recognizes this and the destructor relies on it. A file the right preview already
  // has is kept.
  if (on && !RightPreview->Filer().QelFile() && LeftPreview->Filer().QelFile()) {
    RightPreview->SetQelPrinterSetup(LeftPreview->QelPrinterSetup());
    RightPreview->LoadFromQelFile(LeftPreview->Filer().QelFile());
  }
  // Otherwise keys and page commands would go on acting on a hidden preview.
  if (!on && FCurrentPreview == RightPreview) SelectPreview(LeftPreview);
  // Each switch puts the divider back to the middle: a window 1000 wide gives the right side 500.
  FRightWidth = width() / 2;
  RightPreview->setVisible(on);
  Divider->setVisible(on);
  LayoutBody();
}

void TQelViewer::DividerMouseDown(int x) {
  // The mouse position is relative to the divider, so the divider's own place is added to get a
  // position in the body.
  CursorPosition->move(Divider->x() + x, 0);
  FMouseIsDown = true;
  CursorPosition->show();
  CursorPosition->raise();
}

void TQelViewer::DividerMouseMove(int x) {
  if (!FMouseIsDown) return;
  // Keeps the line at least 20 pixels from the left and 24 from the right: in a body of 800 it
  // moves between 20 and 776.
  const int position = std::clamp(Divider->x() + x, 20, std::max(20, FBody->width() - 24));
  CursorPosition->move(position, 0);
}

void TQelViewer::DividerMouseUp(int) {
  if (!FMouseIsDown) return;
  // The right side takes all that lies beyond the line: released at 300 in a body of 800, it
  // becomes 500 wide.
  FRightWidth = FBody->width() - CursorPosition->x();
  // Must come before LayoutBody, which does nothing while this is set.
  FMouseIsDown = false;
  CursorPosition->hide();
  LayoutBody();
  // Zooms that fit the page depend on the preview's size, so the chosen one is applied again to
  // the new widths.
  ZoomValuesChange();
}

} // namespace qel
