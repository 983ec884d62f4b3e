#include "output/QelFile.h"

#include "output/QelUtil.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace qel {

using namespace QelLE;

Boolean DuplexNewJob = false;

namespace {

constexpr Int64 kCopyBlock = 1048576;
constexpr Integer kMaxObjects = 32768;  // select records address entries 0..32767

// Builds one record in memory so that it reaches the page data in a single write.
class RecordBuffer {
public:
  explicit RecordBuffer(Word code) { U16(code); }
  RecordBuffer& U16(qel::Word v) {
    Byte p[2];
    PutWord(p, v);
    FBytes.append(reinterpret_cast<const char*>(p), 2);
    return *this;
  }
  RecordBuffer& Small(Integer v) { return U16(static_cast<qel::Word>(v)); }
  RecordBuffer& Long(LongInt v) {
    Byte p[4];
    PutLong(p, v);
    FBytes.append(reinterpret_cast<const char*>(p), 4);
    return *this;
  }
  RecordBuffer& Bool(Boolean v) {
    FBytes.append(v ? '\1' : '\0');
    return *this;
  }
  RecordBuffer& Rect(const RECT& r) { return Small(r.left).Small(r.top).Small(r.right).Small(r.bottom); }
  RecordBuffer& Chars(const QString& s, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) U16(s.at(i).unicode());
    return *this;
  }
  RecordBuffer& String(const QString& s) {
    Long(static_cast<LongInt>(2 * s.size()));
    return Chars(s, s.size());
  }
  RecordBuffer& PChar(const QString& s, Integer len) {
    const qsizetype n = std::clamp<qsizetype>(len, 0, s.size());
    Long(static_cast<LongInt>(n));
    return Chars(s, n);
  }
  QByteArray& Bytes() { return FBytes; }

private:
  QByteArray FBytes;
};

QByteArray Raw(Word code) { return RecordBuffer(code).Bytes(); }

// Reads up to n bytes; the rest of buf stays zero.
std::size_t ReadUpTo(TStream& s, Byte* buf, std::size_t n) {
  std::memset(buf, 0, n);
  const Int64 got = s.Read(buf, static_cast<Int64>(n));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void CopyBlocks(TStream& from, TStream& to, Int64 count) {
  std::vector<char> buf(static_cast<std::size_t>(std::min(count, kCopyBlock)));
  while (count > 0) {
    const Int64 n = std::min(count, kCopyBlock);
    from.ReadBuffer(buf.data(), n);
    to.WriteBuffer(buf.data(), n);
    count -= n;
  }
}

[[noreturn]] void ReadFail() { throw EReadError(QString::fromLatin1(RtlMsg::ReadError)); }

std::mutex gRecTypesMutex;
std::vector<std::unique_ptr<TQelRecType>>& RecTypes() {
  static std::vector<std::unique_ptr<TQelRecType>> list;
  return list;
}

} // namespace

// ---- TQelList

Pointer TQelList::Items(Integer spot) const {
  if (spot < 0 || spot >= FCount) TList::Error(spot);
  return FLists[static_cast<std::size_t>(spot / ChunkSize)][static_cast<std::size_t>(spot % ChunkSize)];
}

Integer TQelList::Add(Pointer item) {
  ++FCount;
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
  FPages.Clear();
  FPagePositions.clear();
}

Integer TQelFile::AddPagePosition(Integer pos) {
  FPagePositions.push_back(TQelPagePosition{pos});
  return FPages.Add(&FPagePositions.back());
}

Integer TQelFile::PagePos(Integer Page) const {
  return static_cast<const TQelPagePosition*>(FPages.Items(Page - 1))->Pos;
}

Integer TQelFile::ClampPage(const TQelQelFile& source, Integer Page) {
  const Integer count = source.Pages().Count();
  if (source.Running()) {
    if (Page >= count) Page = count - 1;
  } else if (Page > count) {
    Page = count;
  }
  return Page < 1 ? 1 : Page;
}

// ---- TQelQelFileObject

bool TQelQelFileObject::FontSame(const TQelLogFont& lf) const {
  Byte a[TQelLogFont::RecordSize], b[TQelLogFont::RecordSize];
  LogFont.Encode(a);
  lf.Encode(b);
  return QelIsPCharEqual(a, b, TQelLogFont::AttrSize) && LogFont.NameText() == lf.NameText();
}

