/*
 * Recognizes the format of a stored picture from its first bytes, loads it into a matching graphic
 * class, and offers a bitmap class that keeps its file data and draws it scaled. QelGetGraphic
 * steps over a blob header if there is one, then tries the formats one after another from the same
 * position until one loads. TQelBitmap is filled by LoadFromStream, which leaves it empty when the
 * data is refused. Draw computes a device size and passes it to StretchDraw, which creates the
 * palette on first use.
 */
#include "output/QelImg.h"

#include "platform/graphics/Dib.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>
#include <vector>

namespace qel {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;

// No bounds check here: the caller must have made sure that b holds at least at + 4 bytes.
std::uint32_t U32(const QByteArray& b, int at) { return GetLE<std::uint32_t>(b.constData() + at); }
Word U16(const QByteArray& b, int at) { return GetLE<Word>(b.constData() + at); }

// Returns the graphic only if it loaded and is not empty. Otherwise the stream goes back to start,
// so that the next format sees the same bytes.
template <typename G> std::unique_ptr<TGraphic> TryLoad(TStream& s, Int64 start) {
  auto g = std::make_unique<G>();
  try {
    g->LoadFromStream(s);
    if (!g->Empty()) return g;
  } catch (const Exception&) {
  }
  s.SetPosition(start);
  return nullptr;
}

} // namespace

// Moves the stream: to 8 when the header matches, to 0 when it does not. The length field must
// equal the rest of the stream, so a stream of 108 bytes has to hold 100 there.
bool QelIsBlob(TStream* Stream) {
  if (!Stream) return false;
  Stream->SetPosition(0);
  const QByteArray b = Stream->PeekBytes(8);
  if (b.size() == 8 && U16(b, 0) == 1 && U16(b, 2) == 0x0100 &&
      static_cast<Int64>(U32(b, 4)) == Stream->Size() - 8) {
    Stream->SetPosition(8);
    return true;
  }
  return false;
}

bool QelIsBitmap(TStream* Stream) {
  if (!Stream || Stream->Remaining() <= 0) return false;
  const QByteArray b = Stream->PeekBytes(14);
  return b.startsWith("BM");
}

bool QelIsEMF(TStream* Stream) {
  if (!Stream || Stream->Remaining() <= 108) return false;
  const QByteArray b = Stream->PeekBytes(108);
  return U32(b, 0) == 1 && U32(b, 40) == kEmfSignature;
}

bool QelIsPlaceWMF(TStream* Stream) {
  if (!Stream || Stream->Remaining() <= 22) return false;
  const QByteArray b = Stream->PeekBytes(22);
  Word check = 0;
  // The header is eleven 16-bit words; the last, at offset 20, must be the exclusive-or of the ten
  // before it.
  for (int i = 0; i < 10; ++i) check ^= U16(b, 2 * i);
  return U32(b, 0) == kPlaceableKey && check == U16(b, 20);
}

bool QelIsIcon(TStream* Stream) {
  if (!Stream || Stream->Remaining() <= 0) return false;
  const QByteArray b = Stream->PeekBytes(6);
  if (b.size() < 4) return false;
  // A weak test that unrelated data can pass, so QelGetGraphic relies on TryLoad to reject what is
  // not an icon.
  const Word type = U16(b, 2);
  return type == 0 || type == 1;
}

std::unique_ptr<TGraphic> QelGetGraphic(TStream* Stream) {
  if (!Stream) return nullptr;
  QelIsBlob(Stream);
  const Int64 p = Stream->Position();
  std::unique_ptr<TGraphic> g;
  if (QelIsBitmap(Stream)) g = TryLoad<TBitmap>(*Stream, p);
  if (!g && (QelIsEMF(Stream) || QelIsPlaceWMF(Stream))) g = TryLoad<TMetafile>(*Stream, p);
  if (!g && QelIsIcon(Stream)) g = TryLoad<TIcon>(*Stream, p);
  // These formats have no test of their own here: each loader is simply tried, and its failure
  // leads to the next. The result is null when none succeeds.
  if (!g) g = TryLoad<TPngImage>(*Stream, p);
  if (!g) g = TryLoad<TGIFImage>(*Stream, p);
  if (!g) g = TryLoad<TJPEGImage>(*Stream, p);
  if (!g) g = TryLoad<TWICImage>(*Stream, p);
  return g;
}

