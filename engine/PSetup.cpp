/*
 * Moves the paper settings of a report page between its own fields and the Windows printer. A
 * setup record sits in between: WriteToAPS fills it from the fields and marks what it wrote, and
 * SetData copies the marked entries into the printer's DEVMODE; the way back runs through GetData
 * and ReadFromAPS. The printer is reached through one replaceable link that the page setups share.
 * The record keeps lengths in inches while the fields follow the page's units, so both directions
 * convert. At design time a changed setting can also repaint the page.
 */
#include "engine/PSetup.h"

#include "engine/PSetup_p.h"
#include "platform/controls/Controls.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Gdi.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/RtlMath.h"

#include <array>
#include <utility>

namespace qel {

// ---- the printer link --------------------------------------------------------------------------

namespace {

// DEVMODE gives paper lengths in tenths of a millimetre and the record keeps inches: 2794 / 254 =
// 11 inches.
constexpr double TenthsMMPerInch = 254.0;

// The process printer through its settings record.
class TProcessPrinter : public TPageSetupPrinter {
public:
  // A failure to list the printers counts as having none, so callers test for zero and need no
  // handler of their own.
  Integer PrinterCount() override {
    try {
      return static_cast<Integer>(Printer().Printers().size());
    } catch (const Exception&) {
      return 0;
    }
  }
  // Without a printer or a DEVMODE the record stays as it was, and the caller goes on with its
  // former values.
  void GetData(TQelPrinterSetup& setup) override {
    if (PrinterCount() == 0) return;
    const DEVMODEW* dm = Printer().DevMode();
    if (!dm) return;
    setup.SetOrientation(dm->dmOrientation);
    setup.SetPaperSize(dm->dmPaperSize);
    // A length or width that is not positive gives no usable dimension, so the record keeps the
    // one it had.
    if (dm->dmPaperLength > 0) setup.SetLength(dm->dmPaperLength / TenthsMMPerInch);
    if (dm->dmPaperWidth > 0) setup.SetWidth(dm->dmPaperWidth / TenthsMMPerInch);
    setup.SetCopies(dm->dmCopies);
    setup.SetSource(dm->dmDefaultSource);
    setup.SetPrintQuality(dm->dmPrintQuality);
    setup.SetColor(dm->dmColor);
    setup.SetDuplex(dm->dmDuplex);
    setup.SetTTOption(dm->dmTTOption);
    setup.SetCollatedCopies(dm->dmCollate != 0);
    setup.SetFormName(QString::fromUtf16(dm->dmFormName));
    const HDC dc = Printer().Handle();
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // The edges the device cannot print on, in inches. At 300 dpi with an offset of 75, a physical
    // width of 2550 and a printable width of 2400, left is 75 / 300 = 0.25 and right is 150 / 300
    // - 0.25 = 0.25. A resolution of zero skips the division and leaves the earlier areas.
    if (dpiX > 0 && dpiY > 0) {
      const double left = double(GetDeviceCaps(dc, PHYSICALOFFSETX)) / dpiX;
      const double top = double(GetDeviceCaps(dc, PHYSICALOFFSETY)) / dpiY;
      const double right = double(GetDeviceCaps(dc, PHYSICALWIDTH) - GetDeviceCaps(dc, HORZRES)) / dpiX - left;
      const double bottom = double(GetDeviceCaps(dc, PHYSICALHEIGHT) - GetDeviceCaps(dc, VERTRES)) / dpiY - top;
      setup.SetPrintAreas(left, top, right, bottom);
    }
    setup.ClearSettings();
  }
  void SetData(const TQelPrinterSetup& setup) override {
    if (PrinterCount() == 0) return;
    DEVMODEW* dm = Printer().DevMode();
    if (!dm) return;
    // Only entries marked in the record reach the DEVMODE; an unmarked one keeps what the printer
    // has now.
    auto put = [&](TQelPrintSettings which, SHORT& field, Integer value) {
      if (setup.PrintSet(which)) field = static_cast<SHORT>(value);
    };
    put(apsOrientation, dm->dmOrientation, setup.Orientation());
    put(apsPaperSize, dm->dmPaperSize, setup.PaperSize());
    // Back from inches to whole tenths of a millimetre: 8.5 * 254 = 2159.
    put(apsPaperLength, dm->dmPaperLength, static_cast<Integer>(Round(setup.Length() * TenthsMMPerInch)));
    put(apsPaperWidth, dm->dmPaperWidth, static_cast<Integer>(Round(setup.Width() * TenthsMMPerInch)));
    put(apsCopies, dm->dmCopies, setup.Copies());
    put(apsDefaultSource, dm->dmDefaultSource, setup.Source());
    put(apsPrintQuality, dm->dmPrintQuality, setup.PrintQuality());
    put(apsColor, dm->dmColor, setup.Color());
    put(apsDuplex, dm->dmDuplex, setup.Duplex());
    put(apsTTOption, dm->dmTTOption, setup.TTOption());
    put(apsCollate, dm->dmCollate, setup.CollatedCopies() ? 1 : 0);
    if (setup.PrintSet(apsFormName)) {
      // The form name is a fixed array of CCHFORMNAME characters. Cutting the text one short and
      // zeroing the array first leaves a terminator and no tail of a longer earlier name.
      const QString name = setup.FormName().left(CCHFORMNAME - 1);
      std::fill(std::begin(dm->dmFormName), std::end(dm->dmFormName), WCHAR(0));
      for (qsizetype i = 0; i < name.size(); ++i) dm->dmFormName[i] = name.at(i).unicode();
    }
  }
  // Zero means no printer; ReadFromAPS then keeps the density it has.
  Integer LogPixelsX() override {
    if (PrinterCount() == 0) return 0;
    return GetDeviceCaps(Printer().Handle(), LOGPIXELSX);
  }
};

// The link is built on first use and handed out as a reference to the pointer itself, so that
// SetPageSetupPrinter can replace what it holds.
std::unique_ptr<TPageSetupPrinter>& PrinterLink() {
  static std::unique_ptr<TPageSetupPrinter> link = std::make_unique<TProcessPrinter>();
  return link;
}

// Windows paper codes of the sizes, in enumeration order; psUseCurrent has none.
constexpr std::array<SHORT, 105> PaperCodes = {
    1,   7,   5,   9,   256, 2,   3,   4,   6,   8,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,
    21,  22,  23,  24,  25,  26,  0,   27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,
    41,  42,  43,  44,  45,  46,  47,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,
    64,  65,  66,  67,  68,  69,  70,  75,  76,  77,  78,  79,  80,  81,  82,  83,  88,  89,  90,  93,  94,
    95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118};
// The table is indexed by TWmrPaperSize, so a new size needs an entry at the same position in the
// enumeration, the names and the codes. The check catches a differing count, not a differing
// order.
static_assert(PaperCodes.size() == std::size(WmrPaperSizeNames));

// One paper size with its dimensions in the units it is usually quoted in; SetSize converts them
// to the page's units.
struct TPaperDims {
  TWmrPaperSize Size;
  double Width, Height;
  TWmrUnits Units;
};
// The sizes that set their own dimensions; the others keep the current ones.
constexpr TPaperDims PaperDims[] = {
    {psLetter, 8.5, 11, unitInches},        {psExecutive, 7.25, 10.5, unitInches},
    {psLegal, 8.5, 14, unitInches},         {psA4, 210, 297, unitMiliMeters},
    {psLetterSmall, 8.5, 11, unitInches},   {psTabloid, 11, 17, unitInches},
    {psLedger, 17, 11, unitInches},         {psStatement, 5.5, 8.5, unitInches},
    {psA3, 297, 420, unitMiliMeters},       {psA4Small, 210, 297, unitMiliMeters},
    {psA5, 148, 210, unitMiliMeters},       {psB4, 250, 354, unitMiliMeters},
    {psB5, 182, 257, unitMiliMeters},       {psFolio, 8.5, 13, unitInches},
    {psQuarto, 215, 275, unitMiliMeters},   {ps10x14, 10, 14, unitInches},
    {ps11x17, 11, 17, unitInches},          {psNote, 8.5, 11, unitInches},
    {psEnv_9, 3.875, 8.875, unitInches},    {psEnv_10, 4.125, 9.5, unitInches},
    {psEnv_11, 4.5, 10.375, unitInches},    {psEnv_12, 4.5, 11, unitInches},
    {psEnv_14, 5, 11.5, unitInches},        {psCSheet, 17, 22, unitInches},
    {psDSheet, 22, 34, unitInches},         {psESheet, 34, 44, unitInches},
};

// Pairs a paper source with its Windows bin code. SourceDtoW and SourceWtoD search the same table
// in opposite directions, so a source and a bin may each appear just once. ppsUseCurrent and
// psOverride have no row and are handled in those methods.
struct TBinCode {
  TWmrPaperSource Source;
  Integer Bin;
};
constexpr TBinCode BinCodes[] = {
    {psUpper, 1},     {psLower, 2},      {psMiddle, 3},     {psManual, 4},    {psEnvelope, 5},
    {psEnvelopeManual, 6}, {psAuto, 7},  {psTractor, 8},    {psSmallFmt, 9},  {psLargeFmt, 10},
    {psLargeCapacity, 11}, {psCassette, 14},
};

} // namespace

// The reference lasts until SetPageSetupPrinter puts another link in place, so fetch it for each
// use rather than keeping it.
TPageSetupPrinter& PageSetupPrinter() { return *PrinterLink(); }

// Takes ownership of the new link and destroys the former one; null brings back the process
// printer. Page setups that exist already keep the record they read earlier.
void SetPageSetupPrinter(std::unique_ptr<TPageSetupPrinter> printer) {
  PrinterLink() = printer ? std::move(printer) : std::make_unique<TProcessPrinter>();
}

// ---- preview settings ----------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrPreviewSettings, c) {
  // The defaults given here equal the initial values of the fields in the class; change both
  // together.
  c.Enum("ModalPreview", &TWmrPreviewSettings::ModalPreview, &TWmrPreviewSettings::SetModalPreview,
         WmrModalPreviewInfo)
      .Default(mpDefault);
  c.Enum("PreviewOwner", &TWmrPreviewSettings::PreviewOwner, &TWmrPreviewSettings::SetPreviewOwner,
         WmrPreviewOwnerInfo)
      .Default(poDefault);
  c.Enum("FormStyle", &TWmrPreviewSettings::FormStyle, &TWmrPreviewSettings::SetFormStyle, WmrFormStyleInfo)
      .Default(pfsDefault);
  c.Enum("WindowState", &TWmrPreviewSettings::WindowState, &TWmrPreviewSettings::SetWindowState, WindowStateInfo)
      .Default(wsMaximized);
  c.Enum("Zoom", &TWmrPreviewSettings::Zoom, &TWmrPreviewSettings::SetZoom, QelZoomInfo).Default(az100);
}

