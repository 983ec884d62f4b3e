/*
 * Looks up paper sizes in a constant table, converts lengths between three units, and packs or
 * checks the placeable-metafile header. Both short size functions end in QelPaperSizeUnit, which
 * finds the row, converts it when its unit differs from the one asked for, and only then turns it
 * for landscape. UnitToUnit picks a conversion function by the source unit, and that function
 * picks the factor by the target. ToBytes and FromBytes must agree on every offset, and the
 * checksum is computed over the bytes ToBytes produces. No function keeps state between calls.
 */
#include "output/QelPaper.h"

#include "output/QelUtil.h"
#include "platform/rtl/RtlStreams.h"

#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace qel {

namespace {

// Width x length as the paper codes are documented, in the documented unit.
struct TPaperRow {
  Integer Code;
  Double Width;
  Double Length;
  bool Inches;
};

// Rows must stay in ascending order of Code, because FindPaperRow searches by halving; a row added
// out of order could make its neighbours unfindable. Codes may be left out, as 48 and 49 are.
constexpr TPaperRow PaperRows[] = {
    {1, 8.5, 11, true},
    {2, 8.5, 11, true},
    {3, 11, 17, true},
    {4, 17, 11, true},
    {5, 8.5, 14, true},
    {6, 5.5, 8.5, true},
    {7, 7.25, 10.5, true},
    {8, 297, 420, false},
    {9, 210, 297, false},
    {10, 210, 297, false},
    {11, 148, 210, false},
    {12, 257, 364, false},
    {13, 182, 257, false},
    {14, 8.5, 13, true},
    {15, 215, 275, false},
    {16, 10, 14, true},
    {17, 11, 17, true},
    {18, 8.5, 11, true},
    {19, 3.875, 8.875, true},
    {20, 4.125, 9.5, true},
    {21, 4.5, 10.375, true},
    {22, 4.75, 11, true},
    {23, 5, 11.5, true},
    {24, 17, 22, true},
    {25, 22, 34, true},
    {26, 34, 44, true},
    {27, 110, 220, false},
    {28, 162, 229, false},
    {29, 324, 458, false},
    {30, 229, 324, false},
    {31, 114, 162, false},
    {32, 114, 229, false},
    {33, 250, 353, false},
    {34, 176, 250, false},
    {35, 176, 125, false},
    {36, 110, 230, false},
    {37, 3.875, 7.5, true},
    {38, 3.625, 6.5, true},
    {39, 14.875, 11, true},
    {40, 8.5, 12, true},
    {41, 8.5, 13, true},
    {42, 250, 353, false},
    {43, 100, 148, false},
    {44, 9, 11, true},
    {45, 10, 11, true},
    {46, 15, 11, true},
    {47, 220, 220, false},
    {50, 9.5, 12, true},
    {51, 9.5, 15, true},
    {52, 11.69, 18, true},
    {53, 9.27, 12.69, true},
    {54, 8.5, 11, true},
    {55, 210, 297, false},
    {56, 9.5, 12, true},
    {57, 227, 356, false},
    {58, 305, 487, false},
    {59, 8.5, 12.69, true},
    {60, 210, 330, false},
    {61, 148, 210, false},
    {62, 182, 257, false},
    {63, 322, 445, false},
    {64, 174, 235, false},
    {65, 201, 276, false},
    {66, 420, 594, false},
    {67, 297, 420, false},
    {68, 322, 445, false},
    {69, 200, 148, false},
    {70, 105, 148, false},
    {75, 11, 8.5, true},
    {76, 420, 297, false},
    {77, 297, 210, false},
    {78, 210, 148, false},
    {79, 364, 257, false},
    {80, 257, 182, false},
    {81, 148, 100, false},
    {82, 148, 200, false},
    {83, 148, 105, false},
    {88, 128, 182, false},
    {89, 182, 128, false},
    {90, 12, 11, true},
    {93, 146, 215, false},
    {94, 97, 151, false},
    {95, 97, 151, false},
    {96, 102, 165, false},
    {97, 102, 176, false},
    {98, 125, 176, false},
    {99, 110, 208, false},
    {100, 110, 220, false},
    {101, 120, 230, false},
    {102, 160, 230, false},
    {103, 120, 309, false},
    {104, 229, 324, false},
    {105, 324, 458, false},
    {109, 165, 102, false},
    {110, 176, 102, false},
    {111, 176, 125, false},
    {112, 208, 110, false},
    {113, 220, 110, false},
    {114, 230, 120, false},
    {115, 230, 160, false},
    {116, 309, 120, false},
    {117, 324, 229, false},
    {118, 458, 324, false},
};

// The search gives the first row whose code is not below the wanted one, so the code has to be
// compared again: 48 lands on the row for 50 and must yield null, not that row's size.
const TPaperRow* FindPaperRow(Integer code) {
  const auto* end = std::end(PaperRows);
  const auto* row = std::lower_bound(std::begin(PaperRows), end, code,
                                     [](const TPaperRow& r, Integer c) { return r.Code < c; });
  return row != end && row->Code == code ? row : nullptr;
}

// Position carries the meaning here: QelGetForm returns the index, so inserting or reordering a
// name shifts the results of those after it. "A4" sits at index 8, one below its paper code 9.
constexpr const char16_t* FormNames[] = {
    u"LETTER", u"LETTERSMALL", u"TABLOID", u"LEDGER", u"LEGAL",  u"STATEMENT", u"EXECUTIVE",
    u"A3",     u"A4",          u"A4SMALL", u"A5",     u"B4",     u"B5",        u"FOLIO",
    u"QUARTO", u"10X14",       u"11X17",   u"NOTE",   u"ENV_9",  u"ENV_10",    u"ENV_11",
    u"ENV_12", u"ENV_14",      u"CSHEET",  u"DSHEET", u"ESHEET"};

} // namespace

