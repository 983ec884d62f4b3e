/*
 * Routes drawing calls to the printer's device context, to the page file or nowhere, and keeps the
 * font, pen and brush in force there in step with the canvas's own objects. A change of FFont,
 * FPen or FBrush fires its handler, which reads the object's logical structure, drops the cached
 * GDI object and applies the new state to the current destination. While that is adNoWhere,
 * FStateDropped remembers that something changed, and SetDestination applies it on leaving. An
 * output must be set before recording, since Recorder throws without one.
 */
#include "output/QelCanvas.h"

#include "output/QelCtrl.h"
#include "output/QelFile.h"
#include "output/QelImg.h"
#include "output/QelRtfP.h"
#include "output/QelUtil.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStreams.h"

namespace qel {

namespace {

const WCHAR* Chars(const QString& s) { return reinterpret_cast<const WCHAR*>(s.utf16()); }

// A temporary bitmap loaded from the stream's position.
template <class F> void DrawBitmapAt(HDC, TStream& stream, F draw) {
  TQelBitmap bitmap;
  bitmap.LoadFromStream(stream);
  draw(bitmap);
}

// A temporary painter; the bars take the canvas's brush.
template <class B>
void PrintBarcode(HDC dc, HBRUSH brush, Integer left, Integer top, Integer width, Integer height, Integer narrow,
                  Integer wide, Boolean inches, Boolean vertical, const QString& data) {
  B code;
  code.NarrowWidth = narrow;
  code.WideWidth = wide;
  code.Vertical = vertical;
  // This decides how narrow and wide are read: thousandths of an inch when true, pixels when
  // false. Width and height stay in pixels either way.
  code.WidthInInches_1000 = inches;
  code.Width = width;
  code.Height = height;
  code.PrintDC(dc, brush, left, top, data);
}

} // namespace

// Starts at the screen's resolution and without a device context. SetHandle does not touch the
// resolution, so a caller that prints must set it separately.
TQelCanvas::TQelCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()),
      FPixelsPerInchX(ScreenPixelsPerInch()), FPixelsPerInchY(ScreenPixelsPerInch()) {
  SetNotifications(true);
}

TQelCanvas::~TQelCanvas() {
  // SetHandle(0) deselects and deletes the cached objects while the old device context is still
  // known. It also turns notifications back on, so they are switched off after it; the handlers
  // capture this and must not run once the canvas is going away.
  SetHandle(0);
  SetNotifications(false);
  DropFont();
  DropBrush();
  DropPen();
}

// Attaches or detaches all three handlers together. SetBrush and SetPen detach just their own and
// call this with true to restore it; giving the other two a fresh handler with the same action
// changes nothing.
void TQelCanvas::SetNotifications(bool on) {
  if (!on) {
    FFont->SetOnChange({});
    FPen->SetOnChange({});
    FBrush->SetOnChange({});
    return;
  }
  FFont->SetOnChange(TNotifyEvent([this](TObject*) { UpdateFont(); }));
  FPen->SetOnChange(TNotifyEvent([this](TObject*) { UpdatePen(); }));
  FBrush->SetOnChange(TNotifyEvent([this](TObject*) { UpdateBrush(); }));
}

TQelQelFile* TQelCanvas::Recorder() const {
  if (!FQelOutput) throw EInvalidOperation(QelCanvasMsg::NoOutput);
  return FQelOutput->QelFile();
}

// ---- state ----

void TQelCanvas::SetFont(const TFont& value) { FFont->Assign(&value); }

// The handler is off during Assign and UpdateBrush is called directly, so the brush is applied
// exactly once, whether or not Assign finds a difference. SetPen works the same way, while SetFont
// relies on the font's own change event.
void TQelCanvas::SetBrush(const TBrush& value) {
  FBrush->SetOnChange({});
  FBrush->Assign(&value);
  SetNotifications(true);
  UpdateBrush();
}

void TQelCanvas::SetPen(const TPen& value) {
  FPen->SetOnChange({});
  FPen->Assign(&value);
  SetNotifications(true);
  UpdatePen();
}