bool TQelQelFileObject::PenSame(const TQelLogPen& lp) const {
  Byte a[TQelLogPen::RecordSize], b[TQelLogPen::RecordSize];
  LogPen.Encode(a);
  lp.Encode(b);
  return QelIsPCharEqual(a, b, TQelLogPen::RecordSize);
}

bool TQelQelFileObject::BrushSame(const TQelLogBrush& lb) const {
  Byte a[TQelLogBrush::RecordSize], b[TQelLogBrush::RecordSize];
  LogBrush.Encode(a);
  lb.Encode(b);
  return QelIsPCharEqual(a, b, TQelLogBrush::RecordSize);
}

QByteArray TQelQelFileObject::Bytes() const {
  Byte buf[2 + TQelLogFont::RecordSize];
  std::size_t n = 0;
  switch (ObjectType) {
    case aotFont: PutWord(buf, QelObjFont); LogFont.Encode(buf + 2); n = 2 + TQelLogFont::RecordSize; break;
    case aotPen: PutWord(buf, QelObjPen); LogPen.Encode(buf + 2); n = 2 + TQelLogPen::RecordSize; break;
    case aotBrush: PutWord(buf, QelObjBrush); LogBrush.Encode(buf + 2); n = 2 + TQelLogBrush::RecordSize; break;
    case aotNone: break;
  }
  return QByteArray(reinterpret_cast<const char*>(buf), static_cast<qsizetype>(n));
}

void TQelQelFileObject::Write(TStream& Str) const {
  const QByteArray b = Bytes();
  if (!b.isEmpty()) Str.WriteBytes(b);
}

void TQelQelFileObject::Read(TStream& Str) {
  Byte code[2];
  if (ReadUpTo(Str, code, 2) < 2) return;
  Byte buf[TQelLogFont::RecordSize];
  switch (GetWord(code)) {
    case QelObjFont: {
      const std::size_t got = ReadUpTo(Str, buf, TQelLogFont::RecordSize);
      LogFont = TQelLogFont::Decode(buf, got);
      ObjectType = aotFont;
      break;
    }
    case QelObjPen: {
      const std::size_t got = ReadUpTo(Str, buf, TQelLogPen::RecordSize);
      LogPen = TQelLogPen::Decode(buf, got);
      ObjectType = aotPen;
      break;
    }
    case QelObjBrush: {
      const std::size_t got = ReadUpTo(Str, buf, TQelLogBrush::RecordSize);
      LogBrush = TQelLogBrush::Decode(buf, got);
      ObjectType = aotBrush;
      break;
    }
    default: break;
  }
}

// ---- TQelQelFile: life and state

TQelQelFile::TQelQelFile() {
  QelFileInfo.PixelsPerInchX = ScreenPixelsPerInch();
  QelFileInfo.PixelsPerInchY = ScreenPixelsPerInch();
}

TQelQelFile::~TQelQelFile() = default;

Word TQelQelFile::ScreenPixelsPerInch() { return static_cast<Word>(qel::ScreenPixelsPerInch()); }
void TQelQelFile::SetScreenPixelsPerInch(Word ppi) { qel::SetScreenPixelsPerInch(ppi); }

void TQelQelFile::Clear() {
  TQelFile::Clear();
  FCurrFont = FCurrPen = FCurrBrush = -1;
  FLastFont = FLastPen = FLastBrush = -1;
  FObjects.reset();
  FObjectIndex.clear();
  FIndexedObjects = 0;
  FUserStream.Clear();
}

TQelQelFileObject* TQelQelFile::Objects(Integer Index) const {
  if (Index < 0 || Index >= ObjectCount()) TList::Error(Index);
  return (*FObjects)[static_cast<std::size_t>(Index)].get();
}

namespace {
// A paper size read from a file may be anything a Double holds.
Integer Pixels(Double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<Integer>(
      Round(std::clamp<Double>(v, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max())));
}
} // namespace

Integer TQelQelFile::PageWidth() const { return Pixels(PixelsPerInchX() * FQelPrinterSetup->Width()); }

Integer TQelQelFile::PageHeight() const { return Pixels(PixelsPerInchY() * FQelPrinterSetup->Length()); }

