/*
 * Gives a device context its drawing targets: an image, a selected bitmap, PDF pages, a caller's
 * paint device or painter, or a log of calls that draws nothing. DeviceCaps works out the numbers
 * that Caps() returns, and Painter() returns a QPainter, or null when there is nothing to draw on.
 * The image devices share ImagePainter for beginning and ending their painter, while the PDF and
 * recording devices share PrintJobState, which decides whether a print call came in turn. Printing
 * runs StartDoc, then StartPage and EndPage for each page, then EndDoc or AbortDoc.
 */
#include "platform/graphics/GdiDevice.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace qel {

DeviceCaps DeviceCaps::Surface(int width, int height, int dpiX, int dpiY, int technology) {
  DeviceCaps c;
  c.Technology = technology;
  c.LogPixelsX = dpiX;
  c.LogPixelsY = dpiY;
  c.HorzRes = c.PhysicalWidth = width;
  c.VertRes = c.PhysicalHeight = height;
  return c;
}

DeviceCaps DeviceCaps::Printer(int physicalWidth, int physicalHeight, int dpiX, int dpiY, int offsetX,
                               int offsetY, int rightMargin, int bottomMargin) {
  DeviceCaps c;
  c.Technology = DT_RASPRINTER;
  c.LogPixelsX = dpiX;
  c.LogPixelsY = dpiY;
  c.PhysicalWidth = physicalWidth;
  c.PhysicalHeight = physicalHeight;
  c.PhysicalOffsetX = offsetX;
  c.PhysicalOffsetY = offsetY;
  // Edges wider than the page leave 0, not a negative size. A physical width of 4961 with an
  // offset of 100 and a right margin of 100 gives 4761.
  c.HorzRes = std::max(0, physicalWidth - offsetX - rightMargin);
  c.VertRes = std::max(0, physicalHeight - offsetY - bottomMargin);
  return c;
}

int DeviceCaps::Value(int index) const {
  switch (index) {
  case DRIVERVERSION: return 0x4000;
  case TECHNOLOGY: return Technology;
  // Millimetres are derived from the printable pixels, so they shrink with the margins: 4961
  // pixels at 600 dpi give 210. A resolution of 0 answers 0 instead of dividing by it.
  case HORZSIZE: return LogPixelsX > 0 ? static_cast<int>(std::lround(HorzRes * 25.4 / LogPixelsX)) : 0;
  case VERTSIZE: return LogPixelsY > 0 ? static_cast<int>(std::lround(VertRes * 25.4 / LogPixelsY)) : 0;
  case HORZRES: return HorzRes;
  case VERTRES: return VertRes;
  case BITSPIXEL: return BitsPixel;
  case PLANES: return Planes;
  case NUMCOLORS: return BitsPixel > 8 ? -1 : (1 << BitsPixel);
  case ASPECTX:
  case ASPECTY: return 36;
  case ASPECTXY: return 51;
  case RASTERCAPS:
    return RC_BITBLT | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB | (SizePalette > 0 ? RC_PALETTE : 0);
  case LOGPIXELSX: return LogPixelsX;
  case LOGPIXELSY: return LogPixelsY;
  case SIZEPALETTE: return SizePalette;
  case NUMRESERVED: return SizePalette > 0 ? 20 : 0;
  case COLORRES: return 24;
  case PHYSICALWIDTH: return PhysicalWidth;
  case PHYSICALHEIGHT: return PhysicalHeight;
  case PHYSICALOFFSETX: return PhysicalOffsetX;
  case PHYSICALOFFSETY: return PhysicalOffsetY;
  default: return 0;
  }
}

QString GdiCall::ToString() const {
  QString s = Name + QLatin1Char('(');
  for (size_t i = 0; i < Args.size(); ++i) {
    if (i) s += QLatin1Char(',');
    s += QString::number(Args[i]);
  }
  // HasText, not the text itself, decides whether quotes appear, so an empty string still shows as
  // an empty pair. The comma is needed only when numbers came before.
  if (HasText) {
    if (!Args.empty()) s += QLatin1Char(',');
    s += QLatin1Char('"') + Text + QLatin1Char('"');
  }
  return s + QLatin1Char(')');
}

