// The band manager's rows as drawn: colours by pixel probes on the rendered list, the texts of the
// data-source and group columns, and the caption's mismatch mark.
#include "design/PageMan.h"

#include "data/WmrVarKinds.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ide/FormDesigner.h"
#include "tests/design/DesignTestSupport.h"

#include <QImage>

namespace qel::test {
namespace {

// TColor keeps red in the low byte, then green, then blue, the reverse of the usual RRGGBB
// reading: 0x0000FF gives QColor(255, 0, 0).
QColor ColourOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The tests build bands straight on the page, so each calls OrderBands and then UpdateLists before
// it looks at a list.
class PageManDrawTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FPage = MakeDesignPage();
    Designer = std::make_unique<TFormDesigner>(Form());
    Manager.reset(NewComponent<TWmrPageManager>(nullptr));
    Manager->SetPage(FPage);
    Manager->SetPageDesigner(Designer.get());
  }
  void TearDown() override {
    // The manager holds a plain pointer to the designer, so it goes first; the form both depend on
    // is left to the base class.
    Manager.reset();
    Designer.reset();
    DesignTest::TearDown();
  }

  // Paints the list into an image of its own size, so ItemRect coordinates can be used directly as
  // pixel positions.
  QImage Render(TListBox* list) {
    QImage image(list->Width(), list->Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    {
      // The inner block ends the canvas before its device context is deleted.
      TCanvas canvas(dc);
      list->PaintWith(&canvas);
    }
    DeleteDC(dc);
    return image;
  }
  // Sends the same painting to a recording context and returns the calls as text. They are read
  // out before DeleteDC, while the context still exists.
  QStringList Recorded(TListBox* list) {
    HDC dc = CreateRecordingDC();
    {
      TCanvas canvas(dc);
      list->PaintWith(&canvas);
    }
    QStringList calls = RecordedCalls(dc);
    DeleteDC(dc);
    return calls;
  }
  // The band must already have a row: IndexOfObject gives -1 for one that is not listed.
  RECT RowRect(TWmrBand* band) const {
    return Manager->BandList->ItemRect(Manager->BandList->IndexOfObject(band));
  }
  // Pixels of row r between x0 and x1 that are strongly of colour c (text is anti-aliased).
  static int Strong(const QImage& image, const RECT& r, int x0, int x1, const std::function<bool(QColor)>& test) {
    // The right and bottom edges are exclusive, so two ranges that meet at a column share no
    // pixel.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = x0; x < x1; ++x)
        if (test(image.pixelColor(x, y))) ++n;
    return n;
  }

  TWmrGrouppage* FPage = nullptr;
  std::unique_ptr<TFormDesigner> Designer;
  TComponentPtr<TWmrPageManager> Manager;
};

TEST_F(PageManDrawTest, SelectedRowsFillWithTheColourOfTheirKind) {
  TWmrGroup* group = MakeGroup(FPage, QStringLiteral("Group0"), 0);
  auto* data = MakeBand<TWmrSubDataBand>(FPage, QStringLiteral("Data"), FPage->Detail());
  auto* sub = MakeBand<TWmrSubBand>(FPage, QStringLiteral("DataSub"), data);
  FPage->OrderBands();
  Manager->UpdateLists();
  // Guards the probe below, which needs free background between the name and the data-source
  // column.
  ASSERT_GT(Manager->BandList->Width(), 100);
  struct Case {
    const char* Name;
    TWmrBand* Band;
    TColor Colour;
  };
  for (const Case& c : {Case{"group header", group->Header(), clGreen}, Case{"group footer", group->Footer(), clGreen},
                        Case{"main band", FPage->PageHead(), clBlue}, Case{"sub data band", data, clMaroon},
                        Case{"sub band", sub, clBlack}}) {
    SCOPED_TRACE(c.Name);
    // The kind's colour is the fill of the selected row, so each case selects its own band before
    // rendering.
    Manager->BandList->SetItemIndex(Manager->BandList->IndexOfObject(c.Band));
    const QImage image = Render(Manager->BandList);
    const RECT r = RowRect(c.Band);
    // Right of the name, left of the data-source column.
    EXPECT_EQ(image.pixelColor(r.left + (r.right - r.left) / 2, r.top + 2), ColourOf(c.Colour));
  }
}

TEST_F(PageManDrawTest, MismatchedDataSourceIsRedAndMarksTheCaptionOnce) {
  auto* data = MakeBand<TWmrSubDataBand>(FPage, QStringLiteral("Data"), FPage->Detail());
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("Orders"));
  data->SetDataSource(source);
  // The guide updates at the detail band's level and not at the data band's, which is the mismatch
  // under test.
  auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
  guide->SetParent(FPage);
  guide->SetDataSource(source);
  guide->SetUpdateLevel(FPage->Detail()->Updatelevel());
  FPage->OrderBands();
  Manager->UpdateLists();
  Manager->BandList->SetItemIndex(-1);
  const RECT r = RowRect(data);
  // The column takes the right 40 percent of the row: with a row from 0 to 300 it starts at 300 -
  // 120 = 180.
  const int column = r.right - static_cast<int>(Round(0.4 * (r.right - r.left)));
  auto red = [](QColor p) { return p.red() > 200 && p.green() < 80 && p.blue() < 80; };
  QImage image;
  // Every paint meets the mismatch again; three of them show that the caption still gets a single
  // "* " in front.
  for (int i = 0; i < 3; ++i) image = Render(Manager->BandList);
  EXPECT_GT(Strong(image, r, column, r.right, red), 0);
  EXPECT_EQ(Strong(image, r, r.left, column, red), 0);
  EXPECT_EQ(Manager->Caption(), QStringLiteral("* Band Manager for ReportPage"));
  EXPECT_EQ(Manager->dslabel->Left(), column);
  EXPECT_TRUE(Recorded(Manager->BandList).filter(QStringLiteral("Orders (UpdateLevels do not match)")).size() == 1);