// ---- TQelBitmap

TQelBitmap::TQelBitmap() : FPixelsPerInch(ScreenPixelsPerInch()) {}

TQelBitmap::~TQelBitmap() { Clear(); }

void TQelBitmap::Clear() {
  FDib.clear();
  FInfoSize = FBitsOffset = 0;
  FColorSize = FBitsSize = FColorsUsed = 0;
  FXPelsPerMeter = FYPelsPerMeter = 0;
  FWidth = FHeight = 0;
  FMonochrome = false;
  FBitmapType = abtNone;
  FBitmapFileHeader = BITMAPFILEHEADER{};
  // The palette is a GDI object owned by this bitmap and has to be released before the handle is
  // forgotten.
  if (FPalette) DeleteObject(FPalette);
  FPalette = 0;
  FDC = 0;
}

// Replaces the old content even when the new data is refused. The members are filled only after
// the last check, so a refusal leaves an empty bitmap and not a half-filled one.
void TQelBitmap::LoadFromStream(TStream& Stream) {
  Clear();
  if (Stream.Remaining() <= 0) return;
  Byte head[14];
  Stream.ReadBuffer(head, sizeof head);
  BITMAPFILEHEADER fh;
  fh.bfType = GetLE<Word>(head);
  fh.bfSize = GetLE<DWORD>(head + 2);
  fh.bfOffBits = GetLE<DWORD>(head + 10);
  if (head[0] != 'B' || head[1] != 'M') return;
  const Int64 rest = Stream.Remaining();
  if (rest <= 0 || rest > kMaxPictureBytes) return;
  QByteArray dib = Stream.ReadBytes(rest);
  DibInfo info;
  if (!ReadDibInfo(dib.constData(), static_cast<std::size_t>(dib.size()), info)) return;
  if (info.Width <= 0 || info.Height <= 0 || info.Width > kMaxDibDimension || info.Height > kMaxDibDimension ||
      static_cast<long long>(info.Width) * info.Height > kMaxDibPixels)
    return;
  const std::size_t infoSize = info.TableEnd;
  if (infoSize > static_cast<std::size_t>(dib.size())) return;
  // The pixels start where the file header says when that lies behind the colour table; writers
  // that leave it 0 (or point into the header) get them directly behind the table.
  std::size_t bitsOffset = infoSize;
  // bfOffBits counts from the start of the file, but dib begins behind the 14-byte file header.
  // With a 40-byte header and 256 colours of 4 bytes, infoSize is 1064 and a bfOffBits of 1078
  // gives 1064.
  if (fh.bfOffBits >= 14 + infoSize && fh.bfOffBits - 14 < static_cast<std::size_t>(dib.size()))
    bitsOffset = fh.bfOffBits - 14;
  std::size_t bitsSize = static_cast<std::size_t>(dib.size()) - bitsOffset;
  if (info.SizeImage != 0 && info.SizeImage < bitsSize) bitsSize = info.SizeImage;
  const bool compressed = info.Compression == BI_RLE4 || info.Compression == BI_RLE8;
  // The size of run-length data does not follow from the dimensions, so only uncompressed pixels
  // are measured against ImageBytes.
  if (!compressed && bitsSize < info.ImageBytes()) return;
  if (bitsSize == 0) return;

  FBitmapFileHeader = fh;
  FDib = std::move(dib);
  FInfoSize = infoSize;
  FBitsOffset = bitsOffset;
  FBitsSize = static_cast<Integer>(bitsSize);
  FColorSize = static_cast<Integer>(infoSize - info.HeaderSize);
  FColorsUsed = info.ColorsUsed;
  FWidth = info.Width;
  FHeight = info.Height;
  FMonochrome = info.Planes == 1 && info.BitCount == 1;
  FBitmapType = info.HeaderSize == 12 ? abtPresMan : abtWindows;
  if (FBitmapType == abtWindows) {
    // A negative resolution becomes 0, which DeviceSize treats as not given.
    FXPelsPerMeter = std::max(info.XPelsPerMeter, 0);
    FYPelsPerMeter = std::max(info.YPelsPerMeter, 0);
  }
}

