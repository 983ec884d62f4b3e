/*
 * Checks how the memo splits text into lines, maps characters to lines, writes through its string
 * list and paints the part in view. The tests build a form with one memo, set width and text, and
 * read back the lines the control reports. Paragraph breaks have exact expected lines; where the
 * widths of letters decide, several tests compare with a device context holding the memo's font,
 * or check only that lines fit and no character is lost.
 */
#include "platform/edit/Memo.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlMath.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// A form at a given resolution holding one memo in Arial 10 points.
struct MemoOnForm {
  // Turns 10 points into pixels at the given resolution: 13 at 96 and 83 at 600 pixels per inch.
  // The minus sign asks for the height of the characters rather than of the whole cell. The width
  // is in pixels.
  explicit MemoOnForm(Integer ppi = 96, Integer width = 200) {
    Form.reset(new TForm(nullptr));
    Form->SetPixelsPerInch(ppi);
    Memo = new TMemo(Form.get());
    Memo->SetParent(Form.get());
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(-MulDiv(10, ppi, 72));
    Memo->SetFont(&font);
    Memo->SetWidth(width);
  }
  QStringList Lines() const {
    QStringList l;
    for (Integer i = 0; i < Memo->LineCount(); ++i) l << Memo->Line(i);
    return l;
  }
  TComponentPtr<TForm> Form;
  // Owned by Form and valid as long as it is.
  TMemo* Memo = nullptr;
};

struct BreakCase {
  const char* Name;
  QString Text;
  QStringList Lines;
};

class MemoParagraphEnds : public ::testing::TestWithParam<BreakCase> {};

TEST_P(MemoParagraphEnds, GiveTheLinesOfTheText) {
  MemoOnForm m;
  m.Memo->SetText(GetParam().Text);
  EXPECT_EQ(m.Lines(), GetParam().Lines);
}

