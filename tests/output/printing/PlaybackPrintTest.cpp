// Recorded files printed through the player: the same device calls as drawing straight on the
// printer, printing a saved file, and real printers: the CUPS test queue (pages with their own
// paper and orientation, a refusing queue, a queue that vanished) and the PDF printer on a full disk.
#include "CupsFixture.h"
#include "PrintersTestSupport.h"
#include "PrintingFixture.h"
#include "output/QelCanvas.h"
#include "output/QelOut.h"
#include "output/QelPrinter.h"
#include "platform/printers/PrnCups.h"
#include "platform/printers/PrnPdf.h"
#include "platform/rtl/RtlExceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace qel {
namespace {

using test::PrintingTest;

// One page of everything the canvas draws with plain calls, in its coordinates.
void DrawSample(TQelCanvas& c, Integer page) {
  // The page number enters only this text, so any other difference between two runs of the same
  // page comes from the way it was output, not from the drawing.
  c.Font().SetName(QStringLiteral("Arial"));
  c.Font().SetSize(12);
  c.Textout(300, 300, QStringLiteral("Page %1").arg(page));
  c.Pen().SetWidth(3);
  c.MoveTo(300, 400);
  c.LineTo(2000, 400);
  c.Brush().SetColor(clSilver);
  c.Rectangle(300, 500, 1200, 900);
  c.FillRect(RECT{1300, 500, 1800, 900});
  c.Ellipse(300, 1000, 900, 1400);
  c.ShadeRect(RECT{1000, 1000, 1600, 1400}, spMedium);
  c.Polygon({{300, 1500}, {900, 1500}, {600, 1900}});
}

class PlaybackPrintTest : public PrintingTest {};

// Prints the same two pages twice, once drawn straight to the printer and once recorded to a page
// file and played back, then compares what the test backend logged for each job.
TEST_F(PlaybackPrintTest, APlayedRecordingMakesTheCallsOfAPrinterRun) {
  {
    TQelOutput direct;
    direct.BeginDoc();
    DrawSample(direct.QelCanvas(), 1);
    direct.NewPage();
    DrawSample(direct.QelCanvas(), 2);
    // The page is ended explicitly here and left to EndDoc in the recording below; both ways must
    // give two pages.
    direct.EndPage();
    direct.EndDoc();
  }
  {
    TQelOutput rec;
    rec.SetDestination(adQelFile);
    // The recording uses 600 pixels per inch, the resolution of the test printer, so the played
    // coordinates can be compared number for number with the direct ones.
    rec.SetPixelsPerInchX(600);
    rec.SetPixelsPerInchY(600);
    rec.BeginDoc();
    DrawSample(rec.QelCanvas(), 1);
    rec.NewPage();
    DrawSample(rec.QelCanvas(), 2);
    rec.EndDoc();
    TQelPrinter printer;
    // The file still belongs to rec, so it is played before the block ends. This run is logged as
    // the second job.
    rec.QelFile()->SendPages(&printer, 1, 2);
  }
  ASSERT_EQ(Backend->Jobs().size(), 2u);
  const TTestPrintJob& direct = Backend->Jobs()[0];
  const TTestPrintJob& played = Backend->Jobs()[1];
  ASSERT_EQ(direct.Pages.size(), 2u);
  ASSERT_EQ(played.Pages.size(), 2u);
  // The player selects its fonts, pens and brushes in its own order; what is drawn, where, and in
  // which font must be the same.
  const auto drawing = [](const QStringList& calls) {
    // Reduces a page's log to what can be compared. The last font selection is repeated before
    // each text call and all other selections and colour calls are dropped: SelectFont, SelectPen,
    // TextOut becomes SelectFont, TextOut. A text in the wrong font therefore still shows up,
    // while a different order of selections does not.
    QStringList kept;
    QString font;
    for (const QString& c : calls) {
      if (c.startsWith(QLatin1String("SelectFont"))) font = c;
      if (c.startsWith(QLatin1String("TextOut"))) kept << font;
      if (!c.startsWith(QLatin1String("Select")) && !c.startsWith(QLatin1String("SetTextColor")) &&
          !c.startsWith(QLatin1String("SetBk")))
        kept << c;
    }
    return kept.join(u'\n').toStdString();
  };
  for (size_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p + 1);
    // Two empty logs would compare equal, so the direct run must have drawn something first.
    EXPECT_FALSE(direct.Pages[p].Calls.isEmpty());
    EXPECT_EQ(drawing(played.Pages[p].Calls), drawing(direct.Pages[p].Calls));
  }
}

