#include "PrintersTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <unistd.h>

namespace qel::test {

PdfInfo ReadPdfInfo(const QString& fileName) {
  PdfInfo info;
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("9999"), fileName});
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return info;
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  static const QRegularExpression pageSize(QStringLiteral(R"(^Page\s+\d+\s+size:\s+([\d.]+ x [\d.]+))"));
  for (const QString& line : out.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("Title:"))) info.Title = line.mid(6).trimmed();
    if (line.startsWith(QLatin1String("Pages:"))) info.Pages = line.mid(6).trimmed().toInt();
    const QRegularExpressionMatch m = pageSize.match(line);
    if (m.hasMatch()) info.PageSizes << m.captured(1);
  }
  info.Ok = true;
  return info;
}

bool ParsePageSize(const QString& size, double& width, double& height) {
  const QStringList parts = size.split(QStringLiteral(" x "));
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  width = parts[0].toDouble(&okW);
  height = parts[1].toDouble(&okH);
  return okW && okH;
}

QString CupsTestDir() {
  const QString dir = qEnvironmentVariable("QEL_CUPS_DIR");
  return dir.isEmpty() ? QStringLiteral("/tmp/qel-cups-%1").arg(getuid()) : dir;
}

QString CupsTestSocket() { return CupsTestDir() + QStringLiteral("/cups.sock"); }

bool CupsTestDaemonRunning() {
  const QFileInfo info(CupsTestSocket());
  return info.exists() && !info.isFile() && !info.isDir();
}

bool InCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

} // namespace qel::test
