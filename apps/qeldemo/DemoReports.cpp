#include "apps/qeldemo/DemoReports.h"

#include "engine/WmrRep.h"
#include "labels/WmrCtrl.h"
#include "output/QelDump.h"
#include "output/QelFile.h"
#include "output/QelPrinter.h"
#include "platform/classes/Streaming.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiDevice.h"
#include "platform/printers/Printers.h"
#include "platform/printers/PrnPdf.h"
#include "data/WmrVarKinds.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace qel::demo {

namespace {

// The database classes a definition names are the application's to make known.
void RegisterDemoClasses() {
  static const bool done = (RegisterWmrRepClasses(), RegisterWmrVarClasses(), RegisterWmrCtrlClasses(),
                            RegisterClasses({&TForm::StaticClass(), &TDataSource::StaticClass(),
                                             &TQelSqlQuery::StaticClass()}),
                            true);
  (void)done;
}

// The event handlers the definitions name, as an application provides them.
void DefineHandlers(TComponent& form) {
  // "Page N of M": the page count is known in the second of two passes.
  form.DefineMethod<TGetDataEvent>(QStringLiteral("PageOfPagesGetData"), [](TWmrVar* var) {
    auto* page = dynamic_cast<TWmrPage*>(var->Parent());
    if (!page) return;
    var->SetAsString(QStringLiteral("Page %1 of %2").arg(page->PageNumber()).arg(page->PageCount()));
  });
  // The order lines of the order being printed. Both queries are sorted by order number, so the
  // lines are walked once alongside the orders instead of running a query per order.
  const auto linesOfOrder = [&form](TObject* sender, bool start) {
    auto* band = dynamic_cast<TWmrSubDataBand*>(sender);
    auto* lines = dynamic_cast<TDataSet*>(form.FindComponent(QStringLiteral("LinesQuery")));
    auto* orders = dynamic_cast<TDataSet*>(form.FindComponent(QStringLiteral("OrdersQuery")));
    if (!band || !lines || !orders) throw Exception(QStringLiteral("The invoice lacks its orders or lines"));
    const Int64 order = orders->FieldByName(QStringLiteral("order_no"))->AsInteger();
    const auto lineOrder = [lines] { return lines->FieldByName(QStringLiteral("order_id"))->AsInteger(); };
    if (!lines->Active()) lines->Open();
    if (start) {
      // A second pass starts the orders again, and the lines with them.
      if (lines->Eof() || lineOrder() > order) lines->First();
      while (!lines->Eof() && lineOrder() < order) lines->Next();
    } else {
      lines->Next();
    }
    band->SetDataIsFinished(lines->Eof() || lineOrder() != order);
  };
  form.DefineMethod<TNotifyEvent>(QStringLiteral("LinesDataStart"),
                                  [linesOfOrder](TObject* sender) { linesOfOrder(sender, true); });
  form.DefineMethod<TNotifyEvent>(QStringLiteral("LinesDataSkip"),
                                  [linesOfOrder](TObject* sender) { linesOfOrder(sender, false); });
}

template <class T>
T* FindOfClass(TComponent& owner) {
  for (Integer i = 0; i < owner.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<T*>(owner.Components(i))) return c;
  return nullptr;
}

TPdfPrinterBackend& SelectPdfPrinter() {
  TPrinter& printer = Printer();
  for (const auto& backend : printer.Backends()) {
    auto* pdf = dynamic_cast<TPdfPrinterBackend*>(backend.get());
    if (!pdf) continue;
    const Integer index = static_cast<Integer>(printer.Printers().indexOf(pdf->PrinterNames().front()));
    if (index < 0) break;
    printer.SetPrinterIndex(index);
    return *pdf;
  }
  throw Exception(QStringLiteral("The PDF printer is not set up (%1 is empty)")
                      .arg(QLatin1String(TPdfPrinterBackend::EnvironmentVariable)));
}

void ListFile(TQelQelFile& file, const QString& path) {
  QFile listing(path);
  if (!listing.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Cannot write %1: %2").arg(path, listing.errorString()));
  QTextStream out(&listing);
  if (!QelDumpFile(file, out)) throw Exception(QStringLiteral("%1 does not list whole").arg(path));
}

// Plays a page on the raster device at 96 dpi, as a preview paints it.
void DrawPng(TQelQelFile& file, Integer page, const QString& path) {
  const HDC dc = CreateRasterDC(816, 1056, 96, 96);
  TQelDeviceContext sink;
  sink.SetDC(dc);
  file.SendPage(&sink, page);
  GdiFlushDC(dc);
  const bool ok = DeviceOfDCAs<RasterDevice>(dc)->Image().save(path);
  DeleteDC(dc);
  if (!ok) throw Exception(QStringLiteral("Cannot write %1").arg(path));
}

void PrintPdf(TQelQelFile& file, TPdfPrinterBackend& pdf, const QString& path) {
  TQelPrinter loop;
  file.SendPages(&loop, 1, file.Pages().Count());
  if (!loop.ExceptionText().isEmpty()) throw Exception(QStringLiteral("Printing: %1").arg(loop.ExceptionText()));
  // The PDF printer names its files after the job's title; the demo's outputs follow the report.
  const QString written = pdf.LastFileName();
  if (written.isEmpty() || !QFile::exists(written)) throw Exception(QStringLiteral("The PDF printer wrote no file"));
  if (written != path) {
    QFile::remove(path);
    if (!QFile::rename(written, path)) throw Exception(QStringLiteral("Cannot move %1 to %2").arg(written, path));
  }
}

} // namespace

DemoReportResult RunDemoReport(const DemoReportSpec& spec, const QString& reportsDir, const QString& outDir) {
  RegisterDemoClasses();
  TPdfPrinterBackend& pdf = SelectPdfPrinter();
  const QString base = outDir + QLatin1Char('/') + spec.Name;
  const QString qelPath = base + QStringLiteral(".qel");

  TComponentPtr<TForm> form(NewComponent<TForm>(nullptr));
  DefineHandlers(*form);
  LoadRootFromFile(reportsDir + QLatin1Char('/') + spec.Name + QStringLiteral(".txt"), form.get());
  TWmrReport* report = FindOfClass<TWmrReport>(*form);
  if (!report || !report->Page())
    throw Exception(QStringLiteral("%1.txt holds no report with a page").arg(spec.Name));
  TWmrPage* page = report->Page();
  page->SetQelFileName(qelPath);
  page->PageSetup()->SetDestination(destFile);
  QFile::remove(qelPath);

  // The run goes on past a record that fails; the demo counts that as a failure all the same.
  QStringList errors;
  Application()->OnException = TExceptionEvent([&errors](TObject*, const std::exception& e) {
    errors << QString::fromUtf8(e.what());
  });
  DemoReportResult result;
  QElapsedTimer timer;
  timer.start();
  report->Run();
  result.RunSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  Application()->OnException.Clear();
  if (!errors.isEmpty()) throw Exception(QStringLiteral("%1: %2").arg(spec.Name, errors.join(QStringLiteral("; "))));
  result.Records = page->Records();

  TQelQelFile file;
  file.LoadFromFile(qelPath);
  result.Pages = file.Pages().Count();
  ListFile(file, base + QStringLiteral("-listing.txt"));
  for (int p = 1; p <= std::min(spec.PngPages, result.Pages); ++p)
    DrawPng(file, p, base + QStringLiteral("-page%1.png").arg(p));
  timer.restart();
  PrintPdf(file, pdf, base + QStringLiteral(".pdf"));
  result.PrintSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

  if (spec.Rtf) {
    // The same definition run again as a rich-text document.
    const QString rtfPath = base + QStringLiteral(".rtf");
    QFile::remove(rtfPath);
    page->SetOutputType(otRichText);
    page->SetRtfFile(rtfPath);
    Application()->OnException = TExceptionEvent([&errors](TObject*, const std::exception& e) {
      errors << QString::fromUtf8(e.what());
    });
    report->Run();
    Application()->OnException.Clear();
    if (!errors.isEmpty())
      throw Exception(QStringLiteral("%1 as RTF: %2").arg(spec.Name, errors.join(QStringLiteral("; "))));
    if (!QFile::exists(rtfPath)) throw Exception(QStringLiteral("%1 wrote no RTF document").arg(spec.Name));
  }
  return result;
}

} // namespace qel::demo
