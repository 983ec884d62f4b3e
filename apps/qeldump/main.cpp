// qeldump FILE: lists a page file, one record per line (see README.md).
#include "output/QelDump.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

// Exits with 0 after a complete listing, 1 when loading or reading a record failed, and 2 when not
// exactly one file is named.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QFile stdoutFile;
  stdoutFile.open(stdout, QIODevice::WriteOnly);
  QTextStream out(&stdoutFile);
  // Fixed to UTF-8, so the listing does not depend on the locale.
  out.setEncoding(QStringConverter::Utf8);
  if (args.size() != 2) {
    QTextStream err(stderr);
    err << "usage: qeldump FILE\n";
    return 2;
  }
  try {
    qel::TFileStream in(args.at(1), qel::fmOpenRead | qel::fmShareDenyWrite);
    const bool ok = qel::QelDumpStream(in, out);
    out.flush();
    return ok ? 0 : 1;
  } catch (const qel::Exception& e) {
    out << "ERROR: " << e.Message() << '\n';
    out.flush();
    return 1;
  }
}
