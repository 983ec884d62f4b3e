// Printer capabilities through the spooler's queries, the cache of one entry per printer, the
// paper, bin and resolution lookups, and the settings moved to and from the printer's settings.
#include "PrintingFixture.h"
#include "output/QelPrnInfo.h"
#include "output/QelSetup.h"
#include "platform/rtl/RtlExceptions.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using test::PrintingTest;

// Reads the capabilities of the standard test printer, then selects another printer. The existing
// info object keeps describing the first one and only reports the change; a new object is needed
// for the second.
TEST_F(PrintingTest, InfoDescribesTheCurrentPrinter) {
  TQelPrinterInfo info;
  EXPECT_EQ(info.PrinterName, QStringLiteral("Office"));
  ASSERT_EQ(info.PaperList.size(), 5u);
  EXPECT_EQ(info.PaperList[2].PaperName, QStringLiteral("A4"));
  EXPECT_EQ(info.PaperList[2].PaperNum, 9);
  // Paper sizes are in tenths of a millimetre, so A4 is 2100 by 2970.
  EXPECT_EQ(info.PaperList[2].PaperSize.x, 2100);
  EXPECT_EQ(info.PaperList[2].PaperSize.y, 2970);
  ASSERT_EQ(info.BinList.size(), 4u);
  EXPECT_EQ(info.BinList[3].binName, QStringLiteral("Photo"));
  EXPECT_EQ(info.BinList[3].binNumber, 257);
  ASSERT_EQ(info.Resolutions.size(), 3u);
  EXPECT_EQ(info.Resolutions[2].HorzRes, 1200);
  EXPECT_EQ(info.Copies, 99);
  EXPECT_TRUE(info.Duplex);
  EXPECT_FALSE(info.PrinterChanged());
  Select(QStringLiteral("Label"));
  EXPECT_TRUE(info.PrinterChanged());
  TQelPrinterInfo label;
  EXPECT_EQ(label.PrinterName, QStringLiteral("Label"));
  EXPECT_FALSE(label.Duplex);
  EXPECT_EQ(label.PaperList.size(), 1u);
}

TEST_F(PrintingTest, CacheAsksTheDriverOncePerPrinter) {
  { TQelPrinterInfo first; }
  // The first info object is already gone, so its queries built an entry that outlives it. This
  // count is the baseline for the steps below.
  const Integer queries = Backend->CapabilityQueries(QStringLiteral("Office"));
  EXPECT_GT(queries, 0);
  TQelPrinterInfo second;
  TQelPrinterSettings settings;
  settings.GetValues();
  // Neither a second info object nor reading the settings may ask the driver again.
  EXPECT_EQ(Backend->CapabilityQueries(QStringLiteral("Office")), queries);
  EXPECT_EQ(QelPrinterInfoCacheCount(), 1);
  EXPECT_EQ(second.PaperList.size(), 5u);
  Select(QStringLiteral("Label"));
  TQelPrinterInfo label;
  EXPECT_GT(Backend->CapabilityQueries(QStringLiteral("Label")), 0);
  // Selecting another printer adds an entry and does not replace the one for Office.
  EXPECT_EQ(QelPrinterInfoCacheCount(), 2);
}

TEST_F(PrintingTest, CacheEntryHoldsTheDefaultSettingsWithoutPaperLengths) {
  TQelPrinterInfo info;
  const TQelPrinterSettings& d = info.PrinterSettings();
  EXPECT_TRUE(d.Flag(apsPaperSize));
  EXPECT_EQ(d.PaperSize(), 9);
  EXPECT_EQ(d.FormName(), QStringLiteral("A4"));
  // The default settings name the paper by number and form name only; the length must not be
  // flagged, or it would count as a chosen custom size.
  EXPECT_FALSE(d.Flag(apsPaperLength));
  EXPECT_FALSE(d.CustomPaperSize());
}

