/*
 * Loads RTF into a rich edit control and checks how its text is broken into lines, cut into page
 * slices and drawn. Some tests pass the control's document and default attributes to a TRichLayout
 * and examine its lines and pieces, measured in twips, 1440 to the inch. Others call FormatRange
 * with a rectangle and a character range; the position it returns is where the next slice starts.
 * It also writes the bottom it used back into the rectangle, so a caller that goes on to another
 * slice has to set the rectangle again.
 */
#include "platform/richedit/RichEdit.h"

#include "platform/graphics/Graphics.h"
#include "platform/richedit/RichLayout.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/RtlStreams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qel {
namespace {

TComponentPtr<TRichEdit> Load(const QByteArray& rtf) {
  TComponentPtr<TRichEdit> edit(new TRichEdit(nullptr));
  TMemoryStream s;
  s.WriteBytes(rtf);
  // Writing leaves the position behind the last byte, so without this the reader would start at
  // the end.
  s.SetPosition(0);
  edit->LoadFromStream(s);
  return edit;
}

// A long document: paragraphs of changing fonts, sizes, alignments and spacing, a few long words.
QByteArray LongDocument() {
  // Everything is computed from the paragraph number, so each run gets the same text. Paragraph 7
  // is justified, has 60 twips before and 80 after, and uses font 1 at 24 half-points, or 12
  // points.
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2 Courier New;}}"
                   "{\\colortbl;\\red200\\green0\\blue0;}";
  const char* aligns[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
  for (int p = 0; p < 60; ++p) {
    rtf += "\\pard";
    rtf += aligns[p % 4];
    rtf += "\\sb" + QByteArray::number((p % 3) * 60) + "\\sa" + QByteArray::number((p % 2) * 80);
    rtf += "\\f" + QByteArray::number(p % 3) + "\\fs" + QByteArray::number(16 + (p % 5) * 4) + " ";
    // Paragraphs have 12 to 41 words. Words 4, 13, 22 and so on are bold and red, and words 3, 20
    // and 37 are the long ones. Paragraph 7 has 12 + 49 % 30 = 31 words.
    for (int w = 0; w < 12 + (p * 7) % 30; ++w) {
      if (w % 9 == 4) rtf += "{\\b\\cf1 bold" + QByteArray::number(w) + "} ";
      else if (w % 17 == 3) rtf += "averyveryverylongwordthatcannotfitononelineatallreally" + QByteArray::number(p) + " ";
      else rtf += "word" + QByteArray::number(p) + "x" + QByteArray::number(w) + " ";
    }
    rtf += "\\par\n";
  }
  return rtf + "}";
}

// The characters From up to but not including To, and the bottom in twips that FormatRange
// reported for them.
struct Slice {
  Integer From, To, Bottom;
};

// Slices of one inch (at 96 pixels per inch: 0..95 pixels, 0..1439 twips) of a 3-inch column.
std::vector<Slice> SliceAll(TRichEdit& edit, HDC hdc) {
  std::vector<Slice> slices;
  Integer cp = 0;
  while (cp < edit.GetTextLength()) {
    TFormatRange fr;
    fr.hdc = hdc;
    // Set anew in each round, because the call below overwrites rc.bottom. A range end of -1 means
    // up to the end of the text.
    fr.rc = fr.rcPage = RECT{0, 0, 3 * 1440 - 1, 1439};
    fr.chrg = {cp, -1};
    if (hdc) StartPage(hdc);
    // With a zero hdc this only measures, and no page is opened or closed around it.
    const Integer next = edit.FormatRange(&fr);
    if (hdc) EndPage(hdc);
    EXPECT_GT(next, cp) << "no progress at " << cp;
    // The EXPECT above does not stop the test. Without this break a slice that holds nothing would
    // repeat for ever.
    if (next <= cp) break;
    slices.push_back({cp, next, fr.rc.bottom});
    cp = next;
  }
  return slices;
}