// A break ends a paragraph and does not start a new one, so "abc" with a final break is one line
// and a break alone is one empty line. Carriage return and line feed in this order count as one
// break, in the reverse order as two. An empty text has no lines at all, not one empty line.
INSTANTIATE_TEST_SUITE_P(
    Texts, MemoParagraphEnds,
    ::testing::Values(BreakCase{"Empty", QString(), {}},
                      BreakCase{"FinalBreakAddsNoLine", QStringLiteral("abc\r\n"), {QStringLiteral("abc")}},
                      BreakCase{"BreakAloneIsOneEmptyLine", QStringLiteral("\r\n"), {QString()}},
                      BreakCase{"LoneLineFeed", QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
                      BreakCase{"LoneCarriageReturn", QStringLiteral("a\rb"), {QStringLiteral("a"), QStringLiteral("b")}},
                      BreakCase{"EmptyParagraphBetween", QStringLiteral("a\r\n\r\nb"),
                                {QStringLiteral("a"), QString(), QStringLiteral("b")}},
                      BreakCase{"LineFeedThenCarriageReturnAreTwoBreaks", QStringLiteral("a\n\rb"),
                                {QStringLiteral("a"), QString(), QStringLiteral("b")}},
                      BreakCase{"TwoFinalBreaks", QStringLiteral("a\n\n"), {QStringLiteral("a"), QString()}}),
    [](const auto& info) { return std::string(info.param.Name); });

// What the memo measured must fit when a device context at the same resolution draws it.
TEST(MemoWrapping, EveryLineFitsOnADeviceContextAndNothingIsLost) {
  for (Integer ppi : {96, 600}) {
    SCOPED_TRACE(ppi);
    // Keeps the proportion of text to memo: 150 pixels at 96 per inch become 938 at 600.
    const Integer width = MulDiv(150, ppi, 96);
    MemoOnForm m(ppi, width);
    const QString text = QStringLiteral(
        "The quick brown fox jumps over the lazy dog, and then it runs on across the meadows until "
        "nightfall. Supercalifragilisticexpialidociousandevenlongerthanthat ends it.");
    m.Memo->SetText(text);
    ASSERT_GT(m.Memo->LineCount(), 3);
    HDC dc = CreateRasterDC(10, 10, ppi, ppi);
    HGDIOBJ old = SelectObject(dc, m.Memo->Font()->Handle());
    QString joined;
    for (Integer i = 0; i < m.Memo->LineCount(); ++i) {
      const QString line = m.Memo->Line(i);
      joined += line;
      SIZE size{};
      // Spaces at a soft break stay on their line and may reach past the edge, so only the text
      // before them has to fit.
      QString trimmed = line;
      while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
      GetTextExtentPoint32(dc, trimmed, &size);
      EXPECT_LE(size.cx, width) << line.toStdString();
      if (i + 1 < m.Memo->LineCount()) {
        // The next line's first word did not fit behind this line.
        const QString next = m.Memo->Line(i + 1);
        const QString firstWord = next.section(QLatin1Char(' '), 0, 0);
        if (!line.endsWith(QLatin1Char(' '))) continue;  // a word broken by characters
        // Shows that lines are filled as far as they go: had the next word fitted behind this
        // line, the break would have come too early.
        GetTextExtentPoint32(dc, line + firstWord, &size);
        EXPECT_GT(size.cx, width) << line.toStdString();
      }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // The text holds no paragraph breaks, so the lines put together must give it back with every
    // space.
    EXPECT_EQ(joined, text);
  }
}

TEST(MemoWrapping, AWordWiderThanTheLineIsBrokenByCharacters) {
  MemoOnForm m(96, 40);
  m.Memo->SetText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  const QStringList lines = m.Lines();
  ASSERT_GT(lines.size(), 2);
  EXPECT_EQ(lines.join(QString()), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  for (const QString& l : lines) EXPECT_FALSE(l.isEmpty());
}

// Nothing fits a width of 0, yet each line must take at least one character or the layout would
// never move on. The six UTF-16 units make four lines, because the surrogate pair and the letter
// with its accent each stay whole.
TEST(MemoWrapping, ANarrowControlStillTakesOneWholeCharacterALine) {
  MemoOnForm m(96, 0);
  // U+1F600 is two UTF-16 units and must not be split; e + combining acute stays together too.
  const QString text = QStringLiteral("a\U0001F600e\u0301b");
  m.Memo->SetText(text);
  EXPECT_EQ(m.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("\U0001F600"), QStringLiteral("e\u0301"),
                                    QStringLiteral("b")}));
}

// With wrapping off the width of 20 has no effect, and only the paragraph break divides the text.
TEST(MemoWrapping, WithoutWordWrapAParagraphIsOneLine) {
  MemoOnForm m(96, 20);
  m.Memo->SetWordWrap(false);
  m.Memo->SetText(QStringLiteral("one two three\r\nfour"));
  EXPECT_EQ(m.Lines(), (QStringList{QStringLiteral("one two three"), QStringLiteral("four")}));
}

// The text is set once; a new width or font alone must bring a new layout.
TEST(MemoWrapping, ChangingTheWidthOrFontLaysOutAgain) {
  MemoOnForm m(96, 1000);
  m.Memo->SetText(QStringLiteral("one two three four five six"));
  EXPECT_EQ(m.Memo->LineCount(), 1);
  m.Memo->SetWidth(60);
  const Integer narrow = m.Memo->LineCount();
  EXPECT_GT(narrow, 1);
  TFont big;
  big.SetName(QStringLiteral("Arial"));
  big.SetHeight(-40);
  m.Memo->SetFont(&big);
  EXPECT_GT(m.Memo->LineCount(), narrow);
}

// Indexes count in the whole text, break characters included: "ab" and its two-character break
// fill 0 to 3, so "cd" starts at 4, and after its single line feed "ef" starts at 7. A line that
// does not exist gives -1, while a character past the end gives the last line.
TEST(MemoWrapping, LineIndexesAndTheLineOfACharacter) {
  MemoOnForm m;
  m.Memo->SetText(QStringLiteral("ab\r\ncd\nef"));
  ASSERT_EQ(m.Memo->LineCount(), 3);
  EXPECT_EQ(m.Memo->LineIndex(0), 0);
  EXPECT_EQ(m.Memo->LineIndex(1), 4);
  EXPECT_EQ(m.Memo->LineIndex(2), 7);
  EXPECT_EQ(m.Memo->LineIndex(3), -1);
  EXPECT_EQ(m.Memo->LineFromChar(1), 0);
  EXPECT_EQ(m.Memo->LineFromChar(5), 1);
  EXPECT_EQ(m.Memo->LineFromChar(99), 2);
  EXPECT_TRUE(m.Memo->WrappedLines()[0].ParagraphEnd);
}

TEST(MemoWrapping, SpacesAtASoftBreakStayOnTheLine) {
  MemoOnForm m(96, 40);
  m.Memo->SetText(QStringLiteral("aaaa    bbbb"));
  const QStringList lines = m.Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("aaaa    "));
  EXPECT_EQ(lines[1], QStringLiteral("bbbb"));
  // False marks a break made by wrapping, which is how it differs from the end of a paragraph.
  EXPECT_FALSE(m.Memo->WrappedLines()[0].ParagraphEnd);
}

