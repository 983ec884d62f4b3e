/*
 * Records documents with the page file writer and compares the saved bytes with expected bytes
 * built by hand. Many tests hand a drawing function to Record, which runs BeginDoc, the drawing
 * and EndDoc and returns the saved file; PageData then strips the header so that the page records
 * can be compared alone. Page data runs page by page: a setup block, code 5, the selects and
 * drawing records, then code 6. Selects refer by index to one object table in the header, shared
 * by fonts, pens and brushes. Saving has to come after EndDoc, since a running document saves
 * nothing.
 */
#include "output/QelFile.h"

#include "output/QelDump.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlFiles.h"
#include "tests/output/QelTestEncoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace qel {
namespace {

using test::Bytes;

LOGFONTW Font(const QString& face, LONG weight = FW_NORMAL) {
  LOGFONTW lf;
  lf.lfWeight = weight;
  // Copies at most 31 characters, so the last of the 32 units is left untouched for the
  // terminator.
  for (int i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face.at(i).unicode();
  return lf;
}

QByteArray Saved(TQelQelFile& f) {
  TMemoryStream m;
  f.SaveToStream(m);
  return m.Bytes();
}

// Records one document and returns the saved file.
QByteArray Record(const std::function<void(TQelQelFile&)>& draw, TQelQelFile* keep = nullptr) {
  // The caller passes `keep` to look at the object table or page positions after the run;
  // otherwise the local file is used and dropped.
  TQelQelFile own;
  TQelQelFile& f = keep ? *keep : own;
  // New files take the screen's resolution, so it is fixed at 96 here to keep the saved bytes
  // independent of the machine's screen.
  f.SetPixelsPerInchX(96);
  f.SetPixelsPerInchY(96);
  f.BeginDoc();
  draw(f);
  f.EndDoc();
  return Saved(f);
}

// The page data of a saved file.
QByteArray PageData(const QByteArray& file) {
  // The header's length varies with the object table and the user stream, so the start of the page
  // data is read from HeaderLen and not assumed.
  const auto h = TQelFileHeader::Decode(reinterpret_cast<const Byte*>(file.constData()), file.size());
  return file.mid(h.HeaderLen);
}

class QelWriterTest : public ::testing::Test {
protected:
  QString Path(const QString& name) const { return FDir.filePath(name); }
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir FDir;
};

TEST_F(QelWriterTest, WorkedExampleIsByteExact) {
  TQelQelFile f;
  f.SetPixelsPerInchX(96);
  f.SetPixelsPerInchY(96);
  f.SetFileName(Path(QStringLiteral("hi.qel")));
  f.SetCreateFile(true);
  f.BeginDoc();
  f.SetLogFont(0, 10, QStringLiteral("Arial"), Font(QStringLiteral("Arial")));
  f.Textout(10, 20, QStringLiteral("Hi"));
  f.EndDoc();
  const QByteArray file = ReadFile(f.FileName());
  ASSERT_EQ(file.size(), 385);

  Bytes e;
  // The sizes add up to the header length 341: 3 + 4 + 4 + 4 + 202 is 217, the next four numbers
  // bring it to 227, the setup block's 22 bytes to 249 and two 4-byte values to 257; the 84-byte
  // font entry ends at 341.
  e.Raw("QEL").I32(101071).F32(5.0f).I32(341).Zeros(202);
  e.I32(1).U16(1).U16(96).U16(96);
  e.Raw(test::FreshSetupBlock());
  e.I32(0).I32(0);
  e.U16(1).I32(0).U16(10).U8(0).U8(0).U8(0).U16(0).U16(400).U8(0).U8(0).U8(0).U8(0).U8(0);
  e.Utf16(QStringLiteral("Arial"), 32);
  ASSERT_EQ(e.Size(), 341);
  // In the page data, 22 bytes for the setup, 2 for code 5, 4 for the select of entry 0, 14 for
  // the text and 2 for code 6 make 44, and 341 + 44 is the 385 asserted above.
  e.Raw(test::FreshSetupBlock()).U16(5).U16(4).I16(0);
  // Numbers are little-endian: 15 00 is record 21, then come 10, 20 and a 4-byte length. The
  // length counts bytes, so the two characters of "Hi" give 4.
  e.Raw(QByteArray::fromHex("15000A00140004000000480069 00"));
  e.U16(6);
  EXPECT_EQ(file.toHex(' '), e.Data().toHex(' '));
  EXPECT_EQ(file.mid(341 + 28, 14).toHex(' '), QByteArray("15 00 0a 00 14 00 04 00 00 00 48 00 69 00"));
  EXPECT_FALSE(f.Running());
  EXPECT_EQ(f.PercentDone(), 100);
}

TEST_F(QelWriterTest, EndDocWithCreateFileEqualsSaveToFileAfterAPlainEndDoc) {
  auto draw = [](TQelQelFile& f) {
    f.SetDescription(QStringLiteral("Invoice run"));
    f.SetBrush(0xFF, 0);
    f.Rectangle(1, 2, 3, 4);
    TQelPrinterSetup landscape;
    landscape.SetOrientation(2);
    // The setup is changed during page 1 but is first written when NewPage opens page 2, so page 1
    // keeps the start setup.
    f.SetQelPrinterSetup(&landscape);
    f.NewPage();
    f.Ellipse(5, 6, 7, 8);
  };
  TQelQelFile created;
  created.SetFileName(Path(QStringLiteral("created.qel")));
  created.SetCreateFile(true);
  Record(draw, &created);  // the save after EndDoc(CreateFile) stores the last page's setup
  TQelQelFile plain;
  Record(draw, &plain);
  plain.SaveToFile(Path(QStringLiteral("saved.qel")));
  const QByteArray a = ReadFile(Path(QStringLiteral("created.qel")));
  EXPECT_EQ(a, ReadFile(Path(QStringLiteral("saved.qel"))));
  EXPECT_EQ(plain.QelPrinterSetup()->Orientation(), 1) << "restored to the start setup";
  EXPECT_EQ(created.QelPrinterSetup()->Orientation(), 2) << "keeps the last page's setup";
  created.SaveToFile(Path(QStringLiteral("again.qel")));
  const QByteArray b = ReadFile(Path(QStringLiteral("again.qel")));
  EXPECT_NE(a, b);
  EXPECT_EQ(PageData(a), PageData(b));
}

TEST_F(QelWriterTest, SavingWhileRunningWritesNothing) {
  TQelQelFile f;
  f.BeginDoc();
  f.SaveToFile(Path(QStringLiteral("running.qel")));
  EXPECT_FALSE(FileExists(Path(QStringLiteral("running.qel"))));
  TMemoryStream m;
  f.SaveToStream(m);
  EXPECT_EQ(m.Size(), 0);
}

TEST(QelWriterObjects, EqualObjectsShareOneEntryAndEverySelectIsWritten) {
  struct Case {
    const char* name;
    QString second;
    int entries;
  };
  for (const Case& c : {Case{"same face", QStringLiteral("Arial"), 1}, Case{"case differs", QStringLiteral("ARIAL"), 2}}) {
    SCOPED_TRACE(c.name);
    TQelQelFile f;
    const QByteArray data = PageData(Record([&](TQelQelFile& q) {
      q.SetFont(Font(QStringLiteral("Arial")), 0, 10);
      q.SetFont(Font(c.second), 0, 10);
    }, &f));
    EXPECT_EQ(f.ObjectCount(), c.entries);
    Bytes e;
    // Both selects are written even if they name the same entry: `entries - 1` is 0 for the shared
    // font and 1 for ARIAL, which counts as a different font because names compare with case.
    e.Raw(test::FreshSetupBlock()).U16(5).U16(4).I16(0).U16(4).I16(c.entries - 1).U16(6);
    EXPECT_EQ(data, e.Data());
  }
}

TEST(QelWriterObjects, KindsAreKeptApartAndPensAndBrushesCompareEveryByte) {
  TQelQelFile f;
  Record([](TQelQelFile& q) {
    q.SetPen(0, 0, 1, 4);
    q.SetBrush(0, 0);
    q.SetPen(0, 0, 1, 4);
    q.SetPen(0, 0, 2, 4);
    q.SetBrush(0, 1);
    q.SetBrush(0, 0);
  }, &f);
  // Six selects leave four entries: pen 0, brush 1, then the repeated pen finds 0, the wider pen
  // becomes 2, the other brush 3, and the last select goes back to 1. The indexes run across
  // kinds, so CurrBrush is 1 and not 0.
  ASSERT_EQ(f.ObjectCount(), 4);
  EXPECT_EQ(f.Objects(0)->ObjectType, aotPen);
  EXPECT_EQ(f.Objects(1)->ObjectType, aotBrush);
  EXPECT_EQ(f.Objects(2)->LogPen.Width, 2);
  EXPECT_EQ(f.Objects(3)->LogBrush.Style, 1);
  EXPECT_EQ(f.CurrPen(), 2);
  EXPECT_EQ(f.CurrBrush(), 1);
  EXPECT_THROW(f.Objects(4), EListError);
}

TEST(QelWriterObjects, FrameworkObjectsGiveTheirOwnValues) {
  TFont font;
  font.SetName(QStringLiteral("Courier New"));
  font.SetSize(12);
  font.SetColor(clRed);
  font.SetStyle(TFontStyles{fsBold, fsItalic});
  TPen pen;
  pen.SetColor(clBlue);
  pen.SetStyle(psDashDot);
  pen.SetWidth(3);
  pen.SetMode(pmXor);
  TBrush brush;
  brush.SetColor(clBtnFace);
  brush.SetStyle(bsCross);
  TQelQelFile f;
  const QByteArray data = PageData(Record([&](TQelQelFile& q) {
    q.SetFont(font);
    q.SetPen(pen);
    q.SetBrush(brush);
    // The LOGFONT's own face and height are not used: the font's name and size are.
    LOGFONTW lf = font.LogFont();
    lf.lfHeight = -99;
    // If either changed field were used, the lookup would miss entry 0 and add a fourth object;
    // the expected final select of 0 shows that it does not.
    lf.lfFaceName[0] = u'X';
    q.SetLogFont(font, lf);
  }, &f));
  ASSERT_EQ(f.ObjectCount(), 3);
  const TQelLogFont& lf = f.Objects(0)->LogFont;
  EXPECT_EQ(lf.Color, clRed);
  EXPECT_EQ(lf.Size, 12);
  EXPECT_EQ(lf.Weight, FW_BOLD);
  EXPECT_NE(lf.Italic, 0);
  EXPECT_EQ(lf.NameText(), QStringLiteral("Courier New"));
  EXPECT_EQ(f.Objects(1)->LogPen.Color, clBlue);
  EXPECT_EQ(f.Objects(1)->LogPen.Style, 3);
  EXPECT_EQ(f.Objects(1)->LogPen.Width, 3);
  EXPECT_EQ(f.Objects(1)->LogPen.Mode, 14);
  EXPECT_EQ(f.Objects(2)->LogBrush.Color, clBtnFace);  // a system colour is stored as such
  EXPECT_EQ(f.Objects(2)->LogBrush.Style, 6);
  Bytes e;
  e.Raw(test::FreshSetupBlock()).U16(5).U16(4).I16(0).U16(4).I16(1).U16(4).I16(2).U16(4).I16(0).U16(6);
  EXPECT_EQ(data.toHex(' '), e.Data().toHex(' '));
}

// A class derived from the bitmap counts as a bitmap.
class TDerivedBitmap : public TBitmap {};

TEST(QelWriterRecords, PicturesAreStoredWithTheKindOfTheirClass) {
  struct Case {
    const char* name;
    std::unique_ptr<TGraphic> graphic;
    TQelGraphicKind kind;
  };
  std::vector<Case> cases;
  cases.push_back({"bitmap", std::make_unique<TBitmap>(), agkBitmap});
  // The kind must follow inheritance: an exact class match would put this one under agkOther.
  cases.push_back({"derived bitmap", std::make_unique<TDerivedBitmap>(), agkBitmap});
  cases.push_back({"icon", std::make_unique<TIcon>(), agkIcon});
  cases.push_back({"metafile", std::make_unique<TMetafile>(), agkMetafile});
  cases.push_back({"other picture", std::make_unique<TPngImage>(), agkOther});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TQelQelFile::GraphicKind(*c.graphic), c.kind);
  }

  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  TMemoryStream saved;
  bitmap.SaveToStream(saved);
  ASSERT_GT(saved.Size(), 0);
  const RECT r{1, 2, 3, 4};
  const QByteArray data = PageData(Record([&](TQelQelFile& q) {
    q.Draw(5, 6, bitmap);
    q.StretchDraw(r, bitmap);
    // A picture that saves to no bytes is not recorded.
    q.Draw(5, 6, TBitmap());
    q.StretchDraw(r, TMetafile());
  }));
  Bytes e;
  e.Raw(test::FreshSetupBlock()).U16(5);
  e.U16(32).I16(5).I16(6).U16(1).I32(static_cast<std::int32_t>(saved.Size())).Raw(saved.Bytes());
  e.U16(33).Rect(1, 2, 3, 4).U16(1).I32(static_cast<std::int32_t>(saved.Size())).Raw(saved.Bytes());
  e.U16(6);
  EXPECT_EQ(data.toHex(' '), e.Data().toHex(' '));
}

