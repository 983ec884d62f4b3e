/*
 * Pins down the conventions of the runtime layer that callers depend on: how numbers round, which
 * strings compare equal, what an index or read out of range throws, how text files are decoded and
 * how dates map to serial numbers. Many tests run a table of inputs through one function, while
 * the list and stream tests carry one object through many steps, so a changed step shifts the
 * results expected after it. The file tests share a fixture that removes what they create, and the
 * clock test replaces a global clock that it has to put back.
 */
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFiles.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStreams.h"
#include "platform/rtl/RtlStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sys/stat.h>

using namespace qel;

namespace {

TEST(RtlMath, RoundGoesHalfToEven) {
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 1e10 + 0.5 is exact in a
  // double, and its result needs more than 32 bits.
  struct Case { double in; Int64 out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {1e10 + 0.5, 10000000000LL}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(RtlMath, TruncGoesTowardZero) {
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_EQ(Trunc(-2.9), -2);
  EXPECT_EQ(Trunc(-0.1), 0);
  // This is -2^63, the lowest Int64, and a double holds it exactly, so the lower bound is
  // inclusive.
  EXPECT_EQ(Trunc(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(Trunc(3e9), 3000000000LL) << "no 32-bit wrap";
}

TEST(RtlMath, TruncRefusesWhatNoInt64Holds) {
  // The first value is 2^63, one more than the largest Int64, so the upper bound is exclusive. A
  // check against INT64_MAX converted to double would let it pass, because that conversion rounds
  // up to 2^63.
  for (double v : {9223372036854775808.0, -9.3e18, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    SCOPED_TRACE(v);
    try {
      Trunc(v);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" is out of the integer range"))) << e.what();
    }
  }
}

TEST(RtlMath, MulDiv) {
  // -1 is the answer both for a zero divisor and for a quotient out of range, so a caller cannot
  // tell these from a true -1. The range is not symmetric: 2^31 is refused while -2^31 is a valid
  // result.
  struct Case { Integer a, b, c, out; } cases[] = {
      {10, 96, 72, 13},       // 13.33
      {1, 3, 2, 2},           // 1.5 rounds away from zero
      {-1, 3, 2, -2},         // -1.5 rounds away from zero
      {1, -3, 2, -2},
      {-1, -3, 2, 2},
      {1, 3, -2, -2},
      {5, 1, 3, 2},           // 1.67
      {-5, 1, 3, -2},
      {4, 1, 3, 1},           // 1.33
      {7, 0, 3, 0},
      {7, 3, 0, -1},          // zero divisor
      {0x40000000, 4, 1, -1}, // 2^32 does not fit
      {0x40000000, 2, 1, -1}, // 2^31 does not fit either
      {-0x40000000, 2, 1, INT32_MIN},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},  // needs the 64-bit product
      {100000, 100000, 1000, 10000000},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
}

TEST(RtlTypes, CurrencyIsExact) {
  Currency sum;
  // 0.1 has no exact double, but it becomes the raw value 1000, in units of 1/10000. Ten of these
  // make exactly 10000, the raw value of 1.
  for (int i = 0; i < 10; ++i) sum += Currency::FromDouble(0.1);
  EXPECT_EQ(sum, Currency::FromInt(1));
  EXPECT_EQ(Currency::FromDouble(19.99).Raw(), 199900);  // nearest, not truncated (19.99 is 19.98999...)
  // This is -0.4 raw units, which rounds to zero.
  EXPECT_EQ(Currency::FromDouble(-0.00004).Raw(), 0);
  EXPECT_EQ(Currency::FromRaw(10).DivideBy(4).Raw(), 2);   // 2.5 -> 2
  EXPECT_EQ(Currency::FromRaw(14).DivideBy(4).Raw(), 4);   // 3.5 -> 4
  // -3.5 lies between -4 and -3 and goes to the even one, as the positive ties do.
  EXPECT_EQ(Currency::FromRaw(-14).DivideBy(4).Raw(), -4);
  EXPECT_THROW(Currency::FromDouble(1e300), EConvertError);
  EXPECT_THROW(Currency::FromDouble(NAN), EConvertError);
}

TEST(RtlExceptions, FormatFillsTheFrameworkTemplates) {
  EXPECT_EQ(Format(QString::fromLatin1(RtlMsg::ListIndexError), {7}), QStringLiteral("List index out of bounds (7)"));
  EXPECT_EQ(Format(QStringLiteral("%s=%d%%"), {QStringLiteral("x"), -3}), QStringLiteral("x=-3%"));
  // Width pads on the left, or on the right with a minus sign, and a precision on %d pads with
  // zeros. The double nearest to 1.005 is slightly below it, so printf would give 1.00 where 1.01
  // is wanted here.
  EXPECT_EQ(Format(QStringLiteral("[%5s][%-4d][%.2f][%x][%.3d]"), {QStringLiteral("ab"), 12, 1.005, 255, 7}),
            QStringLiteral("[   ab][12  ][1.01][FF][007]"));
  // A missing argument becomes empty text rather than an error.
  EXPECT_EQ(Format(QStringLiteral("%s and %s"), {QStringLiteral("one")}), QStringLiteral("one and "));
  const EConvertError e(QString::fromLatin1(RtlMsg::InvalidInteger), {QStringLiteral("1x")});
  EXPECT_STREQ(e.what(), "'1x' is not a valid integer value");
  EXPECT_EQ(EAbstractError().Message(), QStringLiteral("Abstract Error"));
}

TEST(RtlStrings, OneBasedAndAsciiCase) {
  EXPECT_EQ(Copy(QStringLiteral("Hello"), 2, 3), QStringLiteral("ell"));
  // A start below 1 counts as 1 and does not shorten the result.
  EXPECT_EQ(Copy(QStringLiteral("Hello"), 0, 2), QStringLiteral("He"));
  // A count that runs past the end is cut to what is there.
  EXPECT_EQ(Copy(QStringLiteral("Hello"), 5, 10), QStringLiteral("o"));
  EXPECT_EQ(Copy(QStringLiteral("Hello"), 6, 1), QString());
  EXPECT_EQ(Pos(QStringLiteral("l"), QStringLiteral("Hello")), 3);
  // Positions start at 1, which leaves 0 free to mean not found.
  EXPECT_EQ(Pos(QStringLiteral("z"), QStringLiteral("Hello")), 0);
  // Only ASCII letters change case; the accented letter stays as it is, and for the same reason
  // SameText below tells its two cases apart.
  EXPECT_EQ(UpperCase(QStringLiteral("abcé")), QStringLiteral("ABCé"));
  EXPECT_TRUE(SameText(QStringLiteral("Band1"), QStringLiteral("BAND1")));
  EXPECT_FALSE(SameText(QStringLiteral("é"), QStringLiteral("É")));
  // By character code "B" (66) would come before "a" (97), so this order holds only when case is
  // ignored.
  EXPECT_LT(CompareText(QStringLiteral("a"), QStringLiteral("B")), 0);
  EXPECT_EQ(Trim(QStringLiteral(" \t x \r\n")), QStringLiteral("x"));
  for (const char* ok : {"a", "_x1", "Band_2"}) EXPECT_TRUE(IsValidIdent(QString::fromLatin1(ok))) << ok;
  for (const char* bad : {"", "1a", "a b", "a-b", "a.b"}) EXPECT_FALSE(IsValidIdent(QString::fromLatin1(bad))) << bad;
}

TEST(RtlLists, PointerListOperationsAndIndexErrors) {
  int a = 0, b = 0, c = 0;
  TList l;
  EXPECT_EQ(l.Add(&a), 0);
  EXPECT_EQ(l.Add(&b), 1);
  EXPECT_EQ(l.Add(&a), 2);
  // The list is now a, c, b, a; removing the first a leaves c, b, a.
  l.Insert(1, &c);
  EXPECT_EQ(l.IndexOf(&c), 1);
  EXPECT_EQ(l.Remove(&a), 0);  // first occurrence only
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Items(2), &a);
  l.Add(nullptr);
  l.Insert(0, nullptr);
  // Pack drops the null entries at both ends and keeps the order of the rest, so c is first again
  // and b has index 1.
  l.Pack();
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.First(), &c);
  EXPECT_EQ(l.Remove(&b), 1);
  EXPECT_EQ(l.Remove(&b), -1);

  // Two items, c and a, are left, so 2 is the first index past the end.
  for (Integer bad : {-1, 2, 100}) {
    try {
      l.Items(bad);
      FAIL() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(bad));
    }
  }
  EXPECT_THROW(l.Delete(2), EListError);
  EXPECT_THROW(l.Insert(3, &a), EListError);
  EXPECT_NO_THROW(l.Insert(2, &a));  // inserting at Count appends
}

