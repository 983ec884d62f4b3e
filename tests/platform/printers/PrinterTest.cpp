// The process-wide printer on test printers: the printer list and default rule, settings and their
// reset, the information context, jobs with changes between pages, failures, and the spooler's
// capability queries.
#include "platform/printers/PrnTest.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/RtlExceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qel {
namespace {

using ::testing::ElementsAre;

// Puts two test backends behind the process-wide printer for a test: the first lists Office and
// Label, the second Office again and Plotter. The merged list is therefore Office 0, Label 1,
// Plotter 2, and the indices used in the tests rest on that order.
class PrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Both variables take part in choosing the default printer, so values from the shell that runs
    // the tests would change which printer is current.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    auto first = std::make_unique<TTestPrinterBackend>();
    auto second = std::make_unique<TTestPrinterBackend>();
    // The raw pointers are taken before ownership moves into the printer. They are for reading
    // logs and changing settings, and must not be used once a test has replaced the backends.
    First = first.get();
    Second = second.get();
    First->AddPrinter(TTestPrinterBackend::StandardPrinter(QStringLiteral("Office")));
    TTestPrinter label = TTestPrinterBackend::StandardPrinter(QStringLiteral("Label"));
    label.Caps.Papers.resize(1);  // Letter only
    label.Caps.Duplex = false;
    label.Caps.Bins.clear();
    // The defaults are derived again from the reduced capabilities; the standard ones name A4,
    // which this printer no longer lists.
    label.Defaults = TTestPrinterBackend::DefaultsFor(label.Caps);
    First->AddPrinter(label);
    Second->AddPrinter(TTestPrinterBackend::StandardPrinter(QStringLiteral("Office")));  // listed once
    Second->AddPrinter(TTestPrinterBackend::StandardPrinter(QStringLiteral("Plotter")));
    // With no default here, First alone supplies it, so a test can take the default away by
    // clearing it on First.
    Second->SetDefaultPrinter({});
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::move(first));
    backends.push_back(std::move(second));
    Printer().SetBackends(std::move(backends));
  }
  void TearDown() override {
    // A failed assertion can leave a job open, and SetBackends raises while a job runs, so the job
    // has to go first.
    if (Printer().Printing()) Printer().Abort();
    Printer().SetBackends({});
  }
  TPrinter& P = Printer();
  TTestPrinterBackend* First = nullptr;
  TTestPrinterBackend* Second = nullptr;
};

// The list follows the order of the backends. The second Office is dropped, and BackendOf must
// agree with that by answering the backend that listed the name first.
TEST_F(PrinterTest, ListsEveryBackendsPrintersOnce) {
  EXPECT_EQ(P.Printers(), QStringList({"Office", "Label", "Plotter"}));
  EXPECT_EQ(P.BackendOf(QStringLiteral("Plotter")), Second);
  EXPECT_EQ(P.BackendOf(QStringLiteral("Office")), First);
  EXPECT_EQ(P.BackendOf(QStringLiteral("Nowhere")), nullptr);
}

// The order is LPDEST, then PRINTER, then a backend's own default. A name from the environment
// counts when it is in the printer list.
TEST_F(PrinterTest, DefaultPrinterRule) {
  EXPECT_EQ(P.DefaultPrinterName(), QStringLiteral("Office"));
  EXPECT_EQ(P.PrinterIndex(), 0);
  // The profile entry has the classic form of printer name, driver and port, parted by commas.
  EXPECT_EQ(GetProfileString(QStringLiteral("windows"), QStringLiteral("device"), {}),
            QStringLiteral("Office,Test,test:"));

  qputenv("PRINTER", "Plotter");
  EXPECT_EQ(P.DefaultPrinterName(), QStringLiteral("Plotter"));
  qputenv("PRINTER", "NotListed");
  EXPECT_EQ(P.DefaultPrinterName(), QStringLiteral("Office")) << "an unlisted name is no default";
  qputenv("LPDEST", "Label");
  EXPECT_EQ(P.DefaultPrinterName(), QStringLiteral("Label")) << "LPDEST first";
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");

  First->SetDefaultPrinter(QStringLiteral("Label"));
  // Index -1 means the default printer. Reading the index afterwards gives the position the
  // default resolves to, here Label at 1, and not -1.
  P.SetPrinterIndex(-1);
  EXPECT_EQ(P.PrinterIndex(), 1);
}

