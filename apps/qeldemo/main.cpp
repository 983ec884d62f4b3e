// The demonstration program: runs the two sample reports from their stored definitions over the
// demo database and writes, into the folder given (default ./out):
//   demo.sqlite                  the database, made on the first run
//   invoice.qel, sales.qel       the recorded pages of each report
//   NAME-listing.txt             each Qel file's record listing (the qeldump format)
//   NAME.pdf                     each Qel file printed through the PDF printer
//   NAME-pageN.png               its first pages played on the raster device at 96 dpi
//   sales.rtf                    the listing run again as an RTF document
#include "apps/qeldemo/DemoDatabase.h"
#include "apps/qeldemo/DemoReports.h"

#include "platform/printers/Printers.h"
#include "platform/printers/PrnPdf.h"
#include "platform/rtl/RtlExceptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#ifndef QELDEMO_REPORTS
#define QELDEMO_REPORTS "reports"
#endif

using namespace qel;
using namespace qel::demo;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Runs the sample reports over the demo database."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the outputs go (default ./out)."));
  const QCommandLineOption orders(QStringLiteral("orders"),
                                  QStringLiteral("Orders in a database made now (default 300)."), QStringLiteral("n"),
                                  QStringLiteral("300"));
  const QCommandLineOption reports(QStringLiteral("reports"), QStringLiteral("The folder of report definitions."),
                                   QStringLiteral("folder"), QStringLiteral(QELDEMO_REPORTS));
  parser.addOption(orders);
  parser.addOption(reports);
  parser.process(app);

  bool numberOk = false;
  const int orderCount = parser.value(orders).toInt(&numberOk);
  if (!numberOk || orderCount < 1 || orderCount > 1000000) {
    std::fprintf(stderr, "qeldemo: --orders takes a number from 1 to 1000000\n");
    return 2;
  }
  const QStringList args = parser.positionalArguments();
  const QString dir = QDir(args.isEmpty() ? QStringLiteral("out") : args.front()).absolutePath();
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "qeldemo: cannot make the folder %s\n", qPrintable(dir));
    return 1;
  }
  // The PDF printer writes into the output folder; it is listed when the printers are first asked for.
  qputenv(TPdfPrinterBackend::EnvironmentVariable, QFile::encodeName(dir));
  try {
    const DemoDatabaseInfo db = OpenDemoDatabase(dir + QStringLiteral("/demo.sqlite"), orderCount);
    std::printf("%s %s/demo.sqlite: %d customers, %d orders, %d order lines\n", db.Created ? "made" : "opened",
                qPrintable(dir), db.Customers, db.Orders, db.Lines);
    const DemoReportSpec specs[] = {
        {QStringLiteral("invoice"), 2, false},
        {QStringLiteral("sales"), 1, true},
    };
    for (const DemoReportSpec& spec : specs) {
      const DemoReportResult r = RunDemoReport(spec, parser.value(reports), dir);
      std::printf("%-8s %5d pages %6d records  run %.2f s, PDF %.2f s\n", qPrintable(spec.Name), r.Pages, r.Records,
                  r.RunSeconds, r.PrintSeconds);
    }
    CloseDemoDatabase();
    std::printf("wrote %s\n", qPrintable(dir));
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "qeldemo: %s\n", e.what());
    return 1;
  }
}
