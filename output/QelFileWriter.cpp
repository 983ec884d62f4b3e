/*
 * Records drawing calls as binary records at the end of the page data in FStream and saves the
 * finished document. BeginDoc opens the first page, drawing calls append to it, NewPage closes it
 * and opens the next, and EndDoc closes the last one and can write the file. Fonts, pens and
 * brushes are kept once in a shared object table, and the page data refers to them by index.
 * WriteFile puts header, info, printer setup, user stream, page offsets and object table in front
 * of the page data, in the order ReadFile expects.
 */
#include "output/QelFile.h"

#include "output/QelFile_p.h"
#include "output/QelRecords.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlEndian.h"

#include <algorithm>
#include <limits>

namespace qel {

using namespace QelFilePrivate;

namespace {

constexpr Integer kMaxObjects = 32768;  // select records address entries 0..32767

// Builds one record in memory so that it reaches the page data in a single write. A record begun
// with its code is built field by field against the record table; a debug build stops at a field
// the table does not have there.
class RecordBuffer {
public:
  // The bare fields an application's own record is made of.
  RecordBuffer() = default;
  // The code itself is not counted as a field: FNext stays 0, so the first value added afterwards
  // is checked against the first entry of the layout.
  explicit RecordBuffer(Word code) : FLayout(QelFindRecordLayout(code)) {
    Q_ASSERT(FLayout);
    AppendLE<Word>(FBytes, code);
  }
  RecordBuffer& U16(Word v) { return Field(TQelField::Word).Put<Word>(v); }
  // Keeps the low 16 bits, so a value must lie in -32768..32767 to come back unchanged: -1 is
  // stored as 0xFFFF and ReadSmallInt returns -1, but 40000 would come back as -25536.
  RecordBuffer& Small(Integer v) { return Field(TQelField::Small).Put<Word>(static_cast<Word>(v)); }
  RecordBuffer& Long(LongInt v) { return Field(TQelField::Long).Put<LongInt>(v); }
  RecordBuffer& Bool(Boolean v) {
    Field(TQelField::Bool);
    FBytes.append(v ? '\1' : '\0');
    return *this;
  }
  // A rectangle is one field of the layout but four 16-bit values, 8 bytes in all. Field is
  // therefore called once and the values go through PutSmall, which does not advance the layout.
  RecordBuffer& Rect(const RECT& r) {
    Field(TQelField::Rect);
    return PutSmall(r.left).PutSmall(r.top).PutSmall(r.right).PutSmall(r.bottom);
  }
  // The count is in bytes, unlike the one PChar writes: "abc" is stored as 6 followed by 6 bytes,
  // which is what ReadString takes from version 5 on.
  RecordBuffer& String(const QString& s) {
    Field(TQelField::String).Put<LongInt>(static_cast<LongInt>(2 * s.size()));
    return Chars(s, s.size());
  }
  // The count is in UTF-16 units and is limited to the text: "abc" with len 5 stores 3, and a
  // negative len stores 0 and no characters.
  RecordBuffer& PChar(const QString& s, Integer len) {
    const qsizetype n = std::clamp<qsizetype>(len, 0, s.size());
    Field(TQelField::PChar).Put<LongInt>(static_cast<LongInt>(n));
    return Chars(s, n);
  }
  RecordBuffer& Longs4(LongInt a, LongInt b, LongInt c, LongInt d) {
    return Field(TQelField::Longs4).Put<LongInt>(a).Put<LongInt>(b).Put<LongInt>(c).Put<LongInt>(d);
  }
  // Two bytes of count, then 8 bytes for each point. The caller must keep the number of points
  // within a signed 16-bit value, as PolyDrawType does.
  RecordBuffer& Points(const std::vector<POINT>& points) {
    Field(TQelField::Points).PutSmall(static_cast<Integer>(points.size()));
    for (const POINT& p : points) Put<LongInt>(p.x).Put<LongInt>(p.y);
    return *this;
  }
  RecordBuffer& PrinterInfo(const TQelFilePrinterInfo& pi) {
    Field(TQelField::PrinterInfo);
    Byte buf[TQelFilePrinterInfo::RecordSize];
    pi.Encode(buf);
    FBytes.append(reinterpret_cast<const char*>(buf), sizeof buf);
    return *this;
  }
  // The fields before a Stream field: the stream's count and bytes follow them.
  QByteArray& HeadOfStream() {
    Field(TQelField::Stream);
    return Done();
  }
  // The reference points into this object, so with a temporary builder it has to be used or copied
  // within the same expression.
  QByteArray& Bytes() { return Done(); }

private:
  template <class T> RecordBuffer& Put(T v) {
    AppendLE<T>(FBytes, v);
    return *this;
  }
  RecordBuffer& PutSmall(Integer v) { return Put<Word>(static_cast<Word>(v)); }
  RecordBuffer& Chars(const QString& s, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) Put<Word>(s.at(i).unicode());
    return *this;
  }
  // Compares the kind of the next value with the layout and steps on, in debug builds only. A
  // buffer begun without a code has no layout and accepts fields in any order.
  RecordBuffer& Field([[maybe_unused]] TQelField kind) {
#ifndef QT_NO_DEBUG
    if (FLayout) {
      Q_ASSERT(FNext < FLayout->Fields.size());
      const TQelField expected = FLayout->Fields[FNext++].Kind;
      Q_ASSERT(expected == kind || (expected == TQelField::RectAfterV1 && kind == TQelField::Rect));
    }
#endif
    return *this;
  }
  QByteArray& Done() {
    // Catches a record that ends too early: every field of the layout must have been added by now.
    Q_ASSERT(!FLayout || FNext == FLayout->Fields.size());
    return FBytes;
  }

