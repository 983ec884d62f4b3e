/*
 * Replays enhanced and placeable Windows metafiles held in memory onto a device context, scaled to
 * a destination rectangle. Each entry point checks the header, saves the DC, then feeds records in
 * order to a player until an end record, a bad length or the end of the data. The player keeps the
 * metafile's mapping in an Xform and converts coordinates before calling GDI, so it sets no
 * mapping on the DC itself. Created pens, brushes and fonts live in numbered slots in Objects,
 * whose destructor has to run before the DC is restored. Field reads go through Rec, which turns
 * missing fields into zeros.
 */
#include "platform/graphics/Metafile.h"

#include "platform/graphics/Dib.h"
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qel {

namespace {

// Bounded reads inside one record: a field beyond the record reads as 0 and marks it short.
class Rec {
public:
  Rec(const char* data, std::size_t size) : FData(data), FSize(size) {}
  std::size_t Size() const { return FSize; }
  // Subtracts instead of adding offset and count, so huge values taken from the file cannot wrap
  // round and pass. With 20 bytes, Has(16, 4) holds (4 <= 4) and Has(17, 4) does not (4 > 3).
  bool Has(std::size_t offset, std::size_t count) const { return offset <= FSize && count <= FSize - offset; }
  std::uint32_t U32(std::size_t at) const { return Has(at, 4) ? GetLE<std::uint32_t>(FData + at) : 0; }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::uint16_t U16(std::size_t at) const { return Has(at, 2) ? GetLE<std::uint16_t>(FData + at) : 0; }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? static_cast<std::uint8_t>(FData[at]) : 0; }
  // Makes no bounds check of its own: callers first test the range they are going to read with
  // Has.
  const char* At(std::size_t at) const { return FData + at; }

private:
  const char* FData;
  std::size_t FSize;
};

// Metafile coordinates to the target's: x * Ax + Bx, y * Ay + By.
struct Xform {
  // B is added after scaling, so it is in target units. With Ax = 0.5 and Bx = 10, X(100) is 60,
  // while the length W(100) is 50 because lengths ignore the offset.
  double Ax = 1, Bx = 0, Ay = 1, By = 0;
  // Rounds to nearest and limits the result to 2^27 either way, so that extreme coordinates or
  // scales still fit an int and differences between two results cannot overflow.
  static int Clamp(double v) { return static_cast<int>(std::clamp(std::lround(v), -(1L << 27), 1L << 27)); }
  int X(double x) const { return Clamp(x * Ax + Bx); }
  int Y(double y) const { return Clamp(y * Ay + By); }
  // Uses the size of the scale without its sign, so a mirrored axis does not turn a positive
  // length negative.
  int W(double w) const { return Clamp(w * std::fabs(Ax)); }
  int H(double h) const { return Clamp(h * std::fabs(Ay)); }
};

// The objects a metafile creates, deleted when it ends.
class Objects {
public:
  explicit Objects(HDC dc) : FDC(dc) {}
  ~Objects() {
    // A GDI object must not be deleted while it is selected, so stock objects replace the font,
    // brush and pen before the slots are emptied.
    SelectObject(FDC, GetStockObject(SYSTEM_FONT));
    SelectObject(FDC, GetStockObject(WHITE_BRUSH));
    SelectObject(FDC, GetStockObject(BLACK_PEN));
    for (HGDIOBJ h : FSlots)
      if (h) DeleteObject(h);
  }
  // The slots own their handles; a copy would delete the same handles a second time.
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;
  // Enhanced metafiles give slot numbers as 32-bit values from the file; this limit keeps one
  // record from growing the vectors without bound.
  static constexpr std::size_t kMaxSlots = 65536;
  // Takes ownership of h in every case: an index past the limit deletes it at once, and an object
  // already in the slot is deleted before being replaced. A null h is accepted and still occupies
  // the slot.
  void Put(std::size_t index, HGDIOBJ h) {
    if (index >= kMaxSlots) {
      if (h) DeleteObject(h);
      return;
    }
    if (index >= FSlots.size()) FSlots.resize(index + 1, 0);
    if (FSlots[index]) DeleteObject(FSlots[index]);
    FSlots[index] = h;
    // Use is tracked apart from the handle because a slot can be taken while holding no object.
    // Free would otherwise hand that number out again and shift the numbering of later objects.
    FUsed.resize(FSlots.size(), false);
    FUsed[index] = true;
  }
  // The lowest free slot, as the Windows metafile numbers its objects.
  std::size_t Free() const {
    // After slots 0, 1 and 2 are filled and 1 is deleted, the next object gets 1, and the one
    // after that gets 3.
    for (std::size_t i = 0; i < FUsed.size(); ++i)
      if (!FUsed[i]) return i;
    return FUsed.size();
  }
  void Select(std::size_t index) {
    // An unknown or empty slot is ignored, which leaves the current selection in place.
    if (index < FSlots.size() && FSlots[index]) SelectObject(FDC, FSlots[index]);
  }
  void Delete(std::size_t index) {
    if (index >= FSlots.size()) return;
    if (FSlots[index]) {
      // Never delete what is selected: put the stock object of the kind back first.
      const DWORD kind = GetObjectType(FSlots[index]);
      if (kind == OBJ_FONT) SelectObject(FDC, GetStockObject(SYSTEM_FONT));
      else if (kind == OBJ_BRUSH) SelectObject(FDC, GetStockObject(WHITE_BRUSH));
      else if (kind == OBJ_PEN) SelectObject(FDC, GetStockObject(BLACK_PEN));
      DeleteObject(FSlots[index]);
    }
    FSlots[index] = 0;
    FUsed[index] = false;
  }

private:
  HDC FDC;
  std::vector<HGDIOBJ> FSlots;
  std::vector<bool> FUsed;
};

// Width zero or less becomes 0, GDI's one-pixel pen; any other width scales by the horizontal
// factor and stays at least 1. At Ax = 0.25, width 10 gives 3 (2.5 rounded) and width 1 gives 1.
// The mask keeps only the line style and drops cap, join and pen type bits.
HPEN ScaledPen(UINT style, int width, COLORREF color, const Xform& xf) {
  const int w = width <= 0 ? 0 : std::max(1, xf.W(width));
  return CreatePen(static_cast<int>(style & PS_STYLE_MASK), w, color & 0xFFFFFF);
}

// Draws a packed DIB, where header, colour table and pixels follow one another: TableEnd both ends
// the first part and starts the pixels. Data whose header cannot be read, or whose table runs past
// the size, draws nothing.
void DrawDib(HDC dc, const char* dib, std::size_t size, int x, int y, int w, int h, int xs, int ys, int ws, int hs,
             DWORD rop) {
  DibInfo info;
  if (!ReadDibInfo(dib, size, info) || info.TableEnd > size) return;
  StretchDIBits(dc, x, y, w, h, xs, ys, ws, hs, dib + info.TableEnd, size - info.TableEnd, dib, info.TableEnd,
                DIB_RGB_COLORS, rop);
}

// ---- enhanced metafiles

constexpr std::uint32_t EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYLINETO = 6,
                        EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11,
                        EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
                        EMR_SETPOLYFILLMODE = 19, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25,
                        EMR_MOVETOEX = 27, EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37,
                        EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42,
                        EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_LINETO = 54, EMR_STRETCHDIBITS = 81,
                        EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86,
                        EMR_POLYLINE16 = 87, EMR_POLYLINETO16 = 89, EMR_POLYPOLYGON16 = 91, EMR_EXTCREATEPEN = 95;

// The metafile's own mapping, kept apart from the target's.
struct EmfMapping {
  // These values are saved and restored by the metafile's own SaveDC and RestoreDC records, since
  // the target DC knows nothing of them.
  int MapMode = MM_TEXT;
  double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
};

class EmfPlayer {
public:
  EmfPlayer(HDC dc, const RECT& dest, const Rec& header) : FDC(dc), FObjects(dc) {
    // The frame (hundredths of a millimetre) in reference-device pixels fills the destination.
    const double devX = header.I32(72), devY = header.I32(76), mmX = header.I32(80), mmY = header.I32(84);
    // Without a usable device size the resolution falls back to 96 pixels per inch. Otherwise 1920
    // pixels over 480 mm give 4 pixels per mm, so a frame edge at 2540 (25.4 mm) lands at 101.6
    // reference pixels.
    FPxPerMmX = mmX > 0 && devX > 0 ? devX / mmX : 96 / 25.4;
    FPxPerMmY = mmY > 0 && devY > 0 ? devY / mmY : 96 / 25.4;
    double fl = header.I32(24) * FPxPerMmX / 100, ft = header.I32(28) * FPxPerMmY / 100;
    double fr = header.I32(32) * FPxPerMmX / 100, fb = header.I32(36) * FPxPerMmY / 100;
    // A frame under one pixel in either direction is replaced by the bounds rectangle, already in
    // pixels. Its right and bottom edges are inclusive, hence the added 1.
    if (fr - fl < 1 || fb - ft < 1) {
      fl = header.I32(8), ft = header.I32(12), fr = header.I32(16) + 1.0, fb = header.I32(20) + 1.0;
    }
    FFrameL = fl;
    FFrameT = ft;
    // If even the bounds are empty the scale is 0, which avoids a division by zero and collapses
    // that axis onto the destination's left or top edge.
    FKx = fr - fl >= 1 ? (dest.right - dest.left) / (fr - fl) : 0;
    FKy = fb - ft >= 1 ? (dest.bottom - dest.top) / (fb - ft) : 0;
    FDestL = dest.left;
    FDestT = dest.top;
    Update();
  }

  bool Record(std::uint32_t type, const Rec& r);

private:
  // Must run after every change to FMap, because drawing reads only FXf. First finds reference
  // pixels per logical unit, then folds in the origins, the frame and the destination scale.
  void Update() {
    const EmfMapping& m = FMap;
    double ax = 1, ay = 1;
    switch (m.MapMode) {
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      // A zero window extent counts as scale 1 instead of dividing by zero.
      ax = m.WinExtX != 0 ? m.VpExtX / m.WinExtX : 1;
      ay = m.WinExtY != 0 ? m.VpExtY / m.WinExtY : 1;
      break;
    // The fixed-unit modes count upwards on the y axis while pixels count downwards, hence the
    // negative ay. In MM_TWIPS at 4 pixels per mm, 1440 units make 1440 * 4 * 25.4 / 1440 = 101.6
    // pixels.
    case MM_LOMETRIC: ax = FPxPerMmX / 10, ay = -FPxPerMmY / 10; break;
    case MM_HIMETRIC: ax = FPxPerMmX / 100, ay = -FPxPerMmY / 100; break;
    case MM_LOENGLISH: ax = FPxPerMmX * 0.254, ay = -FPxPerMmY * 0.254; break;
    case MM_HIENGLISH: ax = FPxPerMmX * 0.0254, ay = -FPxPerMmY * 0.0254; break;
    case MM_TWIPS: ax = FPxPerMmX * 25.4 / 1440, ay = -FPxPerMmY * 25.4 / 1440; break;
    default: break;
    }
    // Reference pixels: (l - WinOrg) * a + VpOrg; then into the destination.
    FXf.Ax = ax * FKx;
    // With WinOrgX 100, ax 2, VpOrgX 10, frame left 0, FKx 0.5 and destination left 20, Ax is 1
    // and Bx is (10 - 200) * 0.5 + 20 = -75. So x = 150 maps to 75, the same as ((150 - 100) * 2 +
    // 10) * 0.5 + 20.
    FXf.Bx = (m.VpOrgX - m.WinOrgX * ax - FFrameL) * FKx + FDestL;
    FXf.Ay = ay * FKy;
    FXf.By = (m.VpOrgY - m.WinOrgY * ay - FFrameT) * FKy + FDestT;
  }
  std::vector<POINT> Points(const Rec& r, std::size_t countAt, std::size_t first, bool small) const {
    const std::size_t each = small ? 4 : 8;
    const std::size_t avail = r.Size() > first ? (r.Size() - first) / each : 0;
    // The stated count is limited to the points that fit, before any memory is reserved. A 40-byte
    // record with 16-bit points from byte 28 yields at most (40 - 28) / 4 = 3.
    const std::size_t n = std::min<std::size_t>(r.U32(countAt), avail);
    std::vector<POINT> pts(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = first + i * each;
      const double x = small ? r.I16(at) : r.I32(at), y = small ? r.I16(at + 2) : r.I32(at + 4);
      pts[i] = POINT{FXf.X(x), FXf.Y(y)};
    }
    return pts;
  }

  HDC FDC;
  Objects FObjects;
  EmfMapping FMap;
  std::vector<EmfMapping> FSaved;
  Xform FXf;
  double FPxPerMmX, FPxPerMmY, FFrameL, FFrameT, FKx, FKy, FDestL, FDestT;
};

// Plays one record and returns false only for the end record, which stops the caller's loop.
// Offsets count from the start of the record, so parameters begin at 8, after type and size.
bool EmfPlayer::Record(std::uint32_t type, const Rec& r) {
  switch (type) {
  case EMR_EOF: return false;
  case EMR_SETMAPMODE: FMap.MapMode = r.I32(8); Update(); break;
  case EMR_SETWINDOWEXTEX: FMap.WinExtX = r.I32(8), FMap.WinExtY = r.I32(12); Update(); break;
  case EMR_SETWINDOWORGEX: FMap.WinOrgX = r.I32(8), FMap.WinOrgY = r.I32(12); Update(); break;
  case EMR_SETVIEWPORTEXTEX: FMap.VpExtX = r.I32(8), FMap.VpExtY = r.I32(12); Update(); break;
  case EMR_SETVIEWPORTORGEX: FMap.VpOrgX = r.I32(8), FMap.VpOrgY = r.I32(12); Update(); break;
  case EMR_SAVEDC:
    if (FSaved.size() < 1024) FSaved.push_back(FMap);
    SaveDC(FDC);
    break;
  case EMR_RESTOREDC: {
    const std::int32_t rel = r.I32(8);
    // Only relative levels within what the metafile itself saved are honoured, so it cannot pop
    // the state PlayEnhMetafile saved for the caller. The value is widened before negation because
    // the lowest 32-bit integer has no positive counterpart.
    if (rel < 0 && static_cast<std::size_t>(-static_cast<std::int64_t>(rel)) <= FSaved.size()) {
      // Adding the converted negative wraps to a subtraction: with three saved mappings and rel =
      // -2, entry 1 is restored and one entry remains, matching the two levels RestoreDC takes
      // off.
      FMap = FSaved[FSaved.size() + static_cast<std::size_t>(rel)];
      FSaved.resize(FSaved.size() + static_cast<std::size_t>(rel));
      RestoreDC(FDC, rel);
      Update();
    }
    break;
  }
  case EMR_SETBKMODE: SetBkMode(FDC, r.I32(8)); break;
  case EMR_SETPOLYFILLMODE: SetPolyFillMode(FDC, r.I32(8)); break;
  case EMR_SETTEXTALIGN: SetTextAlign(FDC, r.U32(8)); break;
  case EMR_SETTEXTCOLOR: SetTextColor(FDC, r.U32(8) & 0xFFFFFF); break;
  case EMR_SETBKCOLOR: SetBkColor(FDC, r.U32(8) & 0xFFFFFF); break;
  case EMR_CREATEPEN:
    // The width is scaled by the mapping in force now; a later mapping record does not resize pens
    // or fonts already created.
    if (r.Has(12, 16)) FObjects.Put(r.U32(8), ScaledPen(r.U32(12), r.I32(16), r.U32(24), FXf));
    break;
  case EMR_EXTCREATEPEN:
    if (r.Has(28, 16)) FObjects.Put(r.U32(8), ScaledPen(r.U32(28), r.I32(32), r.U32(40), FXf));
    break;
  case EMR_CREATEBRUSHINDIRECT:
    if (r.Has(12, 12)) {
      LOGBRUSH lb;
      lb.lbStyle = r.U32(12);
      lb.lbColor = r.U32(16) & 0xFFFFFF;
      lb.lbHatch = r.U32(20);
      // Pattern and other styles that need more data than a LOGBRUSH holds here are drawn as a
      // solid fill in the record's colour.
      if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
      FObjects.Put(r.U32(8), CreateBrushIndirect(&lb));
    }
    break;
  case EMR_EXTCREATEFONTINDIRECTW:
    if (r.Has(12, 92)) {
      LOGFONTW lf;
      // Keeps the sign, which GDI uses to tell cell height (positive) from character height
      // (negative). At a vertical scale of 0.5, 20 becomes 10 and -20 becomes -10, even on a
      // mirrored axis.
      lf.lfHeight = -std::abs(FXf.H(r.I32(12)));
      if (r.I32(12) > 0) lf.lfHeight = -lf.lfHeight;
      lf.lfWidth = FXf.W(std::abs(r.I32(16)));
      lf.lfEscapement = r.I32(20);
      lf.lfOrientation = r.I32(24);
      lf.lfWeight = r.I32(28);
      lf.lfItalic = r.U8(32);
      lf.lfUnderline = r.U8(33);
      lf.lfStrikeOut = r.U8(34);
      lf.lfCharSet = r.U8(35);
      lf.lfOutPrecision = r.U8(36);
      lf.lfClipPrecision = r.U8(37);
      lf.lfQuality = r.U8(38);
      lf.lfPitchAndFamily = r.U8(39);
      // Copies 31 characters and sets the last one to zero, so the name is terminated even if the
      // record's is not.
      for (int i = 0; i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = r.U16(40 + 2 * static_cast<std::size_t>(i));
      lf.lfFaceName[LF_FACESIZE - 1] = 0;
      FObjects.Put(r.U32(8), CreateFontIndirect(&lf));
    }
    break;
  case EMR_SELECTOBJECT: {
    const std::uint32_t index = r.U32(8);
    // The high bit marks a stock object: 0x80000007 selects stock object 7, while plain 7 means
    // slot 7 of this metafile.
    if (index & 0x80000000u) SelectObject(FDC, GetStockObject(static_cast<int>(index & 0x7FFFFFFFu)));
    else FObjects.Select(index);
    break;
  }
  case EMR_DELETEOBJECT: FObjects.Delete(r.U32(8)); break;
  case EMR_MOVETOEX: MoveToEx(FDC, FXf.X(r.I32(8)), FXf.Y(r.I32(12)), nullptr); break;
  case EMR_LINETO: LineTo(FDC, FXf.X(r.I32(8)), FXf.Y(r.I32(12))); break;
  case EMR_RECTANGLE:
  case EMR_ELLIPSE:
  case EMR_ROUNDRECT: {
    if (!r.Has(8, 16)) break;
    const int l = FXf.X(r.I32(8)), t = FXf.Y(r.I32(12)), rr = FXf.X(r.I32(16)), b = FXf.Y(r.I32(20));
    if (type == EMR_RECTANGLE) Rectangle(FDC, l, t, rr, b);
    else if (type == EMR_ELLIPSE) Ellipse(FDC, l, t, rr, b);
    else RoundRect(FDC, l, t, rr, b, FXf.W(r.I32(24)), FXf.H(r.I32(28)));
    break;
  }
  case EMR_POLYGON:
  case EMR_POLYLINE:
  case EMR_POLYLINETO:
  case EMR_POLYGON16:
  case EMR_POLYLINE16:
  case EMR_POLYLINETO16: {
    const bool small = type == EMR_POLYGON16 || type == EMR_POLYLINE16 || type == EMR_POLYLINETO16;
    std::vector<POINT> pts = Points(r, 24, 28, small);
    if (pts.empty()) break;
    if (type == EMR_POLYGON || type == EMR_POLYGON16) {
      Polygon(FDC, pts.data(), static_cast<int>(pts.size()));
    } else if (type == EMR_POLYLINE || type == EMR_POLYLINE16) {
      Polyline(FDC, pts.data(), static_cast<int>(pts.size()));
    } else {
      // Drawn as single lines from the current position, because that also leaves the position at
      // the last point for a following line record. Polyline would do neither.
      for (const POINT& p : pts) LineTo(FDC, p.x, p.y);
    }
    break;
  }
  case EMR_POLYPOLYGON16: {
    const std::uint32_t polys = r.U32(8 + 16);
    const std::size_t countsAt = 32;
    // Checked before the loop, so the polygon count is bounded by the record's size and every
    // entry of the count table can be read.
    if (!r.Has(countsAt, static_cast<std::size_t>(polys) * 4)) break;
    std::size_t at = countsAt + static_cast<std::size_t>(polys) * 4;
    for (std::uint32_t i = 0; i < polys; ++i) {
      const std::uint32_t n = r.U32(countsAt + 4 * static_cast<std::size_t>(i));
      // Leaves only the loop: polygons before the one that does not fit stay drawn. The point
      // offset runs on across polygons, since their points are stored back to back.
      if (!r.Has(at, static_cast<std::size_t>(n) * 4)) break;
      std::vector<POINT> pts(n);
      for (std::uint32_t k = 0; k < n; ++k, at += 4) pts[k] = POINT{FXf.X(r.I16(at)), FXf.Y(r.I16(at + 2))};
      if (n) Polygon(FDC, pts.data(), static_cast<int>(n));
    }
    break;
  }
  case EMR_EXTTEXTOUTW: {
    // Bounds, graphics mode and scales, then the text record: reference point, count, offset,
    // options, rectangle, advances.
    constexpr std::size_t t = 36;
    if (!r.Has(t, 40)) break;
    const std::uint32_t n = r.U32(t + 8), off = r.U32(t + 12), options = r.U32(t + 16);
    // The text offset counts from the start of the record, not from the text fields. This test
    // comes before the string is allocated, so a false count cannot ask for more than the record
    // holds.
    if (!r.Has(off, static_cast<std::size_t>(n) * 2)) break;
    QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
    for (std::uint32_t i = 0; i < n; ++i) text[static_cast<qsizetype>(i)] = QChar(r.U16(off + 2 * static_cast<std::size_t>(i)));
    const RECT box{FXf.X(r.I32(t + 20)), FXf.Y(r.I32(t + 24)), FXf.X(r.I32(t + 28)), FXf.Y(r.I32(t + 32))};
    // The rectangle matters only for filling or clipping; with neither flag no box is passed.
    const UINT opt = options & (ETO_OPAQUE | ETO_CLIPPED);
    ExtTextOut(FDC, FXf.X(r.I32(t)), FXf.Y(r.I32(t + 4)), opt, opt ? &box : nullptr, text);
    break;
  }
  case EMR_STRETCHDIBITS: {
    if (!r.Has(8, 72)) break;
    const std::uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) || cbBmi == 0 || cbBits == 0) break;
    const int x = FXf.X(r.I32(24)), y = FXf.Y(r.I32(28));
    // Takes the difference of two mapped edges instead of scaling the width, so neighbouring
    // images meet exactly and mirrored axes keep their sign. At scale 0.5 with no offset, x 1 and
    // width 3 map to edges 1 and 2, giving width 1. The sum is done in double to avoid integer
    // overflow.
    const int w = FXf.X(static_cast<double>(r.I32(24)) + r.I32(72)) - x;
    const int h = FXf.Y(static_cast<double>(r.I32(28)) + r.I32(76)) - y;
    StretchDIBits(FDC, x, y, w, h, r.I32(32), r.I32(36), r.I32(40), r.I32(44), r.At(offBits), cbBits, r.At(offBmi),
                  cbBmi, DIB_RGB_COLORS, r.U32(68));
    break;
  }
  default: break;  // other records are skipped
  }
  return true;
}