TEST(QelWriterProperties, NewFilesRecordAtTheScreensResolution) {
  const Integer before = ScreenPixelsPerInch();
  SetScreenPixelsPerInch(120);
  TQelQelFile f;
  // The value is taken when the file is constructed, so restoring the global setting now leaves
  // `f` at 120 and spares tests that expect the old value.
  SetScreenPixelsPerInch(before);
  EXPECT_EQ(f.PixelsPerInchX(), 120);
  EXPECT_EQ(f.PixelsPerInchY(), 120);
}

TEST(QelWriterPages, LaterPagesStartWithTheCurrentFontPenAndBrush) {
  TQelQelFile f;
  const QByteArray data = PageData(Record([](TQelQelFile& q) {
    q.SetPen(0, 0, 1, 4);                             // entry 0
    q.SetBrush(0, 0);                                 // entry 1
    q.SetFont(Font(QStringLiteral("Arial")), 0, 10);  // entry 2
    q.NewPage();
    q.NewPage();
  }, &f));
  ASSERT_EQ(f.Pages().Count(), 3);
  Bytes page1, later;
  page1.Raw(test::FreshSetupBlock()).U16(5).U16(4).I16(0).U16(4).I16(1).U16(4).I16(2).U16(6);
  // The carried selects go out in the fixed order font, pen, brush, whatever order the objects
  // were made in, hence 2, 0, 1.
  later.Raw(test::FreshSetupBlock()).U16(5).U16(4).I16(2).U16(4).I16(0).U16(4).I16(1).U16(6);
  EXPECT_EQ(data, page1.Data() + later.Data() + later.Data());
  // Positions count from the start of the page data, not of the file: each page here takes 22 + 2
  // + 12 + 2 = 38 bytes, so page 2 starts at 38 and page 3 at 76.
  EXPECT_EQ(f.PagePos(2), page1.Size());
  EXPECT_EQ(f.PagePos(3), page1.Size() + later.Size());
  EXPECT_EQ(f.QelFileInfo.Pages, 3);
}

