/*
 * Feeds short RTF byte strings to ReadRtf and checks the TRichDocument that comes back: its text,
 * the format at a character position, the paragraph ranges and the pictures. A parameterised table
 * covers decoding and skipping, where the text alone tells the result; separate tests cover
 * refusal, deep nesting, font and colour tables, formats and pictures. Positions are indexes into
 * doc.Text, so a paragraph mark or a picture takes one place just as a letter does.
 */
#include "platform/richedit/RtfReader.h"

#include "platform/graphics/Dib.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace qel {
namespace {

struct TextCase {
  const char* Name;
  // Bytes rather than characters, because \bin and the code page cases work on bytes: after "\bin3
  // " the three bytes "}{x" are dropped, braces included, and reading goes on at "b".
  QByteArray Rtf;
  QString Text;
};

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsTheCharacters) {
  const TRichDocument doc = ReadRtf(GetParam().Rtf);
  EXPECT_EQ(doc.Text, GetParam().Text);
  EXPECT_EQ(doc.Length(), GetParam().Text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfText,
    ::testing::Values(
        TextCase{"UnicodeWithItsFallback", R"({\rtf1{\uc1\u233\'e9}})", QStringLiteral("\u00e9")},
        TextCase{"TwoFallbackCharacters", R"({\rtf1\uc2\u8364 ab})", QStringLiteral("\u20ac")},
        TextCase{"NoFallback", R"({\rtf1\uc0\u8364 ab})", QStringLiteral("\u20acab")},
        TextCase{"FallbackEndsAtTheGroup", R"({\rtf1{\uc3\u8364 a}b})", QStringLiteral("\u20acb")},
        TextCase{"NegativeUnicode", R"({\rtf1 \u-4064 x})", QStringLiteral("\uf020")},
        TextCase{"Cp1252Hex", R"({\rtf1\ansi\ansicpg1252 caf\'e9})", QStringLiteral("caf\u00e9")},
        TextCase{"Cp1252QuotesAndEuro", R"({\rtf1\ansi \'93\'80\'94})", QStringLiteral("\u201c\u20ac\u201d")},
        TextCase{"DocumentCodePage1251", R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", QStringLiteral("\u0410\u0431")},
        TextCase{"FontCharsetWins", R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 Arial;}}\f0 \'c0})",
                 QStringLiteral("\u0410")},
        TextCase{"DoubleByteCodePage", R"({\rtf1\ansi\ansicpg932 \'82\'a0})", QStringLiteral("\u3042")},
        TextCase{"StarDestinationSkipped", R"({\rtf1 a{\*\unknown skipped {\b deeper}}b})", QStringLiteral("ab")},
        TextCase{"TablesAndInfoSkipped",
                 R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}{\info{\title T}}x})",
                 QStringLiteral("x")},
        TextCase{"BinarySkippedByItsLength", "{\\rtf1 a\\bin3 }{xb}", QStringLiteral("ab")},
        TextCase{"BinaryLongerThanTheDocument", R"({\rtf1 a\bin99999 xyz})", QStringLiteral("a")},
        TextCase{"ParagraphsTabsAndLineBreaks", R"({\rtf1 a\par b\tab c\line d})", QStringLiteral("a\rb\tc\vd")},
        TextCase{"SpecialSymbols", R"({\rtf1 \~\_\-\{\}\\})", QStringLiteral("\u00a0\u2011{}\\")},
        TextCase{"OverflowingNumbers", R"({\rtf1 a\fs99999999999999999999 b\u99999999999 c})",
                 QStringLiteral("ab\ufffd")},
        TextCase{"TruncatedHex", R"({\rtf1 abc\'e)", QStringLiteral("abc")},
        TextCase{"TruncatedGroup", R"({\rtf1 {\b bold)", QStringLiteral("bold")},
        TextCase{"TruncatedControlWord", R"({\rtf1 x\)", QStringLiteral("x")},
        TextCase{"TextAfterTheDocumentIgnored", R"({\rtf1 x}y)", QStringLiteral("x")},
        TextCase{"FieldResultKept", R"({\rtf1 {\field{\*\fldinst HYPERLINK "u"}{\fldrslt link}}})", QStringLiteral("link")},
        TextCase{"SourceLineEndsIgnored", "{\\rtf1 a\r\nb\\\r\nc}", QStringLiteral("ab\rc")}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RtfReader, RefusesWhatIsNoRtf) {
  EXPECT_THROW(ReadRtf("plain text"), ERtfError);
  EXPECT_THROW(ReadRtf(""), ERtfError);
  EXPECT_THROW(ReadRtf("{\\rt"), ERtfError);
  // White space before the opening brace is accepted; the inputs above lack a complete {\rtf
  // signature and throw instead of giving an empty document.
  EXPECT_NO_THROW(ReadRtf("  \r\n{\\rtf1 x}"));
}