void TQelQelFile::SetUserStream(TStream& Value) {
  FUserStream.Clear();
  const Int64 n = Value.Size() - Value.Position();
  if (n > 0) CopyBlocks(Value, FUserStream, n);
}

// ---- recording

TStream& TQelQelFile::DataStream() const {
  if (!FStream) throw EQelFileError(QString::fromLatin1(QelFileMsg::NoDocument));
  return *FStream;
}

void TQelQelFile::Append(const QByteArray& record) {
  TStream& s = DataStream();
  s.Seek(0, soEnd);
  s.WriteBytes(record);
}

void TQelQelFile::AppendWithStream(QByteArray head, TStream& payload) {
  payload.SetPosition(0);
  const Int64 n = payload.Size();
  if (n > std::numeric_limits<LongInt>::max()) throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  Byte p[4];
  PutLong(p, static_cast<LongInt>(n));
  head.append(reinterpret_cast<const char*>(p), 4);
  Append(head);
  if (n > 0) CopyBlocks(payload, *FStream, n);
}

void TQelQelFile::BeginDoc() {
  FPercentDone = 0;
  QelFileHeader = TQelFileHeader();
  if (FStream || FObjects) Clear();
  FStream = std::make_unique<TQelStream>();
  FObjects = std::make_unique<std::vector<std::unique_ptr<TQelQelFileObject>>>();
  FQelStartPrinterSetup = std::make_unique<TQelPrinterSetup>();
  FQelStartPrinterSetup->Assign(FQelPrinterSetup.get());
  AddPagePosition(0);
  FQelPrinterSetup->WriteToStream(*FStream);
  Append(Raw(QelRec::PageStart));
  FRunning = true;
}

void TQelQelFile::NewPage() {
  TStream& s = DataStream();
  // The next page's offset is stored as a LongInt.
  if (s.Size() + 2 > std::numeric_limits<LongInt>::max())
    throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  Append(Raw(QelRec::PageEnd));
  AddPagePosition(static_cast<Integer>(s.Size()));
  s.Seek(0, soEnd);
  FQelPrinterSetup->WriteToStream(s);
  Append(Raw(QelRec::PageStart));
  if (FCurrFont != -1) Select(FCurrFont);
  if (FCurrPen != -1) Select(FCurrPen);
  if (FCurrBrush != -1) Select(FCurrBrush);
}

void TQelQelFile::EndDoc() {
  Append(Raw(QelRec::PageEnd));
  QelFileInfo.Pages = FPages.Count();
  QelFileInfo.Objects = static_cast<Word>(ObjectCount());
  QelFileHeader.SetDescriptionText(FDescription);
  if (FCreateFile) {
    TFileStream f(FFileName, fmCreate);
    WriteFile(f, FQelStartPrinterSetup ? *FQelStartPrinterSetup : *FQelPrinterSetup);
  } else if (FQelStartPrinterSetup) {
    FQelPrinterSetup->Assign(FQelStartPrinterSetup.get());
  }
  FQelStartPrinterSetup.reset();
  FRunning = false;
  FPercentDone = 100;
}

void TQelQelFile::Select(Integer index) { Append(RecordBuffer(QelRec::SelectObject).Small(index).Bytes()); }

// Two entries of one kind are the same exactly when their stored forms are equal (a font's name
// field is its name, zero-padded), so the stored form is the key.
Integer TQelQelFile::FindObject(const QByteArray& key) {
  DataStream();
  for (; FIndexedObjects < ObjectCount(); ++FIndexedObjects) {
    const QByteArray k = (*FObjects)[static_cast<std::size_t>(FIndexedObjects)]->Bytes();
    if (!k.isEmpty() && !FObjectIndex.contains(k)) FObjectIndex.insert(k, FIndexedObjects);
  }
  return FObjectIndex.value(key, -1);
}

Integer TQelQelFile::AddObject(std::unique_ptr<TQelQelFileObject> obj) {
  DataStream();
  if (ObjectCount() >= kMaxObjects) throw EQelFileError(QString::fromLatin1(QelFileMsg::TooManyObjects));
  FObjects->push_back(std::move(obj));
  return ObjectCount() - 1;
}

