// The metafile player: records to calls on the recording device, mapped into the destination,
// pixels on the raster device, and metafiles that lie about their sizes.
#include "platform/graphics/Metafile.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Dib.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiDevice.h"
#include "platform/graphics/Pictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace qel {
namespace {

std::string J(const QStringList& l) { return l.join(QStringLiteral("\n")).toStdString(); }

class Bytes {
public:
  Bytes& U16(int v) {
    FData.append(static_cast<char>(v & 0xFF));
    FData.append(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  Bytes& U32(std::uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
  Bytes& Raw(const QByteArray& b) { FData.append(b); return *this; }
  QByteArray FData;
};

// An enhanced metafile whose frame is one inch at 100 reference pixels per inch: logical units
// of the default mapping are reference pixels, 0 to 100 across.
class Emf {
public:
  Emf() {
    Bytes h;
    h.U32(1).U32(88).U32(0).U32(0).U32(99).U32(99).U32(0).U32(0).U32(2540).U32(2540).U32(0x464D4520).U32(0x10000);
    h.U32(0).U32(0).U16(0).U16(0).U32(0).U32(0).U32(0).U32(1000).U32(1000).U32(254).U32(254);
    FData = h.FData;
  }
  Emf& Record(std::uint32_t type, std::initializer_list<std::uint32_t> values, const QByteArray& tail = {}) {
    Bytes b;
    b.U32(type).U32(static_cast<std::uint32_t>(8 + 4 * values.size() + tail.size()));
    for (std::uint32_t v : values) b.U32(v);
    b.Raw(tail);
    FData += b.FData;
    return *this;
  }
  QByteArray Done() {
    Record(14, {0, 16, 20});
    // The header's byte count of the whole metafile.
    const auto n = static_cast<std::uint32_t>(FData.size());
    for (int i = 0; i < 4; ++i) FData[48 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return FData;
  }
  QByteArray FData;
};

std::uint32_t N(int v) { return static_cast<std::uint32_t>(v); }

QStringList Played(const QByteArray& bytes, bool enhanced, const RECT& dest, const QStringList& names) {
  const HDC dc = CreateRecordingDC();
  if (enhanced) EXPECT_TRUE(PlayEnhMetafile(dc, bytes, dest));
  else EXPECT_TRUE(PlayPlaceableMetafile(dc, bytes, dest));
  const QStringList lines = DeviceOfDCAs<RecordingDevice>(dc)->Lines(names);
  DeleteDC(dc);
  return lines;
}

const QStringList kShapes{"SelectPen", "SelectBrush", "Rectangle", "Ellipse", "RoundRect", "MoveTo", "LineTo",
                          "Polygon", "Polyline", "ExtTextOut", "StretchDIBits", "SetTextColor"};

QByteArray TwoByTwoDib() {
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(Qt::green);
  return EncodeBmp(img).mid(14);
}

TEST(EnhancedMetafileTest, RecordsAreMappedIntoTheDestination) {
  const QByteArray dib = TwoByTwoDib();
  QByteArray text;
  for (const char16_t c : u"Hi") text.append(static_cast<char>(c)).append('\0');
  Emf e;
  e.Record(38, {1, 0, 2, 0, 0x0000FF})                 // CreatePen 1: solid, 2 wide, red
      .Record(37, {1})                                 // SelectObject 1
      .Record(39, {2, 0, 0xFF0000, 0})                 // CreateBrushIndirect 2: solid blue
      .Record(37, {2})
      .Record(43, {10, 10, 50, 40})                    // Rectangle
      .Record(42, {0, 0, 20, 20})                      // Ellipse
      .Record(27, {5, 5})                              // MoveToEx
      .Record(54, {95, 5})                             // LineTo
      .Record(87, {0, 0, 0, 0, 2}, QByteArray("\x01\x00\x02\x00\x03\x00\x04\x00", 8))  // Polyline16
      .Record(24, {0x00FF00})                          // SetTextColor
      // ExtTextOutW: bounds, mode, scales, reference (5, 60), 2 characters at offset 76, no options.
      .Record(84, {0, 0, 0, 0, 1, 0, 0, 5, 60, 2, 76, 0, 0, 0, 0, 0, 0}, text)
      // StretchDIBits to (60, 60) 20 x 10 from the whole 2 x 2 picture.
      .Record(81, {0, 0, 0, 0, 60, 60, 0, 0, 2, 2, 80, 40, N(80 + 40), N(dib.size() - 40), 0, 0x00CC0020, 20, 10},
              dib)
      .Record(40, {1})                                 // DeleteObject 1
      .Record(37, {0x80000000u | 5});                  // the stock null brush
  const QStringList lines = Played(e.Done(), true, RECT{0, 0, 200, 100}, kShapes);
  // Twice as wide as high: x doubles, pen widths follow x.
  EXPECT_EQ(J(lines), J({"SelectPen(0,4,255)", "SelectBrush(0,16711680,0)", "Rectangle(20,10,100,40)",
                         "Ellipse(0,0,40,20)", "MoveTo(10,5)", "LineTo(190,5)", "Polyline(2,2,2,6,4)",
                         "SetTextColor(65280)", "ExtTextOut(10,60,0,\"Hi\")", "StretchDIBits(120,60,40,10,0,0,2,2,2,2,24)",
                         "SelectPen(0,0,0)", "SelectBrush(1,0,0)",
                         // the metafile's objects go, the stock ones are back
                         "SelectBrush(0,16777215,0)", "SelectPen(0,0,0)"}));
}

TEST(EnhancedMetafileTest, TheMetafilesOwnMappingComesFirst) {
  Emf e;
  e.Record(17, {MM_ANISOTROPIC}).Record(9, {1000, 1000}).Record(11, {100, 100}).Record(10, {N(-100), 0})
      .Record(43, {0, 100, 400, 400});
  EXPECT_EQ(J(Played(e.Done(), true, RECT{0, 0, 100, 100}, {"Rectangle"})), "Rectangle(10,10,50,40)");
}

TEST(EnhancedMetafileTest, RecordsThatLieAboutTheirSizesStopOrAreSkipped) {
  // A polygon claiming a million points in a 36-byte record draws the points present.
  Emf e;
  e.Record(86, {0, 0, 0, 0, 1000000}, QByteArray("\x01\x00\x01\x00\x05\x00\x05\x00", 8))
      // Text whose characters lie beyond the record.
      .Record(84, {0, 0, 0, 0, 1, 0, 0, 5, 60, 50, 4000, 0, 0, 0, 0, 0, 0})
      // A bitmap whose pixels lie beyond the record.
      .Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 100000, 0, 0x00CC0020, 2, 2});
  QByteArray bytes = e.Done();
  EXPECT_EQ(J(Played(bytes, true, RECT{0, 0, 100, 100}, {"Polygon", "ExtTextOut", "StretchDIBits"})),
            "Polygon(2,1,1,5,5)");
  // A record longer than the file ends the play.
  Emf cut;
  cut.Record(43, {1, 1, 2, 2});
  QByteArray c = cut.FData;
  c[88 + 4] = char(0x40);
  c[88 + 5] = char(0x40);
  EXPECT_TRUE(Played(c, true, RECT{0, 0, 100, 100}, {"Rectangle"}).isEmpty());
  const HDC dc = CreateRecordingDC();
  EXPECT_FALSE(PlayEnhMetafile(dc, QByteArray(40, 'x'), RECT{0, 0, 10, 10}));
  DeleteDC(dc);
}

TEST(EnhancedMetafileTest, PicturesDrawTheirRecordsOnRasterDevices) {
  Emf e;
  e.Record(39, {1, 0, 0xFF0000, 0}).Record(37, {1}).Record(37, {0x80000000u | 8}).Record(43, {0, 0, 50, 50});
  TMemoryStream s;
  s.WriteBytes(e.Done());
  s.SetPosition(0);
  TMetafile mf;
  mf.LoadFromStream(s);
  const HDC dc = CreateRasterDC(100, 100);
  {
    TCanvas canvas(dc);
    canvas.StretchDraw(Rect(0, 0, 100, 100), &mf);
  }
  EXPECT_EQ(GetPixel(dc, 25, 25), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 75, 75), RGB(255, 255, 255));
  DeleteDC(dc);
}

// A placeable metafile with a bounding box of 0..1000 in both directions.
class Wmf {
public:
  Wmf() {
    Bytes p;
    p.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(1000).U16(1000).U16(1000).U32(0);
    int check = 0;
    for (int i = 0; i < 10; ++i)
      check ^= static_cast<unsigned char>(p.FData[2 * i]) | (static_cast<unsigned char>(p.FData[2 * i + 1]) << 8);
    p.U16(check);
    p.U16(1).U16(9).U16(0x300).U32(0).U16(4).U32(0).U16(0);
    FData = p.FData;
  }
  Wmf& Record(int fn, std::initializer_list<int> words, const QByteArray& tail = {}) {
    Bytes b;
    b.U32(static_cast<std::uint32_t>(3 + words.size() + tail.size() / 2)).U16(fn);
    for (int w : words) b.U16(w);
    b.Raw(tail);
    FData += b.FData;
    return *this;
  }
  QByteArray Done() {
    Record(0, {});
    return FData;
  }
  QByteArray FData;
};

TEST(PlaceableMetafileTest, RecordsAreMappedAndObjectsTakeTheLowestFreeSlot) {
  Wmf w;
  w.Record(0x02FA, {0, 20, 0, 0x00FF, 0})            // pen 0: solid, 20 wide, red
      .Record(0x02FC, {0, 0, 0x00FF, 0})             // brush 1: solid blue
      .Record(0x012D, {0})
      .Record(0x012D, {1})
      .Record(0x041B, {400, 500, 100, 100})          // Rectangle: bottom, right, top, left
      .Record(0x0324, {3, 0, 0, 1000, 0, 500, 1000})  // Polygon
      .Record(0x0521, {2}, QByteArray("ok", 2) + QByteArray("\x32\x00\x0A\x00", 4))  // TextOut "ok" at (10, 50)
      .Record(0x01F0, {0})                            // DeleteObject 0
      .Record(0x02FA, {0, 10, 0, 0xFF00, 0})          // takes slot 0 again
      .Record(0x012D, {0})
      .Record(0x0213, {1000, 1000});                  // LineTo
  EXPECT_EQ(J(Played(w.Done(), false, RECT{0, 0, 100, 100}, kShapes)),
            J({"SelectPen(0,2,255)", "SelectBrush(0,16711680,0)", "Rectangle(10,10,50,40)",
               "Polygon(3,0,0,100,0,50,100)", "ExtTextOut(1,5,0,\"ok\")", "SelectPen(0,0,0)", "SelectPen(0,1,65280)",
               "LineTo(100,100)", "SelectBrush(0,16777215,0)", "SelectPen(0,0,0)"}));
}

TEST(PlaceableMetafileTest, ShortAndOversizedRecordsEndThePlay) {
  Wmf w;
  w.Record(0x041B, {400, 500, 100, 100});
  QByteArray b = w.FData;
  b[40] = char(0xFF);  // the rectangle's size in words, far beyond the file
  EXPECT_TRUE(Played(b, false, RECT{0, 0, 100, 100}, {"Rectangle"}).isEmpty());
  // A polygon that claims more points than it carries draws those it has.
  Wmf p;
  p.Record(0x0324, {500, 0, 0, 10, 10});
  EXPECT_EQ(J(Played(p.Done(), false, RECT{0, 0, 1000, 1000}, {"Polygon"})), "Polygon(2,0,0,10,10)");
}

} // namespace
} // namespace qel
