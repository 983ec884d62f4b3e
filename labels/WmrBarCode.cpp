/*
 * Holds two labels that fill their rectangle themselves, one with the bars for a variable's value
 * and one through an event handler. The barcode label measures the length of the bars with a
 * painter object, works out the offset from the alignment, and has the canvas draw them there.
 * Both prepare the area with InitPrint first and draw the border last. Changes to the barcode
 * settings end in LabelChanged.
 */
#include "labels/WmrBarCode.h"
#include "labels/WmrCtrl_p.h"

#include "output/QelCanvas.h"
#include "output/QelCtrl.h"
#include "platform/classes/Published.h"

namespace qel {

QEL_DEFINE_CLASS(TWmrBarCodeLabel, c) {
  using L = TWmrBarCodeLabel;
  c.Component("Variable", &L::Variable, &L::SetVariable);
  c.Publish("Color");
  c.Publish("ParentColor");
  c.Enum("Direction", &L::Direction, &L::SetDirection, WmrDirectionInfo).Default(bdHorizontal);
  c.Integer("NarrowWidth", &L::NarrowWidth, &L::SetNarrowWidth).Default(1);
  c.Integer("WideWidth", &L::WideWidth, &L::SetWideWidth).Default(3);
  c.Object("BarCodeBrush", &L::BarCodeBrush);
  c.Enum("BarCodeType", &L::BarCodeType, &L::SetBarCodeType, WmrBarCodeTypeInfo).Default(bct3of9);
  c.Boolean("WidthInInches_1000", &L::WidthInInches_1000, &L::SetWidthInInches_1000).Default(false);
}

QEL_DEFINE_CLASS(TWmrCustomLabel, c) {
  using L = TWmrCustomLabel;
  c.Event("OnDraw", &L::OnDraw);
}

// ---- barcode -------------------------------------------------------------------------------------

TWmrBarCodeLabel::TWmrBarCodeLabel(TComponent* owner) : TWmrLabel(owner), FBarCodeBrush(std::make_unique<TBrush>()) {
  FBarCodeBrush->SetStyle(bsSolid);
  FBarCodeBrush->SetColor(clBlack);
  // Set after the initial style and colour, so these do not report a change. From here on, an edit
  // made directly on the brush reaches the label as well.
  FBarCodeBrush->OnChange = TNotifyEvent([this](TObject*) { LabelChanged(); });
}

// The handler holds a pointer to this label, so it is removed before the brush and the rest of the
// label are torn down.
TWmrBarCodeLabel::~TWmrBarCodeLabel() { FBarCodeBrush->OnChange = TNotifyEvent(); }

void TWmrBarCodeLabel::SetVariable(TWmrVar* v) {
  if (v == FVariable) return;
  if (FVariable) FVariable->RemoveFreeNotification(this);
  FVariable = v;
  if (v) v->FreeNotification(this);
  LabelChanged();
}

void TWmrBarCodeLabel::SetBarCodeType(TWmrBarCodeType v) {
  if (v == FBarCodeType) return;
  FBarCodeType = v;
  LabelChanged();
}

void TWmrBarCodeLabel::SetDirection(TWmrDirection v) {
  if (v == FDirection) return;
  FDirection = v;
  LabelChanged();
}

void TWmrBarCodeLabel::SetNarrowWidth(Integer v) {
  if (v == FNarrowWidth) return;
  FNarrowWidth = v;
  LabelChanged();
}

void TWmrBarCodeLabel::SetWideWidth(Integer v) {
  if (v == FWideWidth) return;
  FWideWidth = v;
  LabelChanged();
}

void TWmrBarCodeLabel::SetWidthInInches_1000(bool v) {
  if (v == FWidthInInches) return;
  FWidthInInches = v;
  LabelChanged();
}

void TWmrBarCodeLabel::SetBarCodeBrush(const TBrush* v) {
  FBarCodeBrush->Assign(v);
  LabelChanged();
}

void TWmrBarCodeLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  // Without this, the next paint or print would use a variable that is gone.
  if (operation == opRemove && component == FVariable) FVariable = nullptr;
}