void TQelQelFile::SetFont(const LOGFONTW& LogFont, Integer Color, Integer Size) {
  std::size_t n = 0;
  while (n < LF_FACESIZE && LogFont.lfFaceName[n] != 0) ++n;
  const QString name(reinterpret_cast<const QChar*>(LogFont.lfFaceName), static_cast<qsizetype>(n));
  SetLogFont(Color, Size, name, LogFont);
}

void TQelQelFile::SetLogFont(Integer Color, Integer Size, const QString& Name, const LOGFONTW& lf) {
  TQelLogFont f;
  f.Color = Color;
  f.Size = static_cast<Word>(Size);
  f.Italic = lf.lfItalic;
  f.Underline = lf.lfUnderline;
  f.StrikeOut = lf.lfStrikeOut;
  f.Escapement = static_cast<Word>(lf.lfEscapement);
  f.Weight = static_cast<Word>(lf.lfWeight);
  f.CharSet = lf.lfCharSet;
  f.OutPrecision = lf.lfOutPrecision;
  f.ClipPrecision = lf.lfClipPrecision;
  f.Quality = lf.lfQuality;
  f.PitchAndFamily = lf.lfPitchAndFamily;
  f.SetNameText(Name);
  auto o = std::make_unique<TQelQelFileObject>();
  o->ObjectType = aotFont;
  o->LogFont = f;
  Integer index = FindObject(o->Bytes());
  if (index < 0) index = AddObject(std::move(o));
  Select(index);
  FCurrFont = index;
}

void TQelQelFile::SetPen(Integer Color, Integer Style, Integer Width, Integer Mode) {
  TQelLogPen p;
  p.Color = Color;
  p.Style = static_cast<Byte>(Style);
  p.Width = static_cast<Word>(Width);
  p.Mode = static_cast<Byte>(Mode);
  auto o = std::make_unique<TQelQelFileObject>();
  o->ObjectType = aotPen;
  o->LogPen = p;
  Integer index = FindObject(o->Bytes());
  if (index < 0) index = AddObject(std::move(o));
  Select(index);
  FCurrPen = index;
}

void TQelQelFile::SetBrush(Integer Color, Integer Style) {
  TQelLogBrush b;
  b.Color = Color;
  b.Style = static_cast<Byte>(Style);
  auto o = std::make_unique<TQelQelFileObject>();
  o->ObjectType = aotBrush;
  o->LogBrush = b;
  Integer index = FindObject(o->Bytes());
  if (index < 0) index = AddObject(std::move(o));
  Select(index);
  FCurrBrush = index;
}

void TQelQelFile::SetFont(const TFont& Font) { SetLogFont(Font, Font.LogFont()); }

void TQelQelFile::SetLogFont(const TFont& Font, const LOGFONTW& LogFont) {
  SetLogFont(static_cast<Integer>(Font.Color()), Font.Size(), Font.Name(), LogFont);
}

void TQelQelFile::SetPen(const TPen& Pen) {
  SetPen(static_cast<Integer>(Pen.Color()), Pen.Style(), Pen.Width(), Pen.Mode());
}

void TQelQelFile::SetBrush(const TBrush& Brush) { SetBrush(static_cast<Integer>(Brush.Color()), Brush.Style()); }

void TQelQelFile::SetTextAlign(Word Flags) { Append(RecordBuffer(QelRec::SetTextAlign).U16(Flags).Bytes()); }

void TQelQelFile::Textout(Integer x, Integer y, const QString& Text) {
  Append(RecordBuffer(QelRec::Textout).Small(x).Small(y).String(Text).Bytes());
}

void TQelQelFile::MoveTo(Integer x, Integer y) { Append(RecordBuffer(QelRec::MoveTo).Small(x).Small(y).Bytes()); }

void TQelQelFile::LineTo(Integer x, Integer y) { Append(RecordBuffer(QelRec::LineTo).Small(x).Small(y).Bytes()); }

void TQelQelFile::PTextout(Integer x, Integer y, const QString& Text, Integer Count) {
  Append(RecordBuffer(QelRec::PTextout).Small(x).Small(y).PChar(Text, Count).Bytes());
}

void TQelQelFile::ExtTextout(Integer x, Integer y, Word Options, const RECT& Rect, const QString& Text, Word Count) {
  Append(RecordBuffer(QelRec::ExtTextout).Small(x).Small(y).U16(Options).Rect(Rect).PChar(Text, Count).Bytes());
}

