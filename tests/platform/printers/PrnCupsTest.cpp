// The CUPS backend against the private test daemon (scripts/test-services) and its queue QelTest,
// whose PPD lists the papers, bins, resolutions and duplex checked here; its backend keeps every
// job's document in <daemon folder>/jobs.
#include "PrintersTestSupport.h"
#include "platform/printers/PrnCups.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/RtlExceptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cups/cups.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

const QString Queue = QStringLiteral("QelTest");

// Gives a test its own backend, connected to the test daemon's socket. A test either asks Backend
// directly or calls Install to print through the process-wide printer.
class CupsPrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::CupsTestDaemonRunning()) {
      // Where the service is required, a missing daemon is a failure; elsewhere the test is
      // skipped. Either way the test body does not run but TearDown does, and Backend is then
      // still null.
      if (test::InCi()) FAIL() << "the CUPS test daemon is not running at " << test::CupsTestSocket().toStdString();
      GTEST_SKIP() << "the CUPS test daemon is not running (scripts/test-services start)";
    }
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    Backend = std::make_unique<TCupsPrinterBackend>(test::CupsTestSocket());
  }
  void TearDown() override {
    // The printer refuses new backends during a job, so a job left open by a failed assertion is
    // aborted first.
    if (Printer().Printing()) Printer().Abort();
    Printer().SetBackends({});
  }
  TPrinterCaps Caps() {
    TPrinterCaps caps;
    // A failed EXPECT does not stop the test, so the caller may get empty capabilities and should
    // check sizes before indexing.
    EXPECT_TRUE(Backend->Capabilities(Queue, caps));
    return caps;
  }
  // Puts the backend behind the process-wide printer, with the test queue current.
  TCupsPrinterBackend* Install() {
    TCupsPrinterBackend* raw = Backend.get();
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    // Ownership moves to the printer and Backend is null from here on. A test that still needs the
    // backend must use the returned pointer.
    backends.push_back(std::move(Backend));
    Printer().SetBackends(std::move(backends));
    const qsizetype index = Printer().Printers().indexOf(Queue);
    // indexOf gives -1 for a missing queue, which SetPrinterIndex would take as a request for the
    // default printer, so the absence is reported here.
    EXPECT_GE(index, 0);
    Printer().SetPrinterIndex(static_cast<Integer>(index));
    return raw;
  }
  static QString UniqueTitle(const char* what) {
    // The daemon's folder keeps earlier jobs and they are found by title. The process id and the
    // time keep a title from matching a job of another run.
    return QStringLiteral("Qel %1 %2 %3").arg(QLatin1String(what)).arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch());
  }
  static QStringList WaitForJobs(const QString& title, int count) { return test::WaitForCupsJobs(title, count); }
  // An empty string means that no job arrived in time.
  static QString WaitForJob(const QString& title) { return WaitForJobs(title, 1).value(0); }
  static QString Options(const QString& base) {
    QFile file(base + QStringLiteral(".options"));
    // A missing file reads as empty text, so a check for an option fails instead of stopping the
    // program.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  std::unique_ptr<TCupsPrinterBackend> Backend;
};

// SetUp removed LPDEST and PRINTER, so the answer can come from the server's own default.
TEST_F(CupsPrinterTest, ListsTheQueueAsTheDefault) {
  EXPECT_TRUE(Backend->Available());
  EXPECT_TRUE(Backend->PrinterNames().contains(Queue));
  EXPECT_EQ(Backend->DefaultPrinterName(), Queue);
  EXPECT_EQ(Backend->PortName(Queue), QStringLiteral("qeltest:/"));
}

