// The canvas: where each call goes (device context, page file, nowhere), the font height rule, the
// angle, and how font, pen and brush changes are applied.
#include "RecordingSupport.h"
#include "output/QelCanvas.h"
#include "output/QelOut.h"
#include "platform/graphics/Gdi_p.h"
#include "platform/rtl/RtlExceptions.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using test::Named;
using test::PageRecords;

class CanvasPrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    DC = CreateRecordingDC(DeviceCaps::Printer(5100, 6600, 600, 600));
    Canvas.SetPixelsPerInchX(600);
    Canvas.SetPixelsPerInchY(600);
    Canvas.SetHandle(DC);
  }
  void TearDown() override {
    // Detach first, so that the canvas does not keep using a device context that is about to be
    // deleted.
    Canvas.SetHandle(0);
    DeleteDC(DC);
  }
  // The tests below pass an empty list of names to get the calls unfiltered.
  QStringList Calls(const QStringList& names) const {
    return DeviceOfDCAs<RecordingDevice>(DC)->Lines(names);
  }
  HDC DC = 0;
  TQelCanvas Canvas;
};

TEST_F(CanvasPrinterTest, FontHeightIsThePointSizeAtTheCanvasResolution) {
  Canvas.Font().SetName(QStringLiteral("Arial"));
  Canvas.Font().SetSize(10);
  // 10 points at 600 dpi are 10 * 600 / 72 = 83.3 pixels. The negative sign asks for character
  // height rather than cell height.
  EXPECT_EQ(Canvas.LogFont().lfHeight, -83);
  Canvas.SetPixelsPerInchY(96);
  // Going to 11 and back makes a real font change at the new resolution, where 10 * 96 / 72 = 13.3
  // gives -13.
  Canvas.Font().SetSize(11);
  Canvas.Font().SetSize(10);
  EXPECT_EQ(Canvas.LogFont().lfHeight, -13);
}

TEST_F(CanvasPrinterTest, AngleLastsUntilTheNextFontChange) {
  Canvas.Font().SetSize(12);
  Canvas.SetFontAngle(90);
  // The escapement counts tenths of a degree. As the size change below resets it to 0, an angle
  // has to be set after the other font properties.
  EXPECT_EQ(Canvas.LogFont().lfEscapement, 900);
  Canvas.Font().SetSize(14);
  EXPECT_EQ(Canvas.LogFont().lfEscapement, 0);
}

TEST_F(CanvasPrinterTest, EmptyTextDrawsNothing) {
  Canvas.Textout(10, 10, QString());
  Canvas.Textout(10, 10, QStringLiteral("a"));
  EXPECT_EQ(Calls({"TextOut"}).size(), 1);
}

TEST_F(CanvasPrinterTest, TextRectFillsUnlessTheBrushIsClear) {
  const RECT r{0, 0, 100, 50};
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextRect(r, 5, 5, QStringLiteral("clip"));
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.TextRect(r, 5, 5, QStringLiteral("fill"));
  const QStringList calls = Calls({"ExtTextOut"});
  ASSERT_EQ(calls.size(), 2);
  // The third number holds the option flags: 4 is clipping alone, 6 is clipping plus an opaque
  // background.
  EXPECT_TRUE(calls[0].contains(QStringLiteral("(5,5,4,"))) << qPrintable(calls[0]);
  EXPECT_TRUE(calls[1].contains(QStringLiteral("(5,5,6,"))) << qPrintable(calls[1]);
}

TEST_F(CanvasPrinterTest, BrushSetsTheBackgroundColourAndMode) {
  TBrush red;
  red.SetColor(clRed);
  Canvas.SetBrush(red);
  EXPECT_EQ(GetBkColor(DC), ColorToRGB(clRed));
  EXPECT_EQ(GetBkMode(DC), OPAQUE);
  // A hatched brush switches the background mode to transparent, so the gaps between its lines are
  // not filled.
  Canvas.Brush().SetStyle(bsCross);
  EXPECT_EQ(GetBkMode(DC), TRANSPARENT);
  Canvas.Font().SetColor(clBlue);
  EXPECT_EQ(GetTextColor(DC), ColorToRGB(clBlue));
}

TEST_F(CanvasPrinterTest, CachedObjectsAreReusedAndFreed) {
  // The baseline is taken before the test's own fonts exist.
  const int before = LiveGdiObjects();
  Canvas.Font().SetSize(20);
  const HFONT font = Canvas.SelectFont();
  Canvas.Textout(1, 1, QStringLiteral("a"));
  EXPECT_EQ(Canvas.SelectFont(), font);
  Canvas.Font().SetSize(21);
  EXPECT_NE(Canvas.SelectFont(), 0u);
  Canvas.SetHandle(0);
  // The count may also fall below the baseline, since detaching can release objects that were
  // alive before the test.
  EXPECT_LE(LiveGdiObjects(), before);
  // Attached again so that TearDown finds the fixture as SetUp left it.
  Canvas.SetHandle(DC);
}

TEST_F(CanvasPrinterTest, PolygonClosesAndPolylineDoesNot) {
  // Both calls get the same three points, so the closing edge from (50,80) to (0,0) depends only
  // on which device call is made.
  const std::vector<POINT> pts{{0, 0}, {100, 0}, {50, 80}};
  Canvas.Polygon(pts);
  Canvas.Polyline(pts);
  EXPECT_EQ(Calls({"Polygon"}).size(), 1);
  EXPECT_EQ(Calls({"Polyline"}).size(), 1);
}

