// Run control of the report: the start of a run, its passes, one step of the loop and the end.
#include "engine/WmrRep.h"
#include "output/QelFile.h"
#include "output/QelPrnInfo.h"
#include "platform/printers/Printers.h"

namespace qel {

// InitReport has to succeed before the loop starts; each ProcessReport call then takes one step,
// until EndReport clears FPrinting.
void TWmrReport::Run() {
  FExceptionText.clear();
  if (InitReport()) {
    while (FPrinting) {
      ProcessReport();
      if (!FExceptionText.isEmpty()) Application()->ProcessMessages();
    }
  }
  // Raised only after the loop, when the run has ended and the page has its settings back.
  if (!FExceptionText.isEmpty()) throw Exception(FExceptionText);
}

// Leaves a request on the first page and stops nothing itself, so the loop still ends through
// EndReport. Without a run or a page it does nothing.
void TWmrReport::AbortReport() {
  if (FPrinting && FPages && !FPages->empty()) FPages->front()->SetAbortPrinting(true);
}

// A call made during a run is refused without touching that run. Otherwise FPrinting is set before
// the checks, and a failure or a refused prompt goes through EndReport, which clears it again.
bool TWmrReport::InitReport() {
  if (FPrinting) return false;
  FPrinting = true;
  bool result = false;
  try {
    if (!FPages || FPages->empty()) throw Exception(QStringLiteral("The report has no page"));
    FGroupPage = dynamic_cast<TWmrGrouppage*>(FPages->front());
    if (!FGroupPage) throw Exception(QStringLiteral("The report's page is not a group page"));
    FPrintTo.reset();
    FPass = 0;
    TWmrPageSetup* setup = FGroupPage->PageSetup();
    FSaveSetup = std::make_unique<TWmrPageSetup>();
    // The steps below may change the page's setup, so EndReport puts this copy back.
    FSaveSetup->Assign(setup);
    FPassCount = FGroupPage->TwoPass() ? 2 : 1;
    if (InState(csDesigning)) {
      if (!qel::Printer().Printing()) setup->LoadSettings();
      FSavePrompt = FPrompt;
      FPrompt = !FDesignPreview;
      if (FDesignPreview) setup->SetDestination(destScreen);
    }
    // Tested before QelResetPrinter, so a printer in the middle of a job is not reset.
    if (qel::Printer().Printing()) throw Exception(LoadStr(WmrMsg::PrinterBusy));
    if (FGroupPage->OutputType() == otNormal) {
      try {
        FPrintTo = std::make_unique<TQelOutput>();
      } catch (...) {
        throw Exception(LoadStr(WmrMsg::CouldNotRunReport));
      }
      FPrintTo->SetPixelsPerInchX(FPixelsPerInch);
      FPrintTo->SetPixelsPerInchY(FPixelsPerInch);
    }
    QelResetPrinter();
    setup->LoadSettings();
    result = FPrompt ? PromptPrint(FGroupPage) : true;
    // Read before CopySettings and written back after it, so a custom paper keeps the size it had
    // when the prompt returned.
    const bool custom = setup->Size() == psCustom;
    const double height = setup->Height(), width = setup->Width();
    setup->CopySettings();
    if (custom) {
      setup->SetSize(psCustom);
      setup->SetHeight(height);
      setup->SetWidth(width);
    }
    if (FPrintTo) {
      setup->GetQelPrinterSetup(&FPrintTo->QelPrinterSetup());
      FPrintTo->QelPrinterSetup().SetData();
    }
    // Rich text takes a single pass even when the page asks for two.
    if (FGroupPage->OutputType() == otRichText) FPassCount = 1;
  } catch (...) {
    // A start that fails ends quietly: the run has not begun.
    result = false;
  }
  if (!result) EndReport();
  return result;
}

// The answer starts as false, so a handler must set it to true for the run to go on; one that
// throws counts as a refusal. CustomPrompt is asked only when OnPromptPrint is not set.
bool TWmrReport::PromptPrint(TWmrPage* page) {
  bool result = false;
  try {
    if (OnPromptPrint)
      OnPromptPrint(page, result);
    else if (CustomPrompt)
      CustomPrompt(page, result);
    else
      // No destination prompt is installed: the run goes where the page setup says.
      result = true;
  } catch (...) {
    return false;
  }
  return result;
}

void TWmrReport::BeforePrint() {
  if (!OnBeforePrint) return;
  try {
    OnBeforePrint(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

void TWmrReport::AfterPrint() {
  if (!OnAfterPrint) return;
  try {
    OnAfterPrint(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

void TWmrReport::UpdateStatus(Integer /*pageNumber*/) {
  if (!FSuppressStatus) Application()->ProcessMessages();
}

// Starts one pass and returns; the page's own steps follow through ProcessReport.
void TWmrReport::Process() {
  ++FPass;
  BeforePrint();
  TWmrGrouppage* page = FGroupPage;
  const TWmrDestination dest = page->PageSetup()->Destination();
  const bool counting = page->TwoPass() && FPass == 1;
  if (!FSuppressStatus) {
    const bool status = page->OutputType() == otRichText || dest == destPrinter || dest == destFile ||
                        (dest == destScreen && page->PageSetup()->PreviewSettings()->ModalPreview() == mpModal) ||
                        counting;
    if (status && CustomStatus) CustomStatus(page);
  }
  page->SetPrintTo(FPrintTo.get());
  page->PageStart();
  FCancelPrintJob = false;
  // Of two passes only the second is recorded: FPass 1 selects adNoWhere, FPass 2 adQelFile.
  if (page->OutputType() == otNormal && FPrintTo) FPrintTo->SetDestination(counting ? adNoWhere : adQelFile);
  if (page->InitReport()) {
    page->BeginDoc();
    page->StartReport();
  } else {
    page->PageEnd();
    AfterPrint();
    EndReport();
    FPrinting = false;
  }
}

// While the page is printing, a call is one step of it; after that, a call closes the pass and
// starts the next or ends the run. With FPassCount 2, FPass goes from 0 to 1 to 2 through Process,
// and the call after the second pass reaches EndReport.
void TWmrReport::ProcessReport() {
  if (!FPrinting) return;
  TWmrGrouppage* page = FGroupPage;
  if (page->Printing()) {
    try {
      page->Process();
    } catch (...) {
      EndReport();
    }
    return;
  }
  // A pass that fails to start or to end leaves the run, which is ended first.
  try {
    // At 0 no pass has been started yet, so there is nothing to close.
    if (FPass > 0) {
      page->EndReport();
      if (FCancelPrintJob && FPrintTo) {
        // Discarded: the recorded pages are dropped unwritten, and the viewer that shows them goes
        // with them (a modal one was never shown and would stay hidden for ever).
        if (TQelViewerLink* viewer = page->QelViewer()) {
          viewer->OnAbort.Clear();
          viewer->SetGenerating(false);
          // The page lets go of the viewer before it is deleted, so it keeps no pointer to a freed
          // object.
          page->SetQelViewer(nullptr);
          delete viewer;
        }
        FPrintTo->SetFileName(QString());
        FPrintTo->ReleaseQelFile();
        FPrintTo->Abort();
      } else {
        page->EndDoc();
      }
      page->PageEnd();
      // FPassCount is at most 2, so no further pass follows a cancelled one.
      if (FCancelPrintJob) FPass = 2;
      AfterPrint();
    }
    if (FPass < FPassCount)
      Process();
    else
      EndReport();
  } catch (...) {
    EndReport();
    throw;
  }
}

// Also reached from a start that failed half way, so the saved setup and the page are tested
// before use.
void TWmrReport::EndReport() {
  try {
    if (FSaveSetup && FGroupPage) {
      FGroupPage->PageSetup()->Assign(FSaveSetup.get());
    }
    FSaveSetup.reset();
    if (InState(csDesigning)) FPrompt = FSavePrompt;
    // The page that ran, which may not be the page inserted last.
    if (FGroupPage) {
      FGroupPage->UnInitReport();
      // The page drops its pointer before the output is freed below.
      FGroupPage->SetPrintTo(nullptr);
    }
    FPrintTo.reset();
  } catch (...) {
    // Left set, the flag would keep Run looping and make InitReport refuse every later run.
    FPrinting = false;
    throw;
  }
  FPrinting = false;
}

} // namespace qel
