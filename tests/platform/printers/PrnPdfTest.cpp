// The PDF file printer: jobs whose pages change paper and orientation, titles, file naming, abort.
#include "PrintersTestSupport.h"
#include "platform/printers/PrnPdf.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/RtlExceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Each test gets a fresh temporary folder and a PDF backend that is the only one registered.
// Printer() is global, so settings and jobs would carry over into later tests if TearDown did not
// clear them.
class PdfPrinterTest : public ::testing::Test {
protected:
  // The output may be a folder, where each job makes a file named after its title, or a file name
  // such as out.pdf, which jobs then write to whatever their title. Calling it again in a test
  // replaces the backend that SetUp registered.
  void Install(const QString& output) {
    auto backend = std::make_unique<TPdfPrinterBackend>(output, QStringLiteral("PDF File"), DMPAPER_A4);
    // Taken before the move, which empties the unique_ptr. The printer owns the backend from then
    // on, so this pointer must not be used after the backends are replaced.
    Backend = backend.get();
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::move(backend));
    Printer().SetBackends(std::move(backends));
  }
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Install(Dir.path());
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body at once, perhaps in mid-job. The job has to end before
    // its backend is taken away.
    if (Printer().Printing()) Printer().Abort();
    Printer().SetBackends({});
  }
  // One page with some text, on the printer's current settings.
  void PrintOnePage(const QString& title) {
    P.SetTitle(title);
    P.BeginDoc();
    TextOut(P.Handle(), 100, 100, QStringLiteral("Hello"));
    P.EndDoc();
  }
  // Sizes are in points, 72 to the inch, with half a point of tolerance for rounding. The ASSERT
  // returns only from this helper, so the calling test goes on after a size that cannot be parsed.
  static void ExpectPageSize(const QString& size, double width, double height) {
    double w = 0, h = 0;
    ASSERT_TRUE(test::ParsePageSize(size, w, h)) << size.toStdString();
    EXPECT_NEAR(w, width, 0.5) << size.toStdString();
    EXPECT_NEAR(h, height, 0.5) << size.toStdString();
  }
  QTemporaryDir Dir;
  TPrinter& P = Printer();
  TPdfPrinterBackend* Backend = nullptr;
};

TEST_F(PdfPrinterTest, IsListedAndTheDefault) {
  EXPECT_EQ(P.Printers(), QStringList({"PDF File"}));
  EXPECT_EQ(P.DefaultPrinterName(), QStringLiteral("PDF File"));
  EXPECT_EQ(P.DriverName(), QStringLiteral("PDF"));
  EXPECT_EQ(P.DevMode()->dmPaperSize, DMPAPER_A4);
  // With no output buffer the call returns just a number: 0 for no duplex, the highest copy count,
  // or how many papers there are.
  EXPECT_EQ(DeviceCapabilitiesW(QStringLiteral("PDF File"), {}, DC_DUPLEX, nullptr, nullptr), 0);
  EXPECT_EQ(DeviceCapabilitiesW(QStringLiteral("PDF File"), {}, DC_COPIES, nullptr, nullptr), 9999);
  EXPECT_GT(DeviceCapabilitiesW(QStringLiteral("PDF File"), {}, DC_PAPERS, nullptr, nullptr), 10);
}

