// Printing from the preview on the test printer, and what the screen does meanwhile; pages that
// cannot be played.
#include "../output/printing/PrintingFixture.h"
#include "viewer/QelPreview.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlStreams.h"

#include <QApplication>
#include <QColor>
#include <QTest>
#include <gtest/gtest.h>

namespace qel {
namespace {

// A page file that counts what it plays (to the printer and to the screen) and fails on one page.
class TCountingFile : public TQelQelFile {
public:
  // The page number is stored before the failure is raised, so Played also contains the page that
  // threw.
  void PlayPage(TQelDCHandle DC, Integer Page) override {
    Played.push_back(Page);
    if (Page == FailAt) throw EReadError(QStringLiteral("Stream read error"));
    TQelQelFile::PlayPage(DC, Page);
  }
  std::vector<Integer> Played;
  // Pages count from 1, so 0 means that no page fails.
  Integer FailAt = 0;
};

// Records five pages with a plain file, saves them to memory and loads them into the counting
// class. The detour through the stream leaves Played empty, because recording and saving happen on
// another object.
std::unique_ptr<TCountingFile> FivePages() {
  TQelQelFile f;
  f.SetPixelsPerInchX(96);
  f.SetPixelsPerInchY(96);
  f.BeginDoc();
  for (int n = 1; n <= 5; ++n) {
    if (n > 1) f.NewPage();
    // The colour has red in its low byte, so 0x0000FF paints the red that the last test reads back
    // as QColor(255, 0, 0).
    f.SetBrush(0x0000FF, 0);
    f.FillRect(RECT{10, 10, 60, 60});
  }
  f.EndDoc();
  TMemoryStream s;
  f.SaveToStream(s);
  // Saving leaves the position at the end of the data; loading has to start at the beginning.
  s.SetPosition(0);
  auto file = std::make_unique<TCountingFile>();
  file->LoadFromStream(s);
  return file;
}

class PreviewPrintTest : public test::PrintingTest {
protected:
  void SetUp() override {
    PrintingTest::SetUp();
    Select(QStringLiteral("Office"));
    auto file = FivePages();
    File = file.get();
    Preview.resize(300, 200);
    // The preview receives the file by release(), so the fixture keeps just a plain pointer for
    // reading Played and setting FailAt.
    Preview.LoadFromQelFile(file.release());
    Backend->ClearJobs();
  }
  Integer PrintedPages() const { return static_cast<Integer>(Backend->LastJob().Pages.size()); }

  TQelPreview Preview;
  TCountingFile* File = nullptr;
};

TEST_F(PreviewPrintTest, RangesWithZeroMeanFromTheFirstOrToTheLast) {
  struct Case {
    const char* name;
    Integer start, end, first, count;
  };
  // Five pages are loaded, so start 3 with end 0 prints 3, 4 and 5: three pages, the first one
  // played being 3.
  for (const Case& c : {Case{"All", 0, 0, 1, 5}, Case{"FromThree", 3, 0, 3, 3}, Case{"UpToTwo", 0, 2, 1, 2},
                        Case{"TwoToFour", 2, 4, 2, 3}}) {
    SCOPED_TRACE(c.name);
    // The list also collects what earlier cases and the screen played, so it is emptied before
    // each run.
    File->Played.clear();
    Preview.SendPagesToPrinter(c.start, c.end);
    EXPECT_EQ(PrintedPages(), c.count);
    ASSERT_FALSE(File->Played.empty());
    EXPECT_EQ(File->Played.front(), c.first);
  }
}

TEST_F(PreviewPrintTest, OnePageIsTheCurrentOne) {
  Preview.SetPage(4);
  File->Played.clear();
  Preview.SendPageToPrinter();
  EXPECT_EQ(PrintedPages(), 1);
  EXPECT_EQ(File->Played, std::vector<Integer>({4}));
}

// While the loop runs: the sink is there, a second run is refused, and painting plays nothing.
TEST_F(PreviewPrintTest, DuringARunTheScreenAndASecondRunWait) {
  Preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Preview));
  std::vector<Integer> pages;
  QString refused;
  // The handler runs inside SendPagesToPrinter, which makes it the place to look at the state in
  // the middle of a run.
  Preview.PrintStatus = TNotifyEvent([&](TObject*) {
    ASSERT_NE(Preview.QelPrinter(), nullptr);
    pages.push_back(Preview.QelPrinter()->PageNumber());
    EXPECT_TRUE(Preview.Printing());
    // The refusal is caught here, inside the handler; if it escaped, it would end the outer run
    // that is being tested.
    try {
      Preview.SendPagesToPrinter(0, 0);
    } catch (const Exception& e) {
      refused = e.Message();
    }
    Preview.SetZoom(50);
    // repaint() paints at once instead of posting an event, so a page played by the screen would
    // show up in Played before the run goes on.
    Preview.viewport()->repaint();
  });
  File->Played.clear();
  Preview.SendPagesToPrinter(2, 3);
  EXPECT_EQ(refused, QStringLiteral("Printing in progress."));
  // The list holds pages 2 and 3 once each: neither the refused run nor the forced repaint added
  // an entry.
  EXPECT_EQ(File->Played, std::vector<Integer>({2, 3}));
  EXPECT_EQ(PrintedPages(), 2);
  EXPECT_FALSE(pages.empty());
  EXPECT_FALSE(Preview.Printing());
  EXPECT_EQ(Preview.QelPrinter(), nullptr);
  EXPECT_FALSE(Preview.PrintStatus.Assigned());
  // The zoom changed while printing is stored; the page box follows at the next sizing.
  EXPECT_EQ(Preview.Zoom(), 50);
}