// Sizes and margins are in tenths of a millimetre: 8.5 in is 215.9 mm, so 2159. The margins of 64
// and 127 are a quarter and a half inch, 6.35 mm rounded up and 12.7 mm. Code 256 is the
// user-defined size, and 4x6, which has no standard code, gets the next one, 257.
TEST_F(CupsPrinterTest, PapersHaveWindowsCodesSizesAndMargins) {
  const TPrinterCaps caps = Caps();
  struct Expected {
    Integer code;
    const char* name;
    Integer width, length, left, top;
    const char* media;
  } expected[] = {{1, "Letter", 2159, 2794, 64, 127, "na_letter_8.5x11in"},
                  {5, "Legal", 2159, 3556, 64, 127, "na_legal_8.5x14in"},
                  {9, "A4", 2100, 2970, 64, 127, "iso_a4_210x297mm"},
                  {11, "A5", 1480, 2100, 64, 127, "iso_a5_148x210mm"},
                  {20, "Envelope #10", 1048, 2413, 64, 127, "na_number-10_4.125x9.5in"},
                  {257, "4x6", 1016, 1524, 0, 0, "na_index-4x6_4x6in"},
                  {256, "Custom", 2159, 3556, 64, 127, ""}};  // up to 8.5 x 14 in
  // The loop indexes both lists together, so a difference in length has to stop the test here.
  ASSERT_EQ(caps.Papers.size(), std::size(expected));
  for (size_t i = 0; i < caps.Papers.size(); ++i) {
    const TPrinterPaper& p = caps.Papers[i];
    const Expected& e = expected[i];
    EXPECT_EQ(p.Code, e.code) << e.name;
    EXPECT_EQ(p.Name, QLatin1String(e.name));
    EXPECT_EQ(p.Width, e.width) << e.name;
    EXPECT_EQ(p.Length, e.length) << e.name;
    EXPECT_EQ(p.MarginLeft, e.left) << e.name;
    EXPECT_EQ(p.MarginRight, e.left) << e.name;
    EXPECT_EQ(p.MarginTop, e.top) << e.name;
    EXPECT_EQ(p.MarginBottom, e.top) << e.name;
    // The custom size has an empty media name; a job on it gets a name built from its
    // measurements.
    EXPECT_EQ(p.Media, QLatin1String(e.media));
  }
}

TEST_F(CupsPrinterTest, BinsResolutionsCopiesAndDuplex) {
  const TPrinterCaps caps = Caps();
  std::vector<std::pair<Integer, QString>> bins;
  // Code and name are put into pairs so that one check covers both along with the order of the
  // bins. Photo has no standard code and gets 257, from the driver's own range.
  for (const TPrinterBin& b : caps.Bins) bins.emplace_back(b.Code, b.Name);
  EXPECT_THAT(bins, ElementsAre(Pair(7, "Auto"), Pair(1, "Tray 1"), Pair(2, "Tray 2"), Pair(4, "Manual"),
                                Pair(11, "Large Capacity"), Pair(257, "Photo")));
  // The last entry differs between the two directions, which shows that they are kept apart and in
  // the order horizontal, vertical.
  EXPECT_THAT(caps.Resolutions, ElementsAre(TPrinterResolution{300, 300}, TPrinterResolution{600, 600},
                                            TPrinterResolution{1200, 600}));
  EXPECT_EQ(caps.DefaultResolution, (TPrinterResolution{600, 600}));
  EXPECT_EQ(caps.MaxCopies, 99);  // MaxCopies of the test daemon
  EXPECT_TRUE(caps.Duplex);
  EXPECT_TRUE(caps.Color);
}

TEST_F(CupsPrinterTest, DriverDefaults) {
  const TPrinterCaps caps = Caps();
  const DEVMODEW dm = Backend->DefaultDevMode(Queue, caps);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(DevModeFormName(dm), QStringLiteral("A4"));
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmDefaultSource, DMBIN_AUTO);
  EXPECT_EQ(dm.dmPrintQuality, 600);
  EXPECT_EQ(dm.dmYResolution, 600);
  EXPECT_EQ(dm.dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(dm.dmColor, DMCOLOR_COLOR);
  // The mask is compared as a whole, so an extra bit fails as much as a missing one. The bits for
  // paper length and width are absent: A4 is named by its code, and those two belong to a user
  // size.
  const DWORD expected = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE |
                         DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE |
                         DM_FORMNAME;
  EXPECT_EQ(dm.dmFields, expected);
}

