#pragma once
// Pictures from streams: what a stream holds, a framework graphic made of it, and the system's own
// device-independent bitmap, which draws a BMP kept in memory at its physical size on any device.
// Every header, size and colour count is checked against the bytes present: a bad picture loads
// as nothing and draws nothing.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/RtlStreams.h"
#include "platform/rtl/RtlTypes.h"

#include <QByteArray>
#include <memory>

namespace qel {

class TGraphic;

// A new graphic holding the picture at the stream's position (behind a graphic-blob header when
// there is one), or nil when no picture class reads it; the stream is then back behind the header.
std::unique_ptr<TGraphic> QelGetGraphic(TStream* Stream);
// An 8-byte graphic-blob header at position 0 (Word 1, Word $0100, DWord size - 8): the position
// stays behind it; otherwise it goes back to 0.
bool QelIsBlob(TStream* Stream);
// These test at the position and leave it where it was.
bool QelIsBitmap(TStream* Stream);
bool QelIsEMF(TStream* Stream);
bool QelIsPlaceWMF(TStream* Stream);
bool QelIsIcon(TStream* Stream);

class TQelImage {
public:
  TQelImage() = default;
  virtual ~TQelImage() = default;
  TQelImage(const TQelImage&) = delete;
  TQelImage& operator=(const TQelImage&) = delete;
};

enum TQelBitmapType { abtNone, abtWindows, abtPresMan };

class TQelBitmap : public TQelImage {
public:
  TQelBitmap();
  ~TQelBitmap() override;

  void Clear();
  // A BMP file from the stream's position to its end. Without "BM", with a header kind it does not
  // know, or with fewer bytes than the header describes, the bitmap stays empty. A stream shorter
  // than the 14-byte file header raises the stream's read error.
  void LoadFromStream(TStream& Stream);
  // At the bitmap's physical size: its pixels per metre when it has them, else PixelsPerInch, on
  // the context's resolution. A resolution carried by the picture is further scaled by the given
  // zoom (percent), so a zoomed preview shows such pictures zoomed too.
  void Draw(HDC DC, Integer x, Integer y, Integer ZoomX = 100, Integer ZoomY = 100);
  // Stretched into Rect, both edges included.
  void StretchDraw(HDC DC, const RECT& Rect);

  bool Empty() const { return FBitmapType == abtNone; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer v) { FPixelsPerInch = v; }
  TQelBitmapType BitmapType() const { return FBitmapType; }
  Boolean Monochrome() const { return FMonochrome; }
  // Bytes of the colour table (with the three bit-field masks when present) and of the pixels.
  Integer ColorSize() const { return FColorSize; }
  Integer BitsSize() const { return FBitsSize; }
  const BITMAPFILEHEADER& BitmapFileHeader() const { return FBitmapFileHeader; }
  // The device width and height that Draw covers (one pixel less than drawn in each direction).
  SIZE DeviceSize(HDC DC, Integer ZoomX = 100, Integer ZoomY = 100) const;

private:
  void MakePalette();

  HPALETTE FPalette = 0;
  Boolean FMonochrome = false;
  TQelBitmapType FBitmapType = abtNone;
  BITMAPFILEHEADER FBitmapFileHeader;
  // The BMP without its file header; header and colour table at its start, pixels at FBitsOffset.
  QByteArray FDib;
  std::size_t FInfoSize = 0;
  std::size_t FBitsOffset = 0;
  Integer FColorSize = 0;
  Integer FBitsSize = 0;
  Integer FColorsUsed = 0;
  Integer FXPelsPerMeter = 0;
  Integer FYPelsPerMeter = 0;
  HDC FDC = 0;
  Integer FWidth = 0;
  Integer FHeight = 0;
  Integer FPixelsPerInch;
};

} // namespace qel