// ---- placeable Windows metafiles

constexpr std::uint16_t META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102,
                        META_SETPOLYFILLMODE = 0x0106, META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D,
                        META_SETTEXTALIGN = 0x012E, META_DELETEOBJECT = 0x01F0, META_SETBKCOLOR = 0x0201,
                        META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C,
                        META_LINETO = 0x0213, META_MOVETO = 0x0214, META_POLYGON = 0x0324,
                        META_POLYLINE = 0x0325, META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B,
                        META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C,
                        META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41, META_STRETCHDIB = 0x0F43,
                        META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
                        META_CREATEBRUSHINDIRECT = 0x02FC;

// Records that create an object and so take a slot, drawn or not.
bool CreatesObject(std::uint16_t fn) {
  switch (fn) {
  // The four bare codes have no drawing code in Record and are stored as null handles. If one
  // comes between a pen in slot 0 and a brush, the brush still gets slot 2, the number later
  // select and delete records use.
  case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF:
  case META_CREATEPENINDIRECT: case META_CREATEFONTINDIRECT: case META_CREATEBRUSHINDIRECT: return true;
  default: return false;
  }
}

class WmfPlayer {
public:
  WmfPlayer(HDC dc, const RECT& dest, int l, int t, int r, int b) : FDC(dc), FObjects(dc), FDest(dest) {
    // The header's bounds serve as the window until the metafile sets its own origin or extent.
    FOrgX = l, FOrgY = t, FExtX = r - l, FExtY = b - t;
    Update();
  }
  bool Record(std::uint16_t fn, const Rec& r);

private:
  // Parameters are words after the size and function.
  static std::int16_t P(const Rec& r, std::size_t i) { return r.I16(6 + 2 * i); }
  // Reads words i and i + 1 as one 32-bit value, used for colours and raster operations. P is
  // signed, so counts and flags are cast back to 16 unsigned bits by callers: 40000 would
  // otherwise read as -25536.
  static std::uint32_t P32(const Rec& r, std::size_t i) { return r.U32(6 + 2 * i); }
  void Update() {
    // Stretches the window over the whole destination: an extent of 2000 on 500 pixels gives 0.25.
    // A zero extent gives scale 0, and a negative one mirrors the axis. Must be called again after
    // the origin or extent changes.
    FXf.Ax = FExtX != 0 ? static_cast<double>(FDest.right - FDest.left) / FExtX : 0;
    FXf.Ay = FExtY != 0 ? static_cast<double>(FDest.bottom - FDest.top) / FExtY : 0;
    FXf.Bx = FDest.left - FOrgX * FXf.Ax;
    FXf.By = FDest.top - FOrgY * FXf.Ay;
  }
  std::vector<POINT> Points(const Rec& r, std::size_t countParam, std::size_t firstParam) const {
    const std::size_t avail = r.Size() > 6 + 2 * firstParam ? (r.Size() - 6 - 2 * firstParam) / 4 : 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::uint16_t>(P(r, countParam)), avail);
    std::vector<POINT> pts(n);
    for (std::size_t i = 0; i < n; ++i)
      pts[i] = POINT{FXf.X(P(r, firstParam + 2 * i)), FXf.Y(P(r, firstParam + 2 * i + 1))};
    return pts;
  }
  // The count is in bytes, one per character, and is checked against the record before the bytes
  // are decoded as code page 1252.
  void Text(const Rec& r, int x, int y, std::size_t byteAt, std::size_t count, UINT options, const RECT* box) {
    if (!r.Has(byteAt, count)) return;
    const QString text = Cp1252ToUnicode(QByteArray(r.At(byteAt), static_cast<qsizetype>(count)));
    ExtTextOut(FDC, x, y, options, box, text);
  }

  HDC FDC;
  Objects FObjects;
  RECT FDest;
  double FOrgX, FOrgY, FExtX, FExtY;
  Xform FXf;
};

