// The report designer: lets the design library register its components, editors and tools, and
// opens an empty form (or the definition named on the command line; --palette lists
// the registered palette and stops).
#include "apps/qeldesigner/DesignerWindow.h"
#include "design/QelFormWindow.h"
#include "package/QelPkg.h"
#include "platform/ide/Clipboard.h"
#include "platform/ide/Dialogs.h"
#include "viewer/QelWindows.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qel::Application()->SetTitle(QStringLiteral("Qel Designer"));
  qel::SetClipboard(qel::NewSystemClipboard());
  // Message boxes, the viewer that Run shows its pages in, and windows for the tool forms.
  qel::QelInstallViewerWindows();
  qel::QelInstallFormWindows();
  qel::ShowExceptionsAsMessages();
  qel_register();
  qel::RegisterDataAccessPalette();
  // --palette: list what the design library registered and stop.
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--palette")) {
    for (const QString& page : qel::PalettePages()) {
      std::printf("%s:", page.toUtf8().constData());
      for (const qel::TClassInfo* cls : qel::PaletteClasses(page)) std::printf(" %s", cls->Name().toUtf8().constData());
      std::printf("\n");
    }
    return 0;
  }
  qel::TDesignerWindow window;
  if (argc > 1) window.Session().FileOpen(QString::fromLocal8Bit(argv[1]));
  window.show();
  return app.exec();
}