// Each slice must start where the last one ended and the final one must end at the text length, so
// no character is lost or repeated.
TEST(RichEditSlices, HoldEveryCharacterOnceAndInOrderOnEveryDevice) {
  auto edit = Load(LongDocument());
  const std::vector<Slice> measured = SliceAll(*edit, 0);
  ASSERT_GT(measured.size(), 10u);
  Integer expect = 0;
  for (const Slice& s : measured) {
    EXPECT_EQ(s.From, expect);
    EXPECT_LE(s.Bottom, 1439);
    expect = s.To;
  }
  EXPECT_EQ(expect, edit->GetTextLength());

  HDC raster = CreateRasterDC(3 * 96, 96, 96, 96);
  // Slicing the same control again on the same device must not be affected by the passes before
  // it.
  EXPECT_EQ(SliceAll(*edit, raster).size(), measured.size());
  const std::vector<Slice> onRaster = SliceAll(*edit, raster);
  DeleteDC(raster);
  QTemporaryDir dir;
  PdfPageSetup setup;
  // 600 dpi against 96 on the raster device. Breaks must not depend on the device, or pages
  // counted by measuring would differ from those printed.
  setup.DpiX = setup.DpiY = 600;
  HDC pdf = CreatePdfDC(dir.filePath(QStringLiteral("slices.pdf")), setup);
  StartDoc(pdf, QStringLiteral("slices"));
  const std::vector<Slice> onPdf = SliceAll(*edit, pdf);
  EndDoc(pdf);
  DeleteDC(pdf);
  // The loop below indexes all three lists by the same number, so unequal lengths have to end the
  // test here.
  ASSERT_EQ(onRaster.size(), measured.size());
  ASSERT_EQ(onPdf.size(), measured.size());
  for (size_t i = 0; i < measured.size(); ++i) {
    EXPECT_EQ(onRaster[i].To, measured[i].To) << i;
    EXPECT_EQ(onPdf[i].To, measured[i].To) << i;
  }
}

// The text of all drawing calls is joined in call order. A word that is missing, drawn twice or
// out of order makes the strings differ.
TEST(RichEditSlices, DrawnTextIsTheTextOfTheSlices) {
  auto edit = Load(LongDocument());
  HDC rec = CreateRecordingDC(DeviceCaps::Surface(3 * 600, 600, 600, 600));
  const std::vector<Slice> slices = SliceAll(*edit, rec);
  QString drawn;
  for (const GdiCall& c : DeviceOfDCAs<RecordingDevice>(rec)->Calls())
    if (c.Name == QStringLiteral("ExtTextOut")) drawn += c.Text;
  // The calls are read before this, as the recording device goes with its DC.
  DeleteDC(rec);
  QString expected = edit->PlainText();
  // Spaces and paragraph marks do not appear in the drawn text, so they are taken out of the
  // expected text as well.
  expected.remove(QLatin1Char(' '));
  expected.remove(QChar(kRichParagraphMark));
  EXPECT_EQ(drawn, expected);
}

TEST(RichEditLayout, LinesStayInsideTheWidthAndJustifiedLinesReachTheRightEdge) {
  auto edit = Load(LongDocument());
  const TRichDocument& doc = edit->Document();
  const Integer width = 3 * 1440;
  TRichLayout layout(doc, edit->DefAttributes(), width);
  int justified = 0;
  for (const TRichLine& line : layout.Lines()) {
    Integer end = 0;
    int words = 0;
    for (const TRichPiece& p : line.Pieces)
      if (p.Kind == TRichPieceKind::Text) {
        end = std::max(end, p.X + p.Width);
        ++words;
      }
    // A single word may be wider than the column, so only lines of several words are held to the
    // width.
    if (words > 1) {
      EXPECT_LE(end, width) << doc.Text.mid(line.Start, line.End - line.Start).toStdString();
    }
    const TRichParagraph* para = nullptr;
    // Finds the paragraph that holds the line's first character; its end is exclusive.
    for (const TRichParagraph& p : doc.Paragraphs)
      if (line.Start >= p.Start && line.Start < p.End) para = &p;
    ASSERT_NE(para, nullptr);
    const bool endsParagraph = line.End == para->End;
    if (para->Format.Alignment == raJustify && words > 1) {
      // The last line of a justified paragraph is not stretched and here stays more than 200 twips
      // short of the edge. The other lines must reach 4320 exactly.
      if (endsParagraph) {
        EXPECT_LT(end, width - 200);
      } else {
        EXPECT_EQ(end, width);
        ++justified;
      }
    }
    if (para->Format.Alignment == raRight && words > 0) {
      EXPECT_EQ(end, width);
    }
  }
  // Makes sure that the justified case was really met, since the loop would also pass without one.
  EXPECT_GT(justified, 5);
}

