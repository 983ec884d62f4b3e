/*
 * Carries one set of printer values between the setup object, a tagged byte block in the page data
 * and the current printer's settings. Lengths are inches in the object but tenths of a millimetre
 * in the block and the printer settings. A flag for each value records that it was given; the
 * flags decide which optional items are written and which values are handed to the printer.
 * SetDataWith hands over the flagged values and then reads everything back, so with a printer
 * present the object ends up holding what the printer settings report.
 */
#include "output/QelSetup.h"

#include "output/QelFile.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStreams.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qel {

TQelPrinterSetup::TQelPrinterSetup() : FPrinterSettings(std::make_unique<TQelPrinterSettings>()) {}

TQelPrinterSetup::~TQelPrinterSetup() = default;

// The print-area margins are not copied; GetData fills them from the printer.
void TQelPrinterSetup::Assign(const TQelPrinterSetup* source) {
  if (!source || source == this) return;
  FPrinterSettings->Assign(source->FPrinterSettings.get());
  FValues = source->FValues;
  FFormName = source->FFormName;
  FPrintSet = source->FPrintSet;
}

void TQelPrinterSetup::SetLength(Double v) {
  // An equal value returns before the flag is set, so storing 11.0 over 11.0 does not mark the
  // length as given. The comparison is exact, with no tolerance.
  if (FValues.Length == v) return;
  FValues.Length = v;
  FPrintSet[apsPaperLength] = true;
}

void TQelPrinterSetup::SetWidth(Double v) {
  if (FValues.Width == v) return;
  FValues.Width = v;
  FPrintSet[apsPaperWidth] = true;
}

void TQelPrinterSetup::SetCollatedCopies(Boolean v) {
  if (FValues.CollatedCopies == v) return;
  FValues.CollatedCopies = v;
  FPrintSet[apsCollate] = true;
}

void TQelPrinterSetup::SetFormName(const QString& v) {
  if (FFormName == v) return;
  FFormName = v;
  FPrintSet[apsFormName] = true;
}

// Flags everything, so the next block carries every item, including the form name with whatever
// text it holds now.
void TQelPrinterSetup::SetPrintInfo(const TQelFilePrinterInfo& p) {
  FValues.AssignValues(p);
  FPrintSet.fill(true);
}

void TQelPrinterSetup::GetPrintInfo(TQelFilePrinterInfo& p) const { p.AssignValues(FValues); }

bool TQelPrinterSetup::IsEqual(const TQelPrinterSetup& ps) const {
  const auto& a = FValues;
  const auto& b = ps.FValues;
  return IsRunningEqual(ps) && a.Scale == b.Scale && a.PrintQuality == b.PrintQuality && a.Color == b.Color &&
         a.YResolution == b.YResolution && a.TTOption == b.TTOption;
}

// Leaves out scale, print quality, colour, Y resolution and the TrueType option, which IsEqual
// adds. Lengths must match exactly: 8.27 inches is stored as 2101 tenths and comes back as about
// 8.2717, so a setup can differ from its own stored copy. The flags play no part.
bool TQelPrinterSetup::IsRunningEqual(const TQelPrinterSetup& ps) const {
  const auto& a = FValues;
  const auto& b = ps.FValues;
  return a.Orientation == b.Orientation && a.PaperSize == b.PaperSize && a.Length == b.Length &&
         a.Width == b.Width && a.Copies == b.Copies && a.Source == b.Source && a.Duplex == b.Duplex &&
         a.CollatedCopies == b.CollatedCopies && FFormName == ps.FFormName;
}

// ---- the setup block

namespace {

// Lengths are stored as LongInt tenths of a millimetre; a value read from an old file may be
// anything a Double holds.
LongInt Tenths(Double inches) {
  // An inch is 254 tenths of a millimetre, so 8.5 inches gives 2159 and 11 inches gives 2794.
  const Double v = inches * 254;
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (!std::isfinite(v)) return 0;
  return static_cast<LongInt>(Round(std::clamp<Double>(v, std::numeric_limits<LongInt>::min(),
                                                        std::numeric_limits<LongInt>::max())));
}

} // namespace

