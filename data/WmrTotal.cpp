/*
 * Keeps a pair of accumulators for each page level, Now for the running figures and Last for the
 * saved ones, in a list indexed by the level's number. Initialize builds the list, UpdateData
 * feeds the watched variable's value into it, and GetLevelNow and GetLevelLast select the wanted
 * figure and hand out the value. A refresh needs the mode umNeedUpdate and ends in umNoUpdate, so
 * one mark adds one value however often the total is read. ResetLevel only sets a flag, which the
 * next UpdateData, ResetData or ResetMarkedLevel carries out.
 */
#include "data/WmrTotal.h"

#include "output/WmrConst.h"
#include "platform/classes/Published.h"

namespace qel {

QEL_DEFINE_CLASS(TWmrTotalvar, c) {
  c.Component("Variable", &TWmrTotalvar::Variable, &TWmrTotalvar::SetVariable);
  c.Component("UpdateLevel", &TWmrTotalvar::UpdateLevel, &TWmrTotalvar::SetUpdateLevel);
  c.Boolean("IgnoreNulls", &TWmrTotalvar::IgnoreNulls, &TWmrTotalvar::SetIgnoreNulls).Default(false);
}

TWmrTotalvar::TWmrTotalvar(TComponent* owner) : TWmrVar(owner) { SetId(vidTotalVar); }

TWmrTotalvar::~TWmrTotalvar() { DeleteLevels(); }

void TWmrTotalvar::SetVariable(TWmrVar* variable) {
  if (variable == FVariable) return;
  FVariable = variable;
  // Asks to be told when the variable is removed, so that Notification can clear FVariable before
  // it dangles.
  if (variable) variable->FreeNotification(this);
  if (TWmrVarHost* host = WmrVarHostOf(this)) host->VarChanged();
}

void TWmrTotalvar::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component && component == FVariable) SetVariable(nullptr);
}

bool TWmrTotalvar::GetActive() { return FVariable && FVariable->Active(); }

// Until initialization the kind follows the watched variable. After that it is held fixed, because
// the level values already exist as one class or the other.
TWmrDataTypes TWmrTotalvar::GetDataType() {
  if (!Initialized() && FVariable) FIsCurrency = FVariable->DataType() == dtypeCurrency;
  return FIsCurrency ? dtypeCurrency : dtypeFloat;
}

TWmrData* TWmrTotalvar::GetDataNow() { throw Exception(LoadStr(WmrMsg::InvalidTotalVarAccess), {Name()}); }

// ---- levels --------------------------------------------------------------------------------------------

std::unique_ptr<TWmrData> TWmrTotalvar::NewLevelValue() const {
  if (FIsCurrency) return std::make_unique<TWmrCurrency>();
  return std::make_unique<TWmrFloat>();
}

void TWmrTotalvar::SetTotalType(TWmrData& value, TWmrTotalType type) {
  if (auto* f = dynamic_cast<TWmrFloat*>(&value)) f->SetTotalType(type);
  else if (auto* c = dynamic_cast<TWmrCurrency*>(&value)) c->SetTotalType(type);
}

void TWmrTotalvar::DeleteLevels() {
  FDataNowList.clear();
  FIsCurrency = false;
}

void TWmrTotalvar::AddLevels() {
  DeleteLevels();
  FIsCurrency = FVariable && FVariable->DataType() == dtypeCurrency;
  TWmrVarHost* host = WmrVarHostOf(this);
  const auto* levels = host ? host->Levels() : nullptr;
  const size_t count = levels ? levels->size() : 0;
  FDataNowList.resize(count);
  for (LevelState& state : FDataNowList) {
    state.Now = NewLevelValue();
    state.Last = NewLevelValue();
  }
  FZero = NewLevelValue();
}

// A changed count rebuilds every level value, so the figures gathered so far are dropped. During a
// run the list keeps its size.
void TWmrTotalvar::FollowLevelCount() {
  if (!InState(csDesigning) || Running()) return;
  TWmrVarHost* host = WmrVarHostOf(this);
  const auto* levels = host ? host->Levels() : nullptr;
  const size_t count = levels ? levels->size() : 0;
  if (count != FDataNowList.size()) Initialize();
}

TWmrTotalvar::LevelState* TWmrTotalvar::StateOf(const TWmrLevel* level) {
  if (!level) return nullptr;
  // May rebuild the list, so it comes before the index check and before a pointer into the list is
  // taken.
  FollowLevelCount();
  TWmrVarHost* host = WmrVarHostOf(this);
  const auto* levels = host ? host->Levels() : nullptr;
  const Integer index = level->Level();
  if (index < 0 || index >= LevelCount()) return nullptr;
  // The number must still name this level in this page's list.
  if (!levels || static_cast<size_t>(index) >= levels->size() || (*levels)[index] != level) return nullptr;
  return &FDataNowList[static_cast<size_t>(index)];
}

// One shared object serves all levels without an entry, so a later call changes the type of a
// result handed out earlier. It is made on demand because a read may come before AddLevels.
TWmrData* TWmrTotalvar::Zero(TWmrTotalType type) {
  if (!FZero) FZero = NewLevelValue();
  FZero->Reset();
  SetTotalType(*FZero, type);
  return FZero.get();
}

TWmrData* TWmrTotalvar::GetLevelNow(const TWmrLevel* level, TWmrTotalType type) {
  FollowLevelCount();
  // Only a marked total refreshes here; a read during its own refresh returns what has been
  // gathered so far.
  if (UpdateMode() == umNeedUpdate) UpdateData();
  LevelState* state = StateOf(level);
  if (!state) return Zero(type);
  SetTotalType(*state->Now, type);
  return state->Now.get();
}