void TWmrPreviewSettings::Assign(const TPersistent* source) {
  // A source of another class, or null, goes to the inherited Assign.
  if (auto* s = dynamic_cast<const TWmrPreviewSettings*>(source)) {
    FModalPreview = s->FModalPreview;
    FPreviewOwner = s->FPreviewOwner;
    FFormStyle = s->FFormStyle;
    FWindowState = s->FWindowState;
    return;
  }
  inherited::Assign(source);
}

// ---- page setup ----------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrPageSetup, c) {
  using S = TWmrPageSetup;
  // As with the preview settings, the defaults here have to match the initial values of the
  // fields.
  c.Enum("Orientation", &S::Orientation, &S::SetOrientation, WmrPaperOrientationInfo).Default(poUseCurrent);
  c.Enum("Size", &S::Size, &S::SetSize, WmrPaperSizeInfo).Default(psUseCurrent);
  c.Enum("Source", &S::Source, &S::SetSource, WmrPaperSourceInfo).Default(ppsUseCurrent);
  c.Integer("SourceNum", &S::SourceNum, &S::SetSourceNum).Default(0);
  c.Enum("Duplex", &S::Duplex, &S::SetDuplex, WmrPaperDuplexInfo).Default(pdUseCurrent);
  c.Integer("Copies", &S::Copies, &S::SetCopies).Default(1);
  // Height and width follow the orientation and size because the setters of those two overwrite
  // both dimensions. Applied in this order, a stored height and width win over the ones derived
  // from the paper.
  c.Float("Height", &S::Height, &S::SetHeight);
  c.Float("Width", &S::Width, &S::SetWidth);
  // The stored quality goes into the field without a refresh.
  c.Enum("PrintQuality", &S::PrintQuality, [](S& s, TWmrPrintQuality v) { s.FPrintQuality = v; },
         WmrPrintQualityInfo)
      .Default(pqUseCurrent);
  c.Enum("TrueTypeOption", &S::TrueTypeOption, &S::SetTrueTypeOption, WmrTrueTypeOptionInfo).Default(ttUseCurrent);
  c.Boolean("Color", &S::Color, &S::SetColor).Default(true);
  // Units come after the measures. While the page is being read SetUnits only changes the unit, so
  // stored millimetres are not taken for inches and converted.
  c.Enum("Units", &S::Units, &S::SetUnits, WmrUnitsInfo).Default(unitInches);
  c.Integer("RangeStart", &S::RangeStart, &S::SetRangeStart).Default(0);
  c.Integer("RangeEnd", &S::RangeEnd, &S::SetRangeEnd).Default(0);
  c.Enum("Destination", &S::Destination, &S::SetDestination, WmrDestinationInfo).Default(destScreen);
  c.Boolean("AdjustMargin", &S::AdjustMargin, &S::SetAdjustMargin).Default(true);
  c.Object("PreviewSettings", &S::PreviewSettings);
  c.Boolean("TextDriverCompatibility", &S::TextDriverCompatibility, &S::SetTextDriverCompatibility).Default(false);
  c.Boolean("DirectPrinter", &S::DirectPrinter, &S::SetDirectPrinter).Default(false);
  c.Boolean("CollatedCopies", &S::CollatedCopies, &S::SetCollatedCopies).Default(true);
  c.String("FormName", &S::FormName, &S::SetFormName);
}

