// The designer's rulers: tick columns per unit, the cross-hair line, and the column of rulers
// beside the bands.
#include "tests/engine/EngineTestSupport.h"

#include "engine/WmrRuler.h"
#include "platform/classes/Messages.h"
#include "platform/graphics/Gdi.h"

#include <QImage>

namespace qel::test {
namespace {

// The ruler painted into an image of its size.
QImage Painted(TWmrRuler& ruler) {
  // The picture is gray before painting, so a black or white pixel found later must have been
  // drawn by the ruler.
  QImage image(ruler.Width(), ruler.Height(), QImage::Format_RGB32);
  image.fill(Qt::gray);
  // The tick columns in the table assume 96 pixels per inch, so another resolution here would
  // shift them all. The device context draws straight into the image.
  HDC dc = CreateImageDC(&image, 96, 96);
  {
    // The inner block ends the canvas before its device context is deleted.
    TCanvas canvas(dc);
    ruler.PaintWith(&canvas);
  }
  DeleteDC(dc);
  return image;
}

// The match is exact: a tick blended with its background would count as missing.
bool Black(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); }

struct TickRow {
  const char* Name;
  TWmrUnits Units;
  // Added to each tick's position: with -30 the one inch tick moves from 96 to 66.
  Integer StartPixels;
  // Columns (from the left) with a full-height tick, a half-height tick, a short tick; and one
  // column with no tick at all.
  std::vector<int> Full, Half, Short;
  int None;
};

// Each position is the distance from zero plus StartPixels, rounded to a pixel. Inches are split
// into eighths of 12 pixels. Ten millimetres are 96 / 25.4 * 10 = 37.8 pixels, so full ticks fall
// at 38, 76 and 113, the half tick at 18.9 gives 19, and sixths of 6.3 give 6, 13, 25 and 31.
const TickRow TickRows[] = {
    {"Inches", unitInches, 0, {96, 192}, {48, 144}, {12, 24, 36, 60, 84, 108}, 6},
    // One numbered step per 10 mm: 37.8 pixels, six divisions.
    {"Millimetres", unitMiliMeters, 0, {38, 76, 113}, {19, 57}, {6, 13, 25, 31, 44}, 3},
    {"Centimetres", unitCentiMeters, 0, {38, 76}, {19, 57}, {6, 13, 25}, 3},
    // The top ruler of a page scrolled by 30: zero sits 30 pixels left of the ruler.
    {"InchesScrolled", unitInches, -30, {66, 162}, {18, 114}, {6, 30, 42}, 12},
};

class RulerTickTest : public ::testing::TestWithParam<TickRow> {};

TEST_P(RulerTickTest, HorizontalTickColumns) {
  const TickRow& row = GetParam();
  TWmrRuler ruler(nullptr);
  ruler.SetBounds(0, 0, 240, 20);
  ruler.SetUnits(row.Units);
  ruler.SetStartPixels(row.StartPixels);
  // The white hair is turned off so that it cannot cover a tick.
  ruler.SetShowCrossHair(false);
  const QImage image = Painted(ruler);
  // Rows from the bottom edge: short ticks reach a quarter up, half ticks half way, full ticks all.
  for (int x : row.Full) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Black(image, x, 19));
    EXPECT_TRUE(Black(image, x, 1));
  }
  for (int x : row.Half) {
    SCOPED_TRACE(x);
    // The pair of rows brackets the tick's end: in a ruler 20 high a half tick must reach row 11
    // but stop before row 9.
    EXPECT_TRUE(Black(image, x, 11));
    EXPECT_FALSE(Black(image, x, 9));
  }
  for (int x : row.Short) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Black(image, x, 16));
    EXPECT_FALSE(Black(image, x, 14));
  }
  // Row 18 lies within the reach of even a short tick, so this catches a stray tick of any length.
  EXPECT_FALSE(Black(image, row.None, 18));
}

// The same table serves with the axes swapped: its columns become rows, and ticks grow leftwards
// from the right edge.
TEST_P(RulerTickTest, VerticalTickRows) {
  const TickRow& row = GetParam();
  TWmrRuler ruler(nullptr);
  ruler.SetBounds(0, 0, 20, 240);
  ruler.SetVertical(true);
  ruler.SetUnits(row.Units);
  ruler.SetStartPixels(row.StartPixels);
  ruler.SetShowCrossHair(false);
  const QImage image = Painted(ruler);
  for (int y : row.Full) EXPECT_TRUE(Black(image, 1, y)) << y;
  for (int y : row.Half) {
    EXPECT_TRUE(Black(image, 11, y)) << y;
    EXPECT_FALSE(Black(image, 9, y)) << y;
  }
  for (int y : row.Short) {
    EXPECT_TRUE(Black(image, 16, y)) << y;
    EXPECT_FALSE(Black(image, 14, y)) << y;
  }
}

// The row names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Ruler, RulerTickTest, ::testing::ValuesIn(TickRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RulerHairTest, TheLineIsWhiteWhereTheMouseIs) {
  TWmrRuler ruler(nullptr);
  ruler.SetBounds(0, 0, 240, 20);
  ruler.UpdateHair(70);
  EXPECT_EQ(ruler.CrossHairPosition(), 70);
  const QImage image = Painted(ruler);
  EXPECT_EQ(image.pixelColor(70, 10), QColor(Qt::white));
  // The neighbouring column shows that the line is one pixel wide.
  EXPECT_NE(image.pixelColor(71, 10), QColor(Qt::white));
  ruler.SetShowCrossHair(false);
  ruler.UpdateHair(80);
  EXPECT_NE(Painted(ruler).pixelColor(80, 10), QColor(Qt::white));
}

