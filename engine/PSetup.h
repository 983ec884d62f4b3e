/*
 * Holds the choices a report page makes about paper and printing. A setter changes the page's
 * fields, not the printer: LoadSettings carries them there, while CopySettings and
 * SetQelPrinterSetup bring values back. The setup owns its unit converter, printer record and
 * preview settings, but only points to its page. Several enumerations are translated to Windows
 * codes by position and are matched by name tables in the same order, so their members cannot be
 * rearranged freely.
 */
#pragma once
// The page setup of a report page: destination, paper, copies, quality, margins and units, page
// range and how the preview opens; translated to and from the printer setup record for a run.
#include "output/QelPaper.h"
#include "output/QelSetup.h"
#include "platform/classes/Components.h"
#include "platform/controls/Forms.h"

#include <memory>

namespace qel {

class TComponent;

// The enumeration is declared elsewhere; these names have to follow its order.
inline constexpr const char* WmrUnitsNames[] = {"unitInches", "unitMiliMeters", "unitCentiMeters"};
inline constexpr TEnumInfo WmrUnitsInfo("TWmrUnits", WmrUnitsNames);

enum TWmrDestination { destPrinter, destScreen, destFile };
inline constexpr const char* WmrDestinationNames[] = {"destPrinter", "destScreen", "destFile"};
inline constexpr TEnumInfo WmrDestinationInfo("TWmrDestination", WmrDestinationNames);

// poUseCurrent keeps the printer's orientation. The positions are not the Windows codes: portrait
// is sent as 1 and landscape as 2.
enum TWmrPaperOrientation { poPortrait, poLandscape, poUseCurrent };
inline constexpr const char* WmrPaperOrientationNames[] = {"poPortrait", "poLandscape", "poUseCurrent"};
inline constexpr TEnumInfo WmrPaperOrientationInfo("TWmrPaperOrientation", WmrPaperOrientationNames);

// clang-format off
enum TWmrPaperSize {
  // The position of a size is its index into both the name table and the Windows paper codes, so a
  // member inserted here shifts the ones after it unless both tables get an entry at the same
  // place. psCustom takes its dimensions from Height and Width.
  psLetter, psExecutive, psLegal, psA4, psCustom, psLetterSmall, psTabloid, psLedger, psStatement, psA3,
  psA4Small, psA5, psB4, psB5, psFolio, psQuarto, ps10x14, ps11x17, psNote, psEnv_9, psEnv_10, psEnv_11,
  // psUseCurrent stands in the middle, at position 27, not at the end. A loop over the sizes has
  // to step around it.
  psEnv_12, psEnv_14, psCSheet, psDSheet, psESheet, psUseCurrent, psENV_DL, psENV_C5, psENV_C3, psENV_C4,
  psENV_C6, psENV_C65, psENV_B4, psENV_B5, psENV_B6, psENV_ITALY, psENV_MONARCH, psENV_PERSONAL,
  psFANFOLD_US, psFANFOLD_STD_GERMAN, psFANFOLD_LGL_GERMAN, psISO_B4, psJAPANESE_POSTCARD, ps9X11, ps10X11,
  ps15X11, psENV_INVITE, psLETTER_EXTRA, psLEGAL_EXTRA, psTABLOID_EXTRA, psA4_EXTRA, psLETTER_TRANSVERSE,
  psA4_TRANSVERSE, psLETTER_EXTRA_TRANSVERSE, psA_PLUS, psB_PLUS, psLETTER_PLUS, psA4_PLUS, psA5_TRANSVERSE,
  psB5_TRANSVERSE, psA3_EXTRA, psA5_EXTRA, psB5_EXTRA, psA2, psA3_TRANSVERSE, psA3_EXTRA_TRANSVERSE,
  psDBL_JAPANESE_POSTCARD, psA6, psLETTER_ROTATED, psA3_ROTATED, psA4_ROTATED, psA5_ROTATED,
  psB4_JIS_ROTATED, psB5_JIS_ROTATED, psJAPANESE_POSTCARD_ROTATED, psDBL_JAPANESE_POSTCARD_ROTATED,
  psA6_ROTATED, psB6_JIS, psB6_JIS_ROTATED, ps12X11, psP16K, psP32K, psP32KBIG, psPENV_1, psPENV_2,
  psPENV_3, psPENV_4, psPENV_5, psPENV_6, psPENV_7, psPENV_8, psPENV_9, psPENV_10, psPENV_1_ROTATED,
  psPENV_2_ROTATED, psPENV_3_ROTATED, psPENV_4_ROTATED, psPENV_5_ROTATED, psPENV_6_ROTATED,
  psPENV_7_ROTATED, psPENV_8_ROTATED, psPENV_9_ROTATED, psPENV_10_ROTATED
};
// One name for each member above, in the same order. A name out of place would silently label
// another size.
inline constexpr const char* WmrPaperSizeNames[] = {
  "psLetter", "psExecutive", "psLegal", "psA4", "psCustom", "psLetterSmall", "psTabloid", "psLedger",
  "psStatement", "psA3", "psA4Small", "psA5", "psB4", "psB5", "psFolio", "psQuarto", "ps10x14", "ps11x17",
  "psNote", "psEnv_9", "psEnv_10", "psEnv_11", "psEnv_12", "psEnv_14", "psCSheet", "psDSheet", "psESheet",
  "psUseCurrent", "psENV_DL", "psENV_C5", "psENV_C3", "psENV_C4", "psENV_C6", "psENV_C65", "psENV_B4",
  "psENV_B5", "psENV_B6", "psENV_ITALY", "psENV_MONARCH", "psENV_PERSONAL", "psFANFOLD_US",
  "psFANFOLD_STD_GERMAN", "psFANFOLD_LGL_GERMAN", "psISO_B4", "psJAPANESE_POSTCARD", "ps9X11", "ps10X11",
  "ps15X11", "psENV_INVITE", "psLETTER_EXTRA", "psLEGAL_EXTRA", "psTABLOID_EXTRA", "psA4_EXTRA",
  "psLETTER_TRANSVERSE", "psA4_TRANSVERSE", "psLETTER_EXTRA_TRANSVERSE", "psA_PLUS", "psB_PLUS",
  "psLETTER_PLUS", "psA4_PLUS", "psA5_TRANSVERSE", "psB5_TRANSVERSE", "psA3_EXTRA", "psA5_EXTRA",
  "psB5_EXTRA", "psA2", "psA3_TRANSVERSE", "psA3_EXTRA_TRANSVERSE", "psDBL_JAPANESE_POSTCARD", "psA6",
  "psLETTER_ROTATED", "psA3_ROTATED", "psA4_ROTATED", "psA5_ROTATED", "psB4_JIS_ROTATED",
  "psB5_JIS_ROTATED", "psJAPANESE_POSTCARD_ROTATED", "psDBL_JAPANESE_POSTCARD_ROTATED", "psA6_ROTATED",
  "psB6_JIS", "psB6_JIS_ROTATED", "ps12X11", "psP16K", "psP32K", "psP32KBIG", "psPENV_1", "psPENV_2",
  "psPENV_3", "psPENV_4", "psPENV_5", "psPENV_6", "psPENV_7", "psPENV_8", "psPENV_9", "psPENV_10",
  "psPENV_1_ROTATED", "psPENV_2_ROTATED", "psPENV_3_ROTATED", "psPENV_4_ROTATED", "psPENV_5_ROTATED",
  "psPENV_6_ROTATED", "psPENV_7_ROTATED", "psPENV_8_ROTATED", "psPENV_9_ROTATED", "psPENV_10_ROTATED"
};
// clang-format on
inline constexpr TEnumInfo WmrPaperSizeInfo("TWmrPaperSize", WmrPaperSizeNames);

// The positions say nothing about the printer's bins: psAuto stands at 2 but is bin 7. psOverride
// means the bin number in SourceNum, and ppsUseCurrent leaves the printer's bin.
enum TWmrPaperSource {
  psUpper, psLower, psAuto, psManual, psEnvelope, psEnvelopeManual, psCassette, psMiddle, psSmallFmt,
  psLargeCapacity, psTractor, psLargeFmt, ppsUseCurrent, psOverride
};
inline constexpr const char* WmrPaperSourceNames[] = {
    "psUpper",     "psLower",         "psAuto",    "psManual",   "psEnvelope",    "psEnvelopeManual", "psCassette",
    "psMiddle",    "psSmallFmt",      "psLargeCapacity", "psTractor", "psLargeFmt", "ppsUseCurrent",    "psOverride"};
inline constexpr TEnumInfo WmrPaperSourceInfo("TWmrPaperSource", WmrPaperSourceNames);

// The first three are sent as their position plus one, so their order is fixed; pdUseCurrent is
// never sent.
enum TWmrPaperDuplex { pdSimplex, pdDuplexLongEdge, pdDuplexShortEdge, pdUseCurrent };
inline constexpr const char* WmrPaperDuplexNames[] = {"pdSimplex", "pdDuplexLongEdge", "pdDuplexShortEdge",
                                                      "pdUseCurrent"};
inline constexpr TEnumInfo WmrPaperDuplexInfo("TWmrPaperDuplex", WmrPaperDuplexNames);

// pqHigh to pqDraft are sent as their position less 4, giving -4 to -1. pqCustom is what a printer
// quality outside that range reads back as.
enum TWmrPrintQuality { pqHigh, pqMedium, pqLow, pqDraft, pqCustom, pqUseCurrent };
inline constexpr const char* WmrPrintQualityNames[] = {"pqHigh", "pqMedium", "pqLow", "pqDraft", "pqCustom",
                                                       "pqUseCurrent"};
inline constexpr TEnumInfo WmrPrintQualityInfo("TWmrPrintQuality", WmrPrintQualityNames);

// Sent as the position plus one; ttUseCurrent is not sent.
enum TWmrTrueTypeOption { ttBitmap, ttDownLoad, ttSubDev, ttDownLoadOutline, ttUseCurrent };
inline constexpr const char* WmrTrueTypeOptionNames[] = {"ttBitmap", "ttDownLoad", "ttSubDev", "ttDownLoadOutline",
                                                         "ttUseCurrent"};
inline constexpr TEnumInfo WmrTrueTypeOptionInfo("TWmrTrueTypeOption", WmrTrueTypeOptionNames);

enum TWmrPreviewStream { psFile, psMemory };

enum TWmrModalPreview { mpModal, mpNonModal, mpDefault };
inline constexpr const char* WmrModalPreviewNames[] = {"mpModal", "mpNonModal", "mpDefault"};
inline constexpr TEnumInfo WmrModalPreviewInfo("TWmrModalPreview", WmrModalPreviewNames);

enum TWmrPreviewOwner { poFormOwned, poAppOwned, poDefault };
inline constexpr const char* WmrPreviewOwnerNames[] = {"poFormOwned", "poAppOwned", "poDefault"};
inline constexpr TEnumInfo WmrPreviewOwnerInfo("TWmrPreviewOwner", WmrPreviewOwnerNames);

enum TWmrFormStyle { pfsNormal, pfsMDIChild, pfsStayOnTop, pfsDefault };
inline constexpr const char* WmrFormStyleNames[] = {"pfsNormal", "pfsMDIChild", "pfsStayOnTop", "pfsDefault"};
inline constexpr TEnumInfo WmrFormStyleInfo("TWmrFormStyle", WmrFormStyleNames);

// Names in the order of the TQelZoom enumeration, which is declared elsewhere.
inline constexpr const char* QelZoomNames[] = {"az200", "az150", "az100", "az75",     "az50",
                                               "az25",  "az10",  "azWidth", "azHeight", "azPage"};
inline constexpr TEnumInfo QelZoomInfo("TQelZoom", QelZoomNames);

// Copies: 0 to 9999; 0 leaves the printer's own number.
using TWmrPaperCopies = Word;

// Holds how the preview window opens. It is a plain set of values: its setters neither check nor
// repaint, and the page setup that owns it copies it along in its own Assign.
class TWmrPreviewSettings : public TPersistent {
  QEL_CLASS(TWmrPreviewSettings, TPersistent)
public:
  TWmrPreviewSettings() = default;
  TWmrModalPreview ModalPreview() const { return FModalPreview; }
  void SetModalPreview(TWmrModalPreview v) { FModalPreview = v; }
  TWmrPreviewOwner PreviewOwner() const { return FPreviewOwner; }
  void SetPreviewOwner(TWmrPreviewOwner v) { FPreviewOwner = v; }
  TWmrFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TWmrFormStyle v) { FFormStyle = v; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState v) { FWindowState = v; }
  TQelZoom Zoom() const { return FZoom; }
  void SetZoom(TQelZoom v) { FZoom = v; }
  // Everything but the zoom: the zoom is the viewer's to keep.
  void Assign(const TPersistent* source) override;

private:
  TWmrModalPreview FModalPreview = mpDefault;
  TWmrPreviewOwner FPreviewOwner = poDefault;
  TWmrFormStyle FFormStyle = pfsDefault;
  TWindowState FWindowState = wsMaximized;
  TQelZoom FZoom = az100;
};