TEST(RichEditLayout, RightAndCentredTabs) {
  // \tqr and \tqc apply to the \tx that follows them: 4000 is a right stop, 6000 a centre stop and
  // 8000 a plain left one. The fifth word has no stop left and goes to 12 * 720 = 8640, as 11 *
  // 720 = 7920 is already passed.
  auto edit = Load(R"({\rtf1\tqr\tx4000\tqc\tx6000\tx8000 a\tab b\tab c\tab d\tab ee})");
  TRichLayout layout(edit->Document(), edit->DefAttributes(), 10000);
  ASSERT_EQ(layout.Lines().size(), 1u);
  std::vector<TRichPiece> words;
  for (const TRichPiece& p : layout.Lines()[0].Pieces)
    if (p.Kind == TRichPieceKind::Text) words.push_back(p);
  ASSERT_EQ(words.size(), 5u);
  EXPECT_EQ(words[1].X + words[1].Width, 4000);                // b ends at the right tab
  EXPECT_LE(std::abs(words[2].X + words[2].Width / 2 - 6000), 1);  // c is centred on its tab
  EXPECT_EQ(words[3].X, 8000);
  EXPECT_EQ(words[4].X, 8640);  // behind the last stop: the next multiple of the default 720
}

// The rectangle is 50 twips high and 24-point text needs far more. The start comes back unchanged,
// and the bottom is one less than the top, which means an empty height as edges are inclusive.
TEST(RichEditFormatRange, NothingFitsGivesTheStartAndNoHeight) {
  auto edit = Load(R"({\rtf1\fs48 tall text})");
  TFormatRange fr;
  fr.rc = RECT{0, 100, 2000, 150};
  fr.chrg = {0, -1};
  EXPECT_EQ(edit->FormatRange(&fr), 0);
  EXPECT_EQ(fr.rc.bottom, 99);
}

TEST(RichEditFormatRange, StopsAtTheEndOfTheRangeAndStartsMidParagraph) {
  auto edit = Load(R"({\rtf1 one two three four five six seven eight nine ten\par end})");
  TFormatRange fr;
  fr.rc = RECT{0, 0, 1440, 14400};
  // "one two" has 7 characters, so the range ends there although the rectangle has plenty of room.
  // The second call starts at the space behind "two".
  fr.chrg = {0, 7};
  EXPECT_EQ(edit->FormatRange(&fr), 7);
  fr.rc = RECT{0, 0, 1440, 14400};
  fr.chrg = {7, -1};
  EXPECT_EQ(edit->FormatRange(&fr), edit->GetTextLength());
  // Starting at the end of the text is allowed and returns the same position.
  fr.chrg = {edit->GetTextLength(), -1};
  EXPECT_EQ(edit->FormatRange(&fr), edit->GetTextLength());
}

