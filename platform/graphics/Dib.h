#pragma once
// Device-independent bitmaps: the header kinds (core, info, V4, V5), colour tables, 1 to 32 bits
// per pixel, bit fields, RLE4/RLE8, bottom-up and top-down rows. Every read is checked against the
// buffers given; pictures beyond the size limits are refused before anything is allocated.
#include "platform/graphics/GdiTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>

namespace qel {

// Upper bounds for pictures read from outside.
constexpr int kMaxDibDimension = 32768;
constexpr long long kMaxDibPixels = 64LL * 1024 * 1024;

// What a DIB header says, normalised over the header kinds.
struct DibInfo {
  DWORD HeaderSize = 0;  // 12, 40, 52, 56, 108 or 124
  int Width = 0;
  int Height = 0;  // always positive; TopDown tells the row order
  bool TopDown = false;
  int Planes = 1;
  int BitCount = 0;
  DWORD Compression = BI_RGB;
  DWORD SizeImage = 0;
  int XPelsPerMeter = 0;
  int YPelsPerMeter = 0;
  int ColorsUsed = 0;    // entries in the colour table
  int ColorEntrySize = 4;  // 3 for core headers
  DWORD RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
  bool MasksAfterHeader = false;  // a 40-byte header with BI_BITFIELDS: three masks follow it
  // Bytes of header, masks and colour table: where the pixels start in a packed DIB.
  std::size_t TableEnd = 0;
  // Bytes one uncompressed row takes (rows are padded to 32 bits).
  std::size_t RowBytes() const;
  // Bytes the uncompressed pixels take.
  std::size_t ImageBytes() const;
};

// Reads and checks a header (and its masks and colour table size) from the start of data.
// False, with a reason, for a short buffer, an unknown header size or values out of range.
bool ReadDibInfo(const void* data, std::size_t size, DibInfo& info, QString* error = nullptr);

// Decodes the pixels: header and colour table at info, pixels at bits. A null image, with a
// reason, when the data is short or inconsistent. The image is Format_ARGB32 (opaque unless the
// DIB has an alpha mask or a 32-bit V4/V5 header with one).
QImage DecodeDib(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize,
                 QString* error = nullptr);
// A packed DIB: header, colour table and pixels in one buffer.
QImage DecodePackedDib(const void* dib, std::size_t size, QString* error = nullptr);

// A BMP file (file header, info header, pixels) of an image: 24 bits, or 32 with alpha, bottom-up,
// with the given resolution in pixels per metre (0 for none).
QByteArray EncodeBmp(const QImage& image, int xPelsPerMeter = 0, int yPelsPerMeter = 0);

} // namespace qel