TEST(QelWriterPages, APageWithoutObjectsStartsWithItsSetupOnly) {
  TQelQelFile f;
  const QByteArray data = PageData(Record([](TQelQelFile& q) {
    TQelPrinterSetup s;
    s.SetCopies(2);
    q.SetQelPrinterSetup(&s);
    q.NewPage();
  }, &f));
  TQelPrinterSetup s;
  s.SetCopies(2);
  TMemoryStream m;
  s.WriteToStream(m);
  EXPECT_EQ(data, test::FreshSetupBlock() + Bytes().U16(5).U16(6).Data() + m.Bytes() + Bytes().U16(5).U16(6).Data());
}

TEST(QelWriterRecords, PayloadsAreEncodedAsStored) {
  // This stream is shared by several cases and not rewound, so a writer call has to store the full
  // content whatever the position.
  TMemoryStream five;
  five.WriteBytes("12345");
  TMemoryStream empty;
  // The values -2 and 40000 check that rectangles keep 32-bit values: 40000 would turn negative in
  // 16 bits.
  const RECT r{1, -2, 3, 40000};
  struct Case {
    const char* name;
    std::function<void(TQelQelFile&)> write;
    // Holds just the bytes the call itself adds; an empty array means nothing was recorded. Draw
    // and StretchDraw skip an empty picture, while DrawBitmap still writes its record with length
    // 0.
    QByteArray expected;
  };
  // Textout, TextRect, TextJustify, the barcodes and WriteString put a length in bytes before the
  // text, while PTextout, ExtTextout and WritePChar put a character count: one `é` in Textout
  // gives 2, and so do the two characters `ab` in PTextout. Textout coordinates wrap to 16 bits,
  // so 70000 becomes 70000 - 65536 = 4464, while DrawShapeType and PolyDrawType store 32 bits. The
  // 25 in RtfDraw is 16 for the rectangle, 1 for the flag and 8 for two integers.
  const std::vector<Case> cases = {
      {"SetTextAlign", [](auto& f) { f.SetTextAlign(24); }, Bytes().U16(20).U16(24).Data()},
      {"Textout wraps coordinates", [](auto& f) { f.Textout(70000, -1, QStringLiteral("é")); },
       Bytes().U16(21).I16(70000 & 0xFFFF).I16(-1).I32(2).U16(0xE9).Data()},
      {"empty Textout", [](auto& f) { f.Textout(1, 2, QString()); }, Bytes().U16(21).I16(1).I16(2).I32(0).Data()},
      {"MoveTo LineTo", [](auto& f) { f.MoveTo(1, 2); f.LineTo(3, 4); },
       Bytes().U16(23).I16(1).I16(2).U16(24).I16(3).I16(4).Data()},
      {"PTextout stores Count characters", [](auto& f) { f.PTextout(1, 2, QStringLiteral("abc"), 2); },
       Bytes().U16(25).I16(1).I16(2).I32(2).Utf16(QStringLiteral("ab")).Data()},
      {"PTextout never beyond the text", [](auto& f) { f.PTextout(1, 2, QStringLiteral("ab"), 9); },
       Bytes().U16(25).I16(1).I16(2).I32(2).Utf16(QStringLiteral("ab")).Data()},
      {"ExtTextout", [&](auto& f) { f.ExtTextout(1, 2, 6, r, QStringLiteral("xy"), 1); },
       Bytes().U16(26).I16(1).I16(2).U16(6).Rect(1, -2, 3, 40000).I32(1).Utf16(QStringLiteral("x")).Data()},
      {"TextRect", [&](auto& f) { f.TextRect(r, 5, 6, QStringLiteral("t")); },
       Bytes().U16(27).Rect(1, -2, 3, 40000).I16(5).I16(6).I32(2).Utf16(QStringLiteral("t")).Data()},
      {"FillRect", [&](auto& f) { f.FillRect(r); }, Bytes().U16(28).Rect(1, -2, 3, 40000).Data()},
      {"Rectangle RoundRect Ellipse",
       [](auto& f) { f.Rectangle(1, 2, 3, 4); f.RoundRect(1, 2, 3, 4, 5, 6); f.Ellipse(4, 3, 2, 1); },
       Bytes().U16(29).I16(1).I16(2).I16(3).I16(4).U16(30).I16(1).I16(2).I16(3).I16(4).I16(5).I16(6)
           .U16(31).I16(4).I16(3).I16(2).I16(1).Data()},
      {"Draw", [&](auto& f) { f.Draw(7, 8, agkBitmap, five); },
       Bytes().U16(32).I16(7).I16(8).U16(1).I32(5).Raw("12345").Data()},
      {"StretchDraw", [&](auto& f) { f.StretchDraw(r, agkMetafile, five); },
       Bytes().U16(33).Rect(1, -2, 3, 40000).U16(2).I32(5).Raw("12345").Data()},
      {"Draw with an empty picture writes nothing", [&](auto& f) { f.Draw(7, 8, agkIcon, empty); f.StretchDraw(r, agkOther, empty); },
       QByteArray()},
      {"ShadeRect", [&](auto& f) { f.ShadeRect(r, spMedLight); }, Bytes().U16(34).Rect(1, -2, 3, 40000).I16(5).Data()},
      {"SetBkColor", [](auto& f) { f.SetBkColor(0x00C0FFEE); }, Bytes().U16(35).I32(0x00C0FFEE).Data()},
      {"TextJustify", [&](auto& f) { f.TextJustify(r, 1, 2, QStringLiteral("j"), true, RECT{9, 8, 7, 6}); },
       Bytes().U16(37).Rect(1, -2, 3, 40000).I16(1).I16(2).I32(2).Utf16(QStringLiteral("j")).U8(1).Rect(9, 8, 7, 6).Data()},
      {"DrawBitmap", [&](auto& f) { f.DrawBitmap(1, 2, five); }, Bytes().U16(38).I16(1).I16(2).I32(5).Raw("12345").Data()},
      {"DrawBitmap empty", [&](auto& f) { f.DrawBitmap(1, 2, empty); }, Bytes().U16(38).I16(1).I16(2).I32(0).Data()},
      {"StretchDrawBitmap", [&](auto& f) { f.StretchDrawBitmap(r, five); },
       Bytes().U16(39).Rect(1, -2, 3, 40000).I32(5).Raw("12345").Data()},
      {"RtfDraw stores the size plus 25", [&](auto& f) { f.RtfDraw(r, five, 3, -1, true); },
       Bytes().U16(40).I32(30).Rect(1, -2, 3, 40000).U8(1).I32(3).I32(-1).I32(5).Raw("12345").Data()},
      {"DrawCheckBox", [&](auto& f) { f.DrawCheckBox(r, acsCheck, 0xFF, 2); },
       Bytes().U16(41).Rect(1, -2, 3, 40000).I16(1).I32(0xFF).I16(2).Data()},
      {"DrawShapeType stores the x values first", [](auto& f) { f.DrawShapeType(dtPie, 1, 2, 3, 4, 5, 6, 70000, 8); },
       Bytes().U16(42).I16(2).I32(1).I32(3).I32(5).I32(70000).I32(2).I32(4).I32(6).I32(8).Data()},
      {"PolyDrawType", [](auto& f) { f.PolyDrawType(ptPolyLine, {POINT{1, 2}, POINT{-3, 100000}}); },
       Bytes().U16(43).I16(1).I16(2).I32(1).I32(2).I32(-3).I32(100000).Data()},
      {"Print3of9Barcode", [](auto& f) { f.Print3of9Barcode(1, 2, 3, 4, 5, 6, true, false, QStringLiteral("A1")); },
       Bytes().U16(44).I16(1).I16(2).I16(3).I16(4).I16(5).I16(6).U8(1).U8(0).I32(4).Utf16(QStringLiteral("A1")).Data()},
      {"Print2of5Barcode", [](auto& f) { f.Print2of5Barcode(1, 2, 3, 4, 5, 6, false, true, QString()); },
       Bytes().U16(45).I16(1).I16(2).I16(3).I16(4).I16(5).I16(6).U8(0).U8(1).I32(0).Data()},
      {"WritePrinterInfo", [](auto& f) { f.WritePrinterInfo(TQelFilePrinterInfo()); },
       Bytes().U16(100).U16(1).U16(1).F64(11.0).F64(8.5).U16(100).U16(1).U16(1).I16(-4).U16(2).U16(1).U16(0).U16(2)
           .U8(1).Data()},
      {"primitives",
       [&](auto& f) {
         f.WriteType(70);
         f.WriteSmallInt(-2);
         f.WriteLongInt(-3);
         f.WriteBoolean(true);
         f.WriteRect(RECT{1, 2, 3, 4});
         f.WriteString(QStringLiteral("s"));
         f.WritePChar(QStringLiteral("pq"), 1);
         f.WriteStream(five);
       },
       Bytes().U16(70).I16(-2).I32(-3).U8(1).Rect(1, 2, 3, 4).I32(2).Utf16(QStringLiteral("s")).I32(1)
           .Utf16(QStringLiteral("p")).I32(5).Raw("12345").Data()},
  };
  const QByteArray start = test::FreshSetupBlock() + Bytes().U16(5).Data();
  const QByteArray end = Bytes().U16(6).Data();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray data = PageData(Record(c.write));
    EXPECT_EQ(data.toHex(' '), (start + c.expected + end).toHex(' '));
  }
}

