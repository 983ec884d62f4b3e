/*
 * Gives text to a TQelMemo and checks how it is broken into lines and tab parts, where each part
 * is placed, and which lines are stretched. Text goes in through a stream, UpdateMemo or Print
 * lays it out, and line counts and heights are read after that; ParseString splits a single line
 * without either. Print is mostly pointed at a canvas that records its calls, so expected
 * positions can be compared as numbers. One test prints through the real canvas into an image and
 * measures the pixels instead.
 */
#include "output/QelMemoU.h"

#include "output/QelCanvas.h"

#include "platform/controls/Forms.h"
#include "platform/edit/Memo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlMath.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// What the memo asked the canvas to do, one entry a call.
struct CanvasCall {
  // Name decides which other fields count: Textout fills X, Y and Text, SetTextAlign fills Align,
  // and the rest keep their defaults. TextJustify is stored by position, so the first seven fields
  // must keep their order, and Align must stay behind them.
  QString Name;
  RECT Rect{};
  Integer X = 0, Y = 0;
  QString Text;
  bool EndParagraph = false;
  RECT Full{};
  Word Align = 0;
};

// Stands in for the drawing canvas: the overrides append to Calls and draw nothing. Calls keeps
// the order in which the memo made them, across all kinds of call.
class RecordingCanvas : public TQelMemoCanvas {
public:
  void SetFont(const TFont&) override {
    CanvasCall c;
    c.Name = QStringLiteral("SetFont");
    Calls.push_back(c);
  }
  void SetTextAlign(Word flags) override {
    CanvasCall c;
    c.Name = QStringLiteral("SetTextAlign");
    c.Align = flags;
    Calls.push_back(c);
  }
  void Textout(Integer x, Integer y, const QString& text) override {
    CanvasCall c;
    c.Name = QStringLiteral("Textout");
    c.X = x;
    c.Y = y;
    c.Text = text;
    Calls.push_back(c);
  }
  void TextJustify(const RECT& rect, Integer x, Integer y, const QString& text, bool endParagraph,
                   const RECT& full) override {
    Calls.push_back({QStringLiteral("TextJustify"), rect, x, y, text, endParagraph, full});
  }
  // Copies of the text calls alone, in drawing order. With font and alignment calls left out, the
  // index is the number of the printed part, which equals the line number where lines have no
  // tabs.
  std::vector<CanvasCall> Drawn() const {
    std::vector<CanvasCall> d;
    for (const CanvasCall& c : Calls)
      if (c.Name == QStringLiteral("Textout") || c.Name == QStringLiteral("TextJustify")) d.push_back(c);
    return d;
  }
  std::vector<CanvasCall> Calls;
};

// The little-endian mark in front makes the memo read the bytes as UTF-16, so tests can use any
// character. The stream ends with this function while the layout comes later, so the memo has to
// hold its own copy. Empty text still sends the two mark bytes.
void SetText(TQelMemo& memo, const QString& text) {
  TMemoryStream s;
  s.WriteBytes(QByteArray("\xFF\xFE", 2) + EncodeUtf16(text, false));
  memo.SetMemoStream(s);
}

// Liberation Mono at an em of 80 pixels: every character advances 48 pixels, one tab-grid step
// at 96 pixels per inch.
void UseMonoFont(TQelMemo& memo) {
  // 60 points are 60 * 96 / 72 = 80 pixels at 96 per inch, so the 48-pixel advance holds only for
  // a memo set to that resolution.
  TFont f;
  f.SetName(QStringLiteral("Courier New"));
  f.SetSize(60);
  memo.SetFont(&f);
}