// GDI objects must not be deleted while selected, so a stock font takes the place of this one
// first. The zero marks the cache as empty and makes SelectFont build a new font. DropBrush and
// DropPen follow the same order.
void TQelCanvas::DropFont() {
  if (!FSelectFont) return;
  if (FHandle) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  DeleteObject(FSelectFont);
  FSelectFont = 0;
}

void TQelCanvas::DropBrush() {
  if (!FSelectBrush) return;
  if (FHandle) SelectObject(FHandle, GetStockObject(NULL_BRUSH));
  DeleteObject(FSelectBrush);
  FSelectBrush = 0;
}

void TQelCanvas::DropPen() {
  if (!FSelectPen) return;
  if (FHandle) SelectObject(FHandle, GetStockObject(BLACK_PEN));
  DeleteObject(FSelectPen);
  FSelectPen = 0;
}

// The old FHandle must stay in place until the three drops have deselected from it, so the new
// value is stored last. With notifications off, FLogFont, FLogPen and FLogBrush keep their former
// values, and nothing is selected into the new context until a later change or FontChanged.
void TQelCanvas::SetHandle(HDC value) {
  SetNotifications(false);
  DropFont();
  DropBrush();
  DropPen();
  FFont->SetHandle(GetStockObject(SYSTEM_FONT));
  FPen->SetHandle(GetStockObject(BLACK_PEN));
  FBrush->SetHandle(GetStockObject(NULL_BRUSH));
  SetNotifications(true);
  FHandle = value;
}

void TQelCanvas::SetDestination(TQelDestination value) {
  const bool wasNowhere = FDestination == adNoWhere;
  // Stored first because FontChanged, ApplyPen and ApplyBrush switch on it. If no output is set,
  // FStateDropped stays true and the pending state waits for a later switch away from adNoWhere.
  FDestination = value;
  // Changes made while drawing went nowhere were applied nowhere: put them in force, or a later
  // change back to an equal font would leave a stale one selected.
  if (wasNowhere && value != adNoWhere && FStateDropped && FQelOutput) {
    FStateDropped = false;
    FontChanged();
    ApplyPen();
    ApplyBrush();
  }
}

// The canvas owns the returned font and deletes it on the next change, so callers must neither
// delete it nor keep it. The brush and pen versions have the same rule.
HFONT TQelCanvas::SelectFont() {
  if (!FSelectFont) FSelectFont = CreateFontIndirectW(&FLogFont);
  return FSelectFont;
}

HBRUSH TQelCanvas::SelectBrush() {
  if (!FSelectBrush) FSelectBrush = CreateBrushIndirect(&FLogBrush);
  return FSelectBrush;
}

HPEN TQelCanvas::SelectPen() {
  if (!FSelectPen) FSelectPen = CreatePenIndirect(&FLogPen);
  return FSelectPen;
}

void TQelCanvas::SetLogFont(const LOGFONTW& value) {
  FLogFont = value;
  // Converts points to pixels at 72 points to the inch: size 12 at 96 pixels per inch gives -16.
  // The minus sign asks GDI for the character height without internal leading. The height in the
  // passed structure is ignored.
  FLogFont.lfHeight = -MulDiv(FFont->Size(), FPixelsPerInchY, 72);
  DropFont();
  FontChanged();
}

// Stores the structure and empties the cache but, unlike SetLogFont, applies nothing. UpdatePen
// calls ApplyPen afterwards; SetLogBrush and UpdateBrush divide the work in the same way.
void TQelCanvas::SetLogPen(const LOGPEN& value) {
  FLogPen = value;
  DropPen();
}

void TQelCanvas::SetLogBrush(const LOGBRUSH& value) {
  FLogBrush = value;
  DropBrush();
}

// A LOGFONT carries no colour, so the printer needs a separate call for it. The page file gets
// FLogFont beside FFont because only FLogFont holds an angle set by SetFontAngle.
void TQelCanvas::FontChanged() {
  switch (FDestination) {
    case adPrinter:
      SelectObject(FHandle, SelectFont());
      SetTextColor(FHandle, ColorToRGB(FFont->Color()));
      break;
    case adQelFile:
    case adPreview:
      if (TQelQelFile* file = Recorder()) file->SetLogFont(*FFont, FLogFont);
      break;
    case adNoWhere: FStateDropped = true; break;
  }
}

