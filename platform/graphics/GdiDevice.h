#pragma once
// The surfaces behind a device context. The device context keeps all drawing state and converts
// to device pixels itself; a device only offers a painter whose coordinates are device pixels with
// (0, 0) at the printable corner, its capabilities, and, for printing devices, documents and pages.
#include "platform/graphics/GdiTypes.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QPdfWriter;
class QIODevice;

namespace qel {

// What GetDeviceCaps answers; lengths in device pixels.
struct DeviceCaps {
  int Technology = DT_RASDISPLAY;
  int LogPixelsX = 96;
  int LogPixelsY = 96;
  int HorzRes = 0;  // printable width
  int VertRes = 0;  // printable height
  int PhysicalWidth = 0;
  int PhysicalHeight = 0;
  int PhysicalOffsetX = 0;
  int PhysicalOffsetY = 0;
  int BitsPixel = 32;
  int Planes = 1;
  int SizePalette = 0;  // true colour: no palette

  // A screen-like surface of the given size: physical size = printable size, no offsets.
  static DeviceCaps Surface(int width, int height, int dpiX = 96, int dpiY = 96, int technology = DT_RASDISPLAY);
  // A printer page: physical size and unprintable offsets; the printable size is what remains
  // after the offsets at the left and top and the given margins at the right and bottom.
  static DeviceCaps Printer(int physicalWidth, int physicalHeight, int dpiX, int dpiY, int offsetX = 0,
                            int offsetY = 0, int rightMargin = 0, int bottomMargin = 0);
  // GetDeviceCaps on these values; unknown indexes give 0.
  int Value(int index) const;
  friend bool operator==(const DeviceCaps&, const DeviceCaps&) = default;
};

// One call as a recording device saw it, with coordinates already mapped to device pixels.
struct GdiCall {
  QString Name;
  std::vector<int> Args;
  QString Text;
  bool HasText = false;
  // "Rectangle(600,600,1200,900)", "TextOut(10,20,\"abc\")".
  QString ToString() const;
  friend bool operator==(const GdiCall&, const GdiCall&) = default;
};

class GdiDevice {
public:
  GdiDevice() = default;
  virtual ~GdiDevice();
  GdiDevice(const GdiDevice&) = delete;
  GdiDevice& operator=(const GdiDevice&) = delete;

  virtual DeviceCaps Caps() const = 0;
  // The painter for the current page, in device pixels; null when nothing can be drawn now
  // (an information context, a printing device between pages).
  virtual QPainter* Painter() = 0;
  // The pixels of a raster surface, for BitBlt and GetPixel; null for vector surfaces.
  virtual QImage* Surface() { return nullptr; }
  // The log of a recording device; null for every other device.
  virtual std::vector<GdiCall>* Log() { return nullptr; }

  // Documents and pages. Surfaces that are no printers accept them and do nothing; the results
  // follow the graphics interface: a positive value on success, SP_ERROR (or 0 for EndPage/EndDoc) on failure.
  virtual int StartDoc(const QString& docName);
  virtual int StartPage();
  virtual int EndPage();
  virtual int EndDoc();
  virtual int AbortDoc();
  virtual bool InDocument() const { return false; }
  virtual bool InPage() const { return false; }

  // Ends painting so the surface's pixels are final (a copy made while painting would keep
  // changing); the next drawing call begins again.
  virtual void Flush() {}

  // Memory devices draw on the bitmap selected into their device context.
  virtual bool IsMemory() const { return false; }
  virtual void SetSurface(QImage* image);
};

// A painter begun on an image the first time it is asked for, and ended on request.
class ImagePainter {
public:
  ImagePainter();
  ~ImagePainter();
  // The painter on image, begun now if need be; nullptr for a missing or null image.
  QPainter* On(QImage* image);
  void End();

private:
  std::unique_ptr<QPainter> FPainter;
};

// Where a printing device is between documents and pages, with the answers the print calls give.
struct PrintJobState {
  bool InDoc = false;
  bool InPage = false;
  // Each is false, and changes nothing, when the call comes out of turn.
  bool BeginDoc();
  bool BeginPage();
  bool FinishPage();
  bool FinishDoc();
  void Abort() { InDoc = InPage = false; }
};

// Draws on a QImage: its own, or one the caller keeps alive for the device's lifetime.
class RasterDevice : public GdiDevice {
public:
  RasterDevice(int width, int height, int dpiX = 96, int dpiY = 96, int technology = DT_RASDISPLAY);
  RasterDevice(QImage* image, int dpiX, int dpiY, int technology = DT_RASDISPLAY);
  ~RasterDevice() override;