TEST(RtlLists, StringListBasics) {
  TStringList l;
  int changes = 0;
  l.OnChange = [&] { ++changes; };
  l.Add(QStringLiteral("b=2"));
  l.Add(QStringLiteral("A=1"));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(l.IndexOf(QStringLiteral("B=2")), 0);  // case-insensitive by default
  // Values looks up the part before "=", again ignoring case.
  EXPECT_EQ(l.Values(QStringLiteral("a")), QStringLiteral("1"));
  l.BeginUpdate();
  l.SetValues(QStringLiteral("c"), QStringLiteral("3"));
  // Setting an empty value removes the whole "b=2" line rather than leaving "b=".
  l.SetValues(QStringLiteral("b"), QString());
  l.EndUpdate();
  EXPECT_EQ(changes, 3);  // one notice for the whole update
  // Each line gets a CR LF, the last one too.
  EXPECT_EQ(l.Text(), QStringLiteral("A=1\r\nc=3\r\n"));
  EXPECT_THROW(l.Get(2), EListError);

  // This replaces the earlier lines. Blanks after a comma are skipped, a doubled quote inside
  // quotes is one quote, and nothing between two commas is an empty item.
  l.SetCommaText(QStringLiteral("one, \"two words\",\"q\"\"x\",,last"));
  EXPECT_EQ(l.ToQStringList(), (QStringList{"one", "two words", "q\"x", "", "last"}));
  // Quotes are added only where the item needs them; the empty item is written as "" so that it
  // can be seen.
  EXPECT_EQ(l.CommaText(), QStringLiteral("one,\"two words\",\"q\"\"x\",\"\",last"));

  TStringList s;
  s.SetSorted(true);
  s.Add(QStringLiteral("pear"));
  s.Add(QStringLiteral("Apple"));
  s.Add(QStringLiteral("apple"));  // duplicate ignoring case: ignored
  EXPECT_EQ(s.ToQStringList(), (QStringList{"Apple", "pear"}));
  // A sorted list chooses the place itself, so an insert at a given index is refused.
  EXPECT_THROW(s.Insert(0, QStringLiteral("x")), EStringListError);
  // The default drops a duplicate silently; with dupError the same Add throws.
  s.SetDuplicates(dupError);
  EXPECT_THROW(s.Add(QStringLiteral("PEAR")), EStringListError);
}