// Keeps a page's settings in its own units beside a printer record in inches. The two are not kept
// in step automatically: after a setter the record is out of date until WriteToAPS runs, and after
// a change of the record the fields are until ReadFromAPS runs.
class TWmrPageSetup : public TPersistent {
  QEL_CLASS(TWmrPageSetup, TPersistent)
public:
  TWmrPageSetup();
  ~TWmrPageSetup() override;

  // The page the setup belongs to: design-time refreshes go to it, and while it is being read
  // no unit conversion or size refresh happens.
  TComponent* Page() const { return FPage; }
  // The page is not owned and nothing here clears the pointer, so it must outlive the setup or be
  // replaced by null before it goes.
  void SetPage(TComponent* page) { FPage = page; }

  TWmrPaperOrientation Orientation() const { return FOrientation; }
  // For a size other than psCustom this also replaces Height and Width with the record's paper, so
  // set dimensions of your own afterwards.
  virtual void SetOrientation(TWmrPaperOrientation value);
  TWmrPaperSize Size() const { return FSize; }
  // A size with known dimensions also replaces Height and Width; psUseCurrent and psCustom have
  // none of their own.
  virtual void SetSize(TWmrPaperSize value);
  TWmrPaperSource Source() const { return FSource; }
  virtual void SetSource(TWmrPaperSource value);
  Integer SourceNum() const { return FSourceNum; }
  // Takes effect only while the source is psOverride, and a number that is not positive then
  // counts as bin 7.
  void SetSourceNum(Integer value) { FSourceNum = value; }
  TWmrPaperDuplex Duplex() const { return FDuplex; }
  virtual void SetDuplex(TWmrPaperDuplex value);
  TWmrPaperCopies Copies() const { return FCopies; }
  // Raises EConvertError above 9999 and then leaves the number unchanged.
  virtual void SetCopies(TWmrPaperCopies value);
  double Height() const { return FHeight; }
  virtual void SetHeight(double value);
  double Width() const { return FWidth; }
  virtual void SetWidth(double value);
  double PixelsPerUnit() const { return FPixelsPerUnit; }
  // Pixels per current unit, not per inch. ReadFromAPS replaces the value when a printer reports
  // its resolution.
  virtual void SetPixelsPerUnit(double value);
  TWmrPrintQuality PrintQuality() const { return FPrintQuality; }
  virtual void SetPrintQuality(TWmrPrintQuality value);
  double LeftMargin() const { return FLeftMargin; }
  virtual void SetLeftMargin(double value);
  double TopMargin() const { return FTopMargin; }
  virtual void SetTopMargin(double value);
  double BottomMargin() const { return FBottomMargin; }
  virtual void SetBottomMargin(double value);
  double RightMargin() const { return FRightMargin; }
  virtual void SetRightMargin(double value);
  bool Color() const { return FColor; }
  // Stored without a repaint, unlike the setters that change the paper.
  virtual void SetColor(bool value) { FColor = value; }
  TWmrUnits Units() const { return FUnits; }
  // Converts the paper, margins, print areas and density only with a page that is not being read;
  // otherwise the same numbers simply count in the new unit.
  virtual void SetUnits(TWmrUnits value);
  TWmrTrueTypeOption TrueTypeOption() const { return FTrueTypeOption; }
  virtual void SetTrueTypeOption(TWmrTrueTypeOption value) { FTrueTypeOption = value; }
  Integer RangeStart() const { return FRangeStart; }
  void SetRangeStart(Integer value) { FRangeStart = value; }
  Integer RangeEnd() const { return FRangeEnd; }
  void SetRangeEnd(Integer value) { FRangeEnd = value; }
  TWmrDestination Destination() const { return FDestination; }
  void SetDestination(TWmrDestination value) { FDestination = value; }
  // Not among the published properties, unlike the destination.
  TWmrPreviewStream PreviewStream() const { return FPreviewStream; }
  void SetPreviewStream(TWmrPreviewStream value) { FPreviewStream = value; }
  // The edges the printer cannot reach, in Units. There are no setters: ReadFromAPS takes them
  // from the record and SetUnits converts them.
  double LeftPrint() const { return FLeftPrint; }
  double TopPrint() const { return FTopPrint; }
  double BottomPrint() const { return FBottomPrint; }
  double RightPrint() const { return FRightPrint; }
  bool AdjustMargin() const { return FAdjustMargin; }
  // Switching this on does not move the margins at once; they are raised to the printable edges
  // the next time ReadFromAPS runs, and not for a custom size.
  void SetAdjustMargin(bool value) { FAdjustMargin = value; }
  // This object, the unit converter and the printer record belong to the setup; the pointers end
  // with it and must not be deleted.
  TWmrPreviewSettings* PreviewSettings() const { return FPreviewSettings.get(); }
  TWmrUnitMaster* UM() const { return FUM.get(); }
  TQelPrinterSetup* QelPrinterSetup() const { return FQelPrinterSetup.get(); }
  bool TextDriverCompatibility() const { return FTextDriverCompatibility; }
  void SetTextDriverCompatibility(bool value) { FTextDriverCompatibility = value; }
  bool DirectPrinter() const { return FDirectPrinter; }
  void SetDirectPrinter(bool value) { FDirectPrinter = value; }
  bool CollatedCopies() const { return FCollatedCopies; }
  void SetCollatedCopies(bool value) { FCollatedCopies = value; }
  const QString& FormName() const { return FFormName; }
  // An empty name is not sent to the printer. ReadFromAPS overwrites the field with the record's
  // name, even when that is empty.
  void SetFormName(const QString& value) { FFormName = value; }