// Clearing the default on First leaves neither backend with one. Calls that need a current printer
// must then raise, while the name and the profile entry answer with an empty string and the
// caller's fallback.
TEST_F(PrinterTest, NoDefaultPrinter) {
  First->SetDefaultPrinter({});
  EXPECT_EQ(P.DefaultPrinterName(), QString());
  EXPECT_EQ(GetProfileString(QStringLiteral("windows"), QStringLiteral("device"), QStringLiteral("none")),
            QStringLiteral("none"));
  try {
    // Reading the index resolves the default, so a plain getter is what raises here. FAIL returns
    // from the test instead of throwing EPrinter, so the handler cannot swallow it.
    P.PrinterIndex();
    FAIL() << "no error";
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("There is no default printer currently selected"));
  }
  EXPECT_THROW(P.Handle(), EPrinter);
  EXPECT_THROW(P.BeginDoc(), EPrinter);
  P.SetPrinterIndex(2);  // an explicit choice still works
  EXPECT_EQ(P.PrinterName(), QStringLiteral("Plotter"));
}

// Without backends the plain readings answer empty or null, and asking for a device context
// raises.
TEST_F(PrinterTest, NoPrinterAtAll) {
  P.SetBackends({});
  EXPECT_TRUE(P.Printers().isEmpty());
  EXPECT_EQ(P.DevMode(), nullptr);
  EXPECT_EQ(P.PrinterName(), QString());
  EXPECT_THROW(P.Handle(), EPrinter);
  // -1 reports failure. It differs from 0, which a listed printer answers for something it lacks,
  // as Label does for its bins.
  EXPECT_EQ(DeviceCapabilitiesW(QStringLiteral("Office"), {}, DC_PAPERS, nullptr, nullptr), -1);
}

// With three printers the valid indices are 0 to 2, plus -1 for the default; -2 and 3 are the
// nearest values outside.
TEST_F(PrinterTest, BadIndexIsRefused) {
  for (Integer index : {-2, 3, 100}) {
    try {
      P.SetPrinterIndex(index);
      FAIL() << index;
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Printer index out of range"));
    }
  }
}

// DevMode hands out the live settings, not a copy, so edits through the pointer last until
// ResetDevMode or a new selection loads the driver's defaults again.
TEST_F(PrinterTest, SelectingAPrinterLoadsItsDriverDefaults) {
  DEVMODEW* dm = P.DevMode();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  dm->dmPaperSize = DMPAPER_LEGAL;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(P.DevMode()->dmPaperSize, DMPAPER_LEGAL) << "the printer keeps the edited settings";

  P.ResetDevMode();
  // The whole structure is compared, so both the paper and the orientation edited above must be
  // back.
  EXPECT_EQ(*P.DevMode(), First->Find(QStringLiteral("Office"))->Defaults);

  // This edit is left in place on purpose of the last check: after a visit to Label, Office must
  // show A4 and not the Legal set here.
  P.DevMode()->dmPaperSize = DMPAPER_LEGAL;
  P.SetPrinterIndex(1);
  EXPECT_EQ(P.DevMode()->dmPaperSize, DMPAPER_LETTER);
  // The bits in dmFields tell which members hold a setting, so a source is judged by its bit and
  // not by the value of dmDefaultSource.
  EXPECT_EQ(P.DevMode()->dmFields & DM_DEFAULTSOURCE, 0u) << "a printer without bins marks no source";
  P.SetPrinterIndex(0);
  EXPECT_EQ(P.DevMode()->dmPaperSize, DMPAPER_A4) << "selecting again reloads the defaults";
}