TEST(RtlLists, StringListLoadingDetectsEncodingAndBreaks) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    TTextEncoding encoding;
  };
  // The length is passed because the zero bytes would end a C string early. The literal is split
  // after \xFE since the "a" that follows is a hex digit and would be taken into the escape.
  const QByteArray utf16le("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10);
  const QByteArray utf16be("\xFE\xFF" "\0a\0\n\0b", 8);
  // A final break ends the last line and does not start another, so "a\nb\n" and "a\nb" both have
  // two lines, while a lone break is one empty line and empty input none. Only CR followed by LF
  // counts as one break. Without a byte order mark the encoding stays Default, even where the
  // bytes are read as UTF-8.
  const Case cases[] = {
      {"lf", "a\nb\n", {"a", "b"}, TTextEncoding::Default},
      {"cr", "a\rb", {"a", "b"}, TTextEncoding::Default},
      {"crlf", "a\r\nb\r\n", {"a", "b"}, TTextEncoding::Default},
      {"no final break", "a\r\nb", {"a", "b"}, TTextEncoding::Default},
      {"empty lines kept", "a\n\n\nb\n", {"a", "", "", "b"}, TTextEncoding::Default},
      {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}, TTextEncoding::Default},
      {"empty", "", {}, TTextEncoding::Default},
      {"lone break", "\r\n", {""}, TTextEncoding::Default},
      {"utf8 without bom", "caf\xC3\xA9", {QString::fromUtf8("caf\xC3\xA9")}, TTextEncoding::Default},
      {"utf8 bom", "\xEF\xBB\xBFx\ny", {"x", "y"}, TTextEncoding::UTF8},
      {"utf16le bom", utf16le, {"a", QString::fromUtf8("\xC3\xA9")}, TTextEncoding::Unicode},
      {"utf16be bom", utf16be, {"a", "b"}, TTextEncoding::BigEndianUnicode},
  };
  for (const auto& c : cases) {
    TMemoryStream m;
    m.WriteBytes(c.bytes);
    // Writing leaves the position at the end, so without this the load would find nothing.
    m.SetPosition(0);
    TStringList l;
    l.LoadFromStream(m);
    EXPECT_EQ(l.ToQStringList(), c.lines) << c.name;
    EXPECT_EQ(l.Encoding(), c.encoding) << c.name;

    // Saving writes the encoding found, so a reload gives the same lines.
    TMemoryStream out;
    l.SaveToStream(out);
    out.SetPosition(0);
    TStringList again;
    again.LoadFromStream(out);
    EXPECT_EQ(again.ToQStringList(), c.lines) << c.name;
    EXPECT_EQ(again.Encoding(), c.encoding) << c.name;
  }
}