TEST(RtfReader, SurvivesTenThousandNestedGroups) {
  // Bold is switched on in the innermost group and "y" follows after all 10000 are closed, so "y"
  // is plain only if groups over the limit are still counted on the way out.
  const QByteArray closed = "{\\rtf1 " + QByteArray(10000, '{') + "\\b x" + QByteArray(10000, '}') + "y}";
  const TRichDocument doc = ReadRtf(closed);
  EXPECT_EQ(doc.Text, QStringLiteral("xy"));
  // The groups beyond the depth limit share the formatting of the deepest one kept; the
  // document's own group still closes where it should.
  EXPECT_FALSE(doc.FormatAt(1).Bold);
  // The same depth without one closing brace: input that ends inside open groups still yields the
  // text read so far.
  const QByteArray open = "{\\rtf1 " + QByteArray(10000, '{') + "x";
  EXPECT_EQ(ReadRtf(open).Text, QStringLiteral("x"));
}

TEST(RtfReader, FontAndColourTables) {
  // The colour table starts with an empty entry, so red is number 1 and blue number 2, and \cf0
  // goes back to no colour of its own.
  const TRichDocument doc = ReadRtf(
      R"({\rtf1\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman{\*\panose 0}Times New Roman;}})"
      R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;}a\f1\cf2 b\cf0 c\f7 d\cf9 e})");
  ASSERT_EQ(doc.Text, QStringLiteral("abcde"));
  // No \f comes before "a", so its face is the one \deff0 names.
  EXPECT_EQ(doc.FormatAt(0).Face, QStringLiteral("Arial"));
  EXPECT_FALSE(doc.FormatAt(0).Set & TRichCharFormat::cfColor);
  // The nested \panose group stands inside the font entry but must not leak into the face name.
  EXPECT_EQ(doc.FormatAt(1).Face, QStringLiteral("Times New Roman"));
  EXPECT_TRUE(doc.FormatAt(1).Set & TRichCharFormat::cfColor);
  EXPECT_EQ(doc.FormatAt(1).Color, COLORREF(0xFF0000));  // blue, 0x00BBGGRR
  EXPECT_FALSE(doc.FormatAt(2).Set & TRichCharFormat::cfColor);
  // A font or colour the tables do not hold changes nothing.
  EXPECT_EQ(doc.FormatAt(3).Face, QStringLiteral("Times New Roman"));
  EXPECT_FALSE(doc.FormatAt(4).Set & TRichCharFormat::cfColor);
}

TEST(RtfReader, CharacterFormatsFollowGroupsAndPlain) {
  const TRichDocument doc = ReadRtf(R"({\rtf1\fs30 a{\b\i\ul\strike b}c\super d\nosupersub\plain e{\highlight0 f}})");
  ASSERT_EQ(doc.Text, QStringLiteral("abcdef"));
  // \fs counts half points, so 30 means 15 point.
  EXPECT_EQ(doc.FormatAt(0).HalfPoints, 30);
  const TRichCharFormat& b = doc.FormatAt(1);
  EXPECT_TRUE(b.Bold && b.Italic && b.Underline && b.Strike);
  // Closing the group brings back the format saved when it opened.
  EXPECT_FALSE(doc.FormatAt(2).Bold);
  EXPECT_EQ(doc.FormatAt(3).Script, rsSuper);
  EXPECT_EQ(doc.FormatAt(4).Set, 0u);  // \plain: nothing set, the defaults apply
  // \highlight0 means no highlight, so it must not leave a background behind.
  EXPECT_FALSE(doc.FormatAt(5).HasBack);
}