// The context is fetched once and the settings are then edited underneath it. Its capabilities
// must follow the live settings without a new handle.
TEST_F(PrinterTest, InformationContextFollowsTheSettings) {
  const HDC ic = P.Handle();
  ASSERT_NE(ic, 0u);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 600);
  // A4 is 210 x 297 mm: 210 / 25.4 * 600 = 4960.6, rounded to 4961, and 297 mm gives 7016 in the
  // same way.
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 4961);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALHEIGHT), 7016);
  // The printable width leaves out a margin on both sides; 151 dots are 6.4 mm at 600 dpi.
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 4961 - 2 * 151);

  // Text is measured on it at the printer's resolution.
  LOGFONTW lf;
  // A negative height asks for the height of the characters, a positive one for that of the line
  // cell.
  lf.lfHeight = -83;  // 10 points at 600 dpi
  const QString face = QStringLiteral("DejaVu Sans");
  for (int i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face.at(i).unicode();
  const HFONT font = CreateFontIndirectW(&lf);
  const HGDIOBJ old = SelectObject(ic, font);
  SIZE extent;
  ASSERT_TRUE(GetTextExtentPoint32(ic, QStringLiteral("Hello"), &extent));
  // The bounds are loose because the exact extent depends on the installed font.
  EXPECT_GT(extent.cy, 80);
  EXPECT_GT(extent.cx, 100);
  // The old font goes back in first: a font must not be deleted while a device context has it
  // selected.
  SelectObject(ic, old);
  DeleteObject(font);

  // Turning the sheet swaps the sides: the width becomes 7016 and the height 4961. The margins
  // turn too, so the 300 dots that belonged to top and bottom are now at the left, and the 151
  // come off the height.
  P.DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(P.Handle(), ic) << "the same context";
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 7016);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 300);
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 4961 - 2 * 151);

  P.DevMode()->dmOrientation = DMORIENT_PORTRAIT;
  P.DevMode()->dmPaperSize = DMPAPER_LETTER;
  // With the form name unmarked, the size code alone names the paper.
  P.DevMode()->dmFields &= ~DM_FORMNAME;
  P.DevMode()->dmPrintQuality = 300;
  P.DevMode()->dmYResolution = 300;
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 300);
  // Letter is 8.5 x 11 in, so at 300 dpi it is 2550 x 3300 dots.
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 2550);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALHEIGHT), 3300);
}

// Runs one job through both interfaces: the first change of page is made on the device context
// with new settings, the second with NewPage. The log must show three pages in the order they were
// made.
TEST_F(PrinterTest, JobIsLoggedWithItsSettingsPagesAndChanges) {
  P.SetTitle(QStringLiteral("Invoices"));
  P.BeginDoc();
  EXPECT_TRUE(P.Printing());
  EXPECT_EQ(P.PageNumber(), 1);
  const HDC dc = P.Handle();
  EXPECT_NE(dc, 0u);
  Rectangle(dc, 10, 20, 110, 220);

  // A copy is changed and handed to ResetDCW; the same copy later gives the expected text of the
  // logged reset.
  DEVMODEW landscape = *P.DevMode();
  landscape.dmOrientation = DMORIENT_LANDSCAPE;
  landscape.dmPaperSize = DMPAPER_A5;
  landscape.dmFields &= ~DM_FORMNAME;
  // Settings change between pages: the page is ended, the context reset, and the next page started
  // under the new settings.
  EndPage(dc);
  EXPECT_EQ(ResetDCW(dc, &landscape), dc);
  StartPage(dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961) << "A5 landscape is 210 mm wide";
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 50, 50);
  P.NewPage();
  // Three sheets exist by now, yet the number is 2: BeginDoc sets it to 1 and NewPage raises it,
  // while StartPage on the device context leaves it alone.
  EXPECT_EQ(P.PageNumber(), 2);
  P.EndDoc();
  EXPECT_FALSE(P.Printing());
  EXPECT_NE(P.Handle(), dc) << "the information context again";

  ASSERT_EQ(First->Jobs().size(), 1u);
  const TTestPrintJob& job = First->Jobs()[0];
  EXPECT_EQ(job.Printer, QStringLiteral("Office"));
  EXPECT_EQ(job.Title, QStringLiteral("Invoices"));
  // The settings at the start are a snapshot, which the later change to A5 must not reach.
  EXPECT_EQ(job.DevModeAtBegin.dmPaperSize, DMPAPER_A4);
  EXPECT_TRUE(job.Ended);
  EXPECT_FALSE(job.Aborted);
  ASSERT_EQ(job.Pages.size(), 3u);
  ASSERT_EQ(job.Pages[0].Calls.size(), 1);
  EXPECT_TRUE(job.Pages[0].Calls[0].startsWith(QLatin1String("Rectangle("))) << job.Pages[0].Calls[0].toStdString();
  EXPECT_EQ(job.Pages[0].Caps.PhysicalWidth, 4961);
  EXPECT_EQ(job.Pages[1].DevMode.dmPaperSize, DMPAPER_A5);
  EXPECT_EQ(job.Pages[1].Caps.PhysicalHeight, 3496);  // 148 mm
  EXPECT_EQ(job.Pages[1].Calls.size(), 2);
  // Nothing was drawn after NewPage, but the blank sheet still counts as a page of the job.
  EXPECT_TRUE(job.Pages[2].Calls.isEmpty());
  ASSERT_EQ(job.Resets.size(), 1u);
  EXPECT_EQ(job.Resets[0].dmOrientation, DMORIENT_LANDSCAPE);
  // NewPage shows up as the end of page 2 and the start of page 3. EndDoc ends the page that is
  // still open before it ends the document.
  EXPECT_EQ(job.Events, QStringList({"BeginDoc", "StartPage 1", "EndPage 1",
                                     "ResetDC " + DevModeToString(landscape), "StartPage 2", "EndPage 2",
                                     "StartPage 3", "EndPage 3", "EndDoc"}));
}