TEST(QelWriterHeader, DescriptionIsStoredWithAtMost100Characters) {
  // The lengths sit around the limit: 100 is stored whole, 101 loses one character, and 0 leaves
  // the field all zero.
  for (const int length : {0, 99, 100, 101, 150, 250}) {
    SCOPED_TRACE(length);
    const QString description(length, u'd');
    const QByteArray file = Record([&](TQelQelFile& f) { f.SetDescription(description); });
    const auto h = TQelFileHeader::Decode(reinterpret_cast<const Byte*>(file.constData()), file.size());
    EXPECT_EQ(h.DescriptionText(), description.left(100));
    EXPECT_EQ(h.Description[100], 0);
    // The field starts after 3 + 4 + 4 + 4 = 15 bytes and has 101 two-byte units, the last of them
    // kept for the closing zero.
    EXPECT_EQ(file.mid(15, 202), Bytes().Utf16(description.left(100), 101).Data());
  }
}

TEST(QelWriterHeader, UserStreamFollowsTheFileLevelSetup) {
  TQelQelFile f;
  const QByteArray file = Record([](TQelQelFile& q) {
    TMemoryStream u;
    u.WriteBytes("0123456789");
    u.SetPosition(0);
    q.SetUserStream(u);
  }, &f);
  // The first 227 bytes of fixed fields and the 22-byte setup come before it; the 14 bytes read
  // are the 4-byte length and the 10 bytes of content.
  EXPECT_EQ(file.mid(227 + 22, 14), Bytes().I32(10).Raw("0123456789").Data());
}

