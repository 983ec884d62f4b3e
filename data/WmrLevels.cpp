/*
 * Drives a page's variables through a run by picking them from the host's lists and calling their
 * own save, refresh and roll-back methods. Ordinary steps pick variables by UpdateLevel, while the
 * total functions pass the level to the totals, since one total holds figures for many levels.
 * Applying a level saves the old values before refreshing, which is what lets
 * WmrReverseUpdateDataLevel bring them back.
 */
#include "data/WmrLevels.h"

#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"

namespace qel {

namespace {
// A copy: a refresh may run application code that changes the page's lists.
std::vector<TWmrVar*> AllVars(const TWmrVarHost& host) {
  std::vector<TWmrVar*> vars;
  if (const std::vector<TControl*>* list = host.VarList())
    for (TControl* c : *list)
      if (auto* v = dynamic_cast<TWmrVar*>(c)) vars.push_back(v);
  return vars;
}

std::vector<TWmrTotalvar*> Totals(const std::vector<TControl*>* list) {
  std::vector<TWmrTotalvar*> totals;
  if (list)
    for (TControl* c : *list)
      if (auto* t = dynamic_cast<TWmrTotalvar*>(c)) totals.push_back(t);
  return totals;
}
} // namespace

std::vector<TWmrVar*> WmrLevelVars(const TWmrVarHost& host, const TWmrLevel* level) {
  std::vector<TWmrVar*> vars;
  if (!level) return vars;
  for (TWmrVar* v : AllVars(host))
    if (v->UpdateLevel() == level) vars.push_back(v);
  return vars;
}

void WmrUpdateVars(const TWmrVarHost& host, const TWmrLevel* level) {
  for (TWmrVar* v : WmrLevelVars(host, level)) v->UpdateLast();
}

void WmrVarMarkUpdate(const TWmrVarHost& host, const TWmrLevel* level, TWmrUpdateMode mode) {
  for (TWmrVar* v : WmrLevelVars(host, level)) v->SetUpdateMode(mode);
}

// Three passes, because refreshing one variable can read another. A total read through GetLevelNow
// refreshes itself if it is marked: unmarked it would give its old figure, and unsaved it would
// lose that figure before UpdateLast.
void WmrUpdateDataLevel(const TWmrVarHost& host, const TWmrLevel* level) {
  const std::vector<TWmrVar*> vars = WmrLevelVars(host, level);
  for (TWmrVar* v : vars) v->UpdateLast();
  for (TWmrVar* v : vars) v->SetUpdateMode(umNeedUpdate);
  for (TWmrVar* v : vars) v->UpdateData();
}

void WmrResetDataLevel(const TWmrVarHost& host, const TWmrLevel* level) {
  const std::vector<TWmrVar*> vars = WmrLevelVars(host, level);
  for (TWmrVar* v : vars) v->UpdateLast();
  for (TWmrVar* v : vars) v->SetUpdateMode(umNeedUpdate);
  for (TWmrVar* v : vars) v->ResetData();
}

void WmrReverseUpdateDataLevel(const TWmrVarHost& host, const TWmrLevel* level) {
  for (TWmrVar* v : WmrLevelVars(host, level)) v->ReverseUpdate();
}

void WmrUpdateAllVars(const TWmrVarHost& host) {
  for (TWmrVar* v : AllVars(host)) v->UpdateData();
}

void WmrResetTotalLevel(const TWmrVarHost& host, const TWmrLevel* level) {
  for (TWmrTotalvar* t : Totals(host.TotalVars())) t->ResetLevel(level);
}

// ResetLevel only sets a mark, so the figures are still whole when they are copied: a level that
// added 10 and 20 saves 30 and restarts with its next value.
void WmrCloseLevelTotals(const TWmrVarHost& host, const TWmrLevel* level) {
  WmrResetTotalLevel(host, level);
  for (TWmrTotalvar* t : Totals(host.VarList())) t->UpdateAtlevel(level);
}

void WmrResetMarkedTotals(const TWmrVarHost& host, const TWmrLevel* level) {
  for (TWmrTotalvar* t : Totals(host.TotalVars())) t->ResetMarkedLevel(level);
}

// Totals use this number as an index and find no entry for a level whose number does not match its
// place.
void WmrNumberLevels(const TWmrVarHost& host) {
  if (const std::vector<TWmrLevel*>* levels = host.Levels())
    for (size_t i = 0; i < levels->size(); ++i) (*levels)[i]->SetLevel(static_cast<Integer>(i));
}

void WmrStartVars(const TWmrVarHost& host, bool dataVars, bool running) {
  for (TWmrVar* v : AllVars(host)) {
    const bool data = dynamic_cast<TWmrDBVar*>(v) || dynamic_cast<TWmrTotalvar*>(v);
    if (data != dataVars) continue;
    // Must precede Initialize, which in a total checks Running to decide whether to mark itself
    // for a refresh.
    if (running) v->SetRunning(true);
    v->Initialize();
  }
}

void WmrStopVars(const TWmrVarHost& host) {
  for (TWmrVar* v : AllVars(host)) v->SetRunning(false);
}

} // namespace qel