TEST(RichEditFormatRange, DrawsOnlyTheCharactersOfTheRange) {
  auto edit = Load(R"({\rtf1 alpha beta gamma})");
  HDC rec = CreateRecordingDC(DeviceCaps::Surface(1000, 1000, 96, 96));
  TFormatRange fr;
  fr.hdc = rec;
  fr.rc = RECT{1440, 1440, 1440 * 5, 1440 * 3};
  // Counted from 0, characters 8 to 12 are "ta ga", the end of "beta" and the start of "gamma".
  // Both words are cut and the space is not drawn.
  fr.chrg = {8, 13};
  EXPECT_EQ(edit->FormatRange(&fr), 13);
  QStringList texts;
  int x = -1, y = -1;
  for (const GdiCall& c : DeviceOfDCAs<RecordingDevice>(rec)->Calls())
    if (c.Name == QStringLiteral("ExtTextOut")) {
      texts << c.Text;
      // Overwritten by every text call, so the checks below see the position of the last piece,
      // "ga".
      x = c.Args[0];
      y = c.Args[1];
    }
  DeleteDC(rec);
  EXPECT_EQ(texts, (QStringList{QStringLiteral("ta"), QStringLiteral("ga")}));
  EXPECT_GT(x, 96);   // inside the rectangle, one inch in
  EXPECT_GT(y, 96);
}

// \fs20 fixes the size of the second piece at 20 half-points, while the default of 30 points
// becomes 60. Bold is mentioned nowhere in the RTF, so the default supplies it to both pieces.
TEST(RichEditDefaults, TheDefaultFontReachesOnlyWhatTheDocumentLeavesUnset) {
  auto edit = Load(R"({\rtf1 plain {\fs20\f0 sized}})");
  TFont big;
  big.SetName(QStringLiteral("Courier New"));
  big.SetSize(30);
  big.SetStyle(TFontStyles{fsBold});
  edit->SetDefAttributes(big);
  TRichLayout layout(edit->Document(), edit->DefAttributes(), 20000);
  ASSERT_EQ(layout.Lines().size(), 1u);
  const auto& pieces = layout.Lines()[0].Pieces;
  // A piece stores only an index into the layout's font list.
  const TRichFont& plain = layout.Fonts()[static_cast<size_t>(pieces.front().Font)];
  const TRichFont& sized = layout.Fonts()[static_cast<size_t>(pieces.back().Font)];
  EXPECT_EQ(plain.Format.HalfPoints, 60);
  EXPECT_EQ(plain.Format.Face, QStringLiteral("Courier New"));
  EXPECT_TRUE(plain.Format.Bold);
  EXPECT_EQ(sized.Format.HalfPoints, 20);
  EXPECT_TRUE(sized.Format.Bold);  // the document did not say
}

TEST(RichEditText, LengthCountsMarksTabsAndPicturesAsOne) {
  // a, \par, b, \tab, c, \line and the character 233 make 7. The question mark is the substitute
  // for readers without Unicode and is skipped.
  auto edit = Load(R"({\rtf1 a\par b\tab c\line \u233 ?})");
  EXPECT_EQ(edit->GetTextLength(), 7);
  EXPECT_THROW(Load("not rtf"), ERtfError);
}

TEST(RichEditLayout, LineSpacingAndParagraphSpace) {
  // A negative \sl is an exact height, 600 twips whatever the font. With \slmult1 the value counts
  // in units of 240, so 480 is double. Each \pard resets the spacing; without the second one the
  // last line would be double too and could not serve as the single height.
  auto edit = Load(R"({\rtf1\sl-600 exact\par\pard\sl480\slmult1 double\par\pard\sb200\sa100 spaced})");
  TRichLayout layout(edit->Document(), edit->DefAttributes(), 10000);
  ASSERT_EQ(layout.Lines().size(), 3u);
  EXPECT_EQ(layout.Lines()[0].Height(), 600);
  const TRichLine& single = layout.Lines()[2];
  // The last paragraph has space before and after it, yet its height is still half the double
  // line: the space is kept apart from Height().
  EXPECT_EQ(layout.Lines()[1].Height(), 2 * single.Height());
  EXPECT_EQ(single.SpaceBefore, 200);
  EXPECT_EQ(single.SpaceAfter, 100);
}

} // namespace
} // namespace qel