TWmrData* TWmrTotalvar::GetLevelLast(const TWmrLevel* level, TWmrTotalType type) {
  LevelState* state = StateOf(level);
  if (!state) return Zero(type);
  SetTotalType(*state->Last, type);
  return state->Last.get();
}

void TWmrTotalvar::ResetLevel(const TWmrLevel* level) {
  if (LevelState* state = StateOf(level)) state->ResetNow = true;
}

void TWmrTotalvar::ResetAtlevel(const TWmrLevel* level) {
  if (LevelState* state = StateOf(level)) state->Now->Reset();
}

void TWmrTotalvar::ResetMarkedLevel(const TWmrLevel* level) {
  LevelState* state = StateOf(level);
  if (!state || !state->ResetNow) return;
  state->Now->Reset();
  state->ResetNow = false;
}

void TWmrTotalvar::UpdateAtlevel(const TWmrLevel* level) {
  if (LevelState* state = StateOf(level)) state->Last->SetData(*state->Now);
}

TWmrData* TWmrTotalvar::DataNowList(Integer index) const {
  return index >= 0 && index < LevelCount() ? FDataNowList[static_cast<size_t>(index)].Now.get() : nullptr;
}
TWmrData* TWmrTotalvar::DataLastList(Integer index) const {
  return index >= 0 && index < LevelCount() ? FDataNowList[static_cast<size_t>(index)].Last.get() : nullptr;
}
bool TWmrTotalvar::ResetNowList(Integer index) const {
  return index >= 0 && index < LevelCount() && FDataNowList[static_cast<size_t>(index)].ResetNow;
}
bool TWmrTotalvar::ResetLastList(Integer index) const {
  return index >= 0 && index < LevelCount() && FDataNowList[static_cast<size_t>(index)].ResetLast;
}

// ---- protocol ------------------------------------------------------------------------------------------

void TWmrTotalvar::UpdateData() {
  // Being called again in the middle of its own refresh means the watched variable leads back to
  // this total, so it raises instead of recursing.
  if (UpdateMode() == umUpdating) throw Exception(LoadStr(WmrMsg::CircularVariable), {Name()});
  if (UpdateMode() != umNeedUpdate) return;
  SetUpdateMode(umUpdating);

  double x = 0;
  Currency c;
  bool isNull = false;
  bool read = FVariable != nullptr;
  if (read && InState(csDesigning)) {
    if (!FVariable->Initialized()) FVariable->Initialize();
    read = FVariable->Active();
  }
  if (read) {
    isNull = FVariable->IsNull();
    switch (FVariable->DataType()) {
    case dtypeFloat: case dtypeInteger: case dtypeCurrency:
      x = FVariable->AsFloat();
      c = FVariable->AsCurrency();
      break;
    case dtypeBoolean:
      // A Boolean counts as 1 or 0, so True, False, True sum to 2. Kinds not listed here, such as
      // text, leave x at 0.
      x = FVariable->AsBoolean() ? 1.0 : 0.0;
      break;
    default:
      break;
    }
  }

  TWmrVarHost* host = WmrVarHostOf(this);
  const auto* levels = host ? host->Levels() : nullptr;
  for (size_t i = 0; i < FDataNowList.size(); ++i) {
    LevelState& state = FDataNowList[i];
    // Comes before the header and null checks, so a due reset happens even when nothing is added.
    // With 30 gathered, a pending reset and a next value of 5, the sum becomes 5, not 35.
    if (state.ResetNow) {
      state.Now->Reset();
      state.ResetNow = false;
    }
    const TWmrLevel* level = levels && i < levels->size() ? (*levels)[i] : nullptr;
    if (level && level->IsHeader()) continue;
    if (FIgnoreNulls && isNull) continue;
    // Each kind accepts only its own raw type, so the choice follows the class the level values
    // were built with.
    if (FIsCurrency) state.Now->SetValue(c);
    else state.Now->SetValue(x);
  }
  SetUpdateMode(umNoUpdate);
}

// Uses up the mark just as UpdateData does, so a later GetLevelNow does not add a value for this
// step.
void TWmrTotalvar::ResetData() {
  if (UpdateMode() != umNeedUpdate) return;
  SetUpdateMode(umUpdating);
  for (LevelState& state : FDataNowList) {
    if (!state.ResetNow) continue;
    state.Now->Reset();
    state.ResetNow = false;
  }
  SetUpdateMode(umNoUpdate);
}

void TWmrTotalvar::Initialize() {
  AddLevels();
  for (LevelState& state : FDataNowList) {
    state.Now->Reset();
    state.Last->Reset();
    state.ResetNow = state.ResetLast = false;
  }
  // At design time the first read then refreshes the total by itself; in a run the marking is left
  // to the level functions.
  if (InState(csDesigning) && !Running()) SetUpdateMode(umNeedUpdate);
  SetInitialized(true);
}

void TWmrTotalvar::UpdateLast() {
  for (LevelState& state : FDataNowList) {
    state.Last->SetData(*state.Now);
    state.ResetLast = state.ResetNow;
  }
}

// The flag has to return with the figures. Say 30 was saved with a reset pending and the next
// value, 5, made it 5: rolling back gives 30 with the reset pending again, so applying 5 once more
// yields 5 and not 35.
void TWmrTotalvar::ReverseUpdate() {
  for (LevelState& state : FDataNowList) {
    state.Now->SetData(*state.Last);
    state.ResetNow = state.ResetLast;
  }
}

} // namespace qel