TWmrPageSetup::TWmrPageSetup()
    : FUM(std::make_unique<TWmrUnitMaster>()),
      FPreviewSettings(std::make_unique<TWmrPreviewSettings>()),
      FQelPrinterSetup(std::make_unique<TQelPrinterSetup>()) {
  // Only the record is filled here. The fields keep their initial values until ReadFromAPS runs.
  PageSetupPrinter().GetData(*FQelPrinterSetup);
}

TWmrPageSetup::~TWmrPageSetup() = default;

// Without a page the answer is false, so callers that convert or refresh test FPage as well.
bool TWmrPageSetup::PageReading() const { return FPage && FPage->InState(csReading); }

void TWmrPageSetup::PageRefresh() {
  // Repaints only for a page in the designer that has finished loading; setters can therefore call
  // this without checking the state themselves.
  if (!FPage || FPage->InState(csLoading) || !FPage->InState(csDesigning)) return;
  // The design surface repaints the page and its bands from their new sizes.
  if (auto* page = dynamic_cast<TWinControl*>(FPage)) {
    // Invalidates the page and its direct child controls; controls nested deeper are not visited
    // here.
    page->Invalidate();
    for (Integer i = 0; i < page->ControlCount(); ++i) page->Controls(i)->Invalidate();
  }
}