bool WmfPlayer::Record(std::uint16_t fn, const Rec& r) {
  if (CreatesObject(fn)) {
    // Nothing fills a slot between here and Put, so the object lands in the number found, even
    // when creation gives a null handle.
    const std::size_t slot = FObjects.Free();
    HGDIOBJ h = 0;
    if (fn == META_CREATEPENINDIRECT) {
      h = ScaledPen(static_cast<std::uint16_t>(P(r, 0)), P(r, 1), P32(r, 3), FXf);
    } else if (fn == META_CREATEBRUSHINDIRECT) {
      LOGBRUSH lb;
      lb.lbStyle = static_cast<std::uint16_t>(P(r, 0));
      lb.lbColor = P32(r, 1) & 0xFFFFFF;
      lb.lbHatch = static_cast<std::uint16_t>(P(r, 3));
      if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
      h = CreateBrushIndirect(&lb);
    } else if (fn == META_CREATEFONTINDIRECT) {
      LOGFONTW lf;
      const int height = P(r, 0);
      lf.lfHeight = height < 0 ? -FXf.H(-height) : FXf.H(height);
      lf.lfWidth = FXf.W(std::abs(P(r, 1)));
      lf.lfEscapement = P(r, 2);
      lf.lfOrientation = P(r, 3);
      lf.lfWeight = P(r, 4);
      const std::size_t b = 6 + 10;
      lf.lfItalic = r.U8(b);
      lf.lfUnderline = r.U8(b + 1);
      lf.lfStrikeOut = r.U8(b + 2);
      lf.lfCharSet = r.U8(b + 3);
      lf.lfOutPrecision = r.U8(b + 4);
      lf.lfClipPrecision = r.U8(b + 5);
      lf.lfQuality = r.U8(b + 6);
      lf.lfPitchAndFamily = r.U8(b + 7);
      QByteArray face;
      // Stops at the first zero byte, at 31 bytes or at the end of the record, where U8 returns 0.
      for (std::size_t i = 0; i < 31 && r.U8(b + 8 + i); ++i) face.append(static_cast<char>(r.U8(b + 8 + i)));
      const QString name = Cp1252ToUnicode(face);
      for (qsizetype i = 0; i < name.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = name.at(i).unicode();
      h = CreateFontIndirect(&lf);
    }
    FObjects.Put(slot, h);
    return true;
  }
  switch (fn) {
  case META_EOF: return false;
  // Most parameters are stored in reverse of the GDI call, so y comes before x and bottom before
  // left. Point lists and the text rectangle below are in normal order.
  case META_SETWINDOWORG: FOrgY = P(r, 0), FOrgX = P(r, 1); Update(); break;
  case META_SETWINDOWEXT: FExtY = P(r, 0), FExtX = P(r, 1); Update(); break;
  case META_SAVEDC: SaveDC(FDC); break;
  case META_RESTOREDC: RestoreDC(FDC, -1); break;
  case META_SETBKMODE: SetBkMode(FDC, P(r, 0)); break;
  case META_SETPOLYFILLMODE: SetPolyFillMode(FDC, P(r, 0)); break;
  case META_SETTEXTALIGN: SetTextAlign(FDC, static_cast<std::uint16_t>(P(r, 0))); break;
  case META_SETBKCOLOR: SetBkColor(FDC, P32(r, 0) & 0xFFFFFF); break;
  case META_SETTEXTCOLOR: SetTextColor(FDC, P32(r, 0) & 0xFFFFFF); break;
  case META_SELECTOBJECT: FObjects.Select(static_cast<std::uint16_t>(P(r, 0))); break;
  case META_DELETEOBJECT: FObjects.Delete(static_cast<std::uint16_t>(P(r, 0))); break;
  case META_MOVETO: MoveToEx(FDC, FXf.X(P(r, 1)), FXf.Y(P(r, 0)), nullptr); break;
  case META_LINETO: LineTo(FDC, FXf.X(P(r, 1)), FXf.Y(P(r, 0))); break;
  case META_RECTANGLE:
  case META_ELLIPSE: {
    const int b = FXf.Y(P(r, 0)), rr = FXf.X(P(r, 1)), t = FXf.Y(P(r, 2)), l = FXf.X(P(r, 3));
    if (fn == META_RECTANGLE) Rectangle(FDC, l, t, rr, b);
    else Ellipse(FDC, l, t, rr, b);
    break;
  }
  case META_ROUNDRECT: {
    const int h = FXf.H(P(r, 0)), w = FXf.W(P(r, 1));
    RoundRect(FDC, FXf.X(P(r, 5)), FXf.Y(P(r, 4)), FXf.X(P(r, 3)), FXf.Y(P(r, 2)), w, h);
    break;
  }
  case META_POLYGON:
  case META_POLYLINE: {
    std::vector<POINT> pts = Points(r, 0, 1);
    if (pts.empty()) break;
    if (fn == META_POLYGON) Polygon(FDC, pts.data(), static_cast<int>(pts.size()));
    else Polyline(FDC, pts.data(), static_cast<int>(pts.size()));
    break;
  }
  case META_POLYPOLYGON: {
    const std::size_t polys = static_cast<std::uint16_t>(P(r, 0));
    // Counts words, not bytes. For two polygons of 3 and 4 points the counts are words 1 and 2,
    // the points words 3 to 8 and 9 to 16.
    std::size_t at = 1 + polys;
    for (std::size_t i = 0; i < polys; ++i) {
      const std::size_t n = static_cast<std::uint16_t>(P(r, 1 + i));
      if (!r.Has(6 + 2 * at, n * 4)) break;
      std::vector<POINT> pts(n);
      for (std::size_t k = 0; k < n; ++k, at += 2) pts[k] = POINT{FXf.X(P(r, at)), FXf.Y(P(r, at + 1))};
      if (n) Polygon(FDC, pts.data(), static_cast<int>(n));
    }
    break;
  }
  case META_TEXTOUT: {
    const std::size_t count = static_cast<std::uint16_t>(P(r, 0));
    // The text is padded to whole words, with y and x behind it. Five characters take words 1 to
    // 3, so y is word 4 and x word 5.
    const std::size_t after = 1 + (count + 1) / 2;
    Text(r, FXf.X(P(r, after + 1)), FXf.Y(P(r, after)), 8, count, 0, nullptr);
    break;
  }
  case META_EXTTEXTOUT: {
    const int y = FXf.Y(P(r, 0)), x = FXf.X(P(r, 1));
    const std::size_t count = static_cast<std::uint16_t>(P(r, 2));
    const UINT options = static_cast<std::uint16_t>(P(r, 3)) & (ETO_OPAQUE | ETO_CLIPPED);
    // The text starts after four parameter words, or after eight when a flag says that a rectangle
    // comes first.
    std::size_t textAt = 6 + 8;
    RECT box{};
    if (options) {
      box = RECT{FXf.X(P(r, 4)), FXf.Y(P(r, 5)), FXf.X(P(r, 6)), FXf.Y(P(r, 7))};
      textAt += 8;
    }
    Text(r, x, y, textAt, count, options, options ? &box : nullptr);
    break;
  }
  case META_STRETCHDIB:
  case META_DIBSTRETCHBLT: {
    // After the raster operation: (usage), source height, width, y, x, destination height, width,
    // y, x, then the packed DIB.
    const std::size_t base = fn == META_STRETCHDIB ? 3 : 2;
    const std::size_t dibAt = 6 + 2 * (base + 8);
    if (!r.Has(dibAt, 16)) break;
    const int hs = P(r, base), ws = P(r, base + 1), ys = P(r, base + 2), xs = P(r, base + 3);
    const int hd = P(r, base + 4), wd = P(r, base + 5), yd = P(r, base + 6), xd = P(r, base + 7);
    const int x = FXf.X(xd), y = FXf.Y(yd);
    DrawDib(FDC, r.At(dibAt), r.Size() - dibAt, x, y, FXf.X(xd + wd) - x, FXf.Y(yd + hd) - y, xs, ys, ws, hs,
            P32(r, 0));
    break;
  }
  default: break;
  }
  return true;
}

} // namespace