  // Once the guide updates at the band's level the text is no longer red.
  auto* level = NewComponent<TWmrLevel>(Form());
  level->SetName(QStringLiteral("DataLevel"));
  level->SetParent(FPage);
  data->SetUpdatelevel(level);
  guide->SetUpdateLevel(level);
  // The levels changed without another UpdateLists, so painting itself has to pick up the new
  // state. The row has not moved, and r still fits.
  image = Render(Manager->BandList);
  EXPECT_EQ(Strong(image, r, column, r.right, red), 0);
}

TEST_F(PageManDrawTest, DataSourceAndOverlayColumnTexts) {
  MakeBand<TWmrSubDataBand>(FPage, QStringLiteral("Data"), FPage->Detail());
  MakeBand<TWmrOverlayBand>(FPage, QStringLiteral("Over"));
  FPage->OrderBands();
  Manager->UpdateLists();
  const QStringList calls = Recorded(Manager->BandList);
  // The filter matches substrings. The full stop in the first text and the closing quote in the
  // second keep the two otherwise equal prompts apart.
  for (const char* text : {"Fill in DataSource.", "Fill in DataSource\"", "PrintFirst at Offset: 0"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(calls.filter(QString::fromLatin1(text)).size(), 1);
  }
}

TEST_F(PageManDrawTest, GroupRowTexts) {
  TWmrGroup* bare = MakeGroup(FPage, QStringLiteral("Bare"), 0);
  TWmrGroup* withVariable = MakeGroup(FPage, QStringLiteral("WithVariable"), 1);
  auto* var = NewComponent<TWmrExprVar>(Form());
  var->SetName(QStringLiteral("CustomerNo"));
  withVariable->SetVariable(var);
  (void)bare;
  FPage->OrderBands();
  Manager->UpdateLists();
  const QStringList calls = Recorded(Manager->grouplist);
  struct Case {
    const char* Text;
    int Count;
  };
  // The quotes belong to the recorded call, so each entry matches a whole drawn text and not part
  // of a longer one.
  for (const Case& c : {Case{"\"Fill in Variable\"", 1}, Case{"\"Fill in OnCheckBroken event.\"", 1},
                        Case{"\"CustomerNo\"", 1}, Case{"\"Not assigned.\"", 1}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(calls.filter(QString::fromLatin1(c.Text)).size(), c.Count);
  }
}

} // namespace
} // namespace qel::test