// Goes through a file on disk: printing by name gives one job of both pages, a failing printer
// raises, and so does a file that is gone.
TEST_F(PlaybackPrintTest, FilePrintPrintsEveryPageAndRaisesAKeptError) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("printed.qel"));
  {
    TQelOutput rec;
    rec.SetDestination(adQelFile);
    rec.SetFileName(name);
    rec.BeginDoc();
    rec.QelCanvas().Textout(10, 10, QStringLiteral("one"));
    rec.NewPage();
    rec.QelCanvas().Textout(10, 10, QStringLiteral("two"));
    rec.EndDoc();
  }
  // Drops whatever was logged while recording, so the count below is that of the print alone.
  Backend->ClearJobs();
  QelFilePrint(name);
  ASSERT_EQ(Backend->Jobs().size(), 1u);
  EXPECT_EQ(Backend->Jobs()[0].Pages.size(), 2u);
  // The printer now fails when the job is closed. LoadPages keeps such an error in ExceptionText
  // without raising it; QelFilePrint returns no printer object to ask, so the error has to come
  // out as an exception.
  Backend->Find(QStringLiteral("Office"))->FailEndDoc = true;
  EXPECT_THROW(QelFilePrint(name), EPrinter);
  EXPECT_FALSE(Printer().Printing());
  QFile::remove(name);
  // The printer is still set to fail, so the exception type matters: EFOpenError shows that
  // opening the file failed, before any printing.
  EXPECT_THROW(QelFilePrint(name), EFOpenError);
}

