#include "data/WmrVar.h"

#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"

namespace qel {

TWmrVarHost* WmrVarHostOf(const TControl* control) {
  return control ? dynamic_cast<TWmrVarHost*>(control->Parent()) : nullptr;
}

bool WmrHostDestroying(const TControl* control) {
  return control && control->Parent() && control->Parent()->InState(csDestroying);
}

QEL_DEFINE_CLASS(TWmrLevel, c) {}

TWmrLevel::TWmrLevel(TComponent* owner) : TControl(owner) {}

void TWmrLevel::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  if (parent) {
    auto* host = dynamic_cast<TWmrVarHost*>(parent);
    if (!host) throw EAbort();
    // Leaving another page first: a level sits in one page's list only.
    if (auto* old = WmrVarHostOf(this)) old->RemoveLevel(this);
    host->InsertLevel(this);
  } else if (auto* old = WmrVarHostOf(this)) {
    old->RemoveLevel(this);
  }
  inherited::SetParent(parent);
}

void TWmrLevel::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      QStringLiteral("IsHeader"), [this](TReader& r) { FIsHeader = r.ReadBoolean(); },
      [this](TWriter& w) { w.WriteBoolean(FIsHeader); }, FIsHeader);
}

} // namespace qel
