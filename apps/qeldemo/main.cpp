// The demonstration program: exercises what the system can do so far and writes its results to
// the folder given on the command line:
//   sales.qel        a two-page listing recorded into a page file, saved and read back
//   sales.txt        the page file's record listing
//   sales-page1.png  the first page drawn on the raster device at 96 dpi
//   sales.pdf        the listing printed through the PDF printer
#include "output/QelDump.h"
#include "output/QelFile.h"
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

LOGFONTW Font(const QString& face, int points, int ppi, LONG weight = FW_NORMAL) {
  LOGFONTW lf;
  lf.lfHeight = -MulDiv(points, ppi, 72);
  lf.lfWeight = weight;
  for (int i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face.at(i).unicode();
  return lf;
}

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

// Records into a page file.
class QelDrawer : public PageDrawer {
public:
  explicit QelDrawer(TQelQelFile& f) : F(f) {}
  int Ppi() const override { return 96; }
  void SetFont(int points, bool bold) override {
    F.SetFont(Font(QStringLiteral("Arial"), points, Ppi(), bold ? FW_BOLD : FW_NORMAL), 0, points);
  }
  void Text(double x, double y, const QString& text, UINT align) override {
    F.SetTextAlign(static_cast<Word>(align));
    F.Textout(Px(x), Px(y), text);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    F.MoveTo(Px(x1), Px(y1));
    F.LineTo(Px(x2), Px(y2));
  }
  void Shade(double x1, double y1, double x2, double y2) override {
    F.ShadeRect(RECT{Px(x1), Px(y1), Px(x2), Px(y2)}, spLight);
  }
  TQelQelFile& F;
};

// Draws on a device context.
class DCDrawer : public PageDrawer {
public:
  DCDrawer(HDC dc, int ppi) : DC(dc), PpiValue(ppi) { SetBkMode(DC, TRANSPARENT); }
  ~DCDrawer() override {
    if (FontHandle) DeleteObject(SelectObject(DC, GetStockObject(SYSTEM_FONT)));
  }
  int Ppi() const override { return PpiValue; }
  void SetFont(int points, bool bold) override {
    const LOGFONTW lf = Font(QStringLiteral("Arial"), points, Ppi(), bold ? FW_BOLD : FW_NORMAL);
    const HGDIOBJ old = SelectObject(DC, CreateFontIndirect(&lf));
    if (FontHandle) DeleteObject(old);
    FontHandle = true;
  }
  void Text(double x, double y, const QString& text, UINT align) override {
    qel::SetTextAlign(DC, align);
    TextOut(DC, Px(x), Px(y), text);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    MoveToEx(DC, Px(x1), Px(y1), nullptr);
    qel::LineTo(DC, Px(x2), Px(y2));
  }
  void Shade(double x1, double y1, double x2, double y2) override {
    const RECT r{Px(x1), Px(y1), Px(x2), Px(y2)};
    const HBRUSH b = CreateSolidBrush(RGB(0xE0, 0xE0, 0xE0));
    qel::FillRect(DC, &r, b);
    DeleteObject(b);
  }
  HDC DC;
  int PpiValue;
  bool FontHandle = false;
};

constexpr int kRowsPerPage = 6;
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);
constexpr int kPages = (kRowCount + kRowsPerPage - 1) / kRowsPerPage;

template <typename Each> void ForEachPage(Each each) {
  for (int p = 0; p < kPages; ++p) {
    const int first = p * kRowsPerPage;
    each(p + 1, first, std::min(kRowsPerPage, kRowCount - first));
  }
}

bool RecordPageFile(const QString& dir) {
  TQelQelFile file;
  file.SetDescription(QStringLiteral("Sales by representative"));
  file.BeginDoc();
  QelDrawer d(file);
  ForEachPage([&](int page, int first, int count) {
    if (page > 1) file.NewPage();
    DrawListing(d, page, kPages, first, count);
  });
  file.EndDoc();
  const QString path = dir + QStringLiteral("/sales.qel");
  file.SaveToFile(path);

  TQelQelFile back;
  back.LoadFromFile(path);
  QFile listing(dir + QStringLiteral("/sales.txt"));
  if (!listing.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&listing);
  const bool ok = QelDumpFile(back, out);
  std::printf("wrote %s: %d pages, %d fonts/pens/brushes, read back %s\n", qPrintable(path), back.Pages().Count(),
              back.ObjectCount(), ok ? "whole" : "with errors");
  return ok;
}

bool DrawPng(const QString& dir) {
  const HDC dc = CreateRasterDC(816, 1056, 96, 96);
  {
    DCDrawer d(dc, 96);
    DrawListing(d, 1, kPages, 0, kRowsPerPage);
  }
  GdiFlushDC(dc);
  const QString path = dir + QStringLiteral("/sales-page1.png");
  const bool ok = DeviceOfDCAs<RasterDevice>(dc)->Image().save(path);
  DeleteDC(dc);
  std::printf("wrote %s\n", qPrintable(path));
  return ok;
}

bool PrintPdf(const QString& dir) {
  const QString path = dir + QStringLiteral("/sales.pdf");
  qputenv(TPdfPrinterBackend::EnvironmentVariable, QFile::encodeName(path));
  TPrinter& printer = Printer();
  printer.Refresh();
  const int index = static_cast<int>(printer.Printers().indexOf(QString::fromLatin1(TPdfPrinterBackend::DefaultName)));
  if (index < 0) return false;
  printer.SetPrinterIndex(index);
  // The listing is laid out for Letter paper.
  printer.DevMode()->dmPaperSize = DMPAPER_LETTER;
  printer.DevMode()->dmFields |= DM_PAPERSIZE;
  printer.SetTitle(QStringLiteral("Sales by representative"));
  printer.BeginDoc();
  const int ppi = GetDeviceCaps(printer.Handle(), LOGPIXELSY);
  ForEachPage([&](int page, int first, int count) {
    if (page > 1) printer.NewPage();
    // The device origin is the printable corner; the listing is laid out from the paper's corner.
    SetViewportOrgEx(printer.Handle(), -GetDeviceCaps(printer.Handle(), PHYSICALOFFSETX),
                     -GetDeviceCaps(printer.Handle(), PHYSICALOFFSETY), nullptr);
    DCDrawer d(printer.Handle(), ppi);
    DrawListing(d, page, kPages, first, count);
  });
  printer.EndDoc();
  std::printf("wrote %s through the printer \"%s\" at %d dpi\n", qPrintable(path),
              qPrintable(printer.PrinterName()), ppi);
  return QFile::exists(path);
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(dir);
  try {
    const bool ok = RecordPageFile(dir) && DrawPng(dir) && PrintPdf(dir);
    return ok ? 0 : 1;
  } catch (const Exception& e) {
    std::fprintf(stderr, "qeldemo: %s\n", e.what());
    return 1;
  }
}
