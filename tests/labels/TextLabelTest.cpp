// Text labels: single lines, memo slices that stretch the band over pages, and the stored forms.
#include "tests/labels/LabelTestSupport.h"

#include "data/WmrVarKinds.h"
#include "labels/QelRtfC.h"
#include "labels/WmrBarCode.h"
#include "labels/WmrShape.h"
#include "labels/WmrTotalLabel.h"
#include "platform/classes/Messages.h"
#include "platform/classes/Streaming.h"
#include "platform/ide/Clipboard.h"

#include <cstring>
#include <functional>

namespace qel::test {
namespace {

// The same texts are fed to a memo and compared with what it printed; numbering starts at 1.
QStringList Numbered(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QStringLiteral("Line %1").arg(i);
  return lines;
}

// Expected heights are written in terms of LH, which is measured from the label itself, since the
// height of a line depends on the font.
class MemoTest : public LabelTest {
protected:
  // Lines and wrapping are set before StartPrint, and the line height is read after it. Stretch is
  // expected to be on although nothing here sets it.
  TWmrTextLabel* MakeMemo(int lineCount, Integer top = 10, Integer height = 30) {
    auto* memo = MakeLabel(QStringLiteral("Memo"), 20, top, 300, height);
    for (const QString& l : Numbered(lineCount)) memo->Lines()->Add(l);
    memo->SetWrapText(true);
    EXPECT_TRUE(memo->Stretch());
    memo->StartPrint();
    LH = memo->QelMemo()->LineHeight();
    EXPECT_GT(LH, 0);
    return memo;
  }
  // The band continues on a new page whose band area starts at y.
  void NextPage(Integer y) {
    // LastPagePos equal to YPos marks the band as standing at the top of a fresh page, which lets
    // one line print even where it does not fit. The test of a continuation without room sets the
    // two apart to get the other case.
    Out.NewPage();
    Page->SetYPos(y);
    Page->SetLastPagePos(y);
  }
  Integer LH = 0;
};

TEST_F(LabelTest, CaptionLinesAndDisplayTextOfASingleLine) {
  auto* label = MakeLabel(QStringLiteral("Two"), 0, 0, 100, 20);
  label->Lines()->Add(QStringLiteral("first"));
  label->Lines()->Add(QStringLiteral("second"));
  // Without wrapping, the label's value is its first line alone; "second" is not part of it.
  EXPECT_EQ(label->GetDataNow(), "first");
  label->SetCaption(QStringLiteral("caption"));
  EXPECT_EQ(label->GetDataNow(), "caption");
  auto* empty = MakeLabel(QStringLiteral("Empty"), 0, 0, 100, 20);
  EXPECT_EQ(empty->GetDataNow(), "");
  label->Print(Page, 100);
  EXPECT_EQ(J(Finish({"Textout"})), J({"page 1", "21 Textout 52 118 \"caption\""}));
}

TEST_F(LabelTest, MemoLabelPrintsEveryLineOfItsLinesInAFixedBand) {
  auto* label = MakeLabel(QStringLiteral("Both"), 0, 0, 200, 60);
  label->Lines()->Add(QStringLiteral("first"));
  label->Lines()->Add(QStringLiteral("second"));
  label->SetWrapText(true);
  label->SetStretch(false);
  label->Print(Page, 100);
  const QStringList text = Finish({"TextJustify"});
  ASSERT_EQ(text.size(), 3) << J(text);
  EXPECT_EQ(text[1].section(u'"', 1, 1), "first");
  EXPECT_EQ(text[2].section(u'"', 1, 1), "second");
}

TEST_F(MemoTest, FirstSliceMeasuresTheLinesThatFitBelowTheLabelsTop) {
  TWmrTextLabel* memo = MakeMemo(10);
  // Room for four lines below the top (10) and the two margins (2 each).
  const Integer room = 10 + 4 * LH + 4 + LH / 2;
  // The spare half line in room is not claimed, since whole lines count: 10 + 4 * LH + 4. Offered
  // 39 pixels next, the memo answers 40, its top of 10 plus its height of 30.
  EXPECT_EQ(memo->SpendHeight(Page, room), 10 + 4 * LH + 4);
  // Less room than the label's own height: the label's height.
  EXPECT_EQ(memo->SpendHeight(Page, 10 + 29), 40);
  EXPECT_EQ(memo->PrintHeight(Page, room, 0), 10 + 4 * LH + 4);
  EXPECT_EQ(memo->DataRow(), 4);
  EXPECT_FALSE(memo->EndPrint());
}

// Twelve lines over three pages: every line once, later slices one pixel below the band's top.
TEST_F(MemoTest, ContinuesOverThreePagesPrintingEveryLineOnce) {
  TWmrTextLabel* memo = MakeMemo(12);
  // A continuation drops the label's top of 10 and starts one pixel into the band: 1 + 4 * LH +
  // two margins of 2.
  const Integer later = 4 * LH + 4 + 1;
  memo->PrintHeight(Page, 10 + 4 * LH + 4, 0);
  int pages = 1;
  // The cap of 10 pages keeps the loop finite should the memo not end; twelve lines at four a page
  // need 3.
  while (!memo->EndPrint() && pages < 10) {
    NextPage(40);
    ++pages;
    // SpendHeight includes the offset of one pixel, while PrintHeight returns the slice without
    // it.
    EXPECT_EQ(memo->SpendHeight(Page, later), later);
    EXPECT_EQ(memo->PrintHeight(Page, later, 0), 4 * LH + 4);
  }
  EXPECT_EQ(pages, 3);
  const QStringList text = Finish({"TextJustify"});
  QStringList printed, firstOnPage;
  for (const QString& r : text) {
    // A page record opens an entry that stays empty until the first text on that page fills it, so
    // the page record has to come before its texts.
    if (r.startsWith(QLatin1String("page"))) {
      firstOnPage << QString();
      continue;
    }
    printed << r.section(u'"', 1, 1);
    if (firstOnPage.last().isEmpty()) firstOnPage.last() = r;
  }
  EXPECT_EQ(printed, Numbered(12));
  // Checked first because entry 1 is read below. The 72 there is the page's 50 plus the label's 20
  // and the margin of 2.
  ASSERT_EQ(firstOnPage.size(), 3);
  // Line tops: the band's top plus one, plus the border margin.
  EXPECT_EQ(firstOnPage[1].section(u' ', 3, 4), QStringLiteral("72 %1").arg(40 + 1 + 2)) << qPrintable(firstOnPage[1]);
}

TEST_F(MemoTest, AContinuationWithoutRoomForALineTakesTheRestOfThePage) {
  TWmrTextLabel* memo = MakeMemo(10);
  memo->PrintHeight(Page, 10 + 4 * LH + 4, 0);
  Out.NewPage();
  // Differs from YPos, so the band does not count as standing at the top of the page.
  Page->SetLastPagePos(0);
  Page->SetYPos(500);
  // A line needs 1 + LH + 4 = LH + 5, so two pixels are missing.
  const Integer tight = LH + 3;
  // The claim holds the offset and the two margins, 1 + 4, without a line.
  EXPECT_EQ(memo->SpendHeight(Page, tight), 5);
  // Reporting all the room as used leaves nothing on this page, so the band has to go on to the
  // next. DataRow stays at 4, and no line is lost.
  EXPECT_EQ(memo->PrintHeight(Page, tight, 0), tight);
  EXPECT_EQ(memo->DataRow(), 4);
  EXPECT_FALSE(memo->EndPrint());
}

// A line taller than an empty page: at the top of a fresh page one line prints anyway, so the
// band does not ask for new pages without end.
TEST_F(MemoTest, AtTheTopOfAFreshPageALineThatDoesNotFitStillPrints) {
  TWmrTextLabel* memo = MakeMemo(3);
  memo->PrintHeight(Page, 10 + LH + 4, 0);
  ASSERT_EQ(memo->DataRow(), 1);
  // Half a line of room on each page. One line still prints per page, so DataRow equals the page
  // number, the first line having gone on page 1.
  const Integer tiny = LH / 2;
  for (int page = 2; page <= 3; ++page) {
    SCOPED_TRACE(page);
    NextPage(40);
    EXPECT_EQ(memo->SpendHeight(Page, tiny), LH + 5);
    memo->PrintHeight(Page, tiny, 0);
    EXPECT_EQ(memo->DataRow(), page);
  }
  EXPECT_TRUE(memo->EndPrint());
  EXPECT_EQ(Finish({"TextJustify"}).filter(QStringLiteral("TextJustify")).size(), 3);
}

TEST_F(MemoTest, SuppressWhiteSpaceSkipsEmptyLinesAtTheTopOfAContinuation) {
  auto* memo = MakeLabel(QStringLiteral("Gaps"), 20, 10, 300, 30);
  // The empty lines, at index 2 and 3, fall right at the page change, because the first slice has
  // room for two lines.
  for (const char* l : {"one", "two", "", "", "three"}) memo->Lines()->Add(QString::fromLatin1(l));
  memo->SetWrapText(true);
  memo->SetSuppressWhiteSpace(true);
  memo->StartPrint();
  LH = memo->QelMemo()->LineHeight();
  memo->PrintHeight(Page, 10 + 2 * LH + 4, 0);
  ASSERT_EQ(memo->DataRow(), 2);
  NextPage(40);
  // SpendHeight itself moves DataRow past the empty lines, from 2 to 4, so on a new page it has to
  // be called before PrintHeight.
  memo->SpendHeight(Page, 300);
  EXPECT_EQ(memo->DataRow(), 4);
  memo->PrintHeight(Page, 300, 0);
  EXPECT_TRUE(memo->EndPrint());
  const QStringList text = Finish({"TextJustify"});
  // "three" stands at 40 + 1 + 2 = 43, where a continuation's first line goes, with no gap left by
  // the skipped lines.
  EXPECT_EQ(text.last().section(u' ', 3, 5), "72 43 \"three\"") << J(text);
}

// ---- stored forms ------------------------------------------------------------------------------

class LabelStoredTest : public LabelTest {};

// Most checks need values that differ from the defaults, since a property at its default can be
// left out of the text and would prove nothing. The form is written, read into a new form and
// written again: equal output shows that nothing was lost, and the checks on single values show
// that each arrived in the right object.
TEST_F(LabelStoredTest, EveryLabelKindRoundTripsThroughBothForms) {
  auto* label = MakeLabel(QStringLiteral("Title"), 12, 3, 140, 22);
  label->SetCaption(QStringLiteral("Quarterly sales"));
  label->SetAlignHorizontal(laRight);
  label->SetAlignVertical(laCenterVert);
  label->SetClipType(ctClip);
  label->SetBorderType(btSmall);
  label->SetBorderMargin(4);
  label->SetShade(spLight);
  label->SetRotateFont(90);
  label->SetRow(2);
  label->SetRtfPrint(false);
  label->SetAutoSize(true);
  auto* memo = MakeLabel(QStringLiteral("Notes"), 0, 30, 200, 40);
  memo->Lines()->Add(QStringLiteral("alpha"));
  memo->Lines()->Add(QStringLiteral("beta"));
  memo->SetWrapText(true);
  memo->SetWrapHeightPercent(150);
  memo->SetJustifyMemo(true);
  memo->SetSuppressBlankLines(true);
  memo->SetSuppressWhiteSpace(true);
  auto* value = MakeLabel<TWmrvarlabel>(QStringLiteral("CustomerLabel"), 0, 80, 100, 17);
  value->SetSuppressRepeats(true);
  value->SetUseDisplayText(true);
  value->DataFormat()->SetDisplayFormat(QStringLiteral(">"));
  auto* line = MakeLabel<TWmrLine>(QStringLiteral("Rule"), 0, 20, 300, 4);
  line->SetLineType(ltVertical);
  line->Pen()->SetWidth(3);
  auto* badge = MakeLabel<TWmrShape>(QStringLiteral("Badge"), 300, 0, 40, 40);
  badge->SetShapeType(sstRoundSquare);
  badge->Brush()->SetColor(clRed);
  auto* divider = MakeLabel<TWmrVerticalDivider>(QStringLiteral("Split"), 250, 0, 0, 0);
  divider->SetDividerWidth(2);
  divider->SetDividerColor(clRed);
  auto* level = NewComponent<TWmrLevel>(Form());
  level->SetName(QStringLiteral("RegionLevel"));
  level->SetParent(Page);
  auto* flag = NewComponent<TWmrDBVar>(Form());
  // The check box, the bar code and the rich-text label all refer to this variable, so reading has
  // to link three labels to the one object again.
  flag->SetName(QStringLiteral("Paid"));
  flag->SetParent(Page);
  auto* check = MakeLabel<TWmrCheckLabel>(QStringLiteral("PaidBox"), 400, 2, 12, 12);
  check->SetVariable(flag);
  check->SetCheckStyle(csCheck);
  check->Pen()->SetWidth(2);
  auto* sales = NewComponent<TWmrTotalvar>(Form());
  sales->SetName(QStringLiteral("SalesTotal"));
  sales->SetParent(Page);
  auto* total = MakeLabel<TWmrTotalvarLabel>(QStringLiteral("SalesLabel"), 420, 0, 90, 17);
  total->SetTotalVariable(sales);
  total->SetLevel(level);
  total->SetAutoLevel(false);
  total->SetTotalType(ttAverage);
  total->DataFormat()->SetDigits(3);
  auto* bars = MakeLabel<TWmrBarCodeLabel>(QStringLiteral("Bars"), 0, 50, 200, 30);
  bars->SetVariable(flag);
  bars->SetBarCodeType(bct2of5);
  bars->SetDirection(bdVertical);
  bars->SetNarrowWidth(2);
  bars->SetWideWidth(5);
  bars->SetWidthInInches_1000(true);
  bars->BarCodeBrush()->SetColor(clBlue);
  MakeLabel<TWmrCustomLabel>(QStringLiteral("Drawn"), 210, 50, 30, 30)->SetShade(spMedium);
  auto* rich = MakeLabel<TWmrRichTextLabel>(QStringLiteral("Rich"), 250, 50, 100, 40);
  rich->SetVariable(flag);
  rich->SetSetDefaultFont(true);
  rich->SetStretch(true);
  const QString text = RootToText(Form());
  // Cuts out the object's own block, from its name to the first "end", so that AlignHorizontal on
  // other labels does not count.
  const QString totalText = text.section(QStringLiteral("object SalesLabel"), 1).section(QStringLiteral("end"), 0, 0);
  EXPECT_TRUE(totalText.contains(QStringLiteral("TotalType = ttAverage"))) << qPrintable(text);
  // Left out because right is this label's default; the object that is read brings it along, as
  // checked further down.
  EXPECT_FALSE(totalText.contains(QStringLiteral("AlignHorizontal"))) << "a total label's default" << qPrintable(totalText);
  for (const char* kind : {"TWmrvarlabel", "TWmrLine", "TWmrShape", "TWmrVerticalDivider", "TWmrCheckLabel",
                           "TWmrTotalvarLabel", "TWmrBarCodeLabel", "TWmrCustomLabel", "TWmrRichTextLabel"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(kind))) << kind;
  ASSERT_TRUE(text.contains(QStringLiteral("TWmrTextLabel"))) << qPrintable(text);

  TComponentPtr<TReportForm> copy = NewForm();
  RootFromText(text, copy.get());
  EXPECT_EQ(RootToText(copy.get()), text);
  auto* read = dynamic_cast<TWmrTextLabel*>(copy->FindComponent(QStringLiteral("Notes")));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Lines()->Count(), 2);
  EXPECT_EQ(read->WrapHeightPercent(), 150);
  ASSERT_NE(read->Band(), nullptr);
  EXPECT_EQ(read->Band()->Name(), "Detail");
  auto* readValue = dynamic_cast<TWmrvarlabel*>(copy->FindComponent(QStringLiteral("CustomerLabel")));
  ASSERT_NE(readValue, nullptr);
  EXPECT_TRUE(readValue->SuppressRepeats());
  EXPECT_EQ(readValue->DataFormat()->DisplayFormat(), ">");
  auto* readCheck = dynamic_cast<TWmrCheckLabel*>(copy->FindComponent(QStringLiteral("PaidBox")));
  ASSERT_NE(readCheck, nullptr);
  EXPECT_EQ(readCheck->CheckStyle(), csCheck);
  EXPECT_EQ(readCheck->Pen()->Width(), 2);
  auto* readRule = dynamic_cast<TWmrLine*>(copy->FindComponent(QStringLiteral("Rule")));
  ASSERT_NE(readRule, nullptr);
  EXPECT_EQ(readRule->Pen()->Width(), 3);
  auto* readBadge = dynamic_cast<TWmrShape*>(copy->FindComponent(QStringLiteral("Badge")));
  ASSERT_NE(readBadge, nullptr);
  EXPECT_EQ(readBadge->Brush()->Color(), clRed);
  ASSERT_NE(readCheck->Variable(), nullptr);
  EXPECT_EQ(readCheck->Variable()->Name(), "Paid");
  auto* readTotal = dynamic_cast<TWmrTotalvarLabel*>(copy->FindComponent(QStringLiteral("SalesLabel")));
  ASSERT_NE(readTotal, nullptr);
  EXPECT_FALSE(readTotal->AutoLevel());
  EXPECT_EQ(readTotal->TotalType(), ttAverage);
  EXPECT_EQ(readTotal->AlignHorizontal(), laRight);
  EXPECT_EQ(readTotal->DataFormat()->Digits(), 3);
  ASSERT_NE(readTotal->Level(), nullptr);
  EXPECT_EQ(readTotal->Level()->Name(), "RegionLevel");
  auto* readBars = dynamic_cast<TWmrBarCodeLabel*>(copy->FindComponent(QStringLiteral("Bars")));
  ASSERT_NE(readBars, nullptr);
  EXPECT_EQ(readBars->BarCodeType(), bct2of5);
  EXPECT_EQ(readBars->Direction(), bdVertical);
  EXPECT_EQ(readBars->WideWidth(), 5);
  EXPECT_TRUE(readBars->WidthInInches_1000());
  EXPECT_EQ(readBars->BarCodeBrush()->Color(), clBlue);
  // The bottom margin is stored even at its first value.
  EXPECT_TRUE(text.contains(QStringLiteral("BottomMargin = 20")));
  auto* readRich = dynamic_cast<TWmrRichTextLabel*>(copy->FindComponent(QStringLiteral("Rich")));
  ASSERT_NE(readRich, nullptr);
  EXPECT_TRUE(readRich->SetDefaultFont());
  EXPECT_TRUE(readRich->Stretch());
  ASSERT_NE(readRich->Variable(), nullptr);
  ASSERT_NE(readTotal->TotalVariable(), nullptr);
  EXPECT_EQ(readTotal->TotalVariable()->Name(), "SalesTotal");

