// Lines, shapes and the vertical divider, checked on the recorded page.
#include "tests/labels/LabelTestSupport.h"

#include "labels/WmrShape.h"

namespace qel::test {
namespace {

// The records that draw something; filtering by them keeps all other records out of the
// comparisons.
const QStringList kFigures{"FillRect", "MoveTo", "LineTo", "Rectangle", "Ellipse", "RoundRect"};

TEST_F(LabelTest, LinesAreBarsInThePenColourOrDiagonalStrokes) {
  // A bar is PenWidth thick, and its far end lies one pixel past the label, at 151 or 218. At the
  // bottom, width 3 starts at 217 - 3 = 214; the middle is 200 + 17 / 2 = 208, the right 150 - 2 =
  // 148, the centre 50 + 100 / 2 = 100. Diagonals run from corner to corner.
  struct Row {
    const char* Name;
    TWmrLineType Type;
    TWmrVerticalAlign V;
    TWmrHorizontalAlign H;
    Integer PenWidth;
    QStringList Expected;
  };
  // The label's rectangle is (50, 200, 150, 217): page (50, 100) plus Left 0, Top 100; 100 x 17.
  const Row rows[] = {
      {"HorizontalAtTheBottomFillsTheLastPenRows", ltHorizontal, laBottom, laLeft, 3, {"28 FillRect (50,214,151,217)"}},
      {"HorizontalAtTheTop", ltHorizontal, laTop, laLeft, 1, {"28 FillRect (50,200,151,201)"}},
      {"HorizontalInTheMiddle", ltHorizontal, laMiddle, laLeft, 2, {"28 FillRect (50,208,151,210)"}},
      {"HorizontalOfNoWidthDrawsNothing", ltHorizontal, laBottom, laLeft, 0, {}},
      {"VerticalAtTheRight", ltVertical, laBottom, laRight, 2, {"28 FillRect (148,200,150,218)"}},
      {"VerticalInTheCentre", ltVertical, laBottom, laCenter, 1, {"28 FillRect (100,200,101,218)"}},
      {"DiagonalLeftFromTopLeft", ltDiagonalLeft, laBottom, laLeft, 1, {"23 MoveTo 50 200", "24 LineTo 150 217"}},
      {"DiagonalRightFromTopRight", ltDiagonalRight, laBottom, laLeft, 1, {"23 MoveTo 150 200", "24 LineTo 50 217"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    Page->SetPrintTo(&out);
    out.BeginDoc();
    auto* line = MakeLabel<TWmrLine>(QString::fromLatin1(r.Name), 0, 100, 100, 17);
    line->SetLineType(r.Type);
    line->SetAlignVertical(r.V);
    line->SetAlignHorizontal(r.H);
    line->Pen()->SetWidth(r.PenWidth);
    line->Print(Page, 200);
    out.EndPage();
    out.EndDoc();
    EXPECT_EQ(J(Named(PageRecords(*out.QelFile()), kFigures)), J(r.Expected));
    line->Free();
  }
  // Each out is gone with its turn of the loop, so the page is put back on the fixture's output.
  Page->SetPrintTo(&Out);
}

TEST_F(LabelTest, ShapesInsetByHalfThePenAndSquaresCentred) {
  // Half of pen width 2 moves a figure by 1: the ellipse runs from 61 to 61 + 59 = 120. The circle
  // starts at 60 + 1 + (59 - 39) / 2 = 71 and ends at 71 + 39 = 110. Corners are 39 / 4 = 9 in
  // whole numbers. The plain rectangle alone keeps the label's own bounds.
  struct Row {
    const char* Name;
    TWmrShapeType Type;
    QStringList Expected;
  };
  // 60 x 40 at (60, 110) with pen width 2: fw 59, fh 39, m 39; squares move right by 10.
  const Row rows[] = {
      {"CircleInTheCentredSquare", sstCircle, {"31 Ellipse 71 111 110 150"}},
      {"EllipseOverTheFigure", sstEllipse, {"31 Ellipse 61 111 120 150"}},
      {"RectangleOverTheLabel", sstRectangle, {"29 Rectangle 60 110 120 150"}},
      {"SquareInTheCentre", sstSquare, {"29 Rectangle 71 111 110 150"}},
      {"RoundRectCornersAQuarterOfTheShorterSide", sstRoundRect, {"30 RoundRect 61 111 120 150 9 9"}},
      {"RoundSquare", sstRoundSquare, {"30 RoundRect 71 111 110 150 9 9"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    Page->SetPrintTo(&out);
    out.BeginDoc();
    auto* shape = MakeLabel<TWmrShape>(QString::fromLatin1(r.Name), 10, 10, 60, 40);
    shape->SetShapeType(r.Type);
    shape->Pen()->SetWidth(2);
    shape->Print(Page, 100);
    out.EndPage();
    out.EndDoc();
    EXPECT_EQ(J(Named(PageRecords(*out.QelFile()), kFigures)), J(r.Expected));
    shape->Free();
  }
  Page->SetPrintTo(&Out);
}

TEST_F(LabelTest, ADividerSitsAtTheTopOfItsBandAsTallAsTheBand) {
  auto* loose = NewComponent<TWmrVerticalDivider>(Form());
  EXPECT_EQ(loose->Top(), 1);
  EXPECT_EQ(loose->Width(), 2);
  EXPECT_EQ(loose->Height(), 1000);
  // Of the bounds asked for, Left alone survives: top and width are the divider's own, and the
  // height follows the band.
  auto* divider = MakeLabel<TWmrVerticalDivider>(QStringLiteral("Split"), 200, 30, 50, 5);
  EXPECT_EQ(divider->Left(), 200);
  EXPECT_EQ(divider->Top(), 1);
  EXPECT_EQ(divider->Width(), 2);
  EXPECT_EQ(divider->Height(), 99);
  divider->SetDividerWidth(3);
  // The control is one pixel wider than the divider it draws: 3 gives 4.
  EXPECT_EQ(divider->Width(), 4);
  loose->Free();
}

// A stretching band over three pages: the divider covers the band's part of every page.
TEST_F(LabelTest, ADividerIsDrawnOnEveryPageOfAStretchingBand) {
  auto* divider = MakeLabel<TWmrVerticalDivider>(QStringLiteral("Split"), 200, 0, 0, 0);
  divider->SetDividerColor(clRed);
  divider->StartPrint();
  // The band's share of each page. It starts at 100 on the first page and at 40 on the others, so
  // the bars end at 100 + 300 = 400, 40 + 500 = 540 and 40 + 120 = 160.
  const Integer taken[] = {300, 500, 120};
  for (int page = 0; page < 3; ++page) {
    if (page > 0) {
      Out.NewPage();
      Page->SetYPos(40);
    }
    // The divider answers with its own height whatever the room, reports 0 as used and is done at
    // once on each page, so it does not make the band stretch or continue. What it covers comes
    // from the last argument of PrintHeight.
    EXPECT_EQ(divider->SpendHeight(Page, 600), divider->Height());
    EXPECT_EQ(divider->PrintHeight(Page, 600, taken[page]), 0);
    EXPECT_TRUE(divider->EndPrint());
  }
  EXPECT_EQ(J(Finish({"FillRect"})), J({"page 1", "28 FillRect (250,100,251,400)", "page 2",
                                         "28 FillRect (250,40,251,540)", "page 3", "28 FillRect (250,40,251,160)"}));
}

TEST_F(LabelTest, ADividerOfNoWidthIsAHairlineAndOneThatDoesNotPrintDrawsNothing) {
  auto* hair = MakeLabel<TWmrVerticalDivider>(QStringLiteral("Hair"), 100, 0, 0, 0);
  // Width 0 gives a single stroke instead of a filled bar, at 50 + 100 = 150. The hidden divider
  // would show at 350.
  hair->SetDividerWidth(0);
  auto* hidden = MakeLabel<TWmrVerticalDivider>(QStringLiteral("Hidden"), 300, 0, 0, 0);
  hidden->SetIsVisible(false);
  hair->Print(Page, 100);
  hidden->Print(Page, 100);
  hidden->PrintHeight(Page, 100, 100);
  EXPECT_EQ(J(Finish(kFigures)), J({"page 1", "23 MoveTo 150 100", "24 LineTo 150 201"}));
}

} // namespace
} // namespace qel::test
