/*
 * Runs command-line tools as child processes and turns their output into values the tests can
 * compare. A tool gets up to 30 seconds, and where a result is returned, a failure shows as an
 * empty value or false and not as an exception. The CUPS helpers build on the folder CupsTestDir
 * finds: the socket and the stored jobs are both located from it. WaitForCupsJobs yields paths
 * without an extension; a caller adds one to read a stored file, or passes the path to
 * CupsJobQueue.
 */
#include "PrintersTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <unistd.h>

namespace qel::test {

PdfInfo ReadPdfInfo(const QString& fileName) {
  PdfInfo info;
  QProcess process;
  // The page range makes pdfinfo print a numbered size line per page; without it there is one size
  // line, for the first page.
  process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("9999"), fileName});
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return info;
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  // From a line such as "Page    1 size:  595.276 x 841.89 pts (A4)" this captures "595.276 x
  // 841.89". The number is required, so a plain "Page size:" line does not match.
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

// The outputs may be overwritten even when the result is false: a part that is no number stores 0.
bool ParsePageSize(const QString& size, double& width, double& height) {
  const QStringList parts = size.split(QStringLiteral(" x "));
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  width = parts[0].toDouble(&okW);
  height = parts[1].toDouble(&okH);
  return okW && okH;
}

QStringList ReadPdfPageTexts(const QString& fileName) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  // Every page ends with a form feed.
  QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
  // The form feed after the last page leaves one empty piece, and just that one is dropped. Blank
  // pages keep their place: "a\f\f" gives two pages, the second empty.
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  for (QString& page : pages) page = page.simplified();
  return pages;
}

QString CupsTestDir() {
  // The services script names the folder; asked once per test program.
  static const QString dir = [] {
    QProcess script;
    script.start(QStringLiteral("bash"), {QStringLiteral(QEL_SOURCE_ROOT "/scripts/test-services"), QStringLiteral("dir")});
    // A failure is remembered too: the folder then stays empty for the rest of the program.
    if (!script.waitForFinished(30000) || script.exitCode() != 0) return QString();
    return QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed();
  }();
  return dir;
}

QString CupsTestSocket() { return CupsTestDir() + QStringLiteral("/cups.sock"); }

bool CupsTestDaemonRunning() {
  const QFileInfo info(CupsTestSocket());
  // A Unix socket is neither a regular file nor a folder, so something else left under the name is
  // not taken for the daemon.
  return info.exists() && !info.isFile() && !info.isDir();
}

QStringList WaitForCupsJobs(const QString& title, int count) {
  const QDir jobs(CupsTestDir() + QStringLiteral("/jobs"));
  QStringList found;
  for (int i = 0; i < 200; ++i) {
    // The folder is read afresh on each pass, so the finds of the pass before must go or they
    // would count twice.
    found.clear();
    for (const QString& name : jobs.entryList({QStringLiteral("*.title")}, QDir::Files)) {
      QFile file(jobs.filePath(name));
      if (!file.open(QIODevice::ReadOnly) || QString::fromUtf8(file.readAll()).trimmed() != title) continue;
      // Cuts ".title", six characters: "job-7.title" becomes "job-7". The job counts once its PDF
      // is there as well.
      const QString base = jobs.filePath(name.chopped(6));
      if (QFile::exists(base + QStringLiteral(".pdf"))) found << base;
    }
    if (found.size() >= count) break;
    QThread::msleep(100);
  }
  // Sorts by the number after the last dash; as text, "job-10" would come before "job-9".
  std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
    return a.section(QLatin1Char('-'), -1).toInt() < b.section(QLatin1Char('-'), -1).toInt();
  });
  return found;
}

QString CupsJobQueue(const QString& jobFile) {
  const QString id = jobFile.section(QLatin1Char('-'), -1);
  QProcess lpstat;
  lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-h"), CupsTestSocket(), QStringLiteral("-W"),
                                          QStringLiteral("completed"), QStringLiteral("-o")});
  if (!lpstat.waitForFinished(30000) || lpstat.exitCode() != 0) return {};
  // Lines such as "QelTest-7  user  1024  date".
  for (const QString& line : QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QString job = line.section(QLatin1Char(' '), 0, 0);
    // The number follows the last dash and the queue is everything before it, so a queue name may
    // hold dashes itself: "a-b-7" gives "a-b".
    if (job.section(QLatin1Char('-'), -1) == id) return job.section(QLatin1Char('-'), 0, -2);
  }
  return {};
}

bool AddCupsTestQueue(const QString& name) {
  QProcess lpadmin;
  // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
  // would ask for encryption.
  lpadmin.start(QStringLiteral("lpadmin"),
                {QStringLiteral("-h"), CupsTestSocket(), QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("qeltest:/"), QStringLiteral("-P"),
                 QStringLiteral(QEL_SOURCE_ROOT "/tests/platform/printers/QelTest.ppd")});
  return lpadmin.waitForFinished(30000) && lpadmin.exitStatus() == QProcess::NormalExit && lpadmin.exitCode() == 0;
}

void RemoveCupsTestQueue(const QString& name) {
  QProcess lpadmin;
  lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-h"), CupsTestSocket(), QStringLiteral("-x"), name});
  lpadmin.waitForFinished(30000);
}

bool InCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

} // namespace qel::test
