#pragma once
// The page file's stored records and the argument types of its drawing records. Every record has a
// fixed, packed little-endian layout; Encode and Decode go through bytes so that the in-memory
// layout of the structures never leaks into a file.
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <array>
#include <cstddef>

namespace qel {

// The number that identifies a page file, and the version this system writes.
constexpr LongInt QelFileKey = 101071;
constexpr Single QelFileVersion = 5.0f;
// Characters of the header's description field; a writer stores one fewer, so it always ends in 0.
constexpr int QelDescriptionChars = 101;
// Characters of a font's face name field; the last one is always 0.
constexpr int QelFaceNameChars = 32;

// Record codes of the page data. Codes 22 and 36 are unused; every other code up to 32767 may be an
// application's own record (QelAddRecordType).
namespace QelRec {
constexpr Word SelectObject = 4;
constexpr Word PageStart = 5;
constexpr Word PageEnd = 6;
constexpr Word SetTextAlign = 20;
constexpr Word Textout = 21;
constexpr Word MoveTo = 23;
constexpr Word LineTo = 24;
constexpr Word PTextout = 25;
constexpr Word ExtTextout = 26;
constexpr Word TextRect = 27;
constexpr Word FillRect = 28;
constexpr Word Rectangle = 29;
constexpr Word RoundRect = 30;
constexpr Word Ellipse = 31;
constexpr Word Draw = 32;
constexpr Word StretchDraw = 33;
constexpr Word ShadeRect = 34;
constexpr Word SetBkColor = 35;
constexpr Word TextJustify = 37;
constexpr Word DrawBitmap = 38;
constexpr Word StretchDrawBitmap = 39;
constexpr Word RtfDraw = 40;
constexpr Word DrawCheckBox = 41;
constexpr Word DrawShapeType = 42;
constexpr Word PolyDrawType = 43;
constexpr Word Print3of9Barcode = 44;
constexpr Word Print2of5Barcode = 45;
constexpr Word PrinterInfo = 100;
constexpr Word PrinterSetup = 101;
} // namespace QelRec

// Object-table entry codes.
constexpr Word QelObjFont = 1;
constexpr Word QelObjPen = 2;
constexpr Word QelObjBrush = 3;

enum TQelShadePercent { spNone, spVeryDark, spDark, spMedDark, spMedium, spMedLight, spLight };
enum TQelCheckStyle { acsCross, acsCheck };
enum TQelDrawType { dtArc, dtChord, dtPie };
enum TQelPolyType { ptPolygon, ptPolyLine };

// The kind word of the picture records 32 and 33.
enum TQelGraphicKind : Word { agkIcon = 0, agkBitmap = 1, agkMetafile = 2, agkOther = 3 };

// Indexes of the printer setup's values and set flags, and the tags of the setup block.
enum TQelPrintSettings {
  apsOrientation, apsPaperSize, apsPaperLength, apsPaperWidth, apsScale, apsCopies, apsDefaultSource,
  apsPrintQuality, apsColor, apsDuplex, apsYResolution, apsTTOption, apsCollate, apsFormName
};
constexpr int QelPrintSettingsCount = 14;

// File header of version 5 files.
struct TQelFileHeader {
  static constexpr std::size_t RecordSize = 217;
  std::array<char, 3> Name{{'Q', 'E', 'L'}};
  LongInt Key = QelFileKey;
  Single Version = QelFileVersion;
  LongInt HeaderLen = 0;
  std::array<char16_t, QelDescriptionChars> Description{};

  void Encode(Byte* out) const;
  // Missing bytes (a short read) count as zeros.
  static TQelFileHeader Decode(const Byte* in, std::size_t available);
  // Up to the first zero, at most 101 characters.
  QString DescriptionText() const;
  // Clears the field and stores at most 100 characters.
  void SetDescriptionText(const QString& text);
};

// File header of files before version 5: the description is single-byte text.
struct TQelAnsiFileHeader {
  static constexpr std::size_t RecordSize = 116;
  std::array<char, 3> Name{{'Q', 'E', 'L'}};
  LongInt Key = QelFileKey;
  Single Version = 4.0f;
  LongInt HeaderLen = 0;
  std::array<char, QelDescriptionChars> Description{};