TEST(RulerHairTest, TheLineSitsAtTheScaledPositionOfATopRuler) {
  TWmrRuler ruler(nullptr);
  ruler.SetBounds(0, 0, 240, 20);
  ruler.SetStartPixels(-30);
  // A horizontal ruler adds its start to the mouse position: 70 - 30 = 40.
  EXPECT_EQ(ruler.HairRect(70).left, 40);
  ruler.SetVertical(true);
  // A vertical ruler leaves the start out, so the position stays 70 although StartPixels is still
  // -30. The line then spans the full width of 240.
  EXPECT_EQ(ruler.HairRect(70).top, 70);
  EXPECT_EQ(ruler.HairRect(70).right, 240);
}

class RulerColumnTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Report = DropDesignedReport(400, 260);
    ASSERT_NE(Report->Page(), nullptr);
    Report->Page()->ArrangeBands();
    Column = new TWmrRulerContainer(nullptr);
    Column->SetParent(Report);
    // Of these bounds only the width of 20 outlasts UpdateRulers, which takes the top and height
    // from the page and sets the left edge one column width before it.
    Column->SetBounds(15, 70, 20, 100);
  }
  void TearDown() override {
    // The column has no owner, so the fixture frees it, before the base class tears down the rest.
    Column->Free();
    EngineTest::TearDown();
    ProcessPostedMessages();
  }
  TWmrReport* Report = nullptr;
  TWmrRulerContainer* Column = nullptr;
};

TEST_F(RulerColumnTest, OneRulerBesideEachBand) {
  TWmrPage* page = Report->Page();
  Column->SetUnits(unitMiliMeters);
  Column->UpdateRulers();
  EXPECT_EQ(Column->Left(), page->Left() - 20);
  EXPECT_EQ(Column->Top(), page->Top());
  EXPECT_EQ(Column->Height(), page->Height());
  ASSERT_EQ(Column->Rulers().size(), page->Bands()->size());
  for (size_t i = 0; i < Column->Rulers().size(); ++i) {
    TWmrRuler* ruler = Column->Rulers()[i];
    TWmrBand* band = (*page->Bands())[i];
    SCOPED_TRACE(band->Name().toStdString());
    EXPECT_TRUE(ruler->Vertical());
    EXPECT_EQ(ruler->Units(), unitMiliMeters) << "rulers made later take the column's units";
    EXPECT_EQ(ruler->Top(), band->Top());
    EXPECT_EQ(ruler->Width(), 20);
    // A ruler is hidden when its band starts at or below the column's end. One that starts inside
    // but runs past it is cut one pixel short: in a column 200 high, a band at 180 with height 40
    // gets a ruler of 19. Hidden rulers keep the band's full height.
    const bool inside = band->Top() < Column->Height();
    EXPECT_EQ(ruler->Visible(), inside);
    if (inside && band->Top() + band->Height() > Column->Height())
      EXPECT_EQ(ruler->Height(), Column->Height() - band->Top() - 1);
    else
      EXPECT_EQ(ruler->Height(), band->Height());
  }
}

TEST_F(RulerColumnTest, ExtraRulersGoFromTheEnd) {
  TWmrPage* page = Report->Page();
  auto* sub = NewComponent<TWmrSubBand>(Form());
  sub->SetParent(page);
  sub->SetBand(page->Detail());
  page->OrderBands();
  Column->UpdateRulers();
  ASSERT_EQ(Column->Rulers().size(), 6u);
  TWmrRuler* first = Column->Rulers()[0];
  sub->SafeDelete();
  Column->UpdateRulers();
  ASSERT_EQ(Column->Rulers().size(), 5u);
  // The same pointer shows that rulers are reused by index, not rebuilt on each update.
  EXPECT_EQ(Column->Rulers()[0], first);
  // The surplus ruler must also leave the column's child controls, not just the list.
  EXPECT_EQ(Column->ControlCount(), 5);
}

TEST_F(RulerColumnTest, TheHairMovesFromOneBandsRulerToTheNext) {
  TWmrPage* page = Report->Page();
  Column->UpdateRulers();
  TWmrBand* head = page->PageHead();
  TWmrBand* detail = page->Detail();
  // Rulers pair with bands by index, so the two checks below confirm the order before the rulers
  // are picked.
  const size_t headIndex = 1, detailIndex = 2;
  ASSERT_EQ((*page->Bands())[headIndex], head);
  ASSERT_EQ((*page->Bands())[detailIndex], detail);
  TWmrRuler* headRuler = Column->Rulers()[headIndex];
  TWmrRuler* detailRuler = Column->Rulers()[detailIndex];
  // The column takes a position measured from its own top and hands the ruler the part below its
  // band's top, here 5.
  Column->UpdateHair(head->Top() + 5);
  EXPECT_TRUE(headRuler->ShowCrossHair());
  EXPECT_EQ(headRuler->CrossHairPosition(), 5);
  Column->UpdateHair(detail->Top() + 7);
  EXPECT_FALSE(headRuler->ShowCrossHair());
  // Leaving a band both hides its ruler's hair and resets the position to -1.
  EXPECT_EQ(headRuler->CrossHairPosition(), -1);
  EXPECT_TRUE(detailRuler->ShowCrossHair());
  EXPECT_EQ(detailRuler->CrossHairPosition(), 7);
  EXPECT_EQ(Column->CrossHairPosition(), detail->Top() + 7);
}

TEST_F(RulerColumnTest, NothingWithoutAPage) {
  TWmrRulerContainer loose(nullptr);
  EXPECT_EQ(loose.GetPage(), nullptr);
  loose.UpdateRulers();
  EXPECT_TRUE(loose.Rulers().empty());
}

} // namespace
} // namespace qel::test
