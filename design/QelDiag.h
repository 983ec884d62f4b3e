#pragma once
// The diagnostic report of a designed report: what is missing or inconsistent in its page, printed
// as a report of the system's own components. Each record of one of its sub-data bands is one
// object of the designed page (the page, one of its sub-data bands or one of its labels); the
// band's data filter lets the record print only when the object has a problem, after putting the
// message into the variable the record's label shows. The designed report is only read.
#include "design/QelToolRep.h"
#include "platform/ide/Designer.h"

namespace qel {

class TWmrPageManager;

// The texts of the diagnostic.
namespace QelDiagMsg {
inline const char* const NoLabels = "There are no labels to check.";
inline const char* const NoLabelsMisc = "There are no Labels to check.";
inline const char* const AllVarLabelsValid = "All VarLabels Have valid variables. No errors to report.";
inline const char* const MiscSummary = "The above errors effect the appearance of your report, and should probably be fixed.";
inline const char* const NoMiscErrors = "No miscellaneous errors to report.";
inline const char* const UpdateFooter =
    "The above errors were caused by variables not having the same updatelevel as the bands on which they were "
    "used.  This may be intentional, but generally this indicates an error. ";
} // namespace QelDiagMsg

class TQelDiagForm : public TForm {
  QEL_CLASS(TQelDiagForm, TForm)
public:
  explicit TQelDiagForm(TComponent* owner);

  // The designed report and its page.
  TWmrReport* Report = nullptr;
  TWmrPage* RPage = nullptr;
  // The form designer, for the names of event handlers; none means no handler names.
  IDesigner* PageDesigner = nullptr;

  // The current records of the sections.
  Integer Spot = 0;
  Integer bl = 0;
  Integer m = 0;
  bool MiscError = false;
  bool BlankLabError = false;
  TWmrDSGuide* DSG = nullptr;

  // Checks report and shows what it found.
  void DiagProc(TWmrReport* report);

  TWmrReport* DiagReport() const { return FReport; }
  TWmrGrouppage* DiagPage() const { return FPage; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Build();
  TWmrBand* Section(const QString& title, Integer order);
  TWmrSubDataBand* Rows(TWmrBand* section, const QString& header, TWmrVar* var, Integer order);

  // The designed page's lists are read afresh at every step: the application's messages run while
  // the report generates, and the design may change meanwhile.
  TControl* LabelAt(Integer index) const;
  TWmrBand* SubDataBandAt(Integer index) const;

  bool BlankFilter();
  bool UpdateFilter();
  bool BlankLabelFilter();
  bool MiscFilter();
  void SetMiscSum();

  TWmrReport* FReport = nullptr;
  TWmrGrouppage* FPage = nullptr;
  TWmrExprVar *FVersionVar = nullptr, *FOwnerVar = nullptr;
  TWmrExprVar *FBlankVar = nullptr, *FUpdateVar = nullptr, *FBlanklabVar = nullptr, *FMiscVar = nullptr;
  TWmrExprVar *FBlanklabSum = nullptr, *FMiscSumVar = nullptr;
  TWmrSubDataBand *FBlank = nullptr, *FUpdate = nullptr, *FBlankLabels = nullptr, *FMisc = nullptr;
};

// Lets the band manager's Diagnostic command run the diagnostic of its page's report, with its
// form designer; the form is owned by the application while it runs and freed afterwards.
void QelInstallDiagnostic();

} // namespace qel