// Makes the first build of a cache entry fail and then repairs the printer. The next info object
// must build the entry afresh and not find an empty one left by the failure.
TEST_F(PrintingTest, AFailedBuildDoesNotLeaveLaterInfosEmpty) {
  Backend->SetDefaultPrinter({});
  Printer().SetBackends({});
  auto backend = std::make_unique<TTestPrinterBackend>();
  // Kept because the backend itself is moved into the printer's list, while the test still has to
  // set its default printer later.
  TTestPrinterBackend* b = backend.get();
  b->AddPrinter(TTestPrinterBackend::StandardPrinter(QStringLiteral("Office")));
  b->SetDefaultPrinter({});  // listed, but no default set up: selecting it raises
  std::vector<std::unique_ptr<TPrinterBackend>> backends;
  backends.push_back(std::move(backend));
  Printer().SetBackends(std::move(backends));
  EXPECT_THROW(TQelPrinterInfo(), EPrinter);
  b->SetDefaultPrinter(QStringLiteral("Office"));
  TQelPrinterInfo info;
  // The full paper list shows that the entry was really built this time.
  EXPECT_EQ(info.PaperList.size(), 5u);
}

TEST(PrinterInfoLookups, GetResolutionTakesTheLastAtLeastAsFine) {
  struct TRow {
    const char* Name;
    std::vector<TQelResolution> List;
    Integer X, Y;
    Integer WantX;
  };
  // The last entry that reaches both values wins, otherwise the first in the list. For 300 by 300
  // among 600, 150, 300, both 600 and 300 reach it and 300 comes last. Among 150, 75 none does, so
  // 150 stays. For 600 by 300, 300x300 falls short in X and 1200x200 in Y, so the first stays. For
  // 100 by 100 the result is 600, although 300 is closer.
  const TRow rows[] = {{"FinerFirstThenExact", {{600, 600}, {150, 150}, {300, 300}}, 300, 300, 300},
                       {"NoneFinerAfterTheFirst", {{150, 150}, {75, 75}}, 300, 300, 150},
                       {"BothValuesMustReach", {{300, 300}, {1200, 200}}, 600, 300, 300},
                       {"LastOfSeveral", {{75, 75}, {300, 300}, {600, 600}}, 100, 100, 600}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelPrinterInfo info;  // no printers: empty
    info.Resolutions = r.List;
    ASSERT_NE(info.GetResolution(r.X, r.Y), nullptr);
    EXPECT_EQ(info.GetResolution(r.X, r.Y)->HorzRes, r.WantX);
  }
  TQelPrinterInfo empty;
  // With an empty list there is no first entry to fall back on, so callers must expect null.
  EXPECT_EQ(empty.GetResolution(1, 1), nullptr);
}

TEST(PrinterInfoLookups, CompareStringsLooseNameMatch) {
  struct TRow {
    const char* S1;
    const char* S2;
    bool Match;
  };
  // The rows fit this rule: S1 is split at spaces and each word must occur somewhere in S2,
  // ignoring case. "ENV 10" matches "Envelope #10" but not "Envelope #9". A leading or doubled
  // space and an empty S1 give an empty word, which matches nothing, while a trailing space does
  // no harm. The order of the arguments matters, since S2 may hold more than S1.
  const TRow rows[] = {{"A4 SMALL", "A4 Small (210 x 297 mm)", true}, {"ENV 10", "Envelope #10", true}, {"ENV 10", "Envelope #9", false},
                       {"ENV 10", "Env 10 (4 1/8 x 9 1/2)", true},  {" A4", "A4", false},
                       {"A4 ", "A4", true},                          {"A4  SMALL", "A4 Small", false},
                       {"", "A4", false},                            {"letter", "LETTER", true}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.S1) + " / " + r.S2);
    EXPECT_EQ(TQelPrinterInfo::CompareStrings(QString::fromLatin1(r.S1), QString::fromLatin1(r.S2)), r.Match);
  }
}

