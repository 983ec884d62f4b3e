#include "viewer/QelPreview.h"

#include "platform/rtl/RtlStreams.h"

#include <QColor>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Three pages at 96 pixels per inch; page N has a red square at (20N, 20N) to (20N + 40, 20N + 40).
void WriteThreePages(TMemoryStream& out) {
  TQelQelFile f;
  f.SetPixelsPerInchX(96);
  f.SetPixelsPerInchY(96);
  f.BeginDoc();
  for (int n = 1; n <= 3; ++n) {
    if (n > 1) f.NewPage();
    f.SetBrush(0x0000FF, 0);
    f.FillRect(RECT{20 * n, 20 * n, 20 * n + 40, 20 * n + 40});
  }
  f.EndDoc();
  f.SaveToStream(out);
  out.SetPosition(0);
}

class PreviewTest : public ::testing::Test {
protected:
  void SetUp() override {
    Preview.resize(400, 300);
    TMemoryStream s;
    WriteThreePages(s);
    Preview.LoadFromStream(s);
    Preview.QelPrinterSetup()->SetWidth(8.5);
    Preview.QelPrinterSetup()->SetLength(11);
    Preview.SetZoom(50);
    Preview.SetZoom(100);
  }
  bool RedAt(int x, int y) { return Preview.RenderVisible().pixelColor(x, y) == QColor(255, 0, 0); }
  TQelPreview Preview;
};

TEST_F(PreviewTest, LoadShowsTheFirstPage) {
  EXPECT_EQ(Preview.Page(), 1);
  EXPECT_EQ(Preview.PageCount(), 3);
}

TEST_F(PreviewTest, PagesOutsideTheFileAreIgnored) {
  struct Case {
    const char* name;
    Integer request;
    Integer shown;
  };
  for (const Case& c : {Case{"Zero", 0, 1}, Case{"Negative", -4, 1}, Case{"PastTheEnd", 4, 1}, Case{"Last", 3, 3}}) {
    SCOPED_TRACE(c.name);
    Preview.SetPage(1);
    Preview.SetPage(c.request);
    EXPECT_EQ(Preview.Page(), c.shown);
  }
  Preview.LastPage();
  Preview.NextPage();
  EXPECT_EQ(Preview.Page(), 3);
  Preview.PriorPage();
  EXPECT_EQ(Preview.Page(), 2);
  Preview.FirstPage();
  EXPECT_EQ(Preview.Page(), 1);
}

TEST_F(PreviewTest, PageBoxFollowsZoomAndPaper) {
  EXPECT_EQ(Preview.PageBoxSize(), QSize(816, 1056));
  Preview.SetZoom(50);
  EXPECT_EQ(Preview.PageBoxSize(), QSize(408, 528));
}

// The played page is the current one: each page's square lands where that page drew it.
TEST_F(PreviewTest, PaintsTheCurrentPageByPlayback) {
  EXPECT_TRUE(RedAt(30, 30));
  EXPECT_FALSE(RedAt(70, 70));
  Preview.SetPage(3);
  EXPECT_FALSE(RedAt(30, 30));
  EXPECT_TRUE(RedAt(70, 70));
  // Outside the page the background is the button face, not white.
  Preview.SetZoom(10);
  EXPECT_EQ(Preview.RenderVisible().pixelColor(390, 290), Preview.palette().color(QPalette::Button));
}

TEST_F(PreviewTest, ScrolledPagePlaysFromTheScrollPosition) {
  Preview.verticalScrollBar()->setValue(40);
  EXPECT_TRUE(RedAt(30, 0));
  EXPECT_FALSE(RedAt(30, 30));
}

TEST_F(PreviewTest, FittingZooms) {
  Preview.resize(836, 600);
  Preview.ZoomWidth();
  EXPECT_EQ(Preview.Zoom(), 100);  // 83600 / 816 = 102.45, rounded, minus 2
  EXPECT_EQ(Preview.QelZoom(), az100);
  // A control too small to fit still keeps a positive zoom.
  Preview.resize(5, 5);
  Preview.ZoomWidth();
  EXPECT_EQ(Preview.Zoom(), 1);
  Preview.ZoomHeight();
  EXPECT_EQ(Preview.Zoom(), 1);
  Preview.SetZoom(-5);
  EXPECT_EQ(Preview.Zoom(), 1);
}

TEST_F(PreviewTest, WholePageFollowsResizeAndFixedZoomDoesNot) {
  Preview.show();  // a hidden widget gets no resize events
  Preview.SetQelZoom(azPage);
  Preview.resize(836, 2000);  // wide against tall: the width is the tighter fit
  EXPECT_EQ(Preview.Zoom(), 100);
  Preview.SetQelZoom(az75);
  Preview.resize(400, 300);
  EXPECT_EQ(Preview.Zoom(), 75);
}

TEST(Preview, NotAPageFileKeepsWhatWasShown) {
  TQelPreview preview;
  TMemoryStream good;
  WriteThreePages(good);
  preview.LoadFromStream(good);
  preview.SetPage(2);
  TMemoryStream bad;
  bad.WriteBytes(QByteArray("not a page file at all, just text"));
  bad.SetPosition(0);
  EXPECT_ANY_THROW(preview.LoadFromStream(bad));
  EXPECT_EQ(preview.Page(), 2);
  EXPECT_EQ(preview.PageCount(), 3);
}

TEST(Preview, WithoutAFileNothingHappens) {
  TQelPreview preview;
  preview.SetPage(2);
  EXPECT_EQ(preview.Page(), 1);
  EXPECT_EQ(preview.PageCount(), 0);
  EXPECT_EQ(preview.LoadPercent(), 0);
  EXPECT_TRUE(preview.Description().isEmpty());
  preview.LoadFromQelFile(nullptr);
  EXPECT_EQ(preview.Filer().QelFile(), nullptr);
}

} // namespace
} // namespace qel
