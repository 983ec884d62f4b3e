/*
 * Loads, lists and saves QEL files and compares the results with exact bytes or exact listing
 * text. Input comes either from the library's own writer, through EveryRecord and WorkedExample,
 * or from the test encoder, which also builds the layouts of older versions. A typical test puts
 * the bytes in a stream with Fill, loads them into a TQelQelFile and searches the text that
 * Listing returns. The damage tests patch bytes at fixed offsets, so a change to the header or
 * table layout, or to what BuildOneTextPage emits, means working those offsets out again.
 */
#include "output/QelFile.h"

#include "output/QelDump.h"
#include "platform/rtl/RtlEndian.h"
#include "tests/output/QelTestEncoder.h"

#include <gtest/gtest.h>

#include <functional>

namespace qel {
namespace {

using test::Bytes;

// Writing leaves the position at the end, so the stream is rewound before loading. It returns the
// caller's own stream, which lets the call sit inside LoadFromStream.
TMemoryStream& Fill(TMemoryStream& m, const QByteArray& b) {
  m.WriteBytes(b);
  m.SetPosition(0);
  return m;
}

QString Listing(TQelQelFile& f) {
  QString text;
  QTextStream out(&text);
  QelDumpFile(f, out);
  out.flush();
  return text;
}

// Drops the header, setup and object lines so that searches see page records only. If there is no
// page 1 line, indexOf gives -1 and mid returns the whole text.
QString PageListing(TQelQelFile& f) {
  const QString all = Listing(f);
  return all.mid(all.indexOf(QStringLiteral("page 1\n")));
}

// A document with every kind of record, a user stream, a description and a setup that differs
// from the defaults, so that nothing is lost by loading and saving again.
QByteArray EveryRecord() {
  TQelQelFile f;
  // The euro sign lies outside Latin-1, so a description stored in one byte per character would
  // not survive the round trip.
  f.SetDescription(QStringLiteral("Every record: ü €"));
  // This setup is given before BeginDoc and is the one in force when page 1 starts. Its length of
  // 11.69 inches is listed in the page records as 2969 tenths of a millimetre: 11.69 * 254 =
  // 2969.26.
  TQelPrinterSetup s;
  s.SetOrientation(2);
  s.SetPaperSize(9);
  s.SetLength(11.69);
  s.SetFormName(QStringLiteral("A4"));
  f.SetQelPrinterSetup(&s);
  f.BeginDoc();
  TMemoryStream u;
  u.WriteBytes("user data");
  u.SetPosition(0);
  f.SetUserStream(u);
  TMemoryStream pic, empty;
  // The position stays at the end after this write, yet each picture record below must hold all
  // 3000 bytes, so the writer may not depend on where the stream stands.
  pic.WriteBytes(QByteArray(3000, 'p'));
  LOGFONTW lf;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  // Font, pen and brush become objects 0, 1 and 2, the three that the round-trip test counts.
  f.SetLogFont(0xFF, 12, QStringLiteral("Liberation Sans"), lf);
  f.SetPen(0x00FF00, 1, 3, 4);
  f.SetBrush(0x0000FF, 6);
  const RECT r{10, 20, 300, 400};
  f.SetTextAlign(24);
  f.Textout(10, 20, QStringLiteral("Hello"));
  // Coordinates of this record are kept in 16 signed bits, so 40000 comes back as 40000 - 65536 =
  // -25536. The empty string checks a count of zero.
  f.Textout(-5, 40000, QString());
  f.MoveTo(1, 2);
  f.LineTo(3, 4);
  // The count of 3 cuts the text, so the record holds only "pch".
  f.PTextout(5, 6, QStringLiteral("pchar"), 3);
  f.ExtTextout(7, 8, 6, r, QStringLiteral("ext"), 3);
  f.TextRect(r, 9, 10, QStringLiteral("rect"));
  f.FillRect(r);
  f.Rectangle(1, 2, 3, 4);
  f.RoundRect(1, 2, 3, 4, 5, 6);
  f.Ellipse(1, 2, 3, 4);
  f.Draw(1, 2, agkBitmap, pic);
  f.StretchDraw(r, agkOther, pic);
  f.ShadeRect(r, spDark);
  f.SetBkColor(0x123456);
  f.TextJustify(r, 1, 2, QStringLiteral("justified"), true, RECT{0, 0, 500, 600});
  f.DrawBitmap(3, 4, pic);
  // An empty picture is still a full record, listed with 0 bytes.
  f.StretchDrawBitmap(r, empty);
  f.RtfDraw(r, pic, 0, -1, true);
  f.DrawCheckBox(r, acsCross, 0xFF00FF, 2);
  f.DrawShapeType(dtChord, 1, 2, 3, 4, 5, 6, 7, 8);
  f.PolyDrawType(ptPolygon, {POINT{1, 2}, POINT{3, 4}, POINT{5, 6}});
  // The two barcode calls set opposite flags, so a reader that swaps inches and vertical shows up
  // in the listing.
  f.Print3of9Barcode(1, 2, 3, 4, 5, 6, true, false, QStringLiteral("CODE39"));
  f.Print2of5Barcode(1, 2, 3, 4, 5, 6, false, true, QStringLiteral("1234"));
  f.WritePrinterInfo(TQelFilePrinterInfo());
  TQelPrinterSetup s2;
  // A copy with only the duplex changed. Set before NewPage, it applies to page 2, whose setup
  // line shows duplex=2 beside the copied orientation and form name.
  s2.Assign(&s);
  s2.SetDuplex(2);
  f.SetQelPrinterSetup(&s2);
  // The new page starts by selecting objects 0, 1 and 2 again, although no font, pen or brush call
  // follows. Each page can therefore be read without the one before it.
  f.NewPage();
  f.Textout(1, 1, QStringLiteral("page 2"));
  // Leaves a third page without any drawing, which still counts as a page.
  f.NewPage();
  f.EndDoc();
  TMemoryStream m;
  f.SaveToStream(m);
  return m.Bytes();
}

TEST(QelReaderTest, WriteReadSaveIsByteIdentical) {
  const QByteArray written = EveryRecord();
  TMemoryStream in;
  TQelQelFile f;
  f.LoadFromStream(Fill(in, written));
  EXPECT_EQ(f.Pages().Count(), 3);
  EXPECT_EQ(f.ObjectCount(), 3);
  EXPECT_EQ(f.Description(), QStringLiteral("Every record: ü €"));
  EXPECT_EQ(f.UserStream().Bytes(), QByteArray("user data"));
  EXPECT_EQ(f.PercentDone(), 100);
  EXPECT_FALSE(f.Running());
  TMemoryStream out;
  f.SaveToStream(out);
  // Comparing as spaced hex makes a failure show which bytes differ.
  EXPECT_EQ(out.Bytes().toHex(' '), written.toHex(' '));
}

TEST(QelReaderTest, TheRecordWalkReadsEveryPayload) {
  TMemoryStream in;
  TQelQelFile f;
  f.LoadFromStream(Fill(in, EveryRecord()));
  const QString pages = PageListing(f);
  // A payload read with the wrong length would leave the walk in the middle of a record, which
  // shows up as an error or an unknown code further on.
  EXPECT_FALSE(pages.contains(QStringLiteral("ERROR"))) << pages.toStdString();
  EXPECT_FALSE(pages.contains(QStringLiteral("Unknown"))) << pages.toStdString();
  for (const char* line :
       {"21 Textout 10 20 \"Hello\"\n", "21 Textout -5 -25536 \"\"\n", "25 PTextout 5 6 \"pch\"\n",
        "26 ExtTextout 7 8 6 (10,20,300,400) \"ext\"\n", "32 Draw 1 2 kind=1 3000 bytes\n",
        "37 TextJustify (10,20,300,400) 1 2 \"justified\" 1 (0,0,500,600)\n", "39 StretchDrawBitmap (10,20,300,400) 0 bytes\n",
        "40 RtfDraw 3025 (10,20,300,400) 1 0 -1 3000 bytes\n", "42 DrawShapeType 1 x=1,3,5,7 y=2,4,6,8\n",
        "43 PolyDrawType 0 3 1,2 3,4 5,6\n", "44 Print3of9Barcode 1 2 3 4 5 6 inches=1 vertical=0 \"CODE39\"\n",
        "page 2\n101 PrinterSetup n=30 orientation=2 papersize=9 length=2969 source=1 duplex=2 formname=\"A4\"\n5 PageStart\n"
        "4 SelectObject 0\n4 SelectObject 1\n4 SelectObject 2\n21 Textout 1 1 \"page 2\"\n6 PageEnd\n"})
    EXPECT_TRUE(pages.contains(QString::fromUtf8(line))) << line << "\n" << pages.toStdString();
}

// What one format version must list. The strings are fragments to search for, not whole listings.
struct OldVersion {
  double version;
  const char* fileSetup;  // the setup line of the listing
  // Version 1.0 has no second rectangle in this record; from 1.5 on, (7,8,9,10) follows the
  // end-of-paragraph flag.
  const char* justify;
};

class QelOldVersionTest : public ::testing::TestWithParam<OldVersion> {};

TEST_P(QelOldVersionTest, ReadsTheLayoutOfItsVersion) {
  const OldVersion& v = GetParam();
  const QString text = QStringLiteral("Prix 5 \u00e9t\u00e9");
  TMemoryStream in;
  TQelQelFile f;
  f.LoadFromStream(Fill(in, test::BuildOneTextPage(v.version, QStringLiteral("Caf\u00e9 report"), text)));
  EXPECT_EQ(f.Description(), QStringLiteral("Caf\u00e9 report"));
  ASSERT_EQ(f.ObjectCount(), 1);
  EXPECT_EQ(f.Objects(0)->LogFont.NameText(), QStringLiteral("Arial"));
  EXPECT_EQ(f.Objects(0)->LogFont.Weight, 700);
  EXPECT_EQ(f.Objects(0)->LogFont.Underline, 1);
  EXPECT_EQ(f.Objects(0)->LogFont.Color, 0xFF);
  const QString listing = Listing(f);
  EXPECT_TRUE(listing.contains(QString::fromUtf8(v.fileSetup))) << listing.toStdString();
  EXPECT_TRUE(listing.contains(QStringLiteral("21 Textout 10 20 \"Prix 5 \u00e9t\u00e9\"\n"))) << listing.toStdString();
  EXPECT_TRUE(listing.contains(QString::fromUtf8(v.justify))) << listing.toStdString();
  // Ending on PageEnd shows that the record lengths of this version added up, with nothing read
  // past the page or left over.
  EXPECT_TRUE(listing.endsWith(QStringLiteral("6 PageEnd\n"))) << listing.toStdString();

  // The page's own setup: record 100 before version 4, a block from then on.
  TQelPrinterSetup page;
  EXPECT_TRUE(f.GetPagePrinterInfo(&page, 1));
  // The old record carries orientation 2 and marks even an empty form name as set. The block used
  // from version 4 sets nothing here, so the default orientation 1 remains.
  EXPECT_EQ(page.Orientation(), v.version < 4 ? 2 : 1);
  EXPECT_EQ(page.PrintSet(apsFormName), v.version < 4);
}

// The setup line of files before version 4, where every field counts as set. The %1 takes the
// collate value, which is 1 for version 1.0 and 0 for 3.5.
constexpr const char* kOldSetup =
    "orientation=2 papersize=9 length=11.69 width=8.27 scale=100 copies=2 source=1 quality=-3 color=2 duplex=1 "
    "yresolution=0 ttoption=2 collate=%1 formname=\"\" set=orientation,papersize,length,width,scale,copies,source,"
    "quality,color,duplex,yresolution,ttoption,collate,formname";

// Test names may not contain a dot, so the version is multiplied by ten: 1.5 becomes v15.
INSTANTIATE_TEST_SUITE_P(
    Versions, QelOldVersionTest,
    ::testing::Values(
        OldVersion{1.0, "collate=1 formname", "37 TextJustify (1,2,3,4) 5 6 \"Prix 5 \u00e9t\u00e9\" 1\n"},
        OldVersion{1.5, "collate=1 formname", "37 TextJustify (1,2,3,4) 5 6 \"Prix 5 \u00e9t\u00e9\" 1 (7,8,9,10)\n"},
        OldVersion{3.5, "collate=0 formname", "37 TextJustify (1,2,3,4) 5 6 \"Prix 5 \u00e9t\u00e9\" 1 (7,8,9,10)\n"},
        OldVersion{4.0, "setup orientation=1 papersize=1 length=11 width=8.5 scale=100 copies=1 source=1 quality=-4 "
                        "color=2 duplex=1 yresolution=0 ttoption=2 collate=1 formname=\"\" set=-\n",
                   "37 TextJustify (1,2,3,4) 5 6 \"Prix 5 \u00e9t\u00e9\" 1 (7,8,9,10)\n"},
        OldVersion{5.0, "set=-\n", "37 TextJustify (1,2,3,4) 5 6 \"Prix 5 \u00e9t\u00e9\" 1 (7,8,9,10)\n"}),
    [](const auto& info) { return QStringLiteral("v%1").arg(info.param.version * 10).toStdString(); });

// A loaded file keeps its version, and saving must not convert it to the current layout. Fields
// that a version lacks must not appear in the output either.
TEST(QelReaderTest, AnOldFileIsSavedAgainInItsOwnLayout) {
  for (const double version : {1.0, 1.5, 3.5, 4.0}) {
    SCOPED_TRACE(version);
    const QByteArray original = test::BuildOneTextPage(version, QStringLiteral("Caf\u00e9"), QStringLiteral("old text"));
    TMemoryStream in;
    TQelQelFile f;
    f.LoadFromStream(Fill(in, original));
    TMemoryStream out;
    f.SaveToStream(out);
    EXPECT_EQ(out.Bytes().toHex(' '), original.toHex(' '));
  }
}

TEST(QelReaderTest, AnOldFaceNameMayFillAll32Bytes) {
  QByteArray file = test::BuildOneTextPage(4.0, QString(), QStringLiteral("x"));
  // Header 116, information 10, setup block 22, user stream 4, one page offset 4, code 2, attributes 18.
  constexpr int at = 116 + 10 + 22 + 4 + 4 + 2 + 18;
  // Confirms that the offsets add up, here to 176, before the name is overwritten. If the layout
  // shifts, the test stops here instead of damaging some other field.
  ASSERT_EQ(file.mid(at, 5), QByteArray("Arial"));
  // Exactly 32 characters, so the field has no closing zero. The reader has to stop at the field's
  // width, and saving must not give up the last character for a terminator.
  const QByteArray name("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
  file.replace(at, 32, name);
  TMemoryStream in;
  TQelQelFile f;
  f.LoadFromStream(Fill(in, file));
  ASSERT_EQ(f.ObjectCount(), 1);
  EXPECT_EQ(f.Objects(0)->LogFont.NameText(), QString::fromLatin1(name));
  TMemoryStream out;
  f.SaveToStream(out);
  EXPECT_EQ(out.Bytes().toHex(' '), file.toHex(' '));
}

TEST(QelReaderTest, OldFileLevelSetupsAreReadWithTheirLength) {
  for (const double version : {1.0, 3.5}) {
    SCOPED_TRACE(version);
    TMemoryStream in;
    TQelQelFile f;
    f.LoadFromStream(Fill(in, test::BuildOneTextPage(version, QString(), QStringLiteral("x"))));
    // The listing opens with the header line and the info line, so section 2 is the setup.
    // Comparing the whole line checks every field, where the versioned test above looks only for a
    // fragment.
    const QString setup = Listing(f).section(u'\n', 2, 2);
    EXPECT_EQ(setup, QStringLiteral("setup ") + QString::fromLatin1(kOldSetup).arg(version < 3 ? 1 : 0));
  }
}

TEST(QelReaderTest, RefusalsUseTheReadersMessagesAndLeaveTheFileCleared) {
  struct Case {
    const char* name;
    std::function<void(QByteArray&)> corrupt;
    const char* message;
  };
  // The key is at offset 3, low byte first: 101071 is 0x18ACF, so changing CF to CE gives 101070.
  // The version is a 4-byte float at offset 7, right after the key.
  const std::vector<Case> cases = {
      {"key 101070", [](QByteArray& b) { b[3] = static_cast<char>(0xCE); }, QelFileMsg::NotQelFile},
      {"version 5.1", [](QByteArray& b) { b.replace(7, 4, Bytes().F32(5.1f).Data()); }, QelFileMsg::VersionNotSupported},
      {"empty file", [](QByteArray& b) { b.clear(); }, QelFileMsg::NotQelFile},
      {"user stream longer than the file",
       [](QByteArray& b) {
         // The setup block begins at 227 with a 2-byte code and a 4-byte length at 229, and the
         // user stream's count follows the block. The length is read from the file because this
         // setup is longer than a fresh one, whose 16 bytes would put the count at 249.
         const int at = 227 + 6 + GetLE<LongInt>(reinterpret_cast<const Byte*>(b.constData()) + 229);
         b.replace(at, 4, Bytes().I32(100000).Data());
       },
       RtlMsg::ReadError},
  };
  const QByteArray good = EveryRecord();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQelQelFile f;
    TMemoryStream first;
    // A good file is loaded first so that the failed load has pages, objects and a user stream to
    // clear. With a new object the checks below would pass without any clearing.
    f.LoadFromStream(Fill(first, good));
    QByteArray bad = good;
    c.corrupt(bad);
    TMemoryStream in;
    try {
      f.LoadFromStream(Fill(in, bad));
      // FAIL returns from the test, so the remaining cases do not run once a damaged file has
      // loaded.
      FAIL() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
    EXPECT_EQ(f.Pages().Count(), 0);
    EXPECT_EQ(f.ObjectCount(), 0);
    EXPECT_EQ(f.Stream(), nullptr);
    EXPECT_EQ(f.UserStream().Size(), 0);
  }
}

TEST(QelReaderTest, ADescriptionOfExactly101CharactersReadsWhole) {
  QByteArray file = test::BuildOneTextPage(5.0, QString(), QStringLiteral("x"));
  const QString description(101, u'q');
  // The description field starts at 15, after the 3-byte name and three 4-byte values, and is 202
  // bytes wide. 101 characters fill it completely and leave no closing zero.
  file.replace(15, 202, Bytes().Utf16(description).Data());
  TMemoryStream in;
  TQelQelFile f;
  f.LoadFromStream(Fill(in, file));
  EXPECT_EQ(f.Description(), description);
  // Saving keeps the first 100: the field must end in a zero.
  TMemoryStream out;
  f.SaveToStream(out);
  EXPECT_EQ(out.Bytes().mid(15 + 200, 2), QByteArray(2, '\0'));
}

TEST(QelReaderTest, AnUnknownObjectCodeKeepsItsNumberAndTakesNoBytes) {
  Bytes b;
  // Written by hand because the file needs an object code that the writer does not produce. The
  // fourth value, the header length, is 0 here and the file still loads.
  b.Raw("QEL").I32(101071).F32(5.0f).I32(0).Zeros(202).I32(1).U16(3).U16(96).U16(96);
  b.Raw(test::FreshSetupBlock()).I32(0).I32(0);
  b.U16(3).I32(0xFF).U8(0);  // brush
  b.U16(9);                  // unknown: no bytes
  // A pen directly after the unknown code. If the reader skipped even one byte for code 9, this
  // code and colour would be read from the wrong place.
  b.U16(2).I32(0x0F).U8(0).U16(1).U8(4);
  b.Raw(test::FreshSetupBlock()).U16(5).U16(4).I16(2).U16(6);
  TMemoryStream in;
  TQelQelFile f;
  f.LoadFromStream(Fill(in, b.Data()));
  ASSERT_EQ(f.ObjectCount(), 3);
  EXPECT_EQ(f.Objects(0)->ObjectType, aotBrush);
  EXPECT_EQ(f.Objects(1)->ObjectType, aotNone);
  EXPECT_EQ(f.Objects(2)->ObjectType, aotPen);
  EXPECT_EQ(f.Objects(2)->LogPen.Color, 0x0F);
  // The unknown object keeps index 1 in the table, so the page's reference to object 2 still finds
  // the pen.
  EXPECT_TRUE(PageListing(f).contains(QStringLiteral("4 SelectObject 2\n6 PageEnd\n")));
}

TEST(QelReaderTest, GetPagePrinterInfoClampsAndRestoresThePosition) {
  TQelQelFile f;
  f.BeginDoc();
  // Page 1 has begun but is not finished, so there is no setup to return.
  EXPECT_FALSE(f.GetPagePrinterInfo(f.QelPrinterSetup(), 1)) << "no complete page yet";
  TQelPrinterSetup two;
  two.SetOrientation(2);
  f.SetQelPrinterSetup(&two);
  f.NewPage();
  // Goes to page 3, which stays unfinished until EndDoc. Its duplex of 3 must therefore not show
  // in the loop below.
  TQelPrinterSetup three;
  three.SetDuplex(3);
  f.SetQelPrinterSetup(&three);
  f.NewPage();
  f.Textout(1, 2, QStringLiteral("still recording"));
  // Recording goes on from this position, so a query that moved it would make the next record land
  // in the wrong place.
  const Int64 end = f.Stream()->Position();
  struct Case {
    Integer page;
    Integer orientation;
  };
  // Page 0 is raised to 1, while 3 and 99 fall back to page 2, the last complete one.
  for (const Case c : {Case{0, 1}, Case{2, 2}, Case{3, 2}, Case{99, 2}}) {
    SCOPED_TRACE(c.page);
    TQelPrinterSetup got;
    EXPECT_TRUE(f.GetPagePrinterInfo(&got, c.page));
    EXPECT_EQ(got.Orientation(), c.orientation);
    EXPECT_EQ(got.Duplex(), 1) << "the page still being written is not read";
    EXPECT_EQ(f.Stream()->Position(), end);
  }
  f.EndDoc();
  TQelPrinterSetup last;
  // EndDoc completes page 3, so the same request for page 99 now ends there.
  EXPECT_TRUE(f.GetPagePrinterInfo(&last, 99));
  EXPECT_EQ(last.Duplex(), 3);
  EXPECT_FALSE(last.PrintSet(apsOrientation)) << "a merge: orientation 1 is what the setup held";
}

TEST(QelReaderTest, PageOffsetsOutsideThePageDataGiveEmptyPages) {
  QByteArray file = test::BuildOneTextPage(5.0, QString(), QStringLiteral("x"));
  // Two pages: the real one and one far beyond the end; the page index grows by one entry.
  const int indexAt = 217 + 10 + 22 + 4;
  file.replace(217, 4, Bytes().I32(2).Data());
  // The second offset goes in right after the first, at 253 + 4, and moves the object table and
  // page data by the 4 bytes that a second index entry takes.
  file.insert(indexAt + 4, Bytes().I32(1 << 30).Data());
  TMemoryStream in;
  TQelQelFile f;
  f.LoadFromStream(Fill(in, file));
  ASSERT_EQ(f.Pages().Count(), 2);
  // The offset of 1 << 30 is brought back to the end of the stream, so page 2 has nothing to read
  // and lists only its heading.
  EXPECT_EQ(f.PagePos(2), f.Stream()->Size());
  EXPECT_TRUE(Listing(f).endsWith(QStringLiteral("6 PageEnd\npage 2\n")));
}

// Every prefix of a valid file and a set of hostile counts: the reader either refuses with an
// exception or loads, and the record walk ends, without reading out of bounds (the sanitizers
// watch the reads).
TEST(QelReaderRobustness, EveryTruncationLoadsOrFailsCleanly) {
  const QByteArray good = EveryRecord();
  // Below 600 bytes every length is tried, which takes in the 217-byte header and the data just
  // after it. Beyond that, steps of 97 are enough to cut through the long picture payloads.
  for (int n = 0; n < good.size(); n += (n < 600 ? 1 : 97)) {
    TMemoryStream in;
    TQelQelFile f;
    try {
      f.LoadFromStream(Fill(in, good.left(n)));
    } catch (const Exception&) {
      // Any library Exception counts as a refusal. Another kind of exception escapes and fails the
      // test.
      continue;
    }
    Listing(f);
  }
}

TEST(QelReaderRobustness, HostileCountsAreBoundedByTheStream) {
  const QByteArray base = test::BuildOneTextPage(5.0, QString(), QStringLiteral("abc"));
  // Where page 1 starts in the base file: 217 header, 10 information, 22 setup, 4 user stream
  // count, 4 page offset and 84 for the single font object.
  const int pageData = 341;
  struct Case {
    const char* name;
    std::function<void(QByteArray&)> corrupt;
    const char* expect;  // a text the listing holds
  };
  // The string count lies at pageData + 34, after the page setup (22), PageStart (2), SelectObject
  // (4) and the Textout code with its two coordinates (6). Cases that append a record first chop
  // the 2-byte PageEnd so that the record falls inside the page. Streams and strings with a huge
  // count are cut to the bytes present, so "bmp" gives 3 bytes, while a polygon short of points
  // raises the read error.
  const std::vector<Case> cases = {
      {"pages count huge", [](QByteArray& b) { b.replace(217, 4, Bytes().I32(0x7FFFFFFF).Data()); }, "info pages="},
      {"pages count negative", [](QByteArray& b) { b.replace(217, 4, Bytes().I32(-7).Data()); }, "info pages=0 "},
      {"objects count huge", [](QByteArray& b) { b.replace(221, 2, Bytes().U16(65535).Data()); }, "info pages=1"},
      {"setup block length huge", [](QByteArray& b) { b.replace(229, 4, Bytes().I32(0x7FFFFFF0).Data()); }, "info"},
      {"string count huge",
       [&](QByteArray& b) { b.replace(pageData + 22 + 2 + 4 + 6, 4, Bytes().I32(0x7FFFFFFF).Data()); },
       "21 Textout 10 20"},
      {"string count negative",
       [&](QByteArray& b) { b.replace(pageData + 22 + 2 + 4 + 6, 4, Bytes().I32(-2).Data()); },
       "21 Textout 10 20 \"\"\n"},
      {"page setup block length huge", [&](QByteArray& b) { b.replace(pageData + 2, 4, Bytes().I32(1 << 30).Data()); },
       "101 PrinterSetup n=1073741824"},
      {"record 43 with a huge point count",
       [&](QByteArray& b) { b.chop(2); b.append(Bytes().U16(43).I16(0).I16(32767).I32(1).I32(2).Data()); },
       "ERROR: Stream read error"},
      {"stream count huge after the page end",
       [&](QByteArray& b) { b.chop(2); b.append(Bytes().U16(38).I16(0).I16(0).I32(0x7FFFFFFF).Raw("bmp").Data()); },
       "38 DrawBitmap 0 0 3 bytes\n"},
      {"pchar count huge",
       [&](QByteArray& b) { b.chop(2); b.append(Bytes().U16(25).I16(0).I16(0).I32(0x7FFFFFFF).Utf16(QStringLiteral("ab")).Data()); },
       "25 PTextout 0 0 \"ab\"\n"},
      {"form name count huge",
       [&](QByteArray& b) { b.replace(229, 4, Bytes().I32(20).Data()); b.replace(249, 0, Bytes().U16(13).U16(65535).Data()); },
       "info"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bad = base;
    c.corrupt(bad);
    TMemoryStream in;
    TQelQelFile f;
    QString listing;
    try {
      f.LoadFromStream(Fill(in, bad));
      listing = Listing(f);
    } catch (const Exception& e) {
      // A refusal is turned into text too, so one search below covers both outcomes.
      listing = QStringLiteral("ERROR: ") + e.Message();
    }
    EXPECT_TRUE(listing.contains(QString::fromLatin1(c.expect))) << listing.toStdString();
    // Each page needs a 4-byte offset in the file, which limits the page count whatever the count
    // field says.
    EXPECT_LE(f.Pages().Count(), bad.size() / 4);
  }
}

TEST(QelReaderTest, PrimitivesReadPastTheEndRaiseTheReadError) {
  TQelQelFile f;
  f.BeginDoc();
  f.Stream()->Seek(0, soEnd);
  Word w = 0;
  EXPECT_THROW(f.ReadWord(w), EReadError);
  QString s;
  // Unlike ReadWord, this returns the characters that are left, here none, and does not throw.
  f.ReadPChar(s, 5);
  EXPECT_TRUE(s.isEmpty());
  TQelQelFile none;
  // Neither BeginDoc nor a load has given this object a stream, which is reported as a file error
  // and not as a read error.
  EXPECT_THROW(none.ReadWord(w), EQelFileError);
}

} // namespace
} // namespace qel

namespace qel {
namespace {

QByteArray WorkedExample() {
  TQelQelFile f;
  // Both resolutions are set explicitly because they are stored in the golden file and appear in
  // its listing as ppix and ppiy.
  f.SetPixelsPerInchX(96);
  f.SetPixelsPerInchY(96);
  f.BeginDoc();
  LOGFONTW lf;
  lf.lfWeight = FW_NORMAL;
  f.SetLogFont(0, 10, QStringLiteral("Arial"), lf);
  f.Textout(10, 20, QStringLiteral("Hi"));
  f.EndDoc();
  TMemoryStream m;
  f.SaveToStream(m);
  return m.Bytes();
}

// The seed files of the fuzz run double as golden files: the writer and the test encoder must
// still produce them byte for byte. QEL_UPDATE_SEEDS=1 rewrites them.
TEST(QelSeedFiles, AreWhatTheWriterAndTheEncoderProduce) {
  // Any change to WorkedExample, EveryRecord or these texts changes the expected bytes, so the
  // stored files then have to be rewritten as well.
  const std::vector<std::pair<QString, QByteArray>> seeds = {
      {QStringLiteral("worked_example.qel"), WorkedExample()},
      {QStringLiteral("every_record.qel"), EveryRecord()},
      {QStringLiteral("v10.qel"), test::BuildOneTextPage(1.0, QStringLiteral("one"), QStringLiteral("old"))},
      {QStringLiteral("v15.qel"), test::BuildOneTextPage(1.5, QStringLiteral("one five"), QStringLiteral("old"))},
      {QStringLiteral("v35.qel"), test::BuildOneTextPage(3.5, QStringLiteral("three"), QStringLiteral("old"))},
      {QStringLiteral("v40.qel"), test::BuildOneTextPage(4.0, QStringLiteral("four"), QStringLiteral("old"))},
  };
  const QString dir = QStringLiteral(QEL_TEST_DATA_DIR "/seeds/");
  const bool update = qEnvironmentVariableIntValue("QEL_UPDATE_SEEDS") == 1;
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name.toStdString());
    if (update) {
      TMemoryStream m;
      m.WriteBytes(bytes);
      m.SaveToFile(dir + name);
    }
    TMemoryStream stored;
    // The file is read back even after an update, so the comparison also covers what was just
    // written. A missing file ends the test before the later seeds are checked.
    ASSERT_NO_THROW(stored.LoadFromFile(dir + name));
    EXPECT_EQ(stored.Bytes(), bytes);
    TQelQelFile f;
    stored.SetPosition(0);
    // The stored bytes must also load and list without an error, since a comparison alone would
    // accept a damaged file that the writer reproduces.
    f.LoadFromStream(stored);
    EXPECT_FALSE(Listing(f).contains(QStringLiteral("ERROR")));
  }
}

// A page whose PageEnd is lost is listed up to where the next page begins: the pages of a damaged
// file are not each listed on to the end of the data.
TEST(QelDumpTest, PageWithoutItsEndStopsAtTheNextPage) {
  TQelQelFile f;
  f.BeginDoc();
  f.Textout(1, 1, QStringLiteral("first"));
  f.NewPage();
  f.Textout(2, 2, QStringLiteral("second"));
  f.NewPage();
  f.Textout(3, 3, QStringLiteral("third"));
  f.EndDoc();
  ASSERT_EQ(f.Pages().Count(), 3);
  TQelStream* data = f.Stream();
  for (Integer p : {2, 3}) {  // the PageEnd records just before pages 2 and 3 become PageStart
    // PageEnd is a bare 2-byte code and pages follow each other directly, so it sits just before
    // the next page's offset. Overwriting it in place keeps all the page offsets valid.
    data->Seek(f.PagePos(p) - 2, soBeginning);
    const Word pageStart = QelRec::PageStart;
    data->WriteBuffer(&pageStart, 2);
  }
  const QString text = PageListing(f);
  // Cuts out one page's text, from its heading to the next. The last page has no next heading, so
  // -1 takes the rest.
  const auto pageText = [&](int p) {
    const qsizetype from = text.indexOf(QStringLiteral("page %1\n").arg(p));
    const qsizetype to = text.indexOf(QStringLiteral("page %1\n").arg(p + 1));
    return text.mid(from, to < 0 ? -1 : to - from);
  };
  EXPECT_TRUE(pageText(1).contains(QLatin1String("\"first\"")));
  EXPECT_FALSE(pageText(1).contains(QLatin1String("\"second\""))) << text.toStdString();
  EXPECT_FALSE(pageText(1).contains(QLatin1String("\"third\"")));
  EXPECT_TRUE(pageText(2).contains(QLatin1String("\"second\"")));
  EXPECT_FALSE(pageText(2).contains(QLatin1String("\"third\"")));
  EXPECT_TRUE(pageText(3).contains(QLatin1String("\"third\"")));
}

TEST(QelDumpTest, ListsTheWorkedExample) {
  TMemoryStream in;
  Fill(in, WorkedExample());
  QString text;
  QTextStream out(&text);
  // The header length of 341 is where the page data begins, and page 1 has index 0 because offsets
  // count from there. The page setup's n=16 leaves out the block's own 6 bytes of code and length.
  EXPECT_TRUE(QelDumpStream(in, out));
  out.flush();
  EXPECT_EQ(text.toStdString(),
            "header name=QEL key=101071 version=5 headerlen=341 description=\"\"\n"
            "info pages=1 objects=1 ppix=96 ppiy=96\n"
            "setup orientation=1 papersize=1 length=11 width=8.5 scale=100 copies=1 source=1 quality=-4 color=2 "
            "duplex=1 yresolution=0 ttoption=2 collate=1 formname=\"\" set=-\n"
            "userstream 0 bytes\n"
            "index 1 0\n"
            "object 0 font color=0 size=10 italic=0 underline=0 strikeout=0 escapement=0 weight=400 charset=0 "
            "outprecision=0 clipprecision=0 quality=0 pitchandfamily=0 name=\"Arial\"\n"
            "page 1\n"
            "101 PrinterSetup n=16 orientation=1 papersize=1 source=1 duplex=1\n"
            "5 PageStart\n"
            "4 SelectObject 0\n"
            "21 Textout 10 20 \"Hi\"\n"
            "6 PageEnd\n");
}

TEST(QelDumpTest, ReportsRefusalsAndCutRecords) {
  QByteArray bad = WorkedExample();
  // Clears the low byte of the key, so the file is refused before anything is listed.
  bad[3] = 0;
  TMemoryStream in;
  QString text;
  QTextStream out(&text);
  EXPECT_FALSE(QelDumpStream(Fill(in, bad), out));
  out.flush();
  EXPECT_EQ(text, QStringLiteral("ERROR: not an QEL file\n"));

  QByteArray cut = WorkedExample();
  // The 10 bytes are PageEnd (2), the text "Hi" (4) and its count (4), so the record stops right
  // after its coordinates.
  cut.chop(10);  // inside the Textout record: its string count is cut
  TMemoryStream in2;
  QString text2;
  QTextStream out2(&text2);
  EXPECT_FALSE(QelDumpStream(Fill(in2, cut), out2));
  out2.flush();
  // The cut Textout leaves no partial line: the error comes straight after the last record that
  // was read whole.
  EXPECT_TRUE(text2.endsWith(QStringLiteral("4 SelectObject 0\nERROR: Stream read error\n"))) << text2.toStdString();
}

TEST(QelDumpTest, QuotesControlCharacters) {
  EXPECT_EQ(QelDumpQuote(QStringLiteral("a\"b\\c\nd\u0001\u00e9")), QStringLiteral("\"a\\\"b\\\\c\\nd\\u0001\u00e9\""));
}

} // namespace
} // namespace qel
