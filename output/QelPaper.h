#pragma once
// Paper sizes by paper code, inch and millimetre conversion, the unit converter of the page setup
// and the rulers, the placeable-metafile header, and the library's version.
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

class TStream;

// Width and Length of a paper: inches for Units 0, millimetres for Units 1. A size is converted
// only when the other unit is asked for; Orientation 2 (landscape) swaps the two. A code without a
// size (reserved codes, 256 for a size of one's own) gives 0 x 0.
void QelPaperSizeUnit(Integer Orientation, Integer PaperSize, Double& Width, Double& Length, Word Units);
void QelPaperSizeMM(Integer Orientation, Integer PaperSize, Double& Width, Double& Length);
void QelPaperSizeInch(Integer Orientation, Integer PaperSize, Double& Width, Double& Length);
// The paper code minus one of one of the 26 first paper names ("LETTER" ... "ESHEET"), compared
// exactly after turning Name into capitals; -1 when none matches.
Integer QelGetForm(const QString& Name);

enum TWmrUnits { unitInches, unitMiliMeters, unitCentiMeters };

// Converts lengths between inches, millimetres and centimetres; a unit outside the three gives 0.
class TWmrUnitMaster {
public:
  TWmrUnitMaster() = default;
  virtual ~TWmrUnitMaster() = default;
  virtual Double ToIn(Double Value, TWmrUnits from);
  virtual Double ToMM(Double Value, TWmrUnits from);
  virtual Double ToCM(Double Value, TWmrUnits from);
  virtual Double InTo(Double Value, TWmrUnits uto);
  virtual Double MMTo(Double Value, TWmrUnits uto);
  virtual Double CMTo(Double Value, TWmrUnits uto);
  Double UnitToUnit(Double Value, TWmrUnits From, TWmrUnits UTo);
};

// The 22-byte header of a placeable metafile, little-endian.
constexpr Cardinal QelPlaceHeadKey = 0x9AC6CDD7u;
struct TQelPlaceMetaHeader {
  Cardinal Key = 0;
  SmallInt Hmf = 0;
  SmallInt BBoxLeft = 0, BBoxTop = 0, BBoxRight = 0, BBoxBottom = 0;
  Word Inch = 0;
  Cardinal Reserved = 0;
  Word CheckSum = 0;

  static constexpr int Size = 22;
  // The exclusive-or of the ten 16-bit words before the checksum.
  Word ComputeCheckSum() const;
  void ToBytes(Byte (&bytes)[Size]) const;
  static TQelPlaceMetaHeader FromBytes(const Byte (&bytes)[Size]);
};

// Reads 22 bytes from position 0: true when all could be read and the first 32-bit value is the
// key (the checksum is not tested). The stream stays behind the bytes read.
bool QelIsPlaceableMetaFile(TStream& Stream);
// Key, Hmf 0, Reserved 0 and the checksum; the box and the units per inch stay as the caller set them.
void QelFillPlaceHead(TQelPlaceMetaHeader& Header);

// The library's version, major and minor number joined by a dot.
QString QelVersion();

} // namespace qel
