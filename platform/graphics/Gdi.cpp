/*
 * Keeps the process-wide table of graphics objects and contexts, and the calls that create,
 * select, query and delete the objects. A creator checks and normalises its description, fills a
 * GdiObject and passes it to AddObject, which takes ownership and gives back a number. Later calls
 * turn that number into a pointer through Obj, ObjOf or Dc, and an unknown one makes them fail
 * with their error value. Contexts refer to their selected objects by handle. Stock objects share
 * the table but are made together on first need and are not deleted by DeleteObject.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"

#include <algorithm>
#include <cstring>

namespace qel::GdiPrivate {

// Built on the first call, whichever file makes it, so other static objects may use it during
// their own construction. One whose constructor calls it is destroyed before the registry, since
// statics go in reverse order.
Registry& Reg() {
  static Registry r;
  return r;
}

// The counter only moves up, so the handle of a deleted object is not given out again and simply
// stops being found.
HANDLE NewHandle() {
  Registry& r = Reg();
  r.Next += 4;
  return r.Next;
}

// Stock must be set before this call: StockCount is raised here, and LiveGdiObjects subtracts it.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj) {
  const HANDLE h = NewHandle();
  if (obj->Stock) ++Reg().StockCount;
  Reg().Objects.emplace(h, std::move(obj));
  return h;
}

// The table holds each object by unique_ptr, so the pointer stays good while other objects come
// and go, until this one is erased.
GdiObject* Obj(HGDIOBJ h) {
  auto& m = Reg().Objects;
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

// Also null when the handle is known but names another kind of object, so callers need one test
// for both.
GdiObject* ObjOf(HGDIOBJ h, DWORD type) {
  GdiObject* o = Obj(h);
  return o && o->Type == type ? o : nullptr;
}

DeviceContext* Dc(HDC h) {
  auto& m = Reg().Dcs;
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

std::unique_ptr<GdiObject> MakeFont(const QString& face, LONG height, LONG weight, BYTE pitch) {
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_FONT;
  o->Font.lfHeight = height;
  o->Font.lfWeight = weight;
  o->Font.lfCharSet = ANSI_CHARSET;
  o->Font.lfPitchAndFamily = pitch;
  SetLogFontFaceName(o->Font, face);
  return o;
}

// The system font's slot tells whether the set has been made. Later calls return at once, so
// callers can ask for it freely.
void InitStock() {
  Registry& r = Reg();
  if (r.Stock[SYSTEM_FONT] != 0) return;
  auto brush = [](COLORREF c, UINT style) {
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_BRUSH;
    o->Brush.lbStyle = style;
    o->Brush.lbColor = c;
    o->Stock = true;
    return AddObject(std::move(o));
  };
  auto pen = [](COLORREF c, UINT style) {
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_PEN;
    o->Pen.lopnStyle = style;
    o->Pen.lopnColor = c;
    o->Stock = true;
    return AddObject(std::move(o));
  };
  auto font = [](const char* face, LONG height, LONG weight, BYTE pitch) {
    auto o = MakeFont(QString::fromLatin1(face), height, weight, pitch);
    o->Stock = true;
    return AddObject(std::move(o));
  };
  r.Stock[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
  r.Stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
  r.Stock[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
  r.Stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
  r.Stock[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
  r.Stock[NULL_BRUSH] = brush(0, BS_NULL);
  r.Stock[DC_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
  r.Stock[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
  r.Stock[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
  r.Stock[NULL_PEN] = pen(0, PS_NULL);
  r.Stock[DC_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
  r.Stock[OEM_FIXED_FONT] = font("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  r.Stock[ANSI_FIXED_FONT] = font("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  r.Stock[ANSI_VAR_FONT] = font("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  r.Stock[SYSTEM_FONT] = font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
  r.Stock[SYSTEM_FIXED_FONT] = font("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  r.Stock[DEFAULT_GUI_FONT] = font("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  {
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_PAL;
    o->Stock = true;
    // The twenty static colours.
    static const BYTE kStatic[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& e : kStatic) o->Palette.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
    r.Stock[DEFAULT_PALETTE] = AddObject(std::move(o));
  }
  {
    // The 1 x 1 monochrome bitmap sits outside the indexed array. Its image is in a 32-bit format
    // like any colour one, so Mono and BitsPixel are what mark it as monochrome.
    auto o = std::make_unique<GdiObject>();
    o->Type = OBJ_BITMAP;
    o->Stock = true;
    o->Mono = true;
    o->BitsPixel = 1;
    o->Image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    o->Image.fill(Qt::black);
    r.StockBitmap = AddObject(std::move(o));
  }
}

// Does not check index; GetStockObject does that for outside callers.
HGDIOBJ Stock(int index) {
  InitStock();
  return Reg().Stock[static_cast<size_t>(index)];
}

// Stock handles fill the state, so a fresh context has a valid font, pen, brush and palette before
// anything is selected.
void InitState(DcState& s) {
  s = DcState{};
  s.Font = Stock(SYSTEM_FONT);
  s.Pen = Stock(BLACK_PEN);
  s.Brush = Stock(WHITE_BRUSH);
  s.Palette = Stock(DEFAULT_PALETTE);
}

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= static_cast<int>(Reg().Stock.size())) return 0;
  return Stock(index);
}

// The object's type decides which slot is replaced, and the handle that was there is returned so
// that the caller can put it back. 0 means nothing was selected. Palettes are not taken here; they
// go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DeviceContext* dc = Dc(hdc);
  GdiObject* o = Obj(obj);
  if (!dc || !o) return 0;
  DcState& s = dc->S;
  HGDIOBJ old = 0;
  switch (o->Type) {
  case OBJ_FONT:
    old = s.Font;
    s.Font = obj;
    LogText(*dc, "SelectFont",
            {MapH(s, o->Font.lfHeight), int(o->Font.lfWeight), o->Font.lfItalic, o->Font.lfUnderline,
             o->Font.lfStrikeOut, int(o->Font.lfEscapement)},
            LogFontFaceName(o->Font));
    break;
  case OBJ_PEN:
    old = s.Pen;
    s.Pen = obj;
    Log(*dc, "SelectPen", {int(o->Pen.lopnStyle), int(o->Pen.lopnWidth.x), int(o->Pen.lopnColor)});
    break;
  case OBJ_BRUSH:
    old = s.Brush;
    s.Brush = obj;
    Log(*dc, "SelectBrush", {int(o->Brush.lbStyle), int(o->Brush.lbColor), int(o->Brush.lbHatch)});
    break;
  case OBJ_BITMAP: {
    if (!dc->Device->IsMemory()) return 0;
    // Must come before the SelectedIn test, which would otherwise refuse a bitmap for being
    // selected in this very context.
    if (obj == dc->Bitmap) return obj;
    // The stock bitmap is exempt because several memory contexts may hold it at once.
    if (o->SelectedIn > 0 && !o->Stock) return 0;  // a bitmap lives in one memory context at a time
    old = dc->Bitmap;
    // The counts move together with dc->Bitmap: the old bitmap is released and the new one held,
    // which is what DeleteObject goes by.
    if (GdiObject* prev = Obj(old)) --prev->SelectedIn;
    ++o->SelectedIn;
    dc->Bitmap = obj;
    // The device draws straight into the object's own image, so the bitmap must not be erased
    // while it is selected.
    dc->Device->SetSurface(&o->Image);
    Log(*dc, "SelectBitmap", {o->Image.width(), o->Image.height(), o->BitsPixel});
    break;
  }
  case OBJ_REGION:
    // A region has no previous handle to return; the result is the region kind from SelectClipRgn.
    return static_cast<HGDIOBJ>(SelectClipRgn(hdc, obj));
  default: return 0;
  }
  return old;
}

// A stock object reports success and stays, so callers can delete whatever handle they hold
// without asking where it came from.
BOOL DeleteObject(HGDIOBJ obj) {
  auto& m = Reg().Objects;
  auto it = m.find(obj);
  if (it == m.end()) return 0;
  if (it->second->Stock) return 1;
  if (it->second->SelectedIn > 0) return 0;  // still the surface of a memory context
  m.erase(it);
  return 1;
}

int GetObject(HGDIOBJ obj, int size, void* buffer) {
  const GdiObject* o = Obj(obj);
  if (!o) return 0;
  // A null buffer asks for the full size. Otherwise the copy is cut to size, and a negative size
  // copies nothing.
  auto copy = [&](const void* src, int n) {
    if (!buffer) return n;
    const int c = std::clamp(size, 0, n);
    std::memcpy(buffer, src, static_cast<size_t>(c));
    return c;
  };
  switch (o->Type) {
  case OBJ_FONT: return copy(&o->Font, sizeof(LOGFONTW));
  case OBJ_PEN: return copy(&o->Pen, sizeof(LOGPEN));
  case OBJ_BRUSH: return copy(&o->Brush, sizeof(LOGBRUSH));
  case OBJ_BITMAP: {
    BITMAP bm;
    bm.bmWidth = o->Image.width();
    bm.bmHeight = o->Image.height();
    bm.bmBitsPixel = static_cast<WORD>(o->BitsPixel);
    // Rows are rounded up to 16 bits here, not to 32 as in a DIB: 3 pixels at 24 bits are 72 bits,
    // which gives 10 bytes where a DIB row has 12.
    bm.bmWidthBytes = ((bm.bmWidth * o->BitsPixel + 15) / 16) * 2;
    return copy(&bm, sizeof(BITMAP));
  }
  case OBJ_PAL: {
    const WORD n = static_cast<WORD>(o->Palette.size());
    return copy(&n, sizeof(WORD));
  }
  default: return 0;
  }
}

int GetObjectW(HGDIOBJ obj, int size, void* buffer) { return GetObject(obj, size, buffer); }

// Contexts and objects are kept in separate tables, so a handle is looked for among the contexts
// first.
DWORD GetObjectType(HGDIOBJ obj) {
  if (Dc(obj)) return Dc(obj)->Device->IsMemory() ? OBJ_MEMDC : OBJ_DC;
  const GdiObject* o = Obj(obj);
  return o ? o->Type : 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  switch (type) {
  case OBJ_FONT: return dc->S.Font;
  case OBJ_PEN: return dc->S.Pen;
  case OBJ_BRUSH: return dc->S.Brush;
  case OBJ_PAL: return dc->S.Palette;
  case OBJ_BITMAP: return dc->Bitmap;
  default: return 0;
  }
}

HFONT CreateFontIndirect(const LOGFONTW* lf) {
  if (!lf) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_FONT;
  o->Font = *lf;
  // The caller's face name may fill the whole array, so the last character is forced to a
  // terminator.
  o->Font.lfFaceName[LF_FACESIZE - 1] = 0;
  return AddObject(std::move(o));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) { return CreateFontIndirect(lf); }

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_PEN;
  o->Pen = *lp;
  const UINT style = lp->lopnStyle & PS_STYLE_MASK;
  // An unknown style replaces the whole value with PS_SOLID, dropping other flag bits too; a known
  // style keeps them.
  if (style > PS_ALTERNATE) o->Pen.lopnStyle = PS_SOLID;
  o->Pen.lopnWidth.y = 0;
  // Leaves only the three colour bytes.
  o->Pen.lopnColor &= 0x00FFFFFF;
  return AddObject(std::move(o));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN lp;
  lp.lopnStyle = static_cast<UINT>(style);
  lp.lopnWidth.x = width;
  lp.lopnColor = color;
  return CreatePenIndirect(&lp);
}

// Accepts odd descriptions by normalising them: a hatch that is too high becomes HS_DIAGCROSS, and
// a style other than solid, null, hatched or pattern becomes solid. CreateHatchBrush differs in
// refusing a bad hatch with 0.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  // For a pattern, lbHatch carries the bitmap's handle, not a hatch number.
  if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(lb->lbHatch);
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BRUSH;
  o->Brush = *lb;
  o->Brush.lbColor &= 0x00FFFFFF;
  if (lb->lbStyle == BS_HATCHED && lb->lbHatch > HS_DIAGCROSS) o->Brush.lbHatch = HS_DIAGCROSS;
  if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED) {
    o->Brush.lbStyle = BS_SOLID;
  }
  // Comes after the style has been settled, so a brush turned solid does not keep a stray hatch
  // value.
  if (o->Brush.lbStyle != BS_HATCHED) o->Brush.lbHatch = 0;
  return AddObject(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb;
  lb.lbStyle = BS_SOLID;
  lb.lbColor = color;
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < 0 || hatch > static_cast<int>(HS_DIAGCROSS)) return 0;
  LOGBRUSH lb;
  lb.lbStyle = BS_HATCHED;
  lb.lbColor = color;
  lb.lbHatch = static_cast<std::uint32_t>(hatch);
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  const GdiObject* bm = ObjOf(bitmap, OBJ_BITMAP);
  if (!bm) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_BRUSH;
  o->Brush.lbStyle = BS_PATTERN;
  o->Brush.lbHatch = static_cast<std::uint32_t>(bitmap);
  // Because the pixels are copied, the bitmap may be changed or deleted afterwards without
  // touching the brush. Mono and BitsPixel go along since the image format does not tell them.
  o->Image = bm->Image.copy();
  o->Mono = bm->Mono;
  o->BitsPixel = bm->BitsPixel;
  return AddObject(std::move(o));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return 0;
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_PAL;
  o->Palette.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return AddObject(std::move(o));
}

// The last argument is ignored. A handle that is not a palette leaves the context as it was and
// gives 0.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !ObjOf(palette, OBJ_PAL)) return 0;
  const HPALETTE old = dc->S.Palette;
  dc->S.Palette = palette;
  Log(*dc, "SelectPalette", {});
  return old;
}

UINT RealizePalette(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return GDI_ERROR;
  Log(*dc, "RealizePalette", {});
  return 0;  // true colour: nothing to map
}

// A null entries asks for the palette size, and a device without a palette gives 0. The static
// colours come first and the rest are zeroed: with a size of 256, start 18 and count 4 give two
// static colours, two blank entries and a result of 4.
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const int size = dc->Device->Caps().SizePalette;
  if (size <= 0) return 0;
  const GdiObject* pal = ObjOf(Stock(DEFAULT_PALETTE), OBJ_PAL);
  if (!entries) return static_cast<UINT>(size);
  UINT n = 0;
  for (UINT i = start; i < start + count && i < static_cast<UINT>(size); ++i, ++n)
    entries[n] = i < pal->Palette.size() ? pal->Palette[i] : PALETTEENTRY{};
  return n;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto o = std::make_unique<GdiObject>();
  o->Type = OBJ_REGION;
  // Corners may come in any order: (10, 20, 0, 5) is stored as left 0, top 5, right 10, bottom 20.
  o->Region = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return AddObject(std::move(o));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

// Stock objects are taken off the total, so 0 means that each object a caller created has been
// deleted.
int LiveGdiObjects() {
  InitStock();
  return static_cast<int>(Reg().Objects.size()) - Reg().StockCount;
}

int LiveDCs() { return static_cast<int>(Reg().Dcs.size()); }

} // namespace qel