TEST(RtfReader, ParagraphFormats) {
  const TRichDocument doc = ReadRtf(
      R"({\rtf1\deftab360\qc\li720\ri360\fi-200\sb100\sa50\sl-300\tqr\tx2000\tx1000 a\par\pard\qj b\par c})");
  ASSERT_EQ(doc.Paragraphs.size(), 3u);
  EXPECT_EQ(doc.DefaultTab, 360);
  const TRichParaFormat& p = doc.Paragraphs[0].Format;
  EXPECT_EQ(p.Alignment, raCenter);
  EXPECT_EQ(p.LeftIndent, 720);
  EXPECT_EQ(p.RightIndent, 360);
  EXPECT_EQ(p.FirstIndent, -200);
  EXPECT_EQ(p.SpaceBefore, 100);
  EXPECT_EQ(p.SpaceAfter, 50);
  // The sign is kept: in RTF a negative \sl is an exact line height, a positive one a minimum.
  EXPECT_EQ(p.LineSpacing, -300);
  // Tabs come back sorted by position although 2000 was given first, and \tqr affects just the
  // next \tx, so 1000 is a left tab again.
  EXPECT_EQ(p.Tabs, (std::vector<TRichTabStop>{{1000, rtLeft}, {2000, rtRight}}));
  EXPECT_EQ(doc.Paragraphs[1].Format.Alignment, raJustify);
  // \pard clears the indents set for the first paragraph before \qj applies.
  EXPECT_EQ(doc.Paragraphs[1].Format.LeftIndent, 0);
  // "a", its mark, "b" and its mark fill places 0 to 3.
  EXPECT_EQ(doc.Paragraphs[2].Start, 4);
  EXPECT_EQ(doc.Paragraphs[2].End, 5);  // the last paragraph has no mark
}

QByteArray Hex(const QByteArray& bytes) { return bytes.toHex(); }

// The sides differ, so a mix-up of width and height would show in the size checks.
QImage Sample() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  return image;
}

TEST(RtfReader, PicturesOfEachKindBecomeOneObjectCharacter) {
  QByteArray png, jpeg;
  {
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    Sample().save(&b, "PNG");
    QBuffer j(&jpeg);
    j.open(QIODevice::WriteOnly);
    Sample().save(&j, "JPEG");
  }
  const QByteArray dib = EncodeBmp(Sample()).mid(14);  // a packed DIB has no file header
  const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + Hex(png) + "}b" +
                         "{\\*\\shppict{\\pict\\jpegblip " + Hex(jpeg) + "}}{\\nonshppict{\\pict\\wmetafile8 00}}" +
                         "{\\pict\\dibitmap0\\picscalex50 " + Hex(dib) + "}{\\pict\\emfblip 0102}" +
                         "{\\pict\\pngblip 00112233}c}";
  const TRichDocument doc = ReadRtf(rtf);
  // The PNG, the JPEG and the DIB each leave one object character. The \nonshppict copy, the EMF
  // and the PNG with broken data leave nothing, and the text around them stays intact.
  EXPECT_EQ(doc.Text, QStringLiteral("a\ufffcb\ufffc\ufffcc"));
  ASSERT_EQ(doc.Pictures.size(), 3u);
  EXPECT_EQ(doc.Pictures[0].Position, 1);
  EXPECT_EQ(doc.Pictures[0].WidthTwips, 600);
  EXPECT_EQ(doc.Pictures[0].HeightTwips, 300);
  EXPECT_EQ(doc.Pictures[1].WidthTwips, 4 * 15);  // pixels at 96 per inch
  // \picscalex50 halves the natural width: 4 pixels are 60 twips, so 30 remain.
  EXPECT_EQ(doc.Pictures[2].WidthTwips, 2 * 15);
  // Scaling changes the stated size in twips, not the decoded pixels.
  EXPECT_EQ(doc.Pictures[2].Image.size(), QSize(4, 3));
}

} // namespace
} // namespace qel