  const TQelRecordLayout* FLayout = nullptr;
  std::size_t FNext = 0;
  QByteArray FBytes;
};

QByteArray Raw(Word code) { return RecordBuffer(code).Bytes(); }

} // namespace

// ---- recording

void TQelQelFile::Append(const QByteArray& record) {
  // Reading the page data moves the same stream position, so each write first goes back to the
  // end.
  TStream& s = DataStream();
  s.Seek(0, soEnd);
  s.WriteBytes(record);
}

// Writes head, a four-byte count and the whole payload from its start, wherever its position was.
// The size is checked before anything is appended, so an oversized payload leaves the page data as
// it was. An empty payload still gets its count of 0.
void TQelQelFile::AppendWithStream(QByteArray head, TStream& payload) {
  payload.SetPosition(0);
  const Int64 n = payload.Size();
  if (n > std::numeric_limits<LongInt>::max()) throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  Byte p[4];
  PutLE<LongInt>(p, static_cast<LongInt>(n));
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
  // The setup may change from page to page. This copy keeps the one the document began with, which
  // EndDoc uses as the setup of the whole file.
  FQelStartPrinterSetup->Assign(FQelPrinterSetup.get());
  // The offset is taken before the setup is written, so a page begins with its printer setup,
  // where GetPagePrinterInfo looks for it.
  AddPagePosition(0);
  FQelPrinterSetup->WriteToStream(*FStream);
  Append(Raw(QelRec::PageStart));
  // While this is set, SaveToFile and SaveToStream return without writing.
  FRunning = true;
}

void TQelQelFile::NewPage() {
  TStream& s = DataStream();
  // The next page's offset is stored as a LongInt.
  if (s.Size() + 2 > std::numeric_limits<LongInt>::max())
    throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  // These are the 2 bytes allowed for in the size check above. The next page's offset can be taken
  // only after they are written.
  Append(Raw(QelRec::PageEnd));
  AddPagePosition(static_cast<Integer>(s.Size()));
  // Append finds the end by itself, but WriteToStream is handed the stream directly, so the
  // position is set here.
  s.Seek(0, soEnd);
  FQelPrinterSetup->WriteToStream(s);
  Append(Raw(QelRec::PageStart));
  // Repeats the current font, pen and brush so that the new page can be drawn without playing the
  // pages before it. The value -1 means that none has been selected.
  if (FCurrFont != -1) Select(FCurrFont);
  if (FCurrPen != -1) Select(FCurrPen);
  if (FCurrBrush != -1) Select(FCurrBrush);
}