// Returns false, with the DC untouched, only when the header is not acceptable. Once playing
// starts the result is true, even if a damaged record ends it early.
bool PlayEnhMetafile(HDC dc, const QByteArray& emf, const RECT& dest) {
  const std::size_t size = static_cast<std::size_t>(emf.size());
  const Rec all(emf.constData(), size);
  if (size < 88 || all.U32(0) != EMR_HEADER || all.U32(40) != 0x464D4520) return false;
  const std::uint32_t headerSize = all.U32(4);
  if (headerSize < 88 || headerSize > size) return false;
  const int saved = SaveDC(dc);
  {
    // The inner block ends the player first: its objects are deselected and deleted, and only then
    // does RestoreDC bring back the caller's selection and settings.
    EmfPlayer player(dc, dest, Rec(emf.constData(), headerSize));
    std::size_t pos = headerSize;
    while (size - pos >= 8) {
      const std::uint32_t type = all.U32(pos), n = all.U32(pos + 4);
      // The lower limit makes each pass move forward; the upper one keeps pos within size, so the
      // unsigned size - pos in the loop test cannot wrap.
      if (n < 8 || n > size - pos) break;
      if (!player.Record(type, Rec(emf.constData() + pos, n))) break;
      pos += n;
    }
  }
  if (saved) RestoreDC(dc, saved);
  return true;
}

