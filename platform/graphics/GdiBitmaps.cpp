#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"
#include "platform/graphics/Dib.h"
#include "platform/rtl/RtlEndian.h"

#include <algorithm>

namespace qel::GdiPrivate {

std::unique_ptr<GdiObject> NewBitmap(int width, int height, int bitsPixel) {
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BITMAP;
  o->BitsPixel = bitsPixel;
  o->Mono = bitsPixel == 1;
  o->Image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  o->Image.fill(Qt::black);
  return o;
}

bool SizeAllowed(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxDibDimension && h <= kMaxDibDimension && w * h <= kMaxDibPixels;
}

namespace {

QPainter::CompositionMode CompositionFor(DWORD rop, bool& supported) {
  supported = true;
  switch (rop) {
  case SRCCOPY: return QPainter::CompositionMode_Source;
  case SRCAND: return QPainter::RasterOp_SourceAndDestination;
  case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
  case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
  case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
  default: supported = false; return QPainter::CompositionMode_Source;
  }
}

// The raster operations that take no source: black, white, the destination inverted (on raster
// surfaces only) and, for any other operation, the current brush.
void FillWithPattern(QPainter* p, const DeviceContext& dc, const QRect& r, DWORD rop) {
  switch (rop) {
  case BLACKNESS: p->fillRect(r, Qt::black); break;
  case WHITENESS: p->fillRect(r, Qt::white); break;
  case DSTINVERT:
    if (p->device() && p->device()->devType() == QInternal::Image) {
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(r, Qt::black);
    }
    break;
  default:
    if (const auto b = CurrentBrush(dc)) p->fillRect(r, *b);
    break;
  }
}

} // namespace

void DrawImageRop(DeviceContext& dc, const QRect& dest, const QImage& image, const QRect& src, DWORD rop,
                  bool smooth) {
  Paint p(dc);
  if (!p) return;
  bool supported = false;
  const QPainter::CompositionMode mode = CompositionFor(rop, supported);
  const bool raster = p->device() && p->device()->devType() == QInternal::Image;
  if (rop != SRCCOPY && raster && supported) p->setCompositionMode(mode);
  p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  // Only the part of the source inside the picture is drawn, into the part of the destination it
  // maps to: a source rectangle from outside may be far larger than the picture.
  if (src.width() <= 0 || src.height() <= 0 || dest.width() == 0 || dest.height() == 0) return;
  const QRect within = src.intersected(image.rect());
  if (within.isEmpty()) return;
  const double sx = static_cast<double>(dest.width()) / src.width();
  const double sy = static_cast<double>(dest.height()) / src.height();
  const QRectF part(dest.x() + (within.x() - src.x()) * sx, dest.y() + (within.y() - src.y()) * sy,
                    within.width() * sx, within.height() * sy);
  // Negative extents mirror the picture.
  const bool flipX = part.width() < 0, flipY = part.height() < 0;
  if (flipX || flipY) {
    p->drawImage(part.normalized(), image.copy(within).mirrored(flipX, flipY));
    return;
  }
  p->drawImage(part, image, within);
}

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || !SizeAllowed(width, height)) return 0;
  if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    return 0;
  auto o = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
  if (bits) {
    const auto* src = static_cast<const BYTE*>(bits);
    const size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
      const BYTE* row = src + stride * static_cast<size_t>(y);
      auto* out = reinterpret_cast<QRgb*>(o->Image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        switch (bitsPerPixel) {
        case 1: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
        case 8: out[x] = qRgb(row[x], row[x], row[x]); break;
        case 16: {
          const int v = GetLE<std::uint16_t>(row + 2 * x);
          out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
          break;
        }
        case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        default: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
        }
      }
    }
  }
  return AddObject(std::move(o));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !SizeAllowed(width, height)) return 0;
  bool mono = false;
  if (dc->Device->IsMemory())
    if (const GdiObject* bm = Obj(dc->Bitmap)) mono = bm->Mono;
  return AddObject(NewBitmap(width, height, mono ? 1 : 32));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RECT d = MapBox(dc->S, x, y, x + width, y + height);
  Log(*dc, "PatBlt", {int(d.left), int(d.top), int(d.right), int(d.bottom), int(rop)});
  Paint p(*dc);
  if (!p) return 1;
  FillWithPattern(p.Get(), *dc, DeviceRect(d), rop);
  return 1;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  const QPoint d = MapPt(dc->S, x, y);
  Log(*dc, "SetPixel", {d.x(), d.y(), int(color & 0xFFFFFF)});
  Paint p(*dc);
  if (p) p->fillRect(QRect(d.x(), d.y(), 1, 1), ToQColor(color));
  return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  const QImage* img = dc->Device->Surface();
  const QPoint d = MapPt(dc->S, x, y);
  if (!img || !img->valid(d)) return CLR_INVALID;
  if (dc->S.HasClip && !dc->S.Clip.contains(d)) return CLR_INVALID;
  const QRgb c = img->pixel(d);
  return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, std::size_t bitsSize, const void* info, std::size_t infoSize,
                  UINT usage, DWORD rop) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (!bits || !info || usage != DIB_RGB_COLORS) return 0;
  DibInfo di;
  if (!ReadDibInfo(info, infoSize, di)) return 0;
  const QImage image = DecodeDib(info, infoSize, bits, bitsSize);
  if (image.isNull()) return 0;
  // Source rows count from the bottom for bottom-up pictures.
  const int srcTop = di.TopDown ? ySrc : di.Height - ySrc - srcHeight;
  const QRect src(xSrc, srcTop, srcWidth, srcHeight);
  const QPoint p0 = MapPt(dc->S, xDest, yDest);
  const int w = MapW(dc->S, destWidth), h = MapH(dc->S, destHeight);
  Log(*dc, "StretchDIBits", {p0.x(), p0.y(), w, h, xSrc, ySrc, srcWidth, srcHeight, di.Width, di.Height, di.BitCount});
  DrawImageRop(*dc, QRect(p0.x(), p0.y(), w, h), image, src, rop, dc->S.StretchMode == HALFTONE);
  return srcHeight;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!info || !bits) return 0;
  // The caller vouches for the buffers: their sizes are what the header describes.
  DibInfo di;
  const DWORD headerSize = *static_cast<const DWORD*>(static_cast<const void*>(info));
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return 0;
  // A header read with room for the largest table, then exact sizes from it.
  if (!ReadDibInfo(info, headerSize + 12 + 256 * 4, di)) return 0;
  return StretchDIBits(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits,
                       di.Compression == BI_RGB || di.Compression == BI_BITFIELDS ? di.ImageBytes() : di.SizeImage,
                       info, di.TableEnd, usage, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  DeviceContext* d = Dc(dest);
  DeviceContext* s = Dc(src);
  if (!d) return 0;
  const bool patternOnly = rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == DSTINVERT;
  if (!s && !patternOnly) return 0;  // a copy needs a source
  const QPoint p0 = MapPt(d->S, x, y);
  const int w = MapW(d->S, width), h = MapH(d->S, height);
  if (patternOnly) {
    Log(*d, "PatBlt", {p0.x(), p0.y(), p0.x() + w, p0.y() + h, int(rop)});
    Paint p(*d);
    if (!p) return 1;
    FillWithPattern(p.Get(), *d, QRect(p0, QSize(w, h)).normalized(), rop);
    return 1;
  }
  const QImage* img = s->Device->Surface();
  const QPoint sp = MapPt(s->S, xSrc, ySrc);
  const int sw = MapW(s->S, srcWidth), sh = MapH(s->S, srcHeight);
  Log(*d, "StretchBlt", {p0.x(), p0.y(), w, h, sp.x(), sp.y(), sw, sh, int(rop)});
  if (!img) return 0;
  QImage source = *img;
  bool mono = false;
  if (s->Device->IsMemory())
    if (const GdiObject* bm = Obj(s->Bitmap)) mono = bm->Mono;
  if (mono) {
    // Monochrome sources take the destination's colours: 0 bits the text colour, 1 bits the background.
    // Only the part of the bitmap the source rectangle covers is copied, never more than the bitmap.
    const QRect part = QRect(sp, QSize(sw, sh)).normalized();
    const QRect within = part.intersected(img->rect());
    if (within.isEmpty()) return 1;
    source = MonochromeInColours(img->copy(within), QImage::Format_ARGB32_Premultiplied, d->S);
    DrawImageRop(*d, QRect(p0.x(), p0.y(), w, h), source, part.translated(-within.topLeft()), rop, false);
    return 1;
  }
  DrawImageRop(*d, QRect(p0.x(), p0.y(), w, h), source, QRect(sp.x(), sp.y(), sw, sh), rop,
               d->S.StretchMode == HALFTONE);
  return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  DeviceContext* d = Dc(dest);
  DeviceContext* s = Dc(src);
  if (!d) return 0;
  // The source extent in its own units covers the same device pixels as the destination's.
  int sw = width, sh = height;
  if (s) {
    sw = UnmapW(s->S, MapW(d->S, width));
    sh = UnmapH(s->S, MapH(d->S, height));
  }
  return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, sw, sh, rop);
}

BOOL StretchImage(HDC hdc, int x, int y, int width, int height, const QImage& image, bool monochrome) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (image.isNull()) return 0;
  const QPoint p0 = MapPt(dc->S, x, y);
  const int w = MapW(dc->S, width), h = MapH(dc->S, height);
  Log(*dc, "StretchImage", {p0.x(), p0.y(), w, h, image.width(), image.height()});
  if (!monochrome) {
    DrawImageRop(*dc, QRect(p0.x(), p0.y(), w, h), image, image.rect(), SRCCOPY, dc->S.StretchMode == HALFTONE);
    return 1;
  }
  const QImage tinted = MonochromeInColours(image, QImage::Format_ARGB32, dc->S);
  DrawImageRop(*dc, QRect(p0.x(), p0.y(), w, h), tinted, tinted.rect(), SRCCOPY, false);
  return 1;
}

QImage BitmapImage(HBITMAP bitmap) {
  const GdiObject* o = ObjOf(bitmap, OBJ_BITMAP);
  return o ? o->Image.copy() : QImage();
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
  if (image.isNull() || !SizeAllowed(image.width(), image.height())) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BITMAP;
  o->BitsPixel = 32;
  o->Image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return AddObject(std::move(o));
}

} // namespace qel