TEST(QelWriterHeader, BeginDocClearsAPreviousDocumentButKeepsAUserStreamSetBeforeTheFirst) {
  TQelQelFile f;
  TMemoryStream u;
  u.WriteBytes("abc");
  u.SetPosition(0);
  f.SetUserStream(u);
  f.BeginDoc();
  EXPECT_EQ(f.UserStream().Size(), 3);
  f.SetFont(Font(QStringLiteral("Arial")), 0, 10);
  f.EndDoc();
  // The stream set before the first run survives that BeginDoc, but it belongs to the first
  // document, so this second call drops it with the objects and selections.
  f.BeginDoc();
  EXPECT_EQ(f.UserStream().Size(), 0);
  EXPECT_EQ(f.ObjectCount(), 0);
  EXPECT_EQ(f.CurrFont(), -1);
  EXPECT_EQ(f.Pages().Count(), 1);
  EXPECT_TRUE(f.Running());
}

TEST(QelWriterLimits, TheObjectTableHoldsWhatSelectRecordsCanAddress) {
  TQelQelFile f;
  f.BeginDoc();
  // Each colour differs, so each call adds an entry. A select stores its index as a signed 16-bit
  // number, which ends at 32767 and so allows 32768 entries.
  for (int i = 0; i < 32768; ++i) f.SetPen(i, 0, 1, 4);
  EXPECT_EQ(f.ObjectCount(), 32768);
  EXPECT_EQ(f.CurrPen(), 32767);
  try {
    f.SetPen(40000, 0, 1, 4);
    FAIL() << "no error";
  } catch (const EQelFileError& e) {
    EXPECT_EQ(e.Message(), QString::fromLatin1(QelFileMsg::TooManyObjects));
  }
  f.SetPen(5, 0, 1, 4);  // an existing pen is still selected
  EXPECT_EQ(f.CurrPen(), 5);
  f.EndDoc();
  TMemoryStream m;
  f.SaveToStream(m);
  TQelQelFile r;
  // The stream is not rewound after the save; loading starts at the beginning by itself.
  r.LoadFromStream(m);
  EXPECT_EQ(r.ObjectCount(), 32768);
  EXPECT_EQ(r.Objects(32767)->LogPen.Color, 32767);
}

