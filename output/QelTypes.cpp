#include "output/QelTypes.h"

#include "platform/rtl/RtlCodePage.h"

#include <algorithm>
#include <cstring>

namespace qel {

namespace QelLE {
void PutSingle(Byte* p, Single v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  PutLong(p, static_cast<LongInt>(u));
}
Single GetSingle(const Byte* p) {
  const auto u = static_cast<std::uint32_t>(GetLong(p));
  Single v;
  std::memcpy(&v, &u, 4);
  return v;
}
void PutDouble(Byte* p, Double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<Byte>(u >> (8 * i));
}
Double GetDouble(const Byte* p) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  Double v;
  std::memcpy(&v, &u, 8);
  return v;
}
} // namespace QelLE

using namespace QelLE;

namespace {

// A record read short is decoded as if the missing bytes were zeros.
template <std::size_t N> std::array<Byte, N> Padded(const Byte* in, std::size_t available) {
  std::array<Byte, N> b{};
  if (in) std::memcpy(b.data(), in, std::min(available, N));
  return b;
}

QString Utf16Field(const char16_t* chars, std::size_t max) {
  std::size_t n = 0;
  while (n < max && chars[n] != 0) ++n;
  return QString(reinterpret_cast<const QChar*>(chars), static_cast<qsizetype>(n));
}

template <std::size_t N> void SetUtf16Field(std::array<char16_t, N>& field, const QString& text) {
  field.fill(0);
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
  PutLong(out + 3, Key);
  PutSingle(out + 7, Version);
  PutLong(out + 11, HeaderLen);
  for (int i = 0; i < QelDescriptionChars; ++i) PutWord(out + 15 + 2 * i, Description[i]);
}

TQelFileHeader TQelFileHeader::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelFileHeader h;
  std::memcpy(h.Name.data(), b.data(), 3);
  h.Key = GetLong(&b[3]);
  h.Version = GetSingle(&b[7]);
  h.HeaderLen = GetLong(&b[11]);
  for (int i = 0; i < QelDescriptionChars; ++i) h.Description[i] = GetWord(&b[15 + 2 * i]);
  return h;
}

QString TQelFileHeader::DescriptionText() const { return Utf16Field(Description.data(), Description.size()); }

void TQelFileHeader::SetDescriptionText(const QString& text) { SetUtf16Field(Description, text); }

// ---- TQelAnsiFileHeader

void TQelAnsiFileHeader::Encode(Byte* out) const {
  std::memcpy(out, Name.data(), 3);
  PutLong(out + 3, Key);
  PutSingle(out + 7, Version);
  PutLong(out + 11, HeaderLen);
  std::memcpy(out + 15, Description.data(), Description.size());
}

TQelAnsiFileHeader TQelAnsiFileHeader::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelAnsiFileHeader h;
  std::memcpy(h.Name.data(), b.data(), 3);
  h.Key = GetLong(&b[3]);
  h.Version = GetSingle(&b[7]);
  h.HeaderLen = GetLong(&b[11]);
  std::memcpy(h.Description.data(), &b[15], h.Description.size());
  return h;
}

QString TQelAnsiFileHeader::DescriptionText() const { return AnsiField(Description.data(), Description.size()); }

