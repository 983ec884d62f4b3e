/*
 * Loads, holds, draws and saves pictures: bitmaps, images that Qt decodes, and metafiles. TPicture
 * looks at the first bytes of a stream, makes the graphic for that kind, lets it load itself and
 * takes ownership once that succeeds. Each graphic keeps the bytes it came from, so an untouched
 * one saves exactly what it read; TBitmap drops them at the first change and encodes its pixels
 * instead. A refused load throws EInvalidGraphic, leaves the earlier content in place and the
 * stream where it began. TBitmap also lends out a canvas whose device context draws into its
 * image, so pixels are read through Image(), which flushes that context first.
 */
#include "platform/graphics/Pictures.h"

#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Dib.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlMath.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace qel {

namespace {

// The refusal with its reason, when one is known: "Bitmap image is not valid. Bitmap pixel data is truncated".
QString WithReason(const QString& text, const QString& why) {
  return why.isEmpty() ? text : text + QStringLiteral(". ") + why;
}
[[noreturn]] void Invalid(const char* message, const QString& why = {}) {
  throw EInvalidGraphic(WithReason(QString::fromUtf8(message), why));
}

// Fields of a header read whole: a field beyond its end reads as 0.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  // Since a missing field looks like a real 0, callers for whom 0 is a valid value must check the
  // size of the header themselves.
  if (at < 0 || at + 4 > b.size()) return 0;
  return GetLE<std::uint32_t>(b.constData() + at);
}
std::int32_t I32(const QByteArray& b, qsizetype at) { return static_cast<std::int32_t>(U32(b, at)); }
std::uint16_t U16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  return GetLE<std::uint16_t>(b.constData() + at);
}
// The cast brings back the sign: 0xFF9C reads as -100, which a metafile's bounding box may well
// hold.
std::int16_t I16(const QByteArray& b, qsizetype at) { return static_cast<std::int16_t>(U16(b, at)); }

// The stream's position stays put, so a caller can inspect a header and then read the whole
// picture from its first byte.
QByteArray Peek(TStream& s, Int64 count) { return s.PeekBytes(count); }

// Exactly count bytes, refused (before allocating) when the stream holds fewer or they are too many.
QByteArray ReadChecked(TStream& s, Int64 count, const char* message) {
  // Both refusals come before ReadBytes, so a caller that gets one still has the stream at the
  // position it had before the call.
  if (count > kMaxPictureBytes) Invalid(message, QString::fromUtf8(GraphicsMsg::ImageTooLarge));
  if (count < 0 || count > s.Remaining()) Invalid(message, QStringLiteral("The data is truncated"));
  return s.ReadBytes(count);
}

// A metafile's extent in pixels from a span in its own units: absolute, and bounded so that
// positions computed from it stay within 32 bits.
Integer MetaExtent(Int64 from, Int64 to, Integer ppi, Int64 unitsPerInch) {
  // The 64-bit operands keep the subtraction and the product from overflowing. Adding half a unit
  // rounds to the nearest pixel: a span of 1000 at 96 ppi and 2540 units per inch gives (96000 +
  // 1270) / 2540 = 38, where plain division would give 37.
  const Int64 span = to > from ? to - from : from - to;
  const Int64 px = unitsPerInch > 0 ? (span * ppi + unitsPerInch / 2) / unitsPerInch : 0;
  return static_cast<Integer>(std::min<Int64>(px, 1 << 20));
}

void DrawImageOn(TCanvas& canvas, const RECT& r, const QImage& image, bool mono) {
  if (image.isNull() || !canvas.Handle()) return;
  StretchImage(canvas.Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, image, mono);
}

} // namespace

// ---- TGraphic ----

QEL_DEFINE_CLASS(TGraphic, c) {}

TGraphic::~TGraphic() = default;