  DeviceCaps Caps() const override;
  QPainter* Painter() override;
  QImage* Surface() override { return FImage; }
  QImage& Image() { return *FImage; }
  void Flush() override;

private:
  std::unique_ptr<QImage> FOwned;
  QImage* FImage = nullptr;
  ImagePainter FPainter;
  int FDpiX, FDpiY, FTechnology;
};

// The surface of a compatible memory device context: the selected bitmap's pixels.
class MemoryDevice : public GdiDevice {
public:
  MemoryDevice(int dpiX, int dpiY);
  ~MemoryDevice() override;
  DeviceCaps Caps() const override;
  QPainter* Painter() override;
  QImage* Surface() override { return FImage; }
  bool IsMemory() const override { return true; }
  void SetSurface(QImage* image) override;
  void Flush() override { SetSurface(FImage); }

private:
  QImage* FImage = nullptr;
  ImagePainter FPainter;
  int FDpiX, FDpiY;
};

// Page geometry of a PDF page. Offsets and margins are the unprintable edges in device pixels;
// the device context's origin is the printable corner, as on a printer.
struct PdfPageSetup {
  QPageSize PageSize = QPageSize(QPageSize::A4);
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
  int DpiX = 600;
  int DpiY = 600;
  int OffsetLeft = 0;
  int OffsetTop = 0;
  int MarginRight = 0;
  int MarginBottom = 0;
  // The physical page size in device pixels, orientation applied.
  int PhysicalWidth() const;
  int PhysicalHeight() const;
  DeviceCaps Caps() const;
};

// Pages of a PDF file (or of a caller's QIODevice). Each page takes the setup in force when it
// starts, so size, orientation and resolution may change from page to page.
class PdfDevice : public GdiDevice {
public:
  explicit PdfDevice(const QString& fileName, const PdfPageSetup& setup = {});
  explicit PdfDevice(QIODevice* output, const PdfPageSetup& setup = {});
  ~PdfDevice() override;

  // Takes effect at the next StartPage; the capabilities answer it at once.
  void SetPageSetup(const PdfPageSetup& setup);
  const PdfPageSetup& PageSetup() const { return FSetup; }
  void SetCreator(const QString& creator) { FCreator = creator; }
  int PageCount() const { return FPageCount; }
  const QString& FileName() const { return FFileName; }

  DeviceCaps Caps() const override;
  QPainter* Painter() override;
  int StartDoc(const QString& docName) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  // Ends the document and deletes a file it wrote; a second abort does nothing.
  int AbortDoc() override;
  bool InDocument() const override { return FState.InDoc; }
  bool InPage() const override { return FState.InPage; }

private:
  void ApplyLayout();
  QString FFileName;
  QIODevice* FOutput = nullptr;
  QString FCreator;
  PdfPageSetup FSetup;
  std::unique_ptr<QPdfWriter> FWriter;
  std::unique_ptr<QPainter> FPainter;
  PrintJobState FState;
  int FPageCount = 0;
};

// A caller's paint device (a widget, a pixmap), or a painter the caller has already begun.
class PainterDevice : public GdiDevice {
public:
  // Begins its own painter on the device and ends it when destroyed.
  PainterDevice(QPaintDevice* device, int dpiX = 96, int dpiY = 96, int technology = DT_RASDISPLAY);
  // Draws with the caller's active painter, whose transform at this moment counts as device space.
  PainterDevice(QPainter* painter, const DeviceCaps& caps);
  ~PainterDevice() override;
  DeviceCaps Caps() const override { return FCaps; }
  QPainter* Painter() override;
  QImage* Surface() override;
  // Ends its own painter (a caller's painter is left alone).
  void Flush() override;

private:
  QPaintDevice* FDevice = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr;
  DeviceCaps FCaps;
};

// Answers GetDeviceCaps and measures text; draws nothing.
class InfoDevice : public GdiDevice {
public:
  explicit InfoDevice(const DeviceCaps& caps) : FCaps(caps) {}
  DeviceCaps Caps() const override { return FCaps; }
  void SetCaps(const DeviceCaps& caps) { FCaps = caps; }
  QPainter* Painter() override { return nullptr; }

private:
  DeviceCaps FCaps;
};

// Logs every call with its arguments after mapping; draws nothing. Document and page calls are
// logged too, so print loops can be checked.
class RecordingDevice : public GdiDevice {
public:
  explicit RecordingDevice(const DeviceCaps& caps = DeviceCaps::Surface(816, 1056));
  DeviceCaps Caps() const override { return FCaps; }
  void SetCaps(const DeviceCaps& caps) { FCaps = caps; }
  QPainter* Painter() override { return nullptr; }
  std::vector<GdiCall>* Log() override { return &FCalls; }

  const std::vector<GdiCall>& Calls() const { return FCalls; }
  // The calls as text, one a line; when names is not empty, only calls of those names.
  QStringList Lines(const QStringList& names = {}) const;
  void Clear() { FCalls.clear(); }

  int StartDoc(const QString& docName) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;
  bool InDocument() const override { return FState.InDoc; }
  bool InPage() const override { return FState.InPage; }

private:
  DeviceCaps FCaps;
  std::vector<GdiCall> FCalls;
  PrintJobState FState;
};

} // namespace qel
