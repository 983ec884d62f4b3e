/*
 * Checks that rich text can be cut into page-sized slices and drawn piece by piece without losing
 * or repeating a character. A typical test loads a small RTF text, sets a resolution and an output
 * rectangle in pixels, and then reads the measured count and height or draws to a device.
 * MeasureAndDraw runs the full loop: one drawer measures from its position, a second draws that
 * range, and the first moves on by the count. The resolution has to be set before measuring, since
 * a drawer without one throws.
 */
#include "output/QelRtfP.h"

#include "platform/graphics/Graphics.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/RtlStreams.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Gives 40 paragraphs of 25 to 35 words that cycle through justified, centred and small
// second-font text, so the slices meet differing line heights and alignments. Words such as w3_12
// carry the paragraph and word number, so a lost or repeated piece shows up in a comparison.
QByteArray LongRtf() {
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}";
  for (int p = 0; p < 40; ++p) {
    rtf += p % 3 == 0 ? "\\pard\\qj\\sa120 " : p % 3 == 1 ? "\\pard\\qc\\fs28 " : "\\pard\\f1\\fs20 ";
    for (int w = 0; w < 25 + p % 11; ++w) rtf += "w" + QByteArray::number(p) + "_" + QByteArray::number(w) + " ";
    rtf += "\\par\n";
  }
  return rtf + "}";
}

void Load(TQelRtfDraw& d, const QByteArray& rtf) {
  TMemoryStream s;
  s.WriteBytes(rtf);  // left at its end: the drawer rewinds it
  d.LoadFromStream(s);
}

struct TwipsCase {
  const char* Name;
  Integer Ppi;
  RECT Pixels;
  RECT Twips;
};

class QelRtfTwips : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(QelRtfTwips, RectanglesIncludeBothEdges) {
  TQelRtfDraw d;
  d.SetPixelsPerInchX(GetParam().Ppi);
  d.SetPixelsPerInchY(GetParam().Ppi);
  const RECT t = d.TwipsRect(GetParam().Pixels);
  const RECT& e = GetParam().Twips;
  EXPECT_EQ(t.left, e.left);
  EXPECT_EQ(t.top, e.top);
  EXPECT_EQ(t.right, e.right);
  EXPECT_EQ(t.bottom, e.bottom);
}

