// qel_report_bench [--records N]: the report benchmark. One fixture, kept as it is so that other
// report writers can run the same work: a stored report (bench/ReportBench.txt) whose records
// have four short text columns (an id, a name, a city and an amount formatted "#,##0.00"), a
// page header with a title and a page footer "Page N of M" (two passes), on Letter paper
// recorded at 96 ppi, read from a SQLite file the benchmark makes.
//
// Without --records it runs 10,000, 50,000 and 500,000 records, each in a process of its own so
// that each peak resident memory is its own, and prints per count: records and pages per second
// of generation into a Qel file, pages per second of printing that file through the PDF printer,
// the peak resident memory, the bytes of Qel file per page, and the same pages drawn directly
// with QPainter into a QPdfWriter (the platform's floor) with our rates as ratios to it.
#include "bench/BenchSupport.h"
#include "data/WmrVar.h"
#include "data/WmrVarKinds.h"
#include "engine/WmrRep.h"
#include "labels/WmrCtrl.h"
#include "output/QelFile.h"
#include "output/QelPrinter.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/graphics/Gdi.h"
#include "platform/printers/Printers.h"
#include "platform/printers/PrnPdf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace qel;
using bench::StatusKb;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

const char* const kCities[] = {"Port Avon", "Harrowgate", "Elmsford", "Kestwick", "Southmere", "Lydbrook",
                               "Wexcombe", "Eastleigh Vale", "Marlow Fen", "Cranmoor", "Westbury Cross",
                               "Tillingham", "Saltcote", "Redcliffe", "Ashby Magna", "Northwold"};

[[noreturn]] void Fail(const QString& what) {
  std::fprintf(stderr, "qel_report_bench: %s\n", qPrintable(what));
  std::exit(1);
}

void MakeDatabase(const QString& path, int records) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
  db.setDatabaseName(path);
  if (!db.open()) Fail(db.lastError().text());
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(30), city VARCHAR(20), "
                             "amount MONEY)")))
    Fail(q.lastError().text());
  db.transaction();
  q.prepare(QStringLiteral("INSERT INTO customers VALUES (?, ?, ?, ?)"));
  for (int i = 1; i <= records; ++i) {
    q.addBindValue(i);
    q.addBindValue(QStringLiteral("Customer %1").arg(i));
    q.addBindValue(QString::fromLatin1(kCities[i % std::size(kCities)]));
    q.addBindValue(static_cast<double>((i * 7919LL) % 10000000) / 100.0);
    if (!q.exec()) Fail(q.lastError().text());
  }
  if (!db.commit()) Fail(db.lastError().text());
}

TPdfPrinterBackend& SelectPdfPrinter() {
  TPrinter& printer = Printer();
  for (const auto& backend : printer.Backends())
    if (auto* pdf = dynamic_cast<TPdfPrinterBackend*>(backend.get())) {
      printer.SetPrinterIndex(static_cast<Integer>(printer.Printers().indexOf(pdf->PrinterNames().front())));
      return *pdf;
    }
  Fail(QStringLiteral("the PDF printer is not listed"));
}

struct Figures {
  int Records = 0;
  int Pages = 0;
  double Generate = 0, Print = 0, Floor = 0;
  long long QelBytes = 0;
  long PeakKb = 0;
};

// The floor: the same pages drawn with QPainter into a QPdfWriter at the printer's resolution,
// the records read with a plain QSqlQuery. It knows the page count beforehand instead of counting
// in a first pass, which only favours it.
double DrawFloor(const QString& pdfPath, int records, int perPage, int pages, int dpi) {
  const auto t = Clock::now();
  QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench")));
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT id, name, city, amount FROM customers ORDER BY id"))) Fail(q.lastError().text());
  QPdfWriter writer(pdfPath);
  writer.setResolution(dpi);
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  const double k = dpi / 96.0;  // layout pixels to device pixels
  QFont title(QStringLiteral("Liberation Sans"));
  title.setPixelSize(qRound(21 * k));
  title.setBold(true);
  QFont body(QStringLiteral("Liberation Sans"));
  body.setPixelSize(qRound(13 * k));
  QLocale english(QLocale::English, QLocale::UnitedStates);
  const auto text = [&](double x, double y, double w, const QString& s, Qt::Alignment a) {
    painter.drawText(QRectF((48 + x) * k, (48 + y) * k, w * k, 18 * k), a | Qt::AlignBottom, s);
  };
  int page = 0, row = perPage;
  for (int r = 0; r < records && q.next(); ++r) {
    if (row == perPage) {
      if (page > 0) {
        writer.newPage();
      }
      ++page;
      row = 0;
      painter.setFont(title);
      text(0, 4, 720, QStringLiteral("Customer amounts"), Qt::AlignLeft);
      painter.setFont(body);
      text(260, 940, 200, QStringLiteral("Page %1 of %2").arg(page).arg(pages), Qt::AlignHCenter);
    }
    const double y = 48 + row * 18;
    text(0, y, 80, q.value(0).toString(), Qt::AlignLeft);
    text(100, y, 250, q.value(1).toString(), Qt::AlignLeft);
    text(360, y, 200, q.value(2).toString(), Qt::AlignLeft);
    text(560, y, 160, english.toString(q.value(3).toDouble(), 'f', 2), Qt::AlignRight);
    ++row;
  }
  painter.end();
  return Seconds(t);
}

