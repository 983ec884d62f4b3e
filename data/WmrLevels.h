#pragma once
// The page's side of its variables during a run: applying a level's values for the current
// record, rolling them back, resetting them for a walk without records, and closing a level's
// totals. The report page calls these for its levels; anything else that hosts variables (the
// data tests' stand-in page) uses the same ones.
//
// The variables of a level are those of the host's VarList whose UpdateLevel is that level, in
// VarList order. No level (a band made without one) has no variables.
#include "data/WmrVar.h"

#include <vector>

namespace qel {

std::vector<TWmrVar*> WmrLevelVars(const TWmrVarHost& host, const TWmrLevel* level);

// Last value := current value, on each variable of the level.
void WmrUpdateVars(const TWmrVarHost& host, const TWmrLevel* level);
void WmrVarMarkUpdate(const TWmrVarHost& host, const TWmrLevel* level, TWmrUpdateMode mode);
// The current record's values: the previous ones become last, then every variable refreshes
// (database variables read the record, expressions ask the application, totals add).
void WmrUpdateDataLevel(const TWmrVarHost& host, const TWmrLevel* level);
// A walk without records: the previous values become last, then every variable is null.
void WmrResetDataLevel(const TWmrVarHost& host, const TWmrLevel* level);
// Current value := last value: the level shows the previous record again.
void WmrReverseUpdateDataLevel(const TWmrVarHost& host, const TWmrLevel* level);
// UpdateData on every variable of the host.
void WmrUpdateAllVars(const TWmrVarHost& host);

// Every total starts the level afresh with its next value.
void WmrResetTotalLevel(const TWmrVarHost& host, const TWmrLevel* level);
// After a level's band list: its totals restart and their saved copies take the figures.
void WmrCloseLevelTotals(const TWmrVarHost& host, const TWmrLevel* level);
// Every total applies a pending reset of the level now (before a page footer's level applies).
void WmrResetMarkedTotals(const TWmrVarHost& host, const TWmrLevel* level);

// Each level's number becomes its place in the host's level list.
void WmrNumberLevels(const TWmrVarHost& host);
// The start of a pass, for one of the two kinds of variables: data variables (database variables
// and totals, which open their data) or all the others. Each, in VarList order, is set running
// when running is asked, then initialized.
void WmrStartVars(const TWmrVarHost& host, bool dataVars, bool running);
// The end of a run: every variable stops running (and so is initialized again).
void WmrStopVars(const TWmrVarHost& host);

} // namespace qel