void TQelQelFile::EndDoc() {
  Append(Raw(QelRec::PageEnd));
  // The counts and the description must be in place before WriteFile, which encodes them at the
  // head of the file.
  QelFileInfo.Pages = FPages.Count();
  QelFileInfo.Objects = static_cast<Word>(ObjectCount());
  QelFileHeader.SetDescriptionText(FDescription);
  if (FCreateFile) {
    TFileStream f(FFileName, fmCreate);
    // WriteFile is called directly because SaveToFile does nothing while FRunning is still set.
    WriteFile(f, FQelStartPrinterSetup ? *FQelStartPrinterSetup : *FQelPrinterSetup);
  } else if (FQelStartPrinterSetup) {
    // Without a file, the starting setup is put back so that a later SaveToStream writes that one
    // and not the last page's.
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
  // The index catches up only when a search needs it: with 5 entries in the table and 3 of them
  // indexed, this adds entries 3 and 4. Entries that AddObject or a load has added need no
  // bookkeeping of their own.
  for (; FIndexedObjects < ObjectCount(); ++FIndexedObjects) {
    const QByteArray k = (*FObjects)[static_cast<std::size_t>(FIndexedObjects)]->Bytes();
    // Of several equal entries the first keeps the key, so the lowest index is reused. An entry
    // with an empty stored form is never found by a search.
    if (!k.isEmpty() && !FObjectIndex.contains(k)) FObjectIndex.insert(k, FIndexedObjects);
  }
  return FObjectIndex.value(key, -1);
}

Integer TQelQelFile::AddObject(std::unique_ptr<TQelQelFileObject> obj) {
  DataStream();
  // Checked before the insert: the entry after the 32768th would get index 32768, which
  // ReadSmallInt would return as -32768.
  if (ObjectCount() >= kMaxObjects) throw EQelFileError(QString::fromLatin1(QelFileMsg::TooManyObjects));
  FObjects->push_back(std::move(obj));
  return ObjectCount() - 1;
}

// Reuses an equal entry or takes ownership of the new one, and records the selection in both
// cases. The search must come first, because obj is empty after the move.
Integer TQelQelFile::UseObject(std::unique_ptr<TQelQelFileObject> obj) {
  Integer index = FindObject(obj->Bytes());
  if (index < 0) index = AddObject(std::move(obj));
  Select(index);
  return index;
}

void TQelQelFile::SetFont(const LOGFONTW& LogFont, Integer Color, Integer Size) {
  // The name array may be filled to its last element without a terminating zero, so the length is
  // bounded by LF_FACESIZE.
  std::size_t n = 0;
  while (n < LF_FACESIZE && LogFont.lfFaceName[n] != 0) ++n;
  const QString name(reinterpret_cast<const QChar*>(LogFont.lfFaceName), static_cast<qsizetype>(n));
  SetLogFont(Color, Size, name, LogFont);
}

// Colour, size and name come from the parameters; of lf, the height, width, orientation and face
// name are not stored. Fonts that differ only in those four therefore share one table entry.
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
  // Remembered so that NewPage can select the same entry again.
  FCurrFont = UseObject(std::move(o));
}

void TQelQelFile::SetPen(Integer Color, Integer Style, Integer Width, Integer Mode) {
  TQelLogPen p;
  p.Color = Color;
  // Style and Mode are stored in one byte each and the width in 16 bits. Values that agree after
  // this narrowing lead to the same table entry.
  p.Style = static_cast<Byte>(Style);
  p.Width = static_cast<Word>(Width);
  p.Mode = static_cast<Byte>(Mode);
  auto o = std::make_unique<TQelQelFileObject>();
  o->ObjectType = aotPen;
  o->LogPen = p;
  FCurrPen = UseObject(std::move(o));
}

void TQelQelFile::SetBrush(Integer Color, Integer Style) {
  TQelLogBrush b;
  b.Color = Color;
  b.Style = static_cast<Byte>(Style);
  auto o = std::make_unique<TQelQelFileObject>();
  o->ObjectType = aotBrush;
  o->LogBrush = b;
  FCurrBrush = UseObject(std::move(o));
}

void TQelQelFile::SetFont(const TFont& Font) { SetLogFont(Font, Font.LogFont()); }

// The font's own colour, size and name take precedence, and LogFont supplies only the remaining
// attributes.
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

