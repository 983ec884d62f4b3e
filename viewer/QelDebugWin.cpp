/*
 * Keeps one debug window for the whole program and feeds it from the status list.
 * QelInstallDebugWindow registers a callback that creates the window with the first line and
 * passes this and later lines to ShowStatus. The list widget is the only store of the lines, and
 * SaveLines reads them back from it.
 */
#include "viewer/QelDebugWin.h"

#include "output/QelDeb.h"
#include "platform/rtl/RtlExceptions.h"
#include "viewer/QelViewer_p.h"

#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>

namespace qel {

namespace {

std::unique_ptr<TQelDebugForm>& TheForm() {
  static std::unique_ptr<TQelDebugForm> form;
  return form;
}

} // namespace

TQelDebugForm::TQelDebugForm() {
  setObjectName(QStringLiteral("QelDebugForm"));
  setWindowTitle(QStringLiteral("QelDebugForm"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  MyList = new QListWidget(this);
  MyList->setObjectName(QStringLiteral("QelDebugList"));
  layout->addWidget(MyList);
  resize(400, 300);
  // SaveLines can raise, and Qt does not support exceptions leaving a slot, so the call goes
  // through Guarded.
  connect(MyList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { viewer_detail::Guarded([this] { SaveToLog(); }); });
}

void TQelDebugForm::ShowStatus(const QString& text) {
  show();
  MyList->addItem(text);
  repaint();
}

void TQelDebugForm::SaveToLog() {
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A cancelled dialog writes nothing; the empty check protects constFirst, which needs at least
  // one entry.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveLines(dialog.selectedFiles().constFirst());
}

// Replaces what the file held. Without the Text flag, line ends stay a single \n on each platform:
// the lines "a" and "bc" give 5 bytes.
void TQelDebugForm::SaveLines(const QString& fileName) const {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  QByteArray text;
  for (int i = 0; i < MyList->count(); ++i) text += MyList->item(i)->text().toUtf8() + '\n';
  // QFile buffers writes, so a full disk may show only at the flush; both results are checked.
  if (file.write(text) != text.size() || !file.flush())
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

TQelDebugForm* QelDebugForm() { return TheForm().get(); }

void QelInstallDebugWindow() {
  SetQelStatusView([](const QString& line) {
    if (!TheForm()) TheForm() = std::make_unique<TQelDebugForm>();
    TheForm()->ShowStatus(line);
  });
}

// The callback stays installed, so a later line makes a new window. Call this while the
// QApplication still exists, because the static pointer would otherwise destroy the widget at
// program exit.
void QelFreeDebugWindow() { TheForm().reset(); }

} // namespace qel