void TQelCanvas::UpdateFont() {
  LOGFONTW lf{};
  QelGetObject(FFont->Handle(), sizeof lf, &lf);
  SetLogFont(lf);
}

// Works from FLogPen as it stands and does not read FPen's handle again, which lets SetDestination
// use it to put an earlier change in force.
void TQelCanvas::ApplyPen() {
  switch (FDestination) {
    case adPrinter: SelectObject(FHandle, SelectPen()); break;
    case adQelFile:
    case adPreview:
      if (TQelQelFile* file = Recorder()) file->SetPen(*FPen);
      break;
    case adNoWhere: FStateDropped = true; break;
  }
}

void TQelCanvas::UpdatePen() {
  LOGPEN lp{};
  QelGetObject(FPen->Handle(), sizeof lp, &lp);
  SetLogPen(lp);
  ApplyPen();
}

void TQelCanvas::ApplyBrush() {
  switch (FDestination) {
    case adPrinter:
      SelectObject(FHandle, SelectBrush());
      qel::SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
      // In OPAQUE mode GDI fills the gaps of text and hatching with the background colour; any
      // brush that is not solid leaves them showing what lies beneath.
      SetBkMode(FHandle, FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
      break;
    case adQelFile:
    case adPreview:
      if (TQelQelFile* file = Recorder()) file->SetBrush(*FBrush);
      break;
    case adNoWhere: FStateDropped = true; break;
  }
}

void TQelCanvas::UpdateBrush() {
  LOGBRUSH lb{};
  QelGetObject(FBrush->Handle(), sizeof lb, &lb);
  SetLogBrush(lb);
  ApplyBrush();
}

void TQelCanvas::SetFontAngle(Integer Angle) {
  // Starting from FLogFont keeps the other attributes, and FFont never learns of the angle. An
  // Angle of 45 is stored as 450.
  LOGFONTW lf = FLogFont;
  lf.lfEscapement = Angle * 10;
  SetLogFont(lf);
}

// GDI paints the two colours of a monochrome bitmap with the context's text and background
// colours, so both must be set before a picture is drawn.
void TQelCanvas::SetColors() {
  qel::SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
}

// ---- drawing ----

// Each call goes to the device context, to the page file, or nowhere.
#define QEL_CANVAS_ROUTE(printerCall, fileCall)                \
  switch (FDestination) {                                      \
    case adPrinter: printerCall; break;                        \
    case adQelFile:                                            \
    case adPreview:                                            \
      if (TQelQelFile* file = Recorder()) file->fileCall;      \
      break;                                                   \
    case adNoWhere: break;                                     \
  }

// The qel:: prefix matters here and in the calls below that share a member's name: unqualified,
// the name would find the method itself instead of the GDI function.
void TQelCanvas::SetTextAlign(Word Flags) {
  QEL_CANVAS_ROUTE(qel::SetTextAlign(FHandle, Flags), SetTextAlign(Flags))
}

void TQelCanvas::Textout(Integer x, Integer y, const QString& Text) {
  // Empty text is skipped on the printer only; the page file still receives the call.
  QEL_CANVAS_ROUTE(if (!Text.isEmpty()) TextOut(FHandle, x, y, Text), Textout(x, y, Text))
}

void TQelCanvas::MoveTo(Integer x, Integer y) { QEL_CANVAS_ROUTE(MoveToEx(FHandle, x, y, nullptr), MoveTo(x, y)) }

void TQelCanvas::LineTo(Integer x, Integer y) { QEL_CANVAS_ROUTE(qel::LineTo(FHandle, x, y), LineTo(x, y)) }

void TQelCanvas::PTextOut(Integer x, Integer y, const QString& Text, Integer Count) {
  // Never more characters than the text holds.
  const Integer n = std::clamp<Integer>(Count, 0, static_cast<Integer>(Text.size()));
  // A Count of 10 on a text of 5 characters prints 5, and a negative Count prints none. The page
  // file gets Count as passed.
  QEL_CANVAS_ROUTE(TextOutW(FHandle, x, y, Chars(Text), n), PTextout(x, y, Text, Count))
}

void TQelCanvas::ExtTextout(Integer x, Integer y, Word Options, const RECT& Rect, const QString& Text, Word Count) {
  // Count is unsigned, so only the upper end needs a limit.
  const UINT n = std::min<UINT>(Count, static_cast<UINT>(Text.size()));
  QEL_CANVAS_ROUTE(ExtTextOutW(FHandle, x, y, Options, &Rect, Chars(Text), n, nullptr),
                   ExtTextout(x, y, Options, Rect, Text, Count))
}

void TQelCanvas::TextRect(const RECT& Rect, Integer x, Integer y, const QString& Text) {
  // The text is cut off at Rect. Unless the brush is clear, the rectangle is also filled with the
  // current background colour.
  const UINT options = ETO_CLIPPED | (FBrush->Style() != bsClear ? ETO_OPAQUE : 0);
  QEL_CANVAS_ROUTE(ExtTextOutW(FHandle, x, y, options, &Rect, Chars(Text), static_cast<UINT>(Text.size()), nullptr),
                   TextRect(Rect, x, y, Text))
}

// SelectBrush is evaluated only on the printer branch, so recording creates no GDI brush.
void TQelCanvas::FillRect(const RECT& Rect) { QEL_CANVAS_ROUTE(qel::FillRect(FHandle, &Rect, SelectBrush()), FillRect(Rect)) }

void TQelCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  QEL_CANVAS_ROUTE(qel::Rectangle(FHandle, x1, y1, x2, y2), Rectangle(x1, y1, x2, y2))
}