TEST_F(PdfPrinterTest, TwoPagesOfDifferentSizesWithTheTitle) {
  P.SetTitle(QStringLiteral("Quarterly Report"));
  P.BeginDoc();
  const HDC dc = P.Handle();
  TextOut(dc, 600, 600, QStringLiteral("Page one"));
  DEVMODEW letter = *P.DevMode();
  letter.dmPaperSize = DMPAPER_LETTER;
  letter.dmOrientation = DMORIENT_LANDSCAPE;
  // The copied record still holds the form name of the first page's paper. With its bit cleared,
  // the paper code alone names the new sheet.
  letter.dmFields &= ~DM_FORMNAME;
  EndPage(dc);
  // The settings can change only between EndPage and StartPage. Success returns the same handle,
  // so dc stays valid for the second page.
  ASSERT_EQ(ResetDCW(dc, &letter), dc);
  StartPage(dc);
  // The long side of Letter lies across in landscape: 11 in at 600 dpi is 6600 pixels.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
  Rectangle(dc, 600, 600, 1200, 1200);
  P.EndDoc();

  const QString file = Dir.filePath(QStringLiteral("Quarterly Report.pdf"));
  EXPECT_EQ(Backend->LastFileName(), file);
  const test::PdfInfo info = test::ReadPdfInfo(file);
  ASSERT_TRUE(info.Ok) << "pdfinfo (poppler-utils) could not read " << file.toStdString();
  EXPECT_EQ(info.Pages, 2);
  EXPECT_EQ(info.Title, QStringLiteral("Quarterly Report"));
  // Must stop the test on a wrong count, as the next lines index the list.
  ASSERT_EQ(info.PageSizes.size(), 2);
  // A4 in points: 210 mm / 25.4 * 72 = 595.28 and 297 mm gives 841.89. Letter turned is 11 * 72 =
  // 792 by 8.5 * 72 = 612.
  ExpectPageSize(info.PageSizes[0], 595.28, 841.89);
  ExpectPageSize(info.PageSizes[1], 792, 612);
}

TEST_F(PdfPrinterTest, EachJobInAFolderGetsItsOwnFile) {
  PrintOnePage(QStringLiteral("Sales"));
  PrintOnePage(QStringLiteral("Sales"));
  // The slash becomes an underscore and the leading dots are dropped, so "../Sales" ends as
  // "_Sales". That name is still free and needs no number.
  PrintOnePage(QStringLiteral("../Sales"));
  EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QStringLiteral("Sales.pdf"))));
  EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QStringLiteral("Sales (2).pdf"))));
  EXPECT_EQ(Backend->LastFileName(), Dir.filePath(QStringLiteral("_Sales.pdf"))) << "no way out of the folder";
}

// Output to a fixed file name. The first job leaves one page and the aborted one had reached
// three, so a count of 1 afterwards can only come from the first job.
TEST_F(PdfPrinterTest, AbortedJobLeavesNoFileAndKeepsTheEarlierOne) {
  const QString file = Dir.filePath(QStringLiteral("out.pdf"));
  Install(file);
  PrintOnePage(QStringLiteral("First"));
  ASSERT_EQ(test::ReadPdfInfo(file).Pages, 1);

  P.BeginDoc();
  P.NewPage();
  P.NewPage();
  P.Abort();
  EXPECT_EQ(test::ReadPdfInfo(file).Pages, 1) << "the aborted job did not replace the file";
  // Lists every plain file in the folder, so a partly written temporary file would show up here
  // too.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"out.pdf"})) << "no leftovers";
}

// The parent folder "missing" does not exist. BeginDoc has to fail itself and leave the printer
// idle, or the printer would stay stuck in a job that never started.
TEST_F(PdfPrinterTest, UnwritableFolderIsAPrinterError) {
  Install(Dir.filePath(QStringLiteral("missing/folder")));
  P.SetTitle(QStringLiteral("x"));
  EXPECT_THROW(P.BeginDoc(), EPrinter);
  EXPECT_FALSE(P.Printing());
}

// Slashes and control characters turn into underscores, while outer spaces and leading dots are
// removed. If nothing remains, as with "..." or an empty title, the name is "Untitled".
TEST(PdfPrinter, FileNamesFromTitles) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {{"Sales 2024", "Sales 2024"}, {"a/b\\c", "a_b_c"}, {"", "Untitled"},     {"  x  ", "x"},
               {"..hidden", "hidden"},      {"...", "Untitled"}, {"tab\there", "tab_here"}};
  for (const Case& c : cases)
    EXPECT_EQ(FileNameFromTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
  EXPECT_EQ(FileNameFromTitle(QString(300, QLatin1Char('a'))).size(), 120);
}

