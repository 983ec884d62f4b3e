#pragma once
// The test printer: printers whose papers, bins, resolutions, margins, copies and duplex a test
// sets, which log every job (its title, the settings at the start, each change between pages,
// each page's drawing as recorded calls, its end or abort), count the capability queries, and can
// fail at the end of a job or pretend that no default printer is set up.
#include "platform/printers/PrnBackend.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qel {

struct TTestPrinterPage {
  DEVMODEW DevMode;     // the settings the page was printed with
  DeviceCaps Caps;      // what GetDeviceCaps answered on it
  QStringList Calls;    // the drawing calls, in device pixels
};

struct TTestPrintJob {
  QString Printer;
  QString Title;
  DEVMODEW DevModeAtBegin;
  std::vector<DEVMODEW> Resets;   // every ResetDC, in order
  std::vector<TTestPrinterPage> Pages;
  // "BeginDoc", "StartPage 1", "ResetDC <settings>", "EndPage 1", "EndDoc", "Abort", "Failed".
  QStringList Events;
  bool Ended = false;
  bool Aborted = false;
  bool Failed = false;
};

struct TTestPrinter {
  QString Name;
  TPrinterCaps Caps;
  DEVMODEW Defaults;
  QString Port = QStringLiteral("test:");
  bool FailEndDoc = false;
};

class TTestPrinterBackend : public TPrinterBackend {
public:
  TTestPrinterBackend() = default;
  ~TTestPrinterBackend() override;

  // Letter, Legal, A4, A5 and Envelope #10 with margins of 1/4 inch left and right and 1/2 inch top and
  // bottom; bins Upper, Lower, Manual and a user bin "Photo" (257); 300, 600 and 1200 x 600 dpi;
  // 99 copies; duplex; colour. Defaults: portrait A4 from the upper bin at 600 dpi, simplex.
  static TTestPrinter StandardPrinter(const QString& name);
  // The driver defaults that fit the capabilities: the first paper, bin and resolution.
  static DEVMODEW DefaultsFor(const TPrinterCaps& caps);

  TTestPrinter& AddPrinter(const TTestPrinter& printer);
  TTestPrinter* Find(const QString& name);
  // The printer the backend calls its default (at first its first printer); an empty name
  // pretends that none is set up.
  void SetDefaultPrinter(const QString& name) {
    FDefault = name;
    FDefaultSet = true;
  }

  Integer CapabilityQueries() const { return FQueries; }
  Integer CapabilityQueries(const QString& printer) const;
  const std::vector<TTestPrintJob>& Jobs() const { return FJobs; }
  TTestPrintJob& LastJob();
  // A job still open goes on without a log.
  void ClearJobs() {
    FJobs.clear();
    ++FCleared;
  }

  QString DriverName() const override { return QStringLiteral("Test"); }
  QStringList PrinterNames() override;
  QString DefaultPrinterName() override;
  QString PortName(const QString& printer) override;
  bool Capabilities(const QString& printer, TPrinterCaps& caps) override;
  DEVMODEW DefaultDevMode(const QString& printer, const TPrinterCaps& caps) override;
  std::unique_ptr<TPrintJobDevice> StartJob(const QString& printer, const QString& title, const TPrinterCaps& caps,
                                            const DEVMODEW& dm) override;
  void CapabilityQueried(const QString& printer) override;

private:
  friend class TTestJobDevice;
  std::vector<TTestPrinter> FPrinters;
  std::vector<TTestPrintJob> FJobs;
  std::vector<QString> FQueried;
  Integer FQueries = 0;
  QString FDefault;
  bool FDefaultSet = false;
  Integer FCleared = 0;
};

} // namespace qel