TEST(QelWriterLimits, PolygonsAreLimitedToWhatTheCountCanHold) {
  TQelQelFile f;
  f.BeginDoc();
  // The point count is written as a signed 16-bit number, so 32767 points pass and one more is
  // refused.
  EXPECT_NO_THROW(f.PolyDrawType(ptPolygon, std::vector<POINT>(32767)));
  EXPECT_THROW(f.PolyDrawType(ptPolygon, std::vector<POINT>(32768)), EQelFileError);
}

TEST(QelWriterLimits, WritingWithoutADocumentIsRefused) {
  TQelQelFile f;
  EXPECT_THROW(f.Textout(1, 2, QStringLiteral("x")), EQelFileError);
  EXPECT_THROW(f.SetBrush(0, 0), EQelFileError);
  EXPECT_THROW(f.NewPage(), EQelFileError);
  EXPECT_THROW(f.EndDoc(), EQelFileError);
  // The setup block and the reading primitives need page data too.
  TQelPrinterSetup s;
  EXPECT_THROW(s.WriteToQelFile(f), EQelFileError);
  EXPECT_THROW(s.ReadFromQelFile(f), EQelFileError);
  Word w = 0;
  EXPECT_THROW(f.ReadWord(w), EQelFileError);
}

TEST(QelWriterProperties, PageSizeInRecordingPixels) {
  TQelQelFile f;
  EXPECT_EQ(f.PixelsPerInchX(), 96);
  f.SetPixelsPerInchX(300);
  f.SetPixelsPerInchY(200);
  // A default page is 8.5 by 11 inches: 8.5 * 300 = 2550 and 11 * 200 = 2200, so each axis uses
  // its own resolution.
  EXPECT_EQ(f.PageWidth(), 2550);
  EXPECT_EQ(f.PageHeight(), 2200);
  EXPECT_EQ(f.CurrFont(), -1);
  EXPECT_EQ(f.LastBrush(), -1);
  EXPECT_FALSE(f.CreateFile());
}

} // namespace
} // namespace qel

