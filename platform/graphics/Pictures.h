#pragma once
// The framework's graphics: bitmaps (BMP files), icons, metafiles, PNG, JPEG and GIF images, an
// image of any format Qt reads, and the picture that holds one of them, loaded by content.
// Corrupt or oversized data raises EInvalidGraphic; nothing is allocated beyond what the stream
// holds and the size limits allow.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlStreams.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace qel {

namespace GraphicsMsg {
inline const char* const InvalidBitmap = "Bitmap image is not valid";
inline const char* const InvalidIcon = "Icon image is not valid";
inline const char* const InvalidMetafile = "Metafile is not valid";
inline const char* const InvalidImage = "%s image is not valid";
inline const char* const UnknownPicture = "Unknown picture format";
inline const char* const ImageTooLarge = "Image is too large";
} // namespace GraphicsMsg

// The most bytes one picture may take in a stream.
constexpr Int64 kMaxPictureBytes = 512LL * 1024 * 1024;

class TGraphic : public TPersistent {
  QEL_CLASS(TGraphic, TPersistent)
public:
  TGraphic() = default;
  ~TGraphic() override;

  virtual bool Empty() const = 0;
  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  // Loads what begins at the stream's position; the position ends behind what was read.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;
  // Stretched into r (right and bottom excluded).
  virtual void Draw(TCanvas& canvas, const RECT& r) = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  void Assign(const TPersistent* source) override;

protected:
  virtual void AssignGraphic(const TGraphic& source) = 0;
};

class TBitmap : public TGraphic {
  QEL_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  ~TBitmap() override;

  bool Empty() const override { return FImage.isNull(); }
  Integer Width() const override { return FImage.width(); }
  Integer Height() const override { return FImage.height(); }
  // A white picture of the given size (0 x 0 empties it).
  void SetSize(Integer width, Integer height);
  // BMP files: core, info, V4 and V5 headers; 1, 4, 8, 16, 24 and 32 bits; RLE4, RLE8 and bit fields.
  void LoadFromStream(TStream& stream) override;
  // The bytes as loaded while nothing changed them; else a 24-bit (32 with alpha) BMP.
  void SaveToStream(TStream& stream) const override;
  void Draw(TCanvas& canvas, const RECT& r) override;
  std::unique_ptr<TGraphic> Clone() const override;

  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool mono);
  Integer BitCount() const { return FBitCount; }
  Integer XPelsPerMeter() const { return FXPelsPerMeter; }
  Integer YPelsPerMeter() const { return FYPelsPerMeter; }
  void SetPelsPerMeter(Integer x, Integer y);
  // The pixels (ARGB32); drawing through Canvas is finished first.
  const QImage& Image() const;
  void SetImage(const QImage& image);
  // A canvas drawing on the bitmap's own pixels.
  TCanvas* Canvas();

protected:
  void AssignGraphic(const TGraphic& source) override;

private:
  void ReleaseCanvas() const;
  void Modified();
  mutable QImage FImage;
  QByteArray FOriginal;
  bool FMonochrome = false;
  Integer FBitCount = 0;
  Integer FXPelsPerMeter = 0;
  Integer FYPelsPerMeter = 0;
  mutable HDC FCanvasDc = 0;
  mutable std::unique_ptr<TCanvas> FCanvas;
};

// Pictures read by Qt's image readers; the bytes are kept and saved as loaded.
class TImageGraphic : public TGraphic {
  QEL_CLASS(TImageGraphic, TGraphic)
public:
  bool Empty() const override { return FImage.isNull(); }
  Integer Width() const override { return FImage.width(); }
  Integer Height() const override { return FImage.height(); }
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Draw(TCanvas& canvas, const RECT& r) override;
  const QImage& Image() const { return FImage; }
  const QByteArray& Bytes() const { return FBytes; }
  // Loads from bytes in memory; false (and nothing changed) when they are no image of this kind.
  bool LoadFromBytes(const QByteArray& bytes, QString* error = nullptr);

protected:
  // The Qt image format this class reads ("png"), empty for any; and its name in messages.
  virtual QByteArray Format() const = 0;
  virtual QString KindName() const = 0;
  void AssignGraphic(const TGraphic& source) override;
  QImage FImage;
  QByteArray FBytes;
};

class TPngImage : public TImageGraphic {
  QEL_CLASS(TPngImage, TImageGraphic)
public:
  std::unique_ptr<TGraphic> Clone() const override;

protected:
  QByteArray Format() const override { return "png"; }
  QString KindName() const override { return QStringLiteral("PNG"); }
};

class TJPEGImage : public TImageGraphic {
  QEL_CLASS(TJPEGImage, TImageGraphic)
public:
  std::unique_ptr<TGraphic> Clone() const override;

protected:
  QByteArray Format() const override { return "jpeg"; }
  QString KindName() const override { return QStringLiteral("JPEG"); }
};

class TGIFImage : public TImageGraphic {
  QEL_CLASS(TGIFImage, TImageGraphic)
public:
  std::unique_ptr<TGraphic> Clone() const override;

protected:
  QByteArray Format() const override { return "gif"; }
  QString KindName() const override { return QStringLiteral("GIF"); }
};

class TIcon : public TImageGraphic {
  QEL_CLASS(TIcon, TImageGraphic)
public:
  std::unique_ptr<TGraphic> Clone() const override;
  void LoadFromStream(TStream& stream) override;

protected:
  QByteArray Format() const override { return "ico"; }
  QString KindName() const override { return QStringLiteral("Icon"); }
};

// Any picture format the installed image readers know (BMP with every header kind included).
class TWICImage : public TImageGraphic {
  QEL_CLASS(TWICImage, TImageGraphic)
public:
  std::unique_ptr<TGraphic> Clone() const override;

protected:
  QByteArray Format() const override { return {}; }
  QString KindName() const override { return QStringLiteral("WIC"); }
};

// Enhanced (EMF) and placeable Windows metafiles. The bytes are kept and saved unchanged; drawing
// plays the records the metafile player knows (Metafile.h) and skips the others.
class TMetafile : public TGraphic {
  QEL_CLASS(TMetafile, TGraphic)
public:
  bool Empty() const override { return FBytes.isEmpty(); }
  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  bool Enhanced() const { return FEnhanced; }
  const QByteArray& Bytes() const { return FBytes; }
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Draw(TCanvas& canvas, const RECT& r) override;
  std::unique_ptr<TGraphic> Clone() const override;

protected:
  void AssignGraphic(const TGraphic& source) override;

private:
  QByteArray FBytes;
  bool FEnhanced = false;
  Integer FWidth = 0;
  Integer FHeight = 0;
};

// What the bytes at the stream's position hold, by their first bytes (the position is kept).
enum class TPictureKind { None, Bitmap, Metafile, Icon, Png, Jpeg, Gif };
TPictureKind DetectPictureKind(TStream& stream);

class TPicture : public TPersistent {
  QEL_CLASS(TPicture, TPersistent)
public:
  TPicture() = default;
  ~TPicture() override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // By content: BMP, EMF/WMF, ICO, PNG, JPEG, GIF, then whatever else Qt reads. An empty stream
  // empties the picture; unreadable data raises EInvalidGraphic and leaves the picture as it was.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;
  void Assign(const TPersistent* source) override;
  TNotifyEvent OnChange;

protected:
  // Stored as "Data": the graphic's class name (a length byte and the name), then its bytes; a
  // bitmap's bytes follow their 32-bit length.
  void DefineProperties(TFiler& filer) override;

private:
  std::unique_ptr<TGraphic> FGraphic;
};

} // namespace qel