void TQelQelFile::TextRect(const RECT& Rect, Integer x, Integer y, const QString& Text) {
  Append(RecordBuffer(QelRec::TextRect).Rect(Rect).Small(x).Small(y).String(Text).Bytes());
}

void TQelQelFile::FillRect(const RECT& Rect) { Append(RecordBuffer(QelRec::FillRect).Rect(Rect).Bytes()); }

void TQelQelFile::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  Append(RecordBuffer(QelRec::Rectangle).Small(x1).Small(y1).Small(x2).Small(y2).Bytes());
}

void TQelQelFile::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3) {
  Append(RecordBuffer(QelRec::RoundRect).Small(x1).Small(y1).Small(x2).Small(y2).Small(x3).Small(y3).Bytes());
}

void TQelQelFile::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) {
  Append(RecordBuffer(QelRec::Ellipse).Small(x1).Small(y1).Small(x2).Small(y2).Bytes());
}

void TQelQelFile::Draw(Integer x, Integer y, TQelGraphicKind Kind, TStream& Picture) {
  if (Picture.Size() <= 0) return;
  AppendWithStream(RecordBuffer(QelRec::Draw).Small(x).Small(y).U16(Kind).Bytes(), Picture);
}

void TQelQelFile::StretchDraw(const RECT& Rect, TQelGraphicKind Kind, TStream& Picture) {
  if (Picture.Size() <= 0) return;
  AppendWithStream(RecordBuffer(QelRec::StretchDraw).Rect(Rect).U16(Kind).Bytes(), Picture);
}

TQelGraphicKind TQelQelFile::GraphicKind(const TGraphic& Graphic) {
  if (dynamic_cast<const TBitmap*>(&Graphic)) return agkBitmap;
  if (dynamic_cast<const TIcon*>(&Graphic)) return agkIcon;
  if (dynamic_cast<const TMetafile*>(&Graphic)) return agkMetafile;
  return agkOther;
}

void TQelQelFile::Draw(Integer x, Integer y, const TGraphic& Graphic) {
  TMemoryStream picture;
  Graphic.SaveToStream(picture);
  Draw(x, y, GraphicKind(Graphic), picture);
}

void TQelQelFile::StretchDraw(const RECT& Rect, const TGraphic& Graphic) {
  TMemoryStream picture;
  Graphic.SaveToStream(picture);
  StretchDraw(Rect, GraphicKind(Graphic), picture);
}

void TQelQelFile::ShadeRect(const RECT& Rect, TQelShadePercent Shade) {
  Append(RecordBuffer(QelRec::ShadeRect).Rect(Rect).Small(Shade).Bytes());
}

void TQelQelFile::SetBkColor(Integer bkColor) { Append(RecordBuffer(QelRec::SetBkColor).Long(bkColor).Bytes()); }

void TQelQelFile::TextJustify(const RECT& Rect, Integer x, Integer y, const QString& Text, Boolean EndParagraph,
                              const RECT& FullRect) {
  Append(RecordBuffer(QelRec::TextJustify).Rect(Rect).Small(x).Small(y).String(Text).Bool(EndParagraph)
             .Rect(FullRect).Bytes());
}

void TQelQelFile::DrawBitmap(Integer X, Integer Y, TStream& Stream) {
  AppendWithStream(RecordBuffer(QelRec::DrawBitmap).Small(X).Small(Y).Bytes(), Stream);
}

void TQelQelFile::StretchDrawBitmap(const RECT& Rect, TStream& Stream) {
  AppendWithStream(RecordBuffer(QelRec::StretchDrawBitmap).Rect(Rect).Bytes(), Stream);
}

void TQelQelFile::RtfDraw(const RECT& Rect, TStream& Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont) {
  const Int64 size = Stream.Size();
  if (size > std::numeric_limits<LongInt>::max() - 25)
    throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  AppendWithStream(RecordBuffer(QelRec::RtfDraw).Long(static_cast<LongInt>(size + 25)).Rect(Rect).Bool(SetDefFont)
                       .Long(StartPos).Long(EndPos).Bytes(),
                   Stream);
}