void TWmrPageSetup::SetDouble(double& field, double value) {
  // A value that does not compare (not a number) counts as a change.
  const bool changed = !(field == value);
  field = value;
  if (changed) PageRefresh();
}

void TWmrPageSetup::SetSource(TWmrPaperSource value) {
  if (value == FSource) return;
  FSource = value;
  PageRefresh();
}
void TWmrPageSetup::SetDuplex(TWmrPaperDuplex value) {
  if (value == FDuplex) return;
  FDuplex = value;
  PageRefresh();
}
void TWmrPageSetup::SetCopies(TWmrPaperCopies value) {
  // The type is an unsigned word, so only the upper bound needs a test. The exception comes before
  // the field changes, and the old number stays.
  if (value > 9999) throw EConvertError(QStringLiteral("Copies must be between 0 and 9999"));
  if (value == FCopies) return;
  FCopies = value;
  PageRefresh();
}
void TWmrPageSetup::SetPrintQuality(TWmrPrintQuality value) {
  if (value == FPrintQuality) return;
  FPrintQuality = value;
  PageRefresh();
}
// The measures are taken in the current units and stored without a range check; SetDouble repaints
// when the number differs.
void TWmrPageSetup::SetHeight(double value) { SetDouble(FHeight, value); }
void TWmrPageSetup::SetWidth(double value) { SetDouble(FWidth, value); }
void TWmrPageSetup::SetPixelsPerUnit(double value) { SetDouble(FPixelsPerUnit, value); }
void TWmrPageSetup::SetLeftMargin(double value) { SetDouble(FLeftMargin, value); }
void TWmrPageSetup::SetTopMargin(double value) { SetDouble(FTopMargin, value); }
void TWmrPageSetup::SetBottomMargin(double value) { SetDouble(FBottomMargin, value); }
void TWmrPageSetup::SetRightMargin(double value) { SetDouble(FRightMargin, value); }

