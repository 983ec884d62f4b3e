/*
 * Rebuilds a document in memory from a stream and supplies the primitives that decode its page
 * records. ReadFile takes the parts in stored order: header, info, printer setup, user stream,
 * page offsets, object table, and the remaining bytes as page data in FStream. The version is
 * decoded first because it decides the size or encoding of several later parts, and ReadString
 * still consults it after loading. The primitives read little-endian values at the current
 * position and advance it, so they must follow a record's field order.
 */
#include "output/QelFile.h"

#include "output/QelFile_p.h"
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlEndian.h"

#include <algorithm>
#include <limits>

namespace qel {

using namespace QelFilePrivate;

namespace {
[[noreturn]] void ReadFail() { throw EReadError(QString::fromLatin1(RtlMsg::ReadError)); }
} // namespace

// ---- loading

void TQelQelFile::LoadFromFile(const QString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TQelQelFile::LoadFromStream(TStream& LoadStream) {
  // Both containers must exist before ReadFile, which fills them directly. If it throws, Clear
  // runs again before the exception goes on to the caller.
  if (FStream || FObjects) Clear();
  FStream = std::make_unique<TQelStream>();
  FObjects = std::make_unique<std::vector<std::unique_ptr<TQelQelFileObject>>>();
  try {
    ReadFile(LoadStream);
  } catch (...) {
    Clear();
    throw;
  }
  FPercentDone = 100;
}

void TQelQelFile::ReadFile(TStream& in) {
  in.Seek(0, soBeginning);
  Byte buf[TQelFileHeader::RecordSize];
  std::size_t got = ReadUpTo(in, buf, TQelFileHeader::RecordSize);
  QelFileHeader = TQelFileHeader::Decode(buf, got);
  if (QelFileHeader.Key != QelFileKey) throw EQelFileError(QString::fromLatin1(QelFileMsg::NotQelFile));
  const Single version = QelFileHeader.Version;
  if (version > 5.0f) throw EQelFileError(QString::fromLatin1(QelFileMsg::VersionNotSupported));
  if (version < 5.0f) {
    // The older header is shorter: everything after it is read from its end.
    const auto ansi = TQelAnsiFileHeader::Decode(buf, std::min(got, TQelAnsiFileHeader::RecordSize));
    FDescription = ansi.DescriptionText();
    QelFileHeader.SetDescriptionText(FDescription);
    in.Seek(static_cast<Int64>(TQelAnsiFileHeader::RecordSize), soBeginning);
  } else {
    FDescription = QelFileHeader.DescriptionText();
  }

  got = ReadUpTo(in, buf, TQelFileInfo::RecordSize);
  QelFileInfo = TQelFileInfo::Decode(buf, got);

  if (version < 4.0f) {
    // Before version 3 the record is one byte shorter and carries no collation flag, so the flag
    // is set to true by hand below.
    const std::size_t size = version < 3.0f ? TQelFilePrinterInfo::RecordSize - 1 : TQelFilePrinterInfo::RecordSize;
    got = ReadUpTo(in, buf, size);
    QelFilePrinterInfo = TQelFilePrinterInfo::Decode(buf, std::min(got, size));
    if (version < 3.0f) QelFilePrinterInfo.CollatedCopies = true;
    FQelPrinterSetup->SetPrintInfo(QelFilePrinterInfo);
  } else {
    // These two bytes are the record code. ReadFromStream starts behind it, just as in
    // GetPagePrinterInfo.
    ReadUpTo(in, buf, 2);
    FQelPrinterSetup->ReadFromStream(in);
  }

  got = ReadUpTo(in, buf, 4);
  // A stream that ends inside the four-byte count is taken to have no user data, whereas a count
  // larger than the bytes left is an error.
  const LongInt u = got == 4 ? GetLE<LongInt>(buf) : 0;
  FUserStream.Clear();
  if (u > 0) {
    if (u > in.Size() - in.Position()) ReadFail();
    CopyBlocks(in, FUserStream, u);
    FUserStream.SetPosition(0);
  }

  // Counts come from outside: never more entries than the stream has bytes for.
  const Int64 pages = std::clamp<Int64>(QelFileInfo.Pages, 0, std::max<Int64>(0, in.Size() - in.Position()) / 4);
  std::vector<LongInt> offsets(static_cast<std::size_t>(pages));
  for (auto& o : offsets) {
    ReadUpTo(in, buf, 4);
    o = GetLE<LongInt>(buf);
  }

  for (Integer i = 0; i < QelFileInfo.Objects; ++i) {
    if (in.Size() - in.Position() < 2) break;
    auto obj = std::make_unique<TQelQelFileObject>();
    ReadObjectEntry(in, *obj, version < 5.0f);  // an unknown code keeps its number
    FObjects->push_back(std::move(obj));
  }

  const Int64 rest = in.Size() - in.Position();
  // The offsets are checked only after this copy, since the size of the page data is not known
  // earlier.
  if (rest > 0) CopyBlocks(in, *FStream, rest);
  FStream->Seek(0, soBeginning);

  // A page that begins outside the page data is an empty page at its end.
  const Int64 dataSize = FStream->Size();
  for (const LongInt o : offsets)
    AddPagePosition(o < 0 || o > dataSize ? static_cast<Integer>(std::min<Int64>(dataSize, std::numeric_limits<LongInt>::max())) : o);
  // The stored counts give way to the number of entries really held, which can be lower when the
  // stream ends early.
  QelFileInfo.Pages = FPages.Count();
  QelFileInfo.Objects = static_cast<Word>(ObjectCount());
}

bool TQelQelFile::GetPagePrinterInfo(TQelPrinterSetup* APS, Integer Page) {
  if (!APS) return false;
  const Integer count = FPages.Count();
  // During recording, a document with fewer than two pages answers with the current setup and
  // false instead of reading its page data.
  if (count == 0 || !FStream || (FRunning && count < 2)) {
    APS->Assign(FQelPrinterSetup.get());
    return false;
  }
  const Int64 pos = FStream->Position();
  // The destructor puts the read position back on return and on an exception, so a query does not
  // disturb a reader halfway through a page.
  struct Restore {
    TQelStream* s;
    Int64 p;
    ~Restore() { s->Seek(p, soBeginning); }
  } restore{FStream.get(), pos};
  FStream->Seek(PagePos(ClampPage(*this, Page)), soBeginning);
  Byte code[2];
  if (ReadUpTo(*FStream, code, 2) < 2) return false;
  switch (GetLE<Word>(code)) {
    case QelRec::PrinterInfo: {
      TQelFilePrinterInfo pi;
      ReadPrinterInfo(pi);
      APS->SetPrintInfo(pi);
      return true;
    }
    case QelRec::PrinterSetup: return APS->ReadFromStream(*FStream);
    default: return false;
  }
}

// ---- reading primitives

void TQelQelFile::ReadType(Word& RecType) { ReadWord(RecType); }

void TQelQelFile::ReadWord(Word& W) {
  Byte b[2];
  DataStream().ReadBuffer(b, 2);
  W = GetLE<Word>(b);
}

void TQelQelFile::ReadSmallInt(Integer& I) {
  Word w = 0;
  ReadWord(w);
  // The cast restores the sign: 0xFFFF becomes -1, not 65535.
  I = static_cast<SmallInt>(w);
}

void TQelQelFile::ReadLongInt(LongInt& LI) {
  Byte b[4];
  DataStream().ReadBuffer(b, 4);
  LI = GetLE<LongInt>(b);
}

void TQelQelFile::ReadBoolean(Boolean& Value) {
  Byte b = 0;
  DataStream().ReadBuffer(&b, 1);
  Value = b != 0;
}

void TQelQelFile::ReadRect(RECT& Rect) {
  Integer v = 0;
  ReadSmallInt(v); Rect.left = v;
  ReadSmallInt(v); Rect.top = v;
  ReadSmallInt(v); Rect.right = v;
  ReadSmallInt(v); Rect.bottom = v;
}

void TQelQelFile::ReadString(QString& S) {
  const Single version = QelFileHeader.Version;
  // The stored count is in bytes, 16 bits wide before version 4 and 32 bits from then on. It is
  // cut to the bytes left in the stream, and zero or less gives an empty string.
  Int64 count = 0;
  if (version < 4.0f) {
    Integer n = 0;
    ReadSmallInt(n);
    count = n;
  } else {
    LongInt n = 0;
    ReadLongInt(n);
    count = n;
  }
  S.clear();
  if (count <= 0) return;
  TStream& s = DataStream();
  count = std::min(count, std::max<Int64>(0, s.Size() - s.Position()));
  const QByteArray bytes = s.ReadBytes(count);
  S = version < 5.0f ? Cp1252ToUnicode(bytes) : DecodeUtf16(bytes, false);
}

// Len counts UTF-16 units, so 3 asks for 6 bytes. The count that PChar fields store ahead of the
// text must already have been read by the caller.
void TQelQelFile::ReadPChar(QString& S, Integer Len) {
  S.clear();
  if (Len <= 0) return;
  TStream& s = DataStream();
  const Int64 bytes = std::min<Int64>(2 * static_cast<Int64>(Len), std::max<Int64>(0, s.Size() - s.Position()));
  S = DecodeUtf16(s.ReadBytes(bytes), false);
}

void TQelQelFile::ReadStream(TStream& S) {
  LongInt n = 0;
  ReadLongInt(n);
  if (n <= 0) return;
  TStream& s = DataStream();
  const Int64 count = std::min<Int64>(n, std::max<Int64>(0, s.Size() - s.Position()));
  if (count > 0) CopyBlocks(s, S, count);
}

void TQelQelFile::ReadPrinterInfo(TQelFilePrinterInfo& pi) {
  Byte b[TQelFilePrinterInfo::RecordSize];
  DataStream().ReadBuffer(b, sizeof b);
  pi = TQelFilePrinterInfo::Decode(b, sizeof b);
}

} // namespace qel
