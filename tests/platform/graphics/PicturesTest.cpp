// BMP files of every header kind and depth decode to the same pixels; other picture kinds load by
// content and save their bytes back; corrupt data is refused.
#include "platform/graphics/Dib.h"
#include "platform/graphics/Pictures.h"

#include <QBuffer>
#include <cstring>
#include <QImageWriter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace qel {
namespace {

constexpr int kW = 5, kH = 3;  // an odd width exercises the row padding
const QRgb kColors[8] = {qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(255, 0, 0),   qRgb(0, 255, 0),
                         qRgb(0, 0, 255),   qRgb(255, 255, 0),   qRgb(0, 255, 255), qRgb(255, 0, 255)};

int IndexAt(int x, int y, bool mono) { return mono ? (x + y) % 2 : (x + 2 * y) % 8; }

QImage Reference(bool mono) {
  QImage img(kW, kH, QImage::Format_ARGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img.setPixel(x, y, kColors[IndexAt(x, y, mono)]);
  return img;
}

struct BmpCase {
  const char* Name;
  int HeaderSize;
  int BitCount;
  DWORD Compression;
  bool TopDown;
};

class Bytes {
public:
  void U8(int v) { FData.append(static_cast<char>(v & 0xFF)); }
  void U16(int v) { U8(v); U8(v >> 8); }
  void U32(std::uint32_t v) { U16(static_cast<int>(v & 0xFFFF)); U16(static_cast<int>(v >> 16)); }
  void Pad(int n) { while (n-- > 0) U8(0); }
  qsizetype Size() const { return FData.size(); }
  QByteArray FData;
};

QByteArray MakeBmp(const BmpCase& c) {
  const bool mono = c.BitCount == 1;
  const bool core = c.HeaderSize == 12;
  const bool fields = c.Compression == BI_BITFIELDS;
  const int colours = c.BitCount <= 8 ? (mono ? 2 : 8) : 0;
  const bool rle = c.Compression == BI_RLE4 || c.Compression == BI_RLE8;
  Bytes dib;
  dib.U32(static_cast<std::uint32_t>(c.HeaderSize));
  if (core) {
    dib.U16(kW);
    dib.U16(kH);
    dib.U16(1);
    dib.U16(c.BitCount);
  } else {
    dib.U32(kW);
    dib.U32(static_cast<std::uint32_t>(c.TopDown ? -kH : kH));
    dib.U16(1);
    dib.U16(c.BitCount);
    dib.U32(c.Compression);
    dib.U32(0);
    dib.U32(3780);
    dib.U32(3780);
    dib.U32(static_cast<std::uint32_t>(colours));
    dib.U32(0);
  }
  const std::uint32_t r = c.BitCount == 16 ? 0xF800 : 0x00FF0000, g = c.BitCount == 16 ? 0x07E0 : 0x0000FF00,
                      b = c.BitCount == 16 ? 0x001F : 0x000000FF;
  if (c.HeaderSize > 40) {
    dib.U32(r);
    dib.U32(g);
    dib.U32(b);
    dib.U32(c.BitCount == 32 ? 0xFF000000 : 0);
    dib.Pad(c.HeaderSize - 56);
  } else if (fields) {
    dib.U32(r);
    dib.U32(g);
    dib.U32(b);
  }
  // A core header always has the full table of 2^n entries.
  const int entries = core && colours ? 1 << c.BitCount : colours;
  for (int i = 0; i < entries; ++i) {
    if (i >= colours) {
      dib.Pad(3);
      continue;
    }
    dib.U8(qBlue(kColors[i]));
    dib.U8(qGreen(kColors[i]));
    dib.U8(qRed(kColors[i]));
    if (!core) dib.U8(0);
  }
  const qsizetype bitsAt = dib.Size();
  for (int row = 0; row < kH; ++row) {
    const int y = c.TopDown ? row : kH - 1 - row;
    if (rle) {
      if (row == 0 && c.Compression == BI_RLE8) {
        // Absolute mode for the first row, padded to a word.
        dib.U8(0);
        dib.U8(kW);
        for (int x = 0; x < kW; ++x) dib.U8(IndexAt(x, y, mono));
        dib.U8(0);
      } else {
        for (int x = 0; x < kW; ++x) {
          dib.U8(1);
          const int i = IndexAt(x, y, mono);
          dib.U8(c.Compression == BI_RLE4 ? i << 4 : i);
        }
      }
      dib.U8(0);
      dib.U8(row == kH - 1 ? 1 : 0);
      continue;
    }
    const qsizetype start = dib.Size();
    int acc = 0, nbits = 0;
    for (int x = 0; x < kW; ++x) {
      const int i = IndexAt(x, y, mono);
      const QRgb px = kColors[i];
      switch (c.BitCount) {
      case 1:
      case 4:
      case 8:
        acc = (acc << c.BitCount) | i;
        nbits += c.BitCount;
        if (nbits == 8) {
          dib.U8(acc);
          acc = nbits = 0;
        }
        break;
      case 16:
        if (fields)
          dib.U16(((qRed(px) >> 3) << 11) | ((qGreen(px) >> 2) << 5) | (qBlue(px) >> 3));
        else
          dib.U16(((qRed(px) >> 3) << 10) | ((qGreen(px) >> 3) << 5) | (qBlue(px) >> 3));
        break;
      case 24:
        dib.U8(qBlue(px));
        dib.U8(qGreen(px));
        dib.U8(qRed(px));
        break;
      default:
        dib.U8(qBlue(px));
        dib.U8(qGreen(px));
        dib.U8(qRed(px));
        dib.U8(255);
        break;
      }
    }
    if (nbits) dib.U8(acc << (8 - nbits));
    while ((dib.Size() - start) % 4) dib.U8(0);
  }
  Bytes file;
  file.U8('B');
  file.U8('M');
  file.U32(static_cast<std::uint32_t>(14 + dib.Size()));
  file.U32(0);
  file.U32(static_cast<std::uint32_t>(14 + bitsAt));
  return file.FData + dib.FData;
}

class BmpFixtures : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpFixtures, DecodeToTheReferencePixels) {
  const BmpCase& c = GetParam();
  TMemoryStream s;
  s.WriteBytes(MakeBmp(c));
  s.WriteBytes("TAIL");  // what follows a picture in a stream stays unread
  s.SetPosition(0);
  TBitmap bmp;
  bmp.LoadFromStream(s);
  ASSERT_FALSE(bmp.Empty());
  EXPECT_EQ(bmp.BitCount(), c.BitCount);
  EXPECT_EQ(bmp.Monochrome(), c.BitCount == 1);
  const QImage ref = Reference(c.BitCount == 1);
  const QImage got = bmp.Image().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(got.size(), ref.size());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(got.pixel(x, y), ref.pixel(x, y)) << x << "," << y;
  if (c.HeaderSize != 12) {
    EXPECT_EQ(bmp.XPelsPerMeter(), 3780);
  }
}

TEST_P(BmpFixtures, PictureLoadsThemByContentAndSavesTheSameBytes) {
  const QByteArray bytes = MakeBmp(GetParam());
  TMemoryStream in;
  in.WriteBytes(bytes);
  in.SetPosition(0);
  TPicture pic;
  pic.LoadFromStream(in);
  ASSERT_NE(dynamic_cast<TBitmap*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), kW);
  EXPECT_EQ(pic.Height(), kH);
  TMemoryStream out;
  pic.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    HeaderKinds, BmpFixtures,
    ::testing::Values(BmpCase{"Core8", 12, 8, BI_RGB, false}, BmpCase{"Core24", 12, 24, BI_RGB, false},
                      BmpCase{"Core1", 12, 1, BI_RGB, false}, BmpCase{"Info1", 40, 1, BI_RGB, false},
                      BmpCase{"Info4", 40, 4, BI_RGB, false}, BmpCase{"Info8", 40, 8, BI_RGB, false},
                      BmpCase{"Info16", 40, 16, BI_RGB, false}, BmpCase{"Info16Fields", 40, 16, BI_BITFIELDS, false},
                      BmpCase{"Info24", 40, 24, BI_RGB, false}, BmpCase{"Info24TopDown", 40, 24, BI_RGB, true},
                      BmpCase{"Info32", 40, 32, BI_RGB, false}, BmpCase{"Info32Fields", 40, 32, BI_BITFIELDS, false},
                      BmpCase{"Info8TopDown", 40, 8, BI_RGB, true}, BmpCase{"Rle8", 40, 8, BI_RLE8, false},
                      BmpCase{"Rle4", 40, 4, BI_RLE4, false}, BmpCase{"V4Fields32", 108, 32, BI_BITFIELDS, false},
                      BmpCase{"V4Rgb24", 108, 24, BI_RGB, false}, BmpCase{"V5Fields16", 124, 16, BI_BITFIELDS, true},
                      BmpCase{"V5Pal4", 124, 4, BI_RGB, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Bmp, SavedBitmapsReadBack) {
  TBitmap a;
  a.SetSize(7, 4);
  a.Canvas()->Brush()->SetColor(clRed);
  a.Canvas()->FillRect(Rect(1, 1, 3, 3));
  a.SetPelsPerMeter(11811, 11811);
  TMemoryStream s;
  a.SaveToStream(s);
  s.SetPosition(0);
  TBitmap b;
  b.LoadFromStream(s);
  EXPECT_EQ(b.Width(), 7);
  EXPECT_EQ(b.XPelsPerMeter(), 11811);
  EXPECT_EQ(b.Image().pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(b.Image().pixel(3, 3), qRgb(255, 255, 255));
}

struct CorruptCase {
  const char* Name;
  int Offset;  // into the file; -1 truncates to Value bytes
  std::uint32_t Value;
  int Width;   // bytes written at Offset
  const char* Reason;  // what the message adds to "Bitmap image is not valid"; "" for nothing
};

class CorruptBmp : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptBmp, IsRefusedWithAClearError) {
  const CorruptCase& c = GetParam();
  QByteArray bytes = MakeBmp(BmpCase{"Info24", 40, 24, BI_RGB, false});
  if (c.Offset < 0) {
    bytes.truncate(static_cast<qsizetype>(c.Value));
  } else {
    for (int i = 0; i < c.Width; ++i) bytes[c.Offset + i] = static_cast<char>((c.Value >> (8 * i)) & 0xFF);
  }
  TMemoryStream s;
  s.WriteBytes(bytes);
  s.SetPosition(0);
  TBitmap bmp;
  try {
    bmp.LoadFromStream(s);
    FAIL() << "loaded";
  } catch (const EInvalidGraphic& e) {
    const QString reason = QString::fromLatin1(c.Reason);
    EXPECT_EQ(e.Message(), reason.isEmpty() ? QStringLiteral("Bitmap image is not valid")
                                            : QStringLiteral("Bitmap image is not valid. ") + reason)
        << e.Message().toStdString();
  }
  EXPECT_EQ(s.Position(), 0);
  EXPECT_TRUE(bmp.Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CorruptBmp,
    ::testing::Values(CorruptCase{"NotBM", 0, 'X', 1, ""},
                      CorruptCase{"UnknownHeaderSize", 14, 99, 4, "Bitmap header is truncated"},
                      CorruptCase{"ZeroWidth", 18, 0, 4, "Bitmap has no pixels"},
                      CorruptCase{"HugeWidth", 18, 100000, 4, "Bitmap is too large"},
                      CorruptCase{"HugeArea", 18, 30000, 4, "Bitmap pixel data is truncated"},
                      CorruptCase{"OddBitCount", 28, 7, 2, "Unsupported bitmap bit count"},
                      CorruptCase{"UnknownCompression", 30, 9, 4, "Unsupported bitmap compression"},
                      CorruptCase{"TruncatedPixels", -1, 60, 0, "Bitmap pixel data is truncated"},
                      CorruptCase{"TruncatedHeader", -1, 20, 0, "Bitmap header is truncated"},
                      CorruptCase{"OnlyFileHeader", -1, 14, 0, "Bitmap header is missing"},
                      CorruptCase{"HugeColourTable", 46, 0x7FFFFFFF, 4, "Bitmap colour table is too large"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Bmp, EveryTruncationAndRandomDamageFailsCleanlyOrLoads) {
  for (const BmpCase& c : {BmpCase{"Rle8", 40, 8, BI_RLE8, false}, BmpCase{"Rle4", 40, 4, BI_RLE4, false},
                           BmpCase{"V5", 124, 16, BI_BITFIELDS, true}, BmpCase{"Core", 12, 8, BI_RGB, false}}) {
    const QByteArray good = MakeBmp(c);
    QRandomGenerator rng(42);
    for (qsizetype n = 0; n <= good.size(); ++n) {
      for (int damage = 0; damage < 3; ++damage) {
        QByteArray bytes = good.left(n);
        if (damage && n > 0) bytes[static_cast<qsizetype>(rng.bounded(static_cast<quint32>(n)))] = static_cast<char>(rng.bounded(256));
        TMemoryStream s;
        s.WriteBytes(bytes);
        s.SetPosition(0);
        TPicture pic;
        try {
          pic.LoadFromStream(s);
        } catch (const EInvalidGraphic&) {
        }
      }
    }
  }
}

// A file our reader takes for a BMP and refuses is refused by the picture too: no other reader
// gets to make something of it (Qt's took short files for pictures of a size it made up).
TEST(Bmp, EveryTruncatedBmpStaysRefusedByThePicture) {
  for (const BmpCase& c : {BmpCase{"Info24", 40, 24, BI_RGB, false}, BmpCase{"Rle8", 40, 8, BI_RLE8, false},
                           BmpCase{"Core", 12, 8, BI_RGB, false}}) {
    SCOPED_TRACE(c.Name);
    const QByteArray good = MakeBmp(c);
    for (qsizetype n = 2; n < good.size(); ++n) {
      QByteArray bytes = good.left(n);
      TBitmap bmp;
      TMemoryStream direct;
      direct.WriteBytes(bytes);
      direct.SetPosition(0);
      bool refused = false;
      try {
        bmp.LoadFromStream(direct);
      } catch (const EInvalidGraphic&) {
        refused = true;
      }
      if (!refused) continue;  // some truncations of run-length data still decode
      TMemoryStream s;
      s.WriteBytes(bytes);
      s.SetPosition(0);
      TPicture pic;
      EXPECT_THROW(pic.LoadFromStream(s), EInvalidGraphic) << n << " bytes";
      EXPECT_TRUE(pic.Empty()) << n << " bytes";
      EXPECT_EQ(s.Position(), 0);
    }
  }
}

// About a hundred bytes of run-length data cannot paint 32768 x 2048 pixels: refused before the
// pixels are allocated, with the reason.
TEST(Bmp, RunLengthBitmapLargerThanItsDataIsRefused) {
  struct Case {
    const char* Name;
    int Width, Height;
    int DataBytes;
    bool Loads;
  } cases[] = {
      {"FarTooLarge", 32768, 2048, 100, false},
      {"OnePixelMoreThanTheRunsCanPaint", 255 * 50 + 1, 1, 100, false},
      {"ExactlyWhatTheRunsCanPaint", 255 * 50, 1, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes f;
    f.U8('B');
    f.U8('M');
    f.U32(static_cast<std::uint32_t>(14 + 40 + 8 + c.DataBytes));
    f.U32(0);
    f.U32(14 + 40 + 8);
    f.U32(40);
    f.U32(static_cast<std::uint32_t>(c.Width));
    f.U32(static_cast<std::uint32_t>(c.Height));
    f.U16(1);
    f.U16(8);
    f.U32(BI_RLE8);
    f.U32(static_cast<std::uint32_t>(c.DataBytes));
    f.U32(0);
    f.U32(0);
    f.U32(2);
    f.U32(0);
    f.U32(0x000000);
    f.U32(0xFFFFFF);
    for (int i = 0; i < c.DataBytes / 2 - 1; ++i) {
      f.U8(255);
      f.U8(1);
    }
    f.U8(0);
    f.U8(1);
    TMemoryStream s;
    s.WriteBytes(f.FData);
    s.SetPosition(0);
    TPicture pic;
    if (c.Loads) {
      ASSERT_NO_THROW(pic.LoadFromStream(s));
      EXPECT_EQ(pic.Width(), c.Width);
      continue;
    }
    try {
      pic.LoadFromStream(s);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Bitmap image is not valid. Bitmap is larger than its run-length data can hold"));
    }
  }
}

QByteArray Encode(const QImage& img, const char* format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, format);
  EXPECT_TRUE(w.write(img)) << format;
  return bytes;
}

// The classic one-pixel GIF.
const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

QByteArray EmfHeader() {
  Bytes b;
  b.U32(1);     // EMR_HEADER
  b.U32(88);    // record size
  b.U32(0);     // bounds
  b.U32(0);
  b.U32(95);
  b.U32(47);
  b.U32(0);     // frame, hundredths of a millimetre
  b.U32(0);
  b.U32(2540);
  b.U32(1270);
  b.U32(0x464D4520);
  b.U32(0x10000);
  b.U32(88 + 20);  // whole file
  b.U32(2);
  b.U16(0);
  b.U16(0);
  b.Pad(88 - b.Size());
  b.U32(14);  // EMR_EOF
  b.U32(20);
  b.Pad(12);
  return b.FData;
}

struct KindCase {
  const char* Name;
  QByteArray Bytes;
  const char* Class;
  int Width;
};

TEST(Pictures, LoadByContentNotByName) {
  QImage img(6, 4, QImage::Format_ARGB32);
  img.fill(qRgb(10, 200, 30));
  const std::vector<KindCase> cases = {
      {"png", Encode(img, "png"), "TPngImage", 6},
      {"jpeg", Encode(img, "jpeg"), "TJPEGImage", 6},
      {"ico", Encode(img, "ico"), "TIcon", 6},
      {"gif", QByteArray(kGif, sizeof kGif - 1), "TGIFImage", 1},
      {"emf", EmfHeader(), "TMetafile", 96},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s;
    s.WriteBytes(c.Bytes);
    s.SetPosition(0);
    TPicture pic;
    pic.LoadFromStream(s);
    ASSERT_FALSE(pic.Empty());
    EXPECT_EQ(pic.Graphic()->ClassName(), QString::fromLatin1(c.Class));
    EXPECT_EQ(pic.Width(), c.Width);
    TMemoryStream out;
    pic.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), c.Bytes) << "the bytes round-trip";
    TPicture copy;
    copy.Assign(&pic);
    EXPECT_EQ(copy.Width(), c.Width);
  }
}

TEST(Pictures, EmptyStreamEmptiesAndGarbageIsRefused) {
  TPicture pic;
  TMemoryStream empty;
  pic.LoadFromStream(empty);
  EXPECT_TRUE(pic.Empty());
  TMemoryStream junk;
  junk.WriteBytes(QByteArray(300, 'x'));
  junk.SetPosition(0);
  EXPECT_THROW(pic.LoadFromStream(junk), EInvalidGraphic);
  EXPECT_TRUE(pic.Empty());
  TMemoryStream badPng;
  badPng.WriteBytes(QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(40, '\0'));
  badPng.SetPosition(0);
  EXPECT_THROW(pic.LoadFromStream(badPng), EInvalidGraphic);
}

TEST(Pictures, MetafileWithoutDrawingRecordsDrawsNothing) {
  // No placeholder: only the metafile's own records draw (see MetafileTest).
  TMemoryStream s;
  s.WriteBytes(EmfHeader());
  s.SetPosition(0);
  TMetafile mf;
  mf.LoadFromStream(s);
  EXPECT_TRUE(mf.Enhanced());
  EXPECT_EQ(mf.Height(), 48);
  const HDC dc = CreateRasterDC(100, 100);
  {
    TCanvas canvas(dc);
    canvas.StretchDraw(Rect(10, 10, 50, 50), &mf);
  }
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 255, 255));
  DeleteDC(dc);
}

TEST(Pictures, MetafileWithAnExtremeFrameGetsABoundedSize) {
  QByteArray emf = EmfHeader();
  const std::int32_t lowest = INT32_MIN + 1;
  std::memcpy(emf.data() + 24, &lowest, 4);  // frame left
  TMemoryStream s;
  s.WriteBytes(emf);
  s.SetPosition(0);
  TMetafile mf;
  mf.LoadFromStream(s);
  EXPECT_GT(mf.Width(), 0);
  EXPECT_LE(mf.Width(), 1 << 20);
}

TEST(Pictures, TruncatedMetafileIsRefused) {
  QByteArray emf = EmfHeader();
  emf.chop(10);
  TMemoryStream s;
  s.WriteBytes(emf);
  s.SetPosition(0);
  TMetafile mf;
  EXPECT_THROW(mf.LoadFromStream(s), EInvalidGraphic);
}

// Sizes that cannot be: an enhanced metafile shorter than its header, a placeable metafile of no
// size. Refused, with the reason, before anything is read.
TEST(Pictures, MetafileSizeBelowItsHeaderIsRefused) {
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  QByteArray emfZero = EmfHeader(), emfShort = EmfHeader(), emfRecord = EmfHeader();
  const auto put32 = [](QByteArray& b, int at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  put32(emfZero, 48, 0);
  put32(emfShort, 48, 40);
  put32(emfRecord, 4, 8);
  Bytes wmf;
  wmf.U32(0x9AC6CDD7);
  wmf.U16(0);
  for (int v : {0, 0, 1000, 1000}) wmf.U16(v);
  wmf.U16(1440);
  wmf.U32(0);
  wmf.U16(0);
  wmf.U16(1);  // the metafile header: type, header words, version, size in words 0
  wmf.U16(9);
  wmf.U16(0x300);
  wmf.U32(0);
  wmf.Pad(8);
  const Case cases[] = {{"EmfOfSizeZero", emfZero}, {"EmfShorterThanItsHeader", emfShort},
                        {"EmfHeaderRecordTooShort", emfRecord}, {"PlaceableOfSizeZero", wmf.FData}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s;
    s.WriteBytes(c.Bytes);
    s.SetPosition(0);
    TPicture pic;
    try {
      pic.LoadFromStream(s);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Metafile is not valid. Its size is smaller than its header"));
    }
    EXPECT_TRUE(pic.Empty());
  }
}

TEST(Dib, PackedDibDecodesAndHeaderInfoIsNormalised) {
  const QByteArray file = MakeBmp(BmpCase{"Info8", 40, 8, BI_RGB, true});
  const QByteArray dib = file.mid(14);
  DibInfo info;
  ASSERT_TRUE(ReadDibInfo(dib.constData(), static_cast<size_t>(dib.size()), info));
  EXPECT_EQ(info.Height, kH);
  EXPECT_TRUE(info.TopDown);
  EXPECT_EQ(info.ColorsUsed, 8);
  EXPECT_EQ(info.TableEnd, 40u + 32u);
  EXPECT_EQ(info.RowBytes(), 8u);
  const QImage img = DecodePackedDib(dib.constData(), static_cast<size_t>(dib.size()));
  EXPECT_EQ(img.pixel(1, 0), kColors[1]);
}

// Run-length escapes: a delta that skips pixels (left in colour 0), an early end of line, and an
// absolute run of an odd number of 4-bit pixels padded to a word.
TEST(Dib, RunLengthEscapesDecode) {
  struct Case {
    const char* Name;
    int Width, Height, BitCount;
    DWORD Compression;
    std::vector<int> Data;
    std::vector<int> Pixels;  // colour indexes, top row first
  };
  const Case cases[] = {
      {"Rle8DeltaAndEarlyEnd", 4, 3, 8, BI_RLE8,
       {2, 1, 0, 0, 0, 2, 2, 1, 2, 3, 0, 1},
       {0, 0, 3, 3, 0, 0, 0, 0, 1, 1, 0, 0}},
      {"Rle4OddAbsoluteRun", 5, 2, 4, BI_RLE4,
       {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 3, 0x76, 0, 1},
       {7, 6, 7, 0, 0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes dib;
    dib.U32(40);
    dib.U32(static_cast<std::uint32_t>(c.Width));
    dib.U32(static_cast<std::uint32_t>(c.Height));
    dib.U16(1);
    dib.U16(c.BitCount);
    dib.U32(c.Compression);
    dib.U32(static_cast<std::uint32_t>(c.Data.size()));
    dib.U32(0);
    dib.U32(0);
    dib.U32(8);
    dib.U32(0);
    for (const QRgb colour : kColors) {
      dib.U8(qBlue(colour));
      dib.U8(qGreen(colour));
      dib.U8(qRed(colour));
      dib.U8(0);
    }
    for (const int b : c.Data) dib.U8(b);
    const QImage img = DecodePackedDib(dib.FData.constData(), static_cast<size_t>(dib.Size()));
    ASSERT_EQ(img.size(), QSize(c.Width, c.Height));
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        EXPECT_EQ(img.pixel(x, y), kColors[c.Pixels[size_t(y * c.Width + x)]]) << x << "," << y;
  }
}

} // namespace
} // namespace qel