// ---- GdiDevice ----

GdiDevice::~GdiDevice() = default;
int GdiDevice::StartDoc(const QString&) { return 1; }
int GdiDevice::StartPage() { return 1; }
int GdiDevice::EndPage() { return 1; }
int GdiDevice::EndDoc() { return 1; }
int GdiDevice::AbortDoc() { return 1; }
void GdiDevice::SetSurface(QImage*) {}

// ---- ImagePainter / PrintJobState ----

ImagePainter::ImagePainter() = default;
ImagePainter::~ImagePainter() { End(); }

// The image counts only when a painter is begun: while one is alive it is returned whatever image
// is passed, so End() must come before a switch to another image. A failed begin drops the
// painter, and the next call tries again.
QPainter* ImagePainter::On(QImage* image) {
  if (!image || image->isNull()) return nullptr;
  if (!FPainter) {
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(image)) {
      FPainter.reset();
      return nullptr;
    }
  }
  return FPainter.get();
}

void ImagePainter::End() {
  if (!FPainter) return;
  FPainter->end();
  FPainter.reset();
}

// InPage implies InDoc: BeginPage() needs an open document and FinishDoc() clears both flags, even
// with a page still open. That is why FinishPage() can test InPage alone.
bool PrintJobState::BeginDoc() {
  if (InDoc) return false;
  InDoc = true;
  InPage = false;
  return true;
}

bool PrintJobState::BeginPage() {
  if (!InDoc || InPage) return false;
  InPage = true;
  return true;
}

bool PrintJobState::FinishPage() {
  if (!InPage) return false;
  InPage = false;
  return true;
}

bool PrintJobState::FinishDoc() {
  if (!InDoc) return false;
  InDoc = InPage = false;
  return true;
}

// ---- RasterDevice ----

RasterDevice::RasterDevice(int width, int height, int dpiX, int dpiY, int technology)
    : FOwned(std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied)),
      FImage(FOwned.get()), FDpiX(dpiX), FDpiY(dpiY), FTechnology(technology) {
  // A new QImage has uninitialised pixels, so it is filled before any drawing. Resolution is
  // stored per metre: 96 dpi is 3779.5, rounded to 3780.
  FImage->fill(Qt::white);
  FImage->setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
  FImage->setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
}

RasterDevice::RasterDevice(QImage* image, int dpiX, int dpiY, int technology)
    : FImage(image), FDpiX(dpiX), FDpiY(dpiY), FTechnology(technology) {}

RasterDevice::~RasterDevice() { Flush(); }

DeviceCaps RasterDevice::Caps() const {
  DeviceCaps c = DeviceCaps::Surface(FImage->width(), FImage->height(), FDpiX, FDpiY, FTechnology);
  return c;
}

QPainter* RasterDevice::Painter() { return FPainter.On(FImage); }

void RasterDevice::Flush() { FPainter.End(); }

// ---- MemoryDevice ----

MemoryDevice::MemoryDevice(int dpiX, int dpiY) : FDpiX(dpiX), FDpiY(dpiY) {}

MemoryDevice::~MemoryDevice() { SetSurface(nullptr); }

DeviceCaps MemoryDevice::Caps() const {
  const int w = FImage ? FImage->width() : 1;
  const int h = FImage ? FImage->height() : 1;
  return DeviceCaps::Surface(w, h, FDpiX, FDpiY, DT_RASDISPLAY);
}

QPainter* MemoryDevice::Painter() { return FPainter.On(FImage); }

// Ending the painter first finishes the work on the old bitmap, which must therefore still exist,
// and makes ImagePainter begin anew on the next one. Flush() passes the current image back in to
// get the same effect.
void MemoryDevice::SetSurface(QImage* image) {
  FPainter.End();
  FImage = image;
}