void TGraphic::LoadFromFile(const QString& fileName) {
  TFileStream s(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(s);
}

void TGraphic::SaveToFile(const QString& fileName) const {
  TFileStream s(fileName, fmCreate);
  SaveToStream(s);
}

void TGraphic::Assign(const TPersistent* source) {
  if (source == this) return;
  // The types must match exactly, not merely be related: each AssignGraphic casts its source to
  // its own class without checking. A null source fails the cast and goes on to TPersistent.
  if (const auto* g = dynamic_cast<const TGraphic*>(source); g && typeid(*g) == typeid(*this)) {
    AssignGraphic(*g);
    return;
  }
  TPersistent::Assign(source);
}

// ---- TBitmap ----

QEL_DEFINE_CLASS(TBitmap, c) {}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas was built on the device context, so it goes first.
  FCanvas.reset();
  if (FCanvasDc) DeleteDC(FCanvasDc);
}

// Only flushes pending drawing into FImage; the canvas and its device context stay alive and
// usable. It is const because Image() needs it on a bitmap that is only being read.
void TBitmap::ReleaseCanvas() const {
  if (FCanvasDc)
    if (auto* dev = DeviceOfDCAs<RasterDevice>(FCanvasDc)) dev->Flush();
}

// Without the kept file, SaveToStream has to encode the current pixels. A change that skipped this
// call would be lost on saving.
void TBitmap::Modified() { FOriginal.clear(); }

void TBitmap::SetSize(Integer width, Integer height) {
  // The device context was created on the address of FImage, so it must be gone before the image
  // is replaced. A TCanvas pointer obtained earlier from Canvas() is invalid from here on.
  FCanvas.reset();
  if (FCanvasDc) {
    DeleteDC(FCanvasDc);
    FCanvasDc = 0;
  }
  if (width <= 0 || height <= 0) {
    FImage = QImage();
  } else {
    // The product is taken in 64 bits, as two dimensions that each pass could still overflow an
    // int.
    if (width > kMaxDibDimension || height > kMaxDibDimension ||
        static_cast<long long>(width) * height > kMaxDibPixels)
      throw EInvalidGraphic(QString::fromUtf8(GraphicsMsg::ImageTooLarge));
    // The old pixels are not carried over: the bitmap starts out all white, even when the size is
    // unchanged.
    FImage = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    FImage.fill(Qt::white);
  }
  FBitCount = 32;
  Modified();
}

void TBitmap::LoadFromStream(TStream& stream) {
  const Int64 start = stream.Position();
  const Int64 remaining = stream.Size() - start;
  if (remaining <= 0) {
    SetSize(0, 0);
    return;
  }
  const QByteArray fileHeader = ReadChecked(stream, 14, GraphicsMsg::InvalidBitmap);
  if (fileHeader.at(0) != 'B' || fileHeader.at(1) != 'M') {
    stream.SetPosition(start);
    Invalid(GraphicsMsg::InvalidBitmap);
  }
  const Int64 rest = stream.Remaining();
  // Taken in 64 bits so that a size field of 0 becomes -14 and falls back to the rest of the
  // stream, rather than wrapping to a huge value. A field of 70 means 56 bytes follow the file
  // header.
  const Int64 declared = static_cast<Int64>(U32(fileHeader, 2)) - 14;
  // The size in the file header is often wrong; it is believed only where the stream agrees.
  const Int64 dibSize = declared >= 12 && declared <= rest ? declared : rest;
  QByteArray dib;
  try {
    dib = ReadChecked(stream, dibSize, GraphicsMsg::InvalidBitmap);
  } catch (...) {
    stream.SetPosition(start);
    throw;
  }
  DibInfo info;
  QString why;
  if (!ReadDibInfo(dib.constData(), static_cast<size_t>(dib.size()), info, &why)) {
    stream.SetPosition(start);
    Invalid(GraphicsMsg::InvalidBitmap, why);
  }
  // Pixels are taken to start right after the header and colour table unless the file gives a
  // usable offset. Offsets count from the file header: 54 becomes 40 within dib, and 0 becomes -14
  // and is ignored. An offset that points into the table or past the data is ignored too.
  size_t bitsAt = info.TableEnd;
  const Int64 offBits = static_cast<Int64>(U32(fileHeader, 10)) - 14;
  if (offBits >= static_cast<Int64>(info.TableEnd) && offBits < dib.size()) bitsAt = static_cast<size_t>(offBits);
  QImage image = DecodeDib(dib.constData(), static_cast<size_t>(dib.size()), dib.constData() + bitsAt,
                           static_cast<size_t>(dib.size()) - bitsAt, &why);
  if (image.isNull()) {
    stream.SetPosition(start);
    Invalid(GraphicsMsg::InvalidBitmap, why);
  }
  // Nothing of the bitmap has changed up to here, so a failed decode leaves the old picture and
  // its canvas intact.
  FCanvas.reset();
  if (FCanvasDc) {
    DeleteDC(FCanvasDc);
    FCanvasDc = 0;
  }
  // Converted in place: a large picture is not held twice.
  FImage = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  FBitCount = info.BitCount;
  FMonochrome = info.BitCount == 1;
  FXPelsPerMeter = info.XPelsPerMeter;
  FYPelsPerMeter = info.YPelsPerMeter;
  // Only the bytes that were consumed are kept; whatever follows the bitmap in the stream is not
  // part of it.
  FOriginal = fileHeader + dib;
}

