/*
 * Checks the RTF writer byte for byte: the body it builds up from calls, the font table and the
 * complete file. Text, fonts, paragraphs, borders and frames go into a body held in memory, which
 * the body tests read directly. The document tests let the writer finish and read the file from
 * disk, where the font table, paper and margin words stand before the body. The last tests cover
 * which file names the writer accepts and which existing files it replaces.
 */
#include "engine/WmrRtf.h"
#include "platform/rtl/RtlExceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace qel {
namespace {

// The body's opening: a plain paragraph in the framework's default font, entry 1.
constexpr const char* kStart = "\\pard\\plain \\f1\\fs16 ";

// A file that can't be opened gives the same empty result as an empty one, so a test that cares
// must check for existence itself.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Callers often pass *MakeFont(...) directly. That font is destroyed at the end of the statement,
// so the writer must copy whatever it compares or writes later.
std::unique_ptr<TFont> MakeFont(const QString& name, Integer size, TFontStyles style = {}) {
  auto f = std::make_unique<TFont>();
  f->SetName(name);
  f->SetSize(size);
  f->SetStyle(style);
  return f;
}

struct BodyCase {
  const char* name;
  std::function<void(TWmrRtfFile&)> act;
  // Given without kStart, which the test puts in front.
  const char* expected;  // what follows the opening
};

class RtfBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RtfBody, WritesExactBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TWmrRtfFile rtf(dir.path(), "out.rtf");
  GetParam().act(rtf);
  // Taken while the document is still open: a font group opened by the case has no closing brace
  // yet.
  EXPECT_EQ(rtf.Body(), QByteArray(kStart) + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfBody,
    ::testing::Values(
        BodyCase{"EscapedText", [](TWmrRtfFile& r) { r.TextOut("{}\\"); }, "\\{\\}\\\\"},
        BodyCase{"PageBreakInParagraphStart",
                 [](TWmrRtfFile& r) {
                   // Only notes the break. The word \page comes out with the next paragraph start,
                   // between \pard and the font.
                   r.SetPageBreak(true);
                   r.ParagraphDefault();
                 },
                 "\\pard \\page\\f1\\fs16 "},
        BodyCase{"BoldTenPointOpensGroup",
                 [](TWmrRtfFile& r) { r.SetFont(*MakeFont("Arial", 10, TFontStyles{fsBold})); },
                 "{\\f2\\fs20\\b "},
        BodyCase{"SameFontAgainWritesNothing",
                 [](TWmrRtfFile& r) {
                   // RTF counts font sizes in half points, so 10 points become \fs20. The number
                   // is \f2 because the default font holds entry 1.
                   r.SetFont(*MakeFont("Arial", 10, TFontStyles{fsBold}));
                   r.TextOut("x");
                   // A different object with equal properties: fonts are compared by content, and
                   // no second group is opened.
                   r.SetFont(*MakeFont("Arial", 10, TFontStyles{fsBold}));
                 },
                 "{\\f2\\fs20\\b x"},
        BodyCase{"FontChangeClosesPreviousGroup",
                 [](TWmrRtfFile& r) {
                   r.SetFont(*MakeFont("Arial", 10));
                   // The open group must be closed first, or the groups would nest. Both use \f2,
                   // since only size and style differ.
                   r.SetFont(*MakeFont("Arial", 12, TFontStyles{fsItalic, fsUnderline}));
                 },
                 "{\\f2\\fs20 }{\\f2\\fs24\\i\\ul "},
        BodyCase{"ParagraphStartClosesFontGroup",
                 [](TWmrRtfFile& r) {
                   r.SetFont(*MakeFont("Arial", 10));
                   r.Tab();
                   r.TextOut("a");
                   r.NewParagraph();
                   // The group outlives the \par of NewParagraph and is closed here, before \pard,
                   // so that the new paragraph starts in the default font.
                   r.ParagraphDefault();
                 },
                 "{\\f2\\fs20 \\tab a\\par }\\pard\\f1\\fs16 "},
        BodyCase{"BoxBorderClosedByEmptyParagraph",
                 [](TWmrRtfFile& r) {
                   r.StartBorder();
                   r.ParagraphDefault();
                   // A box lasts until a paragraph without it follows, so the second \pard with
                   // its empty \par is written here.
                   r.EndBorder();
                 },
                 "\\pard\\box\\brdrs \\f1\\fs16 \\pard\\f1\\fs16 \\par "},
        BodyCase{"BottomBorderNeedsNoClosingParagraph",
                 [](TWmrRtfFile& r) {
                   r.SetBorderType(rbtBottom);
                   r.StartBorder();
                   r.ParagraphDefault();
                   // Writes nothing for a bottom border, in contrast to the box above.
                   r.EndBorder();
                 },
                 "\\pard\\brdrb\\brdrs \\f1\\fs16 "},
        BodyCase{"TabStops",
                 [](TWmrRtfFile& r) {
                   r.DefineTab(100, TWmrTabAlignment::taLeft);
                   // A negative position is passed on as it is. The alignment word stands before
                   // \tx; a left tab, the RTF default, has none.
                   r.DefineTab(-5, TWmrTabAlignment::taCenter);
                   r.DefineTab(3000, TWmrTabAlignment::taRight);
                 },
                 "\\tx100 \\tqc\\tx-5 \\tqr\\tx3000 "},
        BodyCase{"PopWithoutOpenGroupWritesNothing", [](TWmrRtfFile& r) { r.PopBrace(); }, ""},
        BodyCase{"Frame",
                 [](TWmrRtfFile& r) {
                   // Positions are written unchanged. The third argument, 0, leaves no word at
                   // all, while the 40 appears as \absh40.
                   r.StartFrame(10, 20, 0, 40);
                   r.EndFrame();
                 },
                 "\\pard\\f1\\fs16 \\posyt\\phmrg\\posx10\\posy20\\absh40\\dxfrtext180\\dfrmtxtx180\\dfrmtxty0 "
                 "\\par \\pard\\f1\\fs16 "}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(RtfFonts, SameDefinitionIsReusedAcrossSizesAndStyles) {
  QTemporaryDir dir;
  TWmrRtfFile rtf(dir.path(), "f.rtf");
  rtf.SetFont(*MakeFont("Arial", 10, TFontStyles{fsBold}));
  rtf.SetFont(*MakeFont("Arial", 14));
  // The default font and one Arial: size and style belong to the text, not to the table entry.
  EXPECT_EQ(rtf.FontCount(), 2);
  EXPECT_EQ(rtf.RtfFont()->Number(), 2);
  rtf.SetFont(*MakeFont("Courier New", 10));
  EXPECT_EQ(rtf.FontCount(), 3);
  rtf.SetFont(*MakeFont(TFont::DefaultName, 20));
  // The default font has been in the table from the start, so asking for it by name finds entry 1
  // again even at another size.
  EXPECT_EQ(rtf.FontCount(), 3);
  EXPECT_EQ(rtf.RtfFont()->Number(), 1);
}

TEST(RtfFonts, OtherPitchIsANewEntry) {
  QTemporaryDir dir;
  TWmrRtfFile rtf(dir.path(), "f.rtf");
  auto fixed = MakeFont("Arial", 10);
  fixed->SetPitch(fpFixed);
  rtf.SetFont(*MakeFont("Arial", 10));
  rtf.SetFont(*fixed);
  // The default font and two Arials, which differ only in pitch; name alone does not identify an
  // entry.
  EXPECT_EQ(rtf.FontCount(), 3);
}

TEST(RtfDocument, WholeFileWithFontTableMarginsAndClosingBraces) {
  QTemporaryDir dir;
  QString path;
  {
    TWmrRtfFile rtf(dir.path(), "doc.rtf");
    path = rtf.FileName();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ReadAll(path), QByteArray());  // filled only at the end
    TWmrPageSetup* ps = rtf.PageSetup();
    // With this size no paper words are written, so the margins follow the font table directly.
    ps->SetSize(psUseCurrent);
    ps->SetOrientation(poLandscape);
    ps->SetLeftMargin(0);
    ps->SetRightMargin(1.0 / 2880);  // half a twip rounds to 0: the word stays bare
    ps->SetTopMargin(3.0 / 2880);    // one and a half rounds to 2
    // One inch is 1440 twips, hence \margb1440.
    ps->SetBottomMargin(1);
    // The semicolon ends a name in the font table and the other two are RTF syntax, so all three
    // must be escaped.
    auto named = MakeFont("Odd;Name}\\", 10, TFontStyles{fsBold});
    named->SetPitch(fpVariable);
    rtf.SetFont(*named);
    rtf.TextOut("Hi");
    // Ends the open font group and then the document, which gives the two braces after "Hi".
    rtf.Close();
  }
  EXPECT_EQ(ReadAll(path), QByteArray("{\\rtf1\\ansi {\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 MS Sans Serif;}"
                                      "{\\f2\\fnil\\fcharset0\\fprq2 Odd\\;Name\\}\\\\;}}"
                                      "\\margl\\margr\\margt2\\margb1440\\landscape "
                                      "\\pard\\plain \\f1\\fs16 {\\f2\\fs20\\b Hi}}"));
}

struct PaperCase {
  const char* name;
  TWmrPaperSize size;
  double width, height;
  const char* expected;  // paper words; the margins follow
};

class RtfPaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(RtfPaper, WritesPaperWords) {
  QTemporaryDir dir;
  QString path;
  {
    // There is no Close in this test: the file gets its content when the writer goes out of scope,
    // so the name is kept outside the block.
    TWmrRtfFile rtf(dir.path(), "p.rtf");
    path = rtf.FileName();
    TWmrPageSetup* ps = rtf.PageSetup();
    ps->SetSize(GetParam().size);
    // Comes after SetSize, which may bring dimensions of its own. In twips, 8.5 * 1440 = 12240 and
    // 11 * 1440 = 15840.
    ps->SetWidth(GetParam().width);
    ps->SetHeight(GetParam().height);
    // Not the code of any size in the rows, Letter being 1, so \psz9 shows that the word is taken
    // from the printer record.
    ps->QelPrinterSetup()->SetPaperSize(9);
    // Zero margins leave the four words without a number, which keeps the expected tail the same
    // for each row.
    for (auto set : {&TWmrPageSetup::SetLeftMargin, &TWmrPageSetup::SetRightMargin, &TWmrPageSetup::SetTopMargin,
                     &TWmrPageSetup::SetBottomMargin})
      (ps->*set)(0);
    ps->SetOrientation(poPortrait);
  }
  const QByteArray file = ReadAll(path);
  const QByteArray head = "{\\rtf1\\ansi {\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 MS Sans Serif;}}";
  ASSERT_TRUE(file.startsWith(head)) << file.constData();
  EXPECT_EQ(file.mid(head.size()), QByteArray(GetParam().expected) + "\\margl\\margr\\margt\\margb " + kStart + "}");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfPaper,
    ::testing::Values(PaperCase{"UseCurrentWritesNothing", psUseCurrent, 8.5, 11, ""},
                      PaperCase{"CustomWritesBothEvenWhenZero", psCustom, 0, 11, "\\paperw0\\paperh15840\\psz9"},
                      PaperCase{"NamedSizeHeightFirst", psLetter, 8.5, 11, "\\paperh15840\\paperw12240\\psz9"}),
    [](const ::testing::TestParamInfo<PaperCase>& info) { return std::string(info.param.name); });

TEST(RtfFileSafety, RelativeNameResolvesAgainstFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("sub");
  // The folder must exist for the detour through it; the writer reports the name with the ".."
  // resolved.
  TWmrRtfFile rtf(dir.path(), "sub/../r.rtf");
  EXPECT_EQ(rtf.FileName(), QDir(dir.path()).filePath("r.rtf"));
}

TEST(RtfFileSafety, RefusesWhatIsNotARegularFile) {
  QTemporaryDir dir;
  const QString victim = QDir(dir.path()).filePath("keep.txt");
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
  }
  // The link has an acceptable name but leads to keep.txt; opening it for writing would overwrite
  // that file.
  ASSERT_TRUE(QFile::link(victim, QDir(dir.path()).filePath("link.rtf")));
  QDir(dir.path()).mkdir("folder.rtf");
  // In turn: a link, a folder, no name, a folder that does not exist, and an existing file whose
  // content is not RTF.
  for (const char* name : {"link.rtf", "folder.rtf", "", "missing/x.rtf", "keep.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(TWmrRtfFile(dir.path(), name), Exception);
  }
  // The text must survive both ways of reaching it, through the link and by its own name.
  EXPECT_EQ(ReadAll(victim), QByteArray("precious"));
}

TEST(RtfFileSafety, ReplacesAnEarlierDocumentOrAnEmptyFile) {
  QTemporaryDir dir;
  // The counterpart to keep.txt above: an existing file may be replaced when it is empty or
  // already begins as RTF.
  for (const char* content : {"", "{\\rtf1\\ansi old}"}) {
    SCOPED_TRACE(content);
    const QString path = QDir(dir.path()).filePath("again.rtf");
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    TWmrRtfFile(dir.path(), "again.rtf").Close();
    EXPECT_TRUE(ReadAll(path).startsWith("{\\rtf1\\ansi {\\fonttbl"));
  }
}

}  // namespace
}  // namespace qel
