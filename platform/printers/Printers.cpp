/*
 * Merges the printers of several backends into one list, keeps one of them current with its
 * capabilities and editable settings, and runs at most one print job at a time. Most queries first
 * read the list, then make the default printer current if none is, and then ask the backend that
 * owns the name. A job goes from BeginDoc through NewPage to EndDoc or Abort, and a non-null FJob
 * is what marks the printer as printing. The free functions at the end answer by printer name
 * through the same process-wide object, without changing its selection.
 */
#include "platform/printers/Printers.h"

#include "platform/printers/PrnCups.h"
#include "platform/printers/PrnPdf.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>
#include <cstring>

namespace qel {

// The information context: answers for the printer's settings as they are at each question.
class TPrinterInfoDevice : public GdiDevice {
public:
  explicit TPrinterInfoDevice(TPrinter& printer) : FPrinter(printer) {}
  DeviceCaps Caps() const override { return FPrinter.InfoCaps(); }
  QPainter* Painter() override { return nullptr; }

private:
  TPrinter& FPrinter;
};

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (FJob) {
    // The context is aborted and the job cancelled while both still exist; CloseJob then deletes
    // the context that owns the job device.
    AbortDoc(FJobDC);
    FJob->Cancel();
  }
  CloseJob();
  if (FInfoDC) DeleteDC(FInfoDC);
}

void TPrinter::CheckPrinting(bool printing) const {
  // The argument is the state the caller needs: true raises NotPrinting when idle, false raises
  // Printing during a job.
  if (Printing() != printing) throw EPrinter(printing ? PrinterMsg::NotPrinting : PrinterMsg::Printing);
}

void TPrinter::EnsureBackends() {
  if (FBackendsSet) return;
  FBackendsSet = true;
  FBackends.push_back(std::make_unique<TCupsPrinterBackend>());
  if (auto pdf = TPdfPrinterBackend::FromEnvironment()) FBackends.push_back(std::move(pdf));
}

void TPrinter::SetBackends(std::vector<std::unique_ptr<TPrinterBackend>> backends) {
  CheckPrinting(false);
  FBackends = std::move(backends);
  FBackendsSet = true;
  // FOwners still points into the replaced backends, so the list is marked unread and gets rebuilt
  // at the next Printers() call.
  FListed = false;
  FIndex = -1;
  FLoaded = false;
  FAborted = false;
}

const std::vector<std::unique_ptr<TPrinterBackend>>& TPrinter::Backends() {
  EnsureBackends();
  return FBackends;
}

const QStringList& TPrinter::Printers() {
  EnsureBackends();
  if (!FListed) {
    FListed = true;
    FNames.clear();
    FOwners.clear();
    for (const auto& backend : FBackends)
      for (const QString& name : backend->PrinterNames())
        if (!name.isEmpty() && !FNames.contains(name)) {
          // The first backend to list a name owns it. FNames and FOwners grow together, so one
          // index serves both.
          FNames << name;
          FOwners.push_back(backend.get());
        }
  }
  return FNames;
}

TPrinterBackend* TPrinter::BackendOf(const QString& printer) {
  const qsizetype i = Printers().indexOf(printer);
  return i < 0 ? nullptr : FOwners[static_cast<size_t>(i)];
}

void TPrinter::Refresh() {
  CheckPrinting(false);
  // A printer's position may shift when the lists are read again, so it is found by name. With
  // none current the name is empty, which is not listed, and the selection is dropped. A printer
  // that is found keeps its loaded capabilities and edited settings.
  const QString current = FLoaded && FIndex >= 0 ? FNames.value(FIndex) : QString();
  FListed = false;
  const qsizetype i = Printers().indexOf(current);
  if (i < 0) {
    FIndex = -1;
    FLoaded = false;
  } else {
    FIndex = static_cast<Integer>(i);
  }
}

QString TPrinter::DefaultPrinterName() {
  const QStringList& names = Printers();
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const QString name = qEnvironmentVariable(variable);
    if (!name.isEmpty() && names.contains(name)) return name;
  }
  for (const auto& backend : FBackends) {
    const QString name = backend->DefaultPrinterName();
    // A name that an earlier backend also lists belongs to that backend, so this one's default is
    // passed over.
    if (!name.isEmpty() && BackendOf(name) == backend.get()) return name;
  }
  return {};
}

