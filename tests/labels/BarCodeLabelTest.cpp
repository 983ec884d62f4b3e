// Barcode labels from field values, and custom labels drawn by the application, checked on the
// recorded page and on the page played into an image.
#include "tests/labels/LabelTestSupport.h"

#include "labels/WmrBarCode.h"
#include "output/QelCanvas.h"
#include "platform/db/DbMemory.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlExceptions.h"

#include <QImage>

namespace qel::test {
namespace {

const QStringList kBars{"Print3of9Barcode", "Print2of5Barcode", "Textout", "FillRect"};

// Codes from a memory table, one detail a code: the label is 200 x 40 at (0, 5) on the detail,
// which starts at y 50 below the page header.
class BarCodeRun : public LabelRun {
protected:
  void SetUp() override {
    LabelRun::SetUp();
    Table = NewComponent<TQelMemDataSet>(Form());
    Table->FieldDefs().Add(QStringLiteral("Code"), ftString);
    ReadFrom(Table);
    Code = Column(QStringLiteral("Code"));
    Label = MakeLabel<TWmrBarCodeLabel>(Page->Detail(), QStringLiteral("Bars"), 0, 5, 200, 40);
    Label->SetVariable(Code);
  }
  QStringList Bars() {
    QStringList records = Records(kBars);
    records.removeFirst();
    return records;
  }
  TQelMemDataSet* Table = nullptr;
  TWmrDBVar* Code = nullptr;
  TWmrBarCodeLabel* Label = nullptr;
};

struct BarCase {
  const char* Name;
  TWmrBarCodeType Type;
  TWmrDirection Direction;
  TWmrHorizontalAlign H;
  TWmrVerticalAlign V;
  const char* Value;
  QStringList Expected;
};

class BarCodePlacementTest : public BarCodeRun, public ::testing::WithParamInterface<BarCase> {};

// Code 39 of n characters is (n + 2) x 16 pixels long with elements 1 and 3; 2 of 5 of n digits
// (rounded up to even) n x 9 + 3 + 6. A code longer than the label starts above its top.
TEST_P(BarCodePlacementTest, BarsStartWhereTheAlignmentPutsTheCode) {
  const BarCase& c = GetParam();
  Table->AppendRecord({QString::fromLatin1(c.Value)});
  Label->SetBarCodeType(c.Type);
  Label->SetDirection(c.Direction);
  Label->SetAlignHorizontal(c.H);
  Label->SetAlignVertical(c.V);
  Report->Run();
  EXPECT_EQ(J(Bars()), J(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, BarCodePlacementTest,
    ::testing::Values(
        BarCase{"Code39Centred", bct3of9, bdHorizontal, laCenter, laBottom, "AB1",
                {"44 Print3of9Barcode 60 57 0 36 1 3 inches=0 vertical=0 \"AB1\""}},
        BarCase{"Code39LeftAtTheMargin", bct3of9, bdHorizontal, laLeft, laBottom, "AB1",
                {"44 Print3of9Barcode 2 57 0 36 1 3 inches=0 vertical=0 \"AB1\""}},
        BarCase{"Code39Right", bct3of9, bdHorizontal, laRight, laBottom, "AB1",
                {"44 Print3of9Barcode 118 57 0 36 1 3 inches=0 vertical=0 \"AB1\""}},
        BarCase{"LowerCaseLettersAreEncodedUpper", bct3of9, bdHorizontal, laLeft, laBottom, "ab-1",
                {"44 Print3of9Barcode 2 57 0 36 1 3 inches=0 vertical=0 \"AB-1\""}},
        BarCase{"TwoOfFiveCentred", bct2of5, bdHorizontal, laCenter, laBottom, "1234",
                {"45 Print2of5Barcode 77 57 0 36 1 3 inches=0 vertical=0 \"1234\""}},
        BarCase{"VerticalAtTheBottom", bct2of5, bdVertical, laLeft, laBottom, "12",
                {"45 Print2of5Barcode 2 66 196 0 1 3 inches=0 vertical=1 \"12\""}},
        BarCase{"VerticalInTheMiddle", bct3of9, bdVertical, laLeft, laMiddle, "1",
                {"44 Print3of9Barcode 2 51 196 0 1 3 inches=0 vertical=1 \"1\""}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BarCodeRun, WithoutAVariableItPrintsTheFallbackText) {
  Table->AppendRecord({QStringLiteral("AB1")});
  Label->SetVariable(nullptr);
  Label->SetAlignVertical(laTop);
  Report->Run();
  EXPECT_EQ(J(Bars()), J({"21 Textout 2 57 \"Fill in variable.\""}));
}

// Widths in thousandths of an inch: the place comes from the code's length at the screen's 96
// pixels per inch (10 and 30 thousandths are 1 and 3 pixels there), whatever the output's.
TEST_F(BarCodeRun, WidthsInInchesAreMeasuredAtTheScreen) {
  Report->SetPixelsPerInchR(300);
  Table->AppendRecord({QStringLiteral("AB1")});
  Label->SetNarrowWidth(10);
  Label->SetWideWidth(30);
  Label->SetWidthInInches_1000(true);
  Label->SetAlignHorizontal(laCenter);
  Report->Run();
  // At the output's 300 the code would be 240 pixels long and start 20 pixels left of the label.
  EXPECT_EQ(J(Bars()), J({"44 Print3of9Barcode 60 57 0 36 10 30 inches=1 vertical=0 \"AB1\""}));
}

// The start character of Code 39 begins with a narrow bar, a wide space and a narrow bar.
TEST_F(LabelTest, BarsAreDrawnInTheBarCodeBrush) {
  Page->SetXPos(0);
  Page->SetYPos(0);
  auto* code = NewComponent<TWmrVar>(Form());
  code->SetParent(Page);
  code->SetDataType(dtypeString);
  code->Initialize();
  code->SetAsString(QStringLiteral("A"));
  auto* label = MakeLabel<TWmrBarCodeLabel>(QStringLiteral("Bars"), 10, 10, 100, 30);
  label->SetVariable(code);
  label->BarCodeBrush()->SetColor(clBlue);
  label->SetNarrowWidth(2);
  label->SetWideWidth(6);
  label->Print(Page, 100);
  Out.EndPage();
  Out.EndDoc();
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  HDC dc = CreateImageDC(&image, 96, 96);
  Out.QelFile()->PlayPage(dc, 1);
  DeleteDC(dc);
  auto colour = [&](int x, int y) { return image.pixelColor(x, y); };
  for (int y : {12, 25, 37}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(colour(12, y), QColor(Qt::blue));
    EXPECT_EQ(colour(13, y), QColor(Qt::blue));
    EXPECT_EQ(colour(14, y), QColor(Qt::white));
    EXPECT_EQ(colour(19, y), QColor(Qt::white));
    EXPECT_EQ(colour(20, y), QColor(Qt::blue));
  }
  EXPECT_EQ(colour(12, 11), QColor(Qt::white));
  EXPECT_EQ(colour(12, 38), QColor(Qt::white));
}

// ---- custom labels -----------------------------------------------------------------------------

TEST_F(LabelTest, ACustomLabelDrawsBetweenItsBackgroundAndItsBorder) {
  struct Row {
    const char* Name;
    bool WithHandler;
    QStringList Expected;
  };
  const Row rows[] = {
      {"OnDrawGetsTheCanvasAndTheRectangle",
       true,
       {"28 FillRect (60,120,110,150)", "31 Ellipse 60 120 110 150", "28 FillRect (60,150,111,151)"}},
      {"WithoutOnDrawOnlyBackgroundAndBorder", false, {"28 FillRect (60,120,110,150)", "28 FillRect (60,150,111,151)"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    Page->SetPrintTo(&out);
    out.BeginDoc();
    auto* label = MakeLabel<TWmrCustomLabel>(QString::fromLatin1(r.Name), 10, 20, 50, 30);
    label->SetTransparent(false);
    label->SetBorderType(btUnderLine);
    TWmrLabel* drawn = nullptr;
    if (r.WithHandler)
      label->OnDraw = TWmrOnDrawEvent([&](TWmrLabel* lb, TQelCanvas* canvas, RECT rect) {
        drawn = lb;
        canvas->Ellipse(rect.left, rect.top, rect.right, rect.bottom);
      });
    label->Print(Page, 100);
    out.EndPage();
    out.EndDoc();
    EXPECT_EQ(J(Named(PageRecords(*out.QelFile()), {"FillRect", "Ellipse"})), J(r.Expected));
    EXPECT_EQ(drawn, r.WithHandler ? label : nullptr);
    label->Free();
  }
  Page->SetPrintTo(&Out);
}

TEST_F(LabelTest, WhatOnDrawRaisesReachesTheCaller) {
  auto* label = MakeLabel<TWmrCustomLabel>(QStringLiteral("Faulty"), 10, 20, 50, 30);
  label->OnDraw = TWmrOnDrawEvent([](TWmrLabel*, TQelCanvas*, RECT) { throw Exception(QStringLiteral("no ink")); });
  EXPECT_THROW(label->Print(Page, 100), Exception);
}

} // namespace
} // namespace qel::test