// Writes that the file system refuses, as on a full disk: files may not grow beyond a few bytes.
class TRefusedWrites {
public:
  // Saves the old limit and signal handler, which the destructor puts back.
  TRefusedWrites() {
    getrlimit(RLIMIT_FSIZE, &FOld);
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
    // with an error code instead, which is what a full disk looks like to the caller. It has to be
    // ignored before the limit drops.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = FOld;
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TRefusedWrites() {
    // The limit goes back first, while the signal is still ignored, so no write in between can end
    // the process.
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

TEST_F(PlaybackPrintTest, APdfPrinterThatCannotWriteIsAnErrorNotASuccess) {
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TPrinterBackend>> backends;
  backends.push_back(std::make_unique<TPdfPrinterBackend>(dir.path()));
  Printer().SetBackends(std::move(backends));
  // The backends were just exchanged; capabilities cached for the earlier printers must not serve
  // the new one.
  QelClearPrinterInfoCache();
  TQelOutput rec;
  rec.SetDestination(adQelFile);
  rec.BeginDoc();
  rec.QelCanvas().Textout(10, 10, QString(2000, u'x'));
  rec.EndDoc();
  TQelPrinter printer;
  bool raised = false;
  {
    // The limit holds for the whole process, test output redirected to a file included. So the
    // block only prints and sets a flag, and the expectations wait until the limit is lifted.
    TRefusedWrites full;
    try {
      printer.LoadPages(rec.QelFile(), 1, 1);
    } catch (const Exception&) {
      raised = true;
    }
  }
  // The failure may surface in either of two ways, as an exception or as a kept text; only silence
  // is wrong.
  EXPECT_TRUE(raised || !printer.ExceptionText().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no truncated file is kept";
  EXPECT_FALSE(Printer().Printing());
}

// ---- the CUPS test queue

class CupsPlaybackTest : public test::CupsPrintingTest {
protected:
  static QString UniqueTitle(const char* what) { return CupsPrintingTest::UniqueTitle(QStringLiteral("Qel loop"), what); }
  // Two A4 pages, the second landscape.
  static std::unique_ptr<TQelQelFile> TwoPages(const QString& title) {
    TQelOutput rec;
    rec.SetDestination(adQelFile);
    // The description becomes the title of the print job, by which WaitForJobs finds it in the
    // queue.
    rec.SetDescription(title);
    rec.QelPrinterSetup().SetPaperSize(DMPAPER_A4);
    rec.BeginDoc();
    rec.QelCanvas().Textout(100, 100, QStringLiteral("portrait"));
    // Page two starts from a cleared setup and names only its orientation, no paper. The setup has
    // to be changed before NewPage, which begins the page with it.
    rec.QelPrinterSetup().ClearSettings();
    rec.QelPrinterSetup().SetOrientation(2);
    rec.NewPage();
    rec.QelCanvas().Textout(100, 100, QStringLiteral("landscape"));
    rec.EndDoc();
    // Hands the file over to the caller, so that it outlives the local output object.
    return rec.ReleaseQelFile();
  }
  static QStringList WaitForJobs(const QString& title, int count) { return test::WaitForCupsJobs(title, count); }
};

TEST_F(CupsPlaybackTest, ALandscapePageTwoStaysInTheJobOfItsPaper) {
  Select(QStringLiteral("QelTest"));
  const QString title = UniqueTitle("landscape");
  auto file = TwoPages(title);
  TQelPrinter printer;
  printer.LoadPages(file.get(), 1, 2);
  EXPECT_TRUE(printer.ExceptionText().isEmpty()) << printer.ExceptionText().toStdString();
  // Only the orientation changes: the same paper, so one server job of two A4 sheets (the turned
  // page is turned inside the document, the server is not asked to turn it).
  const QStringList jobs = WaitForJobs(title, 1);
  ASSERT_EQ(jobs.size(), 1);
  // Each entry is a base path: the printed document lies beside it as .pdf and the options of the
  // job as .options.
  const test::PdfInfo info = test::ReadPdfInfo(jobs[0] + QStringLiteral(".pdf"));
  ASSERT_EQ(info.PageSizes.size(), 2);
  for (const QString& size : info.PageSizes) {
    double w = 0, h = 0;
    ASSERT_TRUE(test::ParsePageSize(size, w, h));
    // A4 in points: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89. Taking the
    // smaller and larger side lets the portrait and the landscape page pass the same check.
    EXPECT_NEAR(std::min(w, h), 595.28, 1.5);
    EXPECT_NEAR(std::max(w, h), 841.89, 1.5);
  }
  QFile options(jobs[0] + QStringLiteral(".options"));
  ASSERT_TRUE(options.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(options.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("media=iso_a4_210x297mm"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("orientation-requested=4"))) << text.toStdString();
}

// The counterpart of the landscape case: a change of paper, unlike a change of orientation, closes
// the job and continues in a new one.
TEST_F(CupsPlaybackTest, ALetterPageTwoContinuesInASecondJob) {
  Select(QStringLiteral("QelTest"));
  const QString title = UniqueTitle("letter");
  TQelOutput rec;
  rec.SetDestination(adQelFile);
  rec.SetDescription(title);
  rec.QelPrinterSetup().SetPaperSize(DMPAPER_A4);
  rec.BeginDoc();
  rec.QelCanvas().Textout(100, 100, QStringLiteral("A4"));
  rec.QelPrinterSetup().ClearSettings();
  rec.QelPrinterSetup().SetPaperSize(DMPAPER_LETTER);
  rec.NewPage();
  rec.QelCanvas().Textout(100, 100, QStringLiteral("Letter"));
  rec.EndDoc();
  TQelPrinter printer;
  printer.LoadPages(rec.QelFile(), 1, 2);
  const QStringList jobs = WaitForJobs(title, 2);
  ASSERT_EQ(jobs.size(), 2);
  const test::PdfInfo second = test::ReadPdfInfo(jobs[1] + QStringLiteral(".pdf"));
  ASSERT_EQ(second.PageSizes.size(), 1);
  double w = 0, h = 0;
  ASSERT_TRUE(test::ParsePageSize(second.PageSizes[0], w, h));
  // Letter in points: 8.5 * 72 = 612 by 11 * 72 = 792. The sides are not sorted here, so the page
  // must also be upright.
  EXPECT_NEAR(w, 612, 1.5);
  EXPECT_NEAR(h, 792, 1.5);
}

// Collation is not set, so this also relies on a fresh setup collating its copies. Two copies of
// two pages must arrive as two jobs of two pages each, both two-sided.
TEST_F(CupsPlaybackTest, CollatedTwoSidedCopiesAreJobsOfTheirOwn) {
  Select(QStringLiteral("QelTest"));
  const QString title = UniqueTitle("copies");
  TQelOutput rec;
  rec.SetDestination(adQelFile);
  rec.SetDescription(title);
  rec.QelPrinterSetup().SetCopies(2);
  rec.QelPrinterSetup().SetDuplex(2);
  rec.BeginDoc();
  rec.QelCanvas().Textout(100, 100, QStringLiteral("one"));
  rec.NewPage();
  rec.QelCanvas().Textout(100, 100, QStringLiteral("two"));
  rec.EndDoc();
  TQelPrinter printer;
  printer.LoadPages(rec.QelFile(), 1, 2);
  const QStringList jobs = WaitForJobs(title, 2);
  ASSERT_EQ(jobs.size(), 2);
  for (const QString& job : jobs) {
    EXPECT_EQ(test::ReadPdfInfo(job + QStringLiteral(".pdf")).Pages, 2);
    QFile options(job + QStringLiteral(".options"));
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(options.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("sides=two-sided-long-edge"))) << text.toStdString();
  }
}

// A refusal to take the job is raised out of LoadPages, unlike a failure on closing it, and the
// printer must not be left in the printing state.
TEST_F(CupsPlaybackTest, ARefusingQueueIsAnErrorAndLeavesThePrinterFree) {
  Select(QStringLiteral("QelRejecting"));
  auto file = TwoPages(UniqueTitle("refused"));
  TQelPrinter printer;
  EXPECT_THROW(printer.LoadPages(file.get(), 1, 2), EPrinter);
  EXPECT_FALSE(Printer().Printing());
}

TEST_F(CupsPlaybackTest, AQueueThatVanishedIsAnError) {
  const QString queue = AddQueue(QStringLiteral("QelVanishing"), "");
  Select(queue);
  auto file = TwoPages(UniqueTitle("vanished"));
  // The queue goes only after it was selected and the pages were recorded, so printing is the
  // first step that can notice its absence.
  test::RemoveCupsTestQueue(queue);
  TQelPrinter printer;
  bool raised = false;
  try {
    printer.LoadPages(file.get(), 1, 2);
  } catch (const EPrinter&) {
    raised = true;
  }
  EXPECT_TRUE(raised || !printer.ExceptionText().isEmpty());
  EXPECT_FALSE(Printer().Printing());
}

} // namespace
} // namespace qel