// JobOptions needs no server: it maps capabilities and settings to name and value pairs. The pairs
// are compared in order, which the checks by index at the end rely on.
TEST_F(CupsPrinterTest, SettingsBecomeJobOptions) {
  const TPrinterCaps caps = Caps();
  const DEVMODEW defaults = Backend->DefaultDevMode(Queue, caps);
  using Options = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(TCupsPrinterBackend::JobOptions(caps, defaults),
            (Options{{"media", "iso_a4_210x297mm"},
                     {"media-source", "auto"},
                     {"sides", "one-sided"},
                     {"print-color-mode", "color"},
                     {"printer-resolution", "600dpi"},
                     {"copies", "1"}}));

  DEVMODEW dm = defaults;
  // The media name is looked up in the capabilities by this code. The form name is unmarked
  // because it still says A4.
  dm.dmPaperSize = 257;
  dm.dmFields &= ~DM_FORMNAME;
  dm.dmDefaultSource = 257;
  dm.dmDuplex = DMDUP_VERTICAL;
  dm.dmColor = DMCOLOR_MONOCHROME;
  // This is one of the negative quality levels and not a number of dots. It becomes print-quality
  // 5, which is high in IPP, and the resolution goes to 1200x600, the finest of the three listed.
  dm.dmPrintQuality = DMRES_HIGH;
  // The copies option must stay at 1 in spite of this, so the server is not asked to multiply the
  // document.
  dm.dmCopies = 5;
  EXPECT_EQ(TCupsPrinterBackend::JobOptions(caps, dm),
            (Options{{"media", "na_index-4x6_4x6in"},
                     {"media-source", "photo"},
                     {"sides", "two-sided-long-edge"},
                     {"print-color-mode", "monochrome"},
                     {"print-quality", "5"},
                     {"printer-resolution", "1200x600dpi"},
                     {"copies", "1"}}));

  dm.dmPaperSize = DMPAPER_USER;
  // A user size is read from the two measurements, so their bits have to be set as well. In tenths
  // of a millimetre, 1000 x 1500 is 100 x 150 mm.
  dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  dm.dmPaperWidth = 1000;
  dm.dmPaperLength = 1500;
  dm.dmDuplex = DMDUP_HORIZONTAL;
  const Options custom = TCupsPrinterBackend::JobOptions(caps, dm);
  ASSERT_FALSE(custom.empty());
  EXPECT_EQ(custom[0].first, QStringLiteral("media"));
  // The start and the end of the name are checked, and the part between them is left open.
  EXPECT_TRUE(custom[0].second.startsWith(QLatin1String("custom_"))) << custom[0].second.toStdString();
  EXPECT_TRUE(custom[0].second.endsWith(QLatin1String("100x150mm"))) << custom[0].second.toStdString();
  // The binding edge follows the duplex setting: vertical above gave the long edge, horizontal
  // gives the short one. Index 2 is sides, after media and media-source.
  EXPECT_EQ(custom[2], std::make_pair(QStringLiteral("sides"), QStringLiteral("two-sided-short-edge")));
}

// A query for an unknown queue answers false and leaves the capabilities empty, while starting a
// job on it raises.
TEST_F(CupsPrinterTest, UnknownPrinterGivesNothing) {
  TPrinterCaps caps;
  EXPECT_FALSE(Backend->Capabilities(QStringLiteral("NoSuchQueue"), caps));
  EXPECT_TRUE(caps.Papers.empty());
  EXPECT_THROW(Backend->StartJob(QStringLiteral("NoSuchQueue"), QStringLiteral("t"), caps, DEVMODEW()), EPrinter);
}

