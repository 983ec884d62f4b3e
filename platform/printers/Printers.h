#pragma once
// The process-wide printer object: the list of printers of every backend (CUPS, the PDF file
// printer, test printers), the current printer and its settings, its device context, and print jobs.
// Also the spooler's capability queries by printer name and the default-printer rule.
#include "platform/graphics/Gdi.h"
#include "platform/printers/PrnBackend.h"
#include "platform/printers/PrnDevMode.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qel {

// The printer object's messages.
namespace PrinterMsg {
inline const char* const IndexError = "Printer index out of range";
inline const char* const NoDefaultPrinter = "There is no default printer currently selected";
inline const char* const NotPrinting = "Printer is not currently printing";
inline const char* const Printing = "Printing in progress";
inline const char* const InvalidPrinter = "Printer selected is not valid";
inline const char* const EndDocFailed = "The print job could not be completed";
} // namespace PrinterMsg

class TPrinter {
public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Replaces the backends (by default the CUPS server and, when QEL_PDF_PRINTER is set, the PDF
  // file printer); the default printer becomes current again. Refused while printing.
  void SetBackends(std::vector<std::unique_ptr<TPrinterBackend>> backends);
  const std::vector<std::unique_ptr<TPrinterBackend>>& Backends();
  // The backend that lists the printer; nullptr when none does.
  TPrinterBackend* BackendOf(const QString& printer);
  // Reads the printer lists again; the current printer stays current while it is listed.
  void Refresh();

  // Every backend's printers, in backend order; a name is listed once.
  const QStringList& Printers();
  // The current printer; -1 selects the default printer. Selecting loads the printer's
  // capabilities and a fresh copy of its driver defaults. Raises EPrinter for a bad index, while
  // printing, and when the default printer is asked for but none is set up.
  Integer PrinterIndex();
  void SetPrinterIndex(Integer index);
  // The name of the printer that is current, or that the default rule gives; empty when none.
  QString PrinterName();
  // The user's default printer: LPDEST or PRINTER when they name a listed printer, else the first
  // backend's own default that is listed; empty when no default printer is set up.
  QString DefaultPrinterName();

  // The current printer's settings, which the caller may edit: they apply to the next device
  // context and job. nullptr when no printer is listed.
  DEVMODEW* DevMode();
  // Makes the current printer load a fresh copy of its driver defaults.
  void ResetDevMode();
  // The current printer's capabilities as read when it was selected.
  const TPrinterCaps& Capabilities();
  QString DriverName();
  QString PortName();

  // The device context: the job's while printing, otherwise an information context whose
  // GetDeviceCaps answers for the current settings. Raises EPrinter when no printer can be current.
  HDC Handle();
  bool Printing() const { return FJob != nullptr; }
  bool Aborted() const { return FAborted; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& title) { FTitle = title; }
  // 1 for the first page of a job; counts NewPage.
  Integer PageNumber() const { return FPageNumber; }

  // Starts a job on the current printer with its settings and opens page 1.
  void BeginDoc();
  // Ends the page and opens the next.
  void NewPage();
  // Ends the page and the job and hands the job to the printer; raises EPrinter when that fails
  // (the job is then dropped and the printer no longer printing).
  void EndDoc();
  // Drops the job; once more after an abort does nothing.
  void Abort();
  // New settings for the job's next pages (paper, orientation); only while printing.
  void ResetDC(const DEVMODEW& dm);

private:
  void EnsureBackends();
  void EnsureCurrent();
  void Select(Integer index);
  void CheckPrinting(bool printing) const;
  void CloseJob();
  DeviceCaps InfoCaps();
  friend class TPrinterInfoDevice;

  std::vector<std::unique_ptr<TPrinterBackend>> FBackends;
  bool FBackendsSet = false;
  bool FListed = false;
  QStringList FNames;
  std::vector<TPrinterBackend*> FOwners;
  Integer FIndex = -1;
  bool FLoaded = false;
  TPrinterCaps FCaps;
  DEVMODEW FDevMode;
  HDC FInfoDC = 0;
  HDC FJobDC = 0;
  TPrintJobDevice* FJob = nullptr;
  QString FTitle;
  Integer FPageNumber = 0;
  bool FAborted = false;
};

// The process-wide printer.
TPrinter& Printer();

// The spooler's capability queries for a printer by name (port and settings are not needed):
// DC_PAPERS (Words), DC_PAPERSIZE (POINTs, tenths of a millimetre), DC_PAPERNAMES (64 characters
// each), DC_BINS (Words), DC_BINNAMES (24 characters each), DC_ENUMRESOLUTIONS (LONG pairs),
// DC_COPIES, DC_DUPLEX, DC_COLORDEVICE, DC_ORIENTATION, DC_TRUETYPE, DC_FIELDS. With a null output
// the list queries give the number of entries. An unknown printer, an unanswered query or an
// unknown capability gives -1.
// The output must have room for the number of entries that the last query without output gave
// for the same printer and list (papers, bins or resolutions): no more are written, even when the
// printer has changed in between, and the result is then the number written. Without such a
// query the output must have room for the whole list.
Integer DeviceCapabilitiesW(const QString& device, const QString& port, Word capability, void* output,
                            const DEVMODEW* devMode);
// The same with the number of entries the output has room for (negative: as above).
Integer DeviceCapabilitiesW(const QString& device, const QString& port, Word capability, void* output,
                            const DEVMODEW* devMode, Integer capacity);
// The same answers as lists; false (and empty lists) for an unknown printer or an error.
bool QelPrinterCapabilities(const QString& printer, TPrinterCaps& caps);

// Changes the settings of a print job's device context for its next pages; the context, or 0 when
// it is no print job's.
HDC ResetDCW(HDC hdc, const DEVMODEW* devMode);

// The profile entry "device" of section "windows": "printer,driver,port" of the default printer,
// or def when no default printer is set up. Every other entry gives def.
QString GetProfileString(const QString& section, const QString& key, const QString& def);

} // namespace qel
