/*
 * Creates, registers and destroys device contexts, and reads and changes their drawing state. The
 * factories each wrap a kind of device and pass through CreateDeviceDC, which stores the context
 * in the registry under a new handle; later calls look it up by that handle and return an error
 * value when it is unknown. Document calls and flushes go straight on to the device. The attribute
 * setters return the previous value, so a caller can put it back, while SaveDC and RestoreDC do
 * this for the whole state as a stack.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Gdi_p.h"

namespace qel::GdiPrivate {

} // namespace qel::GdiPrivate

namespace qel {

using namespace GdiPrivate;

// Takes ownership of the device; the context lives until DeleteDC is called with the returned
// handle. A null device gives 0.
HDC CreateDeviceDC(std::unique_ptr<GdiDevice> device) {
  if (!device) return 0;
  // Must come before the memory branch below, which uses the stock bitmap without testing the
  // lookup.
  InitStock();
  auto dc = std::make_unique<DeviceContext>();
  dc->Device = std::move(device);
  InitState(dc->S);
  // A memory device draws into the image of the selected bitmap, so it needs one from the start.
  if (dc->Device->IsMemory()) {
    dc->Bitmap = Reg().StockBitmap;
    GdiObject* bm = Obj(dc->Bitmap);
    dc->Device->SetSurface(&bm->Image);
  }
  const HANDLE h = NewHandle();
  Reg().Dcs.emplace(h, std::move(dc));
  return h;
}

HDC CreateRasterDC(int width, int height, int dpiX, int dpiY, int technology) {
  if (!SizeAllowed(width, height)) return 0;
  return CreateDeviceDC(std::make_unique<RasterDevice>(width, height, dpiX, dpiY, technology));
}

HDC CreateImageDC(QImage* image, int dpiX, int dpiY, int technology) {
  if (!image || image->isNull()) return 0;
  return CreateDeviceDC(std::make_unique<RasterDevice>(image, dpiX, dpiY, technology));
}

HDC CreatePdfDC(const QString& fileName, const PdfPageSetup& setup) {
  return CreateDeviceDC(std::make_unique<PdfDevice>(fileName, setup));
}

HDC CreatePaintDeviceDC(QPaintDevice* device, int dpiX, int dpiY, int technology) {
  if (!device) return 0;
  return CreateDeviceDC(std::make_unique<PainterDevice>(device, dpiX, dpiY, technology));
}

HDC CreatePainterDC(QPainter* painter, const DeviceCaps& caps) {
  if (!painter) return 0;
  return CreateDeviceDC(std::make_unique<PainterDevice>(painter, caps));
}

HDC CreateInfoDC(const DeviceCaps& caps) { return CreateDeviceDC(std::make_unique<InfoDevice>(caps)); }

HDC CreateRecordingDC(const DeviceCaps& caps) { return CreateDeviceDC(std::make_unique<RecordingDevice>(caps)); }

// Only the resolution is taken from hdc, not its colours, clip or bitmap. An unknown handle gives
// 96 dpi.
HDC CreateCompatibleDC(HDC hdc) {
  int dpiX = 96, dpiY = 96;
  if (DeviceContext* src = Dc(hdc)) {
    const DeviceCaps c = src->Device->Caps();
    dpiX = c.LogPixelsX;
    dpiY = c.LogPixelsY;
  }
  return CreateDeviceDC(std::make_unique<MemoryDevice>(dpiX, dpiY));
}

BOOL DeleteDC(HDC hdc) {
  auto& m = Reg().Dcs;
  auto it = m.find(hdc);
  if (it == m.end()) return 0;
  DeviceContext& dc = *it->second;
  if (dc.Device->IsMemory()) {
    // The bitmap outlives the context, so the device lets go of its image and the use count drops
    // before the context is destroyed.
    dc.Device->SetSurface(nullptr);
    if (GdiObject* bm = Obj(dc.Bitmap)) --bm->SelectedIn;
  }
  m.erase(it);
  return 1;
}

// The context keeps ownership: the pointer is dead once DeleteDC has run.
GdiDevice* DeviceOfDC(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device.get() : nullptr;
}

BOOL GdiFlush() {
  for (auto& entry : Reg().Dcs) entry.second->Device->Flush();
  return 1;
}

BOOL GdiFlushDC(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  dc->Device->Flush();
  return 1;
}

// A context on another kind of device gives an empty list, the same as an unknown handle.
QStringList RecordedCalls(HDC hdc) {
  auto* rec = DeviceOfDCAs<RecordingDevice>(hdc);
  return rec ? rec->Lines() : QStringList{};
}

int StartDoc(HDC hdc, const QString& docName) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->StartDoc(docName) : SP_ERROR;
}

int StartPage(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->StartPage() : SP_ERROR;
}

int EndPage(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->EndPage() : 0;
}

int EndDoc(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->EndDoc() : 0;
}

int AbortDoc(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->Device->AbortDoc() : 0;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return GDI_ERROR;
  const UINT old = dc->S.TextAlign;
  // Bits outside these flags are dropped, so GetTextAlign may return less than was passed in.
  dc->S.TextAlign = align & (TA_UPDATECP | TA_CENTER | TA_RIGHT | TA_BASELINE | TA_BOTTOM);
  Log(*dc, "SetTextAlign", {int(dc->S.TextAlign)});
  return old;
}

UINT GetTextAlign(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return GDI_ERROR;
  return dc->S.TextAlign;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->S.TextColor;
  // The top byte is cleared, so 0x02112233 is kept as 0x00112233 and a stored colour cannot be
  // mistaken for CLR_INVALID.
  dc->S.TextColor = color & 0x00FFFFFF;
  Log(*dc, "SetTextColor", {int(dc->S.TextColor)});
  return old;
}

COLORREF GetTextColor(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  return dc->S.TextColor;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->S.BkColor;
  dc->S.BkColor = color & 0x00FFFFFF;
  Log(*dc, "SetBkColor", {int(dc->S.BkColor)});
  return old;
}

COLORREF GetBkColor(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  return dc->S.BkColor;
}

int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  // Neither mode is 0, so a return of 0 means that the call failed and the old mode stands.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  const int old = dc->S.BkMode;
  dc->S.BkMode = mode;
  Log(*dc, "SetBkMode", {mode});
  return old;
}

int GetBkMode(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  return dc->S.BkMode;
}

int SetROP2(HDC hdc, int mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  const int old = dc->S.Rop2;
  dc->S.Rop2 = mode;
  Log(*dc, "SetROP2", {mode});
  return old;
}

int GetROP2(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  return dc->S.Rop2;
}

int SetPolyFillMode(HDC hdc, int mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (mode != ALTERNATE && mode != WINDING) return 0;
  const int old = dc->S.PolyFill;
  dc->S.PolyFill = mode;
  return old;
}

int GetPolyFillMode(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  return dc->S.PolyFill;
}

// HALFTONE makes the bitmap calls scale colour pictures smoothly; the other modes leave smoothing
// off.
int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = dc->S.StretchMode;
  dc->S.StretchMode = mode;
  Log(*dc, "SetStretchBltMode", {mode});
  return old;
}

int GetStretchBltMode(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  return dc->S.StretchMode;
}

// The returned depth is the number RestoreDC accepts for this state: the third save in a row
// returns 3. Saved and SavedBitmaps grow and shrink together, so one index serves both.
int SaveDC(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  dc->Saved.push_back(dc->S);
  dc->SavedBitmaps.push_back(dc->Bitmap);
  Log(*dc, "SaveDC", {});
  return static_cast<int>(dc->Saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const int depth = static_cast<int>(dc->Saved.size());
  // Negative numbers count back from the newest save: at depth 3, -1 gives 3 and -3 gives 1, while
  // -4 gives 0 and is refused.
  const int target = saved < 0 ? depth + saved + 1 : saved;  // the state number to restore
  if (saved == 0 || target < 1 || target > depth) return 0;
  dc->S = dc->Saved[static_cast<size_t>(target - 1)];
  // The restored state leaves the stack along with those saved after it: restoring 1 of 3 empties
  // it.
  dc->Saved.resize(static_cast<size_t>(target - 1));
  // A memory context gets its bitmap back too, unless that was deleted or went elsewhere meanwhile.
  const HBITMAP bitmap = dc->SavedBitmaps[static_cast<size_t>(target - 1)];
  dc->SavedBitmaps.resize(static_cast<size_t>(target - 1));
  if (dc->Device->IsMemory() && bitmap != dc->Bitmap) {
    GdiObject* bm = ObjOf(bitmap, OBJ_BITMAP);
    // A bitmap may be selected in one context at a time, except stock ones, which are shared. If
    // it can't be taken back, the present bitmap stays and the call still succeeds.
    if (bm && (bm->SelectedIn == 0 || bm->Stock)) {
      // The old bitmap is released while dc->Bitmap still names it.
      if (GdiObject* prev = Obj(dc->Bitmap)) --prev->SelectedIn;
      ++bm->SelectedIn;
      dc->Bitmap = bitmap;
      dc->Device->SetSurface(&bm->Image);
    }
  }
  Log(*dc, "RestoreDC", {saved});
  return 1;
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  // The depth is that of the selected bitmap, as given when it was created: 1 for a monochrome
  // one, although its pixels are held in a 32-bit image.
  if (dc->Device->IsMemory() && (index == BITSPIXEL)) {
    if (const GdiObject* bm = Obj(dc->Bitmap)) return bm->BitsPixel;
  }
  return dc->Device->Caps().Value(index);
}

} // namespace qel