void TWmrPageSetup::SetSize(TWmrPaperSize value) {
  if (value == FSize) return;
  FSize = value;
  // Looks up the new size and converts its dimensions: A4 on a page in inches becomes about 8.27
  // by 11.69.
  for (const TPaperDims& d : PaperDims) {
    if (d.Size != value) continue;
    FWidth = FUM->UnitToUnit(d.Width, d.Units, FUnits);
    FHeight = FUM->UnitToUnit(d.Height, d.Units, FUnits);
    break;
  }
  // The conversion above gives the table's upright dimensions, so landscape exchanges them: Letter
  // becomes 11 wide and 8.5 high.
  if (FOrientation == poLandscape) std::swap(FWidth, FHeight);
  if (FPage && !PageReading()) PageRefresh();
}

void TWmrPageSetup::SetOrientation(TWmrPaperOrientation value) {
  if (value == FOrientation) return;
  // Starts again from the record's paper, not from the current fields, so repeated changes do not
  // pile up swaps. A custom size keeps the dimensions entered for it.
  if (FSize != psCustom) {
    FHeight = FUM->UnitToUnit(FQelPrinterSetup->Length(), unitInches, FUnits);
    FWidth = FUM->UnitToUnit(FQelPrinterSetup->Width(), unitInches, FUnits);
    const TWmrPaperOrientation current = FQelPrinterSetup->Orientation() == 2 ? poLandscape : poPortrait;
    // The record's dimensions are taken to fit the record's own orientation, so only the opposite
    // one needs a swap. A portrait record of 8.5 by 11 gives width 11 and height 8.5 for
    // poLandscape; poUseCurrent takes the record as it is.
    if (value != poUseCurrent && value != current) std::swap(FWidth, FHeight);
  }
  FOrientation = value;
  PageRefresh();
}

void TWmrPageSetup::SetUnits(TWmrUnits value) {
  if (value == FUnits) return;
  // With a page that is not being read, the numbers are converted so that the paper stays the
  // same: 8.5 inches become 215.9 millimetres, and 300 pixels per inch become about 11.81 per
  // millimetre. Otherwise only the unit changes.
  if (FPage && !PageReading()) {
    const TWmrUnits from = FUnits;
    for (double* v : {&FWidth, &FHeight, &FLeftMargin, &FTopMargin, &FBottomMargin, &FRightMargin, &FLeftPrint,
                      &FTopPrint, &FBottomPrint, &FRightPrint})
      *v = FUM->UnitToUnit(*v, from, value);
    // A density: pixels per new unit are pixels per old unit times the old units in a new one.
    FPixelsPerUnit *= FUM->UnitToUnit(1, value, from);
  }
  FUnits = value;
  PageRefresh();
}

