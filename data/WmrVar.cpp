/*
 * Keeps report variables and levels registered with the page that holds them, and implements the
 * value cycle that the variable kinds build on. Initialize creates a pair of values, current and
 * last; after that a variable marked umNeedUpdate is refreshed by the first access that goes
 * through GetDataNow. The typed getters and setters go through Value and GetData to that point, so
 * writes settle a pending refresh too. SetParent files a control with its new page and takes it
 * off the old one, finding the old one through Parent().
 */
#include "data/WmrVar.h"

#include "data/QelDS.h"
#include "data/WmrCurr.h"
#include "data/WmrFloat.h"
#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "output/WmrConst.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"

namespace qel {

// A null control, a control without a parent and a parent that is not a page all give nullptr, so
// callers need only one test.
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
    // Thrown before either page's list is touched, so a refused move leaves the level filed where
    // it was.
    if (!host) throw EAbort();
    // Leaving another page first: a level sits in one page's list only.
    if (auto* old = WmrVarHostOf(this)) old->RemoveLevel(this);
    host->InsertLevel(this);
  } else if (auto* old = WmrVarHostOf(this)) {
    old->RemoveLevel(this);
  }
  // Comes last because WmrVarHostOf reads Parent(): once the parent has changed, the old page
  // could no longer be found to remove the level from it.
  inherited::SetParent(parent);
}

void TWmrLevel::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      QStringLiteral("IsHeader"), [this](TReader& r) { FIsHeader = r.ReadBoolean(); },
      [this](TWriter& w) { w.WriteBoolean(FIsHeader); }, FIsHeader);
}

// ---- variables ---------------------------------------------------------------------------------

std::unique_ptr<TWmrData> WmrNewData(TWmrDataTypes type) {
  switch (type) {
  case dtypeString: return std::make_unique<TWmrString>();
  case dtypeFloat: return std::make_unique<TWmrFloat>();
  case dtypeInteger: return std::make_unique<TWmrInteger>();
  case dtypeBoolean: return std::make_unique<TWmrBoolean>();
  case dtypeDateTime: return std::make_unique<TWmrDateTime>();
  case dtypeBlob: return std::make_unique<TWmrBlob>();
  case dtypeMemo: return std::make_unique<TWmrMemo>();
  case dtypeGraphic: return std::make_unique<TWmrGraphic>();
  case dtypeCurrency: return std::make_unique<TWmrCurrency>();
  case dtypeUnknown: break;
  }
  // An unknown type still gets an object, so callers can use the result without testing for
  // nullptr.
  return std::make_unique<TWmrUnknown>();
}

QEL_DEFINE_CLASS(TWmrVar, c) {}

TWmrVar::TWmrVar(TComponent* owner) : TControl(owner) { SetVisible(false); }

TWmrVar::~TWmrVar() = default;

TWmrData& TWmrVar::Value() {
  // GetData may run the pending refresh before it returns, so the object handed out already holds
  // the new value.
  TWmrData* data = GetData();
  if (!data) throw Exception(LoadStr(WmrMsg::BadDatatype), {Name()});
  return *data;
}

QString TWmrVar::GetAsString() { return Value().AsString(); }
Int64 TWmrVar::GetAsInteger() { return Value().AsInteger(); }
double TWmrVar::GetAsFloat() { return Value().AsFloat(); }
Currency TWmrVar::GetAsCurrency() { return Value().AsCurrency(); }
TDateTime TWmrVar::GetAsDateTime() { return Value().AsDateTime(); }
bool TWmrVar::GetAsBoolean() { return Value().AsBoolean(); }
TStream& TWmrVar::GetAsStream() { return Value().AsStream(); }
TStrings& TWmrVar::GetAsStrings() { return Value().AsStrings(); }
// Writing also goes through Value, so a pending refresh runs first and the written value then
// replaces its result. Otherwise the next read would run the refresh and could overwrite what was
// written.
void TWmrVar::SetAsString(const QString& value) { Value().SetAsString(value); }
void TWmrVar::SetAsInteger(Int64 value) { Value().SetAsInteger(value); }
void TWmrVar::SetAsFloat(double value) { Value().SetAsFloat(value); }
void TWmrVar::SetAsCurrency(Currency value) { Value().SetAsCurrency(value); }
void TWmrVar::SetAsDateTime(TDateTime value) { Value().SetAsDateTime(value); }
void TWmrVar::SetAsBoolean(bool value) { Value().SetAsBoolean(value); }
void TWmrVar::SetAsStream(TStream& value) { Value().SetAsStream(value); }
void TWmrVar::SetAsStrings(const TStrings& value) { Value().SetAsStrings(value); }

bool TWmrVar::IsNull() { return Value().IsNull(); }
void TWmrVar::SetIsNull(bool value) { Value().SetIsNull(value); }

TWmrDataTypes TWmrVar::GetDataType() { return FDataType; }

void TWmrVar::SetDataType(TWmrDataTypes value) {
  if (value == FDataType) return;
  // Only the stored type changes here. An existing value pair keeps its old classes until
  // Initialize builds a new one.
  FDataType = value;
  if (TWmrVarHost* host = WmrVarHostOf(this)) host->VarChanged();
}

TWmrData* TWmrVar::GetDataNow() {
  // Tests for umNeedUpdate alone: during umUpdating the pair is returned as it stands, which lets
  // a refresh read and write its own variable without starting itself again.
  if (FUpdateMode == umNeedUpdate) UpdateData();
  return FDataNow.get();
}