TEST_F(CupsPrinterTest, JobArrivesAsPdfWithItsPagesPaperAndOptions) {
  Install();
  TPrinter& p = Printer();
  ASSERT_EQ(p.DevMode()->dmPaperSize, DMPAPER_A4);
  p.DevMode()->dmDuplex = DMDUP_VERTICAL;
  // The title holds shell syntax. It must arrive unchanged, because the job is looked up by it,
  // and the file named in it must not exist at the end, as it would if a shell had run the text.
  const QString title = UniqueTitle("job; $(touch /tmp/qel-never) \"quoted\"");
  p.SetTitle(title);
  p.BeginDoc();
  EXPECT_EQ(GetDeviceCaps(p.Handle(), LOGPIXELSX), 600);
  // The left margin of 6.4 mm at 600 dpi: 6.4 / 25.4 * 600 = 151.2.
  EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALOFFSETX), 151);
  TextOut(p.Handle(), 600, 600, QStringLiteral("Page one"));
  p.NewPage();
  TextOut(p.Handle(), 600, 600, QStringLiteral("Page two"));
  // Nothing is drawn after this, but the blank third page must still be in the PDF.
  p.NewPage();
  p.EndDoc();

  const QString base = WaitForJob(title);
  ASSERT_FALSE(base.isEmpty()) << "the job did not arrive; see " << test::CupsTestDir().toStdString() << "/log";
  const test::PdfInfo info = test::ReadPdfInfo(base + QStringLiteral(".pdf"));
  ASSERT_TRUE(info.Ok);
  EXPECT_EQ(info.Pages, 3);
  ASSERT_FALSE(info.PageSizes.isEmpty());
  double w = 0, h = 0;
  ASSERT_TRUE(test::ParsePageSize(info.PageSizes[0], w, h));
  // A4 measures 595.28 x 841.89 points. The tolerance leaves room for rounding to whole dots or
  // points.
  EXPECT_NEAR(w, 595, 1.5);
  EXPECT_NEAR(h, 842, 1.5);
  QFile options(base + QStringLiteral(".options"));
  ASSERT_TRUE(options.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(options.readAll());
  EXPECT_TRUE(text.contains(QLatin1String("media=iso_a4_210x297mm"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("sides=two-sided-long-edge"))) << text.toStdString();
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/qel-never")));
}

// The server drops a job name longer than 255 bytes or with control characters and calls the job
// "Untitled"; a report's title may be either, and its job must still be found by its title.
TEST_F(CupsPrinterTest, AnyTitleReachesTheServer) {
  Install();
  TPrinter& p = Printer();
  const QString cjk = UniqueTitle("cjk") + QLatin1Char(' ');
  // Four control characters go in and a space must arrive for each. The literals below are split
  // after the hexadecimal escapes because the letters b and e are hexadecimal digits and would
  // otherwise be read as part of the escape.
  const QString controls = UniqueTitle("controls");
  const QString longer = UniqueTitle("long") + QLatin1Char(' ');
  // The division rounds down so that no character is cut in half. With a prefix of 40 bytes, 215
  // remain, which hold 71 characters of 213 bytes: 253 in all, as a 72nd would pass 255.
  const qsizetype cjkKept = (255 - cjk.toUtf8().size()) / 3;  // three bytes each
  struct Case {
    QString title;
    QString arrives;
  } cases[] = {
      {cjk + QString(120, QChar(0x65E5)), cjk + QString(cjkKept, QChar(0x65E5))},
      {controls + QStringLiteral(" a\x01" "b\tc\nd\x7F" "e"), controls + QStringLiteral(" a b c d e")},
      {longer + QString(300, QLatin1Char('x')), longer + QString(255 - longer.size(), QLatin1Char('x'))},
  };
  for (const Case& c : cases) {
    p.SetTitle(c.title);
    p.BeginDoc();
    Rectangle(p.Handle(), 0, 0, 600, 600);
    p.EndDoc();
    // The job is searched for under the title as it should arrive, so a wrong cut or an "Untitled"
    // job shows as a timeout.
    EXPECT_FALSE(WaitForJob(c.arrives).isEmpty()) << c.arrives.toStdString();
  }
}

// A user's printers come from the user's own server (CUPS_SERVER here), through the library's
// default connection rather than one of the backend's own.
TEST_F(CupsPrinterTest, UsersOwnServerPrints) {
  qputenv("CUPS_SERVER", test::CupsTestSocket().toUtf8());
  // A null server sends the library back to its default, which it now takes from the variable set
  // above.
  cupsSetServer(nullptr);
  std::vector<std::unique_ptr<TPrinterBackend>> backends;
  // Created without a socket, so it prints over the library's default connection; the fixture's
  // own Backend takes no part in this test.
  backends.push_back(std::make_unique<TCupsPrinterBackend>());
  Printer().SetBackends(std::move(backends));
  TPrinter& p = Printer();
  EXPECT_EQ(p.DefaultPrinterName(), Queue);
  const QString title = UniqueTitle("default server");
  p.SetTitle(title);
  p.BeginDoc();
  Rectangle(p.Handle(), 0, 0, 600, 600);
  p.NewPage();
  p.EndDoc();
  const QString base = WaitForJob(title);
  EXPECT_FALSE(base.isEmpty()) << "the job did not arrive";
  EXPECT_EQ(test::ReadPdfInfo(base + QStringLiteral(".pdf")).Pages, 2);
  // The backend goes before the variable and the library's server are put back, so nothing here
  // still prints through the default connection. The checks above are EXPECTs, which let the test
  // reach this cleanup when one fails.
  Printer().SetBackends({});
  qunsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

TEST_F(CupsPrinterTest, UserSizeJobArrivesOnItsSize) {
  Install();
  TPrinter& p = Printer();
  DEVMODEW* dm = p.DevMode();
  dm->dmPaperSize = DMPAPER_USER;
  // The size is given by the two measurements, so their bits are added and the form name, which
  // still says A4, is unmarked.
  dm->dmFields = (dm->dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DM_FORMNAME;
  dm->dmPaperWidth = 1000;
  dm->dmPaperLength = 1500;
  EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALWIDTH), 2362);  // 100 mm at 600 dpi
  // The user size keeps the left margin of the fixed papers, 6.4 mm.
  EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALOFFSETX), 151);
  const QString title = UniqueTitle("custom");
  p.SetTitle(title);
  p.BeginDoc();
  Rectangle(p.Handle(), 0, 0, 600, 600);
  p.EndDoc();

  const QString base = WaitForJob(title);
  ASSERT_FALSE(base.isEmpty()) << "the job did not arrive";
  const test::PdfInfo info = test::ReadPdfInfo(base + QStringLiteral(".pdf"));
  ASSERT_EQ(info.PageSizes.size(), 1);
  double w = 0, h = 0;
  ASSERT_TRUE(test::ParsePageSize(info.PageSizes[0], w, h));
  // 100 x 150 mm in points: 100 / 25.4 * 72 = 283.46 and 425.2.
  EXPECT_NEAR(w, 283.46, 1.5);
  EXPECT_NEAR(h, 425.2, 1.5);
}