void QelPaperSizeUnit(Integer Orientation, Integer PaperSize, Double& Width, Double& Length, Word Units) {
  Width = 0;
  Length = 0;
  if (const TPaperRow* row = FindPaperRow(PaperSize)) {
    Width = row->Width;
    Length = row->Length;
    // Units other than 0 and 1 match neither branch and leave the size in the row's own unit.
    if (row->Inches && Units == 1) {
      Width = QelInchToMM(Width);
      Length = QelInchToMM(Length);
    } else if (!row->Inches && Units == 0) {
      Width = QelMMtoInch(Width);
      Length = QelMMtoInch(Length);
    }
  }
  // Some rows are already wider than long, so this exchanges the sides rather than putting the
  // longer one first: code 4 goes from 17 x 11 to 11 x 17.
  if (Orientation == 2) std::swap(Width, Length);
}

void QelPaperSizeMM(Integer Orientation, Integer PaperSize, Double& Width, Double& Length) {
  QelPaperSizeUnit(Orientation, PaperSize, Width, Length, 1);
}

void QelPaperSizeInch(Integer Orientation, Integer PaperSize, Double& Width, Double& Length) {
  QelPaperSizeUnit(Orientation, PaperSize, Width, Length, 0);
}

Integer QelGetForm(const QString& Name) {
  const QString upper = Name.toUpper();
  for (Integer i = 0; i < static_cast<Integer>(std::size(FormNames)); ++i)
    if (upper == QStringView(FormNames[i])) return i;
  return -1;
}

Double TWmrUnitMaster::ToIn(Double Value, TWmrUnits from) {
  switch (from) {
    case unitInches: return Value;
    case unitMiliMeters: return Value / 25.4;
    case unitCentiMeters: return Value / 2.54;
  }
  // Reached only by a value cast into the enum from outside its three names; the other conversions
  // end the same way.
  return 0;
}

Double TWmrUnitMaster::ToMM(Double Value, TWmrUnits from) {
  switch (from) {
    case unitInches: return Value * 25.4;
    case unitMiliMeters: return Value;
    case unitCentiMeters: return Value * 10;
  }
  return 0;
}

Double TWmrUnitMaster::ToCM(Double Value, TWmrUnits from) {
  switch (from) {
    case unitInches: return Value * 2.54;
    case unitMiliMeters: return Value / 10;
    case unitCentiMeters: return Value;
  }
  return 0;
}

Double TWmrUnitMaster::InTo(Double Value, TWmrUnits uto) {
  switch (uto) {
    case unitInches: return Value;
    case unitMiliMeters: return Value * 25.4;
    case unitCentiMeters: return Value * 2.54;
  }
  return 0;
}