TEST(RtlStreams, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream m;
  m.WriteBytes("hello");
  EXPECT_EQ(m.Position(), 5);
  EXPECT_EQ(m.Seek(-2, soEnd), 3);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 2);  // short read returns what there is
  EXPECT_EQ(QByteArray(buf, 2), QByteArray("lo"));
  m.SetPosition(1);
  // ReadBuffer wants the full count, unlike Read: from position 1 only 4 of the 5 bytes exist.
  EXPECT_THROW(m.ReadBuffer(buf, 5), EReadError);
  // Set again so that the next check does not depend on where the failed read left the position.
  m.SetPosition(1);
  EXPECT_NO_THROW(m.ReadBuffer(buf, 4));
  EXPECT_EQ(m.Seek(-100, soBeginning), 5);  // a seek before the start is refused, position kept
  m.SetPosition(8);  // past the end: a write there fills the gap
  m.WriteBytes("!");
  // The gap covers offsets 5 to 7 and the "!" sits at 8, which makes 9 bytes.
  EXPECT_EQ(m.Size(), 9);
  EXPECT_EQ(m.Bytes().mid(5, 3), QByteArray(3, '\0'));
  // Shrinking pulls the position back from 9 to the new end.
  m.SetSize(2);
  EXPECT_EQ(m.Position(), 2);
  EXPECT_EQ(m.Bytes(), QByteArray("he"));
  m.SetPosition(0);
  EXPECT_THROW(m.ReadBytes(3), EReadError);  // a count beyond the stream allocates nothing
  EXPECT_THROW(m.ReadBytes(-1), EReadError);

  TMemoryStream copy;
  copy.WriteBytes("x");
  m.SetPosition(1);
  EXPECT_EQ(copy.CopyFrom(m, 0), 2);  // 0 copies the whole source from its start
  EXPECT_EQ(copy.Bytes(), QByteArray("xhe"));
  m.SetPosition(1);
  // One byte is left after position 1, and an explicit count has to be met in full.
  EXPECT_THROW(copy.CopyFrom(m, 5), EReadError);
}