TEST(PrinterInfoLookups, BuiltInPaperAndBinNames) {
  // Codes 48 and 72 have no name of their own here and yield Letter, the name of code 1. A caller
  // therefore cannot tell an unknown code from Letter by the name alone.
  const std::pair<Integer, const char*> papers[] = {{1, "Letter"},   {10, "A4 SMALL"},       {26, "E SHEET"},
                                                    {27, "ENV_DL"},  {44, "9X11"},           {48, "Letter"},
                                                    {57, "A_PLUS"},  {95, "P32KBIG"},        {118, "PENV_10_ROTATED"},
                                                    {256, "Custom"}, {72, "Letter"}};
  for (const auto& [code, name] : papers) {
    SCOPED_TRACE(code);
    EXPECT_EQ(TQelPrinterInfo::GetPaperName(code), QString::fromLatin1(name));
  }
  EXPECT_EQ(TQelPrinterInfo::GetBinName(4), QStringLiteral("Manual"));
  EXPECT_EQ(TQelPrinterInfo::GetBinName(15), QStringLiteral("Form Source"));
  EXPECT_EQ(TQelPrinterInfo::GetBinName(259), QStringLiteral("Override Bin #259"));
  // A number without a built-in name gets the generated form even when it is small, not just in
  // the range above 256.
  EXPECT_EQ(TQelPrinterInfo::GetBinName(12), QStringLiteral("Override Bin #12"));
}

TEST(PrinterInfoLookups, PapersAndBinsByNumberAndName) {
  TQelPrinterInfo info;
  // The order is deliberate: "A4 Small" stands before "A4", so the name lookups show whether they
  // take the first loose match or the exact one.
  info.PaperList = {{QStringLiteral("Letter"), 1, {2159, 2794}},
                    {QStringLiteral("A4 Small (210 x 297 mm)"), 300, {2100, 2970}},
                    {QStringLiteral("A4"), 9, {2100, 2970}}};
  info.BinList = {{QStringLiteral("Tray 1"), 1}, {QStringLiteral("Manual Feed"), 260}};
  EXPECT_EQ(info.GetPaperByNum(9)->PaperName, QStringLiteral("A4"));
  EXPECT_EQ(info.GetPaperByNum(10), nullptr);
  EXPECT_EQ(info.GetPaperByName(QStringLiteral("a4"))->PaperNum, 9);
  // GetPaperByName compares the whole name, ignoring case, so the longer listed name does not
  // count. FindPaperByName matches loosely and finds the same paper.
  EXPECT_EQ(info.GetPaperByName(QStringLiteral("A4 SMALL")), nullptr);
  EXPECT_EQ(info.FindPaperByName(QStringLiteral("A4 SMALL"))->PaperNum, 300);
  EXPECT_EQ(info.FindPaperByName(QStringLiteral("A4"))->PaperNum, 300);  // first whose name holds it
  EXPECT_EQ(info.FindBinByNum(1)->binName, QStringLiteral("Tray 1"));
  // No bin 4: found by the built-in name "Manual".
  EXPECT_EQ(info.FindBinByNum(4)->binNumber, 260);
  // Null, because no bin has this number and no listed name matches the built-in one.
  EXPECT_EQ(info.FindBinByNum(2), nullptr);
}

TEST(PrinterSettingsTest, SetPSPropertyFlagsAlsoAnUnchangedValue) {
  TQelPrinterSettings s;
  EXPECT_FALSE(s.Flag(apsCopies));
  // Zero is what a new object already holds. The flag must be set all the same, because it records
  // that a value was chosen, and SetValues writes the cached default in place of values that were
  // not.
  s.SetCopies(0);
  EXPECT_TRUE(s.Flag(apsCopies));
  s.SetCopies(2);
  s.SetCopies(2);
  EXPECT_TRUE(s.Flag(apsCopies));
  EXPECT_EQ(s.Copies(), 2);
  s.SetFormName(QString());
  EXPECT_TRUE(s.Flag(apsFormName));
  TQelPrinterSettings copy;
  s.SetCustomPaperSize(true);
  // Assign carries over the flags along with the values, and a property never set in the source
  // stays unflagged in the copy.
  copy.Assign(&s);
  EXPECT_TRUE(copy.Flag(apsCopies));
  EXPECT_TRUE(copy.CustomPaperSize());
  EXPECT_FALSE(copy.Flag(apsScale));
}