bool TWmrPageSetup::AnyPrinters() const { return PageSetupPrinter().PrinterCount() > 0; }

// Undoes the unit of the density: about 11.81 pixels per millimetre times 25.4 rounds to 300.
Integer TWmrPageSetup::PixelsPerInch() const {
  return static_cast<Integer>(Round(FPixelsPerUnit * FUM->UnitToUnit(1, unitInches, FUnits)));
}

Integer TWmrPageSetup::SourceDtoW(TWmrPaperSource source) const {
  // The override sends the number the user set; without a positive one it falls back to 7, the bin
  // of psAuto.
  if (source == psOverride) return FSourceNum > 0 ? FSourceNum : 7;
  for (const TBinCode& b : BinCodes)
    if (b.Source == source) return b.Bin;
  return 0;
}

// The reverse of SourceDtoW. It is not const because a bin the table lacks is kept in FSourceNum:
// 260 returns psOverride, and SourceDtoW then gives 260 again.
TWmrPaperSource TWmrPageSetup::SourceWtoD(Integer bin) {
  if (bin <= 0) return ppsUseCurrent;
  for (const TBinCode& b : BinCodes)
    if (b.Bin == bin) return b.Source;
  FSourceNum = bin;
  return psOverride;
}

void TWmrPageSetup::WriteToAPS() {
  TQelPrinterSetup& r = *FQelPrinterSetup;
  const bool printers = AnyPrinters();
  // A value put into the record has no effect on the printer until it is marked, since SetData
  // skips unmarked entries. Each block below therefore writes and marks together.
  auto mark = [&r](TQelPrintSettings which) { r.SetPrintSet(which, true); };
  // With no printer there is no current paper to use, so the setup itself changes to Letter.
  if (!printers && FSize == psUseCurrent) FSize = psLetter;
  if (FOrientation != poUseCurrent) {
    r.SetOrientation(FOrientation == poLandscape ? 2 : 1);
    mark(apsOrientation);
  }
  if (FSize != psUseCurrent) {
    r.SetPaperSize(PaperCodes[FSize]);
    mark(apsPaperSize);
    // For a named size on a real printer the paper code is enough. A custom size needs its
    // dimensions, and without a printer nothing else would supply them.
    if (FSize == psCustom || !printers) {
      r.SetLength(FUM->UnitToUnit(FHeight, FUnits, unitInches));
      r.SetWidth(FUM->UnitToUnit(FWidth, FUnits, unitInches));
      mark(apsPaperLength);
      mark(apsPaperWidth);
    }
  }
  // Zero copies leaves the printer's own number, so nothing is marked.
  if (FCopies != 0) {
    r.SetCopies(FCopies);
    mark(apsCopies);
  }
  if (FSource != ppsUseCurrent) {
    r.SetSource(SourceDtoW(FSource));
    mark(apsDefaultSource);
  }
  if (FTrueTypeOption != ttUseCurrent) {
    // The Windows codes start at 1 in the order of the enumeration: ttBitmap is 1 and
    // ttDownLoadOutline is 4.
    r.SetTTOption(static_cast<Integer>(FTrueTypeOption) + 1);
    mark(apsTTOption);
  }
  // Collation and colour have no "use current" value, so they are written and marked on each call.
  r.SetCollatedCopies(FCollatedCopies);
  mark(apsCollate);
  if (!FFormName.isEmpty()) {
    r.SetFormName(FFormName);
    mark(apsFormName);
  }
  if (FPrintQuality != pqUseCurrent) {
    // Windows has negative codes for the named qualities: pqHigh, at position 0, gives -4 and
    // pqDraft, at position 3, gives -1.
    r.SetPrintQuality(static_cast<Integer>(FPrintQuality) - 4);
    mark(apsPrintQuality);
  }
  r.SetColor(FColor ? 2 : 1);
  mark(apsColor);
  if (FDuplex != pdUseCurrent) {
    // pdSimplex gives 1, the long edge 2 and the short edge 3.
    r.SetDuplex(static_cast<Integer>(FDuplex) + 1);
    mark(apsDuplex);
  }
}