Figures RunOne(int records) {
  QTemporaryDir dir;
  if (!dir.isValid()) Fail(QStringLiteral("no temporary folder"));
  const auto made = Clock::now();
  MakeDatabase(dir.filePath(QStringLiteral("bench.sqlite")), records);
  std::printf("%d records: database made in %.2f s\n", records, Seconds(made));

  qputenv(TPdfPrinterBackend::EnvironmentVariable, QFile::encodeName(dir.filePath(QStringLiteral("bench.pdf"))));
  TPdfPrinterBackend& pdf = SelectPdfPrinter();
  RegisterWmrRepClasses();
  RegisterWmrVarClasses();
  RegisterWmrCtrlClasses();
  RegisterClasses({&TForm::StaticClass(), &TDataSource::StaticClass(), &TQelSqlQuery::StaticClass()});
  TComponentPtr<TForm> form(NewComponent<TForm>(nullptr));
  form->DefineMethod<TGetDataEvent>(QStringLiteral("PageOfPagesGetData"), [](TWmrVar* var) {
    auto* page = static_cast<TWmrPage*>(var->Parent());
    var->SetAsString(QStringLiteral("Page %1 of %2").arg(page->PageNumber()).arg(page->PageCount()));
  });
  LoadRootFromFile(QStringLiteral(QEL_REPORT_BENCH_DEFINITION), form.get());
  auto* report = static_cast<TWmrReport*>(form->FindComponent(QStringLiteral("BenchReport")));
  const QString qelPath = dir.filePath(QStringLiteral("bench.qel"));
  report->Page()->SetQelFileName(qelPath);
  Application()->OnException = TExceptionEvent([](TObject*, const std::exception& e) { Fail(QString::fromUtf8(e.what())); });

  Figures f;
  f.Records = records;
  auto t = Clock::now();
  report->Run();
  f.Generate = Seconds(t);
  std::printf("%d records: generated, resident %ld kB\n", records, StatusKb("VmRSS"));
  f.QelBytes = QFileInfo(qelPath).size();

  {
    TQelQelFile file;
    file.LoadFromFile(qelPath);
    f.Pages = file.Pages().Count();
    t = Clock::now();
    TQelPrinter loop;
    file.SendPages(&loop, 1, f.Pages);
    f.Print = Seconds(t);
    if (!loop.ExceptionText().isEmpty()) Fail(loop.ExceptionText());
    if (!QFileInfo::exists(pdf.LastFileName())) Fail(QStringLiteral("no PDF was written"));
  }
  std::printf("%d records: printed, resident %ld kB\n", records, StatusKb("VmRSS"));
  f.PeakKb = StatusKb("VmHWM");
  form.reset();

  const int dpi = GetDeviceCaps(Printer().Handle(), LOGPIXELSY);
  const int perPage = (records + f.Pages - 1) / std::max(f.Pages, 1);
  f.Floor = DrawFloor(dir.filePath(QStringLiteral("floor.pdf")), records, perPage, f.Pages, dpi);
  return f;
}

double Rate(double count, double seconds) { return seconds > 0 ? count / seconds : 0; }

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int at = static_cast<int>(args.indexOf(QStringLiteral("--records")));
  if (at > 0 && at + 1 < args.size()) {
    const Figures f = RunOne(args[at + 1].toInt());
    std::printf("figures %d %d %.6f %.6f %.6f %lld %ld\n", f.Records, f.Pages, f.Generate, f.Print, f.Floor,
                f.QelBytes, f.PeakKb);
    return 0;
  }

  std::vector<Figures> all;
  for (int records : {10000, 50000, 500000}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--records"), QString::number(records)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) Fail(QStringLiteral("the run of %1 records failed").arg(records));
    for (const QString& line : QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
      if (!line.startsWith(QStringLiteral("figures "))) {
        if (!line.isEmpty()) std::printf("%s\n", qPrintable(line));
        continue;
      }
      const QStringList v = line.split(QLatin1Char(' '));
      Figures f;
      f.Records = v[1].toInt();
      f.Pages = v[2].toInt();
      f.Generate = v[3].toDouble();
      f.Print = v[4].toDouble();
      f.Floor = v[5].toDouble();
      f.QelBytes = v[6].toLongLong();
      f.PeakKb = v[7].toLong();
      all.push_back(f);
    }
    std::fflush(stdout);
  }

  std::printf("\n%8s %7s | %11s %9s | %9s | %9s | %8s %8s | %8s %10s\n", "records", "pages", "gen rec/s", "gen pg/s",
              "print pg/s", "floor pg/s", "print/fl", "total/fl", "peak MB", "Qel B/page");
  for (const Figures& f : all) {
    const double total = Rate(f.Pages, f.Generate + f.Print);
    const double floor = Rate(f.Pages, f.Floor);
    std::printf("%8d %7d | %11.0f %9.1f | %10.1f | %10.1f | %8.2f %8.2f | %8.1f %10lld\n", f.Records, f.Pages,
                Rate(f.Records, f.Generate), Rate(f.Pages, f.Generate), Rate(f.Pages, f.Print), floor,
                floor > 0 ? Rate(f.Pages, f.Print) / floor : 0, floor > 0 ? total / floor : 0, f.PeakKb / 1024.0,
                f.Pages > 0 ? f.QelBytes / f.Pages : 0);
  }
  std::printf("gen: generation into the Qel file (both passes); print: that file through the PDF printer;\n"
              "total/fl: generation and printing together against the floor (QPainter into QPdfWriter).\n");
  return 0;
}
