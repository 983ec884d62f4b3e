#pragma once
// The page file's stored structures and the argument types of its drawing records. Every record has a
// fixed, packed little-endian layout; Encode and Decode go through bytes so that the in-memory
// layout of the structures never leaks into a file.
#include "output/QelRecords.h"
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

// Object-table entry codes.
constexpr Word QelObjFont = 1;
constexpr Word QelObjPen = 2;
constexpr Word QelObjBrush = 3;

// The preview's zoom mode; also the item index of the viewer's zoom box.
enum TQelZoom { az200, az150, az100, az75, az50, az25, az10, azWidth, azHeight, azPage };

// Stored as bytes: any byte value may arrive from a file, and the drawing routines draw nothing for
// values outside the lists.
enum TQelShadePercent : Byte { spNone, spVeryDark, spDark, spMedDark, spMedium, spMedLight, spLight };
inline constexpr const char* QelShadePercentNames[] = {"spNone",   "spVeryDark", "spDark", "spMedDark",
                                                       "spMedium", "spMedLight", "spLight"};
enum TQelCheckStyle : Byte { acsCross, acsCheck };
enum TQelDrawType : Byte { dtArc, dtChord, dtPie };
enum TQelPolyType : Byte { ptPolygon, ptPolyLine };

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

// The thirteen values of a printer setup in their stored order, with their defaults. The setup
// holds them as Integers; the old fixed record as the Words (and one SmallInt) it stores.
template <class W, class S> struct TQelPrintValues {
  W Orientation = 1;
  W PaperSize = 1;
  Double Length = 11.0;
  Double Width = 8.5;
  W Scale = 100;
  W Copies = 1;
  W Source = 1;
  S PrintQuality = -4;
  W Color = 2;
  W Duplex = 1;
  W YResolution = 0;
  W TTOption = 2;
  Boolean CollatedCopies = true;

  // Takes every value of the other form, cut to this form's types.
  template <class W2, class S2> void AssignValues(const TQelPrintValues<W2, S2>& o) {
    Orientation = static_cast<W>(o.Orientation);
    PaperSize = static_cast<W>(o.PaperSize);
    Length = o.Length;
    Width = o.Width;
    Scale = static_cast<W>(o.Scale);
    Copies = static_cast<W>(o.Copies);
    Source = static_cast<W>(o.Source);
    PrintQuality = static_cast<S>(o.PrintQuality);
    Color = static_cast<W>(o.Color);
    Duplex = static_cast<W>(o.Duplex);
    YResolution = static_cast<W>(o.YResolution);
    TTOption = static_cast<W>(o.TTOption);
    CollatedCopies = o.CollatedCopies;
  }
};

// The old fixed form of a printer setup (record 100, and the file-level setup before version 4).
struct TQelFilePrinterInfo : TQelPrintValues<Word, SmallInt> {
  static constexpr std::size_t RecordSize = 37;

  void Encode(Byte* out) const;
  // Files before version 3 store 36 bytes; a missing CollatedCopies counts as true.
  static TQelFilePrinterInfo Decode(const Byte* in, std::size_t available);
};

} // namespace qel
