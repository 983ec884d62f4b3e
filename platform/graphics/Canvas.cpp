/*
 * Draws on a device context with a font, pen and brush that are selected into it only when needed.
 * Methods that draw with these tools first call the matching Require methods, which select a tool
 * whose valid flag is down and raise the flag. Changing a tool lowers its flag through
 * ObjectChanged, so the next drawing call selects it again. Deselect runs before the handle
 * changes and on destruction. The canvas does not delete the device context.
 */
#include "platform/graphics/Canvas.h"

#include "platform/classes/Published.h"
#include "platform/graphics/Pictures.h"

namespace qel {

QEL_DEFINE_CLASS(TCanvas, c) {}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // One handler serves all three tools; ObjectChanged tells them apart by the sender.
  const TNotifyEvent changed([this](TObject* sender) { ObjectChanged(sender); });
  FFont->SetOnChange(changed);
  FPen->SetOnChange(changed);
  FBrush->SetOnChange(changed);
}

TCanvas::TCanvas(HDC handle) : TCanvas() { FHandle = handle; }

// The body runs before the members are destroyed, so tools marked valid leave the context while
// they still exist.
TCanvas::~TCanvas() { Deselect(); }

void TCanvas::Deselect() {
  if (!FHandle) return;
  // Stock objects stand in for the canvas's own, as they belong to the system and outlast the
  // canvas.
  if (FFontValid) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  if (FPenValid) SelectObject(FHandle, GetStockObject(BLACK_PEN));
  if (FBrushValid) SelectObject(FHandle, GetStockObject(NULL_BRUSH));
  FFontValid = FPenValid = FBrushValid = false;
}

void TCanvas::SetHandle(HDC handle) {
  // Setting the same handle again keeps the selections.
  if (handle == FHandle) return;
  Deselect();
  FHandle = handle;
}

void TCanvas::ObjectChanged(TObject* sender) {
  // Only the flag is lowered, so several changes in a row cost one selection at the next drawing
  // call.
  if (sender == FFont.get()) FFontValid = false;
  if (sender == FPen.get()) FPenValid = false;
  if (sender == FBrush.get()) FBrushValid = false;
}

void TCanvas::RequireFont() {
  // Without a handle the flag stays down, so the font is selected once a handle is there.
  if (FFontValid || !FHandle) return;
  SelectObject(FHandle, FFont->Handle());
  // The text colour belongs to the context, not to the GDI font, and has to be set along with it.
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
  FFontValid = true;
}

void TCanvas::RequirePen() {
  if (FPenValid || !FHandle) return;
  SelectObject(FHandle, FPen->Handle());
  // The drawing mode is likewise a state of the context and goes with the pen.
  SetROP2(FHandle, PenModeToRop2(FPen->Mode()));
  FPenValid = true;
}

void TCanvas::RequireBrush() {
  if (FBrushValid || !FHandle) return;
  SelectObject(FHandle, FBrush->Handle());
  // The brush also decides the background behind text and in the gaps of hatches and dashed lines:
  // filled for a solid brush, left clear otherwise. For the inverse, 0x000000FF gives 0x00FFFF00,
  // the mask keeping the top byte zero.
  if (FBrush->Style() == bsSolid) {
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    SetBkMode(FHandle, OPAQUE);
  } else {
    // Hatch gaps stay clear; the background colour is the inverse, as the framework sets it.
    SetBkColor(FHandle, ~ColorToRGB(FBrush->Color()) & 0x00FFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
  FBrushValid = true;
}

POINT TCanvas::PenPos() const {
  POINT p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(FHandle, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  RequirePen();
  // A line needs the brush too, since the background mode and colour decide how the gaps of a
  // dashed pen look.
  RequireBrush();
  // The qel:: prefix reaches the GDI function; the plain name would find this method again.
  qel::LineTo(FHandle, x, y);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  RequirePen();
  RequireBrush();
  qel::Rectangle(FHandle, x1, y1, x2, y2);
}

void TCanvas::FillRect(const RECT& r) {
  // The fill gets the brush handle directly; this call sets the background that the gaps of a
  // hatched brush depend on.
  RequireBrush();
  qel::FillRect(FHandle, &r, FBrush->Handle());
}

void TCanvas::FrameRect(const RECT& r) {
  RequireBrush();
  qel::FrameRect(FHandle, &r, FBrush->Handle());
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  RequirePen();
  RequireBrush();
  qel::Ellipse(FHandle, x1, y1, x2, y2);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  RequirePen();
  RequireBrush();
  qel::RoundRect(FHandle, x1, y1, x2, y2, x3, y3);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequirePen();
  RequireBrush();
  qel::Arc(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequirePen();
  RequireBrush();
  qel::Chord(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RequirePen();
  RequireBrush();
  qel::Pie(FHandle, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Polygon(const std::vector<POINT>& points) {
  RequirePen();
  RequireBrush();
  qel::Polygon(FHandle, points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polyline(const std::vector<POINT>& points) {
  RequirePen();
  RequireBrush();
  qel::Polyline(FHandle, points.data(), static_cast<int>(points.size()));
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  RequireFont();
  RequireBrush();
  ExtTextOutW(FHandle, x, y, FTextFlags, nullptr, reinterpret_cast<const WCHAR*>(text.utf16()),
              static_cast<UINT>(text.size()), nullptr);
  // Leaves the pen position at the end of the text: drawn at x = 10 with width 45, it ends at 55.
  // TextRect does not move it.
  MoveTo(x + TextWidth(text), y);
}

void TCanvas::TextRect(const RECT& r, int x, int y, const QString& text) {
  RequireFont();
  RequireBrush();
  UINT options = ETO_CLIPPED | FTextFlags;
  // Unless the brush is clear, the whole rectangle is filled with the background colour, not just
  // the part behind the characters.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FHandle, x, y, options, &r, reinterpret_cast<const WCHAR*>(text.utf16()),
              static_cast<UINT>(text.size()), nullptr);
}

SIZE TCanvas::TextExtent(const QString& text) {
  // Measuring uses whatever font the context holds, so the canvas's font must be selected first.
  RequireFont();
  SIZE s;
  GetTextExtentPoint32(FHandle, text, &s);
  return s;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  // Drawn at its own size; StretchDraw fits the graphic to a rectangle instead.
  graphic->Draw(*this, Rect(x, y, x + graphic->Width(), y + graphic->Height()));
}

void TCanvas::StretchDraw(const RECT& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(*this, r);
}

void TCanvas::CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect) {
  RequireBrush();
  source.RequireFont();
  source.RequireBrush();
  // Sizes are right minus left and bottom minus top, so a source 10 wide copied to a destination
  // 20 wide is doubled.
  StretchBlt(FHandle, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source.Handle(),
             sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
             SRCCOPY);
}

COLORREF TCanvas::Pixel(int x, int y) { return GetPixel(FHandle, x, y); }

void TCanvas::SetPixel(int x, int y, TColor color) { qel::SetPixel(FHandle, x, y, ColorToRGB(color)); }

RECT TCanvas::ClipRect() {
  RECT r;
  GetClipBox(FHandle, &r);
  return r;
}

} // namespace qel