void TQelQelFile::DrawCheckBox(const RECT& Rect, TQelCheckStyle CheckStyle, Integer Color, Integer Thickness) {
  Append(RecordBuffer(QelRec::DrawCheckBox).Rect(Rect).Small(CheckStyle).Long(Color).Small(Thickness).Bytes());
}

void TQelQelFile::DrawShapeType(TQelDrawType dt, Integer x1, Integer y1, Integer x2, Integer y2, Integer x3,
                                Integer y3, Integer x4, Integer y4) {
  Append(RecordBuffer(QelRec::DrawShapeType).Small(dt).Long(x1).Long(x2).Long(x3).Long(x4).Long(y1).Long(y2)
             .Long(y3).Long(y4).Bytes());
}

void TQelQelFile::PolyDrawType(TQelPolyType pt, const std::vector<POINT>& Points) {
  if (Points.size() > static_cast<std::size_t>(std::numeric_limits<SmallInt>::max()))
    throw EQelFileError(QString::fromLatin1(QelFileMsg::TooManyPoints));
  RecordBuffer r(QelRec::PolyDrawType);
  r.Small(pt).Small(static_cast<Integer>(Points.size()));
  for (const POINT& p : Points) r.Long(p.x).Long(p.y);
  Append(r.Bytes());
}

void TQelQelFile::Print3of9Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                                   Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData) {
  Append(RecordBuffer(QelRec::Print3of9Barcode).Small(Left).Small(Top).Small(Width).Small(Height).Small(NarrowWidth)
             .Small(WideWidth).Bool(Inches).Bool(Vertical).String(BarData).Bytes());
}

void TQelQelFile::Print2of5Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                                   Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData) {
  Append(RecordBuffer(QelRec::Print2of5Barcode).Small(Left).Small(Top).Small(Width).Small(Height).Small(NarrowWidth)
             .Small(WideWidth).Bool(Inches).Bool(Vertical).String(BarData).Bytes());
}

void TQelQelFile::WritePrinterInfo(const TQelFilePrinterInfo& pi) {
  QByteArray b = Raw(QelRec::PrinterInfo);
  Byte buf[TQelFilePrinterInfo::RecordSize];
  pi.Encode(buf);
  b.append(reinterpret_cast<const char*>(buf), sizeof buf);
  Append(b);
}

// ---- primitive writers

void TQelQelFile::WriteType(Word RecType) { WriteWord(RecType); }

void TQelQelFile::WriteWord(Word W) {
  QByteArray b(2, '\0');
  PutWord(reinterpret_cast<Byte*>(b.data()), W);
  Append(b);
}

void TQelQelFile::WriteSmallInt(Integer I) { WriteWord(static_cast<Word>(I)); }

void TQelQelFile::WriteLongInt(LongInt LI) {
  QByteArray b(4, '\0');
  PutLong(reinterpret_cast<Byte*>(b.data()), LI);
  Append(b);
}

void TQelQelFile::WriteBoolean(Boolean Value) { Append(QByteArray(1, Value ? '\1' : '\0')); }

void TQelQelFile::WriteRect(const RECT& Rect) {
  RecordBuffer r(0);
  r.Rect(Rect);
  Append(r.Bytes().mid(2));
}

void TQelQelFile::WriteString(const QString& S) {
  RecordBuffer r(0);
  r.String(S);
  Append(r.Bytes().mid(2));
}

void TQelQelFile::WritePChar(const QString& S, Integer Len) {
  RecordBuffer r(0);
  r.PChar(S, Len);
  Append(r.Bytes().mid(2));
}

void TQelQelFile::WriteStream(TStream& S) { AppendWithStream(QByteArray(), S); }

// ---- saving