void TWmrPageSetup::ReadFromAPS() {
  const TQelPrinterSetup& r = *FQelPrinterSetup;
  const bool printers = AnyPrinters();
  if (!printers && FSize == psUseCurrent) FSize = psLetter;
  // A setting left at "use current" stays so; only an explicit choice is replaced by the record's
  // value. The size, source, duplex, quality and TrueType option below follow the same rule.
  if (FOrientation != poUseCurrent) FOrientation = r.Orientation() == 2 ? poLandscape : poPortrait;
  if (FSize != psUseCurrent) {
    // The first size with the record's code wins. psUseCurrent is passed over because its 0 is a
    // placeholder, and a code not in the table leaves the size as it was.
    for (std::size_t i = 0; i < PaperCodes.size(); ++i) {
      if (i != static_cast<std::size_t>(psUseCurrent) && PaperCodes[i] == r.PaperSize()) {
        FSize = static_cast<TWmrPaperSize>(i);
        break;
      }
    }
  }
  // This comes after the lookup because the lookup can change whether the size is custom. Other
  // sizes, psUseCurrent included, take the record's dimensions.
  if (FSize != psCustom) {
    FHeight = FUM->UnitToUnit(r.Length(), unitInches, FUnits);
    FWidth = FUM->UnitToUnit(r.Width(), unitInches, FUnits);
  }
  if (FSource != ppsUseCurrent) FSource = SourceWtoD(r.Source());
  if (FDuplex != pdUseCurrent)
    FDuplex = r.Duplex() == 2 ? pdDuplexLongEdge : r.Duplex() == 3 ? pdDuplexShortEdge : pdSimplex;
  if (FPrintQuality != pqUseCurrent) {
    const Integer q = r.PrintQuality();
    // A code from -4 to -1 maps back to a named quality, so -3 gives pqMedium; another value, such
    // as a resolution of 600, becomes pqCustom.
    FPrintQuality = q >= -4 && q <= -1 ? static_cast<TWmrPrintQuality>(q + 4) : pqCustom;
  }
  if (printers) {
    // The density comes from the printer, per page unit: 600 dpi is about 23.62 pixels per
    // millimetre. A zero keeps the old density.
    const Integer dpi = PageSetupPrinter().LogPixelsX();
    if (dpi > 0) FPixelsPerUnit = dpi * FUM->UnitToUnit(1, FUnits, unitInches);
  }
  FColor = r.Color() == 2;
  // A count outside 1 to 9999 is ignored, which keeps the field within the limit SetCopies
  // enforces.
  if (FCopies != 0 && r.Copies() > 0 && r.Copies() <= 9999) FCopies = static_cast<TWmrPaperCopies>(r.Copies());
  if (FTrueTypeOption != ttUseCurrent) {
    const Integer t = r.TTOption();
    FTrueTypeOption = t == 1 ? ttBitmap : t == 3 ? ttSubDev : t == 4 ? ttDownLoadOutline : ttDownLoad;
  }
  FCollatedCopies = r.CollatedCopies();
  FFormName = r.FormName();
  FLeftPrint = FUM->UnitToUnit(r.LeftPrintArea(), unitInches, FUnits);
  FTopPrint = FUM->UnitToUnit(r.TopPrintArea(), unitInches, FUnits);
  FRightPrint = FUM->UnitToUnit(r.RightPrintArea(), unitInches, FUnits);
  FBottomPrint = FUM->UnitToUnit(r.BottomPrintArea(), unitInches, FUnits);
  // Margins are only ever raised to the printable edge, never lowered: with an edge of 0.25 inches
  // a margin of 0.1 becomes 0.25 and one of 0.5 stays. The print areas must be converted first,
  // since both sides are compared in page units.
  if (FAdjustMargin && FSize != psCustom) {
    if (FLeftMargin < FLeftPrint) SetLeftMargin(FLeftPrint);
    if (FRightMargin < FRightPrint) SetRightMargin(FRightPrint);
    if (FTopMargin < FTopPrint) SetTopMargin(FTopPrint);
    if (FBottomMargin < FBottomPrint) SetBottomMargin(FBottomPrint);
  }
}

