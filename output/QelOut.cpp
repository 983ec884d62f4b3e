/*
 * Carries one report job to its destination: pages go straight to the printer, into a page file
 * that the job owns or has passed to a viewer, or nowhere. BeginDoc opens the destination and then
 * gives the canvas its handle and resolution; StartPage and EndPage switch pages, and EndDoc takes
 * the handle away before closing. The job holds a viewer's file only by plain pointer, so later
 * calls get it from QelFile, which first checks that the viewer is still open.
 */
#include "output/QelOut.h"

#include "output/QelCanvas.h"
#include "output/QelFile.h"
#include "output/QelUtil.h"
#include "platform/graphics/Graphics.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlMath.h"

namespace qel {

Integer PrintOffsetX = 0;
Integer PrintOffsetY = 0;
TQelPrintOffsetEvent OnPrintOffset = nullptr;

namespace {
// A local static is made on the first call, so a factory can also be installed while other globals
// are still being initialized.
TQelViewerFactory& ViewerFactory() {
  static TQelViewerFactory factory;
  return factory;
}
} // namespace

void SetQelViewerFactory(TQelViewerFactory factory) { ViewerFactory() = std::move(factory); }

TQelViewerLink* QelMakeViewer() { return ViewerFactory() ? ViewerFactory()() : nullptr; }

// The number is not used; what counts is the life of the shared pointer, whose weak copies expire
// with it.
TQelViewerLink::TQelViewerLink() : FAlive(std::make_shared<int>(0)) {}

TQelViewerLink::~TQelViewerLink() = default;

TQelOutput::TQelOutput()
    : FPrinter(qel::Printer()), FQelCanvas(std::make_unique<TQelCanvas>()),
      FQelPrinterSetup(std::make_unique<TQelPrinterSetup>()), FPixelsPerInchX(ScreenPixelsPerInch()),
      FPixelsPerInchY(ScreenPixelsPerInch()) {}

// BeginDoc gave the canvas a pointer to this output, so it goes first; by member order it would
// outlive the page file.
TQelOutput::~TQelOutput() {
  FQelCanvas.reset();
  FQelFile.reset();
}

void TQelOutput::SetDestination(TQelDestination value) {
  if (value == FDestination) return;
  FDestination = value;
  FQelCanvas->SetDestination(value);
}

HDC TQelOutput::Handle() const { return FDestination == adPrinter ? FPrinter.Handle() : FHandle; }

bool TQelOutput::ViewerGone() const { return FPreviewFile && FViewerAlive.expired(); }

TQelQelFile* TQelOutput::QelFile() const {
  if (FQelFile) return FQelFile.get();
  return ViewerGone() ? nullptr : FPreviewFile;
}

std::unique_ptr<TQelQelFile> TQelOutput::ReleaseQelFile() { return std::move(FQelFile); }

TQelViewerLink* TQelOutput::QelViewer() const { return FViewerAlive.expired() ? nullptr : FQelViewer; }

void TQelOutput::ShowInViewer(TQelViewerLink* viewer) {
  if (!viewer || !FQelFile) return;
  FQelViewer = viewer;
  FViewerAlive = viewer->Alive();
  // Taken before the move below, which leaves FQelFile null.
  FPreviewFile = FQelFile.get();
  viewer->SetQelFile(std::move(FQelFile));
}

void TQelOutput::BeginDoc() {
  FLoadPercent = 0;
  FQelViewer = nullptr;
  FViewerAlive.reset();
  FPreviewFile = nullptr;
  switch (FDestination) {
    case adPrinter: {
      FQelPrinterSetup->SetData();
      FPrinter.SetTitle(FDescription.isEmpty() ? QString::fromLatin1(QelOutMsg::UntitledReport) : FDescription);
      FPrinter.BeginDoc();
      FPageOpen = true;
      FHandle = FPrinter.Handle();
      FixupPage();
      break;
    }
    case adQelFile:
    case adPreview: {
      // Checked before the file of an earlier job is dropped, so a refused preview leaves it in
      // place.
      if (FDestination == adPreview && !ViewerFactory()) throw EInvalidOperation(QelOutMsg::NoViewer);
      FQelFile.reset();
      auto file = std::make_unique<TQelQelFile>();
      if (FDestination == adQelFile && !FFileName.isEmpty()) file->SetCreateFile(FCreateFile);
      file->SetFileName(FFileName);
      file->SetDescription(FDescription);
      FHandle = 0;
      FQelPrinterSetup->SetData();
      file->SetQelPrinterSetup(FQelPrinterSetup.get());
      file->SetPixelsPerInchX(static_cast<Word>(FPixelsPerInchX));
      file->SetPixelsPerInchY(static_cast<Word>(FPixelsPerInchY));
      file->BeginDoc();
      if (FDestination == adPreview) {
        TQelViewerLink* viewer = ViewerFactory()();
        if (!viewer) throw EInvalidOperation(QelOutMsg::NoViewer);
        FQelViewer = viewer;
        FViewerAlive = viewer->Alive();
        FPreviewFile = file.get();
        viewer->SetGenerating(true);
        viewer->SetQelFile(std::move(file));
        viewer->Show();
      } else {
        FQelFile = std::move(file);
      }
      break;
    }
    case adNoWhere: break;
  }
  // Comes after the switch, which sets FHandle; for a printer, FixupPage has also replaced both
  // resolutions.
  FQelCanvas->SetQelOutput(this);
  FQelCanvas->SetHandle(FHandle);
  FQelCanvas->SetPixelsPerInchX(FPixelsPerInchX);
  FQelCanvas->SetPixelsPerInchY(FPixelsPerInchY);
}

void TQelOutput::FixupPage() {
  if (FDestination != adPrinter) return;
  const HDC dc = FPrinter.Handle();
  const POINT dev = QelGetResolution(dc);
  FPixelsPerInchX = dev.x;
  FPixelsPerInchY = dev.y;
  SetMapMode(dc, MM_ANISOTROPIC);
  if (OnPrintOffset) OnPrintOffset();
  // The unprintable strips are read from the page itself: a page whose paper or orientation was
  // changed in mid-job has other strips than the setup read when the job began.
  const POINT offset = QelGetPhysicalOffset(dc);
  const Double left = dev.x > 0 ? static_cast<Double>(offset.x) / dev.x : 0;
  const Double top = dev.y > 0 ? static_cast<Double>(offset.y) / dev.y : 0;
  // The strip is subtracted so that 0 lies at the sheet's edge: at 600 pixels per inch an offset
  // of 30 is 60 pixels, and with a strip of 100 the origin comes to -40.
  const Integer x = MulDiv(PrintOffsetX, dev.x, 300) - static_cast<Integer>(Round(FPixelsPerInchX * left));
  const Integer y = MulDiv(PrintOffsetY, dev.y, 300) - static_cast<Integer>(Round(FPixelsPerInchY * top));
  SetViewportOrgEx(dc, x, y, nullptr);
}

void TQelOutput::StartPage() {
  switch (FDestination) {
    case adPrinter: {
      // A job begun inside the print loop has its first page open already: a second start would
      // leave a blank sheet.
      if (!FPageOpen) {
        qel::StartPage(FPrinter.Handle());
        FPageOpen = true;
      }
      FixupPage();
      FQelCanvas->FontChanged();
      break;
    }
    case adQelFile:
    case adPreview:
      // Once the viewer has closed there is no file and the page is skipped without an error. The
      // setup is passed first, so the file has the current one when the page begins.
      if (TQelQelFile* file = QelFile()) {
        file->SetQelPrinterSetup(FQelPrinterSetup.get());
        file->NewPage();
        file->SetPercentDone(FLoadPercent);
      }
      break;
    case adNoWhere: break;
  }
}

void TQelOutput::EndPage() {
  if (FDestination != adPrinter) return;
  if (FPageOpen) qel::EndPage(FPrinter.Handle());
  FPageOpen = false;
}

void TQelOutput::NewPage() {
  EndPage();
  StartPage();
}

void TQelOutput::EndDoc() {
  FLoadPercent = 100;
  FQelCanvas->SetHandle(0);
  switch (FDestination) {
    case adPrinter:
      FPageOpen = false;
      try {
        FPrinter.EndDoc();
      } catch (const Exception& e) {
        // Kept for the caller to read in ExceptionText instead of being thrown on.
        FExceptionText = e.Message();
      }
      break;
    case adQelFile:
    case adPreview: {
      if (TQelQelFile* file = QelFile()) {
        file->EndDoc();
        file->SetPercentDone(100);
      }
      if (FPreviewFile) {
        // From here on QelFile no longer gives the viewer's file, while QelViewer still works
        // until the viewer closes.
        FPreviewFile = nullptr;
        if (TQelViewerLink* viewer = QelViewer()) viewer->SetGenerating(false);
      }
      break;
    }
    case adNoWhere: break;
  }
}

void TQelOutput::Abort() {
  FQelCanvas->SetHandle(0);
  if (FDestination == adPrinter) {
    FPageOpen = false;
    if (FPrinter.Printing()) FPrinter.Abort();
    return;
  }
  // A page file is ended like a complete one, up to a LoadPercent of 100.
  EndDoc();
}

} // namespace qel
