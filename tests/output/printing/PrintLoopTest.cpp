// The print loop on the test printer: page ranges and clamping, copies collated and not, the
// recorded setups applied per page or ignored, new jobs at duplex changes, stopping and aborting
// between pages, and errors that never leave the printer printing.
#include "PrintingFixture.h"
#include "output/QelCanvas.h"
#include "output/QelOut.h"
#include "output/QelPrinter.h"
#include "platform/rtl/RtlExceptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace qel {
namespace {

using test::PrintingTest;

// A page file whose pages play as one marker text each ("p2"), so that what was printed where can
// be read off the printer's log whatever the player draws.
class TMarkedFile : public TQelQelFile {
public:
  // Notes the page and the origin before the failure check, so a page that fails still counts as
  // played. The origin has to be read here, during play, because it is reset once the job is over.
  void PlayPage(TQelDCHandle DC, Integer Page) override {
    Played.push_back(Page);
    Origins.push_back({OrgX(), OrgY()});
    if (Page == FailAt) throw EReadError(QStringLiteral("Stream read error"));
    // Only the marker is drawn, not the recorded content. JobPages searches the log for exactly
    // this form.
    TextOut(DC, 0, 0, QStringLiteral("p%1").arg(Page));
  }
  // Page numbers in the order they were played; a page that is skipped does not appear.
  std::vector<Integer> Played;
  std::vector<POINT> Origins;
  // Page whose playing raises a read error. Pages count from 1, so 0 means none.
  Integer FailAt = 0;
};

using TPageSetup = std::function<void(Integer page, TQelPrinterSetup& setup)>;

class PrintLoopTest : public PrintingTest {
protected:
  void TearDown() override {
    // Switched off again here, so that a test which turned it on does not affect the next one.
    DuplexNewJob = false;
    PrintingTest::TearDown();
  }

  // Records pages 1..count through the output job; setup changes the setup before each page.
  std::unique_ptr<TMarkedFile> Record(Integer count, const TPageSetup& setup = {}) {
    TQelOutput out;
    out.SetDestination(adQelFile);
    out.SetDescription(QStringLiteral("Loop"));
    // The setup of page one has to be in place before BeginDoc, that of later pages before
    // NewPage.
    if (setup) setup(1, out.QelPrinterSetup());
    out.BeginDoc();
    for (Integer p = 1; p <= count; ++p) {
      if (p > 1) {
        out.QelPrinterSetup().ClearSettings();
        if (setup) setup(p, out.QelPrinterSetup());
        out.NewPage();
      }
      out.QelCanvas().Textout(10, 10, QStringLiteral("page %1").arg(p));
    }
    out.EndPage();
    out.EndDoc();
    // The output object creates a plain page file, so the recording is moved into a TMarkedFile by
    // saving and loading it through memory. The stream has to be rewound in between, or the load
    // would start at its end.
    TMemoryStream saved;
    out.QelFile()->SaveToStream(saved);
    saved.SetPosition(0);
    auto file = std::make_unique<TMarkedFile>();
    file->LoadFromStream(saved);
    // Leaves only the jobs of the print under test in the log, also when a test records once per
    // row.
    Backend->ClearJobs();
    return file;
  }