TEST_F(PrintingTest, GetValuesReadsTheSettingsAndSizesByOrientation) {
  Printer().DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  TQelPrinterSettings s;
  s.GetValues();
  EXPECT_EQ(s.Orientation(), 2);
  EXPECT_EQ(s.PaperSize(), 9);
  // Length and width follow the turned sheet: A4 is 2100 by 2970, so in landscape the length is
  // 2100 and the width 2970.
  EXPECT_EQ(s.PaperLength(), 2100);
  EXPECT_EQ(s.PaperWidth(), 2970);
  EXPECT_EQ(s.FormName(), QStringLiteral("A4"));
  // The form name is filled in for reading but not flagged, so it does not count as the caller's
  // choice.
  EXPECT_FALSE(s.Flag(apsFormName));
  EXPECT_EQ(s.Copies(), 1);
  EXPECT_EQ(s.DefaultSource(), 1);
  EXPECT_EQ(s.Duplex(), 1);
}

TEST_F(PrintingTest, GetValuesKeepsThePaperFoundByNumberWhenTheFormNameIsNotListed) {
  DEVMODEW* dm = Printer().DevMode();
  dm->dmPaperSize = DMPAPER_LEGAL;
  // The paper number is valid but the name is in no list. The size must come from the number,
  // Legal being 3556 by 2159 tenths of a millimetre, and the name is kept as it was.
  SetDevModeFormName(*dm, QStringLiteral("Nonesuch"));
  TQelPrinterSettings s;
  s.GetValues();
  EXPECT_EQ(s.PaperLength(), 3556);
  EXPECT_EQ(s.PaperWidth(), 2159);
  EXPECT_EQ(s.FormName(), QStringLiteral("Nonesuch"));
}

// One case: Set changes a fresh settings object, Check looks at the printer's settings after they
// were written.
struct TSetRow {
  const char* Name;
  std::function<void(TQelPrinterSettings&)> Set;
  std::function<void(const DEVMODEW&)> Check;
};

// Found by GoogleTest through the namespace of TSetRow, so a failing row is reported by its name
// and not as a dump of bytes.
void PrintTo(const TSetRow& row, std::ostream* os) { *os << row.Name; }

class SetValuesTest : public PrintingTest, public ::testing::WithParamInterface<TSetRow> {};

TEST_P(SetValuesTest, WritesThePrinterSettings) {
  TQelPrinterSettings s;
  GetParam().Set(s);
  // Writes to the current printer, which the fixture sets up anew for each row.
  s.SetValues(false);
  GetParam().Check(*Printer().DevMode());
}

