/*
 * Draws the labels that are made of marks rather than text: check box, line, shape and vertical
 * divider. Each overrides PrintLabel, which works inside the rectangle it is handed, and the
 * property setters call LabelChanged when a value really changes. The check box reads a variable
 * and also writes to rich-text documents. The divider replaces the measuring and printing steps
 * too, since it follows its band's height instead of adding to it. Shape and divider do not call
 * PrintBorder.
 */
#include "labels/WmrShape.h"

#include "output/QelCanvas.h"
#include "platform/classes/Published.h"

#include <algorithm>

namespace qel {

// In this and the following tables the defaults repeat the initial field values in the header and
// have to change with them.
QEL_DEFINE_CLASS(TWmrCheckLabel, c) {
  using L = TWmrCheckLabel;
  c.Component("Variable", &L::Variable, &L::SetVariable);
  c.Publish("Color");
  c.Publish("ParentColor");
  c.Object("Pen", &L::Pen);
  c.Enum("CheckStyle", &L::CheckStyle, &L::SetCheckStyle, WmrCheckStyleInfo).Default(csCross);
}

QEL_DEFINE_CLASS(TWmrLine, c) {
  using L = TWmrLine;
  c.Object("Pen", &L::Pen);
  c.Enum("LineType", &L::LineType, &L::SetLineType, WmrLineTypeInfo).Default(ltHorizontal);
}

QEL_DEFINE_CLASS(TWmrShape, c) {
  using L = TWmrShape;
  c.Object("Brush", &L::Brush);
  c.Object("Pen", &L::Pen);
  c.Enum("ShapeType", &L::ShapeType, &L::SetShapeType, WmrShapeTypeInfo).Default(sstRectangle);
}

QEL_DEFINE_CLASS(TWmrVerticalDivider, c) {
  using L = TWmrVerticalDivider;
  c.Publish("Color");
  c.Publish("ParentColor");
  c.Integer("DividerWidth", &L::DividerWidth, &L::SetDividerWidth).Default(1);
  c.Integer("DividerColor", &L::DividerColor, &L::SetDividerColor).Default(0);
}

// ---- check box ----------------------------------------------------------------------------------

TWmrCheckLabel::TWmrCheckLabel(TComponent* owner) : TWmrLabel(owner) { SetBounds(Left(), Top(), 12, 12); }

void TWmrCheckLabel::SetVariable(TWmrVar* v) {
  if (v == FVariable) return;
  // The old variable is released before the new one is watched; Notification relies on this
  // registration to clear the pointer.
  if (FVariable) FVariable->RemoveFreeNotification(this);
  FVariable = v;
  if (v) v->FreeNotification(this);
  LabelChanged();
}

void TWmrCheckLabel::SetCheckStyle(TWmrCheckStyle v) {
  if (v == FCheckStyle) return;
  FCheckStyle = v;
  LabelChanged();
}

void TWmrCheckLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FVariable) FVariable = nullptr;
}

QString TWmrCheckLabel::GetDisplayText() {
  return FVariable ? FVariable->Name() : QString::fromUtf8(WmrCtrlMsg::FillInVariable);
}

void TWmrCheckLabel::PrintLabel(TQelCanvas& canvas, const RECT& r, Integer) {
  bool checked = true;
  if (FVariable) {
    // While FPainting is set, the variable is initialized on first use, and one that stays
    // inactive leaves the box checked. Otherwise its value is read as it stands.
    if (FPainting) {
      if (!FVariable->Initialized()) FVariable->Initialize();
      if (FVariable->Active()) checked = FVariable->AsBoolean();
    } else {
      checked = FVariable->AsBoolean();
    }
  }
  InitPrint(canvas, r);
  // An unchecked box skips only the mark; InitPrint and PrintBorder still run.
  if (checked)
    canvas.DrawCheckBox(r, FCheckStyle == csCross ? acsCross : acsCheck, Pen()->Color(), Pen()->Width());
  PrintBorder(canvas, r);
}