// Paper and bin are options of a whole server job, so a change of either has to close the running
// job and open another under the same title. Turning the sheet needs no new job. To the program it
// remains one document on one device context.
TEST_F(CupsPrinterTest, PaperOrBinChangeContinuesInANewServerJob) {
  Install();
  TPrinter& p = Printer();
  const QString title = UniqueTitle("split");
  p.SetTitle(title);
  p.BeginDoc();
  const HDC dc = p.Handle();
  DEVMODEW landscape = *p.DevMode();
  landscape.dmOrientation = DMORIENT_LANDSCAPE;  // the same server job
  EndPage(dc);
  ResetDCW(dc, &landscape);
  StartPage(dc);
  // Built on the landscape copy, so the orientation has to be set back as well as the paper and
  // the bin changed.
  DEVMODEW letter = landscape;
  letter.dmOrientation = DMORIENT_PORTRAIT;
  letter.dmPaperSize = DMPAPER_LETTER;
  letter.dmFields &= ~DM_FORMNAME;
  letter.dmDefaultSource = DMBIN_MANUAL;
  EndPage(dc);
  ResetDCW(dc, &letter);
  StartPage(dc);
  // Letter is 8.5 in wide: 8.5 * 600 = 5100.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
  p.NewPage();
  p.EndDoc();

  const QStringList jobs = WaitForJobs(title, 2);
  // The list is in job order, so the first entry is the A4 part. It has the portrait and the
  // landscape page; the second has the Letter page and the one from NewPage.
  ASSERT_EQ(jobs.size(), 2);
  const test::PdfInfo first = test::ReadPdfInfo(jobs[0] + QStringLiteral(".pdf"));
  const test::PdfInfo second = test::ReadPdfInfo(jobs[1] + QStringLiteral(".pdf"));
  EXPECT_EQ(first.Pages, 2);
  EXPECT_EQ(second.Pages, 2);
  EXPECT_TRUE(Options(jobs[0]).contains(QLatin1String("media=iso_a4_210x297mm")));
  EXPECT_TRUE(Options(jobs[0]).contains(QLatin1String("media-source=auto")));
  EXPECT_TRUE(Options(jobs[1]).contains(QLatin1String("media=na_letter_8.5x11in"))) << Options(jobs[1]).toStdString();
  EXPECT_TRUE(Options(jobs[1]).contains(QLatin1String("media-source=manual")));
  ASSERT_FALSE(second.PageSizes.isEmpty());
  double w = 0, h = 0;
  ASSERT_TRUE(test::ParsePageSize(second.PageSizes[0], w, h));
  // Letter is 8.5 x 11 in, which is 612 x 792 points.
  EXPECT_NEAR(w, 612, 1.5);
  EXPECT_NEAR(h, 792, 1.5);
}