Double TWmrUnitMaster::MMTo(Double Value, TWmrUnits uto) {
  switch (uto) {
    case unitInches: return Value / 25.4;
    case unitMiliMeters: return Value;
    case unitCentiMeters: return Value / 10;
  }
  return 0;
}

Double TWmrUnitMaster::CMTo(Double Value, TWmrUnits uto) {
  switch (uto) {
    case unitInches: return Value / 2.54;
    case unitMiliMeters: return Value * 10;
    case unitCentiMeters: return Value;
  }
  return 0;
}

// InTo, MMTo and CMTo are virtual, so a subclass that overrides one also changes the result here.
// For example, 25 mm to centimetres goes through MMTo and gives 2.5.
Double TWmrUnitMaster::UnitToUnit(Double Value, TWmrUnits From, TWmrUnits UTo) {
  switch (From) {
    case unitInches: return InTo(Value, UTo);
    case unitMiliMeters: return MMTo(Value, UTo);
    case unitCentiMeters: return CMTo(Value, UTo);
  }
  return 0;
}

// Fields are written one by one at fixed offsets, so neither the byte order of the machine nor
// padding in the struct reaches the output. Reserved starts at 16 and CheckSum at 20, which ends
// the header at byte 22.
void TQelPlaceMetaHeader::ToBytes(Byte (&b)[Size]) const {
  qToLittleEndian<quint32>(Key, b);
  qToLittleEndian<qint16>(Hmf, b + 4);
  qToLittleEndian<qint16>(BBoxLeft, b + 6);
  qToLittleEndian<qint16>(BBoxTop, b + 8);
  qToLittleEndian<qint16>(BBoxRight, b + 10);
  qToLittleEndian<qint16>(BBoxBottom, b + 12);
  qToLittleEndian<quint16>(Inch, b + 14);
  qToLittleEndian<quint32>(Reserved, b + 16);
  qToLittleEndian<quint16>(CheckSum, b + 20);
}

TQelPlaceMetaHeader TQelPlaceMetaHeader::FromBytes(const Byte (&b)[Size]) {
  TQelPlaceMetaHeader h;
  h.Key = qFromLittleEndian<quint32>(b);
  h.Hmf = qFromLittleEndian<qint16>(b + 4);
  h.BBoxLeft = qFromLittleEndian<qint16>(b + 6);
  h.BBoxTop = qFromLittleEndian<qint16>(b + 8);
  h.BBoxRight = qFromLittleEndian<qint16>(b + 10);
  h.BBoxBottom = qFromLittleEndian<qint16>(b + 12);
  h.Inch = qFromLittleEndian<quint16>(b + 14);
  h.Reserved = qFromLittleEndian<quint32>(b + 16);
  h.CheckSum = qFromLittleEndian<quint16>(b + 20);
  return h;
}

Word TQelPlaceMetaHeader::ComputeCheckSum() const {
  Byte b[Size];
  ToBytes(b);
  Word sum = 0;
  // Stops at byte 19, so the stored CheckSum never enters its own calculation. A header with only
  // Key set gives 0xCDD7 xor 0x9AC6, which is 0x5711.
  for (int i = 0; i < 10; ++i) sum ^= qFromLittleEndian<quint16>(b + 2 * i);
  return sum;
}

bool QelIsPlaceableMetaFile(TStream& Stream) {
  Byte b[TQelPlaceMetaHeader::Size];
  Stream.SetPosition(0);
  // A stream shorter than a full header is refused even if it begins with the key.
  if (Stream.Read(b, sizeof b) != static_cast<Int64>(sizeof b)) return false;
  return qFromLittleEndian<quint32>(b) == QelPlaceHeadKey;
}

void QelFillPlaceHead(TQelPlaceMetaHeader& Header) {
  Header.Key = QelPlaceHeadKey;
  Header.Hmf = 0;
  Header.Reserved = 0;
  // Has to come last, since it covers the three fields set above. The caller must likewise set the
  // box and Inch before the call; changing them later makes this value stale.
  Header.CheckSum = Header.ComputeCheckSum();
}

QString QelVersion() { return QStringLiteral(QEL_VERSION_TEXT); }

} // namespace qel
