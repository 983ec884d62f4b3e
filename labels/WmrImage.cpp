/*
 * Draws a picture that comes either from a report variable or from the picture stored with the
 * label. UpdateImage turns the source into encoded bytes in FImageStream and decodes them into
 * FBitmap or FGraphic, and the size and drawing methods work from that result. StartPrint,
 * SpendHeight and PrintLabel each call it first, because the variable's value can differ from one
 * print to the next. Bitmaps are drawn from the bytes and other graphics from the decoded object,
 * so stream and decoded image must stay in step.
 */
#include "labels/WmrImage.h"

#include "output/QelCanvas.h"
#include "output/QelImg.h"
#include "platform/classes/Published.h"
#include "platform/rtl/RtlStreams.h"

namespace qel {

// The defaults given here equal the initial values of the fields in the header; change both
// together.
QEL_DEFINE_CLASS(TWmrImageLabel, c) {
  using L = TWmrImageLabel;
  c.Object("Picture", &L::Picture);
  c.Boolean("Center", &L::Center, &L::SetCenter).Default(false);
  c.Boolean("KeepAspect", &L::KeepAspect, &L::SetKeepAspect).Default(false);
  c.Boolean("KeepBorderAspect", &L::KeepBorderAspect, &L::SetKeepBorderAspect).Default(false);
  c.Component("Variable", &L::Variable, &L::SetVariable);
}

TWmrImageLabel::TWmrImageLabel(TComponent* owner)
    : TWmrLabel(owner), FPicture(std::make_unique<TPicture>()), FImageStream(std::make_unique<TMemoryStream>()) {
  FPicture->OnChange = TNotifyEvent([this](TObject*) { LabelChanged(); });
}

// The handler captures this, so it is detached before the members are destroyed.
TWmrImageLabel::~TWmrImageLabel() { FPicture->OnChange = TNotifyEvent(); }

// A null picture empties the label's own picture.
void TWmrImageLabel::SetPicture(const TPicture* v) {
  if (v) FPicture->Assign(v);
  else FPicture->SetGraphic(nullptr);
  LabelChanged();
}

void TWmrImageLabel::SetVariable(TWmrVar* v) {
  if (v == FVariable) return;
  // The label does not own the variable. It moves its free notification along with the pointer, so
  // that Notification can drop the pointer when the variable goes away.
  if (FVariable) FVariable->RemoveFreeNotification(this);
  FVariable = v;
  if (v) v->FreeNotification(this);
  LabelChanged();
}

void TWmrImageLabel::SetKeepAspect(bool v) {
  if (v == FKeepAspect) return;
  FKeepAspect = v;
  LabelChanged();
}

void TWmrImageLabel::SetCenter(bool v) {
  if (v == FCenter) return;
  FCenter = v;
  LabelChanged();
}

void TWmrImageLabel::SetKeepBorderAspect(bool v) {
  if (v == FKeepBorderAspect) return;
  FKeepBorderAspect = v;
  LabelChanged();
}

void TWmrImageLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FVariable) FVariable = nullptr;
}

QString TWmrImageLabel::GetDisplayText() {
  return FVariable ? FVariable->Name() : QString::fromUtf8(WmrCtrlMsg::FillInVariable);
}

// Bytes and decoded forms go together, so HasImage stays false until UpdateImage succeeds, and at
// most one of FBitmap and FGraphic is set.
void TWmrImageLabel::ClearImage() {
  FImageStream->Clear();
  FBitmap.reset();
  FGraphic.reset();
}

namespace {
bool IsPictureKind(TWmrDataTypes kind) { return kind == dtypeGraphic || kind == dtypeBlob; }
} // namespace

void TWmrImageLabel::UpdateImage() {
  ClearImage();
  // A variable that is still inactive after being initialized here leaves the label without an
  // image; the stored picture does not stand in for it.
  if (FPainting && FVariable && !FVariable->Initialized()) {
    FVariable->Initialize();
    if (!FVariable->Active()) return;
  }
  // A variable of another data type falls through to the stored picture, but a graphic or blob
  // variable without data does not.
  if (FVariable && IsPictureKind(FVariable->DataType())) {
    if (TWmrData* value = FVariable->Data()) {
      TStream& bytes = value->AsStream();
      // The stream belongs to the value and may have been read before, so it is rewound; only what
      // follows the header is copied.
      bytes.SetPosition(0);
      QelIsBlob(&bytes);  // skips a graphic-blob header
      if (bytes.Remaining() > 0) FImageStream->CopyFrom(bytes, bytes.Remaining());
    }
  } else if (!FPicture->Empty()) {
    FPicture->Graphic()->SaveToStream(*FImageStream);
  }
  FImageStream->SetPosition(0);
  if (FImageStream->Size() == 0) return;
  // Bytes that no reader takes give no image: the label prints its background and border only.
  try {
    if (QelIsBitmap(FImageStream.get())) {
      auto bitmap = std::make_unique<TQelBitmap>();
      bitmap->LoadFromStream(*FImageStream);
      // Images without width or height are refused here and below, so PrintLabel can divide by
      // both whenever HasImage is true.
      if (!bitmap->Empty() && bitmap->Width() > 0 && bitmap->Height() > 0) FBitmap = std::move(bitmap);
    } else {
      std::unique_ptr<TGraphic> graphic = QelGetGraphic(FImageStream.get());
      if (graphic && !graphic->Empty() && graphic->Width() > 0 && graphic->Height() > 0) FGraphic = std::move(graphic);
    }
  } catch (const Exception&) {
    FBitmap.reset();
    FGraphic.reset();
  }
  FImageStream->SetPosition(0);
}

