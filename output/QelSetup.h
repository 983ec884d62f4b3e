#pragma once
// The printer setup that travels with a report and with every recorded page, and its stored form,
// the tagged setup block.
#include "output/QelTypes.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <array>

namespace qel {

class TStream;
class TQelQelFile;

class TQelPrinterSetup {
public:
  TQelPrinterSetup() = default;
  virtual ~TQelPrinterSetup() = default;
  TQelPrinterSetup(const TQelPrinterSetup&) = delete;
  TQelPrinterSetup& operator=(const TQelPrinterSetup&) = delete;

  // Copies the values, the form name and the flags; the print areas are the printer's, not copied.
  virtual void Assign(const TQelPrinterSetup* source);

  Integer Orientation() const { return FOrientation; }
  Integer PaperSize() const { return FPaperSize; }
  Double Length() const { return FLength; }
  Double Width() const { return FWidth; }
  Integer Scale() const { return FScale; }
  Integer Copies() const { return FCopies; }
  Integer Source() const { return FSource; }
  Integer PrintQuality() const { return FPrintQuality; }
  Integer Color() const { return FColor; }
  Integer Duplex() const { return FDuplex; }
  Integer YResolution() const { return FYResolution; }
  Integer TTOption() const { return FTTOption; }
  Boolean CollatedCopies() const { return FCollatedCopies; }
  const QString& FormName() const { return FFormName; }
  Double LeftPrintArea() const { return FLeftPrintArea; }
  Double TopPrintArea() const { return FTopPrintArea; }
  Double RightPrintArea() const { return FRightPrintArea; }
  Double BottomPrintArea() const { return FBottomPrintArea; }

  // A setter flags its value only when the value changes.
  void SetOrientation(Integer v) { SetInt(FOrientation, v, apsOrientation); }
  void SetPaperSize(Integer v) { SetInt(FPaperSize, v, apsPaperSize); }
  void SetLength(Double v);
  void SetWidth(Double v);
  void SetScale(Integer v) { SetInt(FScale, v, apsScale); }
  void SetCopies(Integer v) { SetInt(FCopies, v, apsCopies); }
  void SetSource(Integer v) { SetInt(FSource, v, apsDefaultSource); }
  void SetPrintQuality(Integer v) { SetInt(FPrintQuality, v, apsPrintQuality); }
  void SetColor(Integer v) { SetInt(FColor, v, apsColor); }
  void SetDuplex(Integer v) { SetInt(FDuplex, v, apsDuplex); }
  void SetYResolution(Integer v) { SetInt(FYResolution, v, apsYResolution); }
  void SetTTOption(Integer v) { SetInt(FTTOption, v, apsTTOption); }
  void SetCollatedCopies(Boolean v);
  void SetFormName(const QString& v);

  // Whether a value was given explicitly (and is to be applied and recorded).
  Boolean PrintSet(TQelPrintSettings which) const { return FPrintSet[which]; }
  void SetPrintSet(TQelPrintSettings which, Boolean value) { FPrintSet[which] = value; }
  void ClearSettings() { FPrintSet.fill(false); }

  void SetPrintInfo(const TQelFilePrinterInfo& pinfo);
  void GetPrintInfo(TQelFilePrinterInfo& pinfo) const;

  bool IsEqual(const TQelPrinterSetup& ps) const;
  bool IsRunningEqual(const TQelPrinterSetup& ps) const;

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

  Integer FOrientation = 1;
  Integer FPaperSize = 1;
  Double FLength = 11.0;
  Double FWidth = 8.5;
  Integer FScale = 100;
  Integer FCopies = 1;
  Integer FSource = 1;
  Integer FPrintQuality = -4;
  Integer FColor = 2;
  Integer FDuplex = 1;
  Integer FYResolution = 0;
  Integer FTTOption = 2;
  Boolean FCollatedCopies = true;
  QString FFormName;
  Double FLeftPrintArea = 0;
  Double FTopPrintArea = 0;
  Double FRightPrintArea = 0;
  Double FBottomPrintArea = 0;
  std::array<Boolean, QelPrintSettingsCount> FPrintSet{};
};

} // namespace qel