// The base has no source to read, so a refresh merely marks the value as current and leaves it
// unchanged. Overrides do their work between the two mode changes.
void TWmrVar::UpdateData() {
  if (FUpdateMode != umNeedUpdate) return;
  FUpdateMode = umUpdating;
  FUpdateMode = umNoUpdate;
}

void TWmrVar::UpdateLast() {
  // A pending refresh runs first, so call this before marking the variable for its next value.
  // With a page counter at 3, calling it unmarked makes the last value 3; marked beforehand, the
  // counter goes to 4 and the last value becomes 4 as well.
  TWmrData* now = GetDataNow();
  if (now && FDataLast) FDataLast->SetData(*now);
}

void TWmrVar::ReverseUpdate() {
  TWmrData* now = GetDataNow();
  if (now && FDataLast) now->SetData(*FDataLast);
}

void TWmrVar::Initialize() {
  FDataNow.reset();
  FDataLast.reset();
  // Asked through the virtual method, because a kind may derive its type from elsewhere, as a
  // database variable does from its field.
  const TWmrDataTypes type = GetDataType();
  FDataNow = WmrNewData(type);
  FDataLast = WmrNewData(type);
  // An unknown type leaves the variable uninitialized even though both value objects now exist.
  FInitialized = type != dtypeUnknown;
  if (InState(csDesigning) && !FRunning) FUpdateMode = umNeedUpdate;
}

void TWmrVar::Reset() {
  if (TWmrData* now = GetDataNow()) now->Reset();
}

void TWmrVar::ResetData() {
  // An unmarked variable keeps its value. A marked one is cleared through FDataNow directly, since
  // GetDataNow would run the very refresh this replaces.
  if (FUpdateMode != umNeedUpdate) return;
  FUpdateMode = umUpdating;
  if (FDataNow) {
    FDataNow->Reset();
    FDataNow->SetIsNull(true);
  }
  FUpdateMode = umNoUpdate;
}

void TWmrVar::SetUpdateLevel(TWmrLevel* level) {
  if (level == FUpdateLevel) return;
  FUpdateLevel = level;
  // Asks to be told when the level is freed, so that Notification can clear the pointer before it
  // dangles.
  if (level) level->FreeNotification(this);
  if (TWmrVarHost* host = WmrVarHostOf(this)) host->VarChanged();
}

void TWmrVar::SetRunning(bool value) {
  if (value == FRunning) return;
  // Set before Initialize, which reads the flag to decide whether a designed variable goes back to
  // live values. Switching on builds nothing; the caller has to run Initialize itself.
  FRunning = value;
  if (!value) Initialize();
}

void TWmrVar::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  // Leaving a page, also for another one: a variable sits in one page's lists only.
  if (TWmrVarHost* old = WmrVarHostOf(this)) old->RemoveVar(this);
  // Unlike a level, a variable accepts a parent that is not a page; it is then simply filed
  // nowhere.
  if (auto* host = dynamic_cast<TWmrVarHost*>(parent)) host->InsertVar(this, IsTotalVar());
  inherited::SetParent(parent);
}

void TWmrVar::SetName(const QString& newName) {
  inherited::SetName(newName);
  if (TWmrVarHost* host = WmrVarHostOf(this)) host->UpdatePageManager();
}

void TWmrVar::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component && component == FUpdateLevel) FUpdateLevel = nullptr;
}

void TWmrVar::Loaded() {
  TWmrVarHost* host = WmrVarHostOf(this);
  // Only a variable without a level gets the default, so a stored choice is kept. If the page has
  // no matching band, the variable stays unplaced.
  if (!FUpdateLevel && host && host->IsGroupPage()) {
    if (TWmrLevel* level = DefaultLevel(*host)) SetUpdateLevel(level);
  }
  inherited::Loaded();
}

void TWmrVar::ReadId(TReader& reader) {
  const QString ident = reader.ReadIdent();
  // The name's position becomes the enum value, so WmrVarIdNames must keep the order of TWmrVarId:
  // "vidTotalVar" is entry 3 in both.
  const Integer value = WmrVarIdInfo.ValueOf(ident);
  if (value < 0) throw Exception(QStringLiteral("Cannot find ") + ident + QStringLiteral(" in TWmrVarId"));
  FId = static_cast<TWmrVarId>(value);
}

void TWmrVar::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      QStringLiteral("AutoVar"), [this](TReader& r) { FAutoVar = r.ReadBoolean(); },
      [this](TWriter& w) { w.WriteBoolean(FAutoVar); }, true);
  filer.DefineProperty(
      QStringLiteral("ID"), [this](TReader& r) { ReadId(r); },
      [this](TWriter& w) { w.WriteIdent(WmrVarIdInfo.NameOf(FId)); }, true);
}

// ---- registration --------------------------------------------------------------------------------

void RegisterWmrVarClasses() {
  // A class has to be listed here before the reader can create it by name, so a new variable kind
  // needs an entry too.
  RegisterClasses({&TWmrLevel::StaticClass(), &TWmrDBVar::StaticClass(), &TWmrExprVar::StaticClass(),
                   &TWmrDateTimeVar::StaticClass(), &TWmrPageVar::StaticClass(), &TWmrTotalvar::StaticClass(),
                   &TWmrDSGuide::StaticClass(), &TWmrDataSourceGuide::StaticClass()});
}

namespace {
// Whoever uses levels (every page does) can load definitions holding variables and guides.
const bool ClassesRegistered = (RegisterWmrVarClasses(), true);
} // namespace

} // namespace qel