TEST_F(CanvasPrinterTest, BarcodesLeaveNoPaintersBehind) {
  Canvas.Brush().SetColor(clBlack);
  // Selecting the brush now puts it into the baseline; otherwise the first barcode could raise the
  // count without any leak.
  Canvas.SelectBrush();
  const int before = LiveGdiObjects();
  // One object lost per barcode would raise the count by 100.
  for (int i = 0; i < 50; ++i) {
    Canvas.Print3of9Barcode(0, 0, 0, 100, 3, 9, false, false, QStringLiteral("AB12"));
    Canvas.Print2of5Barcode(0, 200, 0, 100, 3, 9, false, false, QStringLiteral("1234"));
  }
  EXPECT_EQ(LiveGdiObjects(), before);
  EXPECT_FALSE(Calls({}).filter(QStringLiteral("FillRect")).isEmpty());
}

TEST_F(CanvasPrinterTest, RichTextIsDrawnOnThePrinter) {
  TMemoryStream rtf;
  rtf.WriteBytes(QByteArrayLiteral("{\\rtf1 hello}"));
  // Writing leaves the position at the end of the stream, so it is rewound for reading.
  rtf.SetPosition(0);
  Canvas.RtfDraw(RECT{0, 0, 1000, 1000}, &rtf, 0, -1, true);
  EXPECT_FALSE(Calls({}).isEmpty());
}

// Records the canvas of an output into a page file, so drawing calls turn into records. The canvas
// is a reference into the output, so the output must stay declared before it.
class CanvasRecordingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Out.SetDestination(adQelFile);
    Out.BeginDoc();
  }
  // Ends the document before reading it, so call this once, after the last drawing.
  QStringList Records(const QStringList& names) {
    Out.EndDoc();
    return Named(PageRecords(*Out.QelFile()), names);
  }
  TQelOutput Out;
  TQelCanvas& Canvas = Out.QelCanvas();
};

TEST_F(CanvasRecordingTest, EmptyTextIsRecorded) {
  Canvas.Textout(3, 4, QString());
  // Unlike the printer, which gets no call for empty text, the page file keeps a record of it.
  EXPECT_EQ(Records({"Textout"}), QStringList({"21 Textout 3 4 \"\""}));
}

TEST_F(CanvasRecordingTest, AnEqualBrushIsRecordedAgain) {
  TBrush b;
  b.SetColor(clRed);
  Canvas.SetBrush(b);
  Canvas.SetBrush(b);
  Canvas.FillRect(RECT{0, 0, 10, 10});
  // Two equal brushes give two SelectObject records, and the fill makes three.
  EXPECT_EQ(Records({"SelectObject", "FillRect"}).size(), 3);
}

TEST_F(CanvasRecordingTest, PolygonAndPolylineKeepTheirKind) {
  const std::vector<POINT> pts{{0, 0}, {10, 0}, {5, 8}};
  Canvas.Polygon(pts);
  Canvas.Polyline(pts);
  const QStringList r = Records({"PolyDrawType"});
  ASSERT_EQ(r.size(), 2);
  EXPECT_NE(r[0], r[1]);
}

TEST_F(CanvasRecordingTest, EmptyPicturesAndStreamsRecordNothing) {
  TMemoryStream empty;
  Canvas.DrawBitmap(0, 0, &empty);
  Canvas.StretchDrawBitmap(RECT{0, 0, 5, 5}, nullptr);
  Canvas.RtfDraw(RECT{0, 0, 5, 5}, &empty, 0, 0, true);
  Canvas.Draw(0, 0, nullptr);
  EXPECT_EQ(Records({"Draw", "StretchDraw", "DrawBitmap", "StretchDrawBitmap", "RtfDraw"}), QStringList());
}

TEST_F(CanvasRecordingTest, NothingGoesAnywhereWhileNowhere) {
  // Reads the file without ending the document, because the test goes on drawing.
  const QStringList before = Named(PageRecords(*Out.QelFile()), {"SelectObject"});
  Out.SetDestination(adNoWhere);
  Canvas.Font().SetSize(30);
  Canvas.Pen().SetWidth(4);
  Canvas.Textout(1, 1, QStringLiteral("lost"));
  Canvas.Rectangle(0, 0, 5, 5);
  // The baseline holds SelectObject records only, so equality also proves that no Textout or
  // Rectangle was added.
  EXPECT_EQ(Named(PageRecords(*Out.QelFile()), {"SelectObject", "Textout", "Rectangle"}), before);
  // Back on the file, what changed meanwhile is in force before the next drawing.
  Out.SetDestination(adQelFile);
  Canvas.Textout(1, 1, QStringLiteral("kept"));
  const QStringList r = Records({"SelectObject", "Textout"});
  ASSERT_GE(r.size(), 2);
  EXPECT_EQ(r.last(), QStringLiteral("21 Textout 1 1 \"kept\""));
  // This counts over the whole page, including the SelectObject records of the baseline.
  EXPECT_EQ(r.filter(QStringLiteral("SelectObject")).size(), 3);
}

TEST(CanvasWithoutOutput, RecordingWithoutAnOutputIsRefused) {
  TQelCanvas canvas;
  canvas.SetDestination(adQelFile);
  // A canvas created on its own has no output to record into. Nowhere needs none, so the same call
  // passes below.
  EXPECT_THROW(canvas.Textout(1, 1, QStringLiteral("x")), EInvalidOperation);
  canvas.SetDestination(adNoWhere);
  EXPECT_NO_THROW(canvas.Textout(1, 1, QStringLiteral("x")));
}

} // namespace
} // namespace qel
