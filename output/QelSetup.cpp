#include "output/QelSetup.h"

#include "output/QelFile.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStreams.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qel {

using namespace QelLE;

void TQelPrinterSetup::Assign(const TQelPrinterSetup* source) {
  if (!source || source == this) return;
  FOrientation = source->FOrientation;
  FPaperSize = source->FPaperSize;
  FLength = source->FLength;
  FWidth = source->FWidth;
  FScale = source->FScale;
  FCopies = source->FCopies;
  FSource = source->FSource;
  FPrintQuality = source->FPrintQuality;
  FColor = source->FColor;
  FDuplex = source->FDuplex;
  FYResolution = source->FYResolution;
  FTTOption = source->FTTOption;
  FCollatedCopies = source->FCollatedCopies;
  FFormName = source->FFormName;
  FPrintSet = source->FPrintSet;
}

void TQelPrinterSetup::SetLength(Double v) {
  if (FLength == v) return;
  FLength = v;
  FPrintSet[apsPaperLength] = true;
}

void TQelPrinterSetup::SetWidth(Double v) {
  if (FWidth == v) return;
  FWidth = v;
  FPrintSet[apsPaperWidth] = true;
}

void TQelPrinterSetup::SetCollatedCopies(Boolean v) {
  if (FCollatedCopies == v) return;
  FCollatedCopies = v;
  FPrintSet[apsCollate] = true;
}

void TQelPrinterSetup::SetFormName(const QString& v) {
  if (FFormName == v) return;
  FFormName = v;
  FPrintSet[apsFormName] = true;
}

void TQelPrinterSetup::SetPrintInfo(const TQelFilePrinterInfo& p) {
  FOrientation = p.Orientation;
  FPaperSize = p.PaperSize;
  FLength = p.Length;
  FWidth = p.Width;
  FScale = p.Scale;
  FCopies = p.Copies;
  FSource = p.Source;
  FPrintQuality = p.PrintQuality;
  FColor = p.Color;
  FDuplex = p.Duplex;
  FYResolution = p.YResolution;
  FTTOption = p.TTOption;
  FCollatedCopies = p.CollatedCopies;
  FPrintSet.fill(true);
}

void TQelPrinterSetup::GetPrintInfo(TQelFilePrinterInfo& p) const {
  p.Orientation = static_cast<Word>(FOrientation);
  p.PaperSize = static_cast<Word>(FPaperSize);
  p.Length = FLength;
  p.Width = FWidth;
  p.Scale = static_cast<Word>(FScale);
  p.Copies = static_cast<Word>(FCopies);
  p.Source = static_cast<Word>(FSource);
  p.PrintQuality = static_cast<SmallInt>(FPrintQuality);
  p.Color = static_cast<Word>(FColor);
  p.Duplex = static_cast<Word>(FDuplex);
  p.YResolution = static_cast<Word>(FYResolution);
  p.TTOption = static_cast<Word>(FTTOption);
  p.CollatedCopies = FCollatedCopies;
}

bool TQelPrinterSetup::IsEqual(const TQelPrinterSetup& ps) const {
  return IsRunningEqual(ps) && FScale == ps.FScale && FPrintQuality == ps.FPrintQuality &&
         FColor == ps.FColor && FYResolution == ps.FYResolution && FTTOption == ps.FTTOption;
}

bool TQelPrinterSetup::IsRunningEqual(const TQelPrinterSetup& ps) const {
  return FOrientation == ps.FOrientation && FPaperSize == ps.FPaperSize && FLength == ps.FLength &&
         FWidth == ps.FWidth && FCopies == ps.FCopies && FSource == ps.FSource && FDuplex == ps.FDuplex &&
         FCollatedCopies == ps.FCollatedCopies && FFormName == ps.FFormName;
}

// ---- the setup block

namespace {

// Lengths are stored as LongInt tenths of a millimetre; a value read from an old file may be
// anything a Double holds.
LongInt Tenths(Double inches) {
  const Double v = inches * 254;
  if (!std::isfinite(v)) return 0;
  return static_cast<LongInt>(Round(std::clamp<Double>(v, std::numeric_limits<LongInt>::min(),
                                                        std::numeric_limits<LongInt>::max())));
}

void AddWord(QByteArray& b, Word v) {
  Byte p[2];
  PutWord(p, v);
  b.append(reinterpret_cast<const char*>(p), 2);
}

void AddLong(QByteArray& b, LongInt v) {
  Byte p[4];
  PutLong(p, v);
  b.append(reinterpret_cast<const char*>(p), 4);
}

} // namespace

