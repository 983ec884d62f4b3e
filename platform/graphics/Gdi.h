#pragma once
// Device contexts and graphics objects with the Windows graphics interface's semantics, drawn
// through QPainter. Handles are process-wide numbers (0 for none); objects live until deleted.
// Use from the GUI thread only; text needs a QGuiApplication (offscreen is enough).
// Coordinates are logical units, mapped to device pixels by the context's mapping mode; drawing
// rules (excluded right and bottom edges, end pixels of lines, text reference points, opaque
// backgrounds, brush alignment to device pixel (0, 0)) are the interface's own.
#include "platform/graphics/GdiDevice.h"
#include "platform/graphics/GdiTypes.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

class QPaintDevice;
class QPainter;

namespace qel {

using HANDLE = std::uintptr_t;
using HDC = std::uintptr_t;
using HGDIOBJ = std::uintptr_t;
using HFONT = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HRGN = HGDIOBJ;

// ---- Device contexts on the backends ----

// The context owns the device; DeleteDC frees both.
HDC CreateDeviceDC(std::unique_ptr<GdiDevice> device);
// A white raster image of its own.
HDC CreateRasterDC(int width, int height, int dpiX = 96, int dpiY = 96, int technology = DT_RASDISPLAY);
// The caller's image, which must outlive the context.
HDC CreateImageDC(QImage* image, int dpiX = 96, int dpiY = 96, int technology = DT_RASDISPLAY);
HDC CreatePdfDC(const QString& fileName, const PdfPageSetup& setup = {});
HDC CreatePaintDeviceDC(QPaintDevice* device, int dpiX = 96, int dpiY = 96, int technology = DT_RASDISPLAY);
HDC CreatePainterDC(QPainter* painter, const DeviceCaps& caps);
HDC CreateInfoDC(const DeviceCaps& caps);
HDC CreateRecordingDC(const DeviceCaps& caps = DeviceCaps::Surface(816, 1056));
// A memory context drawing on the bitmap selected into it (initially a 1 x 1 monochrome one).
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// The device behind a context, or null for an unknown handle.
GdiDevice* DeviceOfDC(HDC hdc);
template <typename T> T* DeviceOfDCAs(HDC hdc) { return dynamic_cast<T*>(DeviceOfDC(hdc)); }
// Finishes painting on every context (GdiFlush) or on one, so that surfaces can be read or copied.
BOOL GdiFlush();
BOOL GdiFlushDC(HDC hdc);
// The recording device's log as lines (empty for other devices).
QStringList RecordedCalls(HDC hdc);

// Documents and pages (printing devices; other devices accept and ignore them).
int StartDoc(HDC hdc, const QString& docName);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

// ---- Objects ----

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
// Copies the object's LOGFONTW, LOGPEN, LOGBRUSH, BITMAP or palette entry count into buffer
// (at most size bytes); with a null buffer, gives the size needed. 0 for an unknown handle.
int GetObject(HGDIOBJ obj, int size, void* buffer);
int GetObjectW(HGDIOBJ obj, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

HFONT CreateFontIndirect(const LOGFONTW* lf);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// A pattern brush keeps its own copy of the bitmap's pixels; a monochrome bitmap is drawn with
// the context's text colour for 0 bits and its background colour for 1 bits.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Rows are word-aligned, as the interface lays out device bitmaps; bits may be null (all 0).
// Only 1 plane with 1, 8, 16, 24 or 32 bits per pixel; sizes are bounded.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);

// ---- State ----

UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
// The mix mode of the pens and brushes of the line and shape functions (LineTo, Polyline,
// Polygon, Rectangle, RoundRect, Ellipse, Arc, Chord, Pie); kept and saved with the state. Raster
// devices (screens, bitmaps) apply all sixteen modes exactly, pixel by pixel. Vector devices
// (printers, PDF, recordings) cannot read what is under a figure: they draw R2_COPYPEN, draw
// nothing for R2_NOP, and refuse every other mode: the drawing function draws nothing and fails.
// FillRect, FrameRect, text and blits are not affected.
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* p);
BOOL GetWindowExtEx(HDC hdc, SIZE* s);
BOOL GetViewportOrgEx(HDC hdc, POINT* p);
BOOL GetViewportExtEx(HDC hdc, SIZE* s);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

// SaveDC gives the new depth (0 on failure); RestoreDC takes a depth, or a negative count back from the top.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);

// Clipping in logical coordinates; the results are region kinds (NULLREGION, SIMPLEREGION,
// COMPLEXREGION, RGN_ERROR). SelectClipRgn with 0 removes the clip.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN region);
int GetClipBox(HDC hdc, RECT* rect);

// ---- Drawing ----

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, POINT* p);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);

BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* text, int count);
BOOL TextOut(HDC hdc, int x, int y, const QString& text);
// dx (optional) gives the advance of each character in logical units.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const QString& text);
BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size);
BOOL GetTextExtentPoint32(HDC hdc, const QString& text, SIZE* size);
// How many characters fit in maxExtent (fit, when given) and the extent after each character
// (dx, count entries, when given); size is the extent of the whole text. Logical units.
BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm);
BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* tm);
int GetTextFaceW(HDC hdc, int count, WCHAR* face);

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// Raster operations (PatBlt, BitBlt, StretchBlt, StretchDIBits): any ternary operation of pattern
// (the brush), source and destination, exactly, on raster devices. Vector devices draw those that
// do not read the destination (SRCCOPY, NOTSRCCOPY, MERGECOPY, PATCOPY, BLACKNESS, WHITENESS, ...)
// as a picture of the area, and fail (FALSE, 0) for those that do (SRCAND, SRCINVERT, DSTINVERT,
// PATINVERT, ...). PatBlt fails for an operation that uses a source. A colour source copied into a
// monochrome bitmap gives white where it has the source's background colour, black elsewhere.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// Header (BITMAPINFOHEADER or BITMAPCOREHEADER) and colour table at info, pixels at bits; the
// interface trusts the caller for the sizes of both. The sized form checks them and draws nothing
// (returning 0) when the header asks for more than the buffers hold. A negative source height is a
// top-down DIB. The result is the number of scan lines drawn.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, std::size_t bitsSize, const void* info,
                  std::size_t infoSize, UINT usage, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);

int GetDeviceCaps(HDC hdc, int index);

// The fixed system-colour table (a classic grey scheme); unknown indexes give black. As brushes,
// the values COLOR_x + 1 fill with system colour x.
COLORREF GetSysColor(int index);

// ---- Conversions for Qt-side callers ----

// Draws a picture stretched into the logical box (x, y, width, height), as StretchDIBits would;
// a monochrome picture takes the context's text colour for black and background colour for white.
BOOL StretchImage(HDC hdc, int x, int y, int width, int height, const QImage& image, bool monochrome = false);

// The pixels of a bitmap handle (a copy); a null image for other handles.
QImage BitmapImage(HBITMAP bitmap);
// A bitmap handle holding a copy of the image (32 bits per pixel).
HBITMAP CreateBitmapFromImage(const QImage& image);
// The number of live contexts. The first call makes the interface's tables, so that an object
// that holds contexts until the end of the program can have them made before itself.
int LiveDCs();

} // namespace qel