TEST_F(PreviewPrintTest, AFailedRunStillEndsTheRun) {
  Preview.PrintStatus = TNotifyEvent([](TObject*) {});
  // Page 1 still plays and page 2 throws, so the error arrives after the job has begun and the job
  // has to be aborted.
  File->FailAt = 2;
  EXPECT_THROW(Preview.SendPagesToPrinter(0, 0), EReadError);
  EXPECT_FALSE(Preview.Printing());
  EXPECT_FALSE(Preview.PrintStatus.Assigned());
  EXPECT_TRUE(Backend->LastJob().Aborted);
  // A second run on the same preview shows that the failed one left no state behind that blocks
  // printing.
  File->FailAt = 0;
  Preview.SendPagesToPrinter(1, 1);
  EXPECT_EQ(PrintedPages(), 1);
}

TEST_F(PreviewPrintTest, AJobThatFailsToCloseIsNotReportedAsPrinted) {
  Backend->Find(QStringLiteral("Office"))->FailEndDoc = true;
  try {
    Preview.SendPagesToPrinter(0, 0);
    // Reached when no exception came; without it a silent success would pass the test.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The test printer failed to print the job"));
  }
  EXPECT_FALSE(Preview.Printing());
}

TEST(PreviewPrint, WithoutAFileNothingPrints) {
  TQelPreview preview;
  bool called = false;
  preview.PrintStatus = TNotifyEvent([&](TObject*) { called = true; });
  preview.SendPagesToPrinter(0, 0);
  EXPECT_FALSE(called);
  EXPECT_FALSE(preview.PrintStatus.Assigned());
}

// A page that cannot be played shows its error on the page and reaches the application's
// exception handler once, not at every paint.
TEST(PreviewPaint, APageThatCannotBePlayedShowsAndReportsItsError) {
  auto owned = FivePages();
  TCountingFile* file = owned.get();
  file->FailAt = 2;
  TQelPreview preview;
  preview.resize(300, 200);
  preview.QelPrinterSetup()->SetWidth(8.5);
  preview.QelPrinterSetup()->SetLength(11);
  preview.LoadFromQelFile(owned.release());
  QStringList reported;
  // The handler writes to a local list by reference, so it has to be cleared before the test
  // returns.
  Application()->OnException = TExceptionEvent(
      [&](TObject*, const std::exception& e) { reported << QString::fromUtf8(e.what()); });
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  preview.SetPage(2);
  // Two forced paints of the failing page are followed by a single expected report, which shows
  // that the error is not raised again per paint.
  preview.viewport()->repaint();
  preview.viewport()->repaint();
  QApplication::processEvents();
  EXPECT_EQ(preview.PaintError(), QStringLiteral("Stream read error"));
  EXPECT_EQ(reported, QStringList{QStringLiteral("Stream read error")});
  // Rendering on request throws to its caller, unlike painting, which keeps the message in
  // PaintError().
  EXPECT_THROW(preview.RenderVisible(), EReadError);
  // Moving to a page that plays has to clear the stored error as well as show the page.
  preview.SetPage(3);
  preview.viewport()->repaint();
  QApplication::processEvents();
  EXPECT_TRUE(preview.PaintError().isEmpty());
  EXPECT_EQ(preview.RenderVisible().pixelColor(20, 20), QColor(255, 0, 0));
  Application()->OnException.Clear();
}

} // namespace
} // namespace qel