void TBitmap::SaveToStream(TStream& stream) const {
  // An empty bitmap writes nothing, and LoadFromStream turns an empty stream back into an empty
  // bitmap.
  if (FImage.isNull()) return;
  if (!FOriginal.isEmpty()) {
    stream.WriteBytes(FOriginal);
    return;
  }
  stream.WriteBytes(EncodeBmp(Image(), FXPelsPerMeter, FYPelsPerMeter));
}

void TBitmap::Draw(TCanvas& canvas, const RECT& r) { DrawImageOn(canvas, r, Image(), FMonochrome); }

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto b = std::make_unique<TBitmap>();
  b->AssignGraphic(*this);
  return b;
}

// The source must be a TBitmap, which Assign and Clone see to.
void TBitmap::AssignGraphic(const TGraphic& source) {
  const auto& s = static_cast<const TBitmap&>(source);
  FCanvas.reset();
  if (FCanvasDc) {
    DeleteDC(FCanvasDc);
    FCanvasDc = 0;
  }
  // Image() flushes what was drawn on the source's canvas, and copy() gives this bitmap pixels of
  // its own, so later drawing on one does not show in the other.
  FImage = s.Image().copy();
  FOriginal = s.FOriginal;
  FMonochrome = s.FMonochrome;
  FBitCount = s.FBitCount;
  FXPelsPerMeter = s.FXPelsPerMeter;
  FYPelsPerMeter = s.FYPelsPerMeter;
}

void TBitmap::SetMonochrome(bool mono) {
  // Turning the flag off does not bring colours back; the pixels stay black and white.
  if (mono == FMonochrome) return;
  FMonochrome = mono;
  if (mono && !FImage.isNull()) {
    // Called for its flush: drawing still pending in the canvas has to reach FImage before the
    // pixels are reduced.
    const QImage& img = Image();
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(FImage.scanLine(y));
      // qGray weighs green most, yet pure green comes to 127 and turns black, while yellow comes
      // to 215 and turns white. The result is opaque; a fully transparent pixel is stored as 0 and
      // so becomes opaque black.
      for (int x = 0; x < img.width(); ++x) row[x] = qGray(row[x]) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
  }
  Modified();
}

void TBitmap::SetPelsPerMeter(Integer x, Integer y) {
  FXPelsPerMeter = x;
  FYPelsPerMeter = y;
  // The resolution is part of the file's header, so the kept file no longer matches.
  Modified();
}

// Code that reads pixels should come through here rather than use FImage directly, or it may miss
// drawing that is still pending.
const QImage& TBitmap::Image() const {
  ReleaseCanvas();
  return FImage;
}