// The index must be valid for a list already read; SetPrinterIndex checks that. A failed
// capability query does not stop the selection: whatever was partly filled in is reset, and the
// driver defaults are then derived from empty capabilities.
void TPrinter::Select(Integer index) {
  FIndex = index;
  FLoaded = true;
  const QString name = FNames.value(index);
  TPrinterBackend* backend = FOwners[static_cast<size_t>(index)];
  FCaps = TPrinterCaps();
  if (!backend->Capabilities(name, FCaps)) FCaps = TPrinterCaps();
  FDevMode = backend->DefaultDevMode(name, FCaps);
}

void TPrinter::SetPrinterIndex(Integer index) {
  CheckPrinting(false);
  const QStringList& names = Printers();
  if (index == -1) {
    const qsizetype i = names.indexOf(DefaultPrinterName());
    if (i < 0) throw EPrinter(PrinterMsg::NoDefaultPrinter);
    Select(static_cast<Integer>(i));
    return;
  }
  if (index < 0 || index >= names.size()) throw EPrinter(PrinterMsg::IndexError);
  Select(index);
}

void TPrinter::EnsureCurrent() {
  if (FLoaded && FIndex >= 0 && FIndex < FNames.size()) return;
  SetPrinterIndex(-1);
}

Integer TPrinter::PrinterIndex() {
  Printers();
  // The job's printer stays current while printing, so nothing needs to be selected then.
  if (!Printing()) EnsureCurrent();
  return FIndex;
}

QString TPrinter::PrinterName() {
  if (Printers().isEmpty()) return {};
  // Selects nothing, so without a default printer it returns an empty name where PrinterIndex
  // raises.
  if (FLoaded && FIndex >= 0) return FNames.value(FIndex);
  return DefaultPrinterName();
}

DEVMODEW* TPrinter::DevMode() {
  if (Printers().isEmpty()) return nullptr;
  if (!Printing()) EnsureCurrent();
  return &FDevMode;
}

void TPrinter::ResetDevMode() {
  if (Printers().isEmpty()) return;
  if (!Printing()) EnsureCurrent();
  FDevMode = FOwners[static_cast<size_t>(FIndex)]->DefaultDevMode(FNames.value(FIndex), FCaps);
}

const TPrinterCaps& TPrinter::Capabilities() {
  static const TPrinterCaps none;
  if (Printers().isEmpty()) return none;
  if (!Printing()) EnsureCurrent();
  return FCaps;
}

QString TPrinter::DriverName() {
  if (Printers().isEmpty()) return {};
  EnsureCurrent();
  return FOwners[static_cast<size_t>(FIndex)]->DriverName();
}

QString TPrinter::PortName() {
  if (Printers().isEmpty()) return {};
  EnsureCurrent();
  return FOwners[static_cast<size_t>(FIndex)]->PortName(FNames.value(FIndex));
}

DeviceCaps TPrinter::InfoCaps() {
  // The context outlives a change of printers; it then answers for the printer that is current.
  if (!FLoaded || FIndex < 0) return PageForDevMode(TPrinterCaps(), DEVMODEW()).Caps();
  return PageForDevMode(FCaps, FDevMode).Caps();
}

HDC TPrinter::Handle() {
  if (FJob) return FJobDC;
  if (Printers().isEmpty()) throw EPrinter(PrinterMsg::NoDefaultPrinter);
  EnsureCurrent();
  // Created once and kept: the device refers to this object and not to a printer, so selecting
  // another one needs no new context.
  if (!FInfoDC) FInfoDC = CreateDeviceDC(std::make_unique<TPrinterInfoDevice>(*this));
  return FInfoDC;
}