SIZE TQelBitmap::DeviceSize(HDC DC, Integer ZoomX, Integer ZoomY) const {
  if (Empty()) return SIZE{0, 0};
  const POINT res{GetDeviceCaps(DC, LOGPIXELSX), GetDeviceCaps(DC, LOGPIXELSY)};
  const auto extent = [&](Integer pixels, Integer ppm, Integer devPpi, Integer zoom) {
    // Converts pixels per metre to pixels per inch: 3780 gives 96. At 100 percent zoom, 200 such
    // pixels on a 600 dpi device then become 200 * 600 / 96 = 1250.
    const Integer own = FBitmapType == abtWindows && ppm != 0 ? MulDiv(ppm, 254, 10000) : 0;
    if (own > 0) return MulDiv(pixels, MulDiv(devPpi, zoom, 100), own);
    return FPixelsPerInch > 0 ? MulDiv(pixels, devPpi, FPixelsPerInch) : 0;
  };
  return SIZE{extent(FWidth, FXPelsPerMeter, res.x, ZoomX), extent(FHeight, FYPelsPerMeter, res.y, ZoomY)};
}

void TQelBitmap::Draw(HDC DC, Integer x, Integer y, Integer ZoomX, Integer ZoomY) {
  if (Empty()) return;
  const SIZE s = DeviceSize(DC, ZoomX, ZoomY);
  const RECT r{x, y, x + s.cx, y + s.cy};
  StretchDraw(DC, r);
}

void TQelBitmap::MakePalette() {
  // An existing palette is kept until Clear. FDC must be set before the call, since the 16-colour
  // case below asks the device.
  if (FPalette || FColorsUsed <= 0) return;
  if (FBitmapType == abtWindows && FColorsUsed < 3) return;
  // A logical palette holds at most a Word's count of entries.
  const int count = std::min(FColorsUsed, 0xFFFF);
  std::vector<Byte> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(count));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<Word>(count);
  PALETTEENTRY* entries = lp->palPalEntry;
  const int entrySize = FBitmapType == abtPresMan ? 3 : 4;
  // The colour table follows the header (and, for bit fields, the three masks).
  const std::size_t tableStart = FInfoSize - static_cast<std::size_t>(FColorsUsed) * entrySize;
  const auto* table = reinterpret_cast<const Byte*>(FDib.constData()) + tableStart;
  if (FBitmapType == abtWindows && count == 16 && GetDeviceCaps(FDC, SIZEPALETTE) >= 16) {
    const int size = GetDeviceCaps(FDC, SIZEPALETTE);
    GetSystemPaletteEntries(FDC, 0, 8, entries);
    // The last eight system colours follow the first eight: a device palette of 256 supplies
    // entries 0 to 7 and 248 to 255.
    GetSystemPaletteEntries(FDC, static_cast<UINT>(size - 8), 8, entries + 8);
  } else {
    for (int i = 0; i < count; ++i) {
      const Byte* e = table + static_cast<std::size_t>(i) * entrySize;
      // The file stores blue, green, red, while PALETTEENTRY begins with red.
      entries[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
    }
  }
  FPalette = CreatePalette(lp);
}

void TQelBitmap::StretchDraw(HDC DC, const RECT& Rect) {
  if (Empty()) return;
  const int saved = SaveDC(DC);
  FDC = DC;
  MakePalette();
  if (!FMonochrome) SetStretchBltMode(DC, COLORONCOLOR);
  HPALETTE oldPalette = 0;
  if (FPalette) {
    // The palette must be selected and realized before the pixels are drawn, or their colours
    // would be matched against the previous one.
    oldPalette = SelectPalette(DC, FPalette, 1);
    RealizePalette(DC);
  }
  const auto* base = reinterpret_cast<const Byte*>(FDib.constData());
  StretchDIBits(DC, Rect.left, Rect.top, Rect.right - Rect.left + 1, Rect.bottom - Rect.top + 1, 0, 0, FWidth,
                FHeight, base + FBitsOffset, static_cast<std::size_t>(FBitsSize), base, FInfoSize, DIB_RGB_COLORS,
                SRCCOPY);
  // Deselected again so that Clear can delete it; GDI does not delete a palette that is still
  // selected in a device context.
  if (FPalette) SelectPalette(DC, oldPalette, 1);
  if (saved) RestoreDC(DC, saved);
}

} // namespace qel
