/*
 * Turns DIB bytes into a 32-bit QImage, and a QImage into the bytes of a BMP file. ReadDibInfo is
 * the gate: it brings the header kinds to one DibInfo and refuses bad ranges, and the decoders
 * index their buffers on the strength of those checks. DecodePackedDib uses it to find where the
 * pixels start, then calls DecodeDib, which reads the header again, builds the palette, checks the
 * pixel size, allocates the image, and either unpacks run-length data or converts row by row.
 * Failures put a reason in the optional error string and come back as false or a null image.
 */
#include "platform/graphics/Dib.h"

#include "platform/rtl/RtlEndian.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qel {

namespace {

// Returns false so that a check can set the reason and leave in one statement; a null error
// pointer just drops the reason.
bool Fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return false;
}

// A mask's position and width, to widen its field to 8 bits.
struct Field {
  int Shift = 0;
  int Bits = 0;
  std::uint32_t Mask = 0;
  // Finds the lowest run of set bits: 0x03E0 gives Shift 5 and Bits 5. A zero mask must return
  // first, because the search for a set bit would otherwise shift past bit 31.
  explicit Field(std::uint32_t mask) : Mask(mask) {
    if (!mask) return;
    while (!((mask >> Shift) & 1)) ++Shift;
    while (Shift + Bits < 32 && ((mask >> (Shift + Bits)) & 1)) ++Bits;
  }
  // Fields of 8 bits or more keep their top 8 bits. Narrower ones are scaled with rounding, so a
  // full field stays full: for 5 bits, 31 gives (31 * 255 + 15) / 31 = 255 and 16 gives 132.
  int Get(std::uint32_t v) const {
    if (!Bits) return 0;
    const std::uint32_t f = (v & Mask) >> Shift;
    if (Bits >= 8) return static_cast<int>(f >> (Bits - 8));
    const std::uint32_t max = (1u << Bits) - 1;
    return static_cast<int>((f * 255 + max / 2) / max);
  }
};

} // namespace

// Five pixels at 24 bits are 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, one of them
// padding.
std::size_t DibInfo::RowBytes() const {
  return ((static_cast<std::size_t>(Width) * static_cast<std::size_t>(BitCount) + 31) / 32) * 4;
}

std::size_t DibInfo::ImageBytes() const { return RowBytes() * static_cast<std::size_t>(Height); }