void TQelCanvas::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3) {
  QEL_CANVAS_ROUTE(qel::RoundRect(FHandle, x1, y1, x2, y2, x3, y3), RoundRect(x1, y1, x2, y2, x3, y3))
}

void TQelCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) {
  QEL_CANVAS_ROUTE(qel::Ellipse(FHandle, x1, y1, x2, y2), Ellipse(x1, y1, x2, y2))
}

void TQelCanvas::Draw(Integer x, Integer y, TGraphic* Graphic) {
  // Tested before routing because the page file branch dereferences Graphic.
  if (!Graphic || Graphic->Empty()) return;
  // The extra parentheses make the two calls one macro argument; SetColors has to come first.
  QEL_CANVAS_ROUTE((SetColors(), QelDrawBitMap(FHandle, x, y, Graphic)), Draw(x, y, *Graphic))
}

void TQelCanvas::StretchDraw(const RECT& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  QEL_CANVAS_ROUTE((SetColors(), QelStretchDrawBitMap(FHandle, Rect, Graphic)), StretchDraw(Rect, *Graphic))
}

void TQelCanvas::ShadeRect(const RECT& Rect, TQelShadePercent Shade) {
  QEL_CANVAS_ROUTE(QelShadeRect(FHandle, Rect, Shade), ShadeRect(Rect, Shade))
}

void TQelCanvas::SetBkColor(Integer bkColor) {
  // Passed on as a raw COLORREF, without ColorToRGB. On the printer it lasts until ApplyBrush or
  // SetColors puts the brush's colour back.
  QEL_CANVAS_ROUTE(qel::SetBkColor(FHandle, static_cast<COLORREF>(bkColor)), SetBkColor(bkColor))
}

void TQelCanvas::TextJustify(const RECT& Rect, Integer x, Integer y, const QString& Text, Boolean EndParagraph,
                             const RECT& FullRect) {
  QEL_CANVAS_ROUTE(QelTextJustify(FHandle, Rect, x, y, Text, EndParagraph, FullRect),
                   TextJustify(Rect, x, y, Text, EndParagraph, FullRect))
}

void TQelCanvas::DrawBitmap(Integer X, Integer Y, TStream* Stream) {
  // Size is the whole stream's, not what remains. Loading starts at the current position, so the
  // caller must place the stream at the bitmap's first byte.
  if (!Stream || Stream->Size() == 0) return;
  QEL_CANVAS_ROUTE((SetColors(), DrawBitmapAt(FHandle, *Stream, [&](TQelBitmap& b) { b.Draw(FHandle, X, Y); })),
                   DrawBitmap(X, Y, *Stream))
}

