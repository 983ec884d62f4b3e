// Stored constants, objects, device capabilities and the recording context.
#include "tests/platform/graphics/GdiTestSupport.h"
namespace qel::test {
namespace {

// Page files store these values as they are, so each is pinned to its documented value.
static_assert(TA_UPDATECP == 1);
// Alignment values share bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24) contains
// TA_BOTTOM (8). Code that reads them has to compare a masked group, not test single bits.
static_assert(TA_RIGHT == 2);
static_assert(TA_CENTER == 6);
static_assert(TA_BOTTOM == 8);
static_assert(TA_BASELINE == 24);
static_assert(ETO_GRAYED == 1);
static_assert(ETO_OPAQUE == 2);
static_assert(ETO_CLIPPED == 4);
static_assert(TRANSPARENT == 1);
static_assert(OPAQUE == 2);
static_assert(MM_TEXT == 1);
static_assert(MM_LOMETRIC == 2);
static_assert(MM_TWIPS == 6);
static_assert(MM_ISOTROPIC == 7);
static_assert(MM_ANISOTROPIC == 8);
static_assert(PS_NULL == 5);
static_assert(PS_INSIDEFRAME == 6);
static_assert(PS_ALTERNATE == 8);
static_assert(BS_NULL == 1);
static_assert(BS_HATCHED == 2);
static_assert(BS_PATTERN == 3);
static_assert(BS_DIBPATTERN == 5);
static_assert(HS_BDIAGONAL == 3);
static_assert(HS_DIAGCROSS == 5);
static_assert(FW_NORMAL == 400);
static_assert(FW_BOLD == 700);
static_assert(DEFAULT_CHARSET == 1);
static_assert(SYMBOL_CHARSET == 2);
static_assert(OEM_CHARSET == 255);
static_assert(FF_SWISS == 0x20);
static_assert(WHITE_BRUSH == 0);
static_assert(NULL_BRUSH == 5);
static_assert(BLACK_PEN == 7);
static_assert(NULL_PEN == 8);
static_assert(SYSTEM_FONT == 13);
static_assert(DEFAULT_GUI_FONT == 17);
static_assert(TECHNOLOGY == 2);
static_assert(HORZRES == 8);
static_assert(VERTRES == 10);
static_assert(LOGPIXELSX == 88);
static_assert(LOGPIXELSY == 90);
static_assert(SIZEPALETTE == 104);
static_assert(PHYSICALWIDTH == 110);
static_assert(PHYSICALHEIGHT == 111);
static_assert(PHYSICALOFFSETX == 112);
static_assert(PHYSICALOFFSETY == 113);
static_assert(DT_RASDISPLAY == 1);
static_assert(DT_RASPRINTER == 2);
static_assert(DT_METAFILE == 5);
static_assert(COLORONCOLOR == 3);
static_assert(HALFTONE == 4);
static_assert(R2_COPYPEN == 13);
static_assert(R2_XORPEN == 7);
// In these codes bits 16 to 23 are the truth table of the operation, with pattern 0xF0, source
// 0xCC and destination 0xAA. SRCPAINT is therefore 0xCC | 0xAA = 0xEE, and DSTINVERT is ~0xAA =
// 0x55.
static_assert(SRCCOPY == 0x00CC0020);
static_assert(SRCPAINT == 0x00EE0086);
static_assert(PATCOPY == 0x00F00021);
static_assert(DSTINVERT == 0x00550009);
static_assert(WHITENESS == 0x00FF0062);
static_assert(DIB_RGB_COLORS == 0);
static_assert(BI_RLE8 == 1);
static_assert(BI_RLE4 == 2);
static_assert(BI_BITFIELDS == 3);
static_assert(ALTERNATE == 1);
static_assert(WINDING == 2);
static_assert(OBJ_FONT == 6);
static_assert(OBJ_BITMAP == 7);
static_assert(GDI_ERROR == 0xFFFFFFFF);

TEST(GdiObjects, StockObjectsAnswerGetObject) {
  LOGPEN lp;
  // GetObject returns the number of bytes it stored, so comparing with the size shows that the
  // whole structure was filled.
  ASSERT_EQ(GetObject(GetStockObject(BLACK_PEN), sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_SOLID);
  EXPECT_EQ(lp.lopnColor, kBlack);
  GetObject(GetStockObject(NULL_PEN), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, PS_NULL);
  LOGBRUSH lb;
  GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_NULL);
  GetObject(GetStockObject(WHITE_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, kWhite);
  LOGFONTW lf;
  // 92 bytes are five 4-byte numbers, eight single bytes and a face name of 32 two-byte units: 20
  // + 8 + 64. A wider character type would break this size.
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), 92);
  // Deleting a stock object reports success but leaves it alive, as the next line confirms.
  EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));  // harmless
  EXPECT_NE(GetStockObject(SYSTEM_FONT), 0u);
  // A null handle stores nothing and gives 0; an unknown stock index below gives a null handle.
  EXPECT_EQ(GetObject(0, sizeof lf, &lf), 0);
  EXPECT_EQ(GetStockObject(999), 0u);
}

