// The demonstration program: exercises what the system can do so far and writes its results to
// the folder given on the command line:
//   sales.qel        a two-page listing recorded through the output job's canvas into a page file
//   sales.txt        the page file's record listing
//   sales-page1.png  the first page played on the raster device at 96 dpi
//   sales.pdf        the page file printed by the print loop through the PDF printer
// and prints the page file on the print server's default printer when there is one.
#include "output/QelCanvas.h"
#include "output/QelDump.h"
#include "output/QelFile.h"
#include "output/QelOut.h"
#include "output/QelPrinter.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiDevice.h"
#include "platform/printers/Printers.h"
#include "platform/printers/PrnPdf.h"
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlFormat.h"
#include "platform/rtl/RtlFormatDate.h"
#include "platform/rtl/RtlMath.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <vector>

using namespace qel;

namespace {

struct Row {
  const char* Region;
  const char* Rep;
  int Orders;
  double Amount;
};

const Row kRows[] = {
    {"North", "Alvarez", 12, 10234.5},  {"North", "Brandt", 7, 4820.0},   {"South", "Chen", 15, 15870.25},
    {"South", "Dubois", 3, 990.0},       {"East", "Eriksen", 21, 20110.75}, {"East", "Fontaine", 9, 7345.1},
    {"West", "Gupta", 11, 9912.0},       {"West", "Hansen", 5, 3120.4},    {"West", "Ibarra", 8, 6050.0},
};

// The drawing of one page, in inches from the top left, sent to either of the two targets.
class PageDrawer {
public:
  virtual ~PageDrawer() = default;
  virtual int Ppi() const = 0;
  virtual void SetFont(int points, bool bold) = 0;
  virtual void Text(double x, double y, const QString& text, UINT align) = 0;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void Shade(double x1, double y1, double x2, double y2) = 0;
  int Px(double inches) const { return static_cast<int>(Round(inches * Ppi())); }
};

void DrawListing(PageDrawer& d, int page, int pages, int firstRow, int rowCount) {
  d.Shade(0.75, 0.75, 7.75, 1.25);
  d.SetFont(16, true);
  d.Text(1.0, 0.85, QStringLiteral("Sales by representative"), TA_LEFT | TA_TOP);
  d.SetFont(10, false);
  d.Text(7.5, 0.92, FormatDateTime(QStringLiteral("dddddd"), EncodeDate(2026, 12, 18)), TA_RIGHT | TA_TOP);

  d.SetFont(10, true);
  const double cols[] = {1.0, 2.5, 5.0, 7.5};
  d.Text(cols[0], 1.5, QStringLiteral("Region"), TA_LEFT | TA_TOP);
  d.Text(cols[1], 1.5, QStringLiteral("Representative"), TA_LEFT | TA_TOP);
  d.Text(cols[2], 1.5, QStringLiteral("Orders"), TA_RIGHT | TA_TOP);
  d.Text(cols[3], 1.5, QStringLiteral("Amount"), TA_RIGHT | TA_TOP);
  d.Line(1.0, 1.75, 7.5, 1.75);

  d.SetFont(10, false);
  double y = 1.85;
  double total = 0;
  for (int i = firstRow; i < firstRow + rowCount; ++i) {
    const Row& r = kRows[i];
    d.Text(cols[0], y, QString::fromLatin1(r.Region), TA_LEFT | TA_TOP);
    d.Text(cols[1], y, QString::fromLatin1(r.Rep), TA_LEFT | TA_TOP);
    d.Text(cols[2], y, IntToStr(r.Orders), TA_RIGHT | TA_TOP);
    d.Text(cols[3], y, FormatFloat(QStringLiteral("#,##0.00"), r.Amount), TA_RIGHT | TA_TOP);
    total += r.Amount;
    y += 0.25;
  }
  d.Line(5.5, y + 0.05, 7.5, y + 0.05);
  d.SetFont(10, true);
  d.Text(cols[3], y + 0.12, FloatToStrF(total, ffCurrency, 15, 2), TA_RIGHT | TA_TOP);

  d.SetFont(8, false);
  d.Line(1.0, 10.2, 7.5, 10.2);
  d.Text(4.25, 10.3, QStringLiteral("Page %1 of %2").arg(page).arg(pages), TA_CENTER | TA_TOP);
}

// Draws through the output job's canvas, in the output's pixels per inch.
class CanvasDrawer : public PageDrawer {
public:
  explicit CanvasDrawer(TQelOutput& out) : Out(out), C(out.QelCanvas()) {}
  int Ppi() const override { return Out.PixelsPerInchY(); }
  void SetFont(int points, bool bold) override {
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(points);
    font.SetColor(clBlack);
    font.SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
    C.SetFont(font);
  }
  void Text(double x, double y, const QString& text, UINT align) override {
    C.SetTextAlign(static_cast<Word>(align));
    C.Textout(Px(x), Px(y), text);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    C.MoveTo(Px(x1), Px(y1));
    C.LineTo(Px(x2), Px(y2));
  }
  void Shade(double x1, double y1, double x2, double y2) override {
    C.ShadeRect(RECT{Px(x1), Px(y1), Px(x2), Px(y2)}, spLight);
  }
  TQelOutput& Out;
  TQelCanvas& C;
};

constexpr int kRowsPerPage = 6;
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);
constexpr int kPages = (kRowCount + kRowsPerPage - 1) / kRowsPerPage;
const QString kTitle = QStringLiteral("Sales by representative");

