/*
 * Keeps a process-wide table of named bitmaps and implements a speed button that can act as a push
 * button or as one of a group. The host calls MouseDown and MouseUp; they set the pressed state,
 * and a release inside the button changes the group state through SetDown and then clicks. SetDown
 * raises the other buttons of the group under the same parent. State changes call Invalidate, and
 * Paint later derives the whole look from the fields.
 */
#include "platform/controls/Buttons.h"

#include "platform/classes/Published.h"
#include "platform/rtl/RtlStrings.h"

#include <map>

namespace qel {

namespace {
// Built on the first call, so a bitmap can be registered during static initialisation, and not
// deleted, so the table outlasts static destructors.
std::map<QString, QImage>& Resources() {
  static auto* r = new std::map<QString, QImage>;
  return *r;
}
} // namespace

// A second registration replaces the first, also when only letter case differs: "ok" overwrites
// "OK".
void RegisterBitmapResource(const QString& name, const QImage& image) { Resources()[UpperCase(name)] = image; }

void LoadBitmapResource(TBitmap& bitmap, const QString& name) {
  auto it = Resources().find(UpperCase(name));
  if (it == Resources().end()) throw EResNotFound(QStringLiteral("Resource %s not found"), {name});
  bitmap.SetImage(it->second);
}

// The defaults repeat the initial values of the fields, so change both together. Code that sets
// these properties needs GroupIndex before Down, because SetDown turns true into false while the
// group is 0.
QEL_DEFINE_CLASS(TSpeedButton, c) {
  c.Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  c.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  c.Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
  c.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  c.Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
  c.String("Hint", &TSpeedButton::Hint, &TSpeedButton::SetHint);
  c.Boolean("ShowHint", &TSpeedButton::ShowHint, &TSpeedButton::SetShowHint).Default(false);
  c.Event("OnMouseDown", &TSpeedButton::OnMouseDown);
  c.Event("OnMouseUp", &TSpeedButton::OnMouseUp);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  // Without csSetCaption, TControl::SetName does not copy a new name into the caption.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap* glyph) {
  FGlyph->Assign(glyph);
  Invalidate();
}

void TSpeedButton::SetMargin(Integer value) {
  FMargin = value;
  Invalidate();
}

void TSpeedButton::SetFlat(bool value) {
  FFlat = value;
  Invalidate();
}

void TSpeedButton::SetEnabled(bool value) {
  FEnabled = value;
  Invalidate();
}

void TSpeedButton::SetDown(bool value) {
  if (FGroupIndex == 0) value = false;
  if (value == FDown) return;
  if (FDown && !value && !FAllowAllUp) return;
  FDown = value;
  if (value && Parent()) {
    for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
        // Written straight to the field: SetDown(false) would refuse to raise a button whose
        // AllowAllUp is false.
        other->FDown = false;
        other->Invalidate();
      }
    }
  }
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (!FEnabled) return;
  if (button == mbLeft) {
    FPressed = true;
    Invalidate();
  }
  OnMouseDown(this, button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (!FEnabled) return;
  // Read before FPressed is cleared, since the click test further down still needs it.
  const bool wasPressed = FPressed && button == mbLeft;
  FPressed = false;
  Invalidate();
  OnMouseUp(this, button, shift, x, y);
  if (wasPressed && x >= 0 && y >= 0 && x < Width() && y < Height()) {
    // The group state changes before Click, so an OnClick handler already sees the new Down value.
    if (FGroupIndex != 0) SetDown(FAllowAllUp ? !FDown : true);
    Click();
  }
}

void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT r{0, 0, Width(), Height()};
  const bool sunken = FPressed || FDown;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  if (!FFlat || sunken) {
    canvas->Pen()->SetColor(sunken ? clBtnShadow : clBtnHighlight);
    canvas->MoveTo(0, r.bottom - 1);
    canvas->LineTo(0, 0);
    canvas->LineTo(r.right - 1, 0);
    canvas->Pen()->SetColor(sunken ? clBtnHighlight : clBtnShadow);
    canvas->LineTo(r.right - 1, r.bottom - 1);
    canvas->LineTo(0, r.bottom - 1);
  }
  const Integer shift = sunken ? 1 : 0;
  Integer x = 0;
  const bool glyph = !FGlyph->Empty();
  canvas->SetFont(Font());
  if (!FEnabled) canvas->Font()->SetColor(clGrayText);
  const Integer tw = Caption().isEmpty() ? 0 : canvas->TextWidth(Caption());
  const Integer th = Caption().isEmpty() ? 0 : canvas->TextHeight(Caption());
  const Integer gw = glyph ? FGlyph->Width() : 0;
  const Integer gap = glyph && tw > 0 ? 4 : 0;
  // A negative margin centres glyph, gap and caption as one block: 75 wide with a 16 pixel glyph
  // and 40 pixel text gives (75 - 16 - 4 - 40) / 2 = 7, and the text starts at 27.
  x = FMargin >= 0 ? FMargin : (Width() - gw - gap - tw) / 2;
  if (glyph) {
    canvas->Draw(x + shift, (Height() - FGlyph->Height()) / 2 + shift, FGlyph.get());
    x += gw + gap;
  }
  if (tw > 0) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(x + shift, (Height() - th) / 2 + shift, Caption());
  }
}

} // namespace qel
