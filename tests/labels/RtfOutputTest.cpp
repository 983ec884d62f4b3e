// Rich-text output: bands writing their labels as rows of tab-separated paragraphs, and whole
// runs of a report into one document.
#include "tests/labels/RtfTestSupport.h"

#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "labels/QelRtfC.h"
#include "labels/WmrBarCode.h"
#include "labels/WmrImage.h"
#include "labels/WmrTotalLabel.h"
#include "platform/rtl/RtlExceptions.h"

#include <QFile>
#include <functional>

namespace qel::test {
namespace {

// The paragraph start of every row: font 1 outside any group.
constexpr const char* kRow = "\\pard\\f1\\fs16 ";
// The label font of the fixture, Arial 10: entry 2.
constexpr const char* kFont2 = "{\\f2\\fs20 ";

// One test case. build puts labels on the fixture's detail band; expected is compared byte for
// byte with what that band appends to the body. name becomes the last part of the test's name, so
// it must be unique and free of blanks and punctuation.
struct BandCase {
  const char* name;
  std::function<void(RtfTest&)> build;
  std::string expected;  // the band's part of the body
};

class RtfBandTest : public RtfTest, public ::testing::WithParamInterface<BandCase> {};

std::string S(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* p : parts) out += p;
  return out;
}

TEST_P(RtfBandTest, WritesItsRows) {
  GetParam().build(*this);
  TWmrRtfFile rtf(Dir.path(), QStringLiteral("band.rtf"));
  const QByteArray before = rtf.Body();
  Page->Detail()->PrintRtf(Page, rtf);
  EXPECT_EQ(rtf.Body().mid(before.size()).toStdString(), GetParam().expected);
  EXPECT_TRUE(Page->Detail()->EndPrint());
}

// Tab stops in the expected strings are twips: at the fixture's 100 pixels per inch a pixel is
// 1440 / 100 = 14.4 of them. The centred label stops at 100 + 101 / 2 = 150 in whole numbers,
// which gives 2160. The brace that closes a row's font group shows up just ahead of a following
// row, so it is absent after the last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfBandTest,
    ::testing::Values(
        // Anchors 100 (left), 300 (left) and 350 (right edge of 100 + 250).
        BandCase{"LabelsInAnchorOrder",
                 [](RtfTest& t) {
                   // Placed as B, C, A but written by anchor: 100, 300 and 350 pixels become 1440,
                   // 4320 and 5040 twips. C starts level with A, yet its right edge at 350 puts it
                   // last.
                   t.Text("B", 300, 60);
                   t.Text("C", 100, 250, laRight);
                   t.Text("A", 100, 60);
                 },
                 S({kRow, "\\tx1440 \\tx4320 \\tqr\\tx5040 ", kFont2, "\\tab A\\tab B\\tab C\\par "})},
        BandCase{"CentredTabAtTheMiddle",
                 [](RtfTest& t) { t.Text("Mid", 100, 101, laCenter); },
                 S({kRow, "\\tqc\\tx2160 ", kFont2, "\\tab Mid\\par "})},
        BandCase{"RowTwoWritesInTheThirdRow",
                 [](RtfTest& t) {
                   // Rows count from 0. A takes row 0, row 1 has no label and still costs an empty
                   // paragraph, and B follows in row 2, at 200 * 14.4 = 2880.
                   t.Text("A", 0, 60);
                   t.Text("B", 200, 60)->SetRow(2);
                 },
                 S({kRow, "\\tx0 ", kFont2, "\\tab A\\par }", kRow, "\\par ", kRow, "\\tx2880 ", kFont2,
                    "\\tab B\\par "})},
        BandCase{"NegativeRowCountsAsTheFirst",
                 [](RtfTest& t) { t.Text("A", 0, 60)->SetRow(-3); },
                 S({kRow, "\\tx0 ", kFont2, "\\tab A\\par "})},
        BandCase{"RtfPrintOffAndInvisibleWriteNothing",
                 [](RtfTest& t) {
                   t.Text("Off", 0, 60)->SetRtfPrint(false);
                   t.Text("Hidden", 100, 60)->SetIsVisible(false);
                   t.Text("Shown", 200, 60);
                 },
                 S({kRow, "\\tx2880 ", kFont2, "\\tab Shown\\par "})},
        BandCase{"TextEscaped",
                 [](RtfTest& t) { t.Text("{}\\", 0, 60); },
                 S({kRow, "\\tx0 ", kFont2, "\\tab \\{\\}\\\\\\par "})},
        // The tab is written in the font without underline, the text in the label's own.
        BandCase{"UnderlineOnlyOnTheText",
                 [](RtfTest& t) { RtfTest::SetFont(t.Text("U", 0, 60), "Arial", 10, {fsUnderline}); },
                 S({kRow, "\\tx0 ", kFont2, "\\tab }{\\f2\\fs20\\ul U\\par "})},
        // Label 100 wide at 100: XPos 101, border margin 2; at 100 ppi a pixel is 14.4 twips.
        BandCase{"MemoLinesFromItsRow",
                 [](RtfTest& t) {
                   // The memo's stop is its XPos plus the margin, 103 pixels: 103 * 14.4 = 1483.2,
                   // written as 1483. Each line of the memo takes a row of its own, beginning at
                   // row 1, so A stands alone in row 0.
                   t.Text("A", 0, 60);
                   t.Memo("one\r\ntwo\r\nthree", 100, 300)->SetRow(1);
                 },
                 S({kRow, "\\tx0 ", kFont2, "\\tab A\\par }", kRow, "\\tx1483 ", kFont2, "\\tab one\\par }", kRow,
                    "\\tx1483 ", kFont2, "\\tab two\\par }", kRow, "\\tx1483 ", kFont2, "\\tab three\\par "})},
        // The second part starts on the next half-inch grid line, 50 pixels on.
        BandCase{"MemoPartsSplitAtTabs",
                 [](RtfTest& t) { t.Memo("a\tb", 100, 300); },
                 S({kRow, "\\tx1483 \\tx2203 ", kFont2, "\\tab a\\tab b\\par "})},
        BandCase{"MemoWithoutLinesEndsAtOnce",
                 [](RtfTest& t) {
                   // An empty memo is finished before its row is reached, so the band stops after
                   // one empty paragraph and does not count up to row 4.
                   auto* memo = t.Memo("", 100, 300);
                   memo->SetRow(4);
                 },
                 S({kRow, "\\par "})},
        BandCase{"CheckBoxWithoutVariableIsY",
                 [](RtfTest& t) { t.Check(10, nullptr); },
                 S({kRow, kFont2, "\\tx144 \\tab Y\\par "})},
        BandCase{"CheckBoxOfAFalseVariableIsN",
                 [](RtfTest& t) { t.Check(10, t.BoolVar(false)); },
                 S({kRow, kFont2, "\\tx144 \\tab N\\par "})},
        BandCase{"LinesShapesAndDividersWriteNothing",
                 [](RtfTest& t) {
                   t.Place<TWmrLine>(0, 100);
                   t.Place<TWmrShape>(50, 100);
                   t.Place<TWmrVerticalDivider>(80, 2);
                   t.Text("T", 200, 60);
                 },
                 S({kRow, "\\tx2880 ", kFont2, "\\tab T\\par "})},
        BandCase{"PicturesBarcodesAndCustomDrawingWriteNothing",
                 [](RtfTest& t) {
                   t.Place<TWmrImageLabel>(0, 100);
                   t.Place<TWmrBarCodeLabel>(50, 100);
                   t.Place<TWmrCustomLabel>(80, 50);
                   t.Place<TWmrRichTextLabel>(150, 40);
                   t.Text("T", 200, 60);
                 },
                 S({kRow, "\\tx2880 ", kFont2, "\\tab T\\par "})},
        // Right-aligned by default; without its total it writes what it prints on a page.
        BandCase{"TotalLabelWritesItsText",
                 [](RtfTest& t) { t.Place<TWmrTotalvarLabel>(100, 100); },
                 S({kRow, "\\tqr\\tx2880 ", kFont2, "\\tab Fill in variable.\\par "})},
        BandCase{"BandWithoutLabelsWritesOneRow", [](RtfTest&) {}, S({kRow, "\\par "})},
        BandCase{"BandOfNoHeightEndsNoParagraph",
                 [](RtfTest& t) {
                   // Height 0 drops the \par and nothing else: the text is written, but the
                   // paragraph stays open at the end of the band.
                   t.Text("A", 0, 60);
                   t.Page->Detail()->SetHeight(0);
                 },
                 S({kRow, "\\tx0 ", kFont2, "\\tab A"})},
        // A box is closed by an empty paragraph without border.
        BandCase{"BoxBorder",
                 [](RtfTest& t) {
                   // The border words go between \pard and the font, so kRow does not fit the
                   // first row. The second \pard resets the paragraph, which keeps the box from
                   // running on into what follows.
                   t.Text("A", 0, 60);
                   t.Page->Detail()->SetBorderType(btSingle);
                 },
                 S({"\\pard\\box\\brdrs \\f1\\fs16 \\tx0 ", kFont2, "\\tab A\\par }", kRow, "\\par "})},
        BandCase{"UnderlineBorder",
                 [](RtfTest& t) {
                   t.Text("A", 0, 60);
                   t.Page->Detail()->SetBorderType(btUnderLine);
                 },
                 S({"\\pard\\brdrb\\brdrs \\f1\\fs16 \\tx0 ", kFont2, "\\tab A\\par "})},
        // Asked once at the start, then no longer: the label is done rather than waited for.
        BandCase{"LabelThatStopsPrintingEnds",
                 [](RtfTest& t) {
                   auto* late = t.Text("Late", 0, 60);
                   late->SetRow(1);
                   // Shared, because build returns before the band prints while the handler lives
                   // on in the label; copies of the handler count together.
                   auto asked = std::make_shared<int>(0);
                   // True just while the count is still 0, that is on the first question. Later
                   // questions get false, so the label, due in row 1, does not hold up the band:
                   // row 0 is all that is written.
                   late->LabelPrintWhen = TWmrLabelPrintWhenEvent([asked](TWmrLabel*, bool& ok) { ok = (*asked)++ == 0; });
                 },
                 S({kRow, "\\par "})},
        // A memo whose value loses lines while it writes ends instead of waiting for a line
        // that no longer comes.
        BandCase{"MemoThatShrinksEnds",
                 [](RtfTest& t) {
                   auto* memo = t.Memo("one\r\ntwo\r\nthree", 100, 300);
                   // Runs before a line is written and cuts the value from three lines to one.
                   // "one" still comes out, the next row finds no second line and stays empty, and
                   // the band ends there.
                   memo->OnBeforePrint = TWmrLabelPrintEvent([](TWmrLabel* l) { l->SetCaption(QStringLiteral("one")); });
                 },
                 S({kRow, "\\tx1483 ", kFont2, "\\tab one\\par }", kRow, "\\par "})}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// A memo's events fire around each line it writes, here two pairs for two lines, while the band's
// pair encloses all the rows.
TEST_F(RtfTest, BandEventsFireOnceAndALabelsEventsAroundItsText) {
  QStringList log;
  TWmrBand* band = Page->Detail();
  band->OnBeforePrint = TWmrBandPrintEvent([&](TWmrBand*) { log << "band before"; });
  band->OnAfterPrint = TWmrBandPrintEvent([&](TWmrBand*) { log << "band after"; });
  auto* memo = Memo("one\r\ntwo", 0, 300);
  memo->OnBeforePrint = TWmrLabelPrintEvent([&](TWmrLabel*) { log << "memo before"; });
  memo->OnAfterPrint = TWmrLabelPrintEvent([&](TWmrLabel*) { log << "memo after"; });
  TWmrRtfFile rtf(Dir.path(), QStringLiteral("band.rtf"));
  band->PrintRtf(Page, rtf);
  EXPECT_EQ(log, QStringList({"band before", "memo before", "memo after", "memo before", "memo after", "band after"}));
}

TEST_F(RtfTest, ABandThatDoesNotPrintWritesNothingAndEnds) {
  Text("A", 0, 60);
  // The handler leaves its flag as it came. That the band then does not print shows that the flag
  // starts as false and a handler has to set it to print.
  Page->Detail()->OnPrintWhen = TWmrPrintWhenEvent([](TWmrBand*, bool&) {});
  TWmrRtfFile rtf(Dir.path(), QStringLiteral("band.rtf"));
  const QByteArray before = rtf.Body();
  Page->Detail()->PrintRtf(Page, rtf);
  EXPECT_EQ(rtf.Body(), before);
  EXPECT_TRUE(Page->Detail()->EndPrint());
}

// ---- whole runs ----------------------------------------------------------------------------------

TEST_F(RtfTest, BlankFileNameWritesTheDefaultDocumentInOnePass) {
  // Blanks alone count as no name, so the fixture's sales.rtf gives way to QelRtf.rtf in the same
  // folder.
  Page->SetRtfFile(QStringLiteral("   "));
  Page->SetTwoPass(true);
  int passes = 0;
  Report->OnBeforePrint = TWmrReportPrintEvent([&](TWmrReport*) { ++passes; });
  Text("Hello", 0, 60);
  Rows({"Ann"});
  Report->Run();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(Page->Rtf(), nullptr);
  EXPECT_FALSE(Report->Printing());
  const QByteArray doc = ReadFile(Dir.filePath(QStringLiteral("QelRtf.rtf")));
  EXPECT_TRUE(doc.startsWith("{\\rtf1\\ansi {\\fonttbl{\\f1\\f")) << doc.left(80).toStdString();
  // Custom paper 5 x 7 in, half-inch margins, then the body.
  EXPECT_TRUE(doc.contains("}\\paperw7200\\paperh10080\\psz")) << doc.toStdString();
  // Half an inch is 720 twips, at 1440 to the inch; the paper above is 5 * 1440 = 7200 by 7 * 1440
  // = 10080.
  EXPECT_TRUE(doc.contains("\\margl720\\margr720\\margt720\\margb720 \\pard\\plain ")) << doc.toStdString();
  EXPECT_TRUE(doc.endsWith("}"));
}

TEST_F(RtfTest, RunWritesEveryBandOnceInReportOrder) {
  BuildSalesReport();
  int detailStarts = 0;
  // Replaces the handler that BuildSalesReport installed, so it has to come after that call and
  // has to call Fill itself, or the labels would stay empty.
  Page->Detail()->OnBeforePrint = TWmrBandPrintEvent([&](TWmrBand* b) {
    ++detailStarts;
    Fill(b);
  });
  Report->Run();
  EXPECT_EQ(detailStarts, 3);
  const QByteArray doc = ReadFile(Dir.filePath(QStringLiteral("sales.rtf")));
  qsizetype at = 0;
  // Each search starts just behind the previous hit, so finding all the texts also proves their
  // order. Names and paid marks recur and are exempt from the check for a second copy.
  for (const auto& [text, unique] : SalesReportTexts()) {
    SCOPED_TRACE(text);
    const qsizetype found = doc.indexOf(text, at);
    ASSERT_GE(found, 0) << "missing or out of order in " << doc.toStdString();
    if (unique) {
      EXPECT_EQ(doc.indexOf(text, found + 1), -1) << "written twice";
    }
    at = found + 1;
  }
}

// Variables follow the records in a document as on pages: each detail its own value, the
// footer the total of them all.
TEST_F(RtfTest, RunWritesVariablesAndTheFootersTotal) {
  Table->FieldDefs().Add(QStringLiteral("Amount"), ftInteger);
  for (auto [name, amount] : {std::pair{"Ann", 5}, std::pair{"Bob", 7}, std::pair{"Cy", 30}})
    Table->AppendRecord({QString::fromLatin1(name), amount});
  Table->SetActive(false);
  auto* source = NewComponent<TDataSource>(Form());
  source->SetDataSet(Table);
  Page->SetDataSet(nullptr);
  Page->SetDataSource(source);
  // Gives each band a level of its own, named after the band. The detail's level must exist before
  // the variables below take it over.
  for (TWmrBand* b : {Page->Detail(), Page->Foot()}) {
    auto* level = NewComponent<TWmrLevel>(Form());
    level->SetName(b->Name() + QStringLiteral("Level"));
    level->SetParent(Page);
    b->SetUpdatelevel(level);
  }
  Page->Foot()->SetVisible(true);
  auto* amount = NewComponent<TWmrDBVar>(Form());
  amount->SetName(QStringLiteral("AmountVar"));
  amount->SetParent(Page);
  amount->SetDataSource(source);
  amount->SetDataField(QStringLiteral("Amount"));
  amount->SetUpdateLevel(Page->Detail()->Updatelevel());
  auto* total = NewComponent<TWmrTotalvar>(Form());
  total->SetName(QStringLiteral("AmountTotal"));
  total->SetParent(Page);
  total->SetVariable(amount);
  // Updated at the detail's level, the total takes in each record once: 5 + 7 + 30 = 42.
  total->SetUpdateLevel(Page->Detail()->Updatelevel());
  Place<TWmrvarlabel>(0, 100)->SetVariable(amount);
  Place<TWmrTotalvarLabel>(0, 100, Page->Foot())->SetTotalVariable(total);
  Report->Run();
  const QByteArray doc = ReadFile(Dir.filePath(QStringLiteral("sales.rtf")));
  qsizetype at = 0;
  // The \tab before and the \par behind pin down the whole value, so 5 cannot match inside a
  // longer number. The total comes out with two decimals, the integers without.
  for (const char* text : {"\\tab 5\\par", "\\tab 7\\par", "\\tab 30\\par", "\\tab 42.00\\par"}) {
    SCOPED_TRACE(text);
    at = doc.indexOf(text, at);
    ASSERT_GE(at, 0) << doc.toStdString();
  }
}

TEST_F(RtfTest, ANewPageBandBreaksOnceBeforeItsFirstRow) {
  Page->Detail()->SetNewPage(true);
  Page->Detail()->SetBorderType(btSingle);
  Memo("first\r\nsecond", 0, 300);
  Rows({"Ann", "Bob", "Cy"});
  Report->Run();
  const QByteArray doc = ReadFile(Dir.filePath(QStringLiteral("sales.rtf")));
  // The first detail follows the report's start; each later one starts a page, once.
  EXPECT_EQ(doc.count("\\page"), 2) << doc.toStdString();
  // \page comes ahead of the border words and in the first row alone: the row of "second" has
  // none, or the count above would be higher. The memo at 0 stops at 1 + 2 = 3 pixels, 43.2 twips.
  EXPECT_EQ(doc.count("\\pard \\page\\box\\brdrs \\f1\\fs16 \\tx43 {\\f2\\fs20 \\tab first"), 2) << doc.toStdString();
}

TEST_F(RtfTest, AnUnrelatedFileOfTheSameNameStopsTheRunUntouched) {
  const QString path = Dir.filePath(QStringLiteral("sales.rtf"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
  }
  Text("A", 0, 60);
  Rows({"Ann"});
  // The run gives up with an exception. After it the report must be idle and the page without a
  // document, so that the same objects can run again below.
  EXPECT_THROW(Report->Run(), Exception);
  EXPECT_FALSE(Report->Printing());
  EXPECT_EQ(Page->Rtf(), nullptr);
  EXPECT_EQ(ReadFile(path), QByteArray("precious"));
  // An earlier document is replaced.
  QFile::remove(path);
  // The first run creates the document; the second finds one of the report's own making and
  // overwrites it instead of throwing.
  Report->Run();
  Report->Run();
  EXPECT_TRUE(ReadFile(path).startsWith("{\\rtf1"));
}

} // namespace
} // namespace qel::test
