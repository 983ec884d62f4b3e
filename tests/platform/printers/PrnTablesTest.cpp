// The settings record, the paper and bin tables, and the sheet and resolution that settings select.
#include "platform/printers/PrnBackend.h"
#include "platform/printers/PrnDevMode.h"
#include "platform/printers/PrnPapers.h"
#include "platform/printers/PrnTest.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// The name field holds 32 characters including the closing zero, so 40 are cut to 31. After "A4"
// the zero at index 2 would be enough to read the name; index 5 checks that the rest is cleared as
// well.
TEST(PrnDevMode, FormNameKeepsThirtyOneCharactersAndAZero) {
  DEVMODEW dm;
  SetDevModeFormName(dm, QString(40, QLatin1Char('x')));
  EXPECT_EQ(DevModeFormName(dm), QString(31, QLatin1Char('x')));
  EXPECT_EQ(dm.dmFormName[31], 0);
  SetDevModeFormName(dm, QStringLiteral("A4"));
  EXPECT_EQ(DevModeFormName(dm), QStringLiteral("A4"));
  EXPECT_EQ(dm.dmFormName[5], 0) << "a shorter name clears what a longer one left";
}

// The copy count is set but DM_COPIES is not, so it must stay out of the text. A value counts only
// when its bit in dmFields is on.
TEST(PrnDevMode, ToStringShowsOnlyFieldsMarkedPresent) {
  DEVMODEW dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_FORMNAME;
  dm.dmOrientation = 2;
  dm.dmPaperSize = 9;
  dm.dmCopies = 5;
  SetDevModeFormName(dm, QStringLiteral("A4"));
  EXPECT_EQ(DevModeToString(dm), QStringLiteral("orientation=2 paper=9 form=\"A4\""));
}

// Sizes are in tenths of a millimetre: Letter is 8.5 in * 254 = 2159 wide, and Executive 7.25 in *
// 254 = 1841.5, rounded to 1842.
TEST(PrnPapers, StandardFormsHaveWindowsCodesNamesAndSizes) {
  struct Case {
    Integer code;
    const char* name;
    Integer width, length;
  } cases[] = {{1, "Letter", 2159, 2794}, {5, "Legal", 2159, 3556},      {7, "Executive", 1842, 2667},
               {8, "A3", 2970, 4200},     {9, "A4", 2100, 2970},         {11, "A5", 1480, 2100},
               {13, "B5 (JIS)", 1820, 2570}, {20, "Envelope #10", 1048, 2413}, {27, "Envelope DL", 1100, 2200},
               {53, "A4 Extra", 2355, 3223},  {70, "A6", 1050, 1480}};  // A4 Extra is 9.27 x 12.69 in
  for (const Case& c : cases) {
    const TPaperForm* form = FindPaperForm(c.code);
    ASSERT_NE(form, nullptr) << c.code;
    EXPECT_EQ(form->Name, QLatin1String(c.name));
    EXPECT_EQ(form->Width, c.width) << c.name;
    EXPECT_EQ(form->Length, c.length) << c.name;
  }
  // Codes without a form give null, so callers have to check before they use the result. 256 is
  // DMPAPER_USER, whose size comes from the settings instead.
  EXPECT_EQ(FindPaperForm(48), nullptr);
  EXPECT_EQ(FindPaperForm(256), nullptr);
}