// Aborting must reach the server: the job is expected in its history as cancelled, neither missing
// nor completed.
TEST_F(CupsPrinterTest, AbortCancelsTheJob) {
  Install();
  const QString title = UniqueTitle("aborted");
  Printer().SetTitle(title);
  Printer().BeginDoc();
  Printer().NewPage();
  Printer().Abort();

  // The test asks over a connection of its own, so the answer is the server's and not the
  // backend's view of the job. Connecting gives up after 5000 ms.
  http_t* http = httpConnect2(test::CupsTestSocket().toUtf8().constData(), 0, nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  ASSERT_NE(http, nullptr);
  cups_job_t* jobs = nullptr;
  // The whole history is needed here, as a cancelled job is no longer among the active ones. The 0
  // asks for the jobs of all users.
  const int n = cupsGetJobs2(http, &jobs, Queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  bool found = false;
  for (int i = 0; i < n; ++i)
    if (QString::fromUtf8(jobs[i].title) == title) {
      found = true;
      state = jobs[i].state;
    }
  // The list and the connection are released before the assertion below can leave the test.
  cupsFreeJobs(n, jobs);
  httpClose(http);
  ASSERT_TRUE(found) << "the job was announced to the server when it began";
  EXPECT_EQ(state, IPP_JSTATE_CANCELED);
}

// A job that the server ends before its document is complete (an operator cancels it, or removes
// it outright) was not printed: ending the document says so instead of reporting success.
TEST_F(CupsPrinterTest, JobEndedOnTheServerBeforeEndDocRaises) {
  // Without purge the job stays in the server's history as cancelled; with purge it is gone
  // altogether, and the backend cannot look its state up. EndDoc must raise in both cases.
  struct Case {
    const char* name;
    int purge;
  } cases[] = {{"cancelled", 0}, {"cancelled and purged", 1}};
  Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString title = UniqueTitle(c.name);
    Printer().SetTitle(title);
    Printer().BeginDoc();
    Rectangle(Printer().Handle(), 0, 0, 600, 600);

    http_t* http = httpConnect2(test::CupsTestSocket().toUtf8().constData(), 0, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    ASSERT_NE(http, nullptr);
    cups_job_t* jobs = nullptr;
    // The document is still open at this point, so the job must be among the active ones. Job
    // numbers start at 1, which leaves 0 to mean that it was not found.
    const int n = cupsGetJobs2(http, &jobs, Queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    int id = 0;
    for (int i = 0; i < n; ++i)
      if (QString::fromUtf8(jobs[i].title) == title) id = jobs[i].id;
    cupsFreeJobs(n, jobs);
    ASSERT_NE(id, 0) << "the job was announced to the server when it began";
    // The job ends on the server over a second connection, and the printer object is not told; it
    // can learn of it from the server alone.
    EXPECT_EQ(cupsCancelJob2(http, Queue.toUtf8().constData(), id, c.purge), IPP_STATUS_OK);
    httpClose(http);

    try {
      Printer().EndDoc();
      // ADD_FAILURE records the failure and goes on, so the check below and the second case still
      // run.
      ADD_FAILURE() << "a job the server ended was reported as printed";
    } catch (const EPrinter& e) {
      // The message must name the server's job number, which lets a user find the job there.
      EXPECT_TRUE(e.Message().contains(QString::number(id))) << e.Message().toStdString();
    }
    // The printer has to be idle again although EndDoc raised; otherwise the next case could not
    // begin its job.
    EXPECT_FALSE(Printer().Printing());
  }
}

// LPDEST and PRINTER choose the default only when they name a listed printer; otherwise the
// server's default holds, in the backend as in the printer list.
TEST_F(CupsPrinterTest, DefaultPrinterIgnoresVariablesThatNameNoQueue) {
  struct Case {
    const char* name;
    const char* lpdest;  // nullptr: not set
    const char* printer;
    QString expected;
  } cases[] = {
      {"LPDEST names a missing queue", "NoSuchQueue", nullptr, Queue},
      {"LPDEST set but empty", "", nullptr, Queue},
      {"PRINTER names a missing queue", nullptr, "NoSuchQueue", Queue},
      {"both empty", "", "", Queue},
      {"LPDEST empty, PRINTER names a queue", "", "QelRejecting", QStringLiteral("QelRejecting")},
  };
  Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not set and set to empty are separate cases, so a null pointer removes the variable and does
    // not store an empty one.
    if (c.lpdest) qputenv("LPDEST", c.lpdest); else qunsetenv("LPDEST");
    if (c.printer) qputenv("PRINTER", c.printer); else qunsetenv("PRINTER");
    // A fresh backend is built after the variables are set, so it meets them as a newly started
    // program would.
    TCupsPrinterBackend backend(test::CupsTestSocket());
    // The backend reports the server's default even in the last case, where PRINTER names a listed
    // queue; choosing by the variables is left to the printer list, checked on the next line.
    EXPECT_EQ(backend.DefaultPrinterName(), Queue);
    EXPECT_EQ(Printer().DefaultPrinterName(), c.expected);
    // The variables are the user's: still there afterwards.
    EXPECT_EQ(qEnvironmentVariableIsSet("LPDEST"), c.lpdest != nullptr);
    if (c.lpdest) {
      EXPECT_EQ(qgetenv("LPDEST"), QByteArray(c.lpdest));
    }
  }
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");
}

TEST_F(CupsPrinterTest, RefusedJobIsAPrinterError) {
  const QString refusing = QStringLiteral("QelRejecting");
  TPrinterCaps caps;
  // This queue describes itself like any other, so the refusal shows when a job is started and not
  // before.
  ASSERT_TRUE(Backend->Capabilities(refusing, caps));
  try {
    Backend->StartJob(refusing, QStringLiteral("refused"), caps, Backend->DefaultDevMode(refusing, caps));
    FAIL() << "the job was taken";
  } catch (const EPrinter& e) {
    // The message must name the queue that refused the job.
    EXPECT_TRUE(e.Message().contains(refusing)) << e.Message().toStdString();
  }
}

// Stands outside the fixture because it needs no daemon, so it runs where the others are skipped.
// A server that cannot be reached must look like one without printers and must not raise.
TEST(CupsPrinter, AbsentServerGivesEmptyAnswers) {
  TCupsPrinterBackend backend(QStringLiteral("/nonexistent/qel/cups.sock"));
  EXPECT_FALSE(backend.Available());
  EXPECT_TRUE(backend.PrinterNames().isEmpty());
  EXPECT_EQ(backend.DefaultPrinterName(), QString());
  TPrinterCaps caps;
  EXPECT_FALSE(backend.Capabilities(QStringLiteral("QelTest"), caps));
}

} // namespace
} // namespace qel
