// The data control center's window: layout and zoom by geometry, the Auto check box found from the
// grid's geometry (also after scrolling), pixel probes of the owner drawing, and the help window.
#include "design/WmrVHelp.h"
#include "design/WmrVOpt.h"

#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlMath.h"
#include "tests/design/DataControlTestSupport.h"

#include <QImage>

namespace qel::test {
namespace {

// Takes red from the low byte, green from the next and blue from the third, so 0x800000 becomes
// blue 128 with no red or green. The probes compare whole colours, and swapping the order would
// turn navy into maroon.
QColor ColourOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Paints the control into an image of its own size, so a pixel's position in the image is its
// position in the control and the probes can use cell and item rectangles as they are.
template <class C> QImage Render(C* control) {
  QImage image(control->Width(), control->Height(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels. White makes whatever the control leaves unpainted read as
  // background.
  image.fill(Qt::white);
  HDC dc = CreateImageDC(&image);
  {
    // The inner block ends the canvas's life before DeleteDC takes away the device context it
    // draws on.
    TCanvas canvas(dc);
    control->PaintWith(&canvas);
  }
  DeleteDC(dc);
  return image;
}

// Runs the same painting as Render but gives back the drawing calls as text, so a test can look
// for the strings drawn without reading pixels.
template <class C> QStringList Recorded(C* control) {
  HDC dc = CreateRecordingDC();
  {
    TCanvas canvas(dc);
    control->PaintWith(&canvas);
  }
  // The calls belong to the device context, so they are copied out before it is deleted.
  QStringList calls = RecordedCalls(dc);
  DeleteDC(dc);
  return calls;
}

// Pixels of r (right and bottom excluded) for which test holds.
int Count(const QImage& image, const RECT& r, const std::function<bool(QColor)>& test) {
  int n = 0;
  // The rectangle is clipped to the image, which keeps pixelColor in range. An empty rectangle or
  // one outside the image counts 0, so a check that expects 0 needs a rectangle known to be
  // visible.
  for (int y = std::max(0, r.top); y < std::min(image.height(), int(r.bottom)); ++y)
    for (int x = std::max(0, r.left); x < std::min(image.width(), int(r.right)); ++x)
      if (test(image.pixelColor(x, y))) ++n;
  return n;
}
// The low limits on red and blue shut out white and the pale edge pixels of smoothed text; black
// and navy fail for want of green. The limit of 90 lets the dark green (0, 128, 0) through.
bool Greenish(QColor c) { return c.green() > 90 && c.red() < 90 && c.blue() < 90; }
bool Reddish(QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }

// Gives each test an open window over two data sources. Orders is made first and stands in grid
// row 0, Customers in row 1; the tests rely on that order when they use row numbers.
class DataControlWindowTest : public DataControlTest {
protected:
  // The tables must exist before the sources that select from them, and the sources before the
  // window opens. A failed ASSERT here keeps the test body from running with a null window.
  void SetUp() override {
    DataControlTest::SetUp();
    Db.Exec(QStringLiteral("CREATE TABLE orders (id INTEGER, Amount REAL)"));
    Db.Exec(QStringLiteral("CREATE TABLE customers (id INTEGER, name TEXT)"));
    Orders = Source(QStringLiteral("Orders"), QStringLiteral("SELECT * FROM orders"));
    Customers = Source(QStringLiteral("Customers"), QStringLiteral("SELECT * FROM customers"));
    Open();
    ASSERT_NE(Dcc(), nullptr);
  }
  void Size(Integer w, Integer h) { Dcc()->SetBounds(0, 0, w, h); }
  TDataSource* Orders = nullptr;
  TDataSource* Customers = nullptr;
};

TEST_F(DataControlWindowTest, TheColumnsShareTheWindowByTheZoomedList) {
  TWmrDSVariableOptions* dcc = Dcc();
  struct Row {
    const char* Name;
    Integer W, H;
    // A pointer to member names the button without needing a window, so the table can stay
    // constant and the button is looked up on dcc when its row runs.
    TSpeedButton* TWmrDSVariableOptions::*Zoom;  // nullptr: none
    Integer Column;
    Integer Left[4];   // guides, expressions, totals, database variables
    Integer Right[2];  // fields, variables
  };
  using D = TWmrDSVariableOptions;
  // The left heights add up to 3 less than the window's height in every row: 180 + 3 * 89 = 447
  // and 315 + 3 * 44 = 447 for 450. Zooming on the right only redistributes that column: 309 + 33
  // = 171 + 171 = 342.
  const Row rows[] = {
      {"600 x 450", 600, 450, nullptr, 420, {180, 89, 89, 89}, {171, 171}},
      {"700 x 500", 700, 500, nullptr, 490, {200, 99, 99, 99}, {197, 197}},
      {"guides zoomed", 600, 450, &D::DataSourceZoom, 420, {315, 44, 44, 44}, {171, 171}},
      {"expressions zoomed", 600, 450, &D::ExprZoom, 420, {45, 314, 44, 44}, {171, 171}},
      {"database variables zoomed", 600, 450, &D::DbVarZoom, 420, {45, 44, 44, 314}, {171, 171}},
      {"fields zoomed", 600, 450, &D::FieldZoom, 420, {180, 89, 89, 89}, {309, 33}},
      {"variables zoomed", 600, 450, &D::VarZoom, 420, {180, 89, 89, 89}, {33, 309}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // One window serves all rows, so zooms left by the row before must go. Called with a null
    // sender, the handlers return each column to its plain shares; without this "fields zoomed"
    // would still find the database variables enlarged.
    dcc->DataSourceZoomClick(nullptr);
    dcc->FieldZoomClick(nullptr);
    Size(row.W, row.H);
    // The click comes after sizing and nothing resizes the window afterwards, so the click itself
    // must lay the panels out again.
    if (row.Zoom) (dcc->*row.Zoom)->Click();
    TPanel* left[4] = {dcc->DataSourcePanel, dcc->ExprPanel, dcc->totalpanel, dcc->DBVarPanel};
    Integer top = 0;
    // Each panel must start where the one above ends. In the first row the tops are 0, 180, 269
    // and 358.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(left[i]->BoundsRect(), (RECT{0, top, row.Column, top + row.Left[i]})) << i;
      top += row.Left[i];
    }
    // The right column stops one pixel short of the window's edge: 600 - 420 - 1 = 179.
    const Integer rightWidth = row.W - row.Column - 1;
    EXPECT_EQ(dcc->FieldsPanel->BoundsRect(), (RECT{row.Column, 0, row.Column + rightWidth, row.Right[0]}));
    EXPECT_EQ(dcc->VarPanel->BoundsRect(),
              (RECT{row.Column, row.Right[0], row.Column + rightWidth, row.Right[0] + row.Right[1]}));
    EXPECT_EQ(dcc->ButtonPanel->BoundsRect(),
              (RECT{row.Column, row.H - dcc->ButtonPanel->Height(), row.Column + rightWidth, row.H}));
    // Zoom buttons: 20 pixels left of the right edge of their column.
    EXPECT_EQ(dcc->ExprZoom->Left(), row.Column - 20);
    // This position is relative to the right column's own panel, hence no row.Column in it: 179 -
    // 20 = 159.
    EXPECT_EQ(dcc->FieldZoom->Left(), rightWidth - 20);
    // The grid fills its panel below the heading; its columns are 30, the rest less 190, and 150.
    EXPECT_EQ(dcc->DataSourceList->Width(), row.Column);
    EXPECT_EQ(dcc->DataSourceList->Top(), 22);
    EXPECT_EQ(dcc->DataSourceList->ColWidths(0), 30);
    // For a grid 420 wide this is 230, and the three columns take 30 + 230 + 150 = 410, leaving 10
    // pixels over.
    EXPECT_EQ(dcc->DataSourceList->ColWidths(1), row.Column - 190);
    EXPECT_EQ(dcc->DataSourceList->ColWidths(2), 150);
    EXPECT_EQ(dcc->DataSourceLabel->Left(), 35);
    EXPECT_EQ(dcc->LevelLabel->Left(), 35 + row.Column - 190);
  }
}

TEST_F(DataControlWindowTest, AZoomButtonTogglesItsListAndMovesTheEnlargementWithinItsColumn) {
  TWmrDSVariableOptions* dcc = Dcc();
  Size(600, 450);
  const QImage in = dcc->ZOOMIN->Glyph()->Image();
  const QImage out = dcc->ZOOMOUT->Glyph()->Image();
  // Were the two glyphs alike, the image checks below would pass whatever the button showed.
  ASSERT_NE(in, out);
  dcc->TotalZoom->Click();
  EXPECT_TRUE(dcc->TotalZoomed);
  EXPECT_EQ(dcc->TotalZoom->Glyph()->Image(), out);
  EXPECT_EQ(dcc->totalpanel->Height(), 314);
  // Total is still enlarged here, so this one click must both shrink it and enlarge the
  // expressions.
  dcc->ExprZoom->Click();
  EXPECT_TRUE(dcc->ExprZoomed);
  EXPECT_FALSE(dcc->TotalZoomed);
  EXPECT_EQ(dcc->TotalZoom->Glyph()->Image(), in);
  EXPECT_EQ(dcc->ExprPanel->Height(), 314);
  // The other column keeps its own.
  dcc->VarZoom->Click();
  EXPECT_TRUE(dcc->ExprZoomed);
  EXPECT_TRUE(dcc->VarZoomed);
  // A second click on the enlarged list gives the column back its plain shares instead of moving
  // the enlargement elsewhere.
  dcc->ExprZoom->Click();
  EXPECT_FALSE(dcc->ExprZoomed);
  EXPECT_EQ(dcc->ExprZoom->Glyph()->Image(), in);
  EXPECT_EQ(dcc->DataSourcePanel->Height(), 180);
  EXPECT_EQ(dcc->ExprPanel->Height(), 89);
  EXPECT_EQ(dcc->VarZoom->Glyph()->Image(), out);
}

TEST_F(DataControlWindowTest, TheWindowsSizeAndFontFollowTheScreen) {
  struct Row {
    const char* Name;
    Integer ScreenWidth, Ppi;
    Integer W, H, FontSize;
  };
  const Row rows[] = {{"wide screen", 1024, 96, 700, 500, 8},
                      {"800 wide", 800, 96, 700, 500, 8},
                      {"narrow screen", 640, 96, 600, 450, 8},
                      {"fine screen", 1024, 120, 700, 500, 7}};
  // The screen object is shared with other tests, so its values are put back at the end. The loop
  // uses EXPECT rather than ASSERT, since an early return would skip that.
  const Integer savedW = Screen()->Width(), savedH = Screen()->Height(), savedPpi = Screen()->PixelsPerInch();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Screen()->SetSize(row.ScreenWidth, 768);
    Screen()->SetPixelsPerInch(row.Ppi);
    // The window takes its size and font from the screen when it is built, so each row sets the
    // screen first and then makes a new one.
    TComponentPtr<TWmrDSVariableOptions> dcc(NewComponent<TWmrDSVariableOptions>(nullptr));
    EXPECT_EQ(dcc->ClientWidth(), row.W);
    EXPECT_EQ(dcc->ClientHeight(), row.H);
    // Centred across the screen: (1024 - 700) / 2 = 162, and 20 for the narrow one.
    EXPECT_EQ(dcc->Left(), (row.ScreenWidth - row.W) / 2);
    EXPECT_EQ(dcc->Font()->Size(), row.FontSize);
    EXPECT_EQ(dcc->Caption(), QStringLiteral("Data Control Center"));
    // Without guide rows the headings sit an inch in and beyond the grid.
    EXPECT_EQ(dcc->DataSourceLabel->Left(), dcc->PixelsPerInch());
    EXPECT_EQ(dcc->LevelLabel->Left(), dcc->PixelsPerInch() + dcc->DataSourceList->Width() + 20);
  }
  Screen()->SetSize(savedW, savedH);
  Screen()->SetPixelsPerInch(savedPpi);
}

// ---- the Auto check box --------------------------------------------------------------------------

TEST_F(DataControlWindowTest, TheCheckBoxIsFoundUnderThePointEdgesIncluded) {
  TWmrDSVariableOptions* dcc = Dcc();
  Size(600, 450);
  // Row 1 starts 18 pixels down (17 and a grid line); its box is (5, 21) to (17, 33).
  struct Case {
    const char* Name;
    POINT P;
    Integer Row;
  };
  // Right and bottom edges count as inside, unlike the usual RECT rule: x = 17 and y = 15 hit, 18
  // and 16 miss. The point (10, 27) lies 9 pixels into row 1, within the box's 3 to 15. Two rows
  // end well above y = 60.
  const Case cases[] = {
      {"top left corner of the first box", {5, 3}, 0},
      {"bottom right corner of the first box", {17, 15}, 0},
      {"inside the second box", {10, 27}, 1},
      {"left of the box", {4, 8}, -1},
      {"right of the box", {18, 8}, -1},
      {"below the box", {10, 16}, -1},
      {"the name column", {40, 8}, -1},
      {"below the rows", {10, 60}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Nothing has been rendered by this test yet, so the answer must come from the grid's geometry
    // and not from rectangles noted while drawing.
    EXPECT_EQ(dcc->CheckBoxRowAt(c.P), c.Row);
  }
  // A release on the outline toggles the guide; one on its name does not.
  dcc->DataSourceList->MouseUp(mbLeft, {}, 5, 3);
  EXPECT_FALSE(GuideOf(Orders)->CreateVariables());
  dcc->DataSourceList->MouseUp(mbRight, {}, 40, 8);
  // Orders is already off, so an unwanted toggle would show as true again.
  EXPECT_FALSE(GuideOf(Orders)->CreateVariables());
  EXPECT_TRUE(GuideOf(Customers)->CreateVariables());
}

TEST_F(DataControlWindowTest, AfterScrollingTheVisibleRowIsToggled) {
  TWmrDSVariableOptions* dcc = Dcc();
  Size(600, 450);
  // The guides' panel shrinks to 45 pixels, 23 of them below the heading, which is room for one
  // row of 17 but not for two.
  dcc->ExprZoom->Click();  // the grid now shows one row
  ASSERT_EQ(dcc->DataSourceList->VisibleRowCount(), 1);
  Render(dcc->DataSourceList);  // row 0's box is drawn at the top
  // Drawing stores the box's rectangle in the guide's entry. After scrolling, Customers' box is
  // drawn at this same place while Orders keeps its old rectangle, so a search through stored
  // rectangles would find the wrong guide.
  ASSERT_EQ(dcc->DsgList()[0]->CheckRect, (RECT{5, 3, 17, 15}));
  dcc->DataSourceList->SetTopRow(1);
  Render(dcc->DataSourceList);
  dcc->DataSourceList->MouseUp(mbLeft, {}, 8, 6);
  EXPECT_TRUE(GuideOf(Orders)->CreateVariables()) << "the row scrolled away stays as it was";
  EXPECT_FALSE(GuideOf(Customers)->CreateVariables());
}

// ---- drawing -------------------------------------------------------------------------------------

TEST_F(DataControlWindowTest, GuideRowsDrawTheirBoxAndTheSelectedRowInNavy) {
  TWmrDSVariableOptions* dcc = Dcc();
  Size(600, 450);
  dcc->ToggleAutoCreate(1);  // Customers off: no cross
  dcc->DataSourceList->SetRow(0);
  const QImage image = Render(dcc->DataSourceList);
  const RECT row0 = dcc->DataSourceList->CellRect(1, 0), row1 = dcc->DataSourceList->CellRect(1, 1);
  // Three pixels in from the right edge lies beyond the end of the name, so the probe reads the
  // background and not a letter.
  EXPECT_EQ(image.pixelColor(row0.right - 3, row0.top + 8), ColourOf(clNavy));
  EXPECT_EQ(image.pixelColor(row1.right - 3, row1.top + 8), ColourOf(clWhite));
  // The boxes: outline in the text colour, a cross only while Autocreate is on.
  EXPECT_EQ(image.pixelColor(5, 3), ColourOf(clWhite));
  // Row 0 is selected and has white text, row 1 black, and each outline follows its row. This is
  // row 1's top left corner, 18 pixels below row 0's.
  EXPECT_EQ(image.pixelColor(5, 21), ColourOf(clBlack));
  EXPECT_EQ(image.pixelColor(5 + 6, 3 + 6), ColourOf(clWhite)) << "the cross's middle";
  EXPECT_EQ(image.pixelColor(5 + 6, 21 + 6), ColourOf(clWhite)) << "no cross";
  // A point on the diagonal, where a cross would have left a dark pixel.
  EXPECT_EQ(image.pixelColor(5 + 3, 21 + 3), ColourOf(clWhite));
  // row1 is the cell of the name column, so the box's outline in column 0 cannot add to the count.
  EXPECT_GT(Count(image, row1, [](QColor c) { return c.lightness() < 100; }), 0) << "the name in black";
  const QStringList calls = Recorded(dcc->DataSourceList);
  EXPECT_TRUE(calls.filter(QStringLiteral("dsCustomers")).size() == 1) << calls.join(u'\n').toStdString();
}

TEST_F(DataControlWindowTest, UsedVariablesAreGreenAndUnmatchedLevelsRed) {
  TWmrDSVariableOptions* dcc = Dcc();
  Size(700, 500);
  auto* amount = dynamic_cast<TWmrDBVar*>(Named(QStringLiteral("ordersAmountVar")));
  ASSERT_NE(amount, nullptr);
  TWmrTotalvar* total = TotalOver(amount, QStringLiteral("AmountTotal"));
  // The total now updates at the page foot while the variable it sums keeps its own level; that
  // mismatch is what the red marks.
  total->SetUpdateLevel(Page()->Foot()->Updatelevel());
  // The total is used in turn by another total.
  TotalOver(total, QStringLiteral("GrandTotal"))->SetUpdateLevel(Page()->Foot()->Updatelevel());
  // The totals were made outside the window, so its lists are filled again before anything is
  // drawn.
  dcc->RefreshLists();
  dcc->DataSourceListClick();

  // Variables: "> Amount" in green, "id" not.
  const QImage vars = Render(dcc->clist);
  const RECT idRow = dcc->clist->ItemRect(0), amountRow = dcc->clist->ItemRect(1);
  EXPECT_EQ(Count(vars, idRow, Greenish), 0);
  EXPECT_GT(Count(vars, amountRow, Greenish), 0);
  EXPECT_GT(Recorded(dcc->clist).filter(QStringLiteral("> Amount")).size(), 0);

  // Totals: AmountTotal is used and its level differs from its variable's.
  ASSERT_EQ(Rows(dcc->TotalVarList), (QStringList{"AmountTotal", "GrandTotal"}));
  const QImage totals = Render(dcc->TotalVarList);
  const RECT r = dcc->TotalVarList->ItemRect(0);
  const Integer l = r.left + 4, w = dcc->TotalVarList->Width();
  // Repeats the list's column arithmetic. With an item from 0 to 420 in a list 420 wide, l is 4,
  // nameRight is 4 + 189 = 193 and levelRight is 194 + 113 = 307. The name's share comes from the
  // list's width, the level's from what remains of the item.
  const Integer nameRight = l + static_cast<Integer>(Round(0.45 * w));
  const Integer levelRight = nameRight + 1 + static_cast<Integer>(Round(0.5 * (r.right - nameRight - 1)));
  EXPECT_GT(Count(totals, {l, r.top, nameRight, r.bottom}, Greenish), 0);
  EXPECT_GT(Count(totals, {nameRight + 1, r.top, levelRight, r.bottom}, Reddish), 0);
  EXPECT_EQ(Count(totals, {levelRight + 1, r.top, r.right, r.bottom}, Reddish), 0) << "the colour returns";
  EXPECT_GT(Count(totals, {levelRight + 1, r.top, r.right, r.bottom}, Greenish), 0) << "to the row's green";
  const RECT grand = dcc->TotalVarList->ItemRect(1);
  // No other total uses GrandTotal, and its level equals that of AmountTotal, which it sums, so
  // neither colour applies. Counts cannot be negative, so a sum of 0 means both are 0.
  EXPECT_EQ(Count(totals, grand, Greenish) + Count(totals, grand, Reddish), 0);
  const QStringList calls = Recorded(dcc->TotalVarList);
  // Both states are also marked in the text, ">" for used and "*" for a differing level.
  EXPECT_GT(calls.filter(QStringLiteral("> AmountTotal")).size(), 0);
  EXPECT_GT(calls.filter(QStringLiteral("* ") + Page()->Foot()->Updatelevel()->Name()).size(), 0);
  // The headings follow the columns.
  EXPECT_EQ(dcc->TotalLevelLabel->Left(), nameRight + 1);
  EXPECT_EQ(dcc->TotalVarLabel->Left(), levelRight + 1);

  // Selected, the used row turns green behind its text.
  dcc->TotalVarList->SetSelected(0, true);
  const QImage selected = Render(dcc->TotalVarList);
  EXPECT_EQ(selected.pixelColor(l, r.top), ColourOf(clGreen));
  // Selection turns the level's red into its background too, so the mismatch still shows on a
  // selected row.
  EXPECT_EQ(selected.pixelColor(nameRight + 1, r.top), ColourOf(clRed));
}

// ---- help ----------------------------------------------------------------------------------------

TEST(DataControlHelpTest, TheHelpWindowHoldsTheTextBesideItsExitButton) {
  const Integer savedPpi = Screen()->PixelsPerInch();
  for (Integer ppi : {96, 120}) {
    SCOPED_TRACE(ppi);
    Screen()->SetPixelsPerInch(ppi);
    TComponentPtr<TWmrVarHelp> help(NewComponent<TWmrVarHelp>(nullptr));
    EXPECT_EQ(help->Caption(), QStringLiteral("Help for Data Control"));
    EXPECT_EQ(help->ClientHeight(), 440);
    // The width follows from the button's place plus a margin of 10; above 96 pixels per inch
    // another 70 are added.
    EXPECT_EQ(help->ClientWidth(), help->ExitBtn->Left() + help->ExitBtn->Width() + 10 + (ppi > 96 ? 70 : 0));
    EXPECT_EQ(help->ExitBtn->Caption(), QStringLiteral("E&xit"));
    EXPECT_TRUE(help->ExitBtn->Default());
    EXPECT_TRUE(help->ExitBtn->Cancel());
    EXPECT_EQ(help->HelpMemo->Font()->Name(), QStringLiteral("Courier New"));
  }
  Screen()->SetPixelsPerInch(savedPpi);
  const QStringList text = WmrVarHelpText();
  EXPECT_EQ(text.first(), QStringLiteral("Data Cotrol Center Help"));
  // Each section heading is underlined with hyphens.
  for (const char* heading : {"General Tips:", "Overview", "Automatic Database Variables", "DataSourceGuides",
                              "Expression Variables", "Total Variables", "Manual (Persistent) DB Variables",
                              "Optimize Button", "Zoom Buttons", "Special Notations"}) {
    SCOPED_TRACE(heading);
    // indexOf matches whole lines, so a heading mentioned inside a sentence is not taken for the
    // heading itself.
    const qsizetype i = text.indexOf(QString::fromLatin1(heading));
    // Stops before text[i] would be read with -1.
    ASSERT_GE(i, 0);
    // The underline must match the heading's length: 8 hyphens for "Overview". Past the last line
    // value() gives an empty string, so a missing underline fails the check without reading out of
    // range.
    EXPECT_EQ(text.value(i + 1), QString(text[i].size(), u'-'));
  }
}

TEST_F(DataControlWindowTest, HelpIsShownModallyAndFreed) {
  std::vector<QString> shown;
  // The handler takes the user's place: it receives the form about to run modally and closes it
  // with mrOk, so Click returns without waiting for input.
  Dialogs->SetModalHandler([&](TCustomForm* form) {
    // Only the caption is kept, as a copy, so the check below does not touch the form once the
    // click is over.
    shown.push_back(form->Caption());
    return mrOk;
  });
  Dcc()->HelpBtn->Click();
  // Comparing the whole vector also proves that one click shows exactly one window.
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Help for Data Control")}));
}

} // namespace
} // namespace qel::test