TEST(PrnPapers, SizeFindsTheLowestCodeWithinAMillimetre) {
  // The width is 0.1 mm short of A4 and still matches. Several forms share this size, and the
  // lowest code wins so that the plain paper is chosen over its variants.
  EXPECT_EQ(FindPaperFormBySize(2099, 2970)->Code, 9) << "A4 before A4 Small and A4 Transverse";
  EXPECT_EQ(FindPaperFormBySize(2159, 2794)->Code, 1);
  EXPECT_EQ(FindPaperFormBySize(1480, 2100)->Code, 11);
  EXPECT_EQ(FindPaperFormBySize(1016, 1524), nullptr) << "4 x 6 in has no form";
  // The portrait forms of the East Asian papers and envelopes have their codes too.
  struct Case {
    Integer width, length, code;
    const char* name;
  } cases[] = {{2400, 3320, 71, "Japanese Envelope Kaku #2"}, {1200, 2350, 73, "Japanese Envelope Chou #3"},
               {1050, 2350, 91, "Japanese Envelope You #4"},  {1460, 2150, 93, "PRC 16K"},
               {970, 1510, 94, "PRC 32K"},                     {1020, 1650, 96, "PRC Envelope #1"},
               {1100, 2200, 27, "Envelope DL"},                {1200, 3090, 103, "PRC Envelope #8"}};
  for (const Case& c : cases) {
    const TPaperForm* form = FindPaperFormBySize(c.width, c.length);
    ASSERT_NE(form, nullptr) << c.name;
    EXPECT_EQ(form->Code, c.code) << c.name;
    EXPECT_EQ(form->Name, QLatin1String(c.name));
  }
  // Codes 27 and 100 are both 1100 x 2200. A search by size gives 27, so 100 can be reached only
  // by its code.
  EXPECT_EQ(FindPaperForm(100)->Name, QStringLiteral("PRC Envelope #5")) << "the same size as Envelope DL";
  EXPECT_EQ(FindPaperFormBySize(2970, 2100), nullptr) << "sizes are portrait";
}

// Keywords can share a bin code: "main", "top" and "tray-1" are all 1. The name is therefore made
// from the keyword and cannot be recovered from the code. Sources with no matching bin, such as
// "tray-3", get code 0 but keep a readable name.
TEST(PrnPapers, MediaSourcesMapToBinCodes) {
  struct Case {
    const char* keyword;
    Integer code;
    const char* name;
  } cases[] = {{"auto", 7, "Auto"},          {"manual", 4, "Manual"},   {"by-pass-tray", 4, "Bypass Tray"},
               {"envelope", 5, "Envelope"},  {"main", 1, "Main"},       {"top", 1, "Upper"},
               {"tray-1", 1, "Tray 1"},      {"tray-2", 2, "Tray 2"},   {"bottom", 2, "Lower"},
               {"middle", 3, "Middle"},      {"large-capacity", 11, "Large Capacity"},
               {"photo", 0, "Photo"},        {"tray-3", 0, "Tray 3"}};
  for (const Case& c : cases) {
    EXPECT_EQ(BinCodeForSource(QLatin1String(c.keyword)), c.code) << c.keyword;
    EXPECT_EQ(BinNameForSource(QLatin1String(c.keyword)), QLatin1String(c.name)) << c.keyword;
  }
}

// Every test has its own printer and may change it freely. Caps refers into Printer and Dm is
// copied from it, so Printer must stay declared first.
class PrnPage : public ::testing::Test {
protected:
  TTestPrinter Printer = TTestPrinterBackend::StandardPrinter(QStringLiteral("Test"));
  TPrinterCaps& Caps = Printer.Caps;
  DEVMODEW Dm = Printer.Defaults;
};

// A positive quality is a resolution in dpi, used both ways unless DM_YRESOLUTION adds a vertical
// one. The DMRES_ constants are negative and choose from the printer's own list: high takes 1200 x
// 600, low and draft 300 x 300. A zero or unmarked quality gives the default 600 x 600.
TEST_F(PrnPage, ResolutionFollowsPrintQuality) {
  struct Case {
    DWORD fields;
    SHORT quality;
    SHORT yres;
    TPrinterResolution expected;
  } cases[] = {
      {DM_PRINTQUALITY, 600, 0, {600, 600}},
      {DM_PRINTQUALITY | DM_YRESOLUTION, 300, 150, {300, 150}},
      {DM_PRINTQUALITY, DMRES_HIGH, 0, {1200, 600}},
      {DM_PRINTQUALITY, DMRES_MEDIUM, 0, {600, 600}},
      {DM_PRINTQUALITY, DMRES_LOW, 0, {300, 300}},
      {DM_PRINTQUALITY, DMRES_DRAFT, 0, {300, 300}},
      {0, 0, 0, {600, 600}},
      {DM_PRINTQUALITY, 0, 0, {600, 600}},
  };
  for (const Case& c : cases) {
    DEVMODEW dm;
    dm.dmFields = c.fields;
    dm.dmPrintQuality = c.quality;
    dm.dmYResolution = c.yres;
    EXPECT_EQ(ResolutionForDevMode(Caps, dm), c.expected) << c.quality << " " << c.yres;
  }
}