// Count limits how many characters are stored; a count beyond the end of the text stores the whole
// text.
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
  // An empty picture leaves no record at all, while DrawBitmap and StretchDrawBitmap record an
  // empty stream with a count of 0.
  if (Picture.Size() <= 0) return;
  AppendWithStream(RecordBuffer(QelRec::Draw).Small(x).Small(y).U16(Kind).HeadOfStream(), Picture);
}

void TQelQelFile::StretchDraw(const RECT& Rect, TQelGraphicKind Kind, TStream& Picture) {
  if (Picture.Size() <= 0) return;
  AppendWithStream(RecordBuffer(QelRec::StretchDraw).Rect(Rect).U16(Kind).HeadOfStream(), Picture);
}

// Tells the reader of the record which format the picture bytes have. A graphic that is none of
// the three tested classes is recorded as agkOther.
TQelGraphicKind TQelQelFile::GraphicKind(const TGraphic& Graphic) {
  if (dynamic_cast<const TBitmap*>(&Graphic)) return agkBitmap;
  if (dynamic_cast<const TIcon*>(&Graphic)) return agkIcon;
  if (dynamic_cast<const TMetafile*>(&Graphic)) return agkMetafile;
  return agkOther;
}

void TQelQelFile::Draw(Integer x, Integer y, const TGraphic& Graphic) {
  TMemoryStream picture;
  // Saving may leave the position behind the picture; AppendWithStream rewinds it before copying.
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
  AppendWithStream(RecordBuffer(QelRec::DrawBitmap).Small(X).Small(Y).HeadOfStream(), Stream);
}

void TQelQelFile::StretchDrawBitmap(const RECT& Rect, TStream& Stream) {
  AppendWithStream(RecordBuffer(QelRec::StretchDrawBitmap).Rect(Rect).HeadOfStream(), Stream);
}

void TQelQelFile::RtfDraw(const RECT& Rect, TStream& Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont) {
  const Int64 size = Stream.Size();
  // The limit leaves room for the 25 bytes added below. They equal the fixed fields behind the
  // record code: 4 for this length, 8 for the rectangle, 1 for the flag, 4 each for StartPos and
  // EndPos, and 4 for the stream count. A stream of 100 bytes gives 125.
  if (size > std::numeric_limits<LongInt>::max() - 25)
    throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  AppendWithStream(RecordBuffer(QelRec::RtfDraw).Long(static_cast<LongInt>(size + 25)).Rect(Rect).Bool(SetDefFont)
                       .Long(StartPos).Long(EndPos).HeadOfStream(),
                   Stream);
}

void TQelQelFile::DrawCheckBox(const RECT& Rect, TQelCheckStyle CheckStyle, Integer Color, Integer Thickness) {
  Append(RecordBuffer(QelRec::DrawCheckBox).Rect(Rect).Small(CheckStyle).Long(Color).Small(Thickness).Bytes());
}

void TQelQelFile::DrawShapeType(TQelDrawType dt, Integer x1, Integer y1, Integer x2, Integer y2, Integer x3,
                                Integer y3, Integer x4, Integer y4) {
  // The coordinates are regrouped, all x before all y: the points (1,2), (3,4), (5,6), (7,8) are
  // stored as 1 3 5 7 and then 2 4 6 8.
  Append(RecordBuffer(QelRec::DrawShapeType).Small(dt).Longs4(x1, x2, x3, x4).Longs4(y1, y2, y3, y4).Bytes());
}

void TQelQelFile::PolyDrawType(TQelPolyType pt, const std::vector<POINT>& Points) {
  // The point count is stored in 16 bits and read as signed, so 32767 is the highest that fits.
  // The check precedes Append, so a refused call records nothing.
  if (Points.size() > static_cast<std::size_t>(std::numeric_limits<SmallInt>::max()))
    throw EQelFileError(QString::fromLatin1(QelFileMsg::TooManyPoints));
  Append(RecordBuffer(QelRec::PolyDrawType).Small(pt).Points(Points).Bytes());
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
  Append(RecordBuffer(QelRec::PrinterInfo).PrinterInfo(pi).Bytes());
}

// ---- primitive writers