// Orientation, paper size, source and duplex are written whatever their flags say; the other items
// need theirs. The items are collected first because their byte count goes in front of them. With
// no flags set, four items of 4 bytes make 16, and the block is 22 bytes long.
QByteArray TQelPrinterSetup::BlockBytes() const {
  QByteArray items;
  auto word = [&](TQelPrintSettings tag, Integer v, bool always) {
    if (!always && !FPrintSet[tag]) return;
    AppendLE<Word>(items, static_cast<Word>(tag));
    // Keeps the low 16 bits. The reader widens them as a signed value, so -4 is stored as 0xFFFC
    // and comes back as -4.
    AppendLE<Word>(items, static_cast<Word>(v));
  };
  auto tenths = [&](TQelPrintSettings tag, Double inches) {
    if (!FPrintSet[tag]) return;
    AppendLE<Word>(items, static_cast<Word>(tag));
    AppendLE<LongInt>(items, Tenths(inches));
  };
  word(apsOrientation, FValues.Orientation, true);
  word(apsPaperSize, FValues.PaperSize, true);
  tenths(apsPaperLength, FValues.Length);
  tenths(apsPaperWidth, FValues.Width);
  word(apsScale, FValues.Scale, false);
  word(apsCopies, FValues.Copies, false);
  word(apsDefaultSource, FValues.Source, true);
  word(apsPrintQuality, FValues.PrintQuality, false);
  word(apsColor, FValues.Color, false);
  word(apsDuplex, FValues.Duplex, true);
  word(apsYResolution, FValues.YResolution, false);
  word(apsTTOption, FValues.TTOption, false);
  // Collate takes one byte, not a Word. Items carry no length of their own, so the size used here
  // must match the one QelReadSetupItems expects for the tag.
  if (FPrintSet[apsCollate]) {
    AppendLE<Word>(items, static_cast<Word>(apsCollate));
    items.append(FValues.CollatedCopies ? '\1' : '\0');
  }
  if (FPrintSet[apsFormName]) {
    // The count is a Word: a longer name could not be stored.
    const QString name = FFormName.left(0xFFFF);
    AppendLE<Word>(items, static_cast<Word>(apsFormName));
    AppendLE<Word>(items, static_cast<Word>(name.size()));
    for (const QChar c : name) AppendLE<Word>(items, c.unicode());
  }
  QByteArray block;
  // Six bytes for the record code (Word) and the byte count (LongInt).
  block.reserve(6 + items.size());
  AppendLE<Word>(block, QelRec::PrinterSetup);
  AppendLE<LongInt>(block, static_cast<LongInt>(items.size()));
  block.append(items);
  return block;
}

void TQelPrinterSetup::WriteToStream(TStream& stream) const { stream.WriteBytes(BlockBytes()); }

namespace {
// The page data of a file in which no document was begun or loaded does not exist.
TStream& PageData(const TQelQelFile& af) {
  TStream* s = af.Stream();
  if (!s) throw EQelFileError(QString::fromLatin1(QelFileMsg::NoDocument));
  return *s;
}
} // namespace

void TQelPrinterSetup::WriteToQelFile(TQelQelFile& af) const {
  TStream& s = PageData(af);
  // Records are appended, wherever the stream stood before.
  s.Seek(0, soEnd);
  WriteToStream(s);
}