void TQelCanvas::StretchDrawBitmap(const RECT& Rect, TStream* Stream) {
  if (!Stream || Stream->Size() == 0) return;
  QEL_CANVAS_ROUTE((SetColors(), DrawBitmapAt(FHandle, *Stream, [&](TQelBitmap& b) { b.StretchDraw(FHandle, Rect); })),
                   StretchDrawBitmap(Rect, *Stream))
}

void TQelCanvas::PrintRtf(const RECT& Rect, TStream& Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont) {
  TQelRtfDraw rtf;
  rtf.SetFont(FFont.get());
  rtf.SetDefaultFont = SetDefFont;
  rtf.SetRangeStart(StartPos);
  rtf.SetRangeEnd(EndPos);
  // The text is laid out with the canvas's resolution, not one asked of the device context, so the
  // two properties must match the device.
  rtf.SetPixelsPerInchX(FPixelsPerInchX);
  rtf.SetPixelsPerInchY(FPixelsPerInchY);
  rtf.SetOutRect(Rect);
  rtf.SetHandle(FHandle);
  rtf.LoadFromStream(Stream);
  SetColors();
  rtf.Print();
}

void TQelCanvas::RtfDraw(const RECT& Rect, TStream* Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont) {
  if (!Stream || Stream->Size() == 0) return;
  QEL_CANVAS_ROUTE(PrintRtf(Rect, *Stream, StartPos, EndPos, SetDefFont),
                   RtfDraw(Rect, *Stream, StartPos, EndPos, SetDefFont))
}

void TQelCanvas::DrawCheckBox(const RECT& Rect, TQelCheckStyle CheckStyle, TColor Color, Integer Thickness) {
  QEL_CANVAS_ROUTE(QelDrawCheckBox(FHandle, Rect, CheckStyle, Color, Thickness),
                   DrawCheckBox(Rect, CheckStyle, Color, Thickness))
}

// Arc, Chord and Pie differ only in the type they pass; DrawShapeType does the routing for all
// three.
void TQelCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  DrawShapeType(dtArc, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TQelCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                       Integer Y4) {
  DrawShapeType(dtChord, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TQelCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  DrawShapeType(dtPie, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TQelCanvas::DrawShapeType(TQelDrawType dt, Integer x1, Integer y1, Integer x2, Integer y2, Integer x3,
                               Integer y3, Integer x4, Integer y4) {
  QEL_CANVAS_ROUTE(QelDrawShapeType(FHandle, dt, x1, y1, x2, y2, x3, y3, x4, y4),
                   DrawShapeType(dt, x1, y1, x2, y2, x3, y3, x4, y4))
}

void TQelCanvas::Polygon(const std::vector<POINT>& Points) { PolyDrawType(ptPolygon, Points); }

void TQelCanvas::Polyline(const std::vector<POINT>& Points) { PolyDrawType(ptPolyLine, Points); }

// Polygon and Polyline meet here. The device call takes a pointer and a count, the page file the
// vector itself.
void TQelCanvas::PolyDrawType(TQelPolyType pt, const std::vector<POINT>& Points) {
  QEL_CANVAS_ROUTE(QelPolyDrawType(FHandle, pt, Points.data(), static_cast<Integer>(Points.size())),
                   PolyDrawType(pt, Points))
}

void TQelCanvas::Print3of9Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                                  Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData) {
  // The brush is handed over explicitly, so the bars are filled with it even if it was not yet
  // selected into the context.
  QEL_CANVAS_ROUTE(PrintBarcode<TQel3of9BarCode>(FHandle, SelectBrush(), Left, Top, Width, Height, NarrowWidth,
                                                   WideWidth, Inches, Vertical, BarData),
                   Print3of9Barcode(Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData))
}

void TQelCanvas::Print2of5Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                                  Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData) {
  // The painter draws nothing when BarData holds a character that is not a digit; the page file
  // receives the data unchecked.
  QEL_CANVAS_ROUTE(PrintBarcode<TQel2of5BarCode>(FHandle, SelectBrush(), Left, Top, Width, Height, NarrowWidth,
                                                   WideWidth, Inches, Vertical, BarData),
                   Print2of5Barcode(Left, Top, Width, Height, NarrowWidth, WideWidth, Inches, Vertical, BarData))
}

#undef QEL_CANVAS_ROUTE

} // namespace qel
