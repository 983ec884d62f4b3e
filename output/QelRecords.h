#pragma once
// The records of the page data: their codes, names and payload layouts, in one table that the
// writer, the reader, the listing and the player share.
#include "platform/rtl/RtlTypes.h"

#include <span>

namespace qel {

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
}  // namespace QelRec

// The kinds of field a record's payload is made of, each with its stored form.
enum class TQelField : Byte {
  Small,        // SmallInt
  Word,         // Word
  Long,         // LongInt
  Bool,         // one byte, 0 or 1
  Rect,         // four SmallInts: left, top, right, bottom
  RectAfterV1,  // a Rect that files after version 1.0 store and older ones leave out
  String,       // a count and text: SmallInt bytes of single-byte text before version 4, LongInt
                // bytes of single-byte text in version 4, LongInt bytes of UTF-16 from version 5
  PChar,        // LongInt count of UTF-16 code units, then the units
  Stream,       // LongInt count of bytes, then the bytes
  Longs4,       // four LongInts
  Points,       // SmallInt count, then count pairs of LongInt x and y
  PrinterInfo,  // the old fixed printer setup (37 bytes)
  SetupBlock,   // LongInt count of bytes, then the tagged setup items
};

struct TQelFieldSpec {
  TQelField Kind;
  const char* Label;  // how the listing names the field; nil for none
};

struct TQelRecordLayout {
  Word Code;
  const char* Name;
  std::span<const TQelFieldSpec> Fields;
};

// Every record this system writes and plays, in code order.
std::span<const TQelRecordLayout> QelRecordLayouts();
// The layout of a code; nil for a code outside the table (an application's own record, or none).
const TQelRecordLayout* QelFindRecordLayout(Word code);

}  // namespace qel