  // Width less the left and right margins; height less the top and bottom margins (in Units).
  double PrintWidth() const { return FWidth - FLeftMargin - FRightMargin; }
  // The initial page gives 8.5 - 0.5 - 0.5 = 7.5 across and 11 - 0.5 - 0.5 = 10 down. Nothing
  // stops at zero, so margins larger than the paper give a negative result.
  double PrintHeight() const { return FHeight - FTopMargin - FBottomMargin; }
  // Asks the printer link on each call, so the answer can change between two calls.
  bool AnyPrinters() const;
  Integer PixelsPerInch() const;

  // The setup into the printer setup record, then the record onto the printer.
  virtual void LoadSettings();
  // The printer into the record, then the record back into the setup.
  virtual void CopySettings();
  // Fills the record only; the printer changes when LoadSettings passes it on. Without a printer
  // it also turns a size of psUseCurrent into psLetter.
  void WriteToAPS();
  // Explicit choices are replaced by the record's values while "use current" ones stay. Margins
  // may grow here, and their setters are called for it, so an override of those setters runs too.
  void ReadFromAPS();
  void SetQelPrinterSetup(const TQelPrinterSetup* setup);
  void GetQelPrinterSetup(TQelPrinterSetup* setup) const;
  // Bin codes of the printer setup record.
  Integer SourceDtoW(TWmrPaperSource source) const;
  // May change SourceNum: a bin without a source of its own is kept there and reported as
  // psOverride.
  TWmrPaperSource SourceWtoD(Integer bin);

