#pragma once
// What a kind of printer offers the process-wide printer: its printers, their capabilities and
// driver defaults, and print jobs drawn through a device context.
#include "platform/graphics/GdiDevice.h"
#include "platform/printers/PrnDevMode.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qel {

// A paper a printer offers; sizes and unprintable margins in tenths of a millimetre, portrait.
struct TPrinterPaper {
  Integer Code = 0;
  QString Name;
  Integer Width = 0;
  Integer Length = 0;
  Integer MarginLeft = 0;
  Integer MarginTop = 0;
  Integer MarginRight = 0;
  Integer MarginBottom = 0;
  // The backend's own name of the paper (a print server's media keyword).
  QString Media;
};

struct TPrinterBin {
  Integer Code = 0;
  QString Name;
  // The backend's own name of the bin (a print server's media-source keyword).
  QString Source;
};

struct TPrinterResolution {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TPrinterResolution&, const TPrinterResolution&) = default;
};

// Everything the spooler's capability queries answer, in the printer's own order.
struct TPrinterCaps {
  std::vector<TPrinterPaper> Papers;
  std::vector<TPrinterBin> Bins;
  std::vector<TPrinterResolution> Resolutions;
  TPrinterResolution DefaultResolution{300, 300};
  Integer MaxCopies = 0;
  bool Duplex = false;
  bool Color = false;

  const TPrinterPaper* PaperByCode(Integer code) const;
  // Letter case ignored.
  const TPrinterPaper* PaperByName(const QString& name) const;
  const TPrinterBin* BinByCode(Integer code) const;
};

// The sheet and resolution that a DEVMODE selects on a printer, as the device context sees it.
struct TPrinterPage {
  Integer Code = 0;          // the paper's code; DMPAPER_USER for a size of the settings' own
  QString Name;              // the paper's name
  Integer Width = 0;         // tenths of a millimetre, portrait
  Integer Length = 0;
  bool Landscape = false;
  TPrinterResolution Resolution;
  PdfPageSetup Setup;        // orientation applied
  QString Media;             // the backend's name of the paper
  DeviceCaps Caps() const;
};

// The paper: by code when the printer has it (a code of DMPAPER_USER takes the settings' length and
// width, and the margins of the printer's paper DMPAPER_USER when it lists one), else by form name,
// else the first paper. Landscape turns the sheet a quarter turn anticlockwise, so the
// margins move with it. The resolution follows ResolutionForDevMode.
TPrinterPage PageForDevMode(const TPrinterCaps& caps, const DEVMODEW& dm);
// A positive print quality is the X resolution in dots per inch (Y from dmYResolution when given);
// the quality codes choose among the printer's resolutions: high the finest, medium the next, low
// the next, draft the coarsest. Without either, the printer's default.
TPrinterResolution ResolutionForDevMode(const TPrinterCaps& caps, const DEVMODEW& dm);

// A print job's device: the pages are drawn on an inner device (a PDF file, a recording), whose
// page geometry follows the job's settings. The process-wide printer owns the device context of it.
class TPrintJobDevice : public GdiDevice {
public:
  TPrintJobDevice(const TPrinterCaps& caps, const DEVMODEW& dm);
  ~TPrintJobDevice() override;

  DeviceCaps Caps() const override;
  QPainter* Painter() override;
  QImage* Surface() override;
  std::vector<GdiCall>* Log() override;
  int StartDoc(const QString& docName) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;
  bool InDocument() const override;
  bool InPage() const override;

  // New settings for the pages that start from now on (a page already begun keeps its sheet).
  virtual void ResetDevMode(const DEVMODEW& dm);
  const DEVMODEW& DevMode() const { return FDevMode; }
  const TPrinterPage& Page() const { return FPage; }
  const TPrinterCaps& PrinterCaps() const { return FCaps; }
  Integer PagesPrinted() const { return FPagesPrinted; }

  // After a successful EndDoc: hands the document on; raises EPrinter when that fails.
  virtual void Deliver() = 0;
  // After AbortDoc, or when the job cannot be finished: drops the document and cancels what the
  // destination already knows of it. Never raises.
  virtual void Cancel() = 0;

protected:
  virtual GdiDevice& Inner() = 0;
  const GdiDevice& Inner() const { return const_cast<TPrintJobDevice*>(this)->Inner(); }
  // Gives the inner device the geometry of the pages to come.
  virtual void ApplyPage(const TPrinterPage& page) = 0;
  virtual void PageStarted() {}
  virtual void PageEnded() {}
  // Call at the end of the subclass's constructor, once Inner() exists.
  void ApplyDevMode() { ApplyPage(FPage); }

private:
  TPrinterCaps FCaps;
  DEVMODEW FDevMode;
  TPrinterPage FPage;
  Integer FPagesPrinted = 0;
};

// One kind of printer. Printer names are unique across the backends of the process-wide printer.
class TPrinterBackend {
public:
  TPrinterBackend() = default;
  virtual ~TPrinterBackend();
  TPrinterBackend(const TPrinterBackend&) = delete;
  TPrinterBackend& operator=(const TPrinterBackend&) = delete;

  // Short name of the kind ("CUPS", "PDF"), the driver name of its printers.
  virtual QString DriverName() const = 0;
  virtual QStringList PrinterNames() = 0;
  // Empty when the backend has no default printer.
  virtual QString DefaultPrinterName() = 0;
  virtual QString PortName(const QString& printer);
  // False for an unknown printer or when the printer cannot be asked.
  virtual bool Capabilities(const QString& printer, TPrinterCaps& caps) = 0;
  // The driver's default settings, with dmFields marking what the printer understands.
  virtual DEVMODEW DefaultDevMode(const QString& printer, const TPrinterCaps& caps) = 0;
  // Opens a job; raises EPrinter when the printer refuses it.
  virtual std::unique_ptr<TPrintJobDevice> StartJob(const QString& printer, const QString& title,
                                                    const TPrinterCaps& caps, const DEVMODEW& dm) = 0;
  // Told of every capability query through the spooler interface (not the printer object's own).
  virtual void CapabilityQueried(const QString& printer);
};

// The driver defaults that fit the capabilities: portrait, the first paper (else Letter), the
// first bin, the default resolution, one copy, colour and simplex where supported.
DEVMODEW DevModeFromCaps(const TPrinterCaps& caps);

} // namespace qel