  void Encode(Byte* out) const;
  static TQelAnsiFileHeader Decode(const Byte* in, std::size_t available);
  QString DescriptionText() const;
  void SetDescriptionText(const QString& text);
};

struct TQelFileInfo {
  static constexpr std::size_t RecordSize = 10;
  LongInt Pages = 0;
  Word Objects = 0;
  Word PixelsPerInchX = 96;
  Word PixelsPerInchY = 96;

  void Encode(Byte* out) const;
  static TQelFileInfo Decode(const Byte* in, std::size_t available);
};

struct TQelLogFont {
  static constexpr std::size_t RecordSize = 82;
  // The leading bytes that describe the font apart from its name.
  static constexpr std::size_t AttrSize = 18;
  LongInt Color = 0;
  Word Size = 0;  // points
  Byte Italic = 0;
  Byte Underline = 0;
  Byte StrikeOut = 0;
  Word Escapement = 0;
  Word Weight = 0;
  Byte CharSet = 0;
  Byte OutPrecision = 0;
  Byte ClipPrecision = 0;
  Byte Quality = 0;
  Byte PitchAndFamily = 0;
  std::array<char16_t, QelFaceNameChars> Name{};

  void Encode(Byte* out) const;
  static TQelLogFont Decode(const Byte* in, std::size_t available);
  QString NameText() const;
  // At most 31 characters, zero-padded.
  void SetNameText(const QString& name);
};

// Font entries of files before version 5: the same attributes, a single-byte name.
struct TQelAnsiLogFont {
  static constexpr std::size_t RecordSize = 50;
  static TQelLogFont Decode(const Byte* in, std::size_t available);
  static void Encode(const TQelLogFont& font, Byte* out);
};

struct TQelLogPen {
  static constexpr std::size_t RecordSize = 8;
  LongInt Color = 0;
  Byte Style = 0;  // pen style ordinal: 0 solid .. 8 alternate
  Word Width = 1;
  Byte Mode = 4;  // pen mode ordinal: 4 copy

  void Encode(Byte* out) const;
  static TQelLogPen Decode(const Byte* in, std::size_t available);
};

struct TQelLogBrush {
  static constexpr std::size_t RecordSize = 5;
  LongInt Color = 0;
  Byte Style = 0;  // brush style ordinal: 0 solid, 1 clear, 2..7 hatches

  void Encode(Byte* out) const;
  static TQelLogBrush Decode(const Byte* in, std::size_t available);
};

// The old fixed form of a printer setup (record 100, and the file-level setup before version 4).
struct TQelFilePrinterInfo {
  static constexpr std::size_t RecordSize = 37;
  Word Orientation = 1;
  Word PaperSize = 1;
  Double Length = 11.0;
  Double Width = 8.5;
  Word Scale = 100;
  Word Copies = 1;
  Word Source = 1;
  SmallInt PrintQuality = -4;
  Word Color = 2;
  Word Duplex = 1;
  Word YResolution = 0;
  Word TTOption = 2;
  Boolean CollatedCopies = true;

  void Encode(Byte* out) const;
  // Files before version 3 store 36 bytes; a missing CollatedCopies counts as true.
  static TQelFilePrinterInfo Decode(const Byte* in, std::size_t available);
};

// Little-endian byte helpers shared by the page file's readers and writers.
namespace QelLE {
inline void PutWord(Byte* p, Word v) { p[0] = static_cast<Byte>(v); p[1] = static_cast<Byte>(v >> 8); }
inline void PutLong(Byte* p, LongInt v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>(u >> (8 * i));
}
inline Word GetWord(const Byte* p) { return static_cast<Word>(p[0] | (p[1] << 8)); }
inline LongInt GetLong(const Byte* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<LongInt>(u);
}
void PutSingle(Byte* p, Single v);
Single GetSingle(const Byte* p);
void PutDouble(Byte* p, Double v);
Double GetDouble(const Byte* p);
} // namespace QelLE

} // namespace qel