void TQelQelFile::WriteType(Word RecType) { WriteWord(RecType); }

void TQelQelFile::WriteWord(Word W) {
  QByteArray b(2, '\0');
  PutLE<Word>(reinterpret_cast<Byte*>(b.data()), W);
  Append(b);
}

void TQelQelFile::WriteSmallInt(Integer I) { WriteWord(static_cast<Word>(I)); }

void TQelQelFile::WriteLongInt(LongInt LI) {
  QByteArray b(4, '\0');
  PutLE<LongInt>(reinterpret_cast<Byte*>(b.data()), LI);
  Append(b);
}

void TQelQelFile::WriteBoolean(Boolean Value) { Append(QByteArray(1, Value ? '\1' : '\0')); }

void TQelQelFile::WriteRect(const RECT& Rect) {
  // The builder is begun without a code, so only the 8 bytes of the rectangle are written and no
  // layout is checked.
  Append(RecordBuffer().Rect(Rect).Bytes());
}

void TQelQelFile::WriteString(const QString& S) {
  Append(RecordBuffer().String(S).Bytes());
}

void TQelQelFile::WritePChar(const QString& S, Integer Len) {
  Append(RecordBuffer().PChar(S, Len).Bytes());
}

// With an empty head this leaves just the count and the bytes, the form ReadStream takes.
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
  // Runs twice: first to reserve the header's space, then to overwrite it once HeaderLen is known.
  // Both passes must write the same number of bytes, so they share the same choice of layout.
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
    // Below version 3 the last byte is left off, matching the shorter record that ReadFile expects
    // there.
    out.WriteBuffer(buf, version < 3.0f ? TQelFilePrinterInfo::RecordSize - 1 : TQelFilePrinterInfo::RecordSize);
  } else {
    // WriteToStream puts the record code in front itself, the two bytes ReadFile skips.
    fileSetup.WriteToStream(out);
  }
  const Int64 u = FUserStream.Size();
  if (u > std::numeric_limits<LongInt>::max()) throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  PutLE<LongInt>(buf, static_cast<LongInt>(u));
  out.WriteBuffer(buf, 4);
  if (u > 0) out.WriteBuffer(FUserStream.Memory(), u);
  QByteArray table;
  table.reserve(4 * FPages.Count());
  for (Integer i = 0; i < FPages.Count(); ++i) {
    PutLE<LongInt>(buf, static_cast<const TQelPagePosition*>(FPages.Items(i))->Pos);
    table.append(reinterpret_cast<const char*>(buf), 4);
  }
  // An entry's place in this table is the index the select records hold, so the order must not
  // change and no entry may be left out.
  for (Integer i = 0; i < ObjectCount(); ++i) {
    const TQelQelFileObject& o = *(*FObjects)[static_cast<std::size_t>(i)];
    // Fonts are the one kind of entry whose stored form depends on the version: older files hold
    // the name in single bytes.
    if (old && o.ObjectType == aotFont) {
      PutLE<Word>(buf, QelObjFont);
      TQelAnsiLogFont::Encode(o.LogFont, buf + 2);
      table.append(reinterpret_cast<const char*>(buf), 2 + TQelAnsiLogFont::RecordSize);
    } else {
      table.append(o.Bytes());
    }
  }
  out.WriteBytes(table);
  const Int64 end = out.Position();
  // Measured from where the file starts in the stream: a start of 100 and an end of 700 give 600,
  // not 700.
  const Int64 headerLen = end - start;
  if (headerLen > std::numeric_limits<LongInt>::max())
    throw EQelFileError(QString::fromLatin1(QelFileMsg::PageDataTooLarge));
  QelFileHeader.HeaderLen = static_cast<LongInt>(headerLen);
  out.Seek(start, soBeginning);
  writeHeader();
  // Back behind the tables; without this seek the page data would overwrite them.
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
  // Tested before the file is opened, because fmCreate would empty an existing file.
  if (FRunning) return;
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

void TQelQelFile::SaveToStream(TStream& SaveStream) {
  if (FRunning) return;
  QelFileHeader.SetDescriptionText(FDescription);
  WriteFile(SaveStream, *FQelPrinterSetup);
}

} // namespace qel