void TQelAnsiFileHeader::SetDescriptionText(const QString& text) {
  Description.fill(0);
  const QByteArray bytes = UnicodeToCp1252(text.left(QelDescriptionChars - 1));
  std::memcpy(Description.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// ---- TQelFileInfo

void TQelFileInfo::Encode(Byte* out) const {
  PutLong(out, Pages);
  PutWord(out + 4, Objects);
  PutWord(out + 6, PixelsPerInchX);
  PutWord(out + 8, PixelsPerInchY);
}

TQelFileInfo TQelFileInfo::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelFileInfo i;
  i.Pages = GetLong(&b[0]);
  i.Objects = GetWord(&b[4]);
  i.PixelsPerInchX = GetWord(&b[6]);
  i.PixelsPerInchY = GetWord(&b[8]);
  return i;
}

// ---- TQelLogFont

namespace {
void EncodeFontAttrs(const TQelLogFont& f, Byte* out) {
  PutLong(out, f.Color);
  PutWord(out + 4, f.Size);
  out[6] = f.Italic;
  out[7] = f.Underline;
  out[8] = f.StrikeOut;
  PutWord(out + 9, f.Escapement);
  PutWord(out + 11, f.Weight);
  out[13] = f.CharSet;
  out[14] = f.OutPrecision;
  out[15] = f.ClipPrecision;
  out[16] = f.Quality;
  out[17] = f.PitchAndFamily;
}
void DecodeFontAttrs(TQelLogFont& f, const Byte* b) {
  f.Color = GetLong(b);
  f.Size = GetWord(b + 4);
  f.Italic = b[6];
  f.Underline = b[7];
  f.StrikeOut = b[8];
  f.Escapement = GetWord(b + 9);
  f.Weight = GetWord(b + 11);
  f.CharSet = b[13];
  f.OutPrecision = b[14];
  f.ClipPrecision = b[15];
  f.Quality = b[16];
  f.PitchAndFamily = b[17];
}
} // namespace

void TQelLogFont::Encode(Byte* out) const {
  EncodeFontAttrs(*this, out);
  for (int i = 0; i < QelFaceNameChars; ++i) PutWord(out + AttrSize + 2 * i, Name[i]);
}

TQelLogFont TQelLogFont::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelLogFont f;
  DecodeFontAttrs(f, b.data());
  for (int i = 0; i < QelFaceNameChars; ++i) f.Name[i] = GetWord(&b[AttrSize + 2 * i]);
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
  for (qsizetype i = 0; i < name.size() && i < QelFaceNameChars; ++i)
    f.Name[static_cast<std::size_t>(i)] = name.at(i).unicode();
  return f;
}

void TQelAnsiLogFont::Encode(const TQelLogFont& font, Byte* out) {
  EncodeFontAttrs(font, out);
  std::memset(out + TQelLogFont::AttrSize, 0, QelFaceNameChars);
  const QByteArray name = UnicodeToCp1252(font.NameText().left(QelFaceNameChars));
  std::memcpy(out + TQelLogFont::AttrSize, name.constData(), static_cast<std::size_t>(name.size()));
}

// ---- pens and brushes

void TQelLogPen::Encode(Byte* out) const {
  PutLong(out, Color);
  out[4] = Style;
  PutWord(out + 5, Width);
  out[7] = Mode;
}

TQelLogPen TQelLogPen::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelLogPen p;
  p.Color = GetLong(&b[0]);
  p.Style = b[4];
  p.Width = GetWord(&b[5]);
  p.Mode = b[7];
  return p;
}

void TQelLogBrush::Encode(Byte* out) const {
  PutLong(out, Color);
  out[4] = Style;
}

TQelLogBrush TQelLogBrush::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelLogBrush r;
  r.Color = GetLong(&b[0]);
  r.Style = b[4];
  return r;
}

// ---- TQelFilePrinterInfo

void TQelFilePrinterInfo::Encode(Byte* out) const {
  PutWord(out, Orientation);
  PutWord(out + 2, PaperSize);
  PutDouble(out + 4, Length);
  PutDouble(out + 12, Width);
  PutWord(out + 20, Scale);
  PutWord(out + 22, Copies);
  PutWord(out + 24, Source);
  PutWord(out + 26, static_cast<Word>(PrintQuality));
  PutWord(out + 28, Color);
  PutWord(out + 30, Duplex);
  PutWord(out + 32, YResolution);
  PutWord(out + 34, TTOption);
  out[36] = CollatedCopies ? 1 : 0;
}

TQelFilePrinterInfo TQelFilePrinterInfo::Decode(const Byte* in, std::size_t available) {
  const auto b = Padded<RecordSize>(in, available);
  TQelFilePrinterInfo p;
  p.Orientation = GetWord(&b[0]);
  p.PaperSize = GetWord(&b[2]);
  p.Length = GetDouble(&b[4]);
  p.Width = GetDouble(&b[12]);
  p.Scale = GetWord(&b[20]);
  p.Copies = GetWord(&b[22]);
  p.Source = GetWord(&b[24]);
  p.PrintQuality = static_cast<SmallInt>(GetWord(&b[26]));
  p.Color = GetWord(&b[28]);
  p.Duplex = GetWord(&b[30]);
  p.YResolution = GetWord(&b[32]);
  p.TTOption = GetWord(&b[34]);
  p.CollatedCopies = available < RecordSize ? true : b[36] != 0;
  return p;
}

} // namespace qel
