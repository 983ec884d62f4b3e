/*
 * Describes the current printer and carries print settings to and from its device mode. A new
 * TQelPrinterInfo copies a cached entry; when the printer has none, one is built by reading the
 * driver's capabilities and then its default settings. TQelPrinterSettings pairs values with
 * flags: GetValues flags what the device mode reports, and SetValues writes back values flagged
 * here or, failing that, in the printer's defaults. Both borrow the device mode through a
 * temporary info object, with GetDeviceMode before use and ReleaseDeviceMode after. Papers and
 * trays are matched against the driver's own lists before they are written.
 */
#include "output/QelPrnInfo.h"
#include "output/QelPrnInfo_p.h"

#include "platform/printers/Printers.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>

namespace qel {

// ---- the cache ----

struct TQelPrinterInfoCache {
  // Holds one entry per printer name. Info objects copy from an entry and keep no pointer to it,
  // so clearing the list does not disturb those already made.
  std::vector<std::unique_ptr<TQelPrinterInfo>> Entries;
  // Set while an entry is built: building makes further info objects, which must stay empty.
  bool Building = false;

  static TQelPrinterInfoCache& Get() {
    static TQelPrinterInfoCache cache;
    return cache;
  }
  // Uses the constructor that skips FillFromCache; the default one would go back to the cache that
  // is asking for the entry.
  static std::unique_ptr<TQelPrinterInfo> NewEmpty() {
    return std::unique_ptr<TQelPrinterInfo>(new TQelPrinterInfo(TQelPrinterInfo::TEmpty{}));
  }
};

void QelClearPrinterInfoCache() { TQelPrinterInfoCache::Get().Entries.clear(); }

Integer QelPrinterInfoCacheCount() { return static_cast<Integer>(TQelPrinterInfoCache::Get().Entries.size()); }

// ---- routines ----

Integer QelGetPrinterCount() { return static_cast<Integer>(Printer().Printers().size()); }

// A constant answer, so the form name branch in SetValues depends only on whether a form name was
// set.
TQelWinVersion QelWinVersion() { return awvWinNT; }

// Makes the printer object go through a selection again by moving away from the index and back.
// Nothing happens during a job or without printers. ResetDevMode comes last so that it acts on the
// restored selection.
void QelResetPrinter() {
  TPrinter& p = Printer();
  if (p.Printers().isEmpty() || p.Printing()) return;
  const Integer index = p.PrinterIndex();
  try {
    p.SetPrinterIndex(-1);
  } catch (const Exception&) {
    // If deselecting fails, the old index is restored here and set once more below, so both paths
    // end on the same printer.
    p.SetPrinterIndex(index);
  }
  p.SetPrinterIndex(index);
  p.ResetDevMode();
}

// ---- TQelPrinterInfo ----

TQelPrinterInfo::TQelPrinterInfo(TEmpty) : FPrinterSettings(std::make_unique<TQelPrinterSettings>()) {}

// The object stays empty when there are no printers or when a cache entry is being built.
TQelPrinterInfo::TQelPrinterInfo() : TQelPrinterInfo(TEmpty{}) { FillFromCache(); }

TQelPrinterInfo::~TQelPrinterInfo() = default;

// Leaves out the device names, handles and device mode, so a copy has to call GetDeviceMode before
// it can reach the driver.
void TQelPrinterInfo::Assign(const TQelPrinterInfo* source) {
  if (!source || source == this) return;
  BinList = source->BinList;
  Resolutions = source->Resolutions;
  PaperList = source->PaperList;
  Copies = source->Copies;
  Duplex = source->Duplex;
  PrinterName = source->PrinterName;
  TrueType = source->TrueType;
  FPrinterSettings->Assign(source->FPrinterSettings.get());
}

void TQelPrinterInfo::FillFromCache() {
  TQelPrinterInfoCache& cache = TQelPrinterInfoCache::Get();
  // Ends the recursion: GetValues below creates an info object of its own, whose constructor comes
  // back here.
  if (cache.Building) return;
  TPrinter& p = Printer();
  if (p.Printers().isEmpty()) return;
  cache.Building = true;
  // An error while the entry is built must not leave every later object empty.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{cache.Building};
  // An index outside the list, such as -1, gives an empty name instead of a failed access.
  const QString name = p.Printers().value(p.PrinterIndex());
  TQelPrinterInfo* entry = nullptr;
  for (const auto& e : cache.Entries)
    if (e->PrinterName == name) {
      entry = e.get();
      break;
    }
  if (!entry) {
    std::unique_ptr<TQelPrinterInfo> made = TQelPrinterInfoCache::NewEmpty();
    made->Update();
    // Set after Update, which writes PrinterName only when a device mode was found. The entry must
    // carry the name the search above compares, or each new object would build another one.
    made->PrinterName = name;
    made->FPrinterSettings->GetValues();
    entry = made.get();
    // Stored only once complete; if a step above throws, no half-filled entry remains and the next
    // object tries again.
    cache.Entries.push_back(std::move(made));
  }
  Assign(entry);
}

void TQelPrinterInfo::GetPrinter(Boolean Reset) {
  if (Reset) QelResetPrinter();
  TPrinter& p = Printer();
  p.Handle();
  Device = p.PrinterName();
  Driver = p.DriverName();
  Port = p.PortName();
  DevHandle = p.DevMode();
  // Without a device mode the same printer is selected again and asked a second time. If that
  // fails too, Handle is not set, and callers see a null DeviceMode.
  if (!DevHandle) {
    p.SetPrinterIndex(p.PrinterIndex());
    DevHandle = p.DevMode();
  }
  if (DevHandle) Handle = p.Handle();
}

void TQelPrinterInfo::GetDeviceMode(Boolean Reset) {
  // A device mode already held is kept, so Reset has an effect only on the first call or after
  // ReleaseDeviceMode.
  if (DeviceMode || Printer().Printers().isEmpty()) return;
  GetPrinter(Reset);
  if (DevHandle) DeviceMode = DevHandle;
}

// Only forgets the pointers and the handle; nothing is freed here.
void TQelPrinterInfo::ReleaseDeviceMode() {
  DeviceMode = nullptr;
  Handle = 0;
  DevHandle = nullptr;
}

// If no device mode can be had, the lists and the name keep their former contents.
void TQelPrinterInfo::Update() {
  GetDeviceMode(false);
  if (DeviceMode) {
    ReadCapabilities();
    PrinterName = Printer().PrinterName();
  }
  ReleaseDeviceMode();
}

namespace {

// The driver fills fixed slots of width characters, and a name that takes up its whole slot has no
// terminating zero, hence the bound on n. With a width of 24, the name at index 2 starts at
// element 48.
QString NameAt(const std::vector<WCHAR>& buffer, size_t index, size_t width) {
  const WCHAR* start = buffer.data() + index * width;
  size_t n = 0;
  while (n < width && start[n] != 0) ++n;
  return QString(reinterpret_cast<const QChar*>(start), static_cast<qsizetype>(n));
}

} // namespace

// Each list is read in two steps: a call without a buffer gives the count, then the buffers are
// sized and filled. A failed query returns a negative number, which the tests for n and the loops
// over got treat as an empty list.
void TQelPrinterInfo::ReadCapabilities() {
  const DEVMODEW* dm = DeviceMode;
  try {
    Copies = std::max<Integer>(0, DeviceCapabilitiesW(Device, Port, DC_COPIES, nullptr, dm));
  } catch (const Exception&) {
    Copies = 0;
  }

  BinList.clear();
  if (const Integer n = DeviceCapabilitiesW(Device, Port, DC_BINS, nullptr, dm); n > 0) {
    std::vector<Word> numbers(static_cast<size_t>(n));
    std::vector<WCHAR> names(static_cast<size_t>(n) * CCHBINNAME);
    // Numbers and names arrive in separate arrays matched by position, so only as many as both
    // calls delivered are used.
    const Integer got = std::min(DeviceCapabilitiesW(Device, Port, DC_BINS, numbers.data(), dm, n),
                                 DeviceCapabilitiesW(Device, Port, DC_BINNAMES, names.data(), dm, n));
    for (Integer i = 0; i < got; ++i)
      BinList.push_back({NameAt(names, static_cast<size_t>(i), CCHBINNAME), numbers[static_cast<size_t>(i)]});
  }

  Duplex = DeviceCapabilitiesW(Device, Port, DC_DUPLEX, nullptr, dm) == 1;

  Resolutions.clear();
  if (const Integer n = DeviceCapabilitiesW(Device, Port, DC_ENUMRESOLUTIONS, nullptr, dm); n > 0) {
    std::vector<LONG> pairs(static_cast<size_t>(n) * 2);
    const Integer got = DeviceCapabilitiesW(Device, Port, DC_ENUMRESOLUTIONS, pairs.data(), dm, n);
    // Each resolution takes two neighbouring values, horizontal then vertical: entry 3 is at 6 and
    // 7.
    for (Integer i = 0; i < got; ++i)
      Resolutions.push_back({pairs[2 * static_cast<size_t>(i)], pairs[2 * static_cast<size_t>(i) + 1]});
  }

  PaperList.clear();
  if (const Integer n = DeviceCapabilitiesW(Device, Port, DC_PAPERNAMES, nullptr, dm); n >= 1) {
    std::vector<WCHAR> names(static_cast<size_t>(n) * CCHPAPERNAME);
    std::vector<Word> numbers(static_cast<size_t>(n));
    std::vector<POINT> sizes(static_cast<size_t>(n));
    // The shortest of the three arrays decides: 10 names, 10 numbers and 8 sizes give 8 papers.
    const Integer got = std::min({DeviceCapabilitiesW(Device, Port, DC_PAPERNAMES, names.data(), dm, n),
                                  DeviceCapabilitiesW(Device, Port, DC_PAPERS, numbers.data(), dm, n),
                                  DeviceCapabilitiesW(Device, Port, DC_PAPERSIZE, sizes.data(), dm, n)});
    for (Integer i = 0; i < got; ++i) {
      const size_t k = static_cast<size_t>(i);
      PaperList.push_back({NameAt(names, k, CCHPAPERNAME), numbers[k], sizes[k]});
    }
  }
}

Boolean TQelPrinterInfo::PrinterChanged() {
  TPrinter& p = Printer();
  return !p.Printers().isEmpty() && p.PrinterName() != PrinterName;
}

// The result points into PaperList and is valid only until that list is refilled or the object
// goes away. The first of several equal numbers wins.
const TQelPaper* TQelPrinterInfo::GetPaperByNum(Integer Value) const {
  for (const TQelPaper& paper : PaperList)
    if (paper.PaperNum == Value) return &paper;
  return nullptr;
}

const TQelPaper* TQelPrinterInfo::GetPaperByName(const QString& FormName) const {
  for (const TQelPaper& paper : PaperList)
    if (paper.PaperName.compare(FormName, Qt::CaseInsensitive) == 0) return &paper;
  return nullptr;
}

// Looser than GetPaperByName, which needs the whole name: here it is enough that each word of
// FormName occurs somewhere in the driver's name.
const TQelPaper* TQelPrinterInfo::FindPaperByName(const QString& FormName) const {
  for (const TQelPaper& paper : PaperList)
    if (CompareStrings(FormName, paper.PaperName)) return &paper;
  return nullptr;
}

// The last entry that reaches both wanted values wins, and the first entry is the fallback. With
// 300, 600 and 1200 listed in that order for both directions, asking for 600 gives 1200 and asking
// for 2400 gives 300.
const TQelResolution* TQelPrinterInfo::GetResolution(Integer HorzRes, Integer VertRes) const {
  if (Resolutions.empty()) return nullptr;
  const TQelResolution* result = &Resolutions.front();
  for (size_t i = 1; i < Resolutions.size(); ++i)
    if (Resolutions[i].HorzRes >= HorzRes && Resolutions[i].VertRes >= VertRes) result = &Resolutions[i];
  return result;
}

const TQelBinInfo* TQelPrinterInfo::FindBinByNum(Integer BinNum) const {
  for (const TQelBinInfo& bin : BinList)
    if (bin.binNumber == BinNum) return &bin;
  // Drivers may number their trays differently, so the standard name is tried next: 4 becomes
  // "Manual", which finds a tray called "Manual Feed" whatever its number.
  return FindBinByName(GetBinName(BinNum));
}

const TQelBinInfo* TQelPrinterInfo::FindBinByName(const QString& BinName) const {
  for (const TQelBinInfo& bin : BinList)
    if (CompareStrings(BinName, bin.binName)) return &bin;
  return nullptr;
}

// One-sided and independent of word order: "Envelope Manual" matches "Manual Envelope Feed", but
// not the other way round. Words match as parts of longer ones too. An empty S1 or a double space
// leaves an empty word and gives false.
Boolean TQelPrinterInfo::CompareStrings(const QString& S1, const QString& S2) {
  const QString target = S2.toUpper();
  const QStringList words = S1.toUpper().split(u' ');
  // A single trailing space leaves one empty word at the end, which does not count.
  const qsizetype n = words.size() > 1 && words.last().isEmpty() ? words.size() - 1 : words.size();
  for (qsizetype i = 0; i < n; ++i)
    if (words[i].isEmpty() || !target.contains(words[i])) return false;
  return true;
}

namespace {

// Indexed by paper code minus one, so the order is fixed. The blanks matter to CompareStrings: "10
// 14" is split into two words and so matches a driver's "10x14".
constexpr const char* FirstPaperNames[26] = {
    "Letter", "LETTER SMALL", "TABLOID", "LEDGER", "Legal",  "STATEMENT", "Executive", "A3",      "A4",
    "A4 SMALL", "A5",         "B4",      "B5",     "FOLIO",  "QUARTO",    "10 14",     "11 17",   "NOTE",
    "ENV 9",  "ENV 10",       "ENV 11",  "ENV 12", "ENV 14", "C SHEET",   "D SHEET",   "E SHEET"};

struct TCodeName {
  Integer Code;
  const char* Name;
};

// The names of the paper codes' constants, without their prefix.
constexpr TCodeName LaterPaperNames[] = {
    {27, "ENV_DL"}, {28, "ENV_C5"}, {29, "ENV_C3"}, {30, "ENV_C4"}, {31, "ENV_C6"}, {32, "ENV_C65"},
    {33, "ENV_B4"}, {34, "ENV_B5"}, {35, "ENV_B6"}, {36, "ENV_ITALY"}, {37, "ENV_MONARCH"}, {38, "ENV_PERSONAL"},
    {39, "FANFOLD_US"}, {40, "FANFOLD_STD_GERMAN"}, {41, "FANFOLD_LGL_GERMAN"}, {42, "ISO_B4"},
    {43, "JAPANESE_POSTCARD"}, {44, "9X11"}, {45, "10X11"}, {46, "15X11"}, {47, "ENV_INVITE"},
    {50, "LETTER_EXTRA"}, {51, "LEGAL_EXTRA"}, {52, "TABLOID_EXTRA"}, {53, "A4_EXTRA"},
    {54, "LETTER_TRANSVERSE"}, {55, "A4_TRANSVERSE"}, {56, "LETTER_EXTRA_TRANSVERSE"}, {57, "A_PLUS"},
    {58, "B_PLUS"}, {59, "LETTER_PLUS"}, {60, "A4_PLUS"}, {61, "A5_TRANSVERSE"}, {62, "B5_TRANSVERSE"},
    {63, "A3_EXTRA"}, {64, "A5_EXTRA"}, {65, "B5_EXTRA"}, {66, "A2"}, {67, "A3_TRANSVERSE"},
    {68, "A3_EXTRA_TRANSVERSE"}, {69, "DBL_JAPANESE_POSTCARD"}, {70, "A6"}, {75, "LETTER_ROTATED"},
    {76, "A3_ROTATED"}, {77, "A4_ROTATED"}, {78, "A5_ROTATED"}, {79, "B4_JIS_ROTATED"}, {80, "B5_JIS_ROTATED"},
    {81, "JAPANESE_POSTCARD_ROTATED"}, {82, "DBL_JAPANESE_POSTCARD_ROTATED"}, {83, "A6_ROTATED"},
    {88, "B6_JIS"}, {89, "B6_JIS_ROTATED"}, {90, "12X11"}, {93, "P16K"}, {94, "P32K"}, {95, "P32KBIG"},
    {96, "PENV_1"}, {97, "PENV_2"}, {98, "PENV_3"}, {99, "PENV_4"}, {100, "PENV_5"}, {101, "PENV_6"},
    {102, "PENV_7"}, {103, "PENV_8"}, {104, "PENV_9"}, {105, "PENV_10"}, {109, "PENV_1_ROTATED"},
    {110, "PENV_2_ROTATED"}, {111, "PENV_3_ROTATED"}, {112, "PENV_4_ROTATED"}, {113, "PENV_5_ROTATED"},
    {114, "PENV_6_ROTATED"}, {115, "PENV_7_ROTATED"}, {116, "PENV_8_ROTATED"}, {117, "PENV_9_ROTATED"},
    {118, "PENV_10_ROTATED"}};

constexpr TCodeName BinNames[] = {{1, "Upper"},   {2, "Lower"},           {3, "Middle"},        {4, "Manual"},
                                  {5, "Envelope"}, {6, "Envelope Manual"}, {7, "Auto"},          {8, "Tractor"},
                                  {9, "Small Format"}, {10, "Large Format"}, {11, "Large Capacity"},
                                  {14, "Cassette"}, {15, "Form Source"}};

} // namespace

QString TQelPrinterInfo::GetPaperName(Integer Value) {
  if (Value >= 1 && Value <= 26) return QString::fromLatin1(FirstPaperNames[Value - 1]);
  if (Value == DMPAPER_USER) return QStringLiteral("Custom");
  for (const TCodeName& row : LaterPaperNames)
    if (row.Code == Value) return QString::fromLatin1(row.Name);
  // An unknown code cannot be told from Letter by the result.
  return QStringLiteral("Letter");
}

QString TQelPrinterInfo::GetBinName(Integer Value) {
  // Numbers missing from the table, such as 12, fall through to the numbered text below.
  for (const TCodeName& row : BinNames)
    if (row.Code == Value) return QString::fromLatin1(row.Name);
  return QStringLiteral("Override Bin #") + QString::number(Value);
}

// ---- TQelPrinterSettings ----

void TQelPrinterSettings::Assign(const TQelPrinterSettings* source) {
  if (!source || source == this) return;
  FValues = source->FValues;
  FFlags = source->FFlags;
  FFormName = source->FFormName;
  FCustomPaperSize = source->FCustomPaperSize;
}

// Gives 0 for an index out of range as well as for a stored zero, so whether a value was set has
// to be asked of the flags.
Integer TQelPrinterSettings::GetPSProperty(TQelPrintSettings index) const {
  return index >= 0 && index < ValueCount ? FValues[static_cast<size_t>(index)] : 0;
}

void TQelPrinterSettings::SetPSProperty(TQelPrintSettings index, Integer value) {
  if (index < 0 || index >= ValueCount) return;
  FValues[static_cast<size_t>(index)] = value;
  // The flag is what makes SetValues prefer this value to the printer's default, even when the
  // value is 0.
  FFlags[static_cast<size_t>(index)] = true;
}

// An empty name is flagged too; SetValues then enters its paper search but goes on by number.
void TQelPrinterSettings::SetFormName(const QString& v) {
  FFormName = v;
  FFlags[apsFormName] = true;
}

void TQelPrinterSettings::GetValues() {
  TQelPrinterInfo info;
  info.GetDeviceMode(false);
  const DEVMODEW* dm = info.DeviceMode;
  if (!dm) return;
  const TQelPaper* paper = nullptr;
  const auto take = [&](DWORD field, TQelPrintSettings index, SHORT value) {
    // Members the driver does not mark in dmFields are skipped, so their values and flags stay as
    // they were.
    if (dm->dmFields & field) SetPSProperty(index, value);
  };
  take(DM_ORIENTATION, apsOrientation, dm->dmOrientation);
  if (dm->dmFields & DM_PAPERSIZE) {
    SetPSProperty(apsPaperSize, dm->dmPaperSize);
    // While a cache entry is being built, this info object has empty lists, so no paper is found
    // and the length and width below are not set.
    paper = info.GetPaperByNum(dm->dmPaperSize);
  }
  if (dm->dmFields & DM_FORMNAME) {
    // Stored without its flag: a name read from the printer is a fallback for SetValues, not a
    // request.
    FFormName = DevModeFormName(*dm);
    // A form name the driver does not list must not lose the paper found by its number.
    if (const TQelPaper* byName = info.GetPaperByName(FFormName)) paper = byName;
  }
  take(DM_SCALE, apsScale, dm->dmScale);
  take(DM_COPIES, apsCopies, dm->dmCopies);
  take(DM_DEFAULTSOURCE, apsDefaultSource, dm->dmDefaultSource);
  take(DM_PRINTQUALITY, apsPrintQuality, dm->dmPrintQuality);
  take(DM_COLOR, apsColor, dm->dmColor);
  take(DM_DUPLEX, apsDuplex, dm->dmDuplex);
  take(DM_YRESOLUTION, apsYResolution, dm->dmYResolution);
  take(DM_TTOPTION, apsTTOption, dm->dmTTOption);
  take(DM_COLLATE, apsCollate, dm->dmCollate);
  if (paper) {
    if (paper->PaperNum == DMPAPER_USER) {
      FCustomPaperSize = true;
      take(DM_PAPERLENGTH, apsPaperLength, dm->dmPaperLength);
      take(DM_PAPERWIDTH, apsPaperWidth, dm->dmPaperWidth);
    } else if (Orientation() == DMORIENT_PORTRAIT) {
      SetPaperLength(paper->PaperSize.y);
      SetPaperWidth(paper->PaperSize.x);
    } else {
      SetPaperLength(paper->PaperSize.x);
      SetPaperWidth(paper->PaperSize.y);
    }
  }
  info.ReleaseDeviceMode();
}

void TQelPrinterSettings::SetValues(Boolean Reset) {
  TQelPrinterInfo info;
  // Releases the device mode on each way out, including the early return and an exception.
  struct TRelease {
    TQelPrinterInfo& Info;
    ~TRelease() { Info.ReleaseDeviceMode(); }
  } release{info};
  info.GetDeviceMode(Reset);
  DEVMODEW* dm = info.DeviceMode;
  if (!dm) return;
  const TQelPrinterSettings& defaults = info.PrinterSettings();
  // This object's value when flagged, else the printer's default when that is flagged.
  const auto available = [&](TQelPrintSettings index, Integer& value) {
    if (FFlags[index]) {
      value = GetPSProperty(index);
      return true;
    }
    if (defaults.Flag(index)) {
      value = defaults.GetPSProperty(index);
      return true;
    }
    return false;
  };
  const auto put = [&](DWORD field, SHORT& target, Integer value) {
    // The bit and the member are set together because a driver heeds only the members marked in
    // dmFields.
    dm->dmFields |= field;
    target = static_cast<SHORT>(value);
  };
  // Shared by the steps below; each reads it only after available has returned true and filled it.
  Integer v = 0;
  if (available(apsOrientation, v) && (v == 1 || v == 2)) put(DM_ORIENTATION, dm->dmOrientation, v);

  // Without a paper size or form name set here, the printer's paper is left alone, even if the
  // defaults hold one. Otherwise the search goes from strict to loose: the form name set here, the
  // number, the words of the number's standard name, and last the form name once more, which may
  // be the default one.
  if (FFlags[apsPaperSize] || FFlags[apsFormName]) {
    const TQelPaper* paper = nullptr;
    QString text;
    if (FFlags[apsFormName]) {
      text = FFormName;
      if (!text.isEmpty()) paper = info.GetPaperByName(text);
    } else {
      text = defaults.FormName();
    }
    Integer size = 0;
    const bool sizeAvailable = available(apsPaperSize, size);
    if (!paper && sizeAvailable) paper = info.GetPaperByNum(size);
    if (!paper && sizeAvailable) paper = info.FindPaperByName(TQelPrinterInfo::GetPaperName(size));
    if (!paper && !text.isEmpty()) paper = info.GetPaperByName(text);
    // A paper that cannot be found leaves the printer's own choice in place.
    if (paper) {
      // Both bits are cleared first so that an old form name cannot remain beside a new number.
      dm->dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME);
      if (FFlags[apsFormName] && QelWinVersion() == awvWinNT) {
        dm->dmFields |= DM_FORMNAME;
        SetDevModeFormName(*dm, paper->PaperName);
      }
      // Writes the number from the driver's list, which can differ from the one asked for when the
      // paper was found by name.
      put(DM_PAPERSIZE, dm->dmPaperSize, paper->PaperNum);
      if (paper->PaperNum == DMPAPER_USER || FCustomPaperSize) {
        if (available(apsPaperLength, v)) put(DM_PAPERLENGTH, dm->dmPaperLength, v);
        if (available(apsPaperWidth, v)) put(DM_PAPERWIDTH, dm->dmPaperWidth, v);
      }
    }
  }
  if (available(apsScale, v)) put(DM_SCALE, dm->dmScale, v);
  if (available(apsCopies, v)) put(DM_COPIES, dm->dmCopies, v);
  // A tray the driver does not list is not written; a tray found by name is written with the
  // driver's number.
  if (available(apsDefaultSource, v))
    if (const TQelBinInfo* bin = info.FindBinByNum(v)) put(DM_DEFAULTSOURCE, dm->dmDefaultSource, bin->binNumber);
  // Only the four negative quality levels are written; a resolution such as 600 read by GetValues
  // is not passed on.
  if (available(apsPrintQuality, v) && v >= -4 && v <= -1) put(DM_PRINTQUALITY, dm->dmPrintQuality, v);
  if (available(apsColor, v) && (v == 1 || v == 2)) put(DM_COLOR, dm->dmColor, v);
  if (available(apsDuplex, v)) put(DM_DUPLEX, dm->dmDuplex, v);
  if (available(apsTTOption, v) && info.TrueType > 0) put(DM_TTOPTION, dm->dmTTOption, v);
  if (available(apsCollate, v)) put(DM_COLLATE, dm->dmCollate, v);

  TPrinter& p = Printer();
  // During a job the open device context has to be told of the changes. The pen, brush and font in
  // use are exchanged for stock objects before the reset and selected again afterwards, so drawing
  // goes on with the same ones.
  if (p.Printing()) {
    const HDC dc = p.Handle();
    const HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ResetDCW(dc, dm);
    SelectObject(dc, font);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
  }
}

} // namespace qel