// ---- PdfPageSetup / PdfDevice ----

int PdfPageSetup::PhysicalWidth() const {
  // Landscape takes the other side of the portrait size. A4 is 210 mm wide, so 600 dpi gives
  // 4960.6, rounded to 4961; landscape gives 7016 from 297 mm.
  const QSizeF mm = PageSize.size(QPageSize::Millimeter);
  const double w = Orientation == QPageLayout::Landscape ? mm.height() : mm.width();
  return static_cast<int>(std::lround(w * DpiX / 25.4));
}

int PdfPageSetup::PhysicalHeight() const {
  const QSizeF mm = PageSize.size(QPageSize::Millimeter);
  const double h = Orientation == QPageLayout::Landscape ? mm.width() : mm.height();
  return static_cast<int>(std::lround(h * DpiY / 25.4));
}

DeviceCaps PdfPageSetup::Caps() const {
  return DeviceCaps::Printer(PhysicalWidth(), PhysicalHeight(), DpiX, DpiY, OffsetLeft, OffsetTop, MarginRight,
                             MarginBottom);
}

namespace {
// The writer's own resolution; each page's device pixels are scaled onto it.
constexpr int kPdfResolution = 1200;
} // namespace

PdfDevice::PdfDevice(const QString& fileName, const PdfPageSetup& setup) : FFileName(fileName), FSetup(setup) {}

PdfDevice::PdfDevice(QIODevice* output, const PdfPageSetup& setup) : FOutput(output), FSetup(setup) {}

PdfDevice::~PdfDevice() {
  if (FState.InDoc) EndDoc();
}

void PdfDevice::SetPageSetup(const PdfPageSetup& setup) { FSetup = setup; }

DeviceCaps PdfDevice::Caps() const { return FSetup.Caps(); }

// The painter lives on from page to page, so the page state has to hide it between EndPage() and
// the next StartPage().
QPainter* PdfDevice::Painter() { return FState.InPage ? FPainter.get() : nullptr; }

int PdfDevice::StartDoc(const QString& docName) {
  if (!FState.BeginDoc()) return SP_ERROR;
  FWriter = FOutput ? std::make_unique<QPdfWriter>(FOutput) : std::make_unique<QPdfWriter>(FFileName);
  FWriter->setResolution(kPdfResolution);
  FWriter->setTitle(docName);
  if (!FCreator.isEmpty()) FWriter->setCreator(FCreator);
  FPageCount = 0;
  return 1;
}

void PdfDevice::ApplyLayout() {
  QPageLayout layout(FSetup.PageSize, FSetup.Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  layout.setMode(QPageLayout::FullPageMode);
  FWriter->setPageLayout(layout);
}

int PdfDevice::StartPage() {
  if (!FState.BeginPage()) return SP_ERROR;
  // The layout has to be set before begin() or newPage(), because it applies to the page they
  // open.
  ApplyLayout();
  // Beginning the painter opens the first page, so newPage() serves the later ones. On failure
  // InPage is taken back and the count stays as it was, so StartPage() can be called again within
  // the open document.
  if (FPageCount == 0) {
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FWriter.get())) {
      FPainter.reset();
      FState.InPage = false;
      return SP_ERROR;
    }
  } else if (!FWriter->newPage()) {
    FState.InPage = false;
    return SP_ERROR;
  }
  ++FPageCount;
  const double sx = static_cast<double>(kPdfResolution) / std::max(1, FSetup.DpiX);
  const double sy = static_cast<double>(kPdfResolution) / std::max(1, FSetup.DpiY);
  // The translation is added after the scale but acts on points first, so the offsets count in
  // device pixels. At 600 dpi the scale is 2, and with OffsetLeft 100 device x 0 lands at writer x
  // 200.
  QTransform t;
  t.scale(sx, sy);
  t.translate(FSetup.OffsetLeft, FSetup.OffsetTop);
  FPainter->setWorldTransform(t);
  // One painter serves the whole document, so a clip left by the previous page must be dropped.
  FPainter->setClipping(false);
  return 1;
}