// Values the printer does not offer show the fallbacks. Code 1020 is not listed, gets the built-in
// name Letter and so selects Letter. A4SMALL is not listed either, nor is its name, so the form
// name of the default settings, A4, decides. A quality of 300 is not written and leaves 600,
// whereas the code -2 is. The unlisted tractor bin leaves the upper one in place. The row names
// become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetValuesTest,
    ::testing::Values(
        TSetRow{"PaperByNumber",
                [](TQelPrinterSettings& s) { s.SetPaperSize(DMPAPER_LEGAL); },
                [](const DEVMODEW& dm) {
                  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL);
                  // A paper chosen by number must not leave a form name marked as valid beside it,
                  // as the two could then disagree.
                  EXPECT_FALSE(dm.dmFields & DM_FORMNAME);
                }},
        TSetRow{"PaperByFormNameIgnoringCase",
                [](TQelPrinterSettings& s) {
                  s.SetPaperSize(DMPAPER_LETTER);
                  // The form name outranks the number set before it, and it is written back in the
                  // driver's spelling, "Legal".
                  s.SetFormName(QStringLiteral("legal"));
                },
                [](const DEVMODEW& dm) {
                  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL);
                  EXPECT_EQ(DevModeFormName(dm), QStringLiteral("Legal"));
                }},
        TSetRow{"UnknownCodeFindsTheBuiltInNameLetter",
                [](TQelPrinterSettings& s) { s.SetPaperSize(1020); },
                [](const DEVMODEW& dm) { EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER); }},
        TSetRow{"MissingPaperFallsBackOnTheDefaultFormName",
                [](TQelPrinterSettings& s) { s.SetPaperSize(DMPAPER_A4SMALL); },
                [](const DEVMODEW& dm) {
                  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
                  EXPECT_TRUE(dm.dmFields & DM_PAPERSIZE);
                }},
        TSetRow{"QualityCodeWrittenDotsPerInchNot",
                [](TQelPrinterSettings& s) { s.SetPrintQuality(300); },
                [](const DEVMODEW& dm) { EXPECT_EQ(dm.dmPrintQuality, 600); }},
        TSetRow{"QualityLow", [](TQelPrinterSettings& s) { s.SetPrintQuality(-2); },
                [](const DEVMODEW& dm) { EXPECT_EQ(dm.dmPrintQuality, -2); }},
        TSetRow{"BinByNumber", [](TQelPrinterSettings& s) { s.SetDefaultSource(DMBIN_MANUAL); },
                [](const DEVMODEW& dm) { EXPECT_EQ(dm.dmDefaultSource, DMBIN_MANUAL); }},
        TSetRow{"UnknownBinLeft", [](TQelPrinterSettings& s) { s.SetDefaultSource(DMBIN_TRACTOR); },
                [](const DEVMODEW& dm) { EXPECT_EQ(dm.dmDefaultSource, DMBIN_UPPER); }},
        TSetRow{"OrientationOutOfRangeIgnored", [](TQelPrinterSettings& s) { s.SetOrientation(3); },
                [](const DEVMODEW& dm) { EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT); }},
        TSetRow{"DuplexAndCollate",
                [](TQelPrinterSettings& s) {
                  s.SetDuplex(DMDUP_VERTICAL);
                  // Written as given when set on the settings object itself; TQelPrinterSetup, by
                  // contrast, leaves collation to the print loop.
                  s.SetCollate(0);
                },
                [](const DEVMODEW& dm) {
                  EXPECT_EQ(dm.dmDuplex, DMDUP_VERTICAL);
                  EXPECT_EQ(dm.dmCollate, 0);
                }},
        TSetRow{"YResolutionNotWritten", [](TQelPrinterSettings& s) { s.SetYResolution(300); },
                [](const DEVMODEW& dm) { EXPECT_EQ(dm.dmYResolution, 600); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrintingTest, UnflaggedValuesFallBackOnTheDefaultSettings) {
  { TQelPrinterInfo cached; }  // the defaults are read when the entry is built
  // Changed after the entry was cached, so the 7 must not become the default.
  Printer().DevMode()->dmCopies = 7;
  TQelPrinterSettings s;
  s.SetValues(false);
  EXPECT_EQ(Printer().DevMode()->dmCopies, 1);  // the cached default
  s.SetCopies(3);
  s.SetValues(false);
  EXPECT_EQ(Printer().DevMode()->dmCopies, 3);
  s.SetValues(true);
  // A flagged value is written whichever argument is passed.
  EXPECT_EQ(Printer().DevMode()->dmCopies, 3);
}

TEST_F(PrintingTest, FormNameSelectsTheDriverPaperByExactNameFirst) {
  TTestPrinter wide = TTestPrinterBackend::StandardPrinter(QStringLiteral("Wide"));
  // The standard printer has no such paper. It is added behind the others, so plain A4 comes
  // earlier in the list and must not be taken for it.
  wide.Caps.Papers.push_back({DMPAPER_A4SMALL, QStringLiteral("A4 Small"), 2100, 2970, 0, 0, 0, 0, {}});
  Backend->AddPrinter(wide);
  // The printer list has to be read again before the added printer can be selected.
  Printer().Refresh();
  Select(QStringLiteral("Wide"));
  TQelPrinterSettings s;
  s.SetFormName(QStringLiteral("A4 SMALL"));
  s.SetValues(false);
  // The paper number follows from the name alone, as SetPaperSize was never called.
  EXPECT_EQ(Printer().DevMode()->dmPaperSize, DMPAPER_A4SMALL);
  EXPECT_EQ(DevModeFormName(*Printer().DevMode()), QStringLiteral("A4 Small"));
}

// SetData works in both directions: it writes the chosen values to the printer, then fills in
// sizes, print areas and resolution from what the printer reports.
TEST_F(PrintingTest, SetupAppliesItselfAndReadsThePrintAreasBack) {
  TQelPrinterSetup setup;
  setup.SetOrientation(2);
  setup.SetPaperSize(DMPAPER_LEGAL);
  setup.SetCopies(3);
  setup.SetCollatedCopies(false);
  setup.SetData();
  const DEVMODEW& dm = *Printer().DevMode();
  EXPECT_EQ(dm.dmOrientation, 2);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL);
  EXPECT_EQ(dm.dmCopies, 3);
  EXPECT_EQ(dm.dmCollate, 1);  // collation is the print loop's
  EXPECT_EQ(setup.Orientation(), 2);
  // Sizes are in inches, from tenths of a millimetre: 2159 / 254 = 8.5 and 3556 / 254 = 14.
  EXPECT_DOUBLE_EQ(setup.Length(), 2159 / 254.0);  // landscape: the short side
  EXPECT_DOUBLE_EQ(setup.Width(), 3556 / 254.0);
  // Margins of 64 and 127 tenths of a millimetre at 600 dpi, turned with the sheet.
  EXPECT_DOUBLE_EQ(setup.LeftPrintArea(), 300 / 600.0);
  // 6.4 mm at 600 dpi is 151 pixels and 12.7 mm is 300. On the turned sheet the 300 lie at the
  // left and the 151 at the top.
  EXPECT_DOUBLE_EQ(setup.TopPrintArea(), 151 / 600.0);
  EXPECT_EQ(setup.PixelsPerInchX(), 600);
  EXPECT_EQ(setup.PrinterCount(), 2);
  // The form name was never set by the caller, and reading the data back must not mark it as set.
  EXPECT_FALSE(setup.PrintSet(apsFormName));
}

