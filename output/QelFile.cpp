/*
 * Holds what page sources and sinks share, the object table entries, and the holder that loads a
 * page file for a preview. TQelFiler checks the header key, makes a TQelQelFile and has it load
 * the stream; its Send methods pass a sink on to the held file, which calls the sink back with
 * itself. Page positions live in a deque and are reached through the pointers in FPages, so the
 * two must grow and be cleared together. Applications' record types are kept in a separate list
 * behind a mutex.
 */
#include "output/QelFile.h"

#include "output/QelFile_p.h"
#include "output/QelUtil.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace qel {

using namespace QelFilePrivate;

Boolean DuplexNewJob = false;

namespace QelFilePrivate {

std::size_t ReadUpTo(TStream& s, Byte* buf, std::size_t n) {
  // The buffer is cleared first, so a short read leaves zeros behind the bytes received: asking
  // for 8 with 3 left returns 3 and five zero bytes.
  std::memset(buf, 0, n);
  const Int64 got = s.Read(buf, static_cast<Int64>(n));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void CopyBlocks(TStream& from, TStream& to, Int64 count) {
  constexpr Int64 kCopyBlock = 1048576;
  // The count sizes the buffer and must not be negative. With 2500000 bytes the loop moves
  // 1048576, 1048576 and 402848.
  std::vector<char> buf(static_cast<std::size_t>(std::min(count, kCopyBlock)));
  while (count > 0) {
    const Int64 n = std::min(count, kCopyBlock);
    from.ReadBuffer(buf.data(), n);
    to.WriteBuffer(buf.data(), n);
    count -= n;
  }
}

bool ReadObjectEntry(TStream& s, TQelQelFileObject& entry, bool ansiFonts) {
  // Shared by all the record kinds below, so the TQelLogFont record must remain the largest of
  // them.
  Byte buf[TQelLogFont::RecordSize];
  // Only a missing code word gives false. A record cut short is still decoded from the bytes that
  // were there.
  if (ReadUpTo(s, buf, 2) < 2) return false;
  switch (GetLE<Word>(buf)) {
    case QelObjFont:
      if (ansiFonts) {
        const std::size_t got = ReadUpTo(s, buf, TQelAnsiLogFont::RecordSize);
        entry.LogFont = TQelAnsiLogFont::Decode(buf, got);
      } else {
        const std::size_t got = ReadUpTo(s, buf, TQelLogFont::RecordSize);
        entry.LogFont = TQelLogFont::Decode(buf, got);
      }
      entry.ObjectType = aotFont;
      break;
    case QelObjPen: {
      const std::size_t got = ReadUpTo(s, buf, TQelLogPen::RecordSize);
      entry.LogPen = TQelLogPen::Decode(buf, got);
      entry.ObjectType = aotPen;
      break;
    }
    case QelObjBrush: {
      const std::size_t got = ReadUpTo(s, buf, TQelLogBrush::RecordSize);
      entry.LogBrush = TQelLogBrush::Decode(buf, got);
      entry.ObjectType = aotBrush;
      break;
    }
    // An unknown code leaves the entry unchanged and counts as read, with just its two bytes
    // taken.
    default: break;
  }
  return true;
}

} // namespace QelFilePrivate

namespace {

std::mutex gRecTypesMutex;
// The entries are held by pointer, so what QelFindRecordType returned stays valid when a later
// registration makes the vector grow.
std::vector<std::unique_ptr<TQelRecType>>& RecTypes() {
  static std::vector<std::unique_ptr<TQelRecType>> list;
  return list;
}

} // namespace

// ---- TQelList

Pointer TQelList::Items(Integer spot) const {
  if (spot < 0 || spot >= FCount) TList::Error(spot);
  // Position 2345 is entry 345 of inner list 2.
  return FLists[static_cast<std::size_t>(spot / ChunkSize)][static_cast<std::size_t>(spot % ChunkSize)];
}

Integer TQelList::Add(Pointer item) {
  ++FCount;
  // The count already includes the new item: with 1000 items in one inner list it is 1001, so a
  // second list is begun. The product is taken in 64 bits to keep it from overflowing.
  if (static_cast<Int64>(FLists.size()) * ChunkSize < FCount) {
    FLists.emplace_back();
    FLists.back().reserve(ChunkSize);
  }
  FLists.back().push_back(item);
  return FCount - 1;
}

void TQelList::Clear() {
  FLists.clear();
  FCount = 0;
}

// ---- TQelFile

TQelFile::TQelFile() : FQelPrinterSetup(std::make_unique<TQelPrinterSetup>()) {}

TQelFile::~TQelFile() = default;

void TQelFile::LoadQelFile(TQelQelFile*) { throw EAbstractError(); }
void TQelFile::LoadPage(TQelQelFile*, Integer) { throw EAbstractError(); }
void TQelFile::LoadPages(TQelQelFile*, Integer, Integer) { throw EAbstractError(); }
void TQelFile::LoadFromFile(const QString&) { throw EAbstractError(); }
void TQelFile::LoadFromStream(TStream&) { throw EAbstractError(); }
void TQelFile::Send(TQelFile*) { throw EAbstractError(); }
void TQelFile::SendPage(TQelFile*, Integer) { throw EAbstractError(); }
void TQelFile::SendPages(TQelFile*, Integer, Integer) { throw EAbstractError(); }
void TQelFile::SaveToFile(const QString&) { throw EAbstractError(); }
void TQelFile::SaveToStream(TStream&) { throw EAbstractError(); }
void TQelFile::PlayPage(TQelDCHandle, Integer) { throw EAbstractError(); }

void TQelFile::Clear() {
  FStream.reset();
  // The pointers go before the positions they point to. Setup, scales and origin are kept.
  FPages.Clear();
  FPagePositions.clear();
}

Integer TQelFile::AddPagePosition(Integer pos) {
  // Adding at the end of a deque does not move its elements, so the addresses already in FPages
  // stay good; a vector would break them.
  FPagePositions.push_back(TQelPagePosition{pos});
  return FPages.Add(&FPagePositions.back());
}

Integer TQelFile::PagePos(Integer Page) const {
  // Page 1 is item 0; page 0 or one past the last raises the list's index error.
  return static_cast<const TQelPagePosition*>(FPages.Items(Page - 1))->Pos;
}

Integer TQelFile::ClampPage(const TQelQelFile& source, Integer Page) {
  // With 5 pages, asking for page 9 gives 5, or 4 while the source is running. The result is at
  // least 1 even for a source without pages, so it does not prove that the page exists.
  const Integer count = source.Pages().Count();
  if (source.Running()) {
    if (Page >= count) Page = count - 1;
  } else if (Page > count) {
    Page = count;
  }
  return Page < 1 ? 1 : Page;
}

// ---- TQelQelFileObject

namespace {
// Whether two records of one type are byte for byte equal in their first n stored bytes.
template <class T> bool SameBytes(const T& a, const T& b, std::size_t n) {
  // The stored forms are compared and not the structures, so padding between members cannot make
  // equal records differ.
  Byte x[T::RecordSize], y[T::RecordSize];
  a.Encode(x);
  b.Encode(y);
  return QelIsPCharEqual(x, y, static_cast<Integer>(n));
}
} // namespace

bool TQelQelFileObject::FontSame(const TQelLogFont& lf) const {
  return SameBytes(LogFont, lf, TQelLogFont::AttrSize) && LogFont.NameText() == lf.NameText();
}

bool TQelQelFileObject::PenSame(const TQelLogPen& lp) const {
  return SameBytes(LogPen, lp, TQelLogPen::RecordSize);
}

bool TQelQelFileObject::BrushSame(const TQelLogBrush& lb) const {
  return SameBytes(LogBrush, lb, TQelLogBrush::RecordSize);
}

QByteArray TQelQelFileObject::Bytes() const {
  // Room for the code word and the largest record. An empty entry leaves n at 0, and none of the
  // buffer is used.
  Byte buf[2 + TQelLogFont::RecordSize];
  std::size_t n = 0;
  switch (ObjectType) {
    case aotFont: PutLE<Word>(buf, QelObjFont); LogFont.Encode(buf + 2); n = 2 + TQelLogFont::RecordSize; break;
    case aotPen: PutLE<Word>(buf, QelObjPen); LogPen.Encode(buf + 2); n = 2 + TQelLogPen::RecordSize; break;
    case aotBrush: PutLE<Word>(buf, QelObjBrush); LogBrush.Encode(buf + 2); n = 2 + TQelLogBrush::RecordSize; break;
    case aotNone: break;
  }
  return QByteArray(reinterpret_cast<const char*>(buf), static_cast<qsizetype>(n));
}

void TQelQelFileObject::Write(TStream& Str) const {
  const QByteArray b = Bytes();
  if (!b.isEmpty()) Str.WriteBytes(b);
}

// Fonts are read in the current layout here, not the ANSI one. At the end of the stream the entry
// stays as it was.
void TQelQelFileObject::Read(TStream& Str) { ReadObjectEntry(Str, *this, false); }

// ---- TQelQelFile: life and state

TQelQelFile::TQelQelFile() {
  QelFileInfo.PixelsPerInchX = ScreenPixelsPerInch();
  QelFileInfo.PixelsPerInchY = ScreenPixelsPerInch();
}

TQelQelFile::~TQelQelFile() = default;

// The qel:: prefix reaches the function of the graphics layer; without it the method would call
// itself.
Word TQelQelFile::ScreenPixelsPerInch() { return static_cast<Word>(qel::ScreenPixelsPerInch()); }
void TQelQelFile::SetScreenPixelsPerInch(Word ppi) { qel::SetScreenPixelsPerInch(ppi); }

void TQelQelFile::Clear() {
  TQelFile::Clear();
  // These are indexes into the object table, with -1 for none, so they cannot outlive it. The
  // lookup by stored form is emptied below for the same reason.
  FCurrFont = FCurrPen = FCurrBrush = -1;
  FLastFont = FLastPen = FLastBrush = -1;
  FObjects.reset();
  FObjectIndex.clear();
  FIndexedObjects = 0;
  FUserStream.Clear();
}

TQelQelFileObject* TQelQelFile::Objects(Integer Index) const {
  // Without a table ObjectCount is 0, so any index raises here before the null table is touched.
  if (Index < 0 || Index >= ObjectCount()) TList::Error(Index);
  return (*FObjects)[static_cast<std::size_t>(Index)].get();
}

namespace {
// A paper size read from a file may be anything a Double holds.
Integer Pixels(Double v) {
  // A NaN would pass through the clamp below, and converting it to an integer is undefined, as it
  // is for a value out of range. An ordinary size of 8.5 at 96 pixels per inch gives 816.
  if (!std::isfinite(v)) return 0;
  return static_cast<Integer>(
      Round(std::clamp<Double>(v, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max())));
}
} // namespace

Integer TQelQelFile::PageWidth() const { return Pixels(PixelsPerInchX() * FQelPrinterSetup->Width()); }

Integer TQelQelFile::PageHeight() const { return Pixels(PixelsPerInchY() * FQelPrinterSetup->Length()); }

void TQelQelFile::SetUserStream(TStream& Value) {
  FUserStream.Clear();
  // Copies from the stream's current position to its end, not from its beginning. With nothing
  // left there, the user stream ends up empty.
  const Int64 n = Value.Size() - Value.Position();
  if (n > 0) CopyBlocks(Value, FUserStream, n);
}

TStream& TQelQelFile::DataStream() const {
  if (!FStream) throw EQelFileError(QString::fromLatin1(QelFileMsg::NoDocument));
  return *FStream;
}

// ---- sources and sinks

void TQelQelFile::Send(TQelFile* QelFile) {
  if (QelFile) QelFile->LoadQelFile(this);
}

void TQelQelFile::SendPage(TQelFile* QelFile, Integer Page) {
  if (QelFile) QelFile->LoadPage(this, Page);
}

void TQelQelFile::SendPages(TQelFile* QelFile, Integer StartPage, Integer EndPage) {
  if (QelFile) QelFile->LoadPages(this, StartPage, EndPage);
}

// ---- TQelFiler

void TQelFiler::SetQelFile(TQelFile* Value) {
  if (!Value) {
    // Detach: whoever else holds the file keeps it alive.
    (void)FQelFile.release();
    return;
  }
  // Setting the file already held must do nothing: reset would free it and keep the dead pointer.
  if (Value != FQelFile.get()) FQelFile.reset(Value);
}

void TQelFiler::LoadFromStream(TStream& Stream) {
  Byte buf[TQelFileHeader::RecordSize];
  const std::size_t got = ReadUpTo(Stream, buf, TQelFileHeader::RecordSize);
  // Checked before the held file is replaced, so a stream with another key leaves the preview's
  // file in place.
  if (TQelFileHeader::Decode(buf, got).Key != QelFileKey)
    throw EQelFileError(QString::fromLatin1(QelFileMsg::NotQelFile));
  auto file = std::make_unique<TQelQelFile>();
  TQelQelFile* raw = file.get();
  // The former file is freed here, before the new one is loaded. The call is virtual, so a derived
  // holder sees the new file while it is still empty.
  SetQelFile(file.release());
  Stream.Seek(0, soBeginning);
  try {
    raw->LoadFromStream(Stream);
  } catch (...) {
    // Frees the partly loaded file and leaves none held. SetQelFile with nil would only let go of
    // it and leak it.
    FQelFile.reset();
    throw;
  }
}

void TQelFiler::LoadFromFile(const QString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TQelFiler::SaveToFile(const QString& FileName) {
  if (FQelFile) FQelFile->SaveToFile(FileName);
}

void TQelFiler::SaveToStream(TStream& Stream) {
  if (FQelFile) FQelFile->SaveToStream(Stream);
}

void TQelFiler::Send(TQelFile* AF) {
  if (FQelFile) FQelFile->Send(AF);
}

void TQelFiler::SendPage(TQelFile* AF, Integer Page) {
  if (FQelFile) FQelFile->SendPage(AF, Page);
}

void TQelFiler::SendPages(TQelFile* AF, Integer StartPage, Integer EndPage) {
  if (FQelFile) FQelFile->SendPages(AF, StartPage, EndPage);
}

// ---- record types

void QelAddRecordType(SmallInt RecordType, TQelRecordPrintEvent RecordPrintEvent) {
  std::lock_guard<std::mutex> lock(gRecTypesMutex);
  auto r = std::make_unique<TQelRecType>();
  r->RecordType = RecordType;
  r->RecordPrintEvent = RecordPrintEvent;
  // A code registered twice is kept twice, but the lookup stops at the first.
  RecTypes().push_back(std::move(r));
}

const std::vector<std::unique_ptr<TQelRecType>>& RecordTypesList() { return RecTypes(); }

const TQelRecType* QelFindRecordType(Word Code) {
  // The cast below would turn 40000 into -25536, which could match a negative registered type.
  if (Code > static_cast<Word>(std::numeric_limits<SmallInt>::max())) return nullptr;
  std::lock_guard<std::mutex> lock(gRecTypesMutex);
  for (const auto& r : RecTypes())
    if (r->RecordType == static_cast<SmallInt>(Code)) return r.get();
  return nullptr;
}

} // namespace qel
