#pragma once
// A push button that runs a report, optionally overriding its destination, prompting and data
// range for the run.
#include "engine/WmrRep.h"
#include "platform/controls/Controls.h"

namespace qel {

enum TWmrBtnDest { bdPrinter, bdScreen, bdDefault };
inline constexpr const char* WmrBtnDestNames[] = {"bdPrinter", "bdScreen", "bdDefault"};
inline constexpr TEnumInfo WmrBtnDestInfo("TWmrBtnDest", WmrBtnDestNames);

enum TWmrBtnPrompt { bpPrompt, bpNoPrompt, bpDefault };
inline constexpr const char* WmrBtnPromptNames[] = {"bpPrompt", "bpNoPrompt", "bpDefault"};
inline constexpr TEnumInfo WmrBtnPromptInfo("TWmrBtnPrompt", WmrBtnPromptNames);

enum TWmrBtnDataRange { brAllRecords, brSingleRecord, brDefault };
inline constexpr const char* WmrBtnDataRangeNames[] = {"brAllRecords", "brSingleRecord", "brDefault"};
inline constexpr TEnumInfo WmrBtnDataRangeInfo("TWmrBtnDataRange", WmrBtnDataRangeNames);

// Called with the report page's setup just before the run; raising cancels the run silently.
using TWmrOnBeforeRunEvent = TMethod<TObject*>;

class TWmrReportButton : public TButton {
  QEL_CLASS(TWmrReportButton, TButton)
public:
  explicit TWmrReportButton(TComponent* owner) : TButton(owner) {}

  TWmrReport* Report() const { return FReport; }
  void SetReport(TWmrReport* report);
  TWmrBtnDest Destination() const { return FDestination; }
  void SetDestination(TWmrBtnDest value) { FDestination = value; }
  TWmrBtnPrompt Prompt() const { return FPrompt; }
  void SetPrompt(TWmrBtnPrompt value) { FPrompt = value; }
  TWmrBtnDataRange DataRange() const { return FDataRange; }
  void SetDataRange(TWmrBtnDataRange value) { FDataRange = value; }

  // Applies the overrides (they stay on the report), asks OnBeforeRun, runs the report; then the
  // button's own click handling.
  void Click() override;
  // A report, its page or a band cannot hold the button.
  void SetParent(TWinControl* parent) override;

  TWmrOnBeforeRunEvent OnBeforeRun;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TWmrReport* FReport = nullptr;
  TWmrBtnDest FDestination = bdDefault;
  TWmrBtnPrompt FPrompt = bpDefault;
  TWmrBtnDataRange FDataRange = brDefault;
};

} // namespace qel
