/*
 * Turns the page file's records into packed bytes and back, field by field at fixed offsets. An
 * Encode fills its whole record without gaps and checks no length, so the caller must supply
 * RecordSize bytes. A Decode first copies its input into a zeroed array of RecordSize bytes, so
 * its reads stay in bounds however little arrived. Older headers and fonts differ only in their
 * single-byte text, and older fonts decode into the same TQelLogFont as new ones. An offset
 * changed in one direction must change in the other, and with it RecordSize.
 */
#include "output/QelTypes.h"

#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlEndian.h"

#include <algorithm>
#include <cstring>

namespace qel {


namespace {

// A record read short is decoded as if the missing bytes were zeros.
template <std::size_t N> std::array<Byte, N> Padded(const Byte* in, std::size_t available) {
  std::array<Byte, N> b{};
  // A null input yields an all-zero record whatever length is given, and bytes beyond N are
  // ignored.
  if (in) std::memcpy(b.data(), in, std::min(available, N));
  return b;
}

// The scan is bounded by max, so a field filled to its last unit without a zero is still read
// correctly.
QString Utf16Field(const char16_t* chars, std::size_t max) {
  std::size_t n = 0;
  while (n < max && chars[n] != 0) ++n;
  return QString(reinterpret_cast<const QChar*>(chars), static_cast<qsizetype>(n));
}

template <std::size_t N> void SetUtf16Field(std::array<char16_t, N>& field, const QString& text) {
  field.fill(0);
  // Stopping at N - 1 keeps the last unit zero: a field of 101 takes 100 characters, one of 32
  // takes 31.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), N - 1);
  for (std::size_t i = 0; i < n; ++i) field[i] = text.at(static_cast<qsizetype>(i)).unicode();
}

QString AnsiField(const char* chars, std::size_t max) {
  std::size_t n = 0;
  while (n < max && chars[n] != 0) ++n;
  return Cp1252ToUnicode(chars, static_cast<qsizetype>(n));
}

} // namespace

// ---- TQelFileHeader

void TQelFileHeader::Encode(Byte* out) const {
  std::memcpy(out, Name.data(), 3);
  // The three name bytes carry no terminator, so Key starts at the odd offset 3 and later fields
  // are unaligned too. The description starts at 3 + 4 + 4 + 4 = 15 and ends at 15 + 2 * 101 =
  // 217.
  PutLE<LongInt>(out + 3, Key);
  PutLE<Single>(out + 7, Version);
  PutLE<LongInt>(out + 11, HeaderLen);
  for (int i = 0; i < QelDescriptionChars; ++i) PutLE<Word>(out + 15 + 2 * i, Description[i]);
}

TQelFileHeader TQelFileHeader::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelFileHeader h;
  std::memcpy(h.Name.data(), b.data(), 3);
  h.Key = GetLE<LongInt>(&b[3]);
  h.Version = GetLE<Single>(&b[7]);
  h.HeaderLen = GetLE<LongInt>(&b[11]);
  for (int i = 0; i < QelDescriptionChars; ++i) h.Description[i] = GetLE<Word>(&b[15 + 2 * i]);
  return h;
}

QString TQelFileHeader::DescriptionText() const { return Utf16Field(Description.data(), Description.size()); }

void TQelFileHeader::SetDescriptionText(const QString& text) { SetUtf16Field(Description, text); }

// ---- TQelAnsiFileHeader

void TQelAnsiFileHeader::Encode(Byte* out) const {
  std::memcpy(out, Name.data(), 3);
  PutLE<LongInt>(out + 3, Key);
  PutLE<Single>(out + 7, Version);
  PutLE<LongInt>(out + 11, HeaderLen);
  // One byte per character makes this record 15 + 101 = 116 bytes long.
  std::memcpy(out + 15, Description.data(), Description.size());
}