TEST(GdiObjects, LogicalStructuresRoundTrip) {
  LOGFONTW lf;
  lf.lfHeight = -83;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfEscapement = 900;
  lf.lfCharSet = DEFAULT_CHARSET;
  SetLogFontFaceName(lf, QStringLiteral("Courier New"));
  const HFONT f = CreateFontIndirectW(&lf);
  LOGFONTW back;
  ASSERT_EQ(GetObjectW(f, sizeof back, &back), 92);
  // Comparing raw bytes also covers the fields not set above and the part of the face name behind
  // its terminator, so these must survive unchanged too.
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof lf), 0);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  // Without a buffer the call only reports the size that one would need.
  EXPECT_EQ(GetObject(f, 0, nullptr), 92);
  DeleteObject(f);
  // A deleted handle has no type any more, so 0 comes back instead of OBJ_FONT.
  EXPECT_EQ(GetObjectType(f), 0u);

  const HBRUSH h = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  LOGBRUSH lb;
  GetObject(h, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, HS_CROSS);
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  DeleteObject(h);
  // Hatch styles end at HS_DIAGCROSS, which is 5. An index beyond them creates no object, so there
  // is nothing to delete here.
  EXPECT_EQ(CreateHatchBrush(9, 0), 0u);
}

TEST(GdiCaps, InformationContextAnswersWithoutDrawing) {
  // The sheet is 5100 x 6600 pixels at 600 dpi, or 8.5 x 11 inches; the last four numbers are the
  // left, top, right and bottom margins.
  const DeviceCaps caps = DeviceCaps::Printer(5100, 6600, 600, 600, 50, 60, 250, 240);
  const HDC ic = CreateInfoDC(caps);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 5100);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 50);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETY), 60);
  // The printable width is the sheet without its side margins, 5100 - 50 - 250 = 4800. The height
  // follows in the same way: 6600 - 60 - 240 = 6300.
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 4800);
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 6300);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(ic, SIZEPALETTE), 0);
  EXPECT_EQ(GetSystemPaletteEntries(ic, 0, 16, nullptr), 0u);
  EXPECT_TRUE(Rectangle(ic, 0, 0, 10, 10));  // accepted, drawn nowhere
  LOGFONTW lf;
  lf.lfHeight = -83;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  const HFONT f = CreateFontIndirectW(&lf);
  SelectObject(ic, f);
  SIZE s;
  // Text can be measured although nothing is drawn, because the extent depends only on the
  // selected font and the device's resolution.
  EXPECT_TRUE(GetTextExtentPoint32(ic, QStringLiteral("Total"), &s));
  EXPECT_GT(s.cx, 100);
  // The context goes first because the font is still selected into it.
  DeleteDC(ic);
  DeleteObject(f);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 0);  // gone
}

