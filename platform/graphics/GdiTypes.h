/*
 * Supplies the integer aliases, plain structures and numeric constants that the drawing functions
 * and their callers exchange. Members have fixed-width types, and the size assertions stop the
 * build if an edit shifts a layout they cover. Fields start at zero or at a usable default, such
 * as a header's own size. Structures that end in a one-entry array are only the head of a longer
 * block, whose full length the caller works out and allocates.
 */
#pragma once
// The device-context value types and structures, with the graphics interface's own layouts and
// constant values: they are stored in page files as they are.
#include "platform/rtl/RtlGeometry.h"

#include <cstdint>

namespace qel {

using COLORREF = std::uint32_t;  // 0x00BBGGRR
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BYTE = std::uint8_t;
using WCHAR = char16_t;

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) gives 0x00563412. The top byte stays zero.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Counted in UTF-16 units with the terminator, so a face name has at most 31.
constexpr int LF_FACESIZE = 32;

// Five LONGs (20 bytes), eight BYTEs and 64 bytes of name make up the 92 asserted below.
struct LOGFONTW {
  // Positive asks for a cell height, negative for an em height without the internal leading.
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  // Tenths of a degree, counter-clockwise; CurrentFont takes the drawing angle from this field.
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  WCHAR lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW layout");

struct LOGPEN {
  UINT lopnStyle = 0;
  // Only x holds the width. The member is still a whole POINT, without which the structure would
  // not be 16 bytes.
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};
static_assert(sizeof(LOGPEN) == 16, "LOGPEN layout");

// lbHatch is pointer-sized in the interface; the page file stores it as 32 bits.
struct LOGBRUSH {
  // Decides which other fields count: lbHatch matters for BS_HATCHED, and BS_NULL needs no colour.
  UINT lbStyle = 0;
  COLORREF lbColor = 0;
  std::uint32_t lbHatch = 0;
};

// Pen styles.
constexpr UINT PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
               PS_INSIDEFRAME = 6;
// Brush styles and hatches.
constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5;
// TBrush converts between these and its own styles by adding or subtracting 2, so the values must
// stay consecutive and in this order.
constexpr UINT HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
               HS_DIAGCROSS = 5;
// Font weights, charsets, pitch.
constexpr LONG FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2;
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;
constexpr BYTE OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0, DEFAULT_QUALITY = 0;
// Text alignment.
constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
               TA_BOTTOM = 8, TA_BASELINE = 24;
// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 2, ETO_CLIPPED = 4;
// Background modes.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
// Mapping modes.
constexpr int MM_TEXT = 1, MM_ANISOTROPIC = 8;
// Stretch modes.
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
// Raster operations.
constexpr int R2_COPYPEN = 13;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr UINT DIB_RGB_COLORS = 0;
// Stock objects.
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10,
              ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17;
// Device capabilities.
constexpr int DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10,
              BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90,
              SIZEPALETTE = 104, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
              PHYSICALOFFSETY = 113;
constexpr int DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_RASCAMERA = 3, DT_CHARSTREAM = 4,
              DT_METAFILE = 5, DT_DISPFILE = 6;


// ---- Further types, structures and constants ----

using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;

constexpr UINT PS_USERSTYLE = 7, PS_ALTERNATE = 8;
// Keeps the line style and drops the other flags an extended pen style can carry.
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr LONG FW_THIN = 100, FW_LIGHT = 300, FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_HEAVY = 900;
constexpr BYTE OEM_CHARSET = 255;
// Families occupy the high four bits and the pitch the low ones, so one byte holds both:
// FIXED_PITCH | FF_MODERN is 0x31.
constexpr BYTE FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
               FF_DECORATIVE = 0x50;
constexpr UINT ETO_GRAYED = 1;
constexpr int MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
              MM_ISOTROPIC = 7;
// Second names for the stretch modes 1 to 4 above; the values must stay equal.
constexpr int STRETCH_ANDSCANS = 1, STRETCH_ORSCANS = 2, STRETCH_DELETESCANS = 3, STRETCH_HALFTONE = 4;
// ROP2 codes 1..16.
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
              R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
              R2_MERGENOTPEN = 12, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
// Ternary raster operations.
constexpr DWORD SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046, SRCERASE = 0x00440328,
                NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
                MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
constexpr UINT DIB_PAL_COLORS = 1;
// Polygon fill modes.
constexpr int ALTERNATE = 1, WINDING = 2;
// Region results and combination modes.
constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
// Object kinds (GetObjectType).
constexpr DWORD OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_METADC = 4, OBJ_PAL = 5, OBJ_FONT = 6,
                OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_METAFILE = 9, OBJ_MEMDC = 10;
constexpr int DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DC_BRUSH = 18, DC_PEN = 19;
constexpr int ASPECTX = 40, ASPECTY = 42, ASPECTXY = 44, NUMRESERVED = 106, COLORRES = 108,
              SCALINGFACTORX = 114, SCALINGFACTORY = 115;
// Bits that are combined in the one RASTERCAPS value.
constexpr int RC_BITBLT = 1, RC_PALETTE = 0x0100, RC_DIBTODEV = 0x0200, RC_STRETCHBLT = 0x0800,
              RC_STRETCHDIB = 0x2000;
// Bitmap compressions.
constexpr DWORD BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5;
// Failure values.
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
// Its top byte is set, so it cannot equal a colour made by RGB().
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int SP_ERROR = -1;

// Eleven LONGs (44), four WCHARs (8) and five BYTEs come to 57 bytes, which alignment pads to 60.
struct TEXTMETRICW {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  // Part of tmHeight, whereas the external leading is extra space between lines and is not.
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
  WCHAR tmFirstChar = 0;
  WCHAR tmLastChar = 0;
  WCHAR tmDefaultChar = 0;
  WCHAR tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  // The low bit means variable pitch here, the reverse of FIXED_PITCH in a LOGFONTW, so the two
  // bytes cannot be exchanged.
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};
static_assert(sizeof(TEXTMETRICW) == 60, "TEXTMETRICW layout");

// Blue comes first, whereas a COLORREF has red in its lowest byte; copying the raw value across
// would swap red and blue.
struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD layout");

struct RGBTRIPLE {
  BYTE rgbtBlue = 0;
  BYTE rgbtGreen = 0;
  BYTE rgbtRed = 0;
};
static_assert(sizeof(RGBTRIPLE) == 3, "RGBTRIPLE layout");

#pragma pack(push, 2)
// Two-byte packing gives 2 + 4 + 2 + 2 + 4 = 14 bytes. With natural alignment bfSize would move to
// offset 4 and the structure would grow to 16.
struct BITMAPFILEHEADER {
  WORD bfType = 0;
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER layout");

struct BITMAPCOREHEADER {
  // The leading size field tells the header kinds apart: 12 here, 40 for BITMAPINFOHEADER.
  DWORD bcSize = 12;
  WORD bcWidth = 0;
  WORD bcHeight = 0;
  WORD bcPlanes = 1;
  WORD bcBitCount = 0;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12, "BITMAPCOREHEADER layout");

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  // Positive for rows stored bottom-up, negative for top-down, so code that needs a row count must
  // take the magnitude.
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  // Zero means the full table for the bit depth, such as 256 entries at 8 bits.
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");

// A header followed by its colour table; the table runs on past the one entry declared here.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // With 256 colours the block takes 40 + 256 * 4 = 1064 bytes; sizeof covers just the first
  // entry.
  RGBQUAD bmiColors[1];
};

struct BITMAPCOREINFO {
  BITMAPCOREHEADER bmciHeader;
  // Entries are three bytes and start at offset 12, but sizeof is padded to 16. Compute the
  // table's position from the header size, not from sizeof this structure.
  RGBTRIPLE bmciColors[1];
};

// What GetObject gives for a bitmap; bmBits is null for device bitmaps.
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  // A real pointer, so the structure's size differs between 32-bit and 64-bit builds and it is
  // unsuited to storage.
  void* bmBits = nullptr;
};

// Red comes first, the reverse of RGBQUAD, so colour tables have to be converted field by field.
struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};
static_assert(sizeof(PALETTEENTRY) == 4, "PALETTEENTRY layout");

// palNumEntries entries follow the header; the one declared is the first.
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  // A palette of n entries needs 4 + 4 * n bytes, which is 1028 for 256.
  PALETTEENTRY palPalEntry[1];
};

constexpr BYTE PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4;

} // namespace qel