TQelAnsiFileHeader TQelAnsiFileHeader::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelAnsiFileHeader h;
  std::memcpy(h.Name.data(), b.data(), 3);
  h.Key = GetLE<LongInt>(&b[3]);
  h.Version = GetLE<Single>(&b[7]);
  h.HeaderLen = GetLE<LongInt>(&b[11]);
  std::memcpy(h.Description.data(), &b[15], h.Description.size());
  return h;
}

QString TQelAnsiFileHeader::DescriptionText() const { return AnsiField(Description.data(), Description.size()); }

void TQelAnsiFileHeader::SetDescriptionText(const QString& text) {
  Description.fill(0);
  // Cut before conversion: code page 1252 uses one byte per character, so at most 100 bytes are
  // copied and the final zero from the fill stays.
  const QByteArray bytes = UnicodeToCp1252(text.left(QelDescriptionChars - 1));
  std::memcpy(Description.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// ---- TQelFileInfo

void TQelFileInfo::Encode(Byte* out) const {
  PutLE<LongInt>(out, Pages);
  PutLE<Word>(out + 4, Objects);
  PutLE<Word>(out + 6, PixelsPerInchX);
  PutLE<Word>(out + 8, PixelsPerInchY);
}

TQelFileInfo TQelFileInfo::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelFileInfo i;
  i.Pages = GetLE<LongInt>(&b[0]);
  i.Objects = GetLE<Word>(&b[4]);
  i.PixelsPerInchX = GetLE<Word>(&b[6]);
  i.PixelsPerInchY = GetLE<Word>(&b[8]);
  return i;
}

// ---- TQelLogFont

namespace {
// Shared by both font records, whose first 18 bytes are identical; only the name behind them
// differs.
void EncodeFontAttrs(const TQelLogFont& f, Byte* out) {
  PutLE<LongInt>(out, f.Color);
  PutLE<Word>(out + 4, f.Size);
  out[6] = f.Italic;
  out[7] = f.Underline;
  out[8] = f.StrikeOut;
  PutLE<Word>(out + 9, f.Escapement);
  PutLE<Word>(out + 11, f.Weight);
  out[13] = f.CharSet;
  out[14] = f.OutPrecision;
  out[15] = f.ClipPrecision;
  out[16] = f.Quality;
  out[17] = f.PitchAndFamily;
}
void DecodeFontAttrs(TQelLogFont& f, const Byte* b) {
  f.Color = GetLE<LongInt>(b);
  f.Size = GetLE<Word>(b + 4);
  f.Italic = b[6];
  f.Underline = b[7];
  f.StrikeOut = b[8];
  f.Escapement = GetLE<Word>(b + 9);
  f.Weight = GetLE<Word>(b + 11);
  f.CharSet = b[13];
  f.OutPrecision = b[14];
  f.ClipPrecision = b[15];
  f.Quality = b[16];
  f.PitchAndFamily = b[17];
}
} // namespace

void TQelLogFont::Encode(Byte* out) const {
  EncodeFontAttrs(*this, out);
  for (int i = 0; i < QelFaceNameChars; ++i) PutLE<Word>(out + AttrSize + 2 * i, Name[i]);
}

TQelLogFont TQelLogFont::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelLogFont f;
  DecodeFontAttrs(f, b.data());
  // All 32 units are taken as stored, even without a closing zero; NameText stops at the field's
  // end in that case.
  for (int i = 0; i < QelFaceNameChars; ++i) f.Name[i] = GetLE<Word>(&b[AttrSize + 2 * i]);
  return f;
}

QString TQelLogFont::NameText() const { return Utf16Field(Name.data(), Name.size()); }

void TQelLogFont::SetNameText(const QString& name) { SetUtf16Field(Name, name); }