void TPrinter::CloseJob() {
  // FJob points to the device owned by this context, so the two are cleared together. Clearing
  // FJob is also what ends the printing state.
  if (FJobDC) DeleteDC(FJobDC);
  FJobDC = 0;
  FJob = nullptr;
  FPageNumber = 0;
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  if (Printers().isEmpty()) throw EPrinter(PrinterMsg::NoDefaultPrinter);
  EnsureCurrent();
  TPrinterBackend* backend = FOwners[static_cast<size_t>(FIndex)];
  std::unique_ptr<TPrintJobDevice> job = backend->StartJob(FNames.value(FIndex), FTitle, FCaps, FDevMode);
  if (!job) throw EPrinter(PrinterMsg::InvalidPrinter);
  // The plain pointer is taken before ownership moves to the context, because the job is still
  // needed for Cancel and Deliver.
  TPrintJobDevice* device = job.get();
  FJobDC = CreateDeviceDC(std::move(job));
  FJob = device;
  FAborted = false;
  // A failure of either call undoes the job completely, so after the exception the printer is idle
  // and BeginDoc may be called again.
  if (StartDoc(FJobDC, FTitle) <= 0 || StartPage(FJobDC) <= 0) {
    AbortDoc(FJobDC);
    FJob->Cancel();
    CloseJob();
    throw EPrinter(PrinterMsg::InvalidPrinter);
  }
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  EndPage(FJobDC);
  StartPage(FJobDC);
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  // The printer is no longer printing afterwards, whatever happens on the way.
  struct Closer {
    TPrinter& P;
    // Runs on leaving EndDoc, after any Cancel below, so FJob stays valid until then.
    ~Closer() { P.CloseJob(); }
  } closer{*this};
  if (FJob->InPage()) EndPage(FJobDC);
  // Qualified because the method of the same name would otherwise hide the graphics function.
  // Delivery comes after it, once the document is closed.
  if (qel::EndDoc(FJobDC) <= 0) {
    FJob->Cancel();
    throw EPrinter(PrinterMsg::EndDocFailed);
  }
  try {
    FJob->Deliver();
  } catch (...) {
    FJob->Cancel();
    throw;
  }
}

void TPrinter::Abort() {
  // Cleaning up after an error may abort a job that is already aborted.
  if (!Printing() && FAborted) return;
  // Without a job this raises NotPrinting, unless the last job was aborted. BeginDoc and
  // SetBackends clear FAborted.
  CheckPrinting(true);
  AbortDoc(FJobDC);
  FJob->Cancel();
  CloseJob();
  FAborted = true;
}

void TPrinter::ResetDC(const DEVMODEW& dm) {
  CheckPrinting(true);
  FJob->ResetDevMode(dm);
}

TPrinter& Printer() {
  // The graphics interface's tables must outlive the printer, whose contexts they hold.
  static const int gdiReady = LiveDCs();
  // Static locals are destroyed in reverse order of construction, so this has to come after the
  // LiveDCs call.
  static std::unique_ptr<TPrinter> printer = std::make_unique<TPrinter>();
  (void)gdiReady;
  return *printer;
}

// ---- spooler ----

bool QelPrinterCapabilities(const QString& printer, TPrinterCaps& caps) {
  caps = TPrinterCaps();
  TPrinterBackend* backend = Printer().BackendOf(printer);
  if (!backend) return false;
  backend->CapabilityQueried(printer);
  if (backend->Capabilities(printer, caps)) return true;
  // The failed query may have filled in part of the result, so it is emptied again.
  caps = TPrinterCaps();
  return false;
}

namespace {

void CopyName(WCHAR* target, int size, const QString& name) {
  std::memset(target, 0, sizeof(WCHAR) * static_cast<size_t>(size));
  // Longer names are cut to the field. A name of exactly size characters fills it and leaves no
  // terminating zero.
  const qsizetype n = std::min<qsizetype>(name.size(), size);
  for (qsizetype i = 0; i < n; ++i) target[i] = name.at(i).unicode();
}

} // namespace

namespace {

enum class TCapsList { None, Papers, Bins, Resolutions };

// Queries on the same list share one remembered count, so asking for the number of DC_PAPERS also
// bounds a later DC_PAPERNAMES.
TCapsList ListOf(Word capability) {
  switch (capability) {
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES: return TCapsList::Papers;
    case DC_BINS:
    case DC_BINNAMES: return TCapsList::Bins;
    case DC_ENUMRESOLUTIONS: return TCapsList::Resolutions;
    default: return TCapsList::None;
  }
}

// The counts last answered to queries without output, per printer and list: the callers size
// their buffers by them, and the printer may change before the buffers are filled.
struct TAnsweredCount {
  QString Printer;
  TCapsList List;
  Integer Count;
};
std::vector<TAnsweredCount>& AnsweredCounts() {
  static std::vector<TAnsweredCount> counts;
  return counts;
}

Integer AnsweredCount(const QString& printer, TCapsList list) {
  for (const TAnsweredCount& c : AnsweredCounts())
    if (c.List == list && c.Printer == printer) return c.Count;
  // Tells "not asked yet" apart from a remembered count of 0, which allows no entries at all.
  return -1;
}

void RememberCount(const QString& printer, TCapsList list, Integer count) {
  for (TAnsweredCount& c : AnsweredCounts())
    if (c.List == list && c.Printer == printer) {
      c.Count = count;
      return;
    }
  AnsweredCounts().push_back({printer, list, count});
}

} // namespace