// Make records each file it creates and TearDown deletes them after the test, passed or failed. A
// test may delete a file itself, since DeleteFile just returns false for one that is gone. New
// tests should get their files through Make, or they stay behind in the temporary folder.
class TempFileTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (const auto& f : FFiles) DeleteFile(f);
  }
  QString Make(const QString& prefix) {
    FFiles.push_back(CreateTempFile(prefix));
    return FFiles.back();
  }
  std::vector<QString> FFiles;
};

TEST_F(TempFileTest, TempFilesAreNewPrivateAndDeletable) {
  std::set<QString> names;
  for (int i = 0; i < 20; ++i) names.insert(Make(QStringLiteral("qel")));
  // A set keeps a repeated name once, so 20 entries mean 20 different files.
  EXPECT_EQ(names.size(), 20u);
  const QString f = *names.begin();
  EXPECT_TRUE(f.startsWith(GetTempDirectory() + QStringLiteral("qel")));
  struct stat st {};
  ASSERT_EQ(::stat(f.toLocal8Bit().constData(), &st), 0);
  // The mask removes the file type bits; what is left must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(DeleteFile(f));
  EXPECT_FALSE(FileExists(f));
  EXPECT_FALSE(DeleteFile(f));
  // A prefix cannot lead out of the temporary folder.
  EXPECT_TRUE(ExtractFilePath(Make(QStringLiteral("../x"))) == GetTempDirectory());
}

