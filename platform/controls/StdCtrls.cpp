/*
 * Sets the default sizes, published properties and drawing of the label, check box, radio button
 * and paint box. A setter leaves early when the value is unchanged; otherwise it stores the value
 * and calls Invalidate, and Paint later draws from what was stored. Checked also leads to Click,
 * after the new state is in place. The label, check box and radio button set the brush and font
 * they draw with on each Paint, while the paint box hands its drawing to OnPaint.
 */
#include "platform/controls/StdCtrls.h"

#include "platform/classes/Published.h"

#include <algorithm>

namespace qel {

QEL_DEFINE_CLASS(TLabel, c) {
  c.Publish("Caption");
  c.Publish("Font");
  c.Publish("Visible");
  c.Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  FWidth = 65;
  FHeight = 17;
}

void TLabel::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Invalidate();
}

void TLabel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TLabel::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT r = ClientRect();
  if (!FTransparent) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
  }
  // A solid brush here would let the text fill its own background, which would show behind a
  // transparent label.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  Integer x = 0;
  // Measured after the font is assigned, since the width depends on it. With r.right 65 and a text
  // width of 25, x becomes 40 for right and 20 for centre.
  const Integer w = canvas->TextWidth(Caption());
  if (FAlignment == taRightJustify) x = r.right - w;
  else if (FAlignment == taCenter) x = (r.right - w) / 2;
  canvas->TextRect(r, x, 0, Caption());
}

QEL_DEFINE_CLASS(TCheckBox, c) {
  c.Publish("Caption");
  c.Publish("Font");
  c.Publish("Visible");
  c.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  FWidth = 97;
  FHeight = 17;
}

void TCheckBox::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  Invalidate();
  // Comes after FChecked is stored, so a handler reads the new state, and setting the same value
  // again from there ends at the first test.
  Click();
}

void TCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT r = ClientRect();
  // The box is at most 13 high and never negative. A bottom of 17 gives box 13 and top 2; a bottom
  // of 1 gives box 0.
  const Integer box = std::max(0, std::min<Integer>(r.bottom - 2, 13));
  const Integer top = (r.bottom - box) / 2;
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  canvas->Rectangle(1, top, 1 + box, top + box);
  // At box 4 or less the three points of the tick fall together.
  if (FChecked && box > 4) {
    canvas->MoveTo(3, top + box / 2);
    canvas->LineTo(1 + box / 2, top + box - 3);
    canvas->LineTo(box - 1, top + 2);
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  canvas->TextRect(r, box + 5, 0, Caption());
}

QEL_DEFINE_CLASS(TRadioButton, c) {
  c.Publish("Caption");
  c.Publish("Font");
  c.Publish("Visible");
  c.Boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  FWidth = 113;
  FHeight = 17;
}

void TRadioButton::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  Invalidate();
  // Unchecking stops here without Click, so the buttons switched off by the loop below run no
  // handlers and do not loop over the group again.
  if (!value) return;
  if (TWinControl* parent = Parent())
    for (Integer i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  Click();
}

void TRadioButton::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT r = ClientRect();
  const Integer box = std::max(0, std::min<Integer>(r.bottom - 2, 12));
  const Integer top = (r.bottom - box) / 2;
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  canvas->Ellipse(1, top, 1 + box, top + box);
  // At box 6 the dot would span 4 to 4 and vanish; at box 12 it spans 4 to 10.
  if (FChecked && box > 6) {
    canvas->Brush()->SetColor(clBlack);
    canvas->Ellipse(4, top + 3, box - 2, top + box - 3);
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  canvas->TextRect(r, box + 5, 0, Caption());
}

QEL_DEFINE_CLASS(TPaintBox, c) {
  c.Publish("Visible");
  c.Event("OnPaint", &TPaintBox::OnPaint);
}

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
  FWidth = 105;
  FHeight = 105;
}

void TPaintBox::Paint() { OnPaint(this); }

} // namespace qel