// Takes any image format and stores it as premultiplied ARGB; a null image empties the bitmap. The
// canvas is dropped first, as in SetSize.
void TBitmap::SetImage(const QImage& image) {
  FCanvas.reset();
  if (FCanvasDc) {
    DeleteDC(FCanvasDc);
    FCanvasDc = 0;
  }
  if (!image.isNull() && (image.width() > kMaxDibDimension || image.height() > kMaxDibDimension ||
                          static_cast<long long>(image.width()) * image.height() > kMaxDibPixels))
    throw EInvalidGraphic(QString::fromUtf8(GraphicsMsg::ImageTooLarge));
  FImage = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  FBitCount = 32;
  FMonochrome = false;
  Modified();
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    // The device context needs an image to draw into, so an empty bitmap becomes one white pixel.
    if (FImage.isNull()) SetSize(1, 1);
    // The context holds a pointer to FImage itself. Any method that replaces the image must delete
    // the context first.
    FCanvasDc = CreateImageDC(&FImage, 96, 96);
    FCanvas = std::make_unique<TCanvas>(FCanvasDc);
  }
  // Drawing through the returned canvas cannot be noticed here, so merely asking for it counts as
  // a change. The bitmap keeps ownership of the canvas.
  Modified();
  return FCanvas.get();
}

// ---- TImageGraphic and kinds ----

QEL_DEFINE_CLASS(TImageGraphic, c) {}
QEL_DEFINE_CLASS(TPngImage, c) {}
QEL_DEFINE_CLASS(TJPEGImage, c) {}
QEL_DEFINE_CLASS(TGIFImage, c) {}
QEL_DEFINE_CLASS(TIcon, c) {}
QEL_DEFINE_CLASS(TWICImage, c) {}

bool TImageGraphic::LoadFromBytes(const QByteArray& bytes, QString* error) {
  // QBuffer wants a pointer to a non-const array. The copy shares its data with bytes, so nothing
  // is duplicated.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, Format());
  // A kind that names its format is read only as that format; an empty name lets the content
  // decide.
  reader.setDecideFormatFromContent(Format().isEmpty());
  if (!reader.canRead()) {
    if (error) *error = reader.errorString();
    return false;
  }
  // The size comes from the header, before any pixels are decoded, so an oversized picture is
  // refused without allocating it. Formats that cannot tell their size in advance go straight to
  // decoding.
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > kMaxDibDimension || size.height() > kMaxDibDimension ||
                         static_cast<long long>(size.width()) * size.height() > kMaxDibPixels)) {
    if (error) *error = QString::fromUtf8(GraphicsMsg::ImageTooLarge);
    return false;
  }
  QImage image = reader.read();
  if (image.isNull()) {
    if (error) *error = reader.errorString();
    return false;
  }
  // Both members are set only after decoding succeeded, so FImage and FBytes always describe the
  // same picture.
  FImage = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  FBytes = bytes;
  return true;
}

void TImageGraphic::LoadFromStream(TStream& stream) {
  const Int64 start = stream.Position();
  const Int64 n = stream.Size() - start;
  if (n <= 0) {
    FImage = QImage();
    FBytes.clear();
    return;
  }
  if (n > kMaxPictureBytes) throw EInvalidGraphic(QString::fromUtf8(GraphicsMsg::ImageTooLarge));
  // Takes everything up to the end of the stream as the picture, so nothing else may follow it
  // there.
  const QByteArray bytes = stream.ReadBytes(n);
  QString why;
  if (!LoadFromBytes(bytes, &why)) {
    stream.SetPosition(start);
    throw EInvalidGraphic(WithReason(QString::fromUtf8(GraphicsMsg::InvalidImage), why), {KindName()});
  }
}

void TImageGraphic::SaveToStream(TStream& stream) const {
  if (!FBytes.isEmpty()) stream.WriteBytes(FBytes);
}

void TImageGraphic::Draw(TCanvas& canvas, const RECT& r) { DrawImageOn(canvas, r, FImage, false); }

void TImageGraphic::AssignGraphic(const TGraphic& source) {
  const auto& s = static_cast<const TImageGraphic&>(source);
  FImage = s.FImage.copy();
  FBytes = s.FBytes;
}