TEST_F(TempFileTest, FileStreamRoundTripAndOpenErrors) {
  const QString f = Make(QStringLiteral("qelfs"));
  {
    // The inner block closes the writer before the file is opened again for reading.
    TFileStream w(f, fmCreate);
    w.WriteBytes("abc");
    w.WriteValue<std::uint32_t>(0x01020304);
  }
  {
    TFileStream r(f, fmOpenRead);
    // Three text bytes and a four-byte integer.
    EXPECT_EQ(r.Size(), 7);
    EXPECT_EQ(r.ReadBytes(3), QByteArray("abc"));
    EXPECT_EQ(r.ReadValue<std::uint32_t>(), 0x01020304u);
    // The stream is at its end, so even one byte is too many.
    EXPECT_THROW(r.ReadValue<std::uint8_t>(), EReadError);
    EXPECT_THROW(r.WriteBytes("x"), EWriteError);  // opened for reading
  }
  TMemoryStream m;
  m.LoadFromFile(f);
  EXPECT_EQ(m.Size(), 7);
  EXPECT_EQ(m.Position(), 0);
  try {
    TFileStream missing(f + QStringLiteral(".none"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"") + f + QStringLiteral(".none\"")));
  }
  // A folder must be refused although the POSIX open call accepts one for reading.
  EXPECT_THROW(TFileStream(GetTempDirectory(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(QStringLiteral("/nonexistent-dir/x"), fmCreate), EFCreateError);
}

TEST(RtlFiles, PathHelpers) {
  // The dot in the folder name is not the start of an extension, so the new one is appended.
  EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/report"), QStringLiteral(".qel")), QStringLiteral("/a.b/report.qel"));
  EXPECT_EQ(ChangeFileExt(QStringLiteral("r.txt"), QStringLiteral(".qel")), QStringLiteral("r.qel"));
  EXPECT_EQ(ChangeFileExt(QStringLiteral("r.txt"), QString()), QStringLiteral("r"));
  EXPECT_EQ(ExtractFileExt(QStringLiteral("/x/r.QEL")), QStringLiteral(".QEL"));
  EXPECT_EQ(ExtractFileName(QStringLiteral("/x/r.qel")), QStringLiteral("r.qel"));
  EXPECT_EQ(ExtractFilePath(QStringLiteral("/x/r.qel")), QStringLiteral("/x/"));
}

TEST(RtlCodePage, Cp1252RoundTripsEveryByte) {
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  const QString text = Cp1252ToUnicode(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(text[0x80], QChar(0x20AC));  // euro sign
  EXPECT_EQ(text[0x9F], QChar(0x0178));
  EXPECT_EQ(text[0x81], QChar(0x0081));  // undefined bytes keep their value
  EXPECT_EQ(text[0xE9], QChar(0x00E9));
  // This can hold for all 256 bytes only because the undefined ones were mapped to code points of
  // their own and not to one shared substitute.
  EXPECT_EQ(UnicodeToCp1252(text), all);
  // A character that the code page lacks becomes "?".
  EXPECT_EQ(UnicodeToCp1252(QString::fromUtf8("\xE2\x82\xAC \xE4\xB8\xAD")), QByteArray("\x80 ?"));
}

TEST(RtlDates, EncodeDecodeAndDayOfWeek) {
  // Day 0 is 1899-12-30 and earlier dates are negative. Weekdays run from 1 for Sunday to 7 for
  // Saturday.
  struct Case { Word y, m, d; double serial; Word dow; } cases[] = {
      {1899, 12, 30, 0, 7}, {1899, 12, 29, -1, 6}, {1900, 1, 1, 2, 2}, {2000, 2, 29, 36585, 3},
      {2026, 12, 18, 46374, 6}, {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    Word y = 0, m = 0, d = 0;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ((std::array<Word, 3>{y, m, d}), (std::array<Word, 3>{c.y, c.m, c.d})) << c.serial;
    EXPECT_EQ(DayOfWeek(c.serial), c.dow) << c.serial;
  }
  // No leap day in 2001, no month 13, no year 0 and no 31 April: such dates throw instead of
  // rolling over into the next month.
  for (auto bad : {std::array<Word, 3>{2001, 2, 29}, {2000, 13, 1}, {0, 1, 1}, {2000, 4, 31}})
    EXPECT_THROW(EncodeDate(bad[0], bad[1], bad[2]), EConvertError);

  Word h = 0, n = 0, s = 0, ms = 0;
  // A time is a fraction of a day, which a double seldom holds exactly, so decoding has to round
  // to the nearest millisecond to give back 250.
  DecodeTime(EncodeTime(13, 45, 30, 250), h, n, s, ms);
  EXPECT_EQ((std::array<Word, 4>{h, n, s, ms}), (std::array<Word, 4>{13, 45, 30, 250}));
  // A negative date carries its time as the absolute fraction: -1.25 is 1899-12-29 06:00.
  Word y = 0, m = 0, d = 0;
  DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
  EXPECT_EQ((std::array<Word, 5>{y, m, d, h, n}), (std::array<Word, 5>{1899, 12, 29, 6, 0}));
  // A time a hair before midnight rounds to the next day, never to 24:00.
  DecodeDateTime(1.0 - 1e-12, y, m, d, h, n, s, ms);
  // Serial 1 is 1899-12-31, hence day 31.
  EXPECT_EQ((std::array<Word, 4>{d, h, n, s}), (std::array<Word, 4>{31, 0, 0, 0}));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(RtlDates, ClockCanBePinned) {
  const TDateTime pinned = EncodeDate(2024, 2, 29) + EncodeTime(18, 30, 0, 0);
  // The lambda refers to the local variable, so the clock must be reset before this test returns.
  SetClock([&] { return pinned; });
  EXPECT_DOUBLE_EQ(Now(), pinned);
  EXPECT_DOUBLE_EQ(Date(), EncodeDate(2024, 2, 29));
  // Taking the whole days off a serial near 45000 costs low bits of the fraction, so this compares
  // with a tolerance.
  EXPECT_NEAR(Time(), EncodeTime(18, 30, 0, 0), 1e-9);
  // A null function brings the real clock back; otherwise later tests in the process would still
  // see the pinned time.
  SetClock(nullptr);
  EXPECT_GT(Now(), EncodeDate(2024, 1, 1));
}

} // namespace