void TQelQelFile::WriteFile(TStream& out, const TQelPrinterSetup& fileSetup) {
  // The file starts where the stream stands (at 0 for the empty stream callers pass), so that
  // HeaderLen is right even behind leading bytes.
  const Int64 start = out.Position();
  // A file loaded from an older version keeps that version's layout: its page data holds that
  // version's strings and cannot be relabelled as version 5.
  const Single version = QelFileHeader.Version;
  const bool old = version < 5.0f;
  auto writeHeader = [&] {
    Byte h[TQelFileHeader::RecordSize];
    if (old) {
      TQelAnsiFileHeader a;
      a.Name = QelFileHeader.Name;
      a.Key = QelFileHeader.Key;
      a.Version = version;
      a.HeaderLen = QelFileHeader.HeaderLen;
      a.SetDescriptionText(QelFileHeader.DescriptionText());
      a.Encode(h);
      out.WriteBuffer(h, TQelAnsiFileHeader::RecordSize);
    } else {
      QelFileHeader.Encode(h);
      out.WriteBuffer(h, TQelFileHeader::RecordSize);
    }
  };
  Byte buf[TQelFileHeader::RecordSize];
  writeHeader();
  QelFileInfo.Encode(buf);
  out.WriteBuffer(buf, TQelFileInfo::RecordSize);
  if (version < 4.0f) {
    TQelFilePrinterInfo pi;
    fileSetup.GetPrintInfo(pi);
    pi.Encode(buf);
    out.WriteBuffer(buf, version < 3.0f ? TQelFilePrinterInfo::RecordSize - 1 : TQelFilePrinterInfo::RecordSize);
  } else {
    fileSetup.WriteToStream(out);
  }
  const Int64 u = FUserStream.Size();
  if (u > std::numeric_limits<LongInt>::max()) throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  PutLong(buf, static_cast<LongInt>(u));
  out.WriteBuffer(buf, 4);
  if (u > 0) out.WriteBuffer(FUserStream.Memory(), u);
  QByteArray table;
  table.reserve(4 * FPages.Count());
  for (Integer i = 0; i < FPages.Count(); ++i) {
    PutLong(buf, static_cast<const TQelPagePosition*>(FPages.Items(i))->Pos);
    table.append(reinterpret_cast<const char*>(buf), 4);
  }
  for (Integer i = 0; i < ObjectCount(); ++i) {
    const TQelQelFileObject& o = *(*FObjects)[static_cast<std::size_t>(i)];
    if (old && o.ObjectType == aotFont) {
      PutWord(buf, QelObjFont);
      TQelAnsiLogFont::Encode(o.LogFont, buf + 2);
      table.append(reinterpret_cast<const char*>(buf), 2 + TQelAnsiLogFont::RecordSize);
    } else {
      table.append(o.Bytes());
    }
  }
  out.WriteBytes(table);
  const Int64 end = out.Position();
  const Int64 headerLen = end - start;
  if (headerLen > std::numeric_limits<LongInt>::max())
    throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  QelFileHeader.HeaderLen = static_cast<LongInt>(headerLen);
  out.Seek(start, soBeginning);
  writeHeader();
  out.Seek(end, soBeginning);
  if (!FStream) return;
  // A preview may be reading the page data: leave its position as it was.
  const Int64 pos = FStream->Position();
  try {
    FStream->Seek(0, soBeginning);
    CopyBlocks(*FStream, out, FStream->Size());
  } catch (...) {
    FStream->Seek(pos, soBeginning);
    throw;
  }
  FStream->Seek(pos, soBeginning);
}