// T must be the exact class of self: Assign compares the dynamic types and would otherwise pass
// the call on to TPersistent.
template <class T> std::unique_ptr<TGraphic> CloneImage(const T& self) {
  auto c = std::make_unique<T>();
  c->Assign(&self);
  return c;
}

std::unique_ptr<TGraphic> TPngImage::Clone() const { return CloneImage(*this); }
std::unique_ptr<TGraphic> TJPEGImage::Clone() const { return CloneImage(*this); }
std::unique_ptr<TGraphic> TGIFImage::Clone() const { return CloneImage(*this); }
std::unique_ptr<TGraphic> TIcon::Clone() const { return CloneImage(*this); }
std::unique_ptr<TGraphic> TWICImage::Clone() const { return CloneImage(*this); }

void TIcon::LoadFromStream(TStream& stream) {
  const Int64 start = stream.Position();
  if (stream.Size() - start <= 0) {
    FImage = QImage();
    FBytes.clear();
    return;
  }
  // The directory tells how far the icon reaches, so what follows it stays unread.
  const QByteArray head = Peek(stream, 6);
  const int count = U16(head, 4);
  // The size test is needed because missing bytes read as 0, which is just what the first word
  // should be.
  if (head.size() < 6 || U16(head, 0) != 0 || (U16(head, 2) != 1 && U16(head, 2) != 2) || count == 0)
    Invalid(GraphicsMsg::InvalidIcon);
  // The count is 16 bits, so the directory is at most 6 + 16 * 65535 bytes, about 1 MB.
  const QByteArray dir = Peek(stream, 6 + 16LL * count);
  if (dir.size() < 6 + 16 * count) Invalid(GraphicsMsg::InvalidIcon);
  Int64 end = 6 + 16LL * count;
  for (int i = 0; i < count; ++i) {
    const qsizetype e = 6 + 16 * i;
    // An entry holds its data's length at 8 and offset at 12; the furthest end wins, whatever the
    // order of entries. One entry with offset 22 and length 1128 gives max(22, 1150) = 1150. The
    // sum is 64-bit, so large fields cannot wrap to a small end.
    end = std::max<Int64>(end, static_cast<Int64>(U32(dir, e + 12)) + U32(dir, e + 8));
  }
  const QByteArray bytes = ReadChecked(stream, end, GraphicsMsg::InvalidIcon);
  QString why;
  if (!LoadFromBytes(bytes, &why)) {
    stream.SetPosition(start);
    Invalid(GraphicsMsg::InvalidIcon, why);
  }
}

// ---- TMetafile ----

QEL_DEFINE_CLASS(TMetafile, c) {}

