#pragma once
// What the current printer can do (bins, papers, resolutions, copies, duplex), kept in a
// process-wide cache with each printer's default settings, and the printer values that move
// between a printer setup and the printer's settings record.
#include "output/QelTypes.h"
#include "platform/graphics/Gdi.h"
#include "platform/printers/PrnDevMode.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace qel {

struct TQelBinInfo {
  QString binName;     // the driver's name of the bin
  Word binNumber = 0;  // its bin code
};

struct TQelResolution {
  Integer HorzRes = 0;  // dots per inch
  Integer VertRes = 0;
};

struct TQelPaper {
  QString PaperName;   // the driver's name of the paper
  Word PaperNum = 0;   // its paper code
  POINT PaperSize{};   // x width, y length, tenths of a millimetre, portrait
};

class TQelPrinterInfo;

// Thirteen printer values and a form name, each with a flag that says it was given.
class TQelPrinterSettings {
public:
  TQelPrinterSettings() = default;
  virtual ~TQelPrinterSettings() = default;
  TQelPrinterSettings(const TQelPrinterSettings&) = delete;
  TQelPrinterSettings& operator=(const TQelPrinterSettings&) = delete;

  virtual void Assign(const TQelPrinterSettings* source);

  static constexpr int ValueCount = apsCollate + 1;
  // The value by index (apsOrientation .. apsCollate); 0 for any other index.
  Integer GetPSProperty(TQelPrintSettings index) const;
  // Stores the value and flags it, also when it is unchanged. Indexes outside the values are ignored.
  void SetPSProperty(TQelPrintSettings index, Integer value);
  Boolean Flag(TQelPrintSettings index) const { return FFlags[index]; }

  Integer Orientation() const { return GetPSProperty(apsOrientation); }
  void SetOrientation(Integer v) { SetPSProperty(apsOrientation, v); }
  Integer PaperSize() const { return GetPSProperty(apsPaperSize); }
  void SetPaperSize(Integer v) { SetPSProperty(apsPaperSize, v); }
  Integer PaperLength() const { return GetPSProperty(apsPaperLength); }
  void SetPaperLength(Integer v) { SetPSProperty(apsPaperLength, v); }
  Integer PaperWidth() const { return GetPSProperty(apsPaperWidth); }
  void SetPaperWidth(Integer v) { SetPSProperty(apsPaperWidth, v); }
  Integer Scale() const { return GetPSProperty(apsScale); }
  void SetScale(Integer v) { SetPSProperty(apsScale, v); }
  Integer Copies() const { return GetPSProperty(apsCopies); }
  void SetCopies(Integer v) { SetPSProperty(apsCopies, v); }
  Integer DefaultSource() const { return GetPSProperty(apsDefaultSource); }
  void SetDefaultSource(Integer v) { SetPSProperty(apsDefaultSource, v); }
  Integer PrintQuality() const { return GetPSProperty(apsPrintQuality); }
  void SetPrintQuality(Integer v) { SetPSProperty(apsPrintQuality, v); }
  Integer Color() const { return GetPSProperty(apsColor); }
  void SetColor(Integer v) { SetPSProperty(apsColor, v); }
  Integer Duplex() const { return GetPSProperty(apsDuplex); }
  void SetDuplex(Integer v) { SetPSProperty(apsDuplex, v); }
  Integer YResolution() const { return GetPSProperty(apsYResolution); }
  void SetYResolution(Integer v) { SetPSProperty(apsYResolution, v); }
  Integer TTOption() const { return GetPSProperty(apsTTOption); }
  void SetTTOption(Integer v) { SetPSProperty(apsTTOption, v); }
  Integer Collate() const { return GetPSProperty(apsCollate); }
  void SetCollate(Integer v) { SetPSProperty(apsCollate, v); }
  const QString& FormName() const { return FFormName; }
  void SetFormName(const QString& v);
  Boolean CustomPaperSize() const { return FCustomPaperSize; }
  void SetCustomPaperSize(Boolean v) { FCustomPaperSize = v; }

  // Reads the current printer's settings into the values; nothing without a printer.
  void GetValues();
  // Writes the flagged values (else the printer's default settings where those are flagged) into
  // the current printer's settings; with Reset the printer first reloads its driver defaults.
  // While the printer prints, its device context takes the new settings for the next page.
  void SetValues(Boolean Reset);

private:
  std::array<Integer, ValueCount> FValues{};
  std::array<Boolean, QelPrintSettingsCount> FFlags{};
  QString FFormName;
  Boolean FCustomPaperSize = false;
};

// The capabilities of the printer that is current when the object is made, copied from the
// process-wide cache (built on first use for each printer name), and locked access to the
// printer's settings record.
class TQelPrinterInfo {
public:
  TQelPrinterInfo();
  virtual ~TQelPrinterInfo();
  TQelPrinterInfo(const TQelPrinterInfo&) = delete;
  TQelPrinterInfo& operator=(const TQelPrinterInfo&) = delete;

  virtual void Assign(const TQelPrinterInfo* source);

  std::vector<TQelBinInfo> BinList;
  Integer Copies = 0;
  Boolean Duplex = false;
  std::vector<TQelResolution> Resolutions;
  std::vector<TQelPaper> PaperList;
  QString PrinterName;
  Integer TrueType = 0;
  TQelPrinterSettings& PrinterSettings() { return *FPrinterSettings; }
  const TQelPrinterSettings& PrinterSettings() const { return *FPrinterSettings; }

  // The printer's names and handles while the settings are locked.
  QString Device, Driver, Port;
  HDC Handle = 0;
  DEVMODEW* DevHandle = nullptr;
  DEVMODEW* DeviceMode = nullptr;

  // Reads the capabilities of the current printer.
  void Update();
  void GetDeviceMode(Boolean Reset);
  void ReleaseDeviceMode();
  void GetPrinter(Boolean Reset);
  Boolean PrinterChanged();

  const TQelPaper* GetPaperByNum(Integer Value) const;
  // Letter case ignored.
  const TQelPaper* GetPaperByName(const QString& FormName) const;
  const TQelPaper* FindPaperByName(const QString& FormName) const;
  static QString GetPaperName(Integer Value);
  // The last listed resolution at least as fine as asked, else the first; nullptr for none listed.
  const TQelResolution* GetResolution(Integer HorzRes, Integer VertRes) const;
  const TQelBinInfo* FindBinByNum(Integer BinNum) const;
  const TQelBinInfo* FindBinByName(const QString& BinName) const;
  static QString GetBinName(Integer Value);
  // Every word of S1 (cut at single spaces) occurs in S2, letter case ignored; an empty word never does.
  static Boolean CompareStrings(const QString& S1, const QString& S2);

private:
  struct TEmpty {};
  explicit TQelPrinterInfo(TEmpty);
  void FillFromCache();
  void ReadCapabilities();
  friend struct TQelPrinterInfoCache;

  std::unique_ptr<TQelPrinterSettings> FPrinterSettings;
};

enum TQelWinVersion { awvWin31, awvWin95, awvWinNT };

// The number of printers the printer object lists.
Integer QelGetPrinterCount();
// The platform family the printers behave as (always the NT family here).
TQelWinVersion QelWinVersion();
// Makes the printer object drop every change and reload its driver defaults (not while printing).
void QelResetPrinter();

} // namespace qel
