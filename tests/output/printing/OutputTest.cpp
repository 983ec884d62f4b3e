// The output job on each destination: the page file it records (and writes to disk only when
// asked), the preview's viewer and its closing while the file still grows, nowhere, and the
// printer with its job title, page origin, offsets and kept closing errors.
#include "PrintingFixture.h"
#include "RecordingSupport.h"
#include "output/QelCanvas.h"
#include "output/QelOut.h"
#include "platform/rtl/RtlExceptions.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qel {
namespace {

using test::PageRecords;
using test::PrintingTest;

// Takes the place of the preview window: it keeps the history of the generating flag, owns the
// file it is handed and ignores the window settings.
class TTestViewer : public TQelViewerLink {
public:
  void SetGenerating(Boolean value) override { Generating.push_back(value); }
  void SetQelFile(std::unique_ptr<TQelQelFile> file) override { File = std::move(file); }
  void SetZoom(TQelZoom) override {}
  void UpdatePage() override {}
  void SetWindowState(TWindowState) override {}
  void SetStayOnTop(Boolean) override {}
  void Show() override { Shown = true; }
  void ShowModal() override {}
  void SetOwnerForm(TComponent*) override {}
  // As a closing window does: it says so and frees what it shows.
  void Close() {
    // The notice comes before the file is freed, so the output can drop its pointer while the file
    // still exists. The reverse order would leave the output pointing at freed memory in between.
    Closed();
    File.reset();
  }
  // Kept as a history rather than a last value, so that tests can tell a missing notice from a
  // repeated one.
  std::vector<bool> Generating;
  std::unique_ptr<TQelQelFile> File;
  bool Shown = false;
};

// Adds a viewer factory to the printing fixture. The fixture owns the viewers and the output gets
// plain pointers, so a viewer can still be examined after its output is gone.
class OutputTest : public PrintingTest {
protected:
  void SetUp() override {
    PrintingTest::SetUp();
    SetQelViewerFactory([this] {
      Viewers.push_back(std::make_unique<TTestViewer>());
      return Viewers.back().get();
    });
  }
  void TearDown() override {
    // The factory captures this fixture, so it must not outlive the test.
    SetQelViewerFactory(nullptr);
    // The offsets and their callback are global and would otherwise move the page origin in later
    // tests.
    PrintOffsetX = 0;
    PrintOffsetY = 0;
    OnPrintOffset = nullptr;
    PrintingTest::TearDown();
  }
  std::vector<std::unique_ptr<TTestViewer>> Viewers;
};

TEST_F(OutputTest, RecordsEveryPageIntoTheFile) {
  TQelOutput out;
  out.SetDestination(adQelFile);
  out.SetDescription(QStringLiteral("Sales"));
  out.BeginDoc();
  out.QelCanvas().Textout(10, 20, QStringLiteral("one"));
  out.QelCanvas().Textout(10, 40, QString());
  out.SetLoadPercent(50);
  out.NewPage();
  // The 50 set on the output is read back from the file after the page change; ending the document
  // later takes the output's own value to 100.
  EXPECT_FLOAT_EQ(out.QelFile()->PercentDone(), 50);
  out.QelCanvas().Textout(10, 20, QStringLiteral("two"));
  out.EndPage();
  out.EndDoc();
  ASSERT_NE(out.QelFile(), nullptr);
  EXPECT_EQ(out.QelFile()->Pages().Count(), 2);
  EXPECT_EQ(out.QelFile()->Description(), QStringLiteral("Sales"));
  EXPECT_FLOAT_EQ(out.LoadPercent(), 100);
  EXPECT_EQ(test::Named(PageRecords(*out.QelFile()), {"Textout"}),
            QStringList({"21 Textout 10 20 \"one\"", "21 Textout 10 40 \"\"", "21 Textout 10 20 \"two\""}));
}

TEST_F(OutputTest, ADiskFileOnlyForANamedRecording) {
  QTemporaryDir dir;
  struct TRow {
    const char* Name;
    TQelDestination Destination;
    bool CreateFile;
    bool Named;
    bool Written;
  };
  // Only the first row may leave a file on disk. Each other row changes one condition of it: the
  // request, the name or the destination.
  const TRow rows[] = {{"NamedRecording", adQelFile, true, true, true},
                       {"NotAsked", adQelFile, false, true, false},
                       {"Nameless", adQelFile, true, false, false},
                       {"Preview", adPreview, true, true, false}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    // The path is built for the nameless row too, so its absence can be checked in the same way.
    const QString name = dir.filePath(QString::fromLatin1(r.Name) + QStringLiteral(".qel"));
    TQelOutput out;
    out.SetDestination(r.Destination);
    out.SetCreateFile(r.CreateFile);
    if (r.Named) out.SetFileName(name);
    out.BeginDoc();
    out.QelCanvas().Textout(1, 1, QStringLiteral("x"));
    out.EndDoc();
    EXPECT_EQ(QFileInfo::exists(name), r.Written);
  }
}

TEST_F(OutputTest, PreviewHandsTheGrowingFileToTheViewer) {
  // Held by pointer so that the output can be destroyed before the viewer's file is examined.
  auto out = std::make_unique<TQelOutput>();
  out->SetDestination(adPreview);
  out->BeginDoc();
  ASSERT_EQ(Viewers.size(), 1u);
  TTestViewer& viewer = *Viewers[0];
  EXPECT_TRUE(viewer.Shown);
  EXPECT_EQ(viewer.Generating, std::vector<bool>({true}));
  // The output records into the very object that the viewer owns, so the viewer sees pages as they
  // are added.
  EXPECT_EQ(out->QelFile(), viewer.File.get());
  out->QelCanvas().Textout(1, 1, QStringLiteral("x"));
  out->EndDoc();
  // Once the document ends the output lets go of the file, which lives on with the viewer.
  EXPECT_EQ(out->QelFile(), nullptr);
  EXPECT_EQ(viewer.Generating, std::vector<bool>({true, false}));
  out.reset();
  ASSERT_NE(viewer.File, nullptr);
  EXPECT_EQ(viewer.File->Pages().Count(), 1);
}

TEST_F(OutputTest, AViewerClosedWhileRecordingStopsTheRecording) {
  TQelOutput out;
  out.SetDestination(adPreview);
  out.BeginDoc();
  out.QelCanvas().Textout(1, 1, QStringLiteral("x"));
  Viewers[0]->Close();
  EXPECT_EQ(out.QelFile(), nullptr);
  EXPECT_EQ(out.QelViewer(), nullptr);
  // Everything after the close goes nowhere; the freed file is never touched.
  out.QelCanvas().Font().SetSize(14);
  out.QelCanvas().Textout(1, 1, QStringLiteral("y"));
  out.NewPage();
  out.EndDoc();
  // No false follows the true: a viewer that has closed is not told that generating ended.
  EXPECT_EQ(Viewers[0]->Generating, std::vector<bool>({true}));
}

TEST_F(OutputTest, PreviewWithoutAViewerIsRefused) {
  SetQelViewerFactory(nullptr);
  TQelOutput out;
  out.SetDestination(adPreview);
  EXPECT_THROW(out.BeginDoc(), EInvalidOperation);
  // The refused start must leave no half-made file behind.
  EXPECT_EQ(out.QelFile(), nullptr);
}

TEST_F(OutputTest, NowhereMakesNothing) {
  TQelOutput out;
  out.SetDestination(adNoWhere);
  out.BeginDoc();
  out.QelCanvas().Textout(1, 1, QStringLiteral("x"));
  out.NewPage();
  out.EndPage();
  out.EndDoc();
  EXPECT_EQ(out.QelFile(), nullptr);
  EXPECT_TRUE(Viewers.empty());
  EXPECT_TRUE(Backend->Jobs().empty());
  // The job still counts as fully loaded, although it made no file, viewer or print job.
  EXPECT_FLOAT_EQ(out.LoadPercent(), 100);
  EXPECT_EQ(out.QelCanvas().Handle(), 0u);
}

TEST_F(OutputTest, AbortClosesARecordingAsAShorterFile) {
  TQelOutput out;
  out.SetDestination(adQelFile);
  out.BeginDoc();
  out.NewPage();
  out.Abort();
  ASSERT_NE(out.QelFile(), nullptr);
  EXPECT_FALSE(out.QelFile()->Running());
  // Aborting closes the file but keeps both pages, the first and the one NewPage started.
  EXPECT_EQ(out.QelFile()->Pages().Count(), 2);
}

TEST_F(OutputTest, PrinterJobTitleAndPages) {
  TQelOutput out;
  // No destination is set here, so this also shows that a new output goes to the printer.
  out.BeginDoc();
  out.QelCanvas().Textout(100, 100, QStringLiteral("first"));
  out.QelCanvas().Textout(100, 200, QString());
  out.NewPage();
  out.QelCanvas().Textout(100, 100, QStringLiteral("second"));
  out.EndPage();
  out.EndDoc();
  EXPECT_TRUE(out.ExceptionText().isEmpty());
  ASSERT_EQ(Backend->Jobs().size(), 1u);
  const TTestPrintJob& job = Backend->Jobs()[0];
  // The title used when the output has no description.
  EXPECT_EQ(job.Title, QStringLiteral("Untitled Report"));
  EXPECT_TRUE(job.Ended);
  ASSERT_EQ(job.Pages.size(), 2u);
  // Two texts were sent to this page, but the empty one makes no device call.
  EXPECT_EQ(job.Pages[0].Calls.filter(QStringLiteral("TextOut")).size(), 1);
  EXPECT_EQ(out.PixelsPerInchX(), 600);
}

TEST_F(OutputTest, AStartedPageIsNotStartedTwice) {
  TQelOutput out;
  out.BeginDoc();
  // Beginning the document has already opened the first page, so this call must not add another.
  out.StartPage();
  out.QelCanvas().Textout(100, 100, QStringLiteral("only"));
  out.EndPage();
  out.EndDoc();
  ASSERT_EQ(Backend->Jobs().size(), 1u);
  EXPECT_EQ(Backend->Jobs()[0].Pages.size(), 1u);
}

int OffsetCalls = 0;

TEST_F(OutputTest, OriginIsTheSheetCornerMovedByTheApplicationsOffset) {
  // The counter outlives the test body, so it is reset in case the test is repeated in one
  // process.
  OffsetCalls = 0;
  OnPrintOffset = [] {
    ++OffsetCalls;
    PrintOffsetX = 300;
    PrintOffsetY = 150;
  };
  TQelOutput out;
  out.BeginDoc();
  POINT org{};
  GetViewportOrgEx(out.Handle(), &org);
  // 600 dpi; strips of 151 and 300 pixels: one inch right and half an inch down of the corner.
  EXPECT_EQ(org.x, 600 - 151);
  EXPECT_EQ(org.y, 300 - 300);
  EXPECT_EQ(GetMapMode(out.Handle()), MM_ANISOTROPIC);
  out.NewPage();
  // The callback runs for every page, not once per job, so an application can move each page
  // differently.
  EXPECT_EQ(OffsetCalls, 2);
  out.EndDoc();
}

TEST_F(OutputTest, OffsetsFollowAPaperChangedInMidJob) {
  TQelOutput out;
  out.BeginDoc();
  DEVMODEW dm = Backend->Jobs()[0].DevModeAtBegin;
  // The flag marks the orientation field as set; a driver may ignore a field whose flag is
  // missing.
  dm.dmFields |= DM_ORIENTATION;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  // The page is ended first because a device context can be reset only between pages.
  out.EndPage();
  Printer().ResetDC(dm);
  out.StartPage();
  POINT org{};
  GetViewportOrgEx(out.Handle(), &org);
  // Turned a quarter: the top strip (300 pixels) is now at the left.
  EXPECT_EQ(org.x, -300);
  EXPECT_EQ(org.y, -151);
  out.EndDoc();
}

TEST_F(OutputTest, AFailureClosingThePrintJobIsKeptNotRaised) {
  Backend->Find(QStringLiteral("Office"))->FailEndDoc = true;
  TQelOutput out;
  out.SetDescription(QStringLiteral("Kept"));
  out.BeginDoc();
  out.EndPage();
  // The error does not reach the caller, who has to look at the exception text to learn that the
  // job failed.
  EXPECT_NO_THROW(out.EndDoc());
  EXPECT_EQ(out.ExceptionText(), QStringLiteral("The test printer failed to print the job"));
  // Even after the failure the shared printer must be free for the next job.
  EXPECT_FALSE(Printer().Printing());
}

TEST_F(OutputTest, AbortOnThePrinterAbortsTheJob) {
  TQelOutput out;
  out.BeginDoc();
  out.Abort();
  EXPECT_FALSE(Printer().Printing());
  // Unlike a recording, which stays as a shorter file, the print job itself is marked as aborted.
  EXPECT_TRUE(Backend->Jobs()[0].Aborted);
}

TEST_F(OutputTest, PrinterSetupIsAppliedWhenTheJobBegins) {
  TQelOutput out;
  // Set before the job begins, because the check reads the device mode captured at that moment.
  out.QelPrinterSetup().SetOrientation(2);
  out.BeginDoc();
  EXPECT_EQ(Backend->Jobs()[0].DevModeAtBegin.dmOrientation, DMORIENT_LANDSCAPE);
  out.EndDoc();
}

} // namespace
} // namespace qel