// A failure can leave info partly filled, so its fields count only after a true result.
bool ReadDibInfo(const void* data, std::size_t size, DibInfo& info, QString* error) {
  info = DibInfo{};
  const auto* p = static_cast<const BYTE*>(data);
  if (!p || size < 4) return Fail(error, "Bitmap header is missing");
  info.HeaderSize = GetLE<std::uint32_t>(p);
  // The fixed offsets read below lie inside the header, so this one comparison covers them; only
  // the masks after a 40-byte header need their own check.
  if (info.HeaderSize > size) return Fail(error, "Bitmap header is truncated");
  std::size_t table = info.HeaderSize;
  // The core header has 16-bit unsigned sizes and no compression, masks or colour count: rows are
  // bottom-up and the table is full, 256 three-byte entries at 8 bits.
  if (info.HeaderSize == 12) {
    info.Width = GetLE<std::uint16_t>(p + 4);
    info.Height = GetLE<std::uint16_t>(p + 6);
    info.Planes = GetLE<std::uint16_t>(p + 8);
    info.BitCount = GetLE<std::uint16_t>(p + 10);
    info.ColorEntrySize = 3;
    if (info.BitCount <= 8) info.ColorsUsed = 1 << info.BitCount;
  } else if (info.HeaderSize == 40 || info.HeaderSize == 52 || info.HeaderSize == 56 || info.HeaderSize == 108 ||
             info.HeaderSize == 124) {
    info.Width = GetLE<std::int32_t>(p + 4);
    const std::int32_t h = GetLE<std::int32_t>(p + 8);
    // The one negative height that cannot be negated in 32 bits.
    if (h == INT32_MIN) return Fail(error, "Bitmap height is out of range");
    info.TopDown = h < 0;
    info.Height = h < 0 ? -h : h;
    info.Planes = GetLE<std::uint16_t>(p + 12);
    info.BitCount = GetLE<std::uint16_t>(p + 14);
    info.Compression = GetLE<std::uint32_t>(p + 16);
    info.SizeImage = GetLE<std::uint32_t>(p + 20);
    info.XPelsPerMeter = GetLE<std::int32_t>(p + 24);
    info.YPelsPerMeter = GetLE<std::int32_t>(p + 28);
    const std::uint32_t used = GetLE<std::uint32_t>(p + 32);
    if (info.HeaderSize >= 52) {
      info.RedMask = GetLE<std::uint32_t>(p + 40);
      info.GreenMask = GetLE<std::uint32_t>(p + 44);
      info.BlueMask = GetLE<std::uint32_t>(p + 48);
    }
    if (info.HeaderSize >= 56) info.AlphaMask = GetLE<std::uint32_t>(p + 52);
    // The masks sit at the same offsets as in the longer headers, but here they lie beyond the 40
    // bytes already checked and push the colour table back by 12.
    if (info.HeaderSize == 40 && info.Compression == BI_BITFIELDS) {
      if (size < 52) return Fail(error, "Bitmap colour masks are truncated");
      info.MasksAfterHeader = true;
      info.RedMask = GetLE<std::uint32_t>(p + 40);
      info.GreenMask = GetLE<std::uint32_t>(p + 44);
      info.BlueMask = GetLE<std::uint32_t>(p + 48);
      table += 12;
    }
    if (info.BitCount <= 8) {
      const std::uint32_t max = 1u << info.BitCount;
      // Zero stands for a full table, and larger counts are cut to it: at 4 bits, 0 and 300 both
      // give 16, while 5 stays 5.
      info.ColorsUsed = static_cast<int>(used == 0 || used > max ? max : used);
    } else {
      // An optional table for palette devices; the pixels follow it.
      if (used > (1u << 24)) return Fail(error, "Bitmap colour table is too large");
      info.ColorsUsed = static_cast<int>(used);
    }
  } else {
    return Fail(error, "Unsupported bitmap header");
  }
  switch (info.BitCount) {
  case 1: case 4: case 8: case 16: case 24: case 32: break;
  default: return Fail(error, "Unsupported bitmap bit count");
  }
  switch (info.Compression) {
  case BI_RGB: break;
  case BI_RLE8:
    // DecodeRle counts rows from the bottom, so a top-down run-length picture is refused here.
    if (info.BitCount != 8 || info.TopDown) return Fail(error, "Invalid RLE8 bitmap");
    break;
  case BI_RLE4:
    if (info.BitCount != 4 || info.TopDown) return Fail(error, "Invalid RLE4 bitmap");
    break;
  case BI_BITFIELDS:
    if (info.BitCount != 16 && info.BitCount != 32) return Fail(error, "Invalid bit-field bitmap");
    break;
  default: return Fail(error, "Unsupported bitmap compression");
  }
  if (info.Width <= 0 || info.Height <= 0) return Fail(error, "Bitmap has no pixels");
  // Both limits are needed: 32768 x 32768 passes the side limit but is far over the pixel limit,
  // while 32768 x 2048 meets it exactly.
  if (info.Width > kMaxDibDimension || info.Height > kMaxDibDimension ||
      static_cast<long long>(info.Width) * info.Height > kMaxDibPixels)
    return Fail(error, "Bitmap is too large");
  // A 40-byte header with 256 four-byte entries ends at 40 + 1024 = 1064. Passing the next check
  // lets the decoders read the table, and subtract TableEnd from size, without going out of range.
  table += static_cast<std::size_t>(info.ColorsUsed) * static_cast<std::size_t>(info.ColorEntrySize);
  if (table > size) return Fail(error, "Bitmap colour table is truncated");
  info.TableEnd = table;
  return true;
}

