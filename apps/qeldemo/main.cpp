// The demonstration program: exercises what the system can do so far and writes its results to
// the folder given on the command line.
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlFiles.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlStreams.h"

#include <QCoreApplication>
#include <cstdio>

using namespace qel;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

  TStringList lines;
  Word y = 0, m = 0, d = 0;
  DecodeDate(Now(), y, m, d);
  lines.Add(QStringLiteral("Qel demo run on %1-%2-%3").arg(y).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0')));
  const QString file = outDir + QStringLiteral("/demo.txt");
  lines.SaveToFile(file);
  std::printf("wrote %s\n", qPrintable(file));
  return 0;
}