TEST(QelMemoLayout, LineHeightIsTheCellHeightTimesThePercentage) {
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  TFont f;
  f.SetName(QStringLiteral("Arial"));
  f.SetSize(10);
  memo.SetFont(&f);
  memo.SetWrapHeightPercent(150);
  SetText(memo, QStringLiteral("x"));
  memo.UpdateMemo();
  TFont at96;
  at96.Assign(&f);
  at96.SetPixelsPerInch(96);
  // The size is set after the resolution so that the height comes out for 96 per inch: 10 * 96 /
  // 72 is 13.3, hence -13, negative because it is the em height and not the cell height.
  at96.SetSize(10);
  EXPECT_EQ(at96.Height(), -13);
  HDC dc = CreateInfoDC(DeviceCaps::Surface(10, 10));
  HGDIOBJ old = SelectObject(dc, at96.Handle());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(memo.LineHeight(), MulDiv(tm.tmHeight, 150, 100));
  EXPECT_GT(memo.LineHeight(), tm.tmHeight);
}

// At one pixel per inch the half-inch grid would round down to 0, and a quarter of a tiny cell
// could too. Both need a lower limit of 1, or tab stops would not advance and lines would lie on
// top of each other.
TEST(QelMemoLayout, TinyFontsAndResolutionsKeepALineAndAGridOfOnePixel) {
  TQelMemo memo;
  memo.SetPixelsPerInch(1);
  TFont f;
  f.SetSize(1);
  memo.SetFont(&f);
  memo.SetWrapHeightPercent(25);
  SetText(memo, QStringLiteral("a\tb\tc"));
  memo.UpdateMemo();
  EXPECT_GE(memo.LineHeight(), 1);
  EXPECT_EQ(memo.PrintHeight(), memo.MemoLines() * memo.LineHeight());
  memo.ParseString(QStringLiteral("a\tb\tc"));
  EXPECT_EQ(memo.Parts().size(), 3u);
}

