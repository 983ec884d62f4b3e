// qel_file_bench [PAGES] [RECORDS]: records PAGES pages (default 10000) of RECORDS text records
// (default 50) into a page file, saves it, loads it and walks every record, printing the records
// per second of each phase. While recording it prints the resident memory at 1,000 pages and at
// the end, which stays flat because the page data spills to disk past its memory limit.
#include "bench/BenchSupport.h"
#include "output/QelFile.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using qel::bench::StatusKb;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void Phase(const char* name, long long records, double seconds) {
  std::printf("%-6s %10lld records %8.3f s %12.0f records/s\n", name, records, seconds,
              seconds > 0 ? records / seconds : 0.0);
}

} // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int perPage = argc > 2 ? std::atoi(argv[2]) : 50;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.qel"));
  const long long drawn = static_cast<long long>(pages) * perPage;

  qel::TQelQelFile file;
  qel::LOGFONTW lf;
  lf.lfWeight = 400;
  auto t = Clock::now();
  file.BeginDoc();
  file.SetLogFont(0, 10, QStringLiteral("Liberation Sans"), lf);
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) file.NewPage();
    for (int r = 0; r < perPage; ++r)
      file.Textout(50 + r, 40 + 14 * r, QStringLiteral("Line %1 of page %2, amount 1,234.56").arg(r).arg(p));
    if (p == 1000 || p == pages)
      std::printf("after %6d pages: resident %7ld kB, page data %9lld bytes, spilled %9lld bytes\n", p,
                  StatusKb("VmRSS"), static_cast<long long>(file.Stream()->Size()),
                  static_cast<long long>(file.Stream()->FileStreamSize()));
  }
  file.EndDoc();
  Phase("write", drawn, Seconds(t));

  t = Clock::now();
  file.SaveToFile(path);
  Phase("save", drawn, Seconds(t));

  qel::TQelQelFile loaded;
  t = Clock::now();
  loaded.LoadFromFile(path);
  Phase("load", drawn, Seconds(t));

  // Walk every record of every page: setup block, page start, select, texts, page end.
  t = Clock::now();
  long long walked = 0;
  qel::TQelStream& data = *loaded.Stream();
  QString text;
  for (int p = 1; p <= loaded.Pages().Count(); ++p) {
    data.Seek(loaded.PagePos(p), qel::soBeginning);
    for (;;) {
      qel::Word code = 0;
      loaded.ReadType(code);
      ++walked;
      if (code == qel::QelRec::PageEnd) break;
      qel::Integer x = 0, y = 0;
      qel::LongInt n = 0;
      switch (code) {
        case qel::QelRec::PrinterSetup:
          loaded.ReadLongInt(n);
          data.Seek(n, qel::soCurrent);
          break;
        case qel::QelRec::SelectObject: loaded.ReadSmallInt(x); break;
        case qel::QelRec::Textout:
          loaded.ReadSmallInt(x);
          loaded.ReadSmallInt(y);
          loaded.ReadString(text);
          break;
        default: break;
      }
    }
  }
  Phase("walk", walked, Seconds(t));
  std::printf("peak resident %ld kB, file %lld bytes\n", StatusKb("VmHWM"),
              static_cast<long long>(QFileInfo(path).size()));
  return 0;
}