void TWmrCheckLabel::PrintRtf(TWmrPage* page, TWmrRtfFile& rtf, Integer row) {
  // False means that the row is not this label's or that the label does not print, so nothing may
  // be written.
  if (!BeginRtfRow(rtf, row)) return;
  // Its tab stop is defined inside the row, after the font.
  rtf.DefineTab(TabTwips(GetTabPos(), page ? page->PixelsPerInch() : PixelsPerInch()), GetTabAlign());
  // No variable counts as checked, as in PrintLabel. EndRtfRow also ends the label.
  EndRtfRow(rtf, !FVariable || FVariable->AsBoolean() ? QStringLiteral("Y") : QStringLiteral("N"));
}

// ---- line ----------------------------------------------------------------------------------------

void TWmrLine::SetLineType(TWmrLineType v) {
  if (v == FLineType) return;
  FLineType = v;
  LabelChanged();
}

void TWmrLine::PrintLabel(TQelCanvas& canvas, const RECT& r, Integer) {
  InitPrint(canvas, r);
  const Integer w = Pen()->Width();
  if (FLineType == ltHorizontal || FLineType == ltVertical) {
    // Bars in the pen's colour, so that a thick line keeps square ends.
    Brush()->SetColor(Pen()->Color());
    Brush()->SetStyle(bsSolid);
    canvas.SetPen(*Pen());
    canvas.SetBrush(*Brush());
    // A pen of width 0 gives no bar here, while the diagonals below are stroked with the pen
    // whatever its width.
    if (w > 0) {
      if (FLineType == ltHorizontal) {
        // With a rectangle from 0 to 20, a label 20 high and a pen of 3, the bar covers 0 to 3 at
        // the top, 17 to 20 at the bottom and 10 to 13 otherwise: the middle is where it starts,
        // not its centre. Labels start out as laBottom, so a new line lies at the bottom.
        const Integer y = AlignVertical() == laTop ? r.top : AlignVertical() == laBottom ? r.bottom - w : r.top + Height() / 2;
        canvas.FillRect(RECT{r.left, y, r.right + 1, y + w});
      } else {
        // The same rule across the width, steered by the horizontal alignment; the initial laLeft
        // puts a vertical line at the left edge.
        const Integer x = AlignHorizontal() == laLeft ? r.left : AlignHorizontal() == laRight ? r.right - w : r.left + Width() / 2;
        canvas.FillRect(RECT{x, r.top, x + w, r.bottom + 1});
      }
    }
  } else {
    canvas.SetPen(*Pen());
    canvas.SetBrush(*Brush());
    // Diagonals join opposite corners and ignore alignment; the left one starts at the top left,
    // the right one at the top right.
    if (FLineType == ltDiagonalLeft) {
      canvas.MoveTo(r.left, r.top);
      canvas.LineTo(r.right, r.bottom);
    } else {
      canvas.MoveTo(r.right, r.top);
      canvas.LineTo(r.left, r.bottom);
    }
  }
  PrintBorder(canvas, r);
}

// ---- shape ---------------------------------------------------------------------------------------

void TWmrShape::SetShapeType(TWmrShapeType v) {
  if (v == FShapeType) return;
  FShapeType = v;
  LabelChanged();
}