// With a cell of 15 pixels, for example, this percentage would give 300,000,000 pixels a line and
// 3,000,000,000 for ten lines, more than a signed 32-bit number holds. The exact limit is left
// open; the heights just have to stay positive.
TEST(QelMemoLayout, AHugeHeightPercentageStaysInRange) {
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  memo.SetWrapHeightPercent(2000000000);
  SetText(memo, QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj"));
  RecordingCanvas canvas;
  memo.Print(canvas, 0, 0);
  EXPECT_GE(memo.LineHeight(), 1);
  EXPECT_EQ(memo.MemoLines(), 10);
  EXPECT_GT(memo.PrintHeight(), 0);
}

struct GridCase {
  const char* Name;
  QString Line;
  std::vector<Integer> Positions;
  std::vector<QString> Texts;
};

class QelMemoTabGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(QelMemoTabGrid, PartsStartOnTheHalfInchBehindThePreviousPart) {
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  UseMonoFont(memo);
  memo.ParseString(GetParam().Line);
  std::vector<Integer> positions;
  std::vector<QString> texts;
  for (const auto& p : memo.Parts()) {
    positions.push_back(p->Pos);
    texts.push_back(p->Text);
    EXPECT_EQ(p->Width, 48 * p->Text.size());
  }
  EXPECT_EQ(positions, GetParam().Positions);
  EXPECT_EQ(texts, GetParam().Texts);
  // An empty line has no last part to ask, so its length is taken as 0.
  const Integer end = memo.Parts().empty() ? 0 : memo.Parts().back()->Pos + memo.Parts().back()->Width;
  EXPECT_EQ(memo.TextLen(), end);
}

// The grid step is 48, and a part starts at (end / 48 + 1) * 48, where end is the right edge of
// the part before it. "x" ends at 48, exactly on the grid, and still moves on to 96; "xxx" ends at
// 144 and gives 192. An empty part has no width but takes a step of its own, hence 96 and 144 in
// "a\t\tb".
INSTANTIATE_TEST_SUITE_P(
    Lines, QelMemoTabGrid,
    ::testing::Values(
        GridCase{"PartEndingOnTheGridGoesToTheNextLine", QStringLiteral("x\ty"), {0, 96}, {"x", "y"}},
        GridCase{"PartPastTheGrid", QStringLiteral("xxx\ty"), {0, 192}, {"xxx", "y"}},
        GridCase{"TwoTabsMakeAnEmptyPart", QStringLiteral("a\t\tb"), {0, 96, 144}, {"a", "", "b"}},
        GridCase{"LeadingTab", QStringLiteral("\ta"), {0, 48}, {"", "a"}},
        GridCase{"TrailingTabMakesNoPart", QStringLiteral("a\t"), {0}, {"a"}},
        GridCase{"NoCharactersNoParts", QString(), {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Empty parts have no width, so the stops are 300 and 600 whatever the font.
TEST(QelMemoTabGrid, TheGridIsHalfAnInch) {
  TQelMemo memo;
  memo.SetPixelsPerInch(600);
  memo.ParseString(QStringLiteral("\t\tx"));
  ASSERT_EQ(memo.Parts().size(), 3u);
  EXPECT_EQ(memo.Parts()[1]->Pos, 300);
  EXPECT_EQ(memo.Parts()[2]->Pos, 600);
}

struct AlignCase {
  const char* Name;
  TQelMemoAlignment Alignment;
  // The flag sets what X means: the left edge of a part for 0, its middle for TA_CENTER, its right
  // edge for TA_RIGHT.
  Word TextAlign;
  std::vector<Integer> X;
  std::vector<Integer> RightEdge;
};

class QelMemoAlignment : public ::testing::TestWithParam<AlignCase> {};

// "x\txx": parts at 0 (48 wide) and 96 (96 wide), so the line is 192 wide; the memo is 400
// wide and drawn at x = 10.
TEST_P(QelMemoAlignment, PlacesEachPart) {
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  UseMonoFont(memo);
  memo.SetWidth(400);
  memo.SetMemoAlignment(GetParam().Alignment);
  SetText(memo, QStringLiteral("x\txx"));
  RecordingCanvas canvas;
  memo.Print(canvas, 10, 20);
  ASSERT_EQ(memo.MemoLines(), 1);
  std::vector<Integer> xs, rights;
  // Starts at a value no case expects, since 0 would let a missing SetTextAlign call pass as left
  // alignment.
  Word align = 0xFFFF;
  for (const CanvasCall& c : canvas.Calls) {
    if (c.Name == QStringLiteral("SetTextAlign")) align = c.Align;
    if (c.Name != QStringLiteral("TextJustify")) continue;
    xs.push_back(c.X);
    rights.push_back(c.Rect.right);
    EXPECT_EQ(c.Y, 20);
    EXPECT_EQ(c.Full.left, 10);
    EXPECT_EQ(c.Full.right, 410);
    EXPECT_EQ(c.Rect.left, 10);
  }
  EXPECT_EQ(align, GetParam().TextAlign);
  EXPECT_EQ(xs, GetParam().X);
  EXPECT_EQ(rights, GetParam().RightEdge);
}

// The line is shifted as a whole, so the parts keep their distance. Centred, the free 400 - 192 =
// 208 is halved: the first part starts at 10 + 104 = 114, has its middle at 138 and ends at 162.
// Right-aligned, the shift is 208, so the parts end at 266 and 410.
INSTANTIATE_TEST_SUITE_P(Alignments, QelMemoAlignment,
                         ::testing::Values(AlignCase{"Left", maLeft, 0, {10, 106}, {58, 202}},
                                           AlignCase{"Centre", maCenter, TA_CENTER, {138, 258}, {162, 306}},
                                           AlignCase{"Right", maRight, TA_RIGHT, {266, 410}, {266, 410}},
                                           AlignCase{"JustifiedLastLineKeepsItsSpacing", maJustify, 0, {10, 106}, {58, 202}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Three paragraphs that each wrap to several lines in a narrow memo.
QString ThreeParagraphs() {
  return QStringLiteral(
      "one two three four five six seven\r\n"
      "eight nine ten eleven twelve thirteen\r\n"
      "fourteen fifteen sixteen seventeen eighteen");
}

// CarriageReturnList holds the zero-based lines that end a paragraph, including the last line
// although no line break follows it. Such lines keep their spacing, except that JustifyLastLine
// alone decides for the last one.
TEST(QelMemoJustify, ParagraphEndsKeepTheirSpacingAndTheLastLineFollowsJustifyLastLine) {
  for (bool justifyLast : {false, true}) {
    SCOPED_TRACE(justifyLast);
    TQelMemo memo;
    memo.SetPixelsPerInch(96);
    memo.SetWidth(120);
    memo.SetMemoAlignment(maJustify);
    memo.SetJustifyLastLine(justifyLast);
    SetText(memo, ThreeParagraphs());
    RecordingCanvas canvas;
    memo.Print(canvas, 0, 0);
    ASSERT_GT(memo.MemoLines(), 3);
    ASSERT_EQ(memo.CarriageReturnList().size(), 3u);
    const std::vector<CanvasCall> drawn = canvas.Drawn();
    ASSERT_EQ(static_cast<Integer>(drawn.size()), memo.MemoLines());  // one part a line
    const std::vector<Integer>& ends = memo.CarriageReturnList();
    EXPECT_EQ(ends.back(), memo.MemoLines() - 1);
    for (Integer i = 0; i < memo.MemoLines(); ++i) {
      const bool paragraphEnd = std::find(ends.begin(), ends.end(), i) != ends.end();
      const bool stretched = i == memo.MemoLines() - 1 ? justifyLast : !paragraphEnd;
      EXPECT_EQ(drawn[static_cast<size_t>(i)].EndParagraph, !stretched) << i;
      if (stretched) {
        EXPECT_EQ(drawn[static_cast<size_t>(i)].Rect.right, 120) << i;
      }
    }
  }
}

// Stretching "a" would push it off the tab grid, so just the part behind the last tab takes up the
// free space. Three calls are the least possible: two parts on the first line and one on the next.
TEST(QelMemoJustify, OnlyTheLastTabPartOfAStretchedLineStretches) {
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  memo.SetWidth(150);
  memo.SetMemoAlignment(maJustify);
  SetText(memo, QStringLiteral("a\tb c d e f g h i j k l m n o p q r s t u v w"));
  RecordingCanvas canvas;
  memo.Print(canvas, 0, 0);
  ASSERT_GT(memo.MemoLines(), 1);
  const std::vector<CanvasCall> drawn = canvas.Drawn();
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_TRUE(drawn[0].EndParagraph);   // "a": natural spacing, on the grid
  EXPECT_FALSE(drawn[1].EndParagraph);  // the rest of the first line: stretched
  EXPECT_EQ(drawn[1].X, 48);
}

// Through the drawing canvas onto pixels: the stretched lines of a justified paragraph reach the
// right edge of the memo, its last line keeps its natural spacing.
TEST(QelMemoJustify, OnTheCanvasStretchedLinesReachTheRightEdge) {
  const int width = 220, left = 10;
  // The margin of 10 on both sides leaves room for text that runs past the memo, so an overshoot
  // can be measured instead of being cut off.
  QImage image(width + 2 * left, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  HDC dc = CreateImageDC(&image, 96, 96);
  TQelCanvas canvas;
  canvas.SetPixelsPerInchX(96);
  canvas.SetPixelsPerInchY(96);
  canvas.SetHandle(dc);
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  TFont f;
  f.SetName(QStringLiteral("Arial"));
  f.SetSize(10);
  memo.SetFont(&f);
  memo.SetWidth(width);
  memo.SetMemoAlignment(maJustify);
  SetText(memo, QStringLiteral("The quick brown fox jumps over the lazy dog and runs on across the fields "
                               "until the evening comes and the light fades away."));
  memo.Print(canvas, left, 0);
  // The canvas lets go of the device context before it is deleted, and the flush brings pending
  // drawing into the image before its pixels are read.
  canvas.SetHandle(0);
  GdiFlushDC(dc);
  DeleteDC(dc);
  ASSERT_GE(memo.MemoLines(), 3);
  for (Integer line = 0; line < memo.MemoLines(); ++line) {
    int rightmost = -1;
    for (int y = line * memo.LineHeight(); y < (line + 1) * memo.LineHeight(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) rightmost = std::max(rightmost, x);
    SCOPED_TRACE(line);
    ASSERT_GE(rightmost, 0);
    if (line + 1 < memo.MemoLines()) {
      // The memo ends at 230, so 226 to 231 is accepted: the last letter need not fill its cell to
      // the edge.
      EXPECT_GE(rightmost, left + width - 4);
      EXPECT_LE(rightmost, left + width + 1);
    } else {
      EXPECT_LT(rightmost, left + width - 20);
    }
  }
}

// Justification must not bring TextJustify back in this mode. The added line "x\ty" has two parts,
// hence one call more than there are lines, and its second part still starts on the grid at 48.
TEST(QelMemoTextDriver, EveryPartIsPlainTextEvenWhenJustified) {
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  memo.SetWidth(120);
  memo.SetMemoAlignment(maJustify);
  memo.SetTextDriverCompatibility(true);
  SetText(memo, ThreeParagraphs() + QStringLiteral("\r\nx\ty"));
  RecordingCanvas canvas;
  memo.Print(canvas, 5, 7);
  const std::vector<CanvasCall> drawn = canvas.Drawn();
  ASSERT_EQ(static_cast<Integer>(drawn.size()), memo.MemoLines() + 1);
  for (const CanvasCall& c : drawn) EXPECT_EQ(c.Name, QStringLiteral("Textout"));
  EXPECT_EQ(drawn.back().Text, QStringLiteral("y"));
  EXPECT_EQ(drawn.back().X, 5 + 48);
}

TEST(QelMemoRange, PrintsTheLinesOfTheRangeFromTheTop) {
  struct Row {
    const char* Name;
    Integer Begin, End;
    QStringList Lines;
  };
  // Range limits are zero-based and include both ends: 2 to 4 prints "3", "4" and "5". An end past
  // the text stops at the last line, and -1 sets no limit. The first printed line goes to the top,
  // whatever its number.
  const Row rows[] = {
      {"TwoToFour", 2, 4, {"3", "4", "5"}},
      {"EndBehindTheLastLine", 7, 99, {"8", "9", "10"}},
      {"Unset", -1, -1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"BeginBehindTheEnd", 5, 3, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TQelMemo memo;
    memo.SetPixelsPerInch(96);
    SetText(memo, QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"));
    memo.SetRangeBegin(row.Begin);
    memo.SetRangeEnd(row.End);
    RecordingCanvas canvas;
    memo.Print(canvas, 0, 100);
    EXPECT_EQ(memo.MemoLines(), 10);
    QStringList printed;
    const std::vector<CanvasCall> drawn = canvas.Drawn();
    for (size_t i = 0; i < drawn.size(); ++i) {
      printed << drawn[i].Text;
      EXPECT_EQ(drawn[i].Y, 100 + static_cast<Integer>(i) * memo.LineHeight());
    }
    EXPECT_EQ(printed, row.Lines);
    // For 5 to 3 the expected height is (3 - 5 + 1) line heights, so it is negative although
    // nothing is printed.
    EXPECT_EQ(memo.PrintHeight(), static_cast<Integer>(row.Lines.size()) * memo.LineHeight() +
                                      (row.Begin > row.End && row.End >= 0 ? (row.End - row.Begin + 1) * memo.LineHeight() : 0));
  }
}

// The text is still wrapped, and MemoStrings keeps every line; the limit to one applies to the
// count, the height and the drawing.
TEST(QelMemoWrap, WrapTextFalsePrintsTheFirstLineOnly) {
  TQelMemo memo;
  memo.SetPixelsPerInch(96);
  memo.SetWidth(60);
  memo.SetWrapText(false);
  SetText(memo, QStringLiteral("one two three four five"));
  RecordingCanvas canvas;
  memo.Print(canvas, 0, 0);
  EXPECT_GT(memo.MemoStrings()->Count(), 1);
  EXPECT_EQ(memo.MemoLines(), 1);
  EXPECT_EQ(memo.PrintHeight(), memo.LineHeight());
  ASSERT_EQ(canvas.Drawn().size(), 1u);
  EXPECT_EQ(canvas.Drawn()[0].Text, memo.MemoStrings()->Get(0));
}

TEST(QelMemoWrap, EmptyTextHasNoLinesAndDrawsNothing) {
  TQelMemo memo;
  SetText(memo, QString());
  RecordingCanvas canvas;
  memo.Print(canvas, 0, 0);
  EXPECT_EQ(memo.MemoLines(), 0);
  EXPECT_EQ(memo.PrintHeight(), 0);
  EXPECT_TRUE(canvas.Drawn().empty());
}

TEST(QelMemoWrap, TextIsDecodedByItsByteOrderMark) {
  struct Row {
    const char* Name;
    QByteArray Bytes;
  };
  const QString text = QStringLiteral("caf\u00e9\r\nna\u00efve");
  // Bytes without a mark must be read as UTF-8 too. The accented letters show it, since each takes
  // two bytes there and would come out as two characters in a single-byte code page.
  const Row rows[] = {
      {"Utf16LittleEndian", QByteArray("\xFF\xFE", 2) + EncodeUtf16(text, false)},
      {"Utf16BigEndian", QByteArray("\xFE\xFF", 2) + EncodeUtf16(text, true)},
      {"Utf8WithMark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {"Utf8", text.toUtf8()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TQelMemo memo;
    TMemoryStream s;
    s.WriteBytes(QByteArray("junk"));
    s.Clear();
    s.WriteBytes(row.Bytes);
    memo.SetMemoStream(s);  // copied from the stream's beginning, wherever its position is
    memo.UpdateMemo();
    EXPECT_EQ(memo.MemoStrings()->ToQStringList(), (QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("na\u00efve")}));
  }
}

TEST(QelMemoSuppress, BlankLinesAndWhiteSpace) {
  struct Row {
    const char* Name;
    bool Blank, White;
    QStringList Lines;
    std::vector<Integer> ParagraphEnds;
  };
  // Seven line breaks make seven lines, as the last break starts no new one. Suppressing blank
  // lines drops each empty line. Suppressing white space drops them at the start and end but keeps
  // the one between "one" and "two". A line with a single space is not empty and stays in all
  // cases. The paragraph ends are numbered after the removal.
  const QString text = QStringLiteral("\r\n\r\none\r\n\r\ntwo\r\n \r\n\r\n");
  const Row rows[] = {
      {"Neither", false, false, {"", "", "one", "", "two", " ", ""}, {0, 1, 2, 3, 4, 5, 6}},
      {"BlankLines", true, false, {"one", "two", " "}, {0, 1, 2}},
      {"WhiteSpace", false, true, {"one", "", "two", " "}, {0, 1, 2, 3}},
      {"Both", true, true, {"one", "two", " "}, {0, 1, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TQelMemo memo;
    memo.SetMemoAlignment(maJustify);
    memo.SetSuppressBlankLines(row.Blank);
    memo.SetSuppressWhiteSpace(row.White);
    SetText(memo, text);
    memo.UpdateMemo();
    EXPECT_EQ(memo.MemoStrings()->ToQStringList(), row.Lines);
    EXPECT_EQ(memo.MemoLines(), row.Lines.size());
    EXPECT_EQ(memo.CarriageReturnList(), row.ParagraphEnds);
  }
}

TEST(QelMemoHiddenForm, OneFormWithItsEditControl) {
  ASSERT_NE(GForm(), nullptr);
  EXPECT_EQ(GForm()->Name(), QStringLiteral("QEL_Invisible_Form"));
  EXPECT_FALSE(GForm()->Visible());
  EXPECT_EQ(GForm()->Width(), 1000);
  EXPECT_EQ(GMemo()->Parent(), GForm());
  EXPECT_FALSE(GMemo()->Visible());
}

} // namespace
} // namespace qel