// A file name has at most 255 bytes, and a title's characters may take up to four each.
TEST(PdfPrinter, FileNamesFromTitlesFitTheFileSystem) {
  // Two limits work together, 120 UTF-16 units and a byte limit. The 150 three-byte characters are
  // cut to 66, or 198 bytes, which leaves room for a suffix like " (2).pdf". In the last case 119
  // letters and a surrogate pair make 121 units; cutting at 120 would split the pair, so the whole
  // character goes.
  struct Case {
    QString title;
    QString name;
  } cases[] = {
      {QStringLiteral("a\u0085b\u009Fc"), QStringLiteral("a_b_c")},  // control characters beyond ASCII
      {QString(150, QChar(0x65E5)), QString(66, QChar(0x65E5))},      // three bytes each
      {QString(119, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600"), QString(119, QLatin1Char('a'))},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameFromTitle(c.title), c.name) << c.title.toStdString();
}

// The number is added after the title is cut. If it were cut along with the title, both jobs would
// get the same name.
TEST_F(PdfPrinterTest, LongTitleStillGivesAFileInTheFolder) {
  const QString title = QString(150, QChar(0x65E5));
  PrintOnePage(title);
  PrintOnePage(title);
  const QStringList files = QDir(Dir.path()).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(Backend->LastFileName(), Dir.filePath(QString(66, QChar(0x65E5)) + QStringLiteral(" (2).pdf")));
}

TEST(PdfPrinter, EnabledByTheEnvironment) {
  qunsetenv(TPdfPrinterBackend::EnvironmentVariable);
  EXPECT_EQ(TPdfPrinterBackend::FromEnvironment(), nullptr);
  qputenv(TPdfPrinterBackend::EnvironmentVariable, "/tmp/reports");
  // Set explicitly so that the paper configured on the test machine does not decide the result.
  qputenv("PAPERSIZE", "a4");
  auto backend = TPdfPrinterBackend::FromEnvironment();
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->Output(), QStringLiteral("/tmp/reports"));
  TPrinterCaps caps;
  ASSERT_TRUE(backend->Capabilities(QStringLiteral("PDF File"), caps));
  EXPECT_EQ(backend->DefaultDevMode(QStringLiteral("PDF File"), caps).dmPaperSize, DMPAPER_A4);
  // The environment belongs to the whole process, so both variables are removed again for the
  // tests that follow.
  qunsetenv(TPdfPrinterBackend::EnvironmentVariable);
  qunsetenv("PAPERSIZE");
}

// The system's paper configuration names any of the printer's papers, not only A4 and Letter.
TEST(PdfPrinter, DefaultPaperFollowsPapersize) {
  // Names match without regard to case or outer spaces, by short name or by the printer's own form
  // name. "b5" and "jisb5" are different papers, codes 34 and 13. An unknown name gives Letter.
  struct Case {
    const char* papersize;
    Integer code;
  } cases[] = {
      {"a4", DMPAPER_A4},          {"A4", DMPAPER_A4},          {"letter", DMPAPER_LETTER},
      {"legal", DMPAPER_LEGAL},    {"executive", 7},            {"a3", DMPAPER_A3},
      {"a5", DMPAPER_A5},          {"a6", 70},                  {"a2", 66},
      {"b5", 34},                  {"jisb5", DMPAPER_B5},       {"tabloid", 3},
      {"11x17", 3},                {"statement", 6},            {"halfletter", 6},
      {"folio", 14},               {"comm10", 20},              {"DL", 27},
      {"c5", 28},                  {"monarch", 37},             {" Envelope DL ", 27},
      {"B4 (JIS)", 12},            {"no such paper", DMPAPER_LETTER},
  };
  qputenv(TPdfPrinterBackend::EnvironmentVariable, "/tmp/reports");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.papersize);
    qputenv("PAPERSIZE", c.papersize);
    auto backend = TPdfPrinterBackend::FromEnvironment();
    ASSERT_NE(backend, nullptr);
    TPrinterCaps caps;
    ASSERT_TRUE(backend->Capabilities(QStringLiteral("PDF File"), caps));
    const DEVMODEW dm = backend->DefaultDevMode(QStringLiteral("PDF File"), caps);
    EXPECT_EQ(dm.dmPaperSize, c.code);
    const TPrinterPaper* paper = caps.PaperByCode(c.code);
    ASSERT_NE(paper, nullptr);
    // Code and form name must describe the same paper, because a reader of the settings may go by
    // either.
    EXPECT_EQ(DevModeFormName(dm), paper->Name);
  }
  qunsetenv(TPdfPrinterBackend::EnvironmentVariable);
  qunsetenv("PAPERSIZE");
}

} // namespace
} // namespace qel
