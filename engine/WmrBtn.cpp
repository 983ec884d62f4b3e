/*
 * Turns a button click into a report run. Click copies the non-default choices to the report, its
 * page and the page setup, lets the event handler object, and then runs the report. The link to
 * the report is not owning: SetReport asks for a free notification and Notification drops the
 * pointer.
 */
#include "engine/WmrBtn.h"

#include "platform/classes/Published.h"

namespace qel {

QEL_DEFINE_CLASS(TWmrReportButton, c) {
  using B = TWmrReportButton;
  c.Component("Report", &B::Report, &B::SetReport);
  c.Enum("Destination", &B::Destination, &B::SetDestination, WmrBtnDestInfo).NoDefault();
  c.Enum("Prompt", &B::Prompt, &B::SetPrompt, WmrBtnPromptInfo).NoDefault();
  c.Enum("DataRange", &B::DataRange, &B::SetDataRange, WmrBtnDataRangeInfo).NoDefault();
  c.Event("OnBeforeRun", &B::OnBeforeRun);
}

void TWmrReportButton::SetReport(TWmrReport* report) {
  if (report == FReport) return;
  FReport = report;
  if (report) report->FreeNotification(this);
}

void TWmrReportButton::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FReport) FReport = nullptr;
}

void TWmrReportButton::SetParent(TWinControl* parent) {
  // Throwing before the inherited call leaves the old parent in place. A null parent matches none
  // of the casts and passes.
  if (dynamic_cast<TWmrReport*>(parent) || dynamic_cast<TWmrPage*>(parent) || dynamic_cast<TWmrBand*>(parent))
    throw EAbort();
  inherited::SetParent(parent);
}

void TWmrReportButton::Click() {
  TWmrPage* page = FReport ? FReport->Page() : nullptr;
  if (FReport && page) {
    TWmrPageSetup* setup = page->PageSetup();
    if (FDestination == bdPrinter) setup->SetDestination(destPrinter);
    if (FDestination == bdScreen) setup->SetDestination(destScreen);
    if (FPrompt == bpPrompt) FReport->SetPrompt(true);
    if (FPrompt == bpNoPrompt) FReport->SetPrompt(false);
    if (FDataRange == brAllRecords) page->SetDataRange(drAllRecords);
    if (FDataRange == brSingleRecord) page->SetDataRange(drSingleRecord);
    bool run = true;
    if (OnBeforeRun) {
      // Whatever the handler throws stops here and only skips the run; the inherited click still
      // follows.
      try {
        OnBeforeRun(setup);
      } catch (...) {
        run = false;
      }
    }
    if (run) FReport->Run();
  }
  inherited::Click();
}

} // namespace qel
