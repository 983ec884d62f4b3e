/*
 * Keeps a list of in-memory printers and turns the jobs printed on them into logs that a test can
 * inspect. StartJob looks the printer up, appends a job record and hands out a TTestJobDevice,
 * which finds its record by index. The device draws into a recorder and copies the recorded calls
 * into the job's record page by page, between PageStarted and PageEnded. The records live in the
 * backend, so a device must not outlive it. ClearJobs advances a counter that an open device
 * compares with its own copy; after that the device writes to a private record.
 */
#include "platform/printers/PrnTest.h"

#include "platform/printers/PrnPapers.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>

namespace qel {

namespace {

// The job's events already mark these boundaries, so PageEnded leaves such calls out of a page's
// drawing calls.
bool IsDocumentCall(const QString& name) {
  static const QStringList names = {QStringLiteral("StartDoc"), QStringLiteral("StartPage"),
                                    QStringLiteral("EndPage"), QStringLiteral("EndDoc"), QStringLiteral("AbortDoc")};
  return names.contains(name);
}

} // namespace

class TTestJobDevice : public TPrintJobDevice {
public:
  // The recorder takes its caps from the base class's page, which exists by then because bases are
  // built first. ApplyDevMode has to wait for this body: during the base constructor the overrides
  // below are not reached and FRecording does not exist.
  TTestJobDevice(TTestPrinterBackend& backend, size_t job, bool failEndDoc, const TPrinterCaps& caps,
                 const DEVMODEW& dm)
      : TPrintJobDevice(caps, dm), FBackend(backend), FJob(job), FFailEndDoc(failEndDoc),
        FRecording(std::make_unique<RecordingDevice>(Page().Caps())) {
    ApplyDevMode();
  }

  void ResetDevMode(const DEVMODEW& dm) override {
    Job().Resets.push_back(dm);
    Job().Events << QStringLiteral("ResetDC %1").arg(DevModeToString(dm));
    TPrintJobDevice::ResetDevMode(dm);
  }

  void Deliver() override {
    // Failed is set before the throw, so a Cancel made while cleaning up keeps the outcome and
    // adds no "Abort" event.
    if (FFailEndDoc) {
      Job().Failed = true;
      Job().Events << QStringLiteral("Failed");
      throw EPrinter(QStringLiteral("The test printer failed to print the job"));
    }
    Job().Ended = true;
    Job().Events << QStringLiteral("EndDoc");
  }

  void Cancel() override {
    if (Job().Ended || Job().Aborted || Job().Failed) return;
    Job().Aborted = true;
    Job().Events << QStringLiteral("Abort");
  }

protected:
  GdiDevice& Inner() override { return *FRecording; }
  void ApplyPage(const TPrinterPage& page) override { FRecording->SetCaps(page.Caps()); }

  void PageStarted() override {
    // The recorder goes on collecting from page to page. If it holds 12 calls here and 20 when the
    // page ends, calls 12 to 19 belong to this page.
    FPageStart = FRecording->Calls().size();
    TTestPrinterPage page;
    page.DevMode = DevMode();
    page.Caps = FRecording->Caps();
    Job().Pages.push_back(page);
    Job().Events << QStringLiteral("StartPage %1").arg(Job().Pages.size());
  }

