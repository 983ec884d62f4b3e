#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"
#include "platform/graphics/GdiRop_p.h"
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

// The brush as pixels over the device rectangle r, its pattern aligned at device pixel (0, 0).
QImage PatternPixels(const DeviceContext& dc, const QRect& r) {
  QImage pattern(r.size(), QImage::Format_ARGB32_Premultiplied);
  pattern.fill(Qt::black);
  if (const auto brush = CurrentBrush(dc)) {
    QPainter p(&pattern);
    p.translate(-r.topLeft());
    p.fillRect(r, *brush);
  }
  return pattern;
}

// Performs the ternary operation over the device rectangle r with the source's pixels (r's size;
// null when the operation takes none) and the brush. On a raster device it mixes exactly with the
// pixels there; a vector device has none to read, so there the operations that do not use the
// destination are drawn as a picture of the area, and the others fail.
bool RasterOp(DeviceContext& dc, const QRect& r, const QImage* source, DWORD rop) {
  Paint p(dc);
  if (!p) return true;
  QImage* surface = RasterSurface(dc, p.Get());
  if (!surface && Rop3UsesDest(rop)) return false;
  const QRect area = surface ? r.intersected(surface->rect()) : r;
  if (area.isEmpty()) return true;
  QImage pixels;
  if (surface) {
    pixels = surface->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    pixels = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::black);
  }
  const QRect within(area.topLeft() - r.topLeft(), area.size());
  QImage src, pattern;
  if (source && Rop3UsesSource(rop))
    src = (within == source->rect() ? *source : source->copy(within)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (Rop3UsesPattern(rop)) pattern = PatternPixels(dc, area);
  ApplyRop3(pixels, src.isNull() ? nullptr : &src, pattern.isNull() ? nullptr : &pattern, rop);
  // Drawn through the device's painter, never by writing into a surface it is painting on.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->drawImage(area.topLeft(), pixels);
  return true;
}

// The operations that take no source: PatBlt's, and StretchBlt's without one.
bool PatternOp(DeviceContext& dc, const QRect& r, DWORD rop) {
  if (Rop3UsesSource(rop)) return false;
  if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) {
    // Copies: on every device, without reading anything back.
    Paint p(dc);
    if (!p) return true;
    if (rop == BLACKNESS)
      p->fillRect(r, Qt::black);
    else if (rop == WHITENESS)
      p->fillRect(r, Qt::white);
    else if (const auto b = CurrentBrush(dc))
      p->fillRect(r, *b);
    return true;
  }
  return RasterOp(dc, r, nullptr, rop);
}

} // namespace

bool DrawImageRop(DeviceContext& dc, const QRect& dest, const QImage& image, const QRect& src, DWORD rop,
                  bool smooth) {
  // Only the part of the source inside the picture is drawn, into the part of the destination it
  // maps to: a source rectangle from outside may be far larger than the picture.
  if (src.width() <= 0 || src.height() <= 0 || dest.width() == 0 || dest.height() == 0) return true;
  const QRect within = src.intersected(image.rect());
  if (within.isEmpty()) return true;
  const double sx = static_cast<double>(dest.width()) / src.width();
  const double sy = static_cast<double>(dest.height()) / src.height();
  const QRectF part(dest.x() + (within.x() - src.x()) * sx, dest.y() + (within.y() - src.y()) * sy,
                    within.width() * sx, within.height() * sy);
  // Negative extents mirror the picture.
  const bool flipX = part.width() < 0, flipY = part.height() < 0;
  const auto draw = [&](QPainter* p, const QRectF& to) {
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    if (flipX || flipY)
      p->drawImage(to, image.copy(within).mirrored(flipX, flipY));
    else
      p->drawImage(to, image, within);
  };
  if (rop == SRCCOPY) {
    Paint p(dc);
    if (p) draw(p.Get(), part.normalized());
    return true;
  }
  // The source as pixels over the area it covers, then mixed there.
  const QRect area = part.normalized().toAlignedRect();
  if (area.isEmpty()) return true;
  QImage pixels(area.size(), QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::black);
  {
    QPainter p(&pixels);
    p.translate(-area.topLeft());
    draw(&p, part.normalized());
  }
  return RasterOp(dc, area, &pixels, rop);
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
  return PatternOp(*dc, DeviceRect(d), rop) ? 1 : 0;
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
  if (!DrawImageRop(*dc, QRect(p0.x(), p0.y(), w, h), image, src, rop, dc->S.StretchMode == HALFTONE)) return 0;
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
  const bool patternOnly = !Rop3UsesSource(rop);
  if (!s && !patternOnly) return 0;  // a copy needs a source
  const QPoint p0 = MapPt(d->S, x, y);
  const int w = MapW(d->S, width), h = MapH(d->S, height);
  if (patternOnly) {
    Log(*d, "PatBlt", {p0.x(), p0.y(), p0.x() + w, p0.y() + h, int(rop)});
    return PatternOp(*d, QRect(p0, QSize(w, h)).normalized(), rop) ? 1 : 0;
  }
  const QImage* img = s->Device->Surface();
  const QPoint sp = MapPt(s->S, xSrc, ySrc);
  const int sw = MapW(s->S, srcWidth), sh = MapH(s->S, srcHeight);
  Log(*d, "StretchBlt", {p0.x(), p0.y(), w, h, sp.x(), sp.y(), sw, sh, int(rop)});
  if (!img) return 0;
  QImage source = *img;
  bool mono = false, monoDest = false;
  if (s->Device->IsMemory())
    if (const GdiObject* bm = Obj(s->Bitmap)) mono = bm->Mono;
  if (d->Device->IsMemory())
    if (const GdiObject* bm = Obj(d->Bitmap)) monoDest = bm->Mono;
  if (monoDest && !mono) {
    // Colour into a monochrome bitmap: the source's background colour becomes white (1), every
    // other colour black (0).
    const QRect part = QRect(sp, QSize(sw, sh)).normalized();
    const QRect within = part.intersected(img->rect());
    if (within.isEmpty()) return 1;
    source = img->copy(within).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb bg = ToQColor(s->S.BkColor).rgb() & 0x00FFFFFF;
    for (int yy = 0; yy < source.height(); ++yy) {
      auto* row = reinterpret_cast<QRgb*>(source.scanLine(yy));
      for (int xx = 0; xx < source.width(); ++xx)
        row[xx] = (row[xx] & 0x00FFFFFF) == bg ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    const QRect from(sp.x() - within.x(), sp.y() - within.y(), sw, sh);
    return DrawImageRop(*d, QRect(p0.x(), p0.y(), w, h), source, from, rop, false) ? 1 : 0;
  }
  if (mono) {
    // Monochrome sources take the destination's colours: 0 bits the text colour, 1 bits the background.
    // Only the part of the bitmap the source rectangle covers is copied, never more than the bitmap.
    const QRect part = QRect(sp, QSize(sw, sh)).normalized();
    const QRect within = part.intersected(img->rect());
    if (within.isEmpty()) return 1;
    source = MonochromeInColours(img->copy(within), QImage::Format_ARGB32_Premultiplied, d->S);
    const QRect from = part.translated(-within.topLeft());
    return DrawImageRop(*d, QRect(p0.x(), p0.y(), w, h), source, from, rop, false) ? 1 : 0;
  }
  const QRect from(sp.x(), sp.y(), sw, sh);
  return DrawImageRop(*d, QRect(p0.x(), p0.y(), w, h), source, from, rop, d->S.StretchMode == HALFTONE) ? 1 : 0;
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