// Expects the stream just behind the byte count and reads tag after tag until the block ends, an
// item is cut short or a tag is unknown. Complete items read before that point are kept.
TQelSetupItems QelReadSetupItems(TStream& stream, LongInt n) {
  TQelSetupItems result;
  if (n <= 0) return result;
  const Int64 start = stream.Position();
  // Limits the block to what the stream holds: a count of 100 with 40 bytes left ends after 40.
  const Int64 end = start + std::min<Int64>(n, std::max<Int64>(0, stream.Size() - start));
  auto left = [&] { return end - stream.Position(); };
  auto readWord = [&](Word& w) {
    Byte p[2];
    if (left() < 2 || stream.Read(p, 2) != 2) return false;
    w = GetLE<Word>(p);
    return true;
  };
  for (;;) {
    Word tagWord = 0;
    if (!readWord(tagWord)) break;
    // Read as signed, so 0xFFFF becomes -1 and is caught by the range test before the cast to the
    // enumeration.
    const auto tag = static_cast<SmallInt>(tagWord);
    if (tag < 0 || tag >= QelPrintSettingsCount) {
      // The block's length still says where the next record is.
      result.Unknown = true;
      result.UnknownTag = tag;
      // The size of an unknown item cannot be told from its tag, so nothing after it can be read
      // either.
      break;
    }
    TQelSetupItem item;
    item.Tag = static_cast<TQelPrintSettings>(tag);
    if (tag == apsPaperLength || tag == apsPaperWidth) {
      Byte p[4];
      if (left() < 4 || stream.Read(p, 4) != 4) break;
      item.Value = GetLE<LongInt>(p);
    } else if (tag == apsCollate) {
      Byte c = 0;
      if (left() < 1 || stream.Read(&c, 1) != 1) break;
      item.Value = c != 0 ? 1 : 0;
    } else if (tag == apsFormName) {
      Word count = 0;
      if (!readWord(count)) break;
      // A name that claims more than the block holds is cut: a count of 50 with 20 bytes left
      // gives 10 characters.
      const Int64 chars = std::min<Int64>(count, left() / 2);
      item.Text = QString(static_cast<qsizetype>(chars), Qt::Uninitialized);
      for (Int64 i = 0; i < chars; ++i) {
        Word c = 0;
        readWord(c);
        item.Text[static_cast<qsizetype>(i)] = QChar(c);
      }
    } else {
      Word w = 0;
      if (!readWord(w)) break;
      item.Value = static_cast<SmallInt>(w);
    }
    result.Items.push_back(std::move(item));
  }
  // Every way out of the loop ends here, so the stream stands behind the block even when items
  // were left unread.
  stream.Seek(end, soBeginning);
  return result;
}

// The record code must already have been read; the first four bytes here are the count. Returns
// false for a missing, zero or negative count, but true when the items broke off early, since
// those read before still apply. Values without an item stay as they were.
bool TQelPrinterSetup::ReadFromStream(TStream& stream) {
  Byte b[4] = {};
  if (stream.Read(b, 4) < 4) return false;
  const LongInt n = GetLE<LongInt>(b);
  if (n <= 0) return false;
  for (const TQelSetupItem& item : QelReadSetupItems(stream, n).Items) {
    const auto v = static_cast<Integer>(item.Value);
    switch (item.Tag) {
      case apsOrientation: SetOrientation(v); break;
      case apsPaperSize: SetPaperSize(v); break;
      // Turns tenths back into inches: 2794 / 254 = 11.0.
      case apsPaperLength: SetLength(item.Value / 254.0); break;
      case apsPaperWidth: SetWidth(item.Value / 254.0); break;
      case apsScale: SetScale(v); break;
      case apsCopies: SetCopies(v); break;
      case apsDefaultSource: SetSource(v); break;
      case apsPrintQuality: SetPrintQuality(v); break;
      case apsColor: SetColor(v); break;
      case apsDuplex: SetDuplex(v); break;
      case apsYResolution: SetYResolution(v); break;
      case apsTTOption: SetTTOption(v); break;
      case apsCollate:
        // Collate and the form name are stored directly, so they are flagged even when the value
        // is unchanged.
        FValues.CollatedCopies = item.Value != 0;
        FPrintSet[apsCollate] = true;
        break;
      case apsFormName:
        FFormName = item.Text;
        FPrintSet[apsFormName] = true;
        break;
    }
  }
  return true;
}

// Reads from wherever the page data stands now; unlike WriteToQelFile it does not seek first.
bool TQelPrinterSetup::ReadFromQelFile(TQelQelFile& af) { return ReadFromStream(PageData(af)); }

// ---- the printer side