  TMemoryStream binary;
  WriteRootToStream(binary, Form(), sofBinary);
  // Back to the start, as writing left the position at the end.
  binary.SetPosition(0);
  TComponentPtr<TReportForm> fromBinary = NewForm();
  ReadRootFromStream(binary, fromBinary.get());
  TMemoryStream again;
  WriteRootToStream(again, fromBinary.get(), sofBinary);
  // A different size stops the test here, because memcmp reads that many bytes from both streams.
  ASSERT_EQ(again.Size(), binary.Size());
  EXPECT_EQ(std::memcmp(again.Memory(), binary.Memory(), static_cast<std::size_t>(binary.Size())), 0);
  EXPECT_EQ(RootToText(fromBinary.get()), text);
}

// Older stored forms hold "AutoSize" on labels that no longer publish it: read and dropped. The
// text label publishes it and keeps it.
TEST_F(LabelStoredTest, LegacyAutoSizeIsReadAndDroppedExceptByTheTextLabel) {
  // Make builds a different kind of label for each row under the same name, so that one search for
  // "object Legacy: " serves them all. Kept tells whether the value survives reading.
  struct Row {
    const char* Name;
    std::function<TWmrLabel*()> Make;
    bool Kept;
  };
  const Row rows[] = {
      {"VariableLabel", [this] { return MakeLabel<TWmrvarlabel>(QStringLiteral("Legacy"), 0, 0, 80, 17); }, false},
      {"TotalLabel", [this] { return MakeLabel<TWmrTotalvarLabel>(QStringLiteral("Legacy"), 0, 0, 80, 17); }, false},
      {"RichTextLabel", [this] { return MakeLabel<TWmrRichTextLabel>(QStringLiteral("Legacy"), 0, 0, 80, 17); }, false},
      {"TextLabel", [this] { return MakeLabel(QStringLiteral("Legacy"), 0, 0, 80, 17); }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TWmrLabel* label = r.Make();
    const QString plain = RootToText(Form());
    QString legacy = plain;
    const QString anchor = QStringLiteral("object Legacy: ");
    // Start of the line behind the object's heading, where its properties begin. A line end that
    // is not found gives -1 + 1 = 0, which the check below stops at.
    const qsizetype at = legacy.indexOf(QLatin1Char('\n'), legacy.indexOf(anchor)) + 1;
    ASSERT_GT(at, 0);
    legacy.insert(at, QStringLiteral("          AutoSize = True\n"));
    TComponentPtr<TReportForm> copy = NewForm();
    RootFromText(legacy, copy.get());
    auto* read = dynamic_cast<TWmrLabel*>(copy->FindComponent(QStringLiteral("Legacy")));
    ASSERT_NE(read, nullptr);
    // A dropped value leaves AutoSize off in the label that was read, and the next check shows
    // that it is not written out again.
    EXPECT_EQ(read->AutoSize(), r.Kept);
    EXPECT_EQ(RootToText(copy.get()).contains(QStringLiteral("AutoSize = True")), r.Kept);
    // Frees the name "Legacy" for the next row's label.
    label->Free();
  }
}

// A stored definition may hold any number for the text angle and the wrapped line height; what is
// read stays inside their ranges, so a memo never lays out lines of height 0 or an angle past a turn.
TEST_F(LabelStoredTest, AngleAndLineHeightReadFromAStoredFormStayInTheirRanges) {
  // Values past an end go to that end: 400 becomes 360, not the 40 that counting round the circle
  // would give, and 24 becomes 25. The ends themselves, 25, 300 and 360, stay as they are.
  struct Row {
    const char* Name;
    const char* Property;
    int Stored;
    int Read;
  };
  const Row rows[] = {
      {"AngleOfAFullTurn", "RotateFont", 360, 360},
      {"AnglePastAFullTurn", "RotateFont", 400, 360},
      {"LargestWord", "RotateFont", 65535, 360},
      {"LineHeightZero", "WrapHeightPercent", 0, 25},
      {"LineHeightBelowTheLeast", "WrapHeightPercent", 24, 25},
      {"LineHeightAtTheLeast", "WrapHeightPercent", 25, 25},
      {"LineHeightAtTheMost", "WrapHeightPercent", 300, 300},
      {"LineHeightAboveTheMost", "WrapHeightPercent", 301, 300},
  };
  auto* label = MakeLabel(QStringLiteral("Ranged"), 0, 0, 200, 40);
  // With 90 and 150 set, both properties appear in the text, each with a known value that can be
  // searched for and replaced.
  label->SetRotateFont(90);
  label->SetWrapHeightPercent(150);
  const QString text = RootToText(Form());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const QString property = QString::fromLatin1(r.Property);
    const QString written = property + (property == QStringLiteral("RotateFont") ? QStringLiteral(" = 90") : QStringLiteral(" = 150"));
    // Without this, a replacement that matched nothing would pass the text on unchanged and the
    // row would not test its stored value.
    ASSERT_TRUE(text.contains(written)) << qPrintable(text);
    QString stored = text;
    stored.replace(written, property + QStringLiteral(" = ") + QString::number(r.Stored));
    TComponentPtr<TReportForm> copy = NewForm();
    RootFromText(stored, copy.get());
    auto* read = dynamic_cast<TWmrTextLabel*>(copy->FindComponent(QStringLiteral("Ranged")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(property == QStringLiteral("RotateFont") ? read->RotateFont() : read->WrapHeightPercent(), r.Read);
  }
}

// Copied in the designer, a text label reaches the clipboard as a variable label; other labels,
// and copies made at run time, stay what they are.
TEST_F(LabelStoredTest, ATextLabelCopiedInTheDesignerPastesAsAVariableLabel) {
  struct Row {
    const char* Name;
    bool Designing;
    bool TextLabel;
    const char* Pasted;
  };
  const Row rows[] = {
      {"TextLabelInTheDesigner", true, true, "TWmrvarlabel"},
      {"VariableLabelInTheDesigner", true, false, "TWmrvarlabel"},
      {"TextLabelAtRunTime", false, true, "TWmrTextLabel"},
  };
  // A clipboard in memory stands in for the system's, so the test neither needs nor changes the
  // real one.
  SetClipboard(NewMemoryClipboard());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    // Set before the label is made and copied, since the form's state decides whether a text label
    // changes its kind.
    Form()->SetDesigning(r.Designing);
    TWmrLabel* label = r.TextLabel ? static_cast<TWmrLabel*>(MakeLabel(QStringLiteral("Copied"), 8, 2, 80, 17))
                                   : MakeLabel<TWmrvarlabel>(QStringLiteral("Copied"), 8, 2, 80, 17);
    CopyComponentsToClipboard({label}, Form());
    // Posted messages are handled before the clipboard is read, and again after Free, so that
    // nothing queued for this label is left for the next row.
    ProcessPostedMessages();
    const QString text = Clipboard()->AsText();
    EXPECT_TRUE(text.contains(QStringLiteral("object Copied: ") + QString::fromLatin1(r.Pasted))) << qPrintable(text);
    label->Free();
    ProcessPostedMessages();
  }
  // The clipboard is shared beyond this test, so it is given up here, and the form leaves design
  // mode.
  Form()->SetDesigning(false);
  SetClipboard(nullptr);
}

} // namespace
} // namespace qel::test