// Calls that need a job raise without one, and calls that would replace the printer or start a
// second job raise during one.
TEST_F(PrinterTest, JobStateIsChecked) {
  EXPECT_THROW(P.NewPage(), EPrinter);
  EXPECT_THROW(P.EndDoc(), EPrinter);
  EXPECT_THROW(P.Abort(), EPrinter);
  P.BeginDoc();
  try {
    P.BeginDoc();
    FAIL();
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Printing in progress"));
  }
  EXPECT_THROW(P.SetPrinterIndex(1), EPrinter);
  EXPECT_THROW(P.SetBackends({}), EPrinter);
  // A reset without settings is refused with 0, and the job stays open so that EndDoc below can
  // finish it.
  EXPECT_EQ(ResetDCW(P.Handle(), nullptr), 0u);
  P.EndDoc();
  EXPECT_EQ(ResetDCW(P.Handle(), P.DevMode()), 0u) << "the information context is no job";
}

// Aborted stays true after the job is gone, until the next BeginDoc clears it.
TEST_F(PrinterTest, AbortDropsTheJob) {
  P.BeginDoc();
  P.NewPage();
  P.Abort();
  EXPECT_FALSE(P.Printing());
  EXPECT_TRUE(P.Aborted());
  const TTestPrintJob& job = First->LastJob();
  EXPECT_TRUE(job.Aborted);
  EXPECT_FALSE(job.Ended);
  EXPECT_EQ(job.Events.last(), QStringLiteral("Abort"));
  P.BeginDoc();  // the printer can print again
  EXPECT_FALSE(P.Aborted());
  P.EndDoc();
}

// An output job ends its last page itself before it ends the document; no blank sheet follows.
TEST_F(PrinterTest, EndDocAfterTheLastPageEndedAddsNoPage) {
  P.BeginDoc();
  const HDC dc = P.Handle();
  Rectangle(dc, 10, 20, 110, 220);
  // This leaves no page open, so EndDoc has nothing to end and goes straight to the document.
  EndPage(dc);
  StartPage(dc);
  Rectangle(dc, 10, 20, 110, 220);
  EndPage(dc);
  P.EndDoc();
  const TTestPrintJob& job = First->LastJob();
  EXPECT_EQ(job.Pages.size(), 2u);
  EXPECT_EQ(job.Events, QStringList({"BeginDoc", "StartPage 1", "EndPage 1", "StartPage 2", "EndPage 2", "EndDoc"}));
}

// An output job aborts the printer and then the document on the device context it drew on, and
// cleaning up after an error may abort once more: none of that is an error or reaches the job twice.
TEST_F(PrinterTest, AbortingTwiceIsHarmless) {
  P.BeginDoc();
  const HDC dc = P.Handle();
  P.Abort();
  // Right after an aborted job a second Abort is accepted, unlike an Abort where no job has been
  // started, which raises.
  EXPECT_NO_THROW(P.Abort());
  AbortDoc(dc);
  // The printer now gives its information context, which has no document to abort.
  AbortDoc(P.Handle());
  EXPECT_FALSE(P.Printing());
  EXPECT_TRUE(P.Aborted());
  EXPECT_EQ(First->LastJob().Events, QStringList({"BeginDoc", "StartPage 1", "Abort"}));
  P.BeginDoc();
  // Aborting through the context already closes the job, so the Abort that follows must find
  // nothing left to do and log no second event.
  AbortDoc(P.Handle());  // the document first, then the printer
  P.Abort();
  EXPECT_FALSE(P.Printing());
  EXPECT_EQ(First->LastJob().Events, QStringList({"BeginDoc", "StartPage 1", "Abort"}));
  EXPECT_EQ(First->Jobs().size(), 2u);
}