void TWmrShape::PrintLabel(TQelCanvas& canvas, const RECT& r, Integer) {
  InitPrint(canvas, r);
  canvas.SetBrush(*Brush());
  canvas.SetPen(*Pen());
  const Integer w = Pen()->Width();
  // The outline is moved in by half the pen width so that a thick stroke stays within the label. A
  // label of 50 by 30 with a pen of 3 gives an offset of 1 and a size of 48 by 28.
  Integer ox = w / 2, oy = w / 2, fw = Width() - w + 1, fh = Height() - w + 1;
  const Integer m = std::min(fw, fh);
  // Shapes with equal sides take the shorter side and are centred along the longer one: in that
  // example 28 by 28, with ox = 1 + (48 - 28) / 2 = 11.
  if (FShapeType == sstCircle || FShapeType == sstRoundSquare || FShapeType == sstSquare) {
    ox += (fw - m) / 2;
    oy += (fh - m) / 2;
    fw = fh = m;
  }
  // Only the two square-cornered shapes use shrink, ending one pixel earlier while FPainting is
  // set.
  const Integer x = r.left + ox, y = r.top + oy, shrink = FPainting ? 1 : 0;
  switch (FShapeType) {
  case sstCircle:
  case sstEllipse: canvas.Ellipse(x, y, x + fw, y + fh); break;
  // The plain rectangle follows the given rectangle directly, without the pen inset.
  case sstRectangle: canvas.Rectangle(r.left, r.top, r.right - shrink, r.bottom - shrink); break;
  case sstSquare: canvas.Rectangle(x, y, x + fw - shrink, y + fh - shrink); break;
  case sstRoundRect:
  // The corner rounding grows with the shorter side: 28 / 4 = 7 in the example.
  case sstRoundSquare: canvas.RoundRect(x, y, x + fw, y + fh, m / 4, m / 4); break;
  }
}

// ---- vertical divider ----------------------------------------------------------------------------

TWmrVerticalDivider::TWmrVerticalDivider(TComponent* owner) : TWmrLabel(owner) { SetBounds(Left(), 1, 2, 1000); }

void TWmrVerticalDivider::SetDividerWidth(Integer v) {
  if (v == FDividerWidth) return;
  FDividerWidth = v;
  // SetBounds derives the control's width from FDividerWidth and calls LabelChanged itself, so the
  // present bounds can simply be passed again.
  SetBounds(Left(), Top(), Width(), Height());
}

void TWmrVerticalDivider::SetDividerColor(TColor v) {
  if (v == FDividerColor) return;
  FDividerColor = v;
  LabelChanged();
}

// Only left is honoured. In a band 200 high, a divider of width 3 becomes 4 wide and 199 high, at
// top 1; without a parent it gets a provisional 2 by 1000.
void TWmrVerticalDivider::SetBounds(Integer left, Integer, Integer, Integer) {
  if (TControl* band = Parent()) inherited::SetBounds(left, 1, FDividerWidth + 1, band->Height() - 1);
  else inherited::SetBounds(left, 1, 2, 1000);
  LabelChanged();
}

// SetBounds keeps the divider a pixel shorter than its band, so this height asks for no growth.
Integer TWmrVerticalDivider::SpendHeight(TWmrPage*, Integer) { return Height(); }

// Drawn on every slice of a stretching band: the band's later pages need it as much as the first,
// so the slice does not wait on EndPrint, which the first slice already set.
Integer TWmrVerticalDivider::PrintHeight(TWmrPage* page, Integer, Integer taking) {
  FEndPrint = false;
  // The height of the slice is passed on as the space, which PrintLabel uses as the length to
  // draw.
  Print(page, taking);
  FEndPrint = true;
  // Zero, so that the divider adds nothing to the height used.
  return 0;
}

void TWmrVerticalDivider::PrintLabel(TQelCanvas& canvas, const RECT& r, Integer space) {
  if (FDividerWidth != 0) {
    TBrush fill;
    fill.SetStyle(bsSolid);
    fill.SetColor(FDividerColor);
    canvas.SetBrush(fill);
    // Top() is held at 1, and r.top - 1 takes that pixel back. The length comes from space, not
    // from r.bottom: with r.top at 101 and a space of 60 the bar runs from 100 to 160.
    canvas.FillRect(RECT{r.left, r.top - 1, r.left + FDividerWidth, r.top - 1 + space});
  } else {
    // A divider width of 0 still shows, as a solid line drawn with a pen of width 0.
    canvas.Pen().SetWidth(0);
    canvas.Pen().SetStyle(psSolid);
    canvas.MoveTo(r.left, r.top - 1);
    canvas.LineTo(r.left, r.top + space);
  }
}

} // namespace qel