// Right and bottom name the last pixel inside, so the conversion goes through the edge after it:
// at 96 per inch pixel 191 gives 192 * 15 - 1 = 2879, while left 96 gives 96 * 15 = 1440.
INSTANTIATE_TEST_SUITE_P(Rects, QelRtfTwips,
                         ::testing::Values(TwipsCase{"OneInchAt96", 96, {0, 0, 95, 95}, {0, 0, 1439, 1439}},
                                           TwipsCase{"OneInchAt600", 600, {0, 0, 599, 599}, {0, 0, 1439, 1439}},
                                           TwipsCase{"Offset", 96, {96, 48, 191, 95}, {1440, 720, 2879, 1439}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Measures slices of one inch and draws each with a drawer of its own, as the canvas and the
// page-file player do, on the given device; gives the first character of every slice.
std::vector<Integer> MeasureAndDraw(HDC hdc, Integer ppi, const QByteArray& rtf) {
  // The measuring drawer gets no device handle; its results come from the resolution and
  // rectangle, which is why they can be compared between devices.
  TQelRtfDraw measure;
  Load(measure, rtf);
  measure.SetPixelsPerInchX(ppi);
  measure.SetPixelsPerInchY(ppi);
  const RECT out{0, 0, 3 * ppi - 1, ppi - 1};
  measure.SetOutRect(out);
  std::vector<Integer> starts;
  int guard = 0;
  while (measure.Position() < measure.TextLength() && ++guard < 1000) {
    const Integer count = measure.PrintCount();
    EXPECT_GT(count, 0);
    if (count <= 0) break;
    EXPECT_GT(measure.Height(), 0);
    EXPECT_LE(measure.Height(), out.bottom - out.top - 1);
    starts.push_back(measure.Position());
    StartPage(hdc);
    TQelRtfDraw draw;
    Load(draw, rtf);
    draw.SetPixelsPerInchX(ppi);
    draw.SetPixelsPerInchY(ppi);
    draw.SetOutRect(out);
    draw.SetRangeStart(measure.Position());
    draw.SetRangeEnd(measure.Position() + count);
    draw.SetHandle(hdc);
    draw.Print();
    EndPage(hdc);
    // Print leaves the drawer at the end of its range, so both drawers have to agree on where the
    // slice stops.
    EXPECT_EQ(draw.Position(), measure.Position() + count);
    measure.SetPosition(measure.Position() + count);
  }
  EXPECT_EQ(measure.Position(), measure.TextLength());
  return starts;
}

TEST(QelRtfDrawSlices, EveryCharacterOnceInOrderOnScreenAndOnA600DpiPdf) {
  HDC raster = CreateRasterDC(3 * 96, 96, 96, 96);
  const std::vector<Integer> onScreen = MeasureAndDraw(raster, 96, LongRtf());
  DeleteDC(raster);
  QTemporaryDir dir;
  PdfPageSetup setup;
  setup.DpiX = setup.DpiY = 600;
  HDC pdf = CreatePdfDC(dir.filePath(QStringLiteral("rtf.pdf")), setup);
  StartDoc(pdf, QStringLiteral("rtf"));
  const std::vector<Integer> onPdf = MeasureAndDraw(pdf, 600, LongRtf());
  EndDoc(pdf);
  DeleteDC(pdf);
  EXPECT_GT(onScreen.size(), 5u);
  // The slices have to start at the same characters at 96 and 600 per inch, so that a page on
  // screen holds the same text as in the PDF.
  EXPECT_EQ(onScreen, onPdf);
}

TEST(QelRtfDrawSlices, TheDrawnTextIsTheWholeTextInOrder) {
  HDC rec = CreateRecordingDC(DeviceCaps::Printer(5100, 6600, 600, 600));
  MeasureAndDraw(rec, 600, LongRtf());
  QString drawn;
  for (const GdiCall& c : DeviceOfDCAs<RecordingDevice>(rec)->Calls())
    if (c.Name == QStringLiteral("ExtTextOut")) drawn += c.Text;
  DeleteDC(rec);
  QString expected = ReadRtf(LongRtf()).Text;
  // The recorded text calls are expected to hold no blanks or carriage returns, so these are taken
  // out of the source text before comparing.
  expected.remove(QLatin1Char(' '));
  expected.remove(QLatin1Char('\r'));
  EXPECT_EQ(drawn, expected);
}

TEST(QelRtfDraw, PrintMovesPositionAndTheNextReadMeasuresTheNextSlice) {
  TQelRtfDraw d;
  Load(d, LongRtf());
  d.SetPixelsPerInchX(96);
  d.SetPixelsPerInchY(96);
  d.SetOutRect(RECT{0, 0, 287, 95});
  const Integer first = d.PrintCount();
  ASSERT_GT(first, 0);
  HDC rec = CreateRecordingDC(DeviceCaps::Surface(400, 400));
  d.SetHandle(rec);
  d.SetRangeEnd(first);
  d.Print();
  EXPECT_EQ(d.Position(), first);
  // -1 lifts the end of the range, so the later Print may run past the measured second slice.
  d.SetRangeEnd(-1);
  EXPECT_GT(d.PrintCount(), 0);
  const Integer second = d.PrintCount();
  d.Print();  // up to 5000 twips past the bottom, bounded by nothing but the text here
  EXPECT_GT(d.Position(), first + second);
  DeleteDC(rec);
}

TEST(QelRtfDraw, AtTheEndNothingIsMeasuredOrDrawn) {
  TQelRtfDraw d;
  Load(d, "{\\rtf1 abc}");
  d.SetPixelsPerInchX(96);
  d.SetPixelsPerInchY(96);
  d.SetOutRect(RECT{0, 0, 287, 95});
  d.SetPosition(3);
  EXPECT_EQ(d.Height(), 0);
  EXPECT_EQ(d.PrintCount(), 0);
  HDC rec = CreateRecordingDC();
  d.SetHandle(rec);
  d.Print();
  EXPECT_EQ(d.Position(), 3);
  EXPECT_TRUE(RecordedCalls(rec).filter(QStringLiteral("ExtTextOut")).isEmpty());
  DeleteDC(rec);
}

TEST(QelRtfDraw, ASliceThatFitsNothingEndsWithNothing) {
  TQelRtfDraw d;
  Load(d, "{\\rtf1\\fs72 tall}");
  // The font size is in half points: 36 points are 48 pixels at 96 per inch, far more than the 11
  // pixel rows of the rectangle.
  d.SetPixelsPerInchX(96);
  d.SetPixelsPerInchY(96);
  d.SetOutRect(RECT{0, 0, 287, 10});
  EXPECT_EQ(d.PrintCount(), 0);
  EXPECT_EQ(d.Height(), 0);
}

TEST(QelRtfDraw, TextLengthCountsCharactersNotBytes) {
  TQelRtfDraw d;
  // Under code page 932 the four escaped bytes form two characters; with the paragraph end and the
  // x that makes 4.
  Load(d, "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2\\par x}");
  EXPECT_EQ(d.TextLength(), 4);
}

TEST(QelRtfDraw, MeasuringWithoutAResolutionIsRefused) {
  TQelRtfDraw d;
  Load(d, "{\\rtf1 abc}");
  d.SetOutRect(RECT{0, 0, 95, 95});
  EXPECT_THROW(d.Height(), EInvalidOperation);
}

TEST(QelRtfDraw, PrintersGetTheTextModeAndKeepTheirOwnState) {
  TQelRtfDraw d;
  Load(d, "{\\rtf1 abc}");
  d.SetPixelsPerInchX(600);
  d.SetPixelsPerInchY(600);
  d.SetOutRect(RECT{600, 600, 1799, 1199});
  HDC rec = CreateRecordingDC(DeviceCaps::Printer(5100, 6600, 600, 600));
  SetMapMode(rec, MM_LOMETRIC);
  d.SetHandle(rec);
  d.Print();
  EXPECT_EQ(GetMapMode(rec), MM_LOMETRIC);
  int x = -1;
  for (const GdiCall& c : DeviceOfDCAs<RecordingDevice>(rec)->Calls())
    if (c.Name == QStringLiteral("ExtTextOut")) x = c.Args[0];
  EXPECT_EQ(x, 600);  // one inch in at 600 device pixels per inch
  DeleteDC(rec);
}

TEST(QelRtfDraw, TheDefaultFontAppliesWhenAsked) {
  auto heightWith = [](bool setDefault) {
    TQelRtfDraw d;
    Load(d, "{\\rtf1 plain text}");
    d.SetPixelsPerInchX(96);
    d.SetPixelsPerInchY(96);
    d.SetOutRect(RECT{0, 0, 959, 959});
    TFont big;
    big.SetSize(36);
    // The font is set in both runs, so the flag alone decides whether 36 points replace the size
    // the text would otherwise get.
    d.SetFont(&big);
    d.SetDefaultFont = setDefault;
    return d.Height();
  };
  EXPECT_GT(heightWith(true), 2 * heightWith(false));
}

TEST(QelRtfDraw, ResetEmptiesEverything) {
  TQelRtfDraw d;
  Load(d, "{\\rtf1 abc}");
  d.SetPixelsPerInchX(96);
  d.SetRangeStart(2);
  d.SetDefaultFont = true;
  d.Reset();
  EXPECT_EQ(d.TextLength(), 0);
  EXPECT_EQ(d.PixelsPerInchX(), 0);
  EXPECT_EQ(d.RangeStart(), -1);
  EXPECT_FALSE(d.SetDefaultFont);
}

} // namespace
} // namespace qel