  // Assigning a setup to itself does nothing; a source of another class goes to the inherited
  // Assign.
  void Assign(const TPersistent* source) override;

protected:
  // Adds the margins, which are not published, to what is stored.
  void DefineProperties(TFiler& filer) override;

private:
  void PageRefresh();
  bool PageReading() const;
  // Stores the value in one of the measure fields and repaints the page if it differs; it shares
  // that step among the size, density and margin setters.
  void SetDouble(double& field, double value);

  TComponent* FPage = nullptr;
  TWmrPaperOrientation FOrientation = poUseCurrent;
  TWmrPaperSize FSize = psUseCurrent;
  TWmrPaperSource FSource = ppsUseCurrent;
  Integer FSourceNum = 0;
  TWmrPaperDuplex FDuplex = pdUseCurrent;
  TWmrPaperCopies FCopies = 1;
  // US Letter in inches, to match the initial unit; the margins and the density below are in
  // inches as well. A different initial unit would need all of these numbers changed.
  double FHeight = 11;
  double FWidth = 8.5;
  double FPixelsPerUnit = 300;
  double FLeftMargin = 0.5, FTopMargin = 0.5, FBottomMargin = 0.5, FRightMargin = 0.5;
  bool FColor = true;
  TWmrUnits FUnits = unitInches;
  std::unique_ptr<TWmrUnitMaster> FUM;
  Integer FRangeStart = 0;
  Integer FRangeEnd = 0;
  TWmrDestination FDestination = destScreen;
  TWmrPreviewStream FPreviewStream = psFile;
  TWmrPrintQuality FPrintQuality = pqUseCurrent;
  TWmrTrueTypeOption FTrueTypeOption = ttUseCurrent;
  // Zero until ReadFromAPS first runs, so nothing limits the margins before then.
  double FLeftPrint = 0, FTopPrint = 0, FBottomPrint = 0, FRightPrint = 0;
  bool FAdjustMargin = true;
  std::unique_ptr<TWmrPreviewSettings> FPreviewSettings;
  // Lengths in here are in inches whatever FUnits says. The constructor creates the record and
  // reads the printer into it, so it is never null afterwards.
  std::unique_ptr<TQelPrinterSetup> FQelPrinterSetup;
  bool FTextDriverCompatibility = false;
  bool FDirectPrinter = false;
  bool FCollatedCopies = true;
  QString FFormName;
};

} // namespace qel
