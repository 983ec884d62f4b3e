#pragma once
// Helpers of the printer tests: PDF inspection with pdfinfo, and the private CUPS test daemon.
#include <QString>
#include <QStringList>

namespace qel::test {

struct PdfInfo {
  bool Ok = false;
  QString Title;
  int Pages = 0;
  // Per page "595.276 x 841.89", in page order.
  QStringList PageSizes;
};

// Runs pdfinfo on the file (an argument vector, no shell); Ok false when it cannot.
PdfInfo ReadPdfInfo(const QString& fileName);
// Width and height in points of a page size line such as "595.276 x 841.89".
bool ParsePageSize(const QString& size, double& width, double& height);
// The text of each page (pdftotext), trimmed, in page order; empty when it cannot be read.
QStringList ReadPdfPageTexts(const QString& fileName);

// The folder of the private CUPS daemon that scripts/test-services starts.
QString CupsTestDir();
QString CupsTestSocket();
// Whether the daemon's socket exists.
bool CupsTestDaemonRunning();
// The stored job files ("<dir>/jobs/job-7", without extension) of the test queue's jobs with this
// title, in job order, once there are count of them; fewer after about 20 seconds.
QStringList WaitForCupsJobs(const QString& title, int count);
// The queue that completed the job whose stored files are jobFile ("<dir>/jobs/job-7"): the
// daemon's job history names it; empty when the job is not listed.
QString CupsJobQueue(const QString& jobFile);
// Adds a queue of the test printer (its PPD and backend) to the daemon, accepting jobs; removes it.
bool AddCupsTestQueue(const QString& name);
void RemoveCupsTestQueue(const QString& name);
// True when tests that need a service must run (CI=true).
bool InCi();

} // namespace qel::test