// 210 mm * 600 / 25.4 = 4960.6, rounded to 4961, and 297 mm gives 7016. The printable area is the
// sheet less the margin on both sides: 4961 - 302 = 4659 across and 7016 - 600 = 6416 down.
TEST_F(PrnPage, A4PortraitAt600DpiHasThePapersMargins) {
  const DeviceCaps caps = PageForDevMode(Caps, Dm).Caps();
  EXPECT_EQ(caps.Technology, DT_RASPRINTER);
  EXPECT_EQ(caps.LogPixelsX, 600);
  EXPECT_EQ(caps.PhysicalWidth, 4961);
  EXPECT_EQ(caps.PhysicalHeight, 7016);
  EXPECT_EQ(caps.PhysicalOffsetX, 151);  // 6.4 mm
  EXPECT_EQ(caps.PhysicalOffsetY, 300);  // 12.7 mm
  EXPECT_EQ(caps.HorzRes, 4961 - 2 * 151);
  EXPECT_EQ(caps.VertRes, 7016 - 2 * 300);
}

// Margins belong to the paper's edges, so they turn with the sheet: the 300 pixels at the top in
// portrait are at the left here. Swapping only width and height would put the printable area in
// the wrong place.
TEST_F(PrnPage, LandscapeTurnsTheSheetAndItsMargins) {
  Dm.dmOrientation = DMORIENT_LANDSCAPE;
  const TPrinterPage page = PageForDevMode(Caps, Dm);
  EXPECT_TRUE(page.Landscape);
  const DeviceCaps caps = page.Caps();
  EXPECT_EQ(caps.PhysicalWidth, 7016);
  EXPECT_EQ(caps.PhysicalHeight, 4961);
  EXPECT_EQ(caps.PhysicalOffsetX, 300);
  EXPECT_EQ(caps.PhysicalOffsetY, 151);
  EXPECT_EQ(caps.HorzRes, 7016 - 2 * 300);
  EXPECT_EQ(caps.VertRes, 4961 - 2 * 151);
}

TEST_F(PrnPage, PaperByCodeThenFormNameThenTheFirst) {
  Dm.dmPaperSize = DMPAPER_LEGAL;
  EXPECT_EQ(PageForDevMode(Caps, Dm).Name, QStringLiteral("Legal"));

  Dm.dmPaperSize = DMPAPER_A3;  // not offered: the form name decides
  // The name is found without regard to case: "a5" selects the form A5.
  SetDevModeFormName(Dm, QStringLiteral("a5"));
  EXPECT_EQ(PageForDevMode(Caps, Dm).Code, DMPAPER_A5);

  // The text "a5" is still in the record and A3 is still not offered. With the bit off the name
  // must be ignored, which leaves the first paper in the list.
  Dm.dmFields &= ~DM_FORMNAME;
  EXPECT_EQ(PageForDevMode(Caps, Dm).Code, DMPAPER_LETTER) << "the printer's first paper";
}

TEST_F(PrnPage, UserSizeTakesTheSettingsLengthAndWidth) {
  Dm.dmPaperSize = DMPAPER_USER;
  Dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  Dm.dmPaperWidth = 1000;
  Dm.dmPaperLength = 1500;
  // At 254 dpi one pixel is a tenth of a millimetre, so the sheet of 1000 x 1500 comes out with
  // the same numbers in pixels. A user size has no margins, hence the full width is printable.
  Dm.dmPrintQuality = 254;
  Dm.dmYResolution = 254;
  const TPrinterPage page = PageForDevMode(Caps, Dm);
  EXPECT_EQ(page.Code, DMPAPER_USER);
  const DeviceCaps caps = page.Caps();
  EXPECT_EQ(caps.PhysicalWidth, 1000);
  EXPECT_EQ(caps.PhysicalHeight, 1500);
  EXPECT_EQ(caps.PhysicalOffsetX, 0);
  EXPECT_EQ(caps.HorzRes, 1000);
}

// Without the two size bits the user code describes no sheet. It is then treated like a paper the
// printer does not offer, and the form name decides.
TEST_F(PrnPage, UserCodeWithoutASizeFallsBackOnAPaper) {
  Dm.dmPaperSize = DMPAPER_USER;
  Dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  EXPECT_EQ(PageForDevMode(Caps, Dm).Code, DMPAPER_A4) << "by the form name A4";
}

} // namespace
} // namespace qel
