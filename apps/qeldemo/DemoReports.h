#pragma once
// The demonstration's reports: each is loaded from its stored definition, run over the demo
// database into a Qel file, and delivered from that file.
#include <QString>

namespace qel::demo {

struct DemoReportSpec {
  // The definition file under the reports folder and the base name of every output.
  QString Name;
  // Pages drawn to PNG, from the first.
  int PngPages = 1;
  // Also written as an RTF document.
  bool Rtf = false;
};

struct DemoReportResult {
  int Pages = 0;
  int Records = 0;
  double RunSeconds = 0;
  double PrintSeconds = 0;
};

// Loads reportsDir/NAME.txt, runs it into outDir/NAME.qel, lists that file into outDir/NAME-listing.txt,
// prints it through the PDF printer into outDir/NAME.pdf and draws its first pages into
// outDir/NAME-pageN.png. Raises on any failure, including errors the run reported while it went on.
DemoReportResult RunDemoReport(const DemoReportSpec& spec, const QString& reportsDir, const QString& outDir);

} // namespace qel::demo
