// Picture tests and the system's own bitmap: every header kind and bit depth, corrupt ones too.
#include "output/QelImg.h"

#include "platform/graphics/Dib.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiDevice.h"
#include "platform/graphics/Pictures.h"
#include "tests/output/QelTestEncoder.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <limits>

namespace qel {
namespace {

// Stores the low 16 bits low byte first, whatever the byte order of the host, and drops the rest:
// 0x7C00 becomes 00 7C. The array must already reach at + 1.
void Put16(QByteArray& b, int at, unsigned v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
void Put32(QByteArray& b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The cases fill this by position, as in {40, 24, 4, 3, false, 0, 10}, so the order of the fields
// matters and a new one belongs at the end. The defaults give a file of 14 + 40 + 36 = 90 bytes.
struct BmpSpec {
  int HeaderSize = 40;
  int BitCount = 24;
  int Width = 4;
  int Height = 3;
  bool TopDown = false;
  int XPelsPerMeter = 0;
  // Padding between the colour table and the pixels, which bfOffBits then points past.
  int Gap = 0;
};

// A BMP whose top row is red and whose other rows are blue; palettes hold blue at 0, red at 1.
QByteArray MakeBmp(const BmpSpec& s) {
  // The 12-byte header differs in more than length: width and height are 16-bit fields, and
  // palette entries have three bytes instead of four.
  const bool core = s.HeaderSize == 12;
  const int colours = s.BitCount <= 8 ? (1 << s.BitCount) : 0;
  const int entry = core ? 3 : 4;
  const int table = colours * entry;
  // Rows are padded to a multiple of 32 bits. Four pixels of 24 bits give 12 bytes; nine pixels of
  // one bit give 4 bytes, of which two hold pixels.
  const int rowBytes = ((s.Width * s.BitCount + 31) / 32) * 4;
  const int pixels = rowBytes * s.Height;
  const int offBits = 14 + s.HeaderSize + table + s.Gap;
  // The zero filling is needed: fields not written below, such as the compression and the number
  // of colours used, stay 0, which means uncompressed and a full table of 1 << BitCount entries.
  QByteArray b(offBits + pixels, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, std::uint32_t(b.size()));
  Put32(b, 10, std::uint32_t(offBits));
  const int h = 14;
  Put32(b, h, std::uint32_t(s.HeaderSize));
  if (core) {
    Put16(b, h + 4, unsigned(s.Width));
    Put16(b, h + 6, unsigned(s.Height));
    Put16(b, h + 8, 1);
    Put16(b, h + 10, unsigned(s.BitCount));
  } else {
    Put32(b, h + 4, std::uint32_t(s.Width));
    // A negative height marks a picture stored top row first; -3 goes out as FD FF FF FF.
    Put32(b, h + 8, std::uint32_t(s.TopDown ? -s.Height : s.Height));
    Put16(b, h + 12, 1);
    Put16(b, h + 14, unsigned(s.BitCount));
    Put32(b, h + 24, std::uint32_t(s.XPelsPerMeter));
    Put32(b, h + 28, std::uint32_t(s.XPelsPerMeter));
    if (s.HeaderSize >= 52 && s.BitCount == 16) {
      // Masks of 5-5-5 in the larger headers, for BI_RGB they are not consulted.
    }
  }
  const int t = h + s.HeaderSize;
  if (colours) {
    // Entry 0 blue, entry 1 red (blue, green, red order).
    b[t + 0] = char(0xFF);
    b[t + entry + 2] = char(0xFF);
  }
  for (int row = 0; row < s.Height; ++row) {
    // Without TopDown the rows are stored from the bottom up, so the red row is the last one in
    // the file.
    const bool top = s.TopDown ? row == 0 : row == s.Height - 1;
    const int at = offBits + row * rowBytes;
    for (int x = 0; x < s.Width; ++x) {
      switch (s.BitCount) {
      case 1:
        // The leftmost pixel is the highest bit. In the picture nine pixels wide, x = 8 goes to
        // bit 0x80 of the second byte.
        if (top) b[at + x / 8] = char(b[at + x / 8] | (0x80 >> (x % 8)));
        break;
      case 4:
        if (top) b[at + x / 2] = char(b[at + x / 2] | (x % 2 ? 0x01 : 0x10));
        break;
      case 8: b[at + x] = char(top ? 1 : 0); break;
      case 16: Put16(b, at + 2 * x, top ? 0x7C00 : 0x001F); break;
      case 24:
        b[at + 3 * x + (top ? 2 : 0)] = char(0xFF);
        break;
      case 32:
        b[at + 4 * x + (top ? 2 : 0)] = char(0xFF);
        break;
      }
    }
  }
  return b;
}

// Writing leaves the position at the end, so it goes back to 0 for the loader to find the bytes.
std::unique_ptr<TMemoryStream> StreamOf(const QByteArray& b) {
  auto s = std::make_unique<TMemoryStream>();
  s->WriteBytes(b);
  s->SetPosition(0);
  return s;
}

struct DibCase {
  const char* Name;
  BmpSpec Spec;
};

class QelBitmapDepthTest : public ::testing::TestWithParam<DibCase> {};

// The colours check orientation along with decoding, since a picture read upside down would be
// blue at the top. A 4 by 3 picture drawn at 1, 1 covers x 1 to 4 and y 1 to 3, so the pixel at x
// = 5 must still be white.
TEST_P(QelBitmapDepthTest, LoadsAndDrawsTopRowRed) {
  const BmpSpec& spec = GetParam().Spec;
  auto s = StreamOf(MakeBmp(spec));
  TQelBitmap bmp;
  bmp.LoadFromStream(*s);
  ASSERT_FALSE(bmp.Empty());
  EXPECT_EQ(bmp.Width(), spec.Width);
  EXPECT_EQ(bmp.Height(), spec.Height);
  EXPECT_EQ(bmp.BitmapType(), spec.HeaderSize == 12 ? abtPresMan : abtWindows);
  EXPECT_EQ(bmp.Monochrome(), spec.BitCount == 1);
  const HDC dc = CreateRasterDC(16, 16);
  // Both edges included: one pixel per picture pixel.
  bmp.StretchDraw(dc, RECT{1, 1, spec.Width, spec.Height});
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, spec.Width, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, spec.Height), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, spec.Width + 1, 1), RGB(255, 255, 255));
  DeleteDC(dc);
}

// PixelsBehindAGap starts its pixels at 14 + 40 + 10 = 64, which a loader finds through the offset
// in the file header alone. WideOddRow needs a second byte and two bytes of padding in each row.
INSTANTIATE_TEST_SUITE_P(
    Headers, QelBitmapDepthTest,
    ::testing::Values(DibCase{"Core1", {12, 1}}, DibCase{"Core4", {12, 4}}, DibCase{"Core8", {12, 8}},
                      DibCase{"Core24", {12, 24}}, DibCase{"Info1", {40, 1}}, DibCase{"Info4", {40, 4}},
                      DibCase{"Info8", {40, 8}}, DibCase{"Info16", {40, 16}}, DibCase{"Info24", {40, 24}},
                      DibCase{"Info32", {40, 32}}, DibCase{"V2Info24", {52, 24}}, DibCase{"V3Info8", {56, 8}},
                      DibCase{"V4Header8", {108, 8}}, DibCase{"V4Header24", {108, 24}},
                      DibCase{"V5Header4", {124, 4}}, DibCase{"V5Header32", {124, 32}},
                      DibCase{"TopDown24", {40, 24, 4, 3, true}}, DibCase{"TopDownV5", {124, 8, 4, 3, true}},
                      DibCase{"PixelsBehindAGap", {40, 24, 4, 3, false, 0, 10}},
                      DibCase{"WideOddRow", {40, 1, 9, 2}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct CorruptCase {
  const char* Name;
  QByteArray Bytes;
};

// Offsets count from the start of the file: 14 is the header size, 18 the width, 22 the height, 14
// + 32 the number of colours used. Four bytes are replaced, so a 16-bit field needs Put16 instead.
QByteArray Patched(const BmpSpec& spec, int at, std::uint32_t value) {
  QByteArray b = MakeBmp(spec);
  Put32(b, at, value);
  return b;
}

class QelBitmapCorruptTest : public ::testing::TestWithParam<CorruptCase> {};

// Loading may throw EReadError or return quietly, and both must leave the same empty bitmap.
// Another exception fails the test.
TEST_P(QelBitmapCorruptTest, StaysEmptyAndDrawsNothing) {
  auto s = StreamOf(GetParam().Bytes);
  TQelBitmap bmp;
  try {
    bmp.LoadFromStream(*s);
  } catch (const EReadError&) {
    // Shorter than a file header: the stream's own error.
  }
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(bmp.Width(), 0);
  const HDC dc = CreateRecordingDC();
  bmp.Draw(dc, 0, 0);
  bmp.StretchDraw(dc, RECT{0, 0, 10, 10});
  EXPECT_TRUE(DeviceOfDCAs<RecordingDevice>(dc)->Lines({QStringLiteral("StretchDIBits")}).isEmpty());
  DeleteDC(dc);
}

// PixelsCut promises 40 rows of 120 bytes and delivers 100 bytes; PaletteCut keeps 200 of the 1024
// bytes of its table. HugeWidth times 24 bits overflows 32 bits, and MostNegativeHeight has no
// positive counterpart there, so sizes need a check before they are multiplied or negated.
INSTANTIATE_TEST_SUITE_P(
    Corrupt, QelBitmapCorruptTest,
    ::testing::Values(
        CorruptCase{"NotBM", QByteArray("XM") + MakeBmp({}).mid(2)},
        CorruptCase{"ShorterThanFileHeader", QByteArray("BM\x10\x00", 4)},
        CorruptCase{"FileHeaderOnly", MakeBmp({}).left(14)},
        CorruptCase{"HeaderCut", MakeBmp({}).left(14 + 20)},
        CorruptCase{"PixelsCut", MakeBmp({40, 24, 40, 40}).left(14 + 40 + 100)},
        CorruptCase{"UnknownHeaderSize", Patched({}, 14, 64)},
        CorruptCase{"HeaderSizeBeyondData", Patched({}, 14, 0x7FFFFFFF)},
        CorruptCase{"HugeWidth", Patched({}, 18, 0x40000000)},
        CorruptCase{"NegativeWidth", Patched({}, 18, 0xFFFFFFF0)},
        CorruptCase{"MostNegativeHeight", Patched({}, 22, 0x80000000)},
        CorruptCase{"ZeroHeight", Patched({}, 22, 0)},
        CorruptCase{"ColourCountBeyondTable", Patched({40, 24}, 14 + 32, 0x00FFFFFF)},
        CorruptCase{"BadBitCount", [] {
                      QByteArray b = MakeBmp({});
                      Put16(b, 14 + 14, 7);
                      return b;
                    }()},
        CorruptCase{"PaletteCut", MakeBmp({40, 8}).left(14 + 40 + 200)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(QelBitmapTest, DrawCoversThePhysicalSizePlusOne) {
  const HDC dc = CreateRecordingDC(DeviceCaps::Printer(5100, 6600, 600, 600));
  // Clearing the recorder makes the result belong to this draw. Args[2] is the width on the
  // device; -1 means that nothing was drawn, which then shows up as a wrong width.
  const auto stretchWidth = [&](const TQelBitmap& b, Integer zoom) {
    auto* rec = DeviceOfDCAs<RecordingDevice>(dc);
    rec->Clear();
    const_cast<TQelBitmap&>(b).Draw(dc, 10, 20, zoom, zoom);
    const auto& calls = rec->Calls();
    for (const GdiCall& c : calls)
      if (c.Name == u"StretchDIBits") return c.Args[2];
    return -1;
  };
  // 300 pixels at 11811 per metre (300 per inch) on 600 per inch: 600, drawn 601 wide.
  TQelBitmap withPpm;
  auto s = StreamOf(MakeBmp({40, 24, 300, 2, false, 11811}));
  withPpm.LoadFromStream(*s);
  EXPECT_EQ(withPpm.DeviceSize(dc).cx, 600);
  EXPECT_EQ(stretchWidth(withPpm, 100), 601);
  // The picture's own resolution follows a zoom too.
  EXPECT_EQ(stretchWidth(withPpm, 50), 301);
  // Without one, PixelsPerInch counts.
  TQelBitmap plain;
  auto p = StreamOf(MakeBmp({40, 24, 300, 2}));
  plain.LoadFromStream(*p);
  plain.SetPixelsPerInch(150);
  // 300 pixels at 150 per inch are two inches, or 1200 device pixels at 600 per inch, plus the
  // extra one.
  EXPECT_EQ(stretchWidth(plain, 100), 1201);
  DeleteDC(dc);
}

TEST(QelBitmapTest, PalettesFromTheColourTableOrTheSystemPalette) {
  // Neither may fail on a true-colour device; a 16-colour picture still shows its own colours there.
  for (const int bits : {4, 8}) {
    auto s = StreamOf(MakeBmp({40, bits}));
    TQelBitmap bmp;
    bmp.LoadFromStream(*s);
    const HDC dc = CreateRasterDC(8, 8);
    bmp.StretchDraw(dc, RECT{0, 0, 3, 2});
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << bits;
    DeleteDC(dc);
  }
}

// The blob header has eight bytes: a four-byte mark and the length of what follows. A match leaves
// the position at 8, directly before the picture; a mismatch puts it at 0, even from 5. A length
// too large by one is enough to be rejected.
TEST(QelImgTest, BlobHeaderIsSkippedOnlyWhenItsSizeIsRight) {
  const QByteArray bmp = MakeBmp({});
  QByteArray blob("\x01\x00\x00\x01\0\0\0\0", 8);
  Put32(blob, 4, std::uint32_t(bmp.size()));
  auto good = StreamOf(blob + bmp);
  EXPECT_TRUE(QelIsBlob(good.get()));
  EXPECT_EQ(good->Position(), 8);
  good->SetPosition(0);
  auto g = QelGetGraphic(good.get());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Width(), 4);
  Put32(blob, 4, std::uint32_t(bmp.size() + 1));
  auto bad = StreamOf(blob + bmp);
  bad->SetPosition(5);
  EXPECT_FALSE(QelIsBlob(bad.get()));
  EXPECT_EQ(bad->Position(), 0);
  auto tiny = StreamOf(QByteArray("\x01\x00\x00\x01", 4));
  EXPECT_FALSE(QelIsBlob(tiny.get()));
  EXPECT_FALSE(QelIsBlob(nullptr));
}

// 22 bytes of placeable header, 18 of metafile header and 6 of end record. Offsets 10 and 12 hold
// the right and bottom edges, 14 the units per inch.
QByteArray Placeable() {
  QByteArray b(22 + 18 + 6, '\0');
  Put32(b, 0, 0x9AC6CDD7);
  Put16(b, 10, 1000);
  Put16(b, 12, 1000);
  Put16(b, 14, 1440);
  unsigned check = 0;
  // The checksum is the exclusive or of the first ten words, here 0x52B1, stored as the eleventh.
  // Where char is signed, a byte such as 0xD7 would widen to a negative number without the casts
  // and spoil the upper bits.
  for (int i = 0; i < 10; ++i)
    check ^= unsigned(static_cast<unsigned char>(b[2 * i]) | (static_cast<unsigned char>(b[2 * i + 1]) << 8));
  Put16(b, 20, check);
  // The metafile header: type 1, 9 words, version $300, size in words, no objects; then the end record.
  Put16(b, 22, 1);
  Put16(b, 24, 9);
  Put16(b, 26, 0x300);
  Put32(b, 28, (18 + 6) / 2);
  Put32(b, 22 + 18, 3);
  return b;
}

// A header of 108 bytes and an end record of 20, so the size field says 128 and the record count
// 2. The frame is in hundredths of a millimetre: 1000 is ten millimetres.
QByteArray Emf() {
  QByteArray b(108 + 20, '\0');
  Put32(b, 0, 1);
  Put32(b, 4, 108);
  Put32(b, 24 + 8, 1000);
  Put32(b, 24 + 12, 1000);
  Put32(b, 40, 0x464D4520);
  Put32(b, 44, 0x10000);
  Put32(b, 48, std::uint32_t(b.size()));
  Put32(b, 52, 2);
  Put32(b, 108, 14);  // EMR_EOF
  Put32(b, 112, 20);
  return b;
}

struct FormatCase {
  const char* Name;
  QByteArray Bytes;
  bool Bitmap, Emf, Placeable, Icon;
};

class QelFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Two foreign bytes stand in front and the position starts at 2, so each check has to read from
// where the stream is and put the position back, whatever its answer.
TEST_P(QelFormatTest, TestsLeaveThePositionAlone) {
  const FormatCase& c = GetParam();
  auto s = StreamOf(QByteArray("xy") + c.Bytes);
  s->SetPosition(2);
  EXPECT_EQ(QelIsBitmap(s.get()), c.Bitmap);
  EXPECT_EQ(QelIsEMF(s.get()), c.Emf);
  EXPECT_EQ(QelIsPlaceWMF(s.get()), c.Placeable);
  EXPECT_EQ(QelIsIcon(s.get()), c.Icon);
  EXPECT_EQ(s->Position(), 2);
}

// PlaceableBadChecksum clears the low byte of 0x52B1 and changes nothing else.
// EnhancedOf108BytesOnly has a complete header, but its size field still says 128, and that must
// not pass as an enhanced metafile.
INSTANTIATE_TEST_SUITE_P(
    Formats, QelFormatTest,
    // The icon test looks at one word only: an enhanced metafile's leading DWord 1 passes it.
    ::testing::Values(FormatCase{"Bitmap", MakeBmp({}), true, false, false, false},
                      FormatCase{"Enhanced", Emf(), false, true, false, true},
                      FormatCase{"EnhancedOf108BytesOnly", Emf().left(108), false, false, false, true},
                      FormatCase{"Placeable", Placeable(), false, false, true, false},
                      FormatCase{"PlaceableBadChecksum", [] { QByteArray b = Placeable(); b[20] = 0; return b; }(),
                                 false, false, false, false},
                      FormatCase{"Icon", QByteArray("\0\0\1\0\1\0", 6), false, false, false, true},
                      FormatCase{"Png", test::PngBytes(3, 2), false, false, false, false},
                      FormatCase{"Empty", QByteArray(), false, false, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(QelImgTest, NilStreamsAreNoPictures) {
  EXPECT_FALSE(QelIsBitmap(nullptr));
  EXPECT_FALSE(QelIsEMF(nullptr));
  EXPECT_FALSE(QelIsPlaceWMF(nullptr));
  EXPECT_FALSE(QelIsIcon(nullptr));
  EXPECT_FALSE(QelGetGraphic(nullptr));
}

TEST(QelImgTest, GetGraphicPicksTheClassByContent) {
  auto png = StreamOf(test::PngBytes(3, 2));
  auto g = QelGetGraphic(png.get());
  ASSERT_TRUE(g);
  EXPECT_TRUE(dynamic_cast<TPngImage*>(g.get()));
  auto emf = StreamOf(Emf());
  g = QelGetGraphic(emf.get());
  ASSERT_TRUE(g);
  EXPECT_TRUE(dynamic_cast<TMetafile*>(g.get()));
  auto wmf = StreamOf(Placeable());
  g = QelGetGraphic(wmf.get());
  ASSERT_TRUE(g);
  EXPECT_TRUE(dynamic_cast<TMetafile*>(g.get()));
  // A 124-byte header reads through the framework bitmap.
  auto v5 = StreamOf(MakeBmp({124, 24}));
  g = QelGetGraphic(v5.get());
  ASSERT_TRUE(g);
  EXPECT_TRUE(dynamic_cast<TBitmap*>(g.get()));
}

// Forty times the letter q matches none of the formats. The position ends where those bytes begin,
// 8 with a blob header and 0 without, so a caller can still read them.
TEST(QelImgTest, UnreadableBytesGiveNilWithThePositionBehindTheBlobHeader) {
  QByteArray junk(40, 'q');
  QByteArray blob("\x01\x00\x00\x01\0\0\0\0", 8);
  Put32(blob, 4, std::uint32_t(junk.size()));
  auto s = StreamOf(blob + junk);
  EXPECT_FALSE(QelGetGraphic(s.get()));
  EXPECT_EQ(s->Position(), 8);
  auto plain = StreamOf(junk);
  EXPECT_FALSE(QelGetGraphic(plain.get()));
  EXPECT_EQ(plain->Position(), 0);
}

} // namespace
} // namespace qel