namespace {

// Works through byte pairs: a non-zero first byte repeats the second as a run, and a zero first
// byte makes the second an escape code. Data that stops early is no error; pixels not reached keep
// colour 0.
void DecodeRle(const DibInfo& di, const BYTE* bits, std::size_t size, const std::vector<QRgb>& colors, QImage& img) {
  const QRgb none = colors.empty() ? qRgb(0, 0, 0) : colors[0];
  img.fill(none);
  auto color = [&](int index) {
    return index < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(index)] : none;
  };
  int x = 0, y = 0;  // y counts from the bottom row
  // x advances even outside the picture, so a run that passes the right edge is cut off there and
  // does not wrap to the next row.
  auto put = [&](int index) {
    if (x < di.Width && y < di.Height) img.setPixel(x, di.Height - 1 - y, color(index));
    ++x;
  };
  const bool four = di.Compression == BI_RLE4;
  std::size_t i = 0;
  while (i + 1 < size && y < di.Height) {
    const int count = bits[i], value = bits[i + 1];
    i += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of its byte: count 5 with value 0x12 paints 1, 2, 1,
      // 2, 1.
      for (int k = 0; k < count; ++k) put(four ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      // A jump right and up by the next two bytes; the pixels passed over keep the fill colour.
      if (i + 1 >= size) break;
      x += bits[i];
      y += bits[i + 1];
      i += 2;
    } else {
      // Literal pixels, padded to an even number of bytes. Five 4-bit pixels take (5 + 1) / 2 = 3
      // bytes, and i then moves on by 4.
      const std::size_t bytes = four ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
      if (i + bytes > size) break;
      for (int k = 0; k < value; ++k) {
        const int b = bits[i + (four ? static_cast<std::size_t>(k / 2) : static_cast<std::size_t>(k))];
        put(four ? (k % 2 == 0 ? b >> 4 : b & 15) : b);
      }
      i += (bytes + 1) & ~static_cast<std::size_t>(1);
    }
  }
}

} // namespace

QImage DecodeDib(const void* infoData, std::size_t infoSize, const void* bitsData, std::size_t bitsSize,
                 QString* error) {
  DibInfo di;
  if (!ReadDibInfo(infoData, infoSize, di, error)) return {};
  const auto* hdr = static_cast<const BYTE*>(infoData);
  const auto* bits = static_cast<const BYTE*>(bitsData);
  if (!bits) {
    Fail(error, "Bitmap has no pixel data");
    return {};
  }
  std::vector<QRgb> colors;
  if (di.BitCount <= 8) {
    // Counting back from TableEnd finds the table whatever the header's length. Entries are stored
    // blue, green, red; a fourth byte, where there is one, is ignored.
    const BYTE* t = hdr + di.TableEnd - static_cast<std::size_t>(di.ColorsUsed) * di.ColorEntrySize;
    for (int i = 0; i < di.ColorsUsed; ++i) {
      const BYTE* e = t + static_cast<std::size_t>(i) * di.ColorEntrySize;
      colors.push_back(qRgb(e[2], e[1], e[0]));
    }
  }
  const bool compressed = di.Compression == BI_RLE4 || di.Compression == BI_RLE8;
  // Only uncompressed pixels have a size known beforehand. This check is what lets the row loop
  // below read without testing bounds.
  if (!compressed && bitsSize < di.ImageBytes()) {
    Fail(error, "Bitmap pixel data is truncated");
    return {};
  }
  // A run paints at most 255 pixels per two bytes: a run-length picture larger than its data can
  // paint is refused before its pixels are allocated.
  if (compressed && static_cast<unsigned long long>(di.Width) * static_cast<unsigned long long>(di.Height) >
                        255ULL * (bitsSize / 2)) {
    Fail(error, "Bitmap is larger than its run-length data can hold");
    return {};
  }
  QImage img(di.Width, di.Height, QImage::Format_ARGB32);
  if (img.isNull()) {
    Fail(error, "Not enough memory for the bitmap");
    return {};
  }
  if (compressed) {
    DecodeRle(di, bits, bitsSize, colors, img);
    return img;
  }
  // Plain 16-bit pixels are 5-5-5 and plain 32-bit ones have an unused top byte. Alpha is read
  // only for bit fields whose header is long enough to hold an alpha mask; otherwise pixels come
  // out opaque.
  std::uint32_t rMask = di.RedMask, gMask = di.GreenMask, bMask = di.BlueMask, aMask = 0;
  if (di.Compression == BI_RGB) {
    if (di.BitCount == 16) {
      rMask = 0x7C00;
      gMask = 0x03E0;
      bMask = 0x001F;
    } else {
      rMask = 0x00FF0000;
      gMask = 0x0000FF00;
      bMask = 0x000000FF;
    }
  } else if (di.HeaderSize >= 56) {
    aMask = di.AlphaMask;
  }
  const Field fr(rMask), fg(gMask), fb(bMask), fa(aMask);
  const std::size_t stride = di.RowBytes();
  const QRgb none = qRgb(0, 0, 0);
  for (int r = 0; r < di.Height; ++r) {
    const BYTE* row = bits + stride * static_cast<std::size_t>(r);
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(di.TopDown ? r : di.Height - 1 - r));
    for (int x = 0; x < di.Width; ++x) {
      // Stays -1 for the formats that write their colour directly; palette formats set it and are
      // looked up after the switch.
      int index = -1;
      switch (di.BitCount) {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
      case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
      case 4: index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15; break;
      case 8: index = row[x]; break;
      case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
      case 16: {
        const std::uint32_t v = GetLE<std::uint16_t>(row + 2 * x);
        out[x] = qRgba(fr.Get(v), fg.Get(v), fb.Get(v), aMask ? fa.Get(v) : 255);
        break;
      }
      default: {
        const std::uint32_t v = GetLE<std::uint32_t>(row + 4 * x);
        out[x] = qRgba(fr.Get(v), fg.Get(v), fb.Get(v), aMask ? fa.Get(v) : 255);
        break;
      }
      }
      // A table may be shorter than the bit depth allows, so an index past its end gives black.
      if (index >= 0) out[x] = index < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(index)] : none;
    }
  }
  return img;
}

