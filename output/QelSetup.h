#pragma once
// The printer setup that travels with a report and with every recorded page, and its stored form,
// the tagged setup block.
#include "output/QelPrnInfo.h"
#include "output/QelTypes.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace qel {

class TStream;
class TQelQelFile;

// One item of a setup block as stored: its tag and value (lengths in tenths of a millimetre, the
// collate flag as 0 or 1, the form name as Text).
struct TQelSetupItem {
  TQelPrintSettings Tag = apsOrientation;
  LongInt Value = 0;
  QString Text;
};

struct TQelSetupItems {
  std::vector<TQelSetupItem> Items;
  // The items ended at a tag this reader does not know (UnknownTag), not at their end.
  bool Unknown = false;
  SmallInt UnknownTag = 0;
};

// The items of a block of n bytes at the stream's position, never reaching beyond what the stream
// holds. An item cut short ends them; the stream is left at the block's end.
TQelSetupItems QelReadSetupItems(TStream& stream, LongInt n);

class TQelPrinterSetup {
public:
  TQelPrinterSetup();
  virtual ~TQelPrinterSetup();
  TQelPrinterSetup(const TQelPrinterSetup&) = delete;
  TQelPrinterSetup& operator=(const TQelPrinterSetup&) = delete;

  // Copies the values, the form name and the flags; the print areas are the printer's, not copied.
  virtual void Assign(const TQelPrinterSetup* source);

  Integer Orientation() const { return FValues.Orientation; }
  Integer PaperSize() const { return FValues.PaperSize; }
  Double Length() const { return FValues.Length; }
  Double Width() const { return FValues.Width; }
  Integer Scale() const { return FValues.Scale; }
  Integer Copies() const { return FValues.Copies; }
  Integer Source() const { return FValues.Source; }
  Integer PrintQuality() const { return FValues.PrintQuality; }
  Integer Color() const { return FValues.Color; }
  Integer Duplex() const { return FValues.Duplex; }
  Integer YResolution() const { return FValues.YResolution; }
  Integer TTOption() const { return FValues.TTOption; }
  Boolean CollatedCopies() const { return FValues.CollatedCopies; }
  const QString& FormName() const { return FFormName; }
  Double LeftPrintArea() const { return FLeftPrintArea; }
  Double TopPrintArea() const { return FTopPrintArea; }
  Double RightPrintArea() const { return FRightPrintArea; }
  Double BottomPrintArea() const { return FBottomPrintArea; }

  // A setter flags its value only when the value changes.
  void SetOrientation(Integer v) { SetInt(FValues.Orientation, v, apsOrientation); }
  void SetPaperSize(Integer v) { SetInt(FValues.PaperSize, v, apsPaperSize); }
  void SetLength(Double v);
  void SetWidth(Double v);
  void SetScale(Integer v) { SetInt(FValues.Scale, v, apsScale); }
  void SetCopies(Integer v) { SetInt(FValues.Copies, v, apsCopies); }
  void SetSource(Integer v) { SetInt(FValues.Source, v, apsDefaultSource); }
  void SetPrintQuality(Integer v) { SetInt(FValues.PrintQuality, v, apsPrintQuality); }
  void SetColor(Integer v) { SetInt(FValues.Color, v, apsColor); }
  void SetDuplex(Integer v) { SetInt(FValues.Duplex, v, apsDuplex); }
  void SetYResolution(Integer v) { SetInt(FValues.YResolution, v, apsYResolution); }
  void SetTTOption(Integer v) { SetInt(FValues.TTOption, v, apsTTOption); }
  void SetCollatedCopies(Boolean v);
  void SetFormName(const QString& v);

  // Whether a value was given explicitly (and is to be applied and recorded).
  Boolean PrintSet(TQelPrintSettings which) const { return FPrintSet[which]; }
  void SetPrintSet(TQelPrintSettings which, Boolean value) { FPrintSet[which] = value; }
  void ClearSettings() { FPrintSet.fill(false); }

  // The printer's unprintable border on each side, in inches, as the printer reports it.
  void SetPrintAreas(Double left, Double top, Double right, Double bottom) {
    FLeftPrintArea = left;
    FTopPrintArea = top;
    FRightPrintArea = right;
    FBottomPrintArea = bottom;
  }

  void SetPrintInfo(const TQelFilePrinterInfo& pinfo);
  void GetPrintInfo(TQelFilePrinterInfo& pinfo) const;

  bool IsEqual(const TQelPrinterSetup& ps) const;
  bool IsRunningEqual(const TQelPrinterSetup& ps) const;

  // ---- the printer side
  // The go-between to the printer's settings record.
  TQelPrinterSettings& PrinterSettings() { return *FPrinterSettings; }
  // The flagged values into the printer settings (lengths as tenths of a millimetre); collation
  // is made by the print loop and never passed.
  void CopyToPrinterSettings();
  // The printer settings' values into the setup, without touching the flags.
  void CopyFromPrinterSettings();
  // Applies the setup to the current printer and reads its state back; SetDataReset first makes
  // the printer reload its driver defaults. Without printers only the values are touched.
  void SetData() { SetDataWith(false); }
  void SetDataReset() { SetDataWith(true); }
  // Reads the current printer's settings and its unprintable margins.
  void GetData();
  // The printers listed, or 0 when no default printer is set up.
  Integer PrinterCount() const;
  // The current printer's resolution.
  Integer PixelsPerInchX() const;
  Integer PixelsPerInchY() const;

  // The setup block: Word 101, LongInt n, n bytes of tagged items.
  QByteArray BlockBytes() const;
  void WriteToStream(TStream& stream) const;
  void WriteToQelFile(TQelQelFile& af) const;
  // Reads a block whose code has been read already; true when its length was above 0.
  bool ReadFromStream(TStream& stream);
  bool ReadFromQelFile(TQelQelFile& af);

private:
  void SetInt(Integer& field, Integer v, TQelPrintSettings which) {
    if (field == v) return;
    field = v;
    FPrintSet[which] = true;
  }

  TQelPrintValues<Integer, Integer> FValues;
  QString FFormName;
  Double FLeftPrintArea = 0;
  Double FTopPrintArea = 0;
  Double FRightPrintArea = 0;
  Double FBottomPrintArea = 0;
  std::array<Boolean, QelPrintSettingsCount> FPrintSet{};
  std::unique_ptr<TQelPrinterSettings> FPrinterSettings;

  void SetDataWith(Boolean reset);
};

} // namespace qel
