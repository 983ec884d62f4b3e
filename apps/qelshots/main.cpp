// qelshots OUTDIR FILE.qel...: the viewer window showing the first page of each page file, saved
// as OUTDIR/viewer-NAME.png, and the print dialog as OUTDIR/print-dialog.png. Rendered offscreen
// unless a display is given.
#include "viewer/QelPrintDlg.h"
#include "viewer/QelViewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QRadioButton>

#include <cstdio>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: qelshots OUTDIR FILE.qel...\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    const QString file = QString::fromLocal8Bit(argv[i]);
    auto* viewer = new qel::TQelViewer();
    viewer->resize(820, 900);
    try {
      viewer->CurrentPreview()->LoadFromFile(file);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
      ++failed;
      delete viewer;
      continue;
    }
    viewer->SetZoom(qel::azWidth);
    viewer->UpdatePage();
    viewer->show();
    QApplication::processEvents();
    const QString png = out.filePath(QStringLiteral("viewer-%1.png").arg(QFileInfo(file).completeBaseName()));
    if (!viewer->grab().save(png)) ++failed;
    if (i == 2) {
      qel::TQelPrintDestination dialog;
      dialog.Preview = viewer->CurrentPreview();
      dialog.QelPrinterSetup = viewer->CurrentPreview()->QelPrinterSetup();
      dialog.show();
      dialog.rangePages->click();
      QApplication::processEvents();
      if (!dialog.grab().save(out.filePath(QStringLiteral("print-dialog.png")))) ++failed;
    }
    viewer->close();
    delete viewer;
  }
  return failed == 0 ? 0 : 1;
}