QByteArray TQelPrinterSetup::BlockBytes() const {
  QByteArray items;
  auto word = [&](TQelPrintSettings tag, Integer v, bool always) {
    if (!always && !FPrintSet[tag]) return;
    AddWord(items, static_cast<Word>(tag));
    AddWord(items, static_cast<Word>(v));
  };
  auto tenths = [&](TQelPrintSettings tag, Double inches) {
    if (!FPrintSet[tag]) return;
    AddWord(items, static_cast<Word>(tag));
    AddLong(items, Tenths(inches));
  };
  word(apsOrientation, FOrientation, true);
  word(apsPaperSize, FPaperSize, true);
  tenths(apsPaperLength, FLength);
  tenths(apsPaperWidth, FWidth);
  word(apsScale, FScale, false);
  word(apsCopies, FCopies, false);
  word(apsDefaultSource, FSource, true);
  word(apsPrintQuality, FPrintQuality, false);
  word(apsColor, FColor, false);
  word(apsDuplex, FDuplex, true);
  word(apsYResolution, FYResolution, false);
  word(apsTTOption, FTTOption, false);
  if (FPrintSet[apsCollate]) {
    AddWord(items, apsCollate);
    items.append(FCollatedCopies ? '\1' : '\0');
  }
  if (FPrintSet[apsFormName]) {
    // The count is a Word: a longer name could not be stored.
    const QString name = FFormName.left(0xFFFF);
    AddWord(items, apsFormName);
    AddWord(items, static_cast<Word>(name.size()));
    for (const QChar c : name) AddWord(items, c.unicode());
  }
  QByteArray block;
  block.reserve(6 + items.size());
  AddWord(block, QelRec::PrinterSetup);
  AddLong(block, static_cast<LongInt>(items.size()));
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
  s.Seek(0, soEnd);
  WriteToStream(s);
}

bool TQelPrinterSetup::ReadFromStream(TStream& stream) {
  Byte b[4] = {};
  if (stream.Read(b, 4) < 4) return false;
  const LongInt n = GetLong(b);
  if (n <= 0) return false;
  // The block never reaches beyond what the stream holds.
  const Int64 start = stream.Position();
  const Int64 end = start + std::min<Int64>(n, std::max<Int64>(0, stream.Size() - start));
  auto left = [&] { return end - stream.Position(); };
  auto readWord = [&](Word& w) {
    Byte p[2];
    if (left() < 2 || stream.Read(p, 2) != 2) return false;
    w = GetWord(p);
    return true;
  };
  for (;;) {
    Word tag = 0;
    if (!readWord(tag)) break;
    const auto value = static_cast<SmallInt>(tag);
    if ((value >= apsOrientation && value <= apsPaperSize) || (value >= apsScale && value <= apsTTOption)) {
      Word w = 0;
      if (!readWord(w)) break;
      const Integer v = static_cast<SmallInt>(w);
      switch (value) {
        case apsOrientation: SetOrientation(v); break;
        case apsPaperSize: SetPaperSize(v); break;
        case apsScale: SetScale(v); break;
        case apsCopies: SetCopies(v); break;
        case apsDefaultSource: SetSource(v); break;
        case apsPrintQuality: SetPrintQuality(v); break;
        case apsColor: SetColor(v); break;
        case apsDuplex: SetDuplex(v); break;
        case apsYResolution: SetYResolution(v); break;
        case apsTTOption: SetTTOption(v); break;
        default: break;
      }
    } else if (value == apsPaperLength || value == apsPaperWidth) {
      Byte p[4];
      if (left() < 4 || stream.Read(p, 4) != 4) break;
      const Double inches = GetLong(p) / 254.0;
      if (value == apsPaperLength)
        SetLength(inches);
      else
        SetWidth(inches);
    } else if (value == apsCollate) {
      Byte c = 0;
      if (left() < 1 || stream.Read(&c, 1) != 1) break;
      FCollatedCopies = c != 0;
      FPrintSet[apsCollate] = true;
    } else if (value == apsFormName) {
      Word count = 0;
      if (!readWord(count)) break;
      const Int64 chars = std::min<Int64>(count, left() / 2);
      QString name(static_cast<qsizetype>(chars), Qt::Uninitialized);
      for (Int64 i = 0; i < chars; ++i) {
        Word c = 0;
        readWord(c);
        name[static_cast<qsizetype>(i)] = QChar(c);
      }
      FFormName = name;
      FPrintSet[apsFormName] = true;
    } else {
      // A tag this reader does not know: the block's length still says where the next record is.
      break;
    }
  }
  stream.Seek(end, soBeginning);
  return true;
}

bool TQelPrinterSetup::ReadFromQelFile(TQelQelFile& af) { return ReadFromStream(PageData(af)); }

} // namespace qel