  void PageEnded() override {
    const std::vector<GdiCall>& calls = FRecording->Calls();
    if (Job().Pages.empty()) Job().Pages.emplace_back();  // begun before the log was cleared
    TTestPrinterPage& page = Job().Pages.back();
    for (size_t i = std::min(FPageStart, calls.size()); i < calls.size(); ++i)
      if (!IsDocumentCall(calls[i].Name)) page.Calls << calls[i].ToString();
    Job().Events << QStringLiteral("EndPage %1").arg(Job().Pages.size());
  }

private:
  // Looks the record up at each use, since FJobs may move its elements when another job starts.
  // The index check alone is not enough: after ClearJobs and a new StartJob, index 0 exists again
  // but belongs to the other job.
  TTestPrintJob& Job() {
    if (FCleared != FBackend.FCleared || FJob >= FBackend.FJobs.size()) return FUnlogged;
    return FBackend.FJobs[FJob];
  }
  TTestPrinterBackend& FBackend;
  size_t FJob;
  // Initialised from FBackend, so it has to be declared after it.
  Integer FCleared = FBackend.FCleared;
  TTestPrintJob FUnlogged;
  bool FFailEndDoc;
  std::unique_ptr<RecordingDevice> FRecording;
  size_t FPageStart = 0;
};

TTestPrinterBackend::~TTestPrinterBackend() = default;

DEVMODEW TTestPrinterBackend::DefaultsFor(const TPrinterCaps& caps) { return DevModeFromCaps(caps); }

TTestPrinter TTestPrinterBackend::StandardPrinter(const QString& name) {
  TTestPrinter printer;
  printer.Name = name;
  TPrinterCaps& caps = printer.Caps;
  for (Integer code : {DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A4, DMPAPER_A5, DMPAPER_ENV_10}) {
    const TPaperForm* form = FindPaperForm(code);
    caps.Papers.push_back({form->Code, form->Name, form->Width, form->Length, 64, 127, 64, 127, {}});
  }
  caps.Bins = {{DMBIN_UPPER, QStringLiteral("Upper"), QStringLiteral("top")},
               {DMBIN_LOWER, QStringLiteral("Lower"), QStringLiteral("bottom")},
               {DMBIN_MANUAL, QStringLiteral("Manual"), QStringLiteral("manual")},
               {DMBIN_USER + 1, QStringLiteral("Photo"), QStringLiteral("photo")}};
  caps.Resolutions = {{300, 300}, {600, 600}, {1200, 600}};
  caps.DefaultResolution = {600, 600};
  caps.MaxCopies = 99;
  caps.Duplex = true;
  caps.Color = true;
  printer.Defaults = DefaultsFor(caps);
  // DefaultsFor starts from the first paper, here Letter. The size code and the form name are
  // changed together so that they agree.
  printer.Defaults.dmPaperSize = DMPAPER_A4;
  SetDevModeFormName(printer.Defaults, QStringLiteral("A4"));
  return printer;
}

// Stores a copy and returns a reference to it, which the next AddPrinter may invalidate by growing
// the vector. Pointers from Find have the same limit.
TTestPrinter& TTestPrinterBackend::AddPrinter(const TTestPrinter& printer) {
  FPrinters.push_back(printer);
  return FPrinters.back();
}

TTestPrinter* TTestPrinterBackend::Find(const QString& name) {
  for (TTestPrinter& p : FPrinters)
    if (p.Name == name) return &p;
  return nullptr;
}

Integer TTestPrinterBackend::CapabilityQueries(const QString& printer) const {
  return static_cast<Integer>(std::count(FQueried.begin(), FQueried.end(), printer));
}

TTestPrintJob& TTestPrinterBackend::LastJob() {
  if (FJobs.empty()) throw EPrinter(QStringLiteral("The test printer has printed no job"));
  return FJobs.back();
}

QStringList TTestPrinterBackend::PrinterNames() {
  QStringList names;
  for (const TTestPrinter& p : FPrinters) names << p.Name;
  return names;
}

QString TTestPrinterBackend::DefaultPrinterName() {
  // The flag tells a name deliberately set to empty from one not set at all. A set name is
  // returned without checking that such a printer exists.
  if (FDefaultSet) return FDefault;
  return FPrinters.empty() ? QString() : FPrinters.front().Name;
}

QString TTestPrinterBackend::PortName(const QString& printer) {
  const TTestPrinter* p = Find(printer);
  return p ? p->Port : QString();
}

bool TTestPrinterBackend::Capabilities(const QString& printer, TPrinterCaps& caps) {
  const TTestPrinter* p = Find(printer);
  // For an unknown printer caps is left untouched.
  if (!p) return false;
  caps = p->Caps;
  return true;
}

DEVMODEW TTestPrinterBackend::DefaultDevMode(const QString& printer, const TPrinterCaps& caps) {
  const TTestPrinter* p = Find(printer);
  return p ? p->Defaults : DefaultsFor(caps);
}

std::unique_ptr<TPrintJobDevice> TTestPrinterBackend::StartJob(const QString& printer, const QString& title,
                                                               const TPrinterCaps& caps, const DEVMODEW& dm) {
  const TTestPrinter* p = Find(printer);
  if (!p) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  TTestPrintJob job;
  job.Printer = printer;
  job.Title = title;
  job.DevModeAtBegin = dm;
  job.Events << QStringLiteral("BeginDoc");
  FJobs.push_back(job);
  // The record is appended first because the device refers to it by index. FailEndDoc is copied
  // here, so changing it on the printer later does not affect a job already started.
  return std::make_unique<TTestJobDevice>(*this, FJobs.size() - 1, p->FailEndDoc, caps, dm);
}

void TTestPrinterBackend::CapabilityQueried(const QString& printer) {
  ++FQueries;
  FQueried.push_back(printer);
}

} // namespace qel