bool PlayPlaceableMetafile(HDC dc, const QByteArray& wmf, const RECT& dest) {
  const std::size_t size = static_cast<std::size_t>(wmf.size());
  const Rec all(wmf.constData(), size);
  // Needs the 22-byte placeable header and the standard header of 9 words (18 bytes) behind it.
  if (size < 22 + 18 || all.U32(0) != 0x9AC6CDD7u) return false;
  const std::size_t headerWords = all.U16(22 + 2);
  // The standard header gives its own length in words; a smaller value than 9 is raised to 9. A
  // large one can put pos beyond the data, which is why the loop tests size >= pos before
  // subtracting.
  std::size_t pos = 22 + std::max<std::size_t>(headerWords, 9) * 2;
  const int saved = SaveDC(dc);
  {
    WmfPlayer player(dc, dest, all.I16(6), all.I16(8), all.I16(10), all.I16(12));
    while (size >= pos && size - pos >= 6) {
      // Record sizes are in words. Doubling in 64 bits keeps 0x80000000 words from wrapping to 0
      // bytes; 6 bytes, the size and function fields alone, is the shortest record.
      const std::uint64_t bytes = static_cast<std::uint64_t>(all.U32(pos)) * 2;
      if (bytes < 6 || bytes > size - pos) break;
      if (!player.Record(all.U16(pos + 4), Rec(wmf.constData() + pos, static_cast<std::size_t>(bytes)))) break;
      pos += static_cast<std::size_t>(bytes);
    }
  }
  if (saved) RestoreDC(dc, saved);
  return true;
}

} // namespace qel