// No step needs to rewind the stream: the header is only peeked at, and each refusal comes before
// any byte is read.
void TMetafile::LoadFromStream(TStream& stream) {
  const Int64 start = stream.Position();
  if (stream.Size() - start <= 0) {
    FBytes.clear();
    FWidth = FHeight = 0;
    return;
  }
  const QByteArray head = Peek(stream, 88);
  const int ppi = ScreenPixelsPerInch();
  if (head.size() >= 88 && U32(head, 0) == 1 && U32(head, 40) == 0x464D4520) {
    // Enhanced: the frame is in hundredths of a millimetre, the size of the header record at 4
    // and of the whole file at 48; neither can be less than the header itself.
    const std::uint32_t headerSize = U32(head, 4), fileSize = U32(head, 48);
    if (headerSize < 88 || fileSize < headerSize)
      Invalid(GraphicsMsg::InvalidMetafile, QStringLiteral("Its size is smaller than its header"));
    // Read before any member changes, so a truncated file leaves the previous metafile whole.
    const QByteArray bytes = ReadChecked(stream, fileSize, GraphicsMsg::InvalidMetafile);
    FBytes = bytes;
    FEnhanced = true;
    // The frame's left and right are at 24 and 32, top and bottom at 28 and 36. At 96 ppi a frame
    // from 0 to 5080 is 192 pixels wide.
    FWidth = MetaExtent(I32(head, 24), I32(head, 32), ppi, 2540);
    FHeight = MetaExtent(I32(head, 28), I32(head, 36), ppi, 2540);
    return;
  }
  if (head.size() >= 40 && U32(head, 0) == 0x9AC6CDD7) {
    // Placeable: a bounding box in units per inch, then the metafile whose size counts words.
    const int inch = U16(head, 14);
    if (inch == 0) Invalid(GraphicsMsg::InvalidMetafile, QStringLiteral("It has no units per inch"));
    // The metafile after the 22 bytes: its header is 9 words, and its size counts them too.
    const std::uint32_t words = U32(head, 22 + 6);
    if (words < 9) Invalid(GraphicsMsg::InvalidMetafile, QStringLiteral("Its size is smaller than its header"));
    // Computed in 64 bits, since the doubled word count may exceed 32. The smallest accepted
    // count, 9, gives 22 + 18 = 40 bytes.
    const Int64 size = 22 + 2LL * words;
    FBytes = ReadChecked(stream, size, GraphicsMsg::InvalidMetafile);
    FEnhanced = false;
    // The box is signed and need not start at 0: from -100 to 1340 at 1440 units per inch is one
    // inch, or 96 pixels at 96 ppi.
    FWidth = MetaExtent(I16(head, 6), I16(head, 10), ppi, inch);
    FHeight = MetaExtent(I16(head, 8), I16(head, 12), ppi, inch);
    return;
  }
  Invalid(GraphicsMsg::InvalidMetafile);
}

void TMetafile::SaveToStream(TStream& stream) const {
  if (!FBytes.isEmpty()) stream.WriteBytes(FBytes);
}

void TMetafile::Draw(TCanvas& canvas, const RECT& r) {
  const HDC dc = canvas.Handle();
  if (!dc || FBytes.isEmpty()) return;
  // FEnhanced has to match the bytes, as the two players read different headers; loading and
  // assigning set both together.
  if (FEnhanced) PlayEnhMetafile(dc, FBytes, r);
  else PlayPlaceableMetafile(dc, FBytes, r);
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
  auto m = std::make_unique<TMetafile>();
  m->AssignGraphic(*this);
  return m;
}

void TMetafile::AssignGraphic(const TGraphic& source) {
  const auto& s = static_cast<const TMetafile&>(source);
  FBytes = s.FBytes;
  FEnhanced = s.FEnhanced;
  FWidth = s.FWidth;
  FHeight = s.FHeight;
}

// ---- TPicture ----

TPictureKind DetectPictureKind(TStream& stream) {
  // 44 bytes reach just past the enhanced metafile's signature at 40, the furthest field tested.
  // Only signatures are checked: a metafile cut off after them is still reported as one, and its
  // loader then refuses it.
  const QByteArray b = Peek(stream, 44);
  if (b.size() >= 2 && b.startsWith("BM")) return TPictureKind::Bitmap;
  if (b.size() >= 44 && U32(b, 0) == 1 && U32(b, 40) == 0x464D4520) return TPictureKind::Metafile;
  if (b.size() >= 4 && U32(b, 0) == 0x9AC6CDD7) return TPictureKind::Metafile;
  if (b.startsWith("\x89PNG\r\n\x1a\n")) return TPictureKind::Png;
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
      static_cast<unsigned char>(b[2]) == 0xFF)
    return TPictureKind::Jpeg;
  if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return TPictureKind::Gif;
  if (b.size() >= 6 && U16(b, 0) == 0 && (U16(b, 2) == 1 || U16(b, 2) == 2) && U16(b, 4) > 0)
    return TPictureKind::Icon;
  return TPictureKind::None;
}

QEL_DEFINE_CLASS(TPicture, c) {}

TPicture::~TPicture() = default;

// Replaces and destroys the old graphic, so pointers to it become invalid. OnChange runs last and
// already sees the new one, or none after a null.
void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  FGraphic = std::move(graphic);
  OnChange(this);
}

