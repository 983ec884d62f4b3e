#pragma once
// The printout of the data control center, "Data Control Center Report": the page's data-source
// guides with their automatic variables and the fields that have none, then the total, expression
// and database variables, each row bold when its variable is used. A report of the system's own
// components whose row bands walk the center's lists; the destination prompt comes first.
#include "design/QelToolRep.h"
#include "design/WmrVOpt.h"

#include <memory>
#include <vector>

namespace qel {

class TWMRVREPForm : public TForm {
  QEL_CLASS(TWMRVREPForm, TForm)
public:
  explicit TWMRVREPForm(TComponent* owner);

  // The designed page and the data control center's rows (not owned).
  TWmrPage* pg = nullptr;
  const TDsgItemList* dsglist = nullptr;
  const TExprItemList* exprList = nullptr;
  const TTotalItemList* totallist = nullptr;
  const TDBItemList* dblist = nullptr;
  // The current guide, and the current row of the other sections.
  Integer dsgSpot = 0;
  Integer DataSpot = 0;
  // The current guide's automatic variables, and its fields not printed as variables yet.
  std::vector<TWmrDBVar*> dsgvarlist;
  std::unique_ptr<TStringList> UnusedFieldList;

  TWmrReport* WMRVRpt() const { return FReport; }
  TWmrTextLabel* lbForm = nullptr;
  TWmrTextLabel* lbRep = nullptr;
  TWmrTextLabel* lbPage = nullptr;
  // The section titles, in print order.
  std::vector<TWmrTextLabel*> Titles;
  // The row bands: guides, their variables, totals, expressions, database variables.
  TWmrSubDataBand *Data3 = nullptr, *Data4 = nullptr, *Data = nullptr, *Data1 = nullptr, *Data2 = nullptr;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Build();
  TWmrBand* Section(const QString& title, Integer order);
  TWmrDataHeadBand* Headings(TWmrSubDataBand* rows, std::initializer_list<std::pair<const char*, Integer>> columns);
  // A row section over a list of count rows; store copies row DataSpot into the section's
  // variables and says whether its variable is used.
  void WalkRows(TWmrSubDataBand* band, std::function<std::size_t()> count, std::function<bool()> store);
  TWmrDSGuide* GuideAt(Integer index) const;
  void StoreGuide();
  void StoreGuideVar();
  void ShowUnusedFields();

  TWmrReport* FReport = nullptr;
  TWmrGrouppage* FPage = nullptr;
  TWmrTextLabel* FUnusedLabel = nullptr;
  TWmrExprVar *FDsgSource = nullptr, *FDsgAuto = nullptr, *FDsgLevel = nullptr;
  TWmrExprVar *FVarUsed = nullptr, *FVarField = nullptr, *FVarName = nullptr;
  TWmrExprVar *FTotalUsed = nullptr, *FTotalName = nullptr, *FTotalVarName = nullptr, *FTotalLevel = nullptr,
              *FTotalMatch = nullptr;
  TWmrExprVar *FExprUsed = nullptr, *FExprName = nullptr, *FExprType = nullptr, *FExprLevel = nullptr,
              *FExprEvent = nullptr;
  TWmrExprVar *FDBUsed = nullptr, *FDBName = nullptr, *FDBSource = nullptr, *FDBField = nullptr, *FDBLevel = nullptr,
              *FDBMatch = nullptr;
};

// Prints the data control center's lists of page; the form and its lists are freed afterwards,
// also when the run raises.
void RunVReport(TWmrPage* Page, const TDsgItemList& DsgList, const TExprItemList& ExprList,
                const TTotalItemList& TotalList, const TDBItemList& DBList);

} // namespace qel