// The record has to be filled and marked first, because SetData copies only marked entries.
void TWmrPageSetup::LoadSettings() {
  WriteToAPS();
  PageSetupPrinter().SetData(*FQelPrinterSetup);
}

// If the link cannot supply data and leaves the record alone, the fields are read from the
// record's former contents.
void TWmrPageSetup::CopySettings() {
  PageSetupPrinter().GetData(*FQelPrinterSetup);
  ReadFromAPS();
}

// The caller keeps its object; the contents are copied and the fields updated from them at once.
void TWmrPageSetup::SetQelPrinterSetup(const TQelPrinterSetup* setup) {
  FQelPrinterSetup->Assign(setup);
  ReadFromAPS();
}

// Hands out the record as last filled. The setters do not touch it, so call WriteToAPS first if
// their changes must be included. A null target is ignored.
void TWmrPageSetup::GetQelPrinterSetup(TQelPrinterSetup* setup) const {
  if (setup) setup->Assign(FQelPrinterSetup.get());
}

void TWmrPageSetup::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TWmrPageSetup*>(source);
  if (!s) {
    inherited::Assign(source);
    return;
  }
  if (s == this) return;
  // The record goes first because taking it over runs ReadFromAPS, which rewrites many fields. The
  // direct copies below then put the source's own values in place, "use current" choices included.
  SetQelPrinterSetup(s->FQelPrinterSetup.get());
  FOrientation = s->FOrientation;
  FSize = s->FSize;
  FSource = s->FSource;
  FCopies = s->FCopies;
  FDuplex = s->FDuplex;
  FHeight = s->FHeight;
  FWidth = s->FWidth;
  FPrintQuality = s->FPrintQuality;
  FColor = s->FColor;
  FPixelsPerUnit = s->FPixelsPerUnit;
  FLeftMargin = s->FLeftMargin;
  FTopMargin = s->FTopMargin;
  FBottomMargin = s->FBottomMargin;
  FRightMargin = s->FRightMargin;
  FUnits = s->FUnits;
  FRangeStart = s->FRangeStart;
  FRangeEnd = s->FRangeEnd;
  FDestination = s->FDestination;
  FCollatedCopies = s->FCollatedCopies;
  FDirectPrinter = s->FDirectPrinter;
  FFormName = s->FFormName;
  FPreviewSettings->Assign(s->FPreviewSettings.get());
  FPage = s->FPage;
}

void TWmrPageSetup::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // Margins are stored by hand instead of as published properties. One equal to the initial 0.5 is
  // not written, so that number and the field initializers belong together. Reading sets the field
  // directly, without a repaint.
  auto margin = [&filer](const char* name, double& field) {
    filer.DefineProperty(
        QString::fromLatin1(name), [&field](TReader& r) { field = r.ReadFloat(); },
        [&field](TWriter& w) { w.WriteFloat(field); }, field != 0.5);
  };
  margin("LeftMargin", FLeftMargin);
  margin("RightMargin", FRightMargin);
  margin("TopMargin", FTopMargin);
  margin("BottomMargin", FBottomMargin);
  // Older definitions kept the resolution; it is the printer's and is read back from it.
  filer.DefineProperty(
      QStringLiteral("PixelsPerUnit"), [](TReader& r) { r.ReadFloat(); }, nullptr, false);
}

} // namespace qel