void TPicture::LoadFromStream(TStream& stream) {
  if (stream.Remaining() <= 0) {
    SetGraphic(nullptr);
    return;
  }
  const Int64 start = stream.Position();
  std::unique_ptr<TGraphic> g;
  switch (DetectPictureKind(stream)) {
  case TPictureKind::Bitmap: g = std::make_unique<TBitmap>(); break;
  case TPictureKind::Metafile: g = std::make_unique<TMetafile>(); break;
  case TPictureKind::Icon: g = std::make_unique<TIcon>(); break;
  case TPictureKind::Png: g = std::make_unique<TPngImage>(); break;
  case TPictureKind::Jpeg: g = std::make_unique<TJPEGImage>(); break;
  case TPictureKind::Gif: g = std::make_unique<TGIFImage>(); break;
  // Unrecognised content still gets a try, through the general image reader.
  case TPictureKind::None: g = std::make_unique<TWICImage>(); break;
  }
  // A picture that is recognised and refused stays refused: no other reader gets to guess at it.
  try {
    g->LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    stream.SetPosition(start);
    throw;
  }
  // Reached only after a complete load; on failure the picture keeps its old graphic and OnChange
  // is not called.
  SetGraphic(std::move(g));
}

void TPicture::SaveToStream(TStream& stream) const {
  if (FGraphic) FGraphic->SaveToStream(stream);
}

void TPicture::LoadFromFile(const QString& fileName) {
  TFileStream s(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(s);
}

void TPicture::SaveToFile(const QString& fileName) const {
  TFileStream s(fileName, fmCreate);
  SaveToStream(s);
}

void TPicture::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  filer.DefineBinaryProperty(
      QStringLiteral("Data"),
      [this](TStream& data) {
        Byte length = 0;
        // The data opens with a length byte and a class name of that many characters, then the
        // graphic. A length beyond the remaining bytes is refused.
        if (data.Read(&length, 1) != 1 || data.Remaining() < length) Invalid("Picture data is not valid");
        const QByteArray name = data.ReadBytes(length);
        // The picture's content says what it is; a bitmap's length word is skipped when it fits.
        if (name == "TBitmap" && data.Remaining() >= 4) {
          const QByteArray size = data.PeekBytes(4);
          // The word counts only if it equals exactly what follows it: with 1000 bytes left it
          // must be 996. Otherwise it is left unread and the content is examined from there.
          if (static_cast<Int64>(U32(size, 0)) == data.Remaining() - 4) data.SetPosition(data.Position() + 4);
        }
        LoadFromStream(data);
      },
      [this](TStream& data) {
        // Cut to 255 characters so that the length fits its single byte. FGraphic is used
        // unchecked; the flag passed last keeps the writer from running on an empty picture.
        const QByteArray name = FGraphic->ClassName().toLatin1().left(255);
        const Byte length = static_cast<Byte>(name.size());
        data.WriteBuffer(&length, 1);
        data.WriteBytes(name);
        // Saved to memory first, because a bitmap's length is written ahead of its bytes.
        TMemoryStream bytes;
        FGraphic->SaveToStream(bytes);
        if (dynamic_cast<const TBitmap*>(FGraphic.get())) {
          Byte size[4];
          PutLE<std::uint32_t>(size, static_cast<std::uint32_t>(bytes.Size()));
          data.WriteBuffer(size, 4);
        }
        data.WriteBytes(bytes.Bytes());
      },
      !Empty());
}

void TPicture::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    SetGraphic(nullptr);
    return;
  }
  if (const auto* p = dynamic_cast<const TPicture*>(source)) {
    // The graphic is cloned, so each picture owns its own and changing one leaves the other alone.
    // The clone is complete before SetGraphic destroys the old graphic, so even assigning this
    // picture's own graphic below works.
    SetGraphic(p->FGraphic ? p->FGraphic->Clone() : nullptr);
    return;
  }
  if (const auto* g = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(g->Clone());
    return;
  }
  TPersistent::Assign(source);
}

} // namespace qel