namespace qel {
namespace {

TEST(QelWriterSetupBlock, GoesToTheEndOfThePageDataAndReadsBack) {
  TQelQelFile f;
  f.BeginDoc();
  const Int64 at = f.Stream()->Size();
  f.Stream()->Seek(0, soBeginning);  // a preview reading elsewhere does not matter
  TQelPrinterSetup s;
  s.SetScale(75);
  s.WriteToQelFile(f);
  // Reading begins two bytes into the block, behind its leading code, and then uses up the rest,
  // as the position check at the end shows.
  f.Stream()->Seek(at + 2, soBeginning);
  TQelPrinterSetup r;
  EXPECT_TRUE(r.ReadFromQelFile(f));
  EXPECT_EQ(r.Scale(), 75);
  EXPECT_EQ(f.Stream()->Position(), f.Stream()->Size());
}

TEST(QelWriterSaving, AFileSavedBehindLeadingBytesKeepsItsHeaderLength) {
  TQelQelFile f;
  f.BeginDoc();
  f.Textout(1, 2, QStringLiteral("x"));
  f.EndDoc();
  TMemoryStream plain, behind;
  f.SaveToStream(plain);
  behind.WriteBytes("lead");
  // Here the save starts at offset 4. The header length must be measured from there: taken from
  // the stream's start it would be 4 too large, and the bytes would differ from the plain save.
  f.SaveToStream(behind);
  EXPECT_EQ(behind.Bytes(), QByteArray("lead") + plain.Bytes());
}

} // namespace
} // namespace qel