TQelLogFont TQelAnsiLogFont::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelLogFont f;
  DecodeFontAttrs(f, b.data());
  // All 32 bytes may be name: an old name field need not end in a zero.
  const QString name = AnsiField(reinterpret_cast<const char*>(&b[TQelLogFont::AttrSize]), QelFaceNameChars);
  // Name starts out zeroed, so units behind a short name stay zero; a name of 32 characters fills
  // the field and leaves no zero.
  for (qsizetype i = 0; i < name.size() && i < QelFaceNameChars; ++i)
    f.Name[static_cast<std::size_t>(i)] = name.at(i).unicode();
  return f;
}

void TQelAnsiLogFont::Encode(const TQelLogFont& font, Byte* out) {
  EncodeFontAttrs(font, out);
  std::memset(out + TQelLogFont::AttrSize, 0, QelFaceNameChars);
  // Allows 32 characters where SetNameText allows 31, so a full-width name read from an old record
  // can be written back whole.
  const QByteArray name = UnicodeToCp1252(font.NameText().left(QelFaceNameChars));
  std::memcpy(out + TQelLogFont::AttrSize, name.constData(), static_cast<std::size_t>(name.size()));
}

// ---- pens and brushes

void TQelLogPen::Encode(Byte* out) const {
  PutLE<LongInt>(out, Color);
  out[4] = Style;
  // Width takes bytes 5 and 6 directly behind the one-byte Style, which puts Mode at 7.
  PutLE<Word>(out + 5, Width);
  out[7] = Mode;
}

TQelLogPen TQelLogPen::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelLogPen p;
  p.Color = GetLE<LongInt>(&b[0]);
  p.Style = b[4];
  p.Width = GetLE<Word>(&b[5]);
  p.Mode = b[7];
  return p;
}

void TQelLogBrush::Encode(Byte* out) const {
  PutLE<LongInt>(out, Color);
  out[4] = Style;
}

TQelLogBrush TQelLogBrush::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelLogBrush r;
  r.Color = GetLE<LongInt>(&b[0]);
  r.Style = b[4];
  return r;
}

// ---- TQelFilePrinterInfo

void TQelFilePrinterInfo::Encode(Byte* out) const {
  PutLE<Word>(out, Orientation);
  PutLE<Word>(out + 2, PaperSize);
  PutLE<Double>(out + 4, Length);
  PutLE<Double>(out + 12, Width);
  PutLE<Word>(out + 20, Scale);
  PutLE<Word>(out + 22, Copies);
  PutLE<Word>(out + 24, Source);
  // The cast keeps the bit pattern of a negative value: -4 is stored as 65532, and Decode's cast
  // to SmallInt gives -4 again.
  PutLE<Word>(out + 26, static_cast<Word>(PrintQuality));
  PutLE<Word>(out + 28, Color);
  PutLE<Word>(out + 30, Duplex);
  PutLE<Word>(out + 32, YResolution);
  PutLE<Word>(out + 34, TTOption);
  out[36] = CollatedCopies ? 1 : 0;
}

TQelFilePrinterInfo TQelFilePrinterInfo::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelFilePrinterInfo p;
  p.Orientation = GetLE<Word>(&b[0]);
  p.PaperSize = GetLE<Word>(&b[2]);
  p.Length = GetLE<Double>(&b[4]);
  p.Width = GetLE<Double>(&b[12]);
  p.Scale = GetLE<Word>(&b[20]);
  p.Copies = GetLE<Word>(&b[22]);
  p.Source = GetLE<Word>(&b[24]);
  p.PrintQuality = static_cast<SmallInt>(GetLE<Word>(&b[26]));
  p.Color = GetLE<Word>(&b[28]);
  p.Duplex = GetLE<Word>(&b[30]);
  p.YResolution = GetLE<Word>(&b[32]);
  p.TTOption = GetLE<Word>(&b[34]);
  // The length has to be tested because padding would turn the missing byte into false: with 36
  // bytes available the result is true, with 37 byte 36 decides and any nonzero value counts as
  // true.
  p.CollatedCopies = available < RecordSize ? true : b[36] != 0;
  return p;
}

} // namespace qel
