/*
 * Checks the printer setup's values and their tagged binary block, written little-endian as code
 * 101, a 32-bit length and then items of a 16-bit tag and a value. Setters raise a flag when a
 * value changes, flagged values plus four fixed ones go into the block, and reading applies the
 * items like setter calls, so the flags show what a block changed. Block and Read form the round
 * trip; Read expects the code to be consumed, which is why the tests drop the first two bytes.
 * Further tests cover damaged blocks, both comparisons, copying and the older printer record.
 */
#include "output/QelSetup.h"

#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlStreams.h"

#include "tests/output/QelTestEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qel {
namespace {

using test::Bytes;

QByteArray Block(const TQelPrinterSetup& s) {
  TMemoryStream m;
  s.WriteToStream(m);
  return m.Bytes();
}

// Reads a block (code already skipped) into the setup; returns the result and where the stream ended.
std::pair<bool, Int64> Read(TQelPrinterSetup& s, const QByteArray& bytesAfterCode) {
  TMemoryStream m;
  m.WriteBytes(bytesAfterCode);
  m.SetPosition(0);
  const bool r = s.ReadFromStream(m);
  return {r, m.Position()};
}

TEST(QelPrinterSetupTest, FreshSetupWritesTheFourAlwaysWrittenItems) {
  TQelPrinterSetup s;
  // Code 101, length 16, then tags 0, 1, 6 and 9 with the value 1: four items of 4 bytes after a
  // 6-byte header, 22 bytes in all.
  EXPECT_EQ(Block(s).toHex(' '), QByteArray("65 00 10 00 00 00 00 00 01 00 01 00 01 00 06 00 01 00 09 00 01 00"));
  EXPECT_EQ(Block(s), test::FreshSetupBlock());
}

TEST(QelPrinterSetupTest, SettersFlagOnlyChangedValues) {
  TQelPrinterSetup s;
  s.SetCopies(1);
  EXPECT_FALSE(s.PrintSet(apsCopies));
  EXPECT_EQ(Block(s).size(), 22);
  // Going to 2 and back to 1 restores the default value, but the flag stays up and the item with
  // tag 5 is written, raising the length from 16 to 20.
  s.SetCopies(2);
  s.SetCopies(1);
  EXPECT_TRUE(s.PrintSet(apsCopies));
  Bytes expected;
  expected.U16(101).I32(20).U16(0).U16(1).U16(1).U16(1).U16(5).U16(1).U16(6).U16(1).U16(9).U16(1);
  EXPECT_EQ(Block(s), expected.Data());
  s.ClearSettings();
  EXPECT_FALSE(s.PrintSet(apsCopies));
  EXPECT_EQ(s.Copies(), 1);
}

TEST(QelPrinterSetupTest, EveryFlaggedValueIsWrittenInTagOrderAndReadsBack) {
  TQelPrinterSetup s;
  // The setters run from the last tag to the first, so the order in the block has to come from the
  // tags and not from the calls.
  s.SetFormName(QStringLiteral("A4 Small"));
  s.SetCollatedCopies(false);
  s.SetTTOption(3);
  s.SetYResolution(300);
  s.SetDuplex(2);
  s.SetColor(1);
  s.SetPrintQuality(-3);
  s.SetSource(4);
  s.SetCopies(3);
  s.SetScale(90);
  s.SetWidth(8.27);
  s.SetLength(11.69);
  s.SetPaperSize(9);
  s.SetOrientation(2);
  Bytes e;
  e.U16(101).I32(0);
  // Lengths are stored in 1/254 inch, rounded: 11.69 * 254 = 2969.26 becomes 2969 and 8.27 * 254 =
  // 2100.58 becomes 2101.
  e.U16(0).U16(2).U16(1).U16(9).U16(2).I32(2969).U16(3).I32(2101).U16(4).U16(90).U16(5).U16(3).U16(6).U16(4);
  // 65533 is -3 as an unsigned 16-bit value; collation takes a single byte.
  e.U16(7).U16(65533).U16(8).U16(1).U16(9).U16(2).U16(10).U16(300).U16(11).U16(3).U16(12).U8(0);
  e.U16(13).U16(8).Utf16(QStringLiteral("A4 Small"));
  QByteArray expected = e.Data();
  const int n = static_cast<int>(expected.size()) - 6;
  // The length leaves out the 6 bytes of the code and the length field. It is 75 here, so patching
  // the lowest byte is enough.
  expected[2] = static_cast<char>(n);
  EXPECT_EQ(Block(s).toHex(' '), expected.toHex(' '));

  TQelPrinterSetup r;
  const auto [ok, end] = Read(r, Block(s).mid(2));
  EXPECT_TRUE(ok);
  EXPECT_EQ(end, expected.size() - 2);
  EXPECT_EQ(r.Orientation(), 2);
  EXPECT_EQ(r.PaperSize(), 9);
  EXPECT_DOUBLE_EQ(r.Length(), 2969 / 254.0);
  EXPECT_NEAR(r.Length(), 11.6890, 1e-4);
  EXPECT_DOUBLE_EQ(r.Width(), 2101 / 254.0);
  EXPECT_EQ(r.PrintQuality(), -3);
  EXPECT_EQ(r.Copies(), 3);
  EXPECT_FALSE(r.CollatedCopies());
  EXPECT_EQ(r.FormName(), QStringLiteral("A4 Small"));
  for (int i = 0; i < QelPrintSettingsCount; ++i) EXPECT_TRUE(r.PrintSet(static_cast<TQelPrintSettings>(i))) << i;
}

TEST(QelPrinterSetupTest, ReadingMergesThroughTheSetters) {
  TQelPrinterSetup s;
  s.SetDuplex(3);
  // Clears the flags but keeps duplex 3, so the 1 read below counts as a change.
  s.ClearSettings();
  // Orientation 1 (as held), duplex 1 (a change).
  Bytes b;
  b.I32(8).U16(0).U16(1).U16(9).U16(1);
  const auto [ok, end] = Read(s, b.Data());
  EXPECT_TRUE(ok);
  EXPECT_FALSE(s.PrintSet(apsOrientation));
  EXPECT_TRUE(s.PrintSet(apsDuplex));
  EXPECT_EQ(s.Duplex(), 1);
}

TEST(QelPrinterSetupTest, BadBlocksStopInsideTheirLength) {
  struct Case {
    const char* name;
    QByteArray bytes;  // after the code
    bool result;
    Int64 end;
    std::function<void(const TQelPrinterSetup&)> check;
  };
  // The end is counted from the length field: for a positive length it is 4 plus that length, or
  // the stream's end if that comes first. With length 10 the reader stops at 14, although tag 77
  // ends the items early and the paper size behind it is not applied.
  const std::vector<Case> cases = {
      {"length 0", Bytes().I32(0).U16(0).U16(2).Data(), false, 4, [](auto& s) { EXPECT_EQ(s.Orientation(), 1); }},
      {"negative length", Bytes().I32(-5).U16(0).U16(2).Data(), false, 4,
       [](auto& s) { EXPECT_EQ(s.Orientation(), 1); }},
      {"unknown tag skips to the block's end", Bytes().I32(10).U16(0).U16(2).U16(77).U16(5).U16(1).U16(9).Data(),
       true, 14,
       [](auto& s) {
         EXPECT_EQ(s.Orientation(), 2);
         EXPECT_EQ(s.PaperSize(), 1);
       }},
      {"length beyond the stream", Bytes().I32(1000000).U16(0).U16(2).Data(), true, 8,
       [](auto& s) { EXPECT_EQ(s.Orientation(), 2); }},
      {"item cut by the length", Bytes().I32(3).U16(0).U16(2).U16(9).Data(), true, 7,
       [](auto& s) { EXPECT_EQ(s.Orientation(), 1); }},
      {"form name count beyond the block", Bytes().I32(6).U16(13).U16(60000).U16('A').Data(), true, 10,
       [](auto& s) {
         EXPECT_EQ(s.FormName(), QStringLiteral("A"));
         EXPECT_TRUE(s.PrintSet(apsFormName));
       }},
      {"short length field", Bytes().U16(7).Data(), false, 2, [](auto&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQelPrinterSetup s;
    const auto [ok, end] = Read(s, c.bytes);
    EXPECT_EQ(ok, c.result);
    EXPECT_EQ(end, c.end);
    c.check(s);
  }
}

TEST(QelPrinterSetupTest, LongFormNamesReadBackWhole) {
  TQelPrinterSetup s;
  const QString name(300, u'x');
  s.SetFormName(name);
  TQelPrinterSetup r;
  Read(r, Block(s).mid(2));
  EXPECT_EQ(r.FormName(), name);
}

TEST(QelPrinterSetupTest, EqualityComparesTheValuesThatMatter) {
  struct Case {
    const char* name;
    std::function<void(TQelPrinterSetup&)> change;
    bool runningEqual;
  };
  // The last column is for IsRunningEqual, which ignores the first five values; IsEqual has to see
  // a difference in all the cases.
  const std::vector<Case> cases = {
      {"scale", [](auto& s) { s.SetScale(50); }, true},
      {"quality", [](auto& s) { s.SetPrintQuality(-1); }, true},
      {"color", [](auto& s) { s.SetColor(1); }, true},
      {"y resolution", [](auto& s) { s.SetYResolution(600); }, true},
      {"truetype", [](auto& s) { s.SetTTOption(1); }, true},
      {"orientation", [](auto& s) { s.SetOrientation(2); }, false},
      {"paper", [](auto& s) { s.SetPaperSize(9); }, false},
      {"length", [](auto& s) { s.SetLength(11.000001); }, false},
      {"width", [](auto& s) { s.SetWidth(8.0); }, false},
      {"copies", [](auto& s) { s.SetCopies(2); }, false},
      {"source", [](auto& s) { s.SetSource(2); }, false},
      {"duplex", [](auto& s) { s.SetDuplex(2); }, false},
      {"collation", [](auto& s) { s.SetCollatedCopies(false); }, false},
      {"form name case", [](auto& s) { s.SetFormName(QStringLiteral("a4")); }, false},
  };
  TQelPrinterSetup base;
  base.SetFormName(QStringLiteral("A4"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQelPrinterSetup other;
    other.Assign(&base);
    EXPECT_TRUE(other.IsEqual(base));
    other.ClearSettings();
    EXPECT_TRUE(other.IsEqual(base)) << "flags are not compared";
    c.change(other);
    EXPECT_FALSE(other.IsEqual(base));
    EXPECT_EQ(other.IsRunningEqual(base), c.runningEqual);
  }
}

TEST(QelPrinterSetupTest, AssignCopiesValuesAndFlags) {
  TQelPrinterSetup a;
  a.SetOrientation(2);
  a.SetFormName(QStringLiteral("Legal"));
  a.SetCollatedCopies(false);
  TQelPrinterSetup b;
  b.Assign(&a);
  EXPECT_TRUE(b.IsEqual(a));
  EXPECT_TRUE(b.PrintSet(apsOrientation));
  EXPECT_TRUE(b.PrintSet(apsFormName));
  EXPECT_FALSE(b.PrintSet(apsPaperSize));
  // A null source changes nothing, so b keeps what it took from a.
  b.Assign(nullptr);
  EXPECT_TRUE(b.IsEqual(a));
}

TEST(QelPrinterSetupTest, OldPrinterInformationFlagsEverything) {
  TQelFilePrinterInfo pi;
  pi.Orientation = 2;
  pi.PrintQuality = -2;
  pi.Length = 14.0;
  pi.CollatedCopies = false;
  TQelPrinterSetup s;
  // SetPrintInfo leaves the form name as it is, yet raises its flag as well; clearing the flags
  // first shows that this one comes from there.
  s.SetFormName(QStringLiteral("Legal"));
  s.ClearSettings();
  s.SetPrintInfo(pi);
  for (int i = 0; i < QelPrintSettingsCount; ++i) EXPECT_TRUE(s.PrintSet(static_cast<TQelPrintSettings>(i))) << i;
  EXPECT_EQ(s.Orientation(), 2);
  EXPECT_EQ(s.PrintQuality(), -2);
  EXPECT_EQ(s.Length(), 14.0);
  EXPECT_FALSE(s.CollatedCopies());
  EXPECT_EQ(s.FormName(), QStringLiteral("Legal"));

  s.SetCopies(70000);  // cut to 16 bits
  TQelFilePrinterInfo back;
  s.GetPrintInfo(back);
  EXPECT_EQ(back.Copies, 70000 & 0xFFFF);
  EXPECT_EQ(back.PrintQuality, -2);
  Byte raw[TQelFilePrinterInfo::RecordSize];
  back.Encode(raw);
  EXPECT_EQ(TQelFilePrinterInfo::Decode(raw, sizeof raw).Orientation, 2);
  EXPECT_TRUE(TQelFilePrinterInfo::Decode(raw, 36).CollatedCopies) << "36-byte records count as collated";
}

} // namespace
} // namespace qel

namespace qel {
namespace {

TEST(QelPrinterSetupTest, LengthsOutsideTheStoredRangeAreWrittenSafely) {
  struct Case {
    double inches;
    LongInt stored;
  };
  // Results beyond 32 bits stop at the largest or smallest value, and NaN or infinity gives 0; 11
  // inches are 11 * 254 = 2794.
  for (const Case c : {Case{1e300, 2147483647}, Case{-1e300, -2147483647 - 1}, Case{std::nan(""), 0},
                       Case{HUGE_VAL, 0}, Case{11.0, 2794}}) {
    SCOPED_TRACE(c.inches);
    TQelFilePrinterInfo pi;
    pi.Length = c.inches;
    TQelPrinterSetup s;
    // SetPrintInfo flags the length whatever its value, so the item with tag 2 is certain to be in
    // the block.
    s.SetPrintInfo(pi);
    const QByteArray b = Block(s);
    // Tag 2 follows tags 0 and 1.
    EXPECT_EQ(GetLE<LongInt>(reinterpret_cast<const Byte*>(b.constData()) + 6 + 8 + 2), c.stored);
  }
}

} // namespace
} // namespace qel