Integer TWmrImageLabel::ImageWidth() const { return FBitmap ? FBitmap->Width() : FGraphic ? FGraphic->Width() : 0; }
Integer TWmrImageLabel::ImageHeight() const { return FBitmap ? FBitmap->Height() : FGraphic ? FGraphic->Height() : 0; }

// An unstretched image counts with its natural height: a picture 300 pixels high in a label 100
// high takes 300. Stretched or missing, it takes the label's height.
Integer TWmrImageLabel::OwnHeight() const {
  if (Stretch() || !HasImage()) return Height();
  return ImageHeight();
}

void TWmrImageLabel::StartPrint() {
  TWmrLabel::StartPrint();
  if (!FEndPrint) UpdateImage();
}

Integer TWmrImageLabel::SpendHeight(TWmrPage*, Integer) {
  // The image is read before measuring because OwnHeight depends on it. With Top() at 10 and an
  // image 200 high the result is 210.
  UpdateImage();
  return PrintOk() ? Top() + OwnHeight() : 0;
}

// The image always prints whole, on one page.
Integer TWmrImageLabel::PrintHeight(TWmrPage* page, Integer space, Integer) {
  Integer used = 0;
  if (PrintOk()) {
    Print(page, space);
    used = Top() + OwnHeight();
  }
  // Set even when nothing was printed, so the label is finished after one call.
  FEndPrint = true;
  return used;
}

void TWmrImageLabel::PrintLabel(TQelCanvas& canvas, const RECT& r, Integer) {
  UpdateImage();
  InitPrint(canvas, r);
  if (!HasImage()) {
    PrintBorder(canvas, r);
    return;
  }
  FImageStream->SetPosition(0);
  const Integer iw = ImageWidth(), ih = ImageHeight();
  const Integer rw = r.right - r.left, rh = r.bottom - r.top;
  RECT area = r;
  RECT box = r;
  if (Stretch()) {
    Integer dx = 0, dy = 0;
    // A label without width or height has no ratio to keep; the image is stretched into it as is.
    if (FKeepAspect && rw > 0 && rh > 0) {
      // The ratios are compared in thousandths, in 64 bits against overflow. An image of 400 by
      // 200 in a label of 100 by 100 gives 2000 > 1000, so the full width is used and dy = 100 -
      // 100 * 200 / 400 = 50 is left over.
      if (Int64(iw) * 1000 / ih > Int64(rw) * 1000 / rh) dy = rh - static_cast<Integer>(Int64(rw) * ih / iw);
      else dx = rw - static_cast<Integer>(Int64(rh) * iw / ih);
    }
    // Centring puts half of the leftover before the image, 25 above it in that example; otherwise
    // it all stays at the right or bottom.
    const Integer left = FCenter ? r.left + dx / 2 : r.left, top = FCenter ? r.top + dy / 2 : r.top;
    area = RECT{left, top, left + rw - dx, top + rh - dy};
    if (FBitmap) canvas.StretchDrawBitmap(area, FImageStream.get());
    else canvas.StretchDraw(area, FGraphic.get());
  } else {
    Integer x = r.left, y = r.top;
    if (FCenter) {
      // An image larger than the label gets a negative offset and sticks out on both sides: 120
      // wide in 100 starts 10 to the left.
      x += (Width() - iw) / 2;
      y += (Height() - ih) / 2;
    }
    if (FBitmap) canvas.DrawBitmap(x, y, FImageStream.get());
    else canvas.Draw(x, y, FGraphic.get());
    box = RECT{x, y, x + iw + 1, y + ih + 1};
  }
  // While FPainting is set the border follows the label's rectangle. Otherwise it follows the
  // fitted area if KeepBorderAspect asks for it, or the image itself when not stretched.
  if (FPainting) PrintBorder(canvas, r);
  else if (Stretch() && FKeepBorderAspect) PrintBorder(canvas, area);
  else if (!Stretch()) PrintBorder(canvas, box);
  else PrintBorder(canvas, r);
}

} // namespace qel