// Records the listing through the output job into the page file, which the job writes at its end.
bool RecordPageFile(const QString& path) {
  TQelOutput out;
  out.SetDestination(adQelFile);
  out.SetFileName(path);
  out.SetDescription(kTitle);
  out.SetPixelsPerInchX(96);
  out.SetPixelsPerInchY(96);
  // The listing is laid out for Letter paper.
  out.QelPrinterSetup().SetFormName(QStringLiteral("Letter"));
  out.BeginDoc();
  CanvasDrawer d(out);
  for (int p = 0; p < kPages; ++p) {
    if (p > 0) out.NewPage();
    const int first = p * kRowsPerPage;
    DrawListing(d, p + 1, kPages, first, std::min(kRowsPerPage, kRowCount - first));
  }
  out.EndPage();
  out.EndDoc();
  return QFile::exists(path);
}

bool ListPageFile(TQelQelFile& file, const QString& dir) {
  QFile listing(dir + QStringLiteral("/sales.txt"));
  if (!listing.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&listing);
  const bool ok = QelDumpFile(file, out);
  std::printf("wrote %s/sales.qel: %d pages, %d fonts/pens/brushes, read back %s\n", qPrintable(dir),
              file.Pages().Count(), file.ObjectCount(), ok ? "whole" : "with errors");
  return ok;
}

// Plays the first page on the raster device, as a preview paints it.
bool DrawPng(TQelQelFile& file, const QString& dir) {
  const HDC dc = CreateRasterDC(816, 1056, 96, 96);
  TQelDeviceContext sink;
  sink.SetDC(dc);
  file.SendPage(&sink, 1);
  GdiFlushDC(dc);
  const QString path = dir + QStringLiteral("/sales-page1.png");
  const bool ok = DeviceOfDCAs<RasterDevice>(dc)->Image().save(path);
  DeleteDC(dc);
  std::printf("wrote %s\n", qPrintable(path));
  return ok;
}

// Prints every page of the file on the named printer through the print loop.
bool PrintOn(TQelQelFile& file, const QString& printerName) {
  TPrinter& printer = Printer();
  const int index = static_cast<int>(printer.Printers().indexOf(printerName));
  if (index < 0) {
    std::fprintf(stderr, "qeldemo: the printer \"%s\" is not listed\n", qPrintable(printerName));
    return false;
  }
  printer.SetPrinterIndex(index);
  TQelPrinter loop;
  file.SendPages(&loop, 1, file.Pages().Count());
  if (!loop.ExceptionText().isEmpty()) {
    std::fprintf(stderr, "qeldemo: printing on \"%s\": %s\n", qPrintable(printerName), qPrintable(loop.ExceptionText()));
    return false;
  }
  std::printf("printed %d pages on \"%s\" at %d dpi\n", file.Pages().Count(), qPrintable(printerName),
              GetDeviceCaps(printer.Handle(), LOGPIXELSY));
  return true;
}

bool PrintPdf(TQelQelFile& file, const QString& dir) {
  const QString path = dir + QStringLiteral("/sales.pdf");
  return PrintOn(file, QString::fromLatin1(TPdfPrinterBackend::DefaultName)) && QFile::exists(path);
}

// Also on the print server's default printer, when the machine has one.
bool PrintOnCupsDefault(TQelQelFile& file) {
  for (const auto& backend : Printer().Backends()) {
    if (backend->DriverName() != QLatin1String("CUPS")) continue;
    const QString name = backend->DefaultPrinterName();
    if (name.isEmpty()) break;
    return PrintOn(file, name);
  }
  std::printf("no default CUPS printer: printed on the PDF printer only\n");
  return true;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(dir);
  // The PDF printer is listed when the printers are first asked for.
  qputenv(TPdfPrinterBackend::EnvironmentVariable, QFile::encodeName(dir + QStringLiteral("/sales.pdf")));
  try {
    const QString path = dir + QStringLiteral("/sales.qel");
    if (!RecordPageFile(path)) return 1;
    TQelQelFile file;
    file.LoadFromFile(path);
    const bool ok = ListPageFile(file, dir) && DrawPng(file, dir) && PrintPdf(file, dir) && PrintOnCupsDefault(file);
    return ok ? 0 : 1;
  } catch (const Exception& e) {
    std::fprintf(stderr, "qeldemo: %s\n", e.what());
    return 1;
  }
}