TEST_F(PrintingTest, GetDataWithoutPaperLengthsGivesLetterDimensions) {
  TTestPrinter odd = TTestPrinterBackend::StandardPrinter(QStringLiteral("Odd"));
  odd.Caps.Papers.clear();
  // The defaults are derived again after the papers were cleared, so that no paper of the standard
  // printer remains in them.
  odd.Defaults = TTestPrinterBackend::DefaultsFor(odd.Caps);
  Backend->AddPrinter(odd);
  Printer().Refresh();
  Select(QStringLiteral("Odd"));
  TQelPrinterSetup setup;
  // A value that GetData has to overwrite; without it, the check could not tell a real result from
  // an untouched field.
  setup.SetLength(5);
  setup.GetData();
  // With no paper size to read, the setup ends up with Letter, 11 by 8.5 inches.
  EXPECT_DOUBLE_EQ(setup.Length(), 11.0);
  EXPECT_DOUBLE_EQ(setup.Width(), 8.5);
}

TEST_F(PrintingTest, NoDefaultPrinterMeansNoPrinters) {
  Backend->SetDefaultPrinter({});
  TQelPrinterSetup setup;
  // The setup counts no printers as soon as there is no default, while QelGetPrinterCount still
  // counts the two that are listed.
  EXPECT_EQ(setup.PrinterCount(), 0);
  EXPECT_EQ(QelGetPrinterCount(), 2);
}

TEST_F(PrintingTest, ResetPrinterReloadsTheDriverDefaults) {
  Select(QStringLiteral("Label"));
  Printer().DevMode()->dmCopies = 9;
  // Discards the changed copy count by loading the driver's defaults again, but keeps the selected
  // printer and does not go back to the default one.
  QelResetPrinter();
  EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Label"));
  EXPECT_EQ(Printer().DevMode()->dmCopies, 1);
  EXPECT_EQ(QelWinVersion(), awvWinNT);
}

} // namespace
} // namespace qel
