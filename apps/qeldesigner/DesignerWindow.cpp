/*
 * Shows one designer session in a main window: palette on top, inspector at the left, the form in
 * a scroll area. Menu and palette commands go to the session or its surface, and the session's
 * callbacks bring changes back to the title, the inspector and the form window. Whatever would
 * drop the open form first passes MayDiscard. The session's form can be replaced at any time, so
 * handlers fetch the surface when they run instead of keeping it.
 */
#include "apps/qeldesigner/DesignerWindow.h"

#include "design/QelFormWindow.h"
#include "platform/ide/Editors.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>

namespace qel {

TDesignerWindow::TDesignerWindow(QWidget* parent) : QMainWindow(parent) {
  FPalette = new QTabWidget(this);
  auto* paletteBar = new QToolBar(QStringLiteral("Palette"), this);
  paletteBar->addWidget(FPalette);
  addToolBar(Qt::TopToolBarArea, paletteBar);

  FScroll = new QScrollArea(this);
  FScroll->setBackgroundRole(QPalette::Dark);
  // Made without a parent because setWidget below hands it to the scroll area.
  FFormWindow = new TQelFormWindow(nullptr);
  FFormWindow->OnContextMenu = [this](TComponent* c, QPoint at) { ShowVerbs(c, at); };
  FScroll->setWidget(FFormWindow);
  setCentralWidget(FScroll);

  FInspector = new TInspector(this);
  auto* dock = new QDockWidget(QStringLiteral("Object Inspector"), this);
  dock->setWidget(FInspector);
  addDockWidget(Qt::LeftDockWidgetArea, dock);

  BuildMenus();
  FSession.OnRootChanged = [this] { RootChanged(); };
  FSession.OnModified = [this] { UpdateTitle(); };
  // The session had its first form before the callbacks were set, so the windows are connected by
  // hand. The form window and inspector must exist by now.
  RootChanged();
  // The tabs are filled once, so classes registered after this point do not appear on them.
  FillPalette();
  resize(1100, 750);
}

TDesignerWindow::~TDesignerWindow() {
  // Cleared first, so that nothing the session does while it is destroyed calls back into this
  // window.
  FSession.OnRootChanged = nullptr;
  FSession.OnModified = nullptr;
  // The windows let go of the form before the session frees it.
  FFormWindow->SetForm(nullptr);
  FInspector->SetDesigner(nullptr);
}

void TDesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&New"), QKeySequence::New, this, [this] {
    if (MayDiscard()) FSession.FileNew();
  });
  file->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this, [this] {
    if (!MayDiscard()) return;
    const QString name = AskFileName(false, nullptr);
    // An empty name means the dialog was cancelled.
    if (!name.isEmpty()) FSession.FileOpen(name);
  });
  file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { SaveWithDialog(); });
  file->addAction(QStringLiteral("Save As &Text..."), this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save as text"), {},
                                                      QStringLiteral("Definitions (*.txt *.dfm)"));
    // The menu command fixes the format here, whatever extension the name has.
    if (!name.isEmpty()) FSession.FileSaveAs(name, sofText);
  });
  file->addAction(QStringLiteral("Save As &Binary..."), this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save as binary"), {},
                                                      QStringLiteral("Definitions (*.dfm *.bin)"));
    if (!name.isEmpty()) FSession.FileSaveAs(name, sofBinary);
  });
  file->addSeparator();
  // Goes through closeEvent, so leaving by the menu asks about unsaved changes as well.
  file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, this, [this] {
    FSession.Surface()->CutSelection();
    Repaint();
  });
  edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, [this] { FSession.Surface()->CopySelection(); });
  edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, [this] {
    FSession.Surface()->Paste();
    Repaint();
  });
  edit->addAction(QStringLiteral("&Delete"), this, [this] {
    FSession.Surface()->DeleteSelection();
    Repaint();
  });

  QMenu* report = menuBar()->addMenu(QStringLiteral("&Report"));
  report->addAction(QStringLiteral("&Run"), QKeySequence(Qt::Key_F9), this, [this] { FSession.RunReport(); });
}

void TDesignerWindow::RootChanged() {
  FFormWindow->SetForm(FSession.Root(), FSession.Surface());
  // The scroll area leaves its widget's size alone, so the form window has to take the new form's
  // size itself.
  FFormWindow->adjustSize();
  TFormDesigner* designer = FSession.Designer();
  // These handlers sit on the designer, so they are set again for whichever designer comes with a
  // new root.
  designer->OnSelectionChanged = [this] {
    FInspector->Refresh();
    Repaint();
  };
  designer->OnShowObjectInspector = [this] {
    FInspector->show();
    FInspector->raise();
  };
  FInspector->SetDesigner(designer);
  UpdateTitle();
}

