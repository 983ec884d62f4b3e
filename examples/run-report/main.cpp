// qel_run_report DEFINITION DATABASE PDF: loads a stored report definition, opens the SQLite
// database under the connection name the definition's queries use ("demo"), and runs the report
// straight to the PDF printer, which writes PDF. For example, the sales listing of the
// demonstration over the database qeldemo made:
//   qel_run_report apps/qeldemo/reports/sales.txt out/demo.sqlite sales.pdf
#include <data/WmrVarKinds.h>
#include <engine/WmrRep.h>
#include <platform/classes/Streaming.h>
#include <platform/controls/Forms.h>
#include <platform/printers/Printers.h>
#include <platform/printers/PrnPdf.h>

#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdio>

using namespace qel;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: qel_run_report DEFINITION DATABASE PDF\n");
    return 2;
  }
  const QString definition = QString::fromLocal8Bit(argv[1]);
  const QString database = QString::fromLocal8Bit(argv[2]);
  const QString pdf = QString::fromLocal8Bit(argv[3]);
  if (!QFile::exists(database)) {
    std::fprintf(stderr, "qel_run_report: no database %s\n", argv[2]);
    return 1;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
  db.setDatabaseName(database);
  if (!db.open()) {
    std::fprintf(stderr, "qel_run_report: %s\n", qPrintable(db.lastError().text()));
    return 1;
  }
  // The PDF printer is listed when the printers are first asked for; it is the one to print on.
  qputenv(TPdfPrinterBackend::EnvironmentVariable, QFile::encodeName(pdf));
  TPrinter& printer = Printer();
  printer.SetPrinterIndex(static_cast<Integer>(printer.Printers().indexOf(TPdfPrinterBackend::DefaultName)));

  try {
    TComponentPtr<TForm> form(NewComponent<TForm>(nullptr));
    // The handler the sales listing's page footer names.
    form->DefineMethod<TGetDataEvent>(QStringLiteral("PageOfPagesGetData"), [](TWmrVar* var) {
      if (auto* page = dynamic_cast<TWmrPage*>(var->Parent()))
        var->SetAsString(QStringLiteral("Page %1 of %2").arg(page->PageNumber()).arg(page->PageCount()));
    });
    LoadRootFromFile(definition, form.get());
    TWmrReport* report = nullptr;
    for (Integer i = 0; i < form->ComponentCount() && !report; ++i)
      report = dynamic_cast<TWmrReport*>(form->Components(i));
    if (!report || !report->Page()) {
      std::fprintf(stderr, "qel_run_report: %s holds no report\n", argv[1]);
      return 1;
    }
    report->Page()->PageSetup()->SetDestination(destPrinter);
    report->Run();
    std::printf("%s: %d pages printed to %s\n", argv[1], report->Page()->PageCount(), argv[3]);
    return QFile::exists(pdf) ? 0 : 1;
  } catch (const Exception& e) {
    std::fprintf(stderr, "qel_run_report: %s\n", e.what());
    return 1;
  }
}