  // Each job's pages as their markers: {"p1 p2", "p1 p2"}.
  QStringList JobPages() const {
    // Yields one string per job. A page without a marker reads "blank" and one with two markers
    // "p1+p2", so a lost page or two pages drawn on one sheet cannot pass for a normal one.
    QStringList jobs;
    static const QRegularExpression marker(QStringLiteral("\"(p\\d+)\""));
    for (const TTestPrintJob& job : Backend->Jobs()) {
      QStringList pages;
      for (const TTestPrinterPage& page : job.Pages) {
        QStringList found;
        for (const QString& call : page.Calls)
          if (auto m = marker.match(call); m.hasMatch()) found << m.captured(1);
        pages << (found.isEmpty() ? QStringLiteral("blank") : found.join(u'+'));
      }
      jobs << pages.join(u' ');
    }
    return jobs;
  }
};

TEST_F(PrintLoopTest, PrintsTheRangeInOneJob) {
  auto file = Record(3);
  TQelPrinter printer;
  file->SendPages(&printer, 2, 3);
  EXPECT_EQ(JobPages(), QStringList({"p2 p3"}));
  EXPECT_TRUE(printer.ExceptionText().isEmpty());
  EXPECT_EQ(Backend->Jobs()[0].Title, QStringLiteral("Loop"));
  EXPECT_TRUE(Backend->Jobs()[0].Ended);
  // The origin set for playing must be gone after the job, or it would shift later uses of the
  // file.
  EXPECT_FALSE(file->SetOrigin());
}

TEST_F(PrintLoopTest, RangesAreClamped) {
  struct TRow {
    const char* Name;
    Integer Start, End;
    bool Running;
    const char* Pages;
  };
  // The file has four pages: 2 to 10 becomes 2 to 4, and -5 to 1 becomes 1 to 1. While the file is
  // running its last page is held back, so 1 to 10 becomes 1 to 3.
  const TRow rows[] = {{"EndBeyondTheFile", 2, 10, false, "p2 p3 p4"},
                       {"StartBelowOne", -5, 1, false, "p1"},
                       {"RunningFileLeavesItsLastPage", 1, 10, true, "p1 p2 p3"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    auto file = Record(4);
    file->SetRunning(r.Running);
    TQelPrinter printer;
    printer.LoadPages(file.get(), r.Start, r.End);
    EXPECT_EQ(JobPages(), QStringList({QString::fromLatin1(r.Pages)}));
  }
  // A start after the end prints nothing: no job is begun and not even the status event fires.
  auto file = Record(2);
  TQelPrinter printer;
  int statusCalls = 0;
  printer.OnStatus = TNotifyEvent([&](TObject*) { ++statusCalls; });
  printer.LoadPages(file.get(), 3, 2);
  EXPECT_TRUE(Backend->Jobs().empty());
  EXPECT_EQ(statusCalls, 0);
}

TEST_F(PrintLoopTest, CopiesCollatedAndNot) {
  struct TRow {
    const char* Name;
    bool Collated;
    Integer Duplex;
    QStringList Jobs;
  };
  // Pages 2 and 3 in three copies. Uncollated repeats each page in turn; collated repeats the
  // range. Collated and two-sided gives every copy a job of its own, since within one job a copy
  // with an odd number of pages would put the next copy's first page on the back of a sheet.
  const TRow rows[] = {{"Uncollated", false, 1, {"p2 p2 p2 p3 p3 p3"}},
                       {"Collated", true, 1, {"p2 p3 p2 p3 p2 p3"}},
                       {"CollatedTwoSidedStartsEachCopyOnANewSheet", true, 2, {"p2 p3", "p2 p3", "p2 p3"}}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    auto file = Record(3, [&](Integer page, TQelPrinterSetup& s) {
      // The copy settings are made for page one only, yet they must govern a print that starts at
      // page two.
      if (page > 1) return;
      s.SetCopies(3);
      s.SetCollatedCopies(r.Collated);
      s.SetDuplex(r.Duplex);
    });
    TQelPrinter printer;
    printer.LoadPages(file.get(), 2, 3);
    EXPECT_EQ(JobPages(), r.Jobs);
    // The loop repeats the pages itself, so the printer must be told one copy; with dmCopies at 3
    // each page would come out nine times.
    for (const TTestPrintJob& job : Backend->Jobs()) EXPECT_EQ(job.DevModeAtBegin.dmCopies, 1);
  }
}

TEST_F(PrintLoopTest, APagesOwnSetupIsAppliedWhereItDiffers) {
  auto file = Record(3, [](Integer page, TQelPrinterSetup& s) {
    if (page == 2) s.SetOrientation(2);
    if (page == 3) {
      s.SetOrientation(1);
      s.SetScale(50);
    }
  });
  TQelPrinter printer;
  printer.LoadPages(file.get(), 1, 3);
  ASSERT_EQ(Backend->Jobs().size(), 1u);
  const TTestPrintJob& job = Backend->Jobs()[0];
  ASSERT_EQ(job.Pages.size(), 3u);
  EXPECT_EQ(job.Pages[0].DevMode.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(job.Pages[1].DevMode.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(job.Pages[2].DevMode.dmOrientation, DMORIENT_PORTRAIT);
  // One reset before page two and one before page three. Page one needs none, as the job begins
  // with its settings.
  EXPECT_EQ(job.Resets.size(), 2u);
}

TEST_F(PrintLoopTest, IgnorePrinterSettingsPrintsWithThePrintersOwn) {
  auto file = Record(2, [](Integer page, TQelPrinterSetup& s) {
    if (page == 2) s.SetOrientation(2);
  });
  // Legal appears nowhere in the recording, so finding it on the printed page proves that the
  // printer's own setting was used.
  Printer().DevMode()->dmPaperSize = DMPAPER_LEGAL;
  TQelPrinter printer;
  printer.SetIgnorePrinterSettings(true);
  printer.LoadPages(file.get(), 1, 2);
  ASSERT_EQ(Backend->Jobs().size(), 1u);
  const TTestPrintJob& job = Backend->Jobs()[0];
  EXPECT_TRUE(job.Resets.empty());
  ASSERT_EQ(job.Pages.size(), 2u);
  EXPECT_EQ(job.Pages[1].DevMode.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(job.Pages[1].DevMode.dmPaperSize, DMPAPER_LEGAL);
}

TEST_F(PrintLoopTest, DuplexChangesStartNewJobsOnlyWhenAsked) {
  // The pages carry duplex 1, 2, 2, so the setting changes just once, between pages one and two.
  const TPageSetup duplex122 = [](Integer page, TQelPrinterSetup& s) {
    s.SetDuplex(page == 1 ? 1 : 2);
  };
  struct TRow {
    const char* Name;
    bool NewJob;
    QStringList Jobs;
  };
  const TRow rows[] = {{"NewJobBeforePageTwoOnly", true, {"p1", "p2 p3"}},
                       {"OneJobWithoutTheSwitch", false, {"p1 p2 p3"}}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    DuplexNewJob = r.NewJob;
    auto file = Record(3, duplex122);
    TQelPrinter printer;
    printer.LoadPages(file.get(), 1, 3);
    EXPECT_EQ(JobPages(), r.Jobs);
    // Checked with and without the switch: in a single job, too, the change to two-sided must
    // reach the later pages.
    EXPECT_EQ(Backend->Jobs().back().Pages.back().DevMode.dmDuplex, DMDUP_VERTICAL);
  }
}

TEST_F(PrintLoopTest, StopAndAbortBetweenPages) {
  struct TRow {
    const char* Name;
    bool Abort;
  };
  for (const TRow& r : {TRow{"Stop", false}, TRow{"Abort", true}}) {
    SCOPED_TRACE(r.Name);
    auto file = Record(5);
    TQelPrinter printer;
    std::vector<Integer> statusPages;
    printer.OnStatus = TNotifyEvent([&](TObject*) {
      statusPages.push_back(printer.PageNumber());
      // The event comes before the page is played, so a request made at page two already keeps
      // page two from printing.
      if (printer.PageNumber() == 2) (r.Abort ? printer.SetAbortPrinting(true) : printer.SetStopPrinting(true));
    });
    printer.LoadPages(file.get(), 1, 5);
    EXPECT_EQ(file->Played, std::vector<Integer>({1}));
    // Before the job, every page (the skipped ones too), after the job.
    EXPECT_EQ(statusPages, std::vector<Integer>({1, 1, 2, 3, 4, 5, 5}));
    ASSERT_EQ(Backend->Jobs().size(), 1u);
    // Stopping closes the job normally and lets the finished page print; aborting cancels the job.
    EXPECT_EQ(Backend->Jobs()[0].Aborted, r.Abort);
    EXPECT_EQ(Backend->Jobs()[0].Ended, !r.Abort);
    EXPECT_FALSE(Printer().Printing());
  }
}

// An error while playing a page is not kept in ExceptionText: it cancels the job, resets the
// origin and reaches the caller with its own type.
TEST_F(PrintLoopTest, APlayerErrorAbortsTheJobAndPassesOn) {
  auto file = Record(3);
  file->FailAt = 2;
  TQelPrinter printer;
  EXPECT_THROW(printer.LoadPages(file.get(), 1, 3), EReadError);
  EXPECT_FALSE(Printer().Printing());
  ASSERT_EQ(Backend->Jobs().size(), 1u);
  EXPECT_TRUE(Backend->Jobs()[0].Aborted);
  EXPECT_FALSE(file->SetOrigin());
  // The printer takes the next job.
  file->FailAt = 0;
  TQelPrinter again;
  again.LoadPages(file.get(), 1, 1);
  EXPECT_TRUE(Backend->Jobs().back().Ended);
}

TEST_F(PrintLoopTest, AFailureClosingTheJobIsKeptInExceptionText) {
  auto file = Record(1);
  Backend->Find(QStringLiteral("Office"))->FailEndDoc = true;
  TQelPrinter printer;
  // No exception is expected here: all pages were played, and an error on closing the job is left
  // for the caller to read from the printer object.
  printer.LoadPages(file.get(), 1, 1);
  EXPECT_EQ(printer.ExceptionText(), QStringLiteral("The test printer failed to print the job"));
  EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintLoopTest, OriginIsMinusTheUnprintableStrips) {
  auto file = Record(1);
  TQelPrinter printer;
  printer.LoadPages(file.get(), 1, 1);
  // Recorded at 96 pixels per inch; strips of 151 and 300 pixels at 600 dpi.
  ASSERT_EQ(file->Origins.size(), 1u);
  // 151 / 600 * 96 = 24.16, rounded to 24, and 300 / 600 * 96 = 48. The sign is negative because
  // the device's zero point already lies inside the strips.
  EXPECT_EQ(file->Origins[0].x, -24);
  EXPECT_EQ(file->Origins[0].y, -48);
}

TEST_F(PrintLoopTest, LoadPageClampsThenPrintsOnePage) {
  auto file = Record(2);
  TQelPrinter printer;
  // Page 7 of a two-page file becomes page 2.
  file->SendPage(&printer, 7);
  EXPECT_EQ(JobPages(), QStringList({"p2"}));
}

TEST_F(PrintLoopTest, DeviceContextPlaysOneClampedPage) {
  auto file = Record(3);
  TQelDeviceContext dc;
  EXPECT_EQ(dc.DC(), 0u);
  // The test creates this context and deletes it at the end itself.
  const HDC rec = CreateRecordingDC();
  dc.SetDC(rec);
  file->SendPage(&dc, 0);
  file->SetRunning(true);
  file->SendPage(&dc, 3);
  // Page 0 was raised to 1. Page 3 was lowered to 2, because a running file does not give out its
  // last page, the same rule as in the print loop.
  EXPECT_EQ(file->Played, std::vector<Integer>({1, 2}));
  DeleteDC(rec);
}

} // namespace
} // namespace qel
