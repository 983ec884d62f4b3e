// The page setup: paper sizes and units, the codes of the printer setup record in both
// directions, margins raised to the printer's border, copying, and the stored form.
#include "tests/engine/EngineTestSupport.h"

#include "platform/classes/Streaming.h"

#include <cmath>

namespace qel::test {
namespace {

// Fixture for the tests that need a live page setup. LoadSettingsTest derives from it too, so a
// change here reaches the parameterised cases as well.
class PageSetupTest : public EngineTest {
protected:
  // A setup that belongs to a page, as the page's own does.
  TWmrPageSetup* PageSetup() {
    // Made on the first call and reused after it. Tests that call PageSetup() inside a loop
    // therefore go on with the same setup, and each row starts from what the row before it left.
    if (!FPage) FPage = MakePage();
    return FPage->PageSetup();
  }
  TWmrGrouppage* FPage = nullptr;
};

TEST_F(PageSetupTest, A4IsSetInInchesAndSwappedForLandscape) {
  TWmrPageSetup* s = PageSetup();
  s->SetSize(psA4);
  EXPECT_NEAR(s->Width(), 210 / 25.4, 1e-12);
  EXPECT_NEAR(s->Height(), 297 / 25.4, 1e-12);
  // Moves away from A4 first, so that the second SetSize(psA4) has to bring the dimensions in
  // again.
  s->SetSize(psLetter);
  // The printer's paper is portrait.
  s->SetOrientation(poLandscape);
  // The size is chosen after the orientation and must follow it: the long side, 297 mm, now
  // becomes the width.
  s->SetSize(psA4);
  EXPECT_NEAR(s->Width(), 297 / 25.4, 1e-12);
  EXPECT_NEAR(s->Height(), 210 / 25.4, 1e-12);
}

TEST_F(PageSetupTest, SizesWithoutDimensionsKeepTheCurrentOnes) {
  TWmrPageSetup* s = PageSetup();
  // Dimensions set by hand. A size with measures of its own would overwrite them, as psA4 does in
  // the test above; the three sizes in the loop must leave them alone.
  s->SetWidth(5);
  s->SetHeight(7);
  for (TWmrPaperSize size : {psCustom, psENV_DL, psA6}) {
    SCOPED_TRACE(WmrPaperSizeInfo.NameOf(size).toStdString());
    s->SetSize(size);
    EXPECT_EQ(s->Width(), 5);
    EXPECT_EQ(s->Height(), 7);
  }
}

TEST_F(PageSetupTest, UnitsConvertEveryLengthOfAPageThatIsNotBeingRead) {
  TWmrPageSetup* s = PageSetup();
  // The setup starts at 8.5 by 11 inches with half-inch margins, so the factor 25.4 gives 215.9,
  // 279.4 and 12.7. The resolution is counted per inch whatever the unit is and stays at 300.
  s->SetUnits(unitMiliMeters);
  EXPECT_DOUBLE_EQ(s->Width(), 215.9);
  EXPECT_DOUBLE_EQ(s->Height(), 279.4);
  EXPECT_DOUBLE_EQ(s->LeftMargin(), 12.7);
  EXPECT_DOUBLE_EQ(s->BottomMargin(), 12.7);
  EXPECT_EQ(s->PixelsPerInch(), 300);
  // This conversion starts from millimetres, not from inches: 215.9 / 10 = 21.59. It only works
  // out if the setup converts from the unit it had before.
  s->SetUnits(unitCentiMeters);
  EXPECT_DOUBLE_EQ(s->Width(), 21.59);
  EXPECT_EQ(s->PixelsPerInch(), 300);
  // A setup without a page keeps its numbers: they are already in the unit given.
  TWmrPageSetup loose;
  loose.SetUnits(unitMiliMeters);
  EXPECT_EQ(loose.Width(), 8.5);
}

// What LoadSettings puts into the printer setup record, by which values are use-current.
struct LoadCase {
  const char* Name;
  // Goes into the test printer's Count before LoadSettings runs; 0 selects the path without
  // printers.
  Integer Printers;
  // The complete list: a setting missing here must come out unflagged, so a change in what
  // LoadSettings flags needs a change in the rows too.
  std::vector<TQelPrintSettings> Flagged;
};

class LoadSettingsTest : public PageSetupTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, WritesOnlyWhatIsFlagged) {
  Printer()->Count = GetParam().Printers;
  TWmrPageSetup* s = PageSetup();
  s->LoadSettings();
  // An ASSERT, because the checks below read through Applied and make sense only after the
  // settings were handed over.
  ASSERT_EQ(Printer()->SetDataCalls, 1);
  // Walks through all the settings instead of the listed ones, so that a flag set by mistake fails
  // as well as one left out.
  for (int i = 0; i < QelPrintSettingsCount; ++i) {
    const auto which = static_cast<TQelPrintSettings>(i);
    const bool expected = std::find(GetParam().Flagged.begin(), GetParam().Flagged.end(), which) !=
                          GetParam().Flagged.end();
    EXPECT_EQ(Printer()->Applied->PrintSet(which), expected) << "setting " << i;
  }
  // With no printer to ask, the setup's own paper is written: code 1 for Letter, 11 long and 8.5
  // wide.
  if (GetParam().Printers == 0) {
    EXPECT_EQ(s->Size(), psLetter);
    EXPECT_EQ(Printer()->Applied->PaperSize(), 1);
    EXPECT_EQ(Printer()->Applied->Length(), 11);
    EXPECT_EQ(Printer()->Applied->Width(), 8.5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Printers, LoadSettingsTest,
    ::testing::Values(LoadCase{"WithAPrinter", 1, {apsCopies, apsCollate, apsColor}},
                      LoadCase{"WithoutPrinters",
                               0,
                               {apsPaperSize, apsPaperLength, apsPaperWidth, apsCopies, apsCollate, apsColor}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.Name); });

TEST_F(PageSetupTest, CodesGoIntoTheRecordAndComeBack) {
  TWmrPageSetup* s = PageSetup();
  s->SetOrientation(poLandscape);
  s->SetSize(psA3);
  s->SetDuplex(pdDuplexShortEdge);
  s->SetPrintQuality(pqLow);
  s->SetTrueTypeOption(ttSubDev);
  s->SetColor(false);
  // Zero copies means that the count is not written as a setting: apsCopies has to stay unflagged
  // below.
  s->SetCopies(0);
  s->SetFormName(QStringLiteral("Invoice"));
  s->WriteToAPS();
  const TQelPrinterSetup& r = *s->QelPrinterSetup();
  EXPECT_EQ(r.Orientation(), 2);
  EXPECT_EQ(r.PaperSize(), 8);
  EXPECT_EQ(r.Duplex(), 3);
  EXPECT_EQ(r.PrintQuality(), -2);
  EXPECT_EQ(r.TTOption(), 3);
  EXPECT_EQ(r.Color(), 1);
  EXPECT_FALSE(r.PrintSet(apsCopies));
  EXPECT_EQ(r.FormName(), "Invoice");
  // Codes without a value of their own.
  auto& rec = *s->QelPrinterSetup();
  // Code 48 belongs to no paper size, so reading it back keeps the psA3 set above.
  rec.SetPaperSize(48);
  // The named qualities have negative codes, such as -2 for pqLow. A positive number is a
  // resolution and reads back as pqCustom.
  rec.SetPrintQuality(600);
  // An unknown code falls back to ttDownLoad; the ttSubDev set earlier is not kept, unlike the
  // paper size. Duplex code 0 likewise ends as pdSimplex and not as the earlier short edge.
  rec.SetTTOption(9);
  rec.SetDuplex(0);
  s->ReadFromAPS();
  EXPECT_EQ(s->Size(), psA3);
  EXPECT_EQ(s->PrintQuality(), pqCustom);
  EXPECT_EQ(s->TrueTypeOption(), ttDownLoad);
  EXPECT_EQ(s->Duplex(), pdSimplex);
  // Unlike 48, code 256 does stand for a size, psCustom, and so replaces psA3.
  rec.SetPaperSize(256);
  rec.SetPrintQuality(-1);
  s->ReadFromAPS();
  EXPECT_EQ(s->Size(), psCustom);
  EXPECT_EQ(s->PrintQuality(), pqDraft);
}

TEST_F(PageSetupTest, PaperCodesFollowTheWindowsNumbers) {
  struct Row {
    TWmrPaperSize Size;
    Integer Code;
  };
  // The numbering has gaps, for instance between 47 and 50, where 48 has no size. Counting on from
  // the enum's order would therefore give wrong codes after a gap.
  for (const Row& row : {Row{psLetter, 1}, Row{psExecutive, 7}, Row{psEnv_14, 23}, Row{psESheet, 26},
                         Row{psENV_DL, 27}, Row{psENV_INVITE, 47}, Row{psLETTER_EXTRA, 50}, Row{psA6, 70},
                         Row{psLETTER_ROTATED, 75}, Row{psA6_ROTATED, 83}, Row{psB6_JIS, 88}, Row{ps12X11, 90},
                         Row{psP16K, 93}, Row{psPENV_10, 105}, Row{psPENV_1_ROTATED, 109},
                         Row{psPENV_10_ROTATED, 118}, Row{psCustom, 256}}) {
    SCOPED_TRACE(WmrPaperSizeInfo.NameOf(row.Size).toStdString());
    TWmrPageSetup* s = PageSetup();
    s->SetSize(row.Size);
    s->WriteToAPS();
    EXPECT_EQ(s->QelPrinterSetup()->PaperSize(), row.Code);
    // Puts another size in place before reading, so that row.Size can only come back through the
    // code in the record.
    s->SetSize(psLetter);
    s->QelPrinterSetup()->SetPaperSize(row.Code);
    s->ReadFromAPS();
    EXPECT_EQ(s->Size(), row.Size);
  }
}

TEST_F(PageSetupTest, BinsOutsideTheNamedOnesTravelAsOverride) {
  struct Row {
    const char* Name;
    TWmrPaperSource Source;
    Integer SourceNum;
    Integer Bin;
    // Differs from Source when the written bin number is itself a named one: an override without a
    // number writes 7, and 7 reads back as psAuto.
    TWmrPaperSource ReadBack;
    Integer ReadNum;
  };
  for (const Row& row : {Row{"override 261", psOverride, 261, 261, psOverride, 261},
                         Row{"override without number", psOverride, 0, 7, psAuto, 0},
                         Row{"cassette", psCassette, 0, 14, psCassette, 0},
                         Row{"middle", psMiddle, 0, 3, psMiddle, 0}}) {
    SCOPED_TRACE(row.Name);
    TWmrPageSetup* s = PageSetup();
    s->SetSource(row.Source);
    s->SetSourceNum(row.SourceNum);
    s->WriteToAPS();
    EXPECT_EQ(s->QelPrinterSetup()->Source(), row.Bin);
    // Clears the number so that the 261 of the first row has to come out of the record; the named
    // bins must leave it at 0.
    s->SetSourceNum(0);
    s->ReadFromAPS();
    EXPECT_EQ(s->Source(), row.ReadBack);
    EXPECT_EQ(s->SourceNum(), row.ReadNum);
  }
  TWmrPageSetup* s = PageSetup();
  s->SetSource(psUpper);
  // Bin 0 names no tray. It must replace psUpper with ppsUseCurrent instead of leaving the old
  // source in place.
  s->QelPrinterSetup()->SetSource(0);
  s->ReadFromAPS();
  EXPECT_EQ(s->Source(), ppsUseCurrent);
}

TEST_F(PageSetupTest, MarginsInsideThePrintersBorderAreRaised) {
  Printer()->Left = 0.25;
  Printer()->Right = 0.25;
  TWmrPageSetup* s = PageSetup();
  s->SetLeftMargin(0.1);
  // The left margin of 0.1 lies inside the border of 0.25 and is raised to it; the right margin of
  // 0.5 is already beyond the border and stays.
  s->CopySettings();
  EXPECT_DOUBLE_EQ(s->LeftPrint(), 0.25);
  EXPECT_DOUBLE_EQ(s->LeftMargin(), 0.25);
  EXPECT_DOUBLE_EQ(s->RightMargin(), 0.5);
  s->SetLeftMargin(0.1);
  s->SetSize(psCustom);
  // CopySettings reads the paper back from the printer, so the current record must say custom as
  // well. On custom paper the margin of 0.1 is then left as it is.
  Printer()->Current->SetPaperSize(256);
  s->CopySettings();
  EXPECT_EQ(s->Size(), psCustom);
  EXPECT_DOUBLE_EQ(s->LeftMargin(), 0.1);
  s->SetSize(psLetter);
  s->SetAdjustMargin(false);
  s->CopySettings();
  EXPECT_DOUBLE_EQ(s->LeftMargin(), 0.1);
}

TEST_F(PageSetupTest, ReadingBackTakesThePrintersResolution) {
  Printer()->Dpi = 600;
  TWmrPageSetup* s = PageSetup();
  s->CopySettings();
  EXPECT_EQ(s->PixelsPerUnit(), 600);
  EXPECT_EQ(s->PixelsPerInch(), 600);
  // Without printers the resolution is not read again: 600 stays although the test printer now
  // reports 1200.
  Printer()->Count = 0;
  Printer()->Dpi = 1200;
  s->CopySettings();
  EXPECT_EQ(s->PixelsPerUnit(), 600);
}

TEST_F(PageSetupTest, AssignCopiesThePreviewSettingsWithoutTheZoom) {
  TWmrPageSetup* s = PageSetup();
  TWmrPageSetup other;
  other.SetSize(psLegal);
  other.SetDestination(destFile);
  other.SetSourceNum(77);
  other.SetTrueTypeOption(ttBitmap);
  other.PreviewSettings()->SetModalPreview(mpModal);
  other.PreviewSettings()->SetWindowState(wsNormal);
  // Differs from the az100 expected below, so a copied zoom would show. The source number 77 and
  // ttBitmap are set for the same reason: Assign leaves both out.
  other.PreviewSettings()->SetZoom(azPage);
  s->Assign(&other);
  EXPECT_EQ(s->Size(), psLegal);
  EXPECT_EQ(s->Destination(), destFile);
  EXPECT_EQ(s->PreviewSettings()->ModalPreview(), mpModal);
  EXPECT_EQ(s->PreviewSettings()->WindowState(), wsNormal);
  EXPECT_EQ(s->PreviewSettings()->Zoom(), az100);
  EXPECT_EQ(s->SourceNum(), 0);
  EXPECT_EQ(s->TrueTypeOption(), ttUseCurrent);
  // Preview settings are no page setup, and Assign answers a source of a class it can't copy from
  // with EConvertError.
  EXPECT_THROW(s->Assign(s->PreviewSettings()), EConvertError);
}

TEST_F(PageSetupTest, CopiesAboveTheLimitAreRefused) {
  TWmrPageSetup* s = PageSetup();
  // The highest count accepted. One more raises, and the refused call must leave this value in
  // place.
  s->SetCopies(9999);
  EXPECT_THROW(s->SetCopies(10000), EConvertError);
  EXPECT_EQ(s->Copies(), 9999);
}

} // namespace
} // namespace qel::test
