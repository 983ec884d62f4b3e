#pragma once
// The data control center of a designed page: its data-source guides and the automatic database
// variables each guide makes for the fields of its dataset, the expression, total and manual
// database variables, and the commands that make, delete and keep them in line.
//
// The rows below are what the center's lists show and what its printout reads: plain objects,
// rebuilt from the page after every change.
#include "data/QelDS.h"
#include "data/WmrVarKinds.h"
#include "platform/rtl/RtlGeometry.h"
#include "platform/rtl/RtlLists.h"

#include <vector>

namespace qel {

// One row of the guide grid.
struct TDsgItem {
  bool CreateVariables = false;
  // The name under which the form designer knows the guide's data source.
  QString DataSourceName;
  QString UpdateLevelName;
  // Where the row's Auto check box was last drawn, in the grid's coordinates.
  RECT CheckRect;
};

// One row of the expression-variable list.
struct TExprItem {
  QString ExprName;
  QString ExprLevelName;
  QString ExprEventName;
  QString ExprTypeName;
  bool Used = false;
};

// One row of the total-variable list.
struct TTotalItem {
  QString TotalName;
  QString TotalLevelName;
  QString TotalVarName;
  bool Used = false;
  // False when the total's level differs from its variable's.
  bool LevelMatch = true;
};

// One row of the list of manual (persistent) database variables.
struct TDBItem {
  QString DBName;
  QString DataSourceName;
  QString DataField;
  QString LevelName;
  bool Used = false;
  // False when the variable's level differs from the level of its data source's guide.
  bool LevelMatch = true;
};

// The field names of the guide's dataset, in the dataset's order; a closed dataset is asked for
// its column definitions. The list is cleared first and stays empty without a guide, a data
// source or a dataset, or when the names cannot be read.
void FillDsgFieldList(const TWmrDSGuide* guide, TStrings& list);
// The guide's automatic database variables, in the order of the page's variable list. The list is
// cleared first and stays empty without a guide, a data source or a page with variables.
void FillDsgVarList(const TWmrDSGuide* guide, std::vector<TWmrDBVar*>& list);

} // namespace qel
