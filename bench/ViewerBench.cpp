// qel_viewer_bench [PAGES]: writes a page file of PAGES pages (default 20000) of 50 text lines,
// opens it in a viewer window (offscreen unless a display is given) and shows pages 1, PAGES / 2
// and PAGES, printing for each the time from the request to the painted page, with the resident
// memory after loading and at the end. The target is under 50 ms a page.
#include "bench/BenchSupport.h"
#include "output/QelFile.h"
#include "viewer/QelViewer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using qel::bench::StatusKb;

void WriteFile(const QString& name, int pages) {
  qel::TQelQelFile f;
  f.SetPixelsPerInchX(96);
  f.SetPixelsPerInchY(96);
  f.BeginDoc();
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) f.NewPage();
    for (int r = 0; r < 50; ++r)
      f.Textout(40, 40 + r * 18, QStringLiteral("Line %1 of page %2, amount 1,234.56").arg(r).arg(p));
  }
  f.EndDoc();
  f.SaveToFile(name);
}

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 20000;
  if (pages < 1) return 2;
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("bench.qel"));
  auto t = Clock::now();
  WriteFile(name, pages);
  std::printf("wrote %d pages in %.0f ms\n", pages,
              std::chrono::duration<double, std::milli>(Clock::now() - t).count());

  auto* viewer = new qel::TQelViewer();
  viewer->resize(900, 1000);
  viewer->show();
  t = Clock::now();
  viewer->CurrentPreview()->LoadFromFile(name);
  viewer->UpdatePage();
  std::printf("opened in %.0f ms, resident %ld kB\n", std::chrono::duration<double, std::milli>(Clock::now() - t).count(),
              StatusKb("VmRSS"));
  // The window must be on the screen before a paint can be timed.
  for (int i = 0; i < 100 && !viewer->windowHandle()->isExposed(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  if (!viewer->windowHandle()->isExposed()) {
    std::printf("the viewer window was never shown\n");
    return 2;
  }
  bool slow = false;
  for (const int page : {1, pages / 2 > 0 ? pages / 2 : 1, pages}) {
    t = Clock::now();
    viewer->CurrentPreview()->SetPage(page);
    viewer->UpdatePage();
    viewer->CurrentPreview()->viewport()->repaint();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    slow = slow || ms >= 50;
    std::printf("page %6d painted in %6.2f ms\n", page, ms);
  }
  std::printf("resident %ld kB, peak %ld kB\n", StatusKb("VmRSS"), StatusKb("VmHWM"));
  viewer->close();
  delete viewer;
  return slow ? 1 : 0;
}