Integer DeviceCapabilitiesW(const QString& device, const QString& port, Word capability, void* output,
                            const DEVMODEW* devMode) {
  return DeviceCapabilitiesW(device, port, capability, output, devMode, -1);
}

Integer DeviceCapabilitiesW(const QString& device, const QString&, Word capability, void* output, const DEVMODEW*,
                            Integer capacity) {
  TPrinterCaps caps;
  if (!QelPrinterCapabilities(device, caps)) return -1;
  const TCapsList list = ListOf(capability);
  if (list != TCapsList::None) {
    const size_t size = list == TCapsList::Papers ? caps.Papers.size()
                        : list == TCapsList::Bins ? caps.Bins.size()
                                                  : caps.Resolutions.size();
    if (!output) {
      RememberCount(device, list, static_cast<Integer>(size));
      return static_cast<Integer>(size);
    }
    if (capacity < 0) capacity = AnsweredCount(device, list);
    // If 5 papers were answered and the printer now has 7, 5 are written; if it now has 3, 3 are.
    // With no remembered count the whole list is written.
    const size_t n = capacity < 0 ? size : std::min(size, static_cast<size_t>(capacity));
    for (size_t i = 0; i < n; ++i) {
      switch (capability) {
        case DC_PAPERS: static_cast<Word*>(output)[i] = static_cast<Word>(caps.Papers[i].Code); break;
        case DC_PAPERSIZE:
          static_cast<POINT*>(output)[i] = POINT{caps.Papers[i].Width, caps.Papers[i].Length};
          break;
        case DC_PAPERNAMES:
          // Names lie in fixed-width fields without separators: with 64 characters each, entry 2
          // starts at character 128.
          CopyName(static_cast<WCHAR*>(output) + i * CCHPAPERNAME, CCHPAPERNAME, caps.Papers[i].Name);
          break;
        case DC_BINS: static_cast<Word*>(output)[i] = static_cast<Word>(caps.Bins[i].Code); break;
        case DC_BINNAMES:
          CopyName(static_cast<WCHAR*>(output) + i * CCHBINNAME, CCHBINNAME, caps.Bins[i].Name);
          break;
        case DC_ENUMRESOLUTIONS:
          // Each resolution takes two LONGs, so entry 1 goes to elements 2 and 3, and the output
          // needs twice as many LONGs as the count returned.
          static_cast<LONG*>(output)[2 * i] = caps.Resolutions[i].X;
          static_cast<LONG*>(output)[2 * i + 1] = caps.Resolutions[i].Y;
          break;
        default: break;
      }
    }
    return static_cast<Integer>(n);
  }
  switch (capability) {
    case DC_COPIES: return caps.MaxCopies;
    case DC_DUPLEX: return caps.Duplex ? 1 : 0;
    case DC_COLORDEVICE: return caps.Color ? 1 : 0;
    case DC_ORIENTATION: return 90;
    case DC_TRUETYPE: return 2;  // fonts are embedded in the document
    case DC_FIELDS: {
      TPrinterBackend* backend = Printer().BackendOf(device);
      return backend ? static_cast<Integer>(backend->DefaultDevMode(device, caps).dmFields) : -1;
    }
    default: return -1;
  }
}

HDC ResetDCW(HDC hdc, const DEVMODEW* devMode) {
  if (!devMode) return 0;
  // A context whose device is not a print job, such as the information context, gives null here
  // and is left unchanged.
  TPrintJobDevice* job = DeviceOfDCAs<TPrintJobDevice>(hdc);
  if (!job) return 0;
  job->ResetDevMode(*devMode);
  return hdc;
}

QString GetProfileString(const QString& section, const QString& key, const QString& def) {
  if (section.compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0 ||
      key.compare(QLatin1String("device"), Qt::CaseInsensitive) != 0)
    return def;
  TPrinter& printer = Printer();
  const QString name = printer.DefaultPrinterName();
  if (name.isEmpty()) return def;
  // Not null: DefaultPrinterName returns either an empty name or a listed one, and each listed
  // name has an owner.
  TPrinterBackend* backend = printer.BackendOf(name);
  return QStringLiteral("%1,%2,%3").arg(name, backend->DriverName(), backend->PortName(name));
}

} // namespace qel