int PdfDevice::EndPage() { return FState.FinishPage() ? 1 : 0; }

int PdfDevice::EndDoc() {
  if (!FState.FinishDoc()) return 0;
  // No painter exists if no page was begun. Otherwise it must end while the writer still exists,
  // as end() completes the PDF.
  if (FPainter) {
    FPainter->end();
    FPainter.reset();
  }
  FWriter.reset();
  return 1;
}

int PdfDevice::AbortDoc() {
  // Outside a document nothing is removed, so a file completed by EndDoc() survives a later abort.
  if (!FState.InDoc) return 1;
  EndDoc();
  if (!FOutput && !FFileName.isEmpty()) QFile::remove(FFileName);
  return 1;
}

// ---- PainterDevice ----

PainterDevice::PainterDevice(QPaintDevice* device, int dpiX, int dpiY, int technology) : FDevice(device) {
  FCaps = DeviceCaps::Surface(device ? device->width() : 0, device ? device->height() : 0, dpiX, dpiY, technology);
}

PainterDevice::PainterDevice(QPainter* painter, const DeviceCaps& caps) : FPainter(painter), FCaps(caps) {}

PainterDevice::~PainterDevice() {
  if (FOwnPainter) FOwnPainter->end();
}

// A painter is handed out only while it is active. A device gets its painter at first use, and one
// that refuses is forgotten, so later calls return null at once.
QPainter* PainterDevice::Painter() {
  if (FPainter) return FPainter->isActive() ? FPainter : nullptr;
  if (!FDevice) return nullptr;
  FOwnPainter = std::make_unique<QPainter>();
  if (!FOwnPainter->begin(FDevice)) {
    FOwnPainter.reset();
    FDevice = nullptr;
    return nullptr;
  }
  FPainter = FOwnPainter.get();
  return FPainter;
}

void PainterDevice::Flush() {
  if (!FOwnPainter) return;
  FOwnPainter->end();
  FOwnPainter.reset();
  FPainter = nullptr;
}

QImage* PainterDevice::Surface() {
  QPaintDevice* d = FDevice ? FDevice : (FPainter ? FPainter->device() : nullptr);
  if (d && d->devType() == QInternal::Image) return static_cast<QImage*>(d);
  return nullptr;
}

// ---- RecordingDevice ----

RecordingDevice::RecordingDevice(const DeviceCaps& caps) : FCaps(caps) {}

QStringList RecordingDevice::Lines(const QStringList& names) const {
  QStringList out;
  for (const GdiCall& c : FCalls)
    if (names.isEmpty() || names.contains(c.Name)) out << c.ToString();
  return out;
}

int RecordingDevice::StartDoc(const QString& docName) {
  // The call is logged before its turn is checked, so one that fails is in the log too; the other
  // document and page calls do the same.
  FCalls.push_back({QStringLiteral("StartDoc"), {}, docName, true});
  return FState.BeginDoc() ? 1 : SP_ERROR;
}

int RecordingDevice::StartPage() {
  FCalls.push_back({QStringLiteral("StartPage"), {}, {}, false});
  return FState.BeginPage() ? 1 : SP_ERROR;
}

int RecordingDevice::EndPage() {
  FCalls.push_back({QStringLiteral("EndPage"), {}, {}, false});
  return FState.FinishPage() ? 1 : 0;
}

int RecordingDevice::EndDoc() {
  FCalls.push_back({QStringLiteral("EndDoc"), {}, {}, false});
  return FState.FinishDoc() ? 1 : 0;
}

int RecordingDevice::AbortDoc() {
  FCalls.push_back({QStringLiteral("AbortDoc"), {}, {}, false});
  FState.Abort();
  return 1;
}

} // namespace qel
