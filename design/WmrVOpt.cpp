// The data control center: the rows of its lists and how they are filled from the page.
#include "design/WmrVOpt.h"

#include "engine/WmrRep.h"
#include "platform/rtl/RtlExceptions.h"

namespace qel {

void FillDsgFieldList(const TWmrDSGuide* guide, TStrings& list) {
  list.Clear();
  TDataSource* source = guide ? guide->DataSource() : nullptr;
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  if (!dataSet) return;
  QStringList names;
  try {
    if (!dataSet->Active()) dataSet->FieldDefs().Update();
    names = dataSet->FieldNames();
  } catch (const Exception&) {
    // A dataset whose columns cannot be read has no fields here.
    return;
  }
  for (const QString& name : names) list.Add(name);
}

void FillDsgVarList(const TWmrDSGuide* guide, std::vector<TWmrDBVar*>& list) {
  list.clear();
  TDataSource* source = guide ? guide->DataSource() : nullptr;
  const auto* page = guide ? dynamic_cast<const TWmrPage*>(guide->Parent()) : nullptr;
  if (!source || !page || !page->VarList()) return;
  for (TControl* c : *page->VarList())
    if (auto* var = dynamic_cast<TWmrDBVar*>(c); var && var->Id() == vidAutoDataVar && var->DataSource() == source)
      list.push_back(var);
}

} // namespace qel