// The record of the running job vanishes with the log. Drawing, a reset, new pages and the end
// must all cope without it, and must not bring a partial record back.
TEST_F(PrinterTest, ClearingTheLogDuringAJobLeavesTheJobUnlogged) {
  P.BeginDoc();
  First->ClearJobs();
  const HDC dc = P.Handle();
  Rectangle(dc, 10, 20, 110, 220);
  DEVMODEW dm = *P.DevMode();
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  EndPage(dc);
  ResetDCW(dc, &dm);
  StartPage(dc);
  P.NewPage();
  P.EndDoc();
  EXPECT_TRUE(First->Jobs().empty());
  // The next job is logged in full again; it has one page although nothing is drawn.
  P.BeginDoc();
  P.EndDoc();
  ASSERT_EQ(First->Jobs().size(), 1u);
  EXPECT_EQ(First->LastJob().Events, QStringList({"BeginDoc", "StartPage 1", "EndPage 1", "EndDoc"}));
}

// EndDoc raises, but the printer must not stay stuck in the job: it is no longer printing, and
// Handle gives a context again.
TEST_F(PrinterTest, FailureAtTheEndIsReportedAndTheJobClosed) {
  First->Find(QStringLiteral("Office"))->FailEndDoc = true;
  P.BeginDoc();
  EXPECT_THROW(P.EndDoc(), EPrinter);
  EXPECT_FALSE(P.Printing());
  EXPECT_TRUE(First->LastJob().Failed);
  EXPECT_FALSE(First->LastJob().Ended);
  EXPECT_NO_THROW(P.Handle());
}

// A query without a buffer answers the number of entries; the caller sizes the buffer from it and
// asks again. Lists for the same subject run in the same order, so index 2 is A4 among the codes
// and among the sizes.
TEST_F(PrinterTest, DeviceCapabilitiesAnswerInTheSpoolersTerms) {
  const QString office = QStringLiteral("Office");
  const Integer papers = DeviceCapabilitiesW(office, {}, DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(papers, 5);
  std::vector<Word> codes(static_cast<size_t>(papers));
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, DC_PAPERS, codes.data(), nullptr), papers);
  EXPECT_THAT(codes, ElementsAre(1, 5, 9, 11, 20));
  std::vector<POINT> sizes(static_cast<size_t>(papers));
  DeviceCapabilitiesW(office, {}, DC_PAPERSIZE, sizes.data(), nullptr);
  // Sizes are in tenths of a millimetre.
  EXPECT_EQ(sizes[2], (POINT{2100, 2970}));
  // Names lie in fixed fields of CCHPAPERNAME units. The buffer starts full of 0xFFFF so that a
  // unit left unwritten would show in the padding check below.
  std::vector<WCHAR> names(static_cast<size_t>(papers) * CCHPAPERNAME, 0xFFFF);
  DeviceCapabilitiesW(office, {}, DC_PAPERNAMES, names.data(), nullptr);
  // The fifth name begins after four whole fields, and fromUtf16 reads up to its first zero.
  EXPECT_EQ(QString::fromUtf16(names.data() + 4 * CCHPAPERNAME), QStringLiteral("Envelope #10"));
  EXPECT_EQ(names[5 * CCHPAPERNAME - 1], 0) << "names are padded with zeros";

  const Integer bins = DeviceCapabilitiesW(office, {}, DC_BINS, nullptr, nullptr);
  ASSERT_EQ(bins, 4);
  std::vector<Word> binCodes(4);
  DeviceCapabilitiesW(office, {}, DC_BINS, binCodes.data(), nullptr);
  // Codes from 256 up are the driver's own, so a bin without a standard code, here Photo, has 257.
  EXPECT_THAT(binCodes, ElementsAre(1, 2, 4, 257));
  std::vector<WCHAR> binNames(4 * CCHBINNAME);
  DeviceCapabilitiesW(office, {}, DC_BINNAMES, binNames.data(), nullptr);
  EXPECT_EQ(QString::fromUtf16(binNames.data() + 3 * CCHBINNAME), QStringLiteral("Photo"));

  ASSERT_EQ(DeviceCapabilitiesW(office, {}, DC_ENUMRESOLUTIONS, nullptr, nullptr), 3);
  // A resolution takes two numbers, horizontal and vertical, so three of them need six.
  std::vector<LONG> res(6);
  DeviceCapabilitiesW(office, {}, DC_ENUMRESOLUTIONS, res.data(), nullptr);
  EXPECT_THAT(res, ElementsAre(300, 300, 600, 600, 1200, 600));
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, DC_COPIES, nullptr, nullptr), 99);
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, DC_DUPLEX, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilitiesW(QStringLiteral("Label"), {}, DC_DUPLEX, nullptr, nullptr), 0);
  EXPECT_EQ(DeviceCapabilitiesW(QStringLiteral("Label"), {}, DC_BINS, nullptr, nullptr), 0);
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, 999, nullptr, nullptr), -1);
  EXPECT_EQ(DeviceCapabilitiesW(QStringLiteral("Nowhere"), {}, DC_PAPERS, nullptr, nullptr), -1);

  TPrinterCaps caps;
  EXPECT_FALSE(QelPrinterCapabilities(QStringLiteral("Nowhere"), caps));
  EXPECT_TRUE(caps.Papers.empty());
}

