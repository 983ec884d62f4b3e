#pragma once
// One output job: where the drawing of a report goes (the printer, a page file, a page file shown
// in a viewer while it grows, or nowhere), the document and its pages on that destination, and
// the one canvas every label draws through.
#include "output/QelSetup.h"
#include "output/QelTypes.h"
#include "platform/classes/Components.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <functional>
#include <memory>

namespace qel {

class TPrinter;
class TQelCanvas;
class TQelQelFile;

enum TQelDestination : Byte { adPrinter, adQelFile, adPreview, adNoWhere };

// What the output job and the report engine need of a viewer window; the viewer layer's window
// implements it.
class TQelViewerLink {
public:
  TQelViewerLink();
  virtual ~TQelViewerLink();
  TQelViewerLink(const TQelViewerLink&) = delete;
  TQelViewerLink& operator=(const TQelViewerLink&) = delete;

  // Whether the file shown is still being written.
  virtual void SetGenerating(Boolean value) = 0;
  // Shows this file from now on, and owns it: it is freed when the viewer closes.
  virtual void SetQelFile(std::unique_ptr<TQelQelFile> file) = 0;
  virtual void SetZoom(TQelZoom zoom) = 0;
  // Brings the page count, the page shown, the meter and the caption up to date.
  virtual void UpdatePage() = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  virtual void SetStayOnTop(Boolean value) = 0;
  virtual void Show() = 0;
  // Shows the viewer modally: returns once it has closed.
  virtual void ShowModal() = 0;
  // From now on the viewer, with its file, is freed when owner (a form) is freed; a viewer closed
  // before lets go of owner.
  virtual void SetOwnerForm(TComponent* owner) = 0;
  // Called when the user stops the generation or closes the viewer while the file is written.
  TNotifyEvent OnAbort;

  // Expires when the viewer has closed (and freed its file).
  std::weak_ptr<void> Alive() const { return FAlive; }

protected:
  // A viewer that closes says so before it frees its file.
  void Closed() { FAlive.reset(); }

private:
  std::shared_ptr<void> FAlive;
};

// Makes the viewer of a preview, owned by the application object; installed by the viewer layer.
using TQelViewerFactory = std::function<TQelViewerLink*()>;
void SetQelViewerFactory(TQelViewerFactory factory);
// A new viewer from the installed factory; nullptr when none is installed.
TQelViewerLink* QelMakeViewer();

// A shift that the application adds to every printed page, in 1/300 inch (positive: right, down).
extern Integer PrintOffsetX;
extern Integer PrintOffsetY;
// Called at the start of every printer page, before the offsets are read.
using TQelPrintOffsetEvent = void (*)();
extern TQelPrintOffsetEvent OnPrintOffset;

namespace QelOutMsg {
inline const char* const UntitledReport = "Untitled Report";
inline const char* const NoViewer = "No viewer is available to preview the report";
} // namespace QelOutMsg

class TQelOutput {
public:
  TQelOutput();
  ~TQelOutput();
  TQelOutput(const TQelOutput&) = delete;
  TQelOutput& operator=(const TQelOutput&) = delete;

  TPrinter& Printer() const { return FPrinter; }
  TQelDestination Destination() const { return FDestination; }
  // Takes effect with the next drawing call, also in the middle of a document.
  void SetDestination(TQelDestination value);
  TQelCanvas& QelCanvas() const { return *FQelCanvas; }
  // The printer's device context for adPrinter; otherwise the stored value (0 while recording).
  HDC Handle() const;
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& v) { FFileName = v; }
  // The page file of the current document; nullptr when none, or when the viewer showing it closed.
  TQelQelFile* QelFile() const;
  // Gives the page file of an adQelFile document to the caller.
  std::unique_ptr<TQelQelFile> ReleaseQelFile();
  TQelPrinterSetup& QelPrinterSetup() const { return *FQelPrinterSetup; }
  // Copies the given setup into the output's own.
  void SetQelPrinterSetup(const TQelPrinterSetup* value) { FQelPrinterSetup->Assign(value); }
  Integer PixelsPerInchX() const { return FPixelsPerInchX; }
  void SetPixelsPerInchX(Integer v) { FPixelsPerInchX = v; }
  Integer PixelsPerInchY() const { return FPixelsPerInchY; }
  void SetPixelsPerInchY(Integer v) { FPixelsPerInchY = v; }
  Single LoadPercent() const { return FLoadPercent; }
  void SetLoadPercent(Single v) { FLoadPercent = v; }
  // The viewer of the current preview; nullptr when none or once it has closed.
  TQelViewerLink* QelViewer() const;
  // Hands the page file of the current adQelFile document to the viewer, which owns it from now
  // on; the job goes on writing into it while the viewer is open, as for adPreview.
  void ShowInViewer(TQelViewerLink* viewer);
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& v) { FDescription = v; }
  Boolean CreateFile() const { return FCreateFile; }
  void SetCreateFile(Boolean v) { FCreateFile = v; }
  // The message of an error raised while the printer document was closed.
  const QString& ExceptionText() const { return FExceptionText; }

  // BeginDoc also starts the first page; then NewPage (or EndPage and StartPage) for each further
  // page, and EndPage and EndDoc, or Abort, at the end.
  void BeginDoc();
  void StartPage();
  void EndPage();
  void NewPage();
  void EndDoc();
  void Abort();
  // Prepares a printer page: the printer's resolution, and the origin at the sheet's corner moved
  // by the application's offset.
  void FixupPage();

private:
  bool ViewerGone() const;

  TPrinter& FPrinter;
  TQelDestination FDestination = adPrinter;
  std::unique_ptr<TQelCanvas> FQelCanvas;
  HDC FHandle = 0;
  QString FFileName;
  std::unique_ptr<TQelQelFile> FQelFile;
  // The file of a preview, owned by its viewer.
  TQelQelFile* FPreviewFile = nullptr;
  std::unique_ptr<TQelPrinterSetup> FQelPrinterSetup;
  Integer FPixelsPerInchX;
  Integer FPixelsPerInchY;
  Single FLoadPercent = 0;
  TQelViewerLink* FQelViewer = nullptr;
  std::weak_ptr<void> FViewerAlive;
  QString FDescription;
  Boolean FCreateFile = true;
  QString FExceptionText;
  // A printer page is begun and not yet ended.
  bool FPageOpen = false;
};

} // namespace qel