void TDesignerWindow::Repaint() { FFormWindow->update(); }

void TDesignerWindow::UpdateTitle() {
  setWindowTitle(FSession.Title());
  // A modification can change a value the inspector is showing, so it is read again along with the
  // title.
  FInspector->Refresh();
}

void TDesignerWindow::FillPalette() {
  FPalette->clear();
  for (const QString& page : PalettePages()) {
    auto* bar = new QToolBar(FPalette);
    for (const TClassInfo* cls : PaletteClasses(page)) {
      // The surface is looked up at the click, so a button built for an earlier form places its
      // component on the current one.
      QAction* a = bar->addAction(cls->Name(), this, [this, cls] {
        if (cls->CanCreate()) FSession.Surface()->SetPlacing(cls);
      });
      a->setEnabled(cls->CanCreate());
      a->setToolTip(cls->CanCreate() ? cls->Name()
                                     : cls->Name() + QStringLiteral(" (placed by applications in their own windows)"));
    }
    FPalette->addTab(bar, page);
  }
}

// Returns nothing: whether the save succeeded shows only in the document's Modified flag, which
// MayDiscard reads.
void TDesignerWindow::SaveWithDialog() {
  if (!FSession.Document().FileName().isEmpty()) {
    FSession.FileSave();
    return;
  }
  TStreamOriginalFormat format = sofText;
  const QString name = AskFileName(true, &format);
  if (!name.isEmpty()) FSession.FileSaveAs(name, format);
}

QString TDesignerWindow::AskFileName(bool save, TStreamOriginalFormat* format) {
  const QString filter = QStringLiteral("Text definitions (*.txt *.dfm);;Binary definitions (*.dfm *.bin)");
  QString chosen;
  const QString name = save ? QFileDialog::getSaveFileName(this, QStringLiteral("Save"), {}, filter, &chosen)
                            : QFileDialog::getOpenFileName(this, QStringLiteral("Open"), {}, filter, &chosen);
  // The chosen filter decides, not the extension, since *.dfm stands in both. The test relies on
  // the label's first word, so the filter text and this line have to change together. Opening
  // passes no format.
  if (format) *format = chosen.startsWith(QStringLiteral("Binary")) ? sofBinary : sofText;
  return name;
}

void TDesignerWindow::ShowVerbs(TComponent* component, QPoint globalPos) {
  // A fresh editor for every opening of the menu, as for every double-click.
  auto editor = std::shared_ptr<TComponentEditor>(GetComponentEditor(component, FSession.Designer()));
  QMenu menu(this);
  const Integer count = editor->GetVerbCount();
  // Each action keeps its own copy of the index and a share of the editor, which therefore lives
  // as long as the menu can call it.
  for (Integer i = 0; i < count; ++i)
    menu.addAction(editor->GetVerb(i), this, [editor, i] {
      // An exception must not travel through Qt's event handling, so it is reported right here.
      try {
        editor->ExecuteVerb(i);
      } catch (...) {
        Application()->HandleException(nullptr);
      }
    });
  if (count > 0) menu.addSeparator();
  menu.addAction(QStringLiteral("Cut"), this, [this] { FSession.Surface()->CutSelection(); });
  menu.addAction(QStringLiteral("Copy"), this, [this] { FSession.Surface()->CopySelection(); });
  menu.addAction(QStringLiteral("Delete"), this, [this] { FSession.Surface()->DeleteSelection(); });
  // Blocks until the menu closes. The chosen command may have deleted the component, so it is not
  // used after this; the one repaint below serves every command.
  menu.exec(globalPos);
  Repaint();
}

// True when the open form may be dropped: it is unmodified, the user answered No, or a Yes led to
// a completed save.
bool TDesignerWindow::MayDiscard() {
  if (!FSession.Document().Modified()) return true;
  const Integer answer = Application()->MessageBox(
      QStringLiteral("Save changes to %1?").arg(FSession.Root()->Name()), QStringLiteral("Qel Designer"),
      MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) {
    SaveWithDialog();
    // The file dialog may have been cancelled or the save may have failed; the form then still
    // counts as modified and is kept.
    return !FSession.Document().Modified();
  }
  return true;
}

// Ignoring the event keeps the window open.
void TDesignerWindow::closeEvent(QCloseEvent* event) {
  if (MayDiscard())
    event->accept();
  else
    event->ignore();
}

} // namespace qel