void TQelQelFile::SaveToFile(const QString& FileName) {
  if (FRunning) return;
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

void TQelQelFile::SaveToStream(TStream& SaveStream) {
  if (FRunning) return;
  QelFileHeader.SetDescriptionText(FDescription);
  WriteFile(SaveStream, *FQelPrinterSetup);
}

// ---- loading

void TQelQelFile::LoadFromFile(const QString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TQelQelFile::LoadFromStream(TStream& LoadStream) {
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
    const std::size_t size = version < 3.0f ? TQelFilePrinterInfo::RecordSize - 1 : TQelFilePrinterInfo::RecordSize;
    got = ReadUpTo(in, buf, size);
    QelFilePrinterInfo = TQelFilePrinterInfo::Decode(buf, std::min(got, size));
    if (version < 3.0f) QelFilePrinterInfo.CollatedCopies = true;
    FQelPrinterSetup->SetPrintInfo(QelFilePrinterInfo);
  } else {
    ReadUpTo(in, buf, 2);
    FQelPrinterSetup->ReadFromStream(in);
  }

  got = ReadUpTo(in, buf, 4);
  const LongInt u = got == 4 ? GetLong(buf) : 0;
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
    o = GetLong(buf);
  }

  for (Integer i = 0; i < QelFileInfo.Objects; ++i) {
    if (in.Size() - in.Position() < 2) break;
    auto obj = std::make_unique<TQelQelFileObject>();
    ReadUpTo(in, buf, 2);
    switch (GetWord(buf)) {
      case QelObjFont:
        if (version < 5.0f) {
          got = ReadUpTo(in, buf, TQelAnsiLogFont::RecordSize);
          obj->LogFont = TQelAnsiLogFont::Decode(buf, got);
        } else {
          got = ReadUpTo(in, buf, TQelLogFont::RecordSize);
          obj->LogFont = TQelLogFont::Decode(buf, got);
        }
        obj->ObjectType = aotFont;
        break;
      case QelObjPen:
        got = ReadUpTo(in, buf, TQelLogPen::RecordSize);
        obj->LogPen = TQelLogPen::Decode(buf, got);
        obj->ObjectType = aotPen;
        break;
      case QelObjBrush:
        got = ReadUpTo(in, buf, TQelLogBrush::RecordSize);
        obj->LogBrush = TQelLogBrush::Decode(buf, got);
        obj->ObjectType = aotBrush;
        break;
      default: break;  // an unknown code takes no bytes and keeps its number
    }
    FObjects->push_back(std::move(obj));
  }

  const Int64 rest = in.Size() - in.Position();
  if (rest > 0) CopyBlocks(in, *FStream, rest);
  FStream->Seek(0, soBeginning);

  // A page that begins outside the page data is an empty page at its end.
  const Int64 dataSize = FStream->Size();
  for (const LongInt o : offsets)
    AddPagePosition(o < 0 || o > dataSize ? static_cast<Integer>(std::min<Int64>(dataSize, std::numeric_limits<LongInt>::max())) : o);
  QelFileInfo.Pages = FPages.Count();
  QelFileInfo.Objects = static_cast<Word>(ObjectCount());
}

bool TQelQelFile::GetPagePrinterInfo(TQelPrinterSetup* APS, Integer Page) {
  if (!APS) return false;
  const Integer count = FPages.Count();
  if (count == 0 || !FStream || (FRunning && count < 2)) {
    APS->Assign(FQelPrinterSetup.get());
    return false;
  }
  const Int64 pos = FStream->Position();
  struct Restore {
    TQelStream* s;
    Int64 p;
    ~Restore() { s->Seek(p, soBeginning); }
  } restore{FStream.get(), pos};
  if (Page < 1) Page = 1;
  if (FRunning) {
    if (Page > count - 1) Page = count - 1;
  } else if (Page > count) {
    Page = count;
  }
  FStream->Seek(PagePos(Page), soBeginning);
  Byte code[2];
  if (ReadUpTo(*FStream, code, 2) < 2) return false;
  switch (GetWord(code)) {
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
  W = GetWord(b);
}

void TQelQelFile::ReadSmallInt(Integer& I) {
  Word w = 0;
  ReadWord(w);
  I = static_cast<SmallInt>(w);
}

void TQelQelFile::ReadLongInt(LongInt& LI) {
  Byte b[4];
  DataStream().ReadBuffer(b, 4);
  LI = GetLong(b);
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
  if (Value != FQelFile.get()) FQelFile.reset(Value);
}

void TQelFiler::LoadFromStream(TStream& Stream) {
  Byte buf[TQelFileHeader::RecordSize];
  const std::size_t got = ReadUpTo(Stream, buf, TQelFileHeader::RecordSize);
  if (TQelFileHeader::Decode(buf, got).Key != QelFileKey)
    throw EQelFileError(QString::fromLatin1(QelFileMsg::NotQelFile));
  auto file = std::make_unique<TQelQelFile>();
  TQelQelFile* raw = file.get();
  SetQelFile(file.release());
  Stream.Seek(0, soBeginning);
  try {
    raw->LoadFromStream(Stream);
  } catch (...) {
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
  RecTypes().push_back(std::move(r));
}

const std::vector<std::unique_ptr<TQelRecType>>& RecordTypesList() { return RecTypes(); }

const TQelRecType* QelFindRecordType(Word Code) {
  if (Code > static_cast<Word>(std::numeric_limits<SmallInt>::max())) return nullptr;
  std::lock_guard<std::mutex> lock(gRecTypesMutex);
  for (const auto& r : RecTypes())
    if (r->RecordType == static_cast<SmallInt>(Code)) return r.get();
  return nullptr;
}

} // namespace qel
