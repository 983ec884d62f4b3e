// Paper sizes in either unit, paper names, the unit converter and the placeable-metafile header.
#include "output/QelPaper.h"
#include "platform/rtl/RtlStreams.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace qel {
namespace {

// One expected paper size. Orientation 2 swaps width and length, and Units is 0 for inches or 1
// for millimetres. Name becomes the test's suffix, so it must be unique and hold only letters,
// digits or underscores.
struct TSizeRow {
  const char* Name;
  Integer Code;
  Integer Orientation;
  Word Units;
  Double Width;
  Double Length;
};

class PaperSizeTest : public ::testing::TestWithParam<TSizeRow> {};

TEST_P(PaperSizeTest, GivesTheDocumentedSize) {
  const TSizeRow& r = GetParam();
  // Neither value can be a size, so a call that leaves its outputs unset fails even in the rows
  // that expect 0 by 0.
  Double w = -1, l = -1;
  QelPaperSizeUnit(r.Orientation, r.Code, w, l, r.Units);
  EXPECT_DOUBLE_EQ(w, r.Width);
  EXPECT_DOUBLE_EQ(l, r.Length);
}

// Letter in millimetres is 8.5 * 25.4 = 215.9 by 11 * 25.4 = 279.4, while A4 in inches goes the
// other way, 210 / 25.4. Codes without a size give 0 by 0 in either orientation.
INSTANTIATE_TEST_SUITE_P(
    Codes, PaperSizeTest,
    ::testing::Values(TSizeRow{"LetterInches", 1, 1, 0, 8.5, 11}, TSizeRow{"LetterLandscape", 1, 2, 0, 11, 8.5},
                      TSizeRow{"LetterInMillimetres", 1, 1, 1, 215.9, 279.4},
                      TSizeRow{"A4Millimetres", 9, 1, 1, 210, 297},
                      TSizeRow{"A4InInches", 9, 1, 0, 210 / 25.4, 297 / 25.4},
                      TSizeRow{"Executive", 7, 1, 0, 7.25, 10.5}, TSizeRow{"B6Jis", 88, 1, 1, 128, 182},
                      TSizeRow{"B6JisRotated", 89, 1, 1, 182, 128}, TSizeRow{"Env10", 20, 1, 0, 4.125, 9.5},
                      TSizeRow{"CSheet", 24, 1, 0, 17, 22}, TSizeRow{"TenByFourteen", 16, 1, 0, 10, 14},
                      TSizeRow{"LastCode", 118, 1, 1, 458, 324},
                      TSizeRow{"OrientationZeroIsPortrait", 5, 0, 0, 8.5, 14},
                      TSizeRow{"CustomIsEmpty", 256, 1, 0, 0, 0}, TSizeRow{"ReservedCodeIsEmpty", 48, 1, 1, 0, 0},
                      TSizeRow{"UnknownCodeIsEmpty", 1000, 2, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Orientation comes before the paper code: 2, 9 is A4 turned, so its width is 297.
TEST(PaperSizeTest, NamedForms) {
  Double w = 0, l = 0;
  QelPaperSizeMM(2, 9, w, l);
  EXPECT_DOUBLE_EQ(w, 297);
  QelPaperSizeInch(1, 9, w, l);
  EXPECT_DOUBLE_EQ(w, 210 / 25.4);
}

// The result is the paper code less one: A4 is code 9 and gives 8. Case is ignored, but a trailing
// or inner space makes the name unknown, which gives -1.
TEST(QelGetFormTest, MatchesTheCapitalNamesExactly) {
  const std::pair<const char*, Integer> rows[] = {
      {"a4", 8},         {"A4", 8},      {"a4 ", -1},     {"Letter", 0}, {"LETTERSMALL", 1}, {"A4 SMALL", -1},
      {"a4small", 9},    {"10x14", 15},  {"env_10", 19},  {"ESHEET", 25}, {"", -1},         {"A6", -1}};
  for (const auto& [name, index] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EQ(QelGetForm(QString::fromLatin1(name)), index);
  }
}

TEST(UnitMasterTest, ConvertsBetweenTheThreeUnits) {
  TWmrUnitMaster u;
  EXPECT_DOUBLE_EQ(u.UnitToUnit(1, unitInches, unitCentiMeters), 2.54);
  EXPECT_DOUBLE_EQ(u.UnitToUnit(25.4, unitMiliMeters, unitInches), 1);
  EXPECT_DOUBLE_EQ(u.UnitToUnit(3, unitCentiMeters, unitMiliMeters), 30);
  EXPECT_DOUBLE_EQ(u.ToIn(5.08, unitCentiMeters), 2);
  EXPECT_DOUBLE_EQ(u.ToMM(2, unitInches), 50.8);
  EXPECT_DOUBLE_EQ(u.ToCM(15, unitMiliMeters), 1.5);
  // A source unit outside the three gives 0 rather than the number unconverted.
  EXPECT_DOUBLE_EQ(u.ToIn(1, static_cast<TWmrUnits>(7)), 0);
  EXPECT_DOUBLE_EQ(u.UnitToUnit(1, static_cast<TWmrUnits>(-1), unitInches), 0);
}

TEST(PlaceableHeaderTest, FillSetsKeyAndChecksumOverTheTenWords) {
  TQelPlaceMetaHeader h;
  // The fill has to clear these two stray values before it sums, or they would change the
  // checksum. The left and top edges keep their defaults and add nothing to it.
  h.Hmf = 77;
  h.Reserved = 5;
  h.BBoxRight = 1000;
  h.BBoxBottom = 500;
  h.Inch = 1440;
  QelFillPlaceHead(h);
  EXPECT_EQ(h.Key, QelPlaceHeadKey);
  EXPECT_EQ(h.Hmf, 0);
  EXPECT_EQ(h.Reserved, 0u);
  EXPECT_EQ(h.BBoxRight, 1000);
  // Key words 0xCDD7 and 0x9AC6, then the box and the units per inch.
  EXPECT_EQ(h.CheckSum, 0xCDD7 ^ 0x9AC6 ^ 1000 ^ 500 ^ 1440);
  Byte bytes[TQelPlaceMetaHeader::Size];
  // The bytes are stored low byte first, so key 0x9AC6CDD7 starts with D7 and its fourth byte is
  // 9A.
  h.ToBytes(bytes);
  EXPECT_EQ(bytes[0], 0xD7);
  EXPECT_EQ(bytes[3], 0x9A);
  EXPECT_EQ(TQelPlaceMetaHeader::FromBytes(bytes).CheckSum, h.CheckSum);
}

TEST(PlaceableHeaderTest, RecognisedByItsKeyWithAllBytesPresent) {
  TQelPlaceMetaHeader h;
  QelFillPlaceHead(h);
  Byte bytes[TQelPlaceMetaHeader::Size];
  h.ToBytes(bytes);
  TMemoryStream full;
  full.WriteBuffer(bytes, sizeof bytes);
  full.WriteBuffer("rest", 4);
  EXPECT_TRUE(QelIsPlaceableMetaFile(full));
  // Writing left the position at 26, so the check goes back to the start by itself and stops just
  // after the 22 header bytes.
  EXPECT_EQ(full.Position(), 22);

  TMemoryStream shortStream;
  // One byte short of a header: an intact key alone is not enough.
  shortStream.WriteBuffer(bytes, 21);
  EXPECT_FALSE(QelIsPlaceableMetaFile(shortStream));

  // D7 becomes D6, so all 22 bytes are there but the key no longer matches.
  bytes[0] ^= 1;
  TMemoryStream other;
  other.WriteBuffer(bytes, sizeof bytes);
  EXPECT_FALSE(QelIsPlaceableMetaFile(other));
}

TEST(VersionTest, MajorDotMinor) {
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(QelVersion()).hasMatch()) << qPrintable(QelVersion());
}

} // namespace
} // namespace qel
