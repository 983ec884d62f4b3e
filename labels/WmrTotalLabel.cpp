/*
 * Prints one figure of a total variable. The setters store what to show and report a change
 * through LabelChanged; GetDataNow looks up the figure for PrintLevel and FTotalType and formats
 * it with FDataFormat, falling back to a name or prompt when there is no figure to show. The total
 * and the level are borrowed pointers, so each setter registers for free notification and
 * Notification clears them.
 */
#include "labels/WmrTotalLabel.h"

#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"

namespace qel {

QEL_DEFINE_CLASS(TWmrTotalvarLabel, c) {
  using L = TWmrTotalvarLabel;
  c.Component("TotalVariable", &L::TotalVariable, &L::SetTotalVariable);
  c.Component("Level", &L::Level, &L::SetLevel);
  // The defaults here repeat the field initialisers and the constructor's right alignment; change
  // them together.
  c.Boolean("AutoLevel", &L::AutoLevel, &L::SetAutoLevel).Default(true);
  c.Enum("TotalType", &L::TotalType, &L::SetTotalType, WmrTotalTypeInfo).Default(ttSum);
  c.Object("DataFormat", &L::DataFormat);
  c.Publish("Color");
  c.Publish("Font");
  c.Publish("ParentColor");
  c.Publish("ParentFont");
  c.Publish("AlignHorizontal").SetDefault(laRight);
}

TWmrTotalvarLabel::TWmrTotalvarLabel(TComponent* owner)
    : TWmrLabel(owner), FDataFormat(std::make_unique<TWmrFloatFormat>()) {
  FDataFormat->SetWmrLabel(this);
  SetAlignHorizontal(laRight);
}

TWmrTotalvarLabel::~TWmrTotalvarLabel() = default;

void TWmrTotalvarLabel::SetTotalVariable(TWmrTotalvar* v) {
  if (v == FTotalVariable) return;
  if (FTotalVariable) FTotalVariable->RemoveFreeNotification(this);
  FTotalVariable = v;
  if (v) v->FreeNotification(this);
  LabelChanged();
}

void TWmrTotalvarLabel::SetLevel(TWmrLevel* v) {
  if (v == FLevel) return;
  if (FLevel) FLevel->RemoveFreeNotification(this);
  FLevel = v;
  // A removed level must not be read afterwards, so the label watches it as it watches its total.
  if (v) v->FreeNotification(this);
  LabelChanged();
}

void TWmrTotalvarLabel::SetAutoLevel(bool v) {
  if (v == FAutoLevel) return;
  FAutoLevel = v;
  LabelChanged();
}

void TWmrTotalvarLabel::SetTotalType(TWmrTotalType v) {
  if (v == FTotalType) return;
  FTotalType = v;
  LabelChanged();
}

void TWmrTotalvarLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != opRemove) return;
  // Two separate tests, and no LabelChanged: the label merely forgets a component that is going
  // away.
  if (component == FTotalVariable) FTotalVariable = nullptr;
  if (component == FLevel) FLevel = nullptr;
}

TWmrLevel* TWmrTotalvarLabel::PrintLevel() const {
  // AutoLevel wins over a chosen level, so setting Level alone does not change the figure. Without
  // a band the result is nullptr.
  if (FAutoLevel || !FLevel) {
    TWmrBand* band = Band();
    return band ? band->Updatelevel() : nullptr;
  }
  return FLevel;
}

QString TWmrTotalvarLabel::GetDisplayText() {
  return FTotalVariable ? FTotalVariable->Name() : QString::fromUtf8(WmrCtrlMsg::FillInVariable);
}

QString TWmrTotalvarLabel::GetDataNow() {
  if (!FTotalVariable) return GetDisplayText();
  if (InState(csDesigning) || !FTotalVariable->Initialized()) {
    // A total not yet set up is initialised on demand; if it is still inactive, the name stands in
    // for the figure.
    if (!FTotalVariable->Initialized()) FTotalVariable->Initialize();
    if (!FTotalVariable->Active()) return GetDisplayText();
  }
  return FDataFormat->FormatAsString(*FTotalVariable->Getlevel(PrintLevel(), FTotalType));
}

void TWmrTotalvarLabel::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // The boolean must be consumed to keep the reader in step with the properties that follow.
  filer.DefineProperty(
      QStringLiteral("AutoSize"), [](TReader& r) { (void)r.ReadBoolean(); }, [](TWriter&) {}, false);
}

} // namespace qel
