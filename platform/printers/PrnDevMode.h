#pragma once
// The printer settings record with the graphics interface's field names and codes: each field has
// a presence flag in dmFields, and only the fields a printer understands are marked present.
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

using SHORT = std::int16_t;

constexpr int CCHFORMNAME = 32;

// The fields the system reads and writes; all lengths in tenths of a millimetre.
struct DEVMODEW {
  DWORD dmFields = 0;
  SHORT dmOrientation = 0;
  SHORT dmPaperSize = 0;
  SHORT dmPaperLength = 0;
  SHORT dmPaperWidth = 0;
  SHORT dmScale = 0;
  SHORT dmCopies = 0;
  SHORT dmDefaultSource = 0;
  SHORT dmPrintQuality = 0;
  SHORT dmColor = 0;
  SHORT dmDuplex = 0;
  SHORT dmYResolution = 0;
  SHORT dmTTOption = 0;
  SHORT dmCollate = 0;
  WCHAR dmFormName[CCHFORMNAME] = {};
};

// Presence flags of dmFields.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;

constexpr SHORT DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;

// Paper codes that the printers name directly; the whole table is in PrnPapers.
constexpr SHORT DMPAPER_LETTER = 1, DMPAPER_LEGAL = 5, DMPAPER_EXECUTIVE = 7, DMPAPER_A3 = 8, DMPAPER_A4 = 9,
                DMPAPER_A4SMALL = 10, DMPAPER_A5 = 11, DMPAPER_B4 = 12, DMPAPER_B5 = 13, DMPAPER_ENV_10 = 20,
                DMPAPER_ENV_DL = 27, DMPAPER_A6 = 70, DMPAPER_USER = 256;

constexpr SHORT DMBIN_UPPER = 1, DMBIN_ONLYONE = 1, DMBIN_LOWER = 2, DMBIN_MIDDLE = 3, DMBIN_MANUAL = 4,
                DMBIN_ENVELOPE = 5, DMBIN_ENVMANUAL = 6, DMBIN_AUTO = 7, DMBIN_TRACTOR = 8, DMBIN_SMALLFMT = 9,
                DMBIN_LARGEFMT = 10, DMBIN_LARGECAPACITY = 11, DMBIN_CASSETTE = 14, DMBIN_FORMSOURCE = 15,
                DMBIN_USER = 256;

constexpr SHORT DMRES_DRAFT = -1, DMRES_LOW = -2, DMRES_MEDIUM = -3, DMRES_HIGH = -4;
constexpr SHORT DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2;
constexpr SHORT DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3;
constexpr SHORT DMTT_BITMAP = 1, DMTT_DOWNLOAD = 2, DMTT_SUBDEV = 3, DMTT_DOWNLOAD_OUTLINE = 4;
constexpr SHORT DMCOLLATE_FALSE = 0, DMCOLLATE_TRUE = 1;

// Queries of the spooler's device capabilities.
constexpr Word DC_FIELDS = 1, DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_MINEXTENT = 4, DC_MAXEXTENT = 5, DC_BINS = 6,
               DC_DUPLEX = 7, DC_SIZE = 8, DC_EXTRA = 9, DC_VERSION = 10, DC_DRIVER = 11, DC_BINNAMES = 12,
               DC_ENUMRESOLUTIONS = 13, DC_FILEDEPENDENCIES = 14, DC_TRUETYPE = 15, DC_PAPERNAMES = 16,
               DC_ORIENTATION = 17, DC_COPIES = 18, DC_COLLATE = 22, DC_COLORDEVICE = 32;
// Characters per name in the name queries' buffers.
constexpr int CCHBINNAME = 24;
constexpr int CCHPAPERNAME = 64;

// The form name up to its first zero.
QString DevModeFormName(const DEVMODEW& dm);
// At most 31 characters and a terminating zero; the rest of the buffer is cleared.
void SetDevModeFormName(DEVMODEW& dm, const QString& name);
bool operator==(const DEVMODEW& a, const DEVMODEW& b);
// "fields=0x... orientation=1 paper=9 ..." with only the fields marked present, for logs and tests.
QString DevModeToString(const DEVMODEW& dm);

} // namespace qel
