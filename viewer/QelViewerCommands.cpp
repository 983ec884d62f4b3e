// The viewer's commands: pages and the go-to dialog, open, save and close with the rules for a file
// both previews share, stopping and closing while the file is generated, and the help texts.
#include "viewer/QelViewer.h"

#include "output/QelPaper.h"
#include "output/WmrConst.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlFiles.h"
#include "platform/rtl/RtlFormat.h"
#include "viewer/QelPrintDlg.h"
#include "viewer/QelViewer_p.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace qel {

using viewer_detail::Guarded;

// Like the three paging commands after it, this moves only the current preview and then calls
// UpdatePage. The move has to come first, so that UpdatePage finds the new page already set.
void TQelViewer::firstpageClick() {
  FCurrentPreview->FirstPage();
  UpdatePage();
}

void TQelViewer::PreviousPageClick() {
  FCurrentPreview->PriorPage();
  UpdatePage();
}

void TQelViewer::NextPageClick() {
  FCurrentPreview->NextPage();
  UpdatePage();
}

void TQelViewer::LastPageClick() {
  FCurrentPreview->LastPage();
  UpdatePage();
}

// The dialog is modal and lives on the stack. Leaving it by anything but acceptance returns before
// the entry is read, so the page stays as it was.
void TQelViewer::GotoPage1Click() {
  TQelGotoPage dialog(this);
  dialog.Label1->setText(LoadStr(WmrMsg::GoToPage));
  dialog.setWindowTitle(LoadStr(WmrMsg::PageMovement));
  dialog.Button1->setText(LoadStr(WmrMsg::Go));
  dialog.Button2->setText(LoadStr(WmrMsg::GoToCancel));
  if (dialog.exec() != QDialog::Accepted) return;
  // An empty entry is not a number: the conversion error reaches the exception handler.
  const Integer n = StrToInt(dialog.PageNum->text());
  // An entry outside the pages is clamped instead of refused. With 10 pages, 4 goes to SetPage(4),
  // 10 and 25 go to LastPage, and 0 and -3 go to FirstPage. The upper bound is tested first, so
  // with a count of 0 even an entry of 0 goes to LastPage.
  const Integer count = FCurrentPreview->PageCount();
  if (n >= count) FCurrentPreview->LastPage();
  else if (n > 0) FCurrentPreview->SetPage(n);
  else FCurrentPreview->FirstPage();
  UpdatePage();
}

void TQelViewer::KeyboardHelp1Click() {
  static const char* const lines[] = {"Keyboard Navigation in the QEL Previewer",
                                      "",
                                      "UP - scroll current page up one line",
                                      "CTRL-UP - scroll current page up one screenful within the page",
                                      "DOWN - scroll current page down one line",
                                      "CTRL-DOWN - scroll current page down one screenful within the page",
                                      "PGUP - move to previous page",
                                      "CTRL-PGUP - move to first page",
                                      "PGDN - move to next page",
                                      "CTRL-PGDN - move to last page",
                                      "RIGHT - incremental movement right",
                                      "CTRL-RIGHT - move one screenful to the right",
                                      "LEFT - incremental movement left",
                                      "CTRL-LEFT - move one screenful to the left",
                                      "HOME - move screen to left edge of page",
                                      "END - move screen to right edge of page"};
  QStringList text;
  for (const char* line : lines) text << QString::fromLatin1(line);
  Application()->MessageBox(text.join(QLatin1Char('\n')), Application()->Title(), MB_OK);
}

// Only a left press with Ctrl held shows the version. Other presses on the tool bar's background
// do nothing here.
void TQelViewer::ToolBarMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (button == Qt::LeftButton && modifiers.testFlag(Qt::ControlModifier))
    Application()->MessageBox(QStringLiteral("Qel Reporter Version ") + QelVersion(), Application()->Title(), MB_OK);
}

// ---- files

void TQelViewer::Open1Click() {
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Qel File (*.qel)"), QStringLiteral("All Files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("qel"));
  if (!QelViewerDir.isEmpty()) dialog.setDirectory(QelViewerDir);
  dialog.selectFile(QStringLiteral("QelFile.qel"));
  // Cancelling returns before the preview is touched, so the file it shows stays open.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // A file the other preview shows too stays with it.
  if (SharedFile()) FCurrentPreview->Filer().SetQelFile(nullptr);
  FCurrentPreview->LoadFromFile(dialog.selectedFiles().constFirst());
  UpdatePage();
}

// Writes the current preview's file under a chosen name. A preview without a file ends the command
// before a dialog appears.
void TQelViewer::Save1Click() {
  TQelQelFile* file = FCurrentPreview->QelFile();
  if (!file) return;
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // With this option the dialog accepts the name of an existing file without asking.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("Qel File (*.qel)"));
  if (!QelViewerDir.isEmpty()) dialog.setDirectory(QelViewerDir);
  dialog.selectFile(file->FileName().isEmpty() ? QStringLiteral("QelFile.qel") : file->FileName());
  // Picking a filter rewrites the proposed name with the .qel extension, so report.txt becomes
  // report.qel. The folder is cut off first, which leaves a bare name for the folder the dialog is
  // showing. The dialog is also the connection's context object, so the connection ends with it.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString&) {
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) dialog.selectFile(ChangeFileExt(ExtractFileName(chosen.constFirst()), QStringLiteral(".qel")));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Whatever the user typed, the file is written as a Qel file.
  FCurrentPreview->SaveToFile(ChangeFileExt(dialog.selectedFiles().constFirst(), QStringLiteral(".qel")));
}

// Closes the file of the current preview only. If the other preview shows the same file, it is
// merely detached here, because freeing it would leave that preview with a dangling pointer.
// Otherwise ReleaseQelFile gives up ownership and reset() frees the file.
void TQelViewer::Close1Click() {
  if (!SharedFile()) FCurrentPreview->Filer().ReleaseQelFile().reset();
  FCurrentPreview->Filer().SetQelFile(nullptr);
  // Detaching is followed by a repaint request, so that the closed page does not stay on the
  // screen.
  FCurrentPreview->viewport()->update();
  UpdatePage();
}

// ---- stopping and closing

void TQelViewer::StopClick() {
  // Guarded catches an exception from the handler, so the two steps below still run and the viewer
  // leaves its generating state.
  if (OnAbort) Guarded([this] { OnAbort(nullptr); });
  // The handler is dropped once it has been called, so closing the window after a stop does not
  // call it a second time.
  OnAbort.Clear();
  SetGenerating(false);
}

// Ends a running generation before the window goes. The order matters: the producer is told to
// abort first, then the generating state is cleared, then Closed() cuts the link to the file, and
// only then is the event accepted.
void TQelViewer::closeEvent(QCloseEvent* event) {
  // The print loop runs inside the preview: the window stays until it has finished.
  if (FViewerMode.Contains(vmPrinting)) {
    // An ignored close event keeps the window open with nothing changed, so the user can close it
    // again after printing.
    event->ignore();
    return;
  }
  // Unlike StopClick, this calls the handler only while a file is being generated. A handler left
  // over from a finished run is cleared without being called.
  if (FGenerating && OnAbort) Guarded([this] { OnAbort(nullptr); });
  OnAbort.Clear();
  SetGenerating(false);
  // From now on a producer no longer writes into the file, which goes with the window.
  Closed();
  event->accept();
  // The loop pointer is null unless the viewer is running modally. quit() only marks the loop to
  // end, so its exec() returns after this handler has finished.
  if (FModalLoop) FModalLoop->quit();
}

} // namespace qel