QString TWmrBarCodeLabel::GetDisplayText() {
  return FVariable ? FVariable->Name() : QString::fromUtf8(WmrCtrlMsg::FillInVariable);
}

namespace {
// Changes only a to z, whatever the locale: "ab-1é" becomes "AB-1é". Code 3 of 9 has no small
// letters in its basic set.
QString UpperLetters(QString text) {
  for (QChar& ch : text)
    if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - u'a' + u'A');
  return text;
}
} // namespace

void TWmrBarCodeLabel::PrintLabel(TQelCanvas& canvas, const RECT& r, Integer space) {
  InitPrint(canvas, r);
  // Only painting initializes the variable on demand; when printing, one that is not active takes
  // the branch below.
  if (FPainting && FVariable && !FVariable->Initialized()) FVariable->Initialize();
  // With no value to encode, the base class prints the label in place of bars.
  if (!FVariable || !FVariable->Active()) {
    TWmrLabel::PrintLabel(canvas, r, space);
    PrintBorder(canvas, r);
    return;
  }
  std::unique_ptr<TQelBarCode> painter;
  // Every type other than 3 of 9 is handled as 2 of 5, here and in the canvas calls below; the two
  // choices must agree.
  if (FBarCodeType == bct3of9) painter = std::make_unique<TQel3of9BarCode>();
  else painter = std::make_unique<TQel2of5BarCode>();
  const bool vertical = FDirection == bdVertical;
  // This painter only measures. Its widths, unit switch and direction must equal those given to
  // the canvas, or the alignment would rest on a different length.
  painter->NarrowWidth = FNarrowWidth;
  painter->WideWidth = FWideWidth;
  painter->WidthInInches_1000 = FWidthInInches;
  painter->Vertical = vertical;
  const QString text = UpperLetters(FVariable->AsString());
  // Measured where the label shows itself, whatever the output's resolution.
  const Integer len = painter->BarCodeLength(TLabelScreenDC(Canvas()).Handle(), text);
  const Integer bm = BorderMargin();
  // The margin serves as offset for left and top alignment. The size along the bars' run stays 0,
  // and only the size across it is set.
  Integer dx = bm, dy = bm, width = 0, height = 0;
  if (!vertical) {
    // In a label 300 wide, a code of 200 starts at 50 when centred, and at 98 when right-aligned
    // with a margin of 2. Centring leaves the margin out, and a code of 340 would start at -20,
    // left of the label.
    if (AlignHorizontal() == laCenter) dx = (Width() - len) / 2;
    else if (AlignHorizontal() == laRight) dx = Width() - len - bm;
    height = Height() - 2 * bm;
  } else {
    // Two alignment values both mean the vertical centre.
    if (AlignVertical() == laMiddle || AlignVertical() == laCenterVert) dy = (Height() - len) / 2;
    else if (AlignVertical() == laBottom) dy = Height() - len - bm;
    width = Width() - 2 * bm;
  }
  canvas.SetBrush(*FBarCodeBrush);
  if (FBarCodeType == bct3of9)
    canvas.Print3of9Barcode(r.left + dx, r.top + dy, width, height, FNarrowWidth, FWideWidth, FWidthInInches,
                            vertical, text);
  else
    canvas.Print2of5Barcode(r.left + dx, r.top + dy, width, height, FNarrowWidth, FWideWidth, FWidthInInches,
                            vertical, text);
  painter.reset();
  PrintBorder(canvas, r);
}

// ---- custom --------------------------------------------------------------------------------------

void TWmrCustomLabel::DrawLabel(TQelCanvas& canvas, const RECT& rect, Integer) {
  // Without a handler the label shows only its prepared area and border.
  if (OnDraw) OnDraw(this, &canvas, rect);
}

// The handler gets the full rectangle, border margin included. The border comes afterwards, so it
// lies over whatever was drawn.
void TWmrCustomLabel::PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) {
  InitPrint(canvas, rect);
  DrawLabel(canvas, rect, space);
  PrintBorder(canvas, rect);
}

} // namespace qel