// The filling call does not say how large the buffer is, so the count answered earlier has to
// serve as the limit. Otherwise a printer that gained papers in between would make the call write
// past the end.
TEST_F(PrinterTest, FillingNeverPassesTheCountAnsweredBefore) {
  const QString office = QStringLiteral("Office");
  const Integer n = DeviceCapabilitiesW(office, {}, DC_PAPERNAMES, nullptr, nullptr);
  ASSERT_EQ(n, 5);
  // The printer gains papers between the count and the filling (a print server changed).
  TTestPrinter* printer = First->Find(office);
  // The printer goes from five papers to seven. The count of five was asked for the names, and it
  // must bound the codes and the sizes as well.
  printer->Caps.Papers.push_back(printer->Caps.Papers.front());
  printer->Caps.Papers.push_back(printer->Caps.Papers.front());
  std::vector<Word> codes(5);
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, DC_PAPERS, codes.data(), nullptr), 5);
  std::vector<POINT> sizes(5);
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, DC_PAPERSIZE, sizes.data(), nullptr), 5);
  std::vector<Word> two(2);
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, DC_PAPERS, two.data(), nullptr, 2), 2) << "an explicit capacity";
  EXPECT_EQ(DeviceCapabilitiesW(office, {}, DC_PAPERS, nullptr, nullptr), 7) << "a new count";
}

TEST_F(PrinterTest, CapabilityQueriesAreCountedPerPrinter) {
  P.PrinterIndex();  // the printer object's own reading is no query
  EXPECT_EQ(First->CapabilityQueries(), 0);
  DeviceCapabilitiesW(QStringLiteral("Office"), {}, DC_PAPERS, nullptr, nullptr);
  DeviceCapabilitiesW(QStringLiteral("Office"), {}, DC_COPIES, nullptr, nullptr);
  DeviceCapabilitiesW(QStringLiteral("Label"), {}, DC_COPIES, nullptr, nullptr);
  DeviceCapabilitiesW(QStringLiteral("Plotter"), {}, DC_COPIES, nullptr, nullptr);
  // Without a name the count covers the whole backend: two queries for Office and one for Label.
  // The query for Plotter goes to Second.
  EXPECT_EQ(First->CapabilityQueries(), 3);
  EXPECT_EQ(First->CapabilityQueries(QStringLiteral("Office")), 2);
  EXPECT_EQ(Second->CapabilityQueries(QStringLiteral("Plotter")), 1);
}

// New is listed after the first backend's other printers, which moves Plotter from 2 to 3. Label
// must still be the current printer after the list is read again.
TEST_F(PrinterTest, RefreshKeepsTheCurrentPrinterWhileListed) {
  P.SetPrinterIndex(1);
  First->AddPrinter(TTestPrinterBackend::StandardPrinter(QStringLiteral("New")));
  P.Refresh();
  EXPECT_EQ(P.Printers(), QStringList({"Office", "Label", "New", "Plotter"}));
  EXPECT_EQ(P.PrinterName(), QStringLiteral("Label"));
}

} // namespace
} // namespace qel