QImage DecodePackedDib(const void* dib, std::size_t size, QString* error) {
  DibInfo di;
  if (!ReadDibInfo(dib, size, di, error)) return {};
  return DecodeDib(dib, size, static_cast<const BYTE*>(dib) + di.TableEnd, size - di.TableEnd, error);
}

// Writes a 14-byte file header, a 40-byte info header and bottom-up rows. A null image gives an
// empty array.
QByteArray EncodeBmp(const QImage& source, int xPelsPerMeter, int yPelsPerMeter) {
  if (source.isNull()) return {};
  const bool alpha = source.hasAlphaChannel();
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int bpp = alpha ? 32 : 24;
  const std::size_t stride = ((static_cast<std::size_t>(img.width()) * bpp + 31) / 32) * 4;
  const std::size_t pixels = stride * static_cast<std::size_t>(img.height());
  // The zero fill also supplies the row padding, the reserved fields and the colour counts, none
  // of which are written below.
  QByteArray out(static_cast<qsizetype>(14 + 40 + pixels), '\0');
  auto* p = reinterpret_cast<BYTE*>(out.data());
  auto put16 = [&](std::size_t at, std::uint32_t v) { PutLE<std::uint16_t>(p + at, static_cast<std::uint16_t>(v)); };
  auto put32 = [&](std::size_t at, std::uint32_t v) { PutLE<std::uint32_t>(p + at, v); };
  p[0] = 'B';
  p[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(img.width()));
  // A positive height marks the rows as bottom-up, which the loop below matches by starting from
  // the last scan line.
  put32(22, static_cast<std::uint32_t>(img.height()));
  put16(26, 1);
  put16(28, static_cast<std::uint32_t>(bpp));
  put32(30, BI_RGB);
  put32(34, static_cast<std::uint32_t>(pixels));
  put32(38, static_cast<std::uint32_t>(xPelsPerMeter));
  put32(42, static_cast<std::uint32_t>(yPelsPerMeter));
  for (int y = 0; y < img.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(img.height() - 1 - y));
    BYTE* row = p + 54 + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < img.width(); ++x) {
      BYTE* px = row + static_cast<std::size_t>(x) * (bpp / 8);
      px[0] = static_cast<BYTE>(qBlue(in[x]));
      px[1] = static_cast<BYTE>(qGreen(in[x]));
      px[2] = static_cast<BYTE>(qRed(in[x]));
      if (alpha) px[3] = static_cast<BYTE>(qAlpha(in[x]));
    }
  }
  return out;
}

} // namespace qel
