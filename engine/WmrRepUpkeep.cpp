// The page's design-time upkeep: the two automatic variables, a data-source guide for every data
// source of the form that the user has not excluded, guides and automatic database variables that
// lost their data, and the band manager kept informed.
#include "engine/WmrRep.h"

#include "data/WmrVarKinds.h"
#include "platform/classes/Messages.h"

namespace qel {

namespace {
// A list that does not exist yet counts as one without the variable.
bool HasVarOfKind(const std::vector<TControl*>* vars, TWmrVarId id) {
  if (!vars) return false;
  for (TControl* c : *vars)
    if (auto* var = dynamic_cast<TWmrVar*>(c); var && var->Id() == id) return true;
  return false;
}

// Sets a flag for the scope; an exception cannot leave it set.
class TFlagScope {
public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  // A copy would clear the flag at its own end, while the first scope is still running.
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  // Held by reference, so the flag has to outlive the scope.
  bool& FFlag;
};

// Gives back a variable that is named, placed on the page and marked as automatic. If one of these
// steps throws, the half-made component is deleted and the exception passed on.
template <class V> V* MakeAutoVar(TWmrPage* page, const char* name) {
  auto* var = NewComponent<V>(page->Owner());
  try {
    WmrAutoSetComponentName(var, QString::fromLatin1(name), false);
    var->SetParent(page);
    var->SetAutoVar(true);
  } catch (...) {
    TComponentDeleter()(var);
    throw;
  }
  return var;
}
} // namespace

// Posted rather than called, so the update runs from the message loop after the current change is
// complete.
void TWmrPage::PostUpdateVarlist() {
  if (InState(csDesigning) && !InState(csLoading)) PostMessage(this, WM_WMRUPDATEVARLIST);
}

// The states are tested again because they may have changed between posting and delivery; the page
// may be going away by now.
void TWmrPage::GPUpdateVarList(TMessage&) {
  if (!InState(csLoading) && InState(csDesigning) && !InState(csDestroying)) UpdateVarList();
}

// The order matters: the source lists are refreshed before guides are compared with them, and the
// page manager is told last, when guides and variables are settled.
void TWmrPage::UpdateVarList() {
  // Adding or removing controls below can ask for another update; a nested call returns at once.
  if (FPageState.Contains(psUpdateVarList) || FInUpdateDataLists) return;
  FPageState.Include(psUpdateVarList);
  struct Clear {
    TWmrPageState& s;
    // Runs on every way out, exceptions included; a state left set would block all later updates.
    ~Clear() { s.Exclude(psUpdateVarList); }
  } clear{FPageState};

  if (!HasVarOfKind(VarList(), vidDateTimeVar)) MakeAutoVar<TWmrDateTimeVar>(this, "svarDateTime");
  if (!HasVarOfKind(VarList(), vidPageVar)) {
    // Without a page header the variable waits for a level (no band is read that is not there).
    MakeAutoVar<TWmrPageVar>(this, "svarPage")->SetUpdateLevel(PageHeadLevel());
  }

  UpdateDataLists();

  if (FDataSourceList) {
    // Walks a copy, because taking a guide off the page can change the list itself.
    const std::vector<TControl*> guides = *FDataSourceList;
    for (TControl* c : guides) {
      auto* guide = dynamic_cast<TWmrDSGuide*>(c);
      if (!guide || guide->DataSource() || QelIsAncestor(guide)) continue;
      guide->SetParent(nullptr);
      guide->Free();
    }
  }

  for (size_t i = 0; i < FFullDSList.size(); ++i) {
    TDataSource* source = FFullDSList[i];
    bool used = false;
    if (FDataSourceList)
      for (TControl* c : *FDataSourceList)
        if (auto* guide = dynamic_cast<TWmrDSGuide*>(c); guide && guide->DataSource() == source) used = true;
    if (used) continue;
    // Names and sources are matched by index. With three sources and two names, index 2 gets an
    // empty name instead of reading past the end.
    const QString name = i < static_cast<size_t>(FFullDSNames->Count()) ? FFullDSNames->Strings(static_cast<Integer>(i)) : QString();
    if (FNoDsgList->IndexOf(name) < 0) AddDataSource(source);
  }

  // Collected first and removed afterwards, so the variable list is not changed while it is being
  // walked.
  std::vector<TWmrDBVar*> gone;
  if (const auto* vars = VarList())
    for (TControl* c : *vars)
      if (auto* var = dynamic_cast<TWmrDBVar*>(c); var && var->Id() == vidAutoDataVar &&
                                                     (!var->DataSource() || !var->DataSource()->DataSet()) &&
                                                     !QelIsAncestor(var))
        gone.push_back(var);
  for (TWmrDBVar* var : gone) {
    var->SetParent(nullptr);
    var->Free();
  }

  if (FPageManager) SendMessage(FPageManager, WM_WMRDATAUPDATEVARS);
}

// Works only at design time and outside loading. A guide that cannot be set up completely is
// deleted before the exception goes on.
void TWmrPage::AddDataSource(TDataSource* source) {
  if (!InState(csDesigning) || InState(csLoading)) return;
  auto* guide = NewComponent<TWmrDataSourceGuide>(Owner());
  try {
    guide->SetParent(this);
    WmrAutoSetComponentName(guide, guide->ClassName(), true);
    guide->SetDataSource(source);
    // Without a detail band the guide waits for a level.
    guide->SetUpdateLevel(DetailLevel());
  } catch (...) {
    TComponentDeleter()(guide);
    throw;
  }
  UpdatePageManager();
}

void TWmrPage::UpdateDataLists() {
  if (FInUpdateDataLists) return;
  TFlagScope scope(FInUpdateDataLists);
  // Tested before the lists are cleared, so they keep their contents while updating is switched
  // off.
  if (!FLetUpdateDataList) return;
  FFullDSList.clear();
  FFullDSNames->Clear();
  // Comes before the test of FPageManager, since this call may be what provides it.
  if (FReport && FReport->RepDesign()) FReport->RepDesign()->CreatePageManager();
  if (FPageManager) SendMessage(FPageManager, WM_WMRSETDATALISTS);
}

// Removes each entry of the source, together with the name at the same index, so the two lists
// stay aligned. Going backwards keeps the indexes still to be visited valid: in A, B, A the
// entries 2 and 0 go and B remains.
void TWmrPage::ForgetFullDataSource(TDataSource* source) {
  for (size_t i = FFullDSList.size(); i-- > 0;) {
    if (FFullDSList[i] != source) continue;
    FFullDSList.erase(FFullDSList.begin() + static_cast<std::ptrdiff_t>(i));
    if (static_cast<Integer>(i) < FFullDSNames->Count()) FFullDSNames->Delete(static_cast<Integer>(i));
  }
}

void TWmrPage::VarChanged() {
  if (!InState(csDestroying) && FPageManager) SendMessage(FPageManager, WM_WMRVARCHANGED);
}

// Compares names without regard to case, and only as far as both lists reach. A matching name
// whose source has no guide does not end the search, as a later entry may have the same name; null
// means none was found.
TWmrDataSourceGuide* TWmrPage::GetDataSourceGuide(const QString& fullName) const {
  const Integer count = std::min<Integer>(FFullDSNames->Count(), static_cast<Integer>(FFullDSList.size()));
  for (Integer i = 0; i < count; ++i) {
    if (FFullDSNames->Strings(i).compare(fullName, Qt::CaseInsensitive) != 0) continue;
    TDataSource* source = FFullDSList[static_cast<size_t>(i)];
    if (FDataSourceList)
      for (TControl* c : *FDataSourceList)
        if (auto* guide = dynamic_cast<TWmrDataSourceGuide*>(c); guide && guide->DataSource() == source) return guide;
  }
  return nullptr;
}

} // namespace qel