TEST(GdiRecording, CallsAreLoggedAfterMapping) {
  // The resolution differs from the viewport extent on purpose. Scaling 96 units by resolution
  // would give 576, while the extents set below give 600, so the log shows which of the two was
  // used.
  const HDC dc = CreateRecordingDC(DeviceCaps::Surface(1000, 1000, 576, 576));
  // The mode comes before the extents, since GDI accepts extents only in the isotropic and
  // anisotropic modes.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 96, 96, nullptr);
  SetViewportExtEx(dc, 600, 600, nullptr);
  Rectangle(dc, 96, 96, 192, 144);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 96, 0);
  TextOut(dc, 48, 48, QStringLiteral("Hi"));
  // Lines picks out the named calls, so the mapping calls and MoveToEx do not appear in the
  // expected list.
  const QStringList lines =
      DeviceOfDCAs<RecordingDevice>(dc)->Lines({QStringLiteral("Rectangle"), QStringLiteral("LineTo"),
                                                 QStringLiteral("TextOut")});
  // The factor is 600 / 96 = 6.25, so 96, 192, 144 and 48 become 600, 1200, 900 and 300. The text
  // is logged at its mapped reference point.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Rectangle(600,600,1200,900)"), QStringLiteral("LineTo(600,0)"),
                                QStringLiteral("TextOut(300,300,\"Hi\")")}));
  DeleteDC(dc);
}

TEST(GdiRecording, ObjectSelectionsAndStateAreLogged) {
  const HDC dc = CreateRecordingDC(DeviceCaps::Surface(1000, 1000, 600, 600));
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 96, 96, nullptr);
  SetViewportExtEx(dc, 600, 600, nullptr);
  LOGFONTW lf;
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  SetLogFontFaceName(lf, QStringLiteral("Arial"));
  const HFONT f = CreateFontIndirectW(&lf);
  SelectObject(dc, f);
  const HPEN p = CreatePen(PS_DOT, 2, RGB(1, 2, 3));
  SelectObject(dc, p);
  SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
  SetBkMode(dc, TRANSPARENT);
  const QStringList lines = DeviceOfDCAs<RecordingDevice>(dc)->Lines(
      {QStringLiteral("SelectFont"), QStringLiteral("SelectPen"), QStringLiteral("SetTextAlign"),
       QStringLiteral("SetBkMode")});
  // The font height is mapped, -13 * 6.25 = -81.25 and so -81, but the pen keeps its logical width
  // of 2. The colour is 1 + 2 * 256 + 3 * 65536 = 197121, and the alignment is 24 | 2 = 26.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("SelectFont(-81,700,0,0,0,0,\"Arial\")"),
                                QStringLiteral("SelectPen(2,2,197121)"), QStringLiteral("SetTextAlign(26)"),
                                QStringLiteral("SetBkMode(1)")}));
  // Font and pen are still selected, so the context is deleted before them.
  DeleteDC(dc);
  DeleteObject(f);
  DeleteObject(p);
}

TEST(GdiRecording, DocumentCallsAreLoggedAndCheckedForOrder) {
  const HDC dc = CreateRecordingDC();
  EXPECT_GT(StartDoc(dc, QStringLiteral("Job")), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_EQ(EndPage(dc), 0);  // no page open
  EXPECT_GT(EndDoc(dc), 0);
  // The refused second EndPage is in the log as well: calls are recorded whether or not they
  // succeed.
  EXPECT_EQ(RecordedCalls(dc), (QStringList{QStringLiteral("StartDoc(\"Job\")"), QStringLiteral("StartPage()"),
                                            QStringLiteral("EndPage()"), QStringLiteral("EndPage()"),
                                            QStringLiteral("EndDoc()")}));
  DeleteDC(dc);
}

} // namespace
} // namespace qel::test