void TQelPrinterSetup::CopyToPrinterSettings() {
  // Values without a flag are not touched, which leaves SetValues to use the printer's defaults
  // for them where it has any.
  TQelPrinterSettings& ps = *FPrinterSettings;
  if (FPrintSet[apsOrientation]) ps.SetOrientation(FValues.Orientation);
  if (FPrintSet[apsPaperSize]) ps.SetPaperSize(FValues.PaperSize);
  if (FPrintSet[apsPaperLength]) ps.SetPaperLength(Tenths(FValues.Length));
  if (FPrintSet[apsPaperWidth]) ps.SetPaperWidth(Tenths(FValues.Width));
  if (FPrintSet[apsScale]) ps.SetScale(FValues.Scale);
  if (FPrintSet[apsCopies]) ps.SetCopies(FValues.Copies);
  if (FPrintSet[apsDefaultSource]) ps.SetDefaultSource(FValues.Source);
  if (FPrintSet[apsPrintQuality]) ps.SetPrintQuality(FValues.PrintQuality);
  if (FPrintSet[apsColor]) ps.SetColor(FValues.Color);
  if (FPrintSet[apsDuplex]) ps.SetDuplex(FValues.Duplex);
  if (FPrintSet[apsYResolution]) ps.SetYResolution(FValues.YResolution);
  if (FPrintSet[apsTTOption]) ps.SetTTOption(FValues.TTOption);
  if (FPrintSet[apsFormName]) ps.SetFormName(FFormName);
}

void TQelPrinterSetup::CopyFromPrinterSettings() {
  // Writes the fields directly, not through the setters, so values reported by the printer are not
  // flagged as given.
  const TQelPrinterSettings& ps = *FPrinterSettings;
  FValues.Orientation = ps.Orientation();
  FValues.PaperSize = ps.PaperSize();
  FValues.Length = ps.PaperLength() / 254.0;
  FValues.Width = ps.PaperWidth() / 254.0;
  // If either length is missing or not positive, both are replaced with US Letter, so one default
  // never mixes with one reported length.
  if (!(FValues.Length > 0) || !(FValues.Width > 0)) {
    FValues.Length = 11.0;
    FValues.Width = 8.5;
  }
  FValues.Scale = ps.Scale();
  FValues.Copies = ps.Copies();
  FValues.Source = ps.DefaultSource();
  FValues.PrintQuality = ps.PrintQuality();
  FValues.Color = ps.Color();
  FValues.Duplex = ps.Duplex();
  FValues.YResolution = ps.YResolution();
  FValues.TTOption = ps.TTOption();
  FFormName = ps.FormName();
}

// The order matters: GetData overwrites the values, so they must be handed over first. Without a
// printer the values are only copied to the settings object and stay unchanged here.
void TQelPrinterSetup::SetDataWith(Boolean reset) {
  CopyToPrinterSettings();
  if (QelGetPrinterCount() > 0) FPrinterSettings->SetValues(reset);
  GetData();
}

void TQelPrinterSetup::GetData() {
  if (QelGetPrinterCount() == 0) return;
  FPrinterSettings->GetValues();
  CopyFromPrinterSettings();
  const HDC dc = Printer().Handle();
  const Double ppiX = GetDeviceCaps(dc, LOGPIXELSX);
  const Double ppiY = GetDeviceCaps(dc, LOGPIXELSY);
  // Returning here avoids a division by zero and leaves the earlier margins in place.
  if (ppiX <= 0 || ppiY <= 0) return;
  const Double offX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  const Double offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  FLeftPrintArea = offX / ppiX;
  FTopPrintArea = offY / ppiY;
  // What remains of the sheet after the left offset and the printable width. A sheet 5100 pixels
  // wide with offset 100 and 4900 printable at 600 per inch leaves 100 / 600, about 0.167 inch.
  FRightPrintArea = (GetDeviceCaps(dc, PHYSICALWIDTH) - offX - GetDeviceCaps(dc, HORZRES)) / ppiX;
  FBottomPrintArea = (GetDeviceCaps(dc, PHYSICALHEIGHT) - offY - GetDeviceCaps(dc, VERTRES)) / ppiY;
}

Integer TQelPrinterSetup::PrinterCount() const {
  // An empty device entry means no default printer is set, and that counts as no printers even if
  // some are listed.
  if (GetProfileString(QStringLiteral("windows"), QStringLiteral("device"), QString()).isEmpty()) return 0;
  return QelGetPrinterCount();
}

// Asked of the printer's device context on each call; no value is kept here.
Integer TQelPrinterSetup::PixelsPerInchX() const { return GetDeviceCaps(Printer().Handle(), LOGPIXELSX); }

Integer TQelPrinterSetup::PixelsPerInchY() const { return GetDeviceCaps(Printer().Handle(), LOGPIXELSY); }

} // namespace qel
