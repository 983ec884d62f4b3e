// qel_play_bench [PAGES] [RECORDS]: records the page-file benchmark's file (PAGES pages, default
// 10000, of RECORDS text records, default 50), then plays every page to the PDF device and to the
// raster device, and draws the same pages straight through QPainter into a QPdfWriter: the floor
// the platform allows. Prints pages per second of each, playback's ratio to the floor, and the
// resident memory after 1,000 pages and at the end of each run (flat in the page count).
#include "bench/BenchSupport.h"
#include "output/QelFile.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiDevice.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using qel::bench::StatusKb;

QString LineText(int r, int p) { return QStringLiteral("Line %1 of page %2, amount 1,234.56").arg(r).arg(p); }

// Runs draw(page) for every page and reports; the result is pages per second.
double Run(const char* name, int pages, const std::function<void(int)>& draw) {
  const auto t = Clock::now();
  long at1000 = -1;
  for (int p = 1; p <= pages; ++p) {
    draw(p);
    if (p == 1000) at1000 = StatusKb("VmRSS");
  }
  const double s = std::chrono::duration<double>(Clock::now() - t).count();
  const double rate = s > 0 ? pages / s : 0;
  std::printf("%-8s %7d pages %8.3f s %9.1f pages/s  resident after 1000 pages %7ld kB, at end %7ld kB\n", name,
              pages, s, rate, at1000, StatusKb("VmRSS"));
  return rate;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int perPage = argc > 2 ? std::atoi(argv[2]) : 50;
  QTemporaryDir dir;

  qel::TQelQelFile file;
  file.SetPixelsPerInchX(96);
  file.SetPixelsPerInchY(96);
  qel::LOGFONTW lf;
  lf.lfWeight = 400;
  file.BeginDoc();
  file.SetLogFont(0, 10, QStringLiteral("Liberation Sans"), lf);
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) file.NewPage();
    for (int r = 0; r < perPage; ++r) file.Textout(50 + r, 40 + 14 * r, LineText(r, p));
  }
  file.EndDoc();
  std::printf("recorded %d pages of %d text records\n", pages, perPage);

  // The floor: the same text straight into a PDF at the PDF device's resolution.
  qel::PdfPageSetup setup;
  const double k = setup.DpiX / 96.0;
  const double floorRate = [&] {
    QPdfWriter writer(dir.filePath(QStringLiteral("floor.pdf")));
    writer.setResolution(setup.DpiX);
    writer.setPageSize(setup.PageSize);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qRound(10 * setup.DpiY / 72.0));
    painter.setFont(font);
    return Run("floor", pages, [&](int p) {
      if (p > 1) writer.newPage();
      for (int r = 0; r < perPage; ++r)
        painter.drawText(QPointF((50 + r) * k, (40 + 14 * r) * k + font.pixelSize()), LineText(r, p));
    });
  }();

  const double pdfRate = [&] {
    const qel::HDC dc = qel::CreatePdfDC(dir.filePath(QStringLiteral("play.pdf")), setup);
    qel::StartDoc(dc, QStringLiteral("bench"));
    const double rate = Run("pdf", pages, [&](int p) {
      qel::StartPage(dc);
      file.PlayPage(dc, p);
      qel::EndPage(dc);
    });
    qel::EndDoc(dc);
    qel::DeleteDC(dc);
    return rate;
  }();

  const double rasterRate = [&] {
    const qel::HDC dc = qel::CreateRasterDC(816, 1056);
    const double rate = Run("raster", pages, [&](int p) {
      qel::PatBlt(dc, 0, 0, 816, 1056, qel::WHITENESS);
      file.PlayPage(dc, p);
    });
    qel::DeleteDC(dc);
    return rate;
  }();

  std::printf("playback to PDF at %.2f of the floor (target at least 0.50); raster %.1f pages/s\n",
              floorRate > 0 ? pdfRate / floorRate : 0.0, rasterRate);
  std::printf("peak resident %ld kB\n", StatusKb("VmHWM"));
  return 0;
}