namespace qel {
namespace {

TEST(QelWriterSaving, SavingLeavesThePageDataPositionWhereAReaderLeftIt) {
  TQelQelFile f;
  f.BeginDoc();
  f.Textout(1, 2, QStringLiteral("x"));
  f.EndDoc();
  f.Stream()->Seek(7, soBeginning);
  TMemoryStream m;
  f.SaveToStream(m);
  // Saving has to read the page data from its start, so the position is put back for whoever else
  // is reading it.
  EXPECT_EQ(f.Stream()->Position(), 7);
}

TEST(QelFileObjectTest, WritesAndReadsItsStoredForm) {
  struct Case {
    TQelQelFileObjectTypes type;
    int size;
  };
  // Just the part for the object's type is stored, though all three are filled in. An aotNone
  // object stores nothing, and reading from the empty stream must give aotNone back.
  for (const Case c : {Case{aotFont, 84}, Case{aotPen, 10}, Case{aotBrush, 7}, Case{aotNone, 0}}) {
    SCOPED_TRACE(c.type);
    TQelQelFileObject o;
    o.ObjectType = c.type;
    o.LogFont.SetNameText(QStringLiteral("A very long face name that does not fit"));
    o.LogFont.Weight = 700;
    o.LogPen.Width = 3;
    o.LogBrush.Style = 7;
    TMemoryStream m;
    o.Write(m);
    EXPECT_EQ(m.Size(), c.size);
    m.SetPosition(0);
    TQelQelFileObject back;
    back.Read(m);
    EXPECT_EQ(back.ObjectType, c.type);
    EXPECT_EQ(back.Bytes(), o.Bytes());
  }
  TQelLogFont lf;
  lf.SetNameText(QStringLiteral("A very long face name that does not fit"));
  // The 39-character name is cut to 31, leaving the last of the 32 units as the closing zero.
  EXPECT_EQ(lf.NameText().size(), 31);
  EXPECT_EQ(lf.Name[31], 0);
}

} // namespace
} // namespace qel