// A tab moves to the next multiple of the step and is not a fixed width: "a" is narrower than 48,
// so one tab behind it ends at 48 and a second at 96.
TEST(MemoWrapping, TabsAdvanceToTheTabGrid) {
  MemoOnForm m;
  m.Memo->SetTabStep(48);
  HDC dc = CreateInfoDC(DeviceCaps::Surface(10, 10));
  HGDIOBJ old = SelectObject(dc, m.Memo->Font()->Handle());
  SIZE b{};
  GetTextExtentPoint32(dc, QStringLiteral("b"), &b);
  EXPECT_EQ(WrapLineExtent(dc, u"a\tb", 48), 48 + b.cx);
  EXPECT_EQ(WrapLineExtent(dc, u"a\t\tb", 48), 96 + b.cx);
  EXPECT_EQ(WrapLineExtent(dc, u"\t", 48), 48);
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Each change of the list shows in Text at once. Lines are joined by a carriage return and line
// feed, with none after the last.
TEST(MemoStrings, WritingLinesReplacesTheText) {
  MemoOnForm m;
  m.Memo->Lines()->Add(QStringLiteral("one"));
  m.Memo->Lines()->Add(QStringLiteral("two"));
  EXPECT_EQ(m.Memo->Text(), QStringLiteral("one\r\ntwo"));
  m.Memo->Lines()->Delete(0);
  EXPECT_EQ(m.Memo->Text(), QStringLiteral("two"));
  EXPECT_THROW(m.Memo->Lines()->Get(5), EStringListError);
}

// Shown: the lines from the top line on, one line height apart, left of the scroll bar.
TEST(MemoShowing, LinesFromTheTopLineAndAScrollBarBesideThem) {
  MemoOnForm m(96, 120);
  m.Memo->SetHeight(60);
  m.Memo->SetWordWrap(false);
  m.Memo->SetScrollBars(ssVertical);
  QStringList text;
  for (int i = 0; i < 20; ++i) text << QStringLiteral("line %1").arg(i);
  m.Memo->SetText(text.join(QStringLiteral("\r\n")));
  // The scroll bar takes 16 of the 120 pixels.
  EXPECT_EQ(m.Memo->TextArea(), (RECT{0, 0, 104, 60}));
  const Integer h = m.Memo->LineHeight();
  ASSERT_GT(h, 5);
  const Integer shown = 60 / h;
  m.Memo->SetTopLine(100);
  // The top line is held back so that the view stays full: with 3 lines in view, 100 becomes 17.
  EXPECT_EQ(m.Memo->TopLine(), 20 - shown) << "the last lines fill the memo";
  m.Memo->SetTopLine(-1);
  EXPECT_EQ(m.Memo->TopLine(), 0);
  // The wheel: a notch down shows three lines further.
  SendMessage(m.Memo, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-120)) << 16, 0);
  EXPECT_EQ(m.Memo->TopLine(), 3);

  HDC dc = CreateRecordingDC();
  {
    TCanvas canvas(dc);
    m.Memo->PaintWith(&canvas);
  }
  const QStringList calls = RecordedCalls(dc);
  DeleteDC(dc);
  const QStringList texts = calls.filter(QStringLiteral("line "));
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.first().contains(QStringLiteral("line 3"))) << texts.first().toStdString();
  // The numbers end at 19, so this filter can match no line but number 2.
  EXPECT_TRUE(calls.filter(QStringLiteral("line 2")).isEmpty());
  EXPECT_TRUE(calls.filter(QStringLiteral("line %1").arg(3 + shown + 1)).isEmpty()) << "nothing below the memo";
}

} // namespace
} // namespace qel
