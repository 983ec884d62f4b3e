// A pass of the page: its start and end, the hand-over of the recorded pages to the printer,
// the file or the viewer, the status reports, and the walk over the page's main data.
#include "engine/WmrRep.h"
#include "engine/WmrRep_p.h"
#include "data/WmrLevels.h"
#include "output/QelFile.h"
#include "output/QelPrinter.h"
#include "platform/db/DbDataSet.h"

#include <exception>

namespace qel {

namespace {
// An inactive query is not asked for its count (it would have to run first).
Integer DataSetRecordCount(TDataSet* dataSet) {
  if (!dataSet) return 0;
  if (ClassInheritsFromName(*dataSet, QStringLiteral("TQUERY")) && !dataSet->Active()) return 0;
  return dataSet->RecordCount();
}
} // namespace

// ---- pass start and end --------------------------------------------------------------------------

void TWmrPage::PageStart() {
  FSaveUnits = FPageSetup->Units();
  FPageSetup->SetUnits(unitInches);
}

void TWmrPage::PageEnd() {
  UpdateStatus(ssEnd);
  FPageSetup->SetUnits(FSaveUnits);
}

bool TWmrPage::InitReport() {
  FContinuous = false;
  if (FOutputType == otRichText) {
    OpenRtf();
    FContinuous = true;
  }
  FPrintDataList.clear();
  FPrintList.clear();
  FUpdateBandLevelList.clear();
  if (FBands)
    for (TWmrBand* b : *FBands) b->SetContinued(false);
  FAtGroupLevel = -1;
  FLastPagePos = 0;
  FFirstNewPage = true;
  FAbortPrinting = false;
  FGroupPageState = TWmrGroupPageState();
  OrderBands();
  FPageSetup->SetUnits(unitInches);
  if (!FPageList) MakeList();
  FPFHeight = 0;
  if (FPageFoot)
    if (const std::vector<TWmrBand*>* list = BandList(FPageFoot))
      for (TWmrBand* b : *list)
        if (b->PrintVisible()) FPFHeight += b->Height();
  Position(0, 0);
  WmrNumberLevels(*this);
  // DataIsFinished still holds the previous pass's answer here; database variables and totals
  // are started after DataStart, so they open their data only when the page has some.
  WmrStartVars(*this, false, !FDataIsFinished);
  DataStart();
  WmrStartVars(*this, true, !FDataIsFinished);
  if (!FDataIsFinished) return true;
  bool result = true;
  if (FNoDataQuit) {
    FPrinting = false;
    result = false;
  }
  if (OnNoData) {
    try {
      OnNoData(this);
    } catch (...) {
      Application()->HandleException(this);
      FPrinting = false;
      result = false;
    }
  }
  return result;
}

void TWmrPage::BeginDoc() {
  FPercentDone = 0;
  FPgNum = 1;
  FPageNumber = 1;
  FPagesPrinted = 0;
  if (FOutputType == otNormal && FPrintTo) {
    FCanvas = &FPrintTo->QelCanvas();
    FPrintTo->SetCreateFile(FPageSetup->Destination() == destFile);
    FPrintTo->SetFileName(FQelFileName);
    FPrintTo->SetDescription(FDescription);
    FPrintTo->BeginDoc();
    if (FPrintTo->Destination() == adQelFile) Preview();
    if (FPrintTo->Destination() == adNoWhere) FPageCount = 0;
  }
  UpdateStatus(ssBegin);
}

void TWmrPage::Preview() {
  if (FPageSetup->Destination() != destScreen) return;
  if (OnPreview) {
    OnPreview(this);
    return;
  }
  if (CustomPreview) {
    CustomPreview(this);
    return;
  }
  // The viewer window belongs to the viewer layer, which installs its factory; without one the
  // recorded pages stay with the output job and are freed with it.
  TQelViewerLink* viewer = QelMakeViewer();
  if (!viewer) return;
  const TWmrPreviewSettings* settings = FPageSetup->PreviewSettings();
  // A viewer owned by the report's form goes with it; at design time the form is the designer's.
  if (settings->PreviewOwner() == poFormOwned && !InState(csDesigning) && Owner()) viewer->SetOwnerForm(Owner());
  if (settings->FormStyle() == pfsStayOnTop) viewer->SetStayOnTop(true);
  viewer->SetWindowState(settings->WindowState());
  viewer->SetZoom(settings->Zoom());
  SetQelViewer(viewer);
  FPrintTo->ShowInViewer(viewer);
  viewer->OnAbort = TNotifyEvent([this](TObject* sender) { AbortGeneration(sender); });
  viewer->SetGenerating(true);
  if (settings->ModalPreview() != mpModal) viewer->Show();
}

void TWmrPage::StartReport() {
  FFirstBorder = true;
  FPrintedHead = false;
  UpdateStatus(ssGenerating);
  if (!FDataIsFinished && FDetail) UpdateDataLevel(FDetail->Updatelevel());
  if (FHead) {
    FGroupPageState.Include(gpsPrintHead);
    try {
      PrintBandList(FHead, false);
    } catch (...) {
      FGroupPageState.Exclude(gpsPrintHead);
      throw;
    }
    FGroupPageState.Exclude(gpsPrintHead);
  }
  if (FPrintedHead) {
    // The report header keeps its page to itself.
    if (PrintOk()) ++FPagesPrinted;
    ++FPgNum;
    const bool ok = PrintOk();
    if (!FAbortPrinting) ++FPageNumber;
    Position(0, 0);
    if (!FAbortPrinting && FOutputType == otNormal && ok && FPrintTo && FPagesPrinted > 0) FPrintTo->NewPage();
    UpdateStatus(ssGenerating);
  }
  if (FAbortPrinting) return;
  FFirstNewPage = true;
  PrintOverLays(true);
  PrintBorder();
  if (FPageHead) {
    FGroupPageState.Include(gpsPrintPageHead);
    PrintBandList(FPageHead, false);
    FGroupPageState.Exclude(gpsPrintPageHead);
  }
  FLastPagePos = FyPos;
  PrintGroupHeads(0);
  if (FDetail) ReverseUpdateDataLevel(FDetail->Updatelevel());
  FGroupPageState.Include(gpsPrintDetail);
  FFirstTime = true;
  FPrinting = true;
  FInProcess = false;
}

void TWmrPage::EndReport() {
  FGroupPageState.Exclude(gpsPrintDetail);
  if (FAbortPrinting) return;
  PrintGroupFeet(0);
  if (FFoot) {
    FGroupPageState.Include(gpsPrintFoot);
    PrintBandList(FFoot, false);
    FGroupPageState.Exclude(gpsPrintFoot);
  }
  if (!FOmitLastPgFt) PrintPageFoot();
  PrintOverLays(false);
}

void TWmrPage::EndDoc() {
  FPageCount = FPageNumber;
  FPercentDone = 100;
  if (FOutputType == otRichText || !FPrintTo) {
    FCanvas = nullptr;
    return;
  }
  FPrintTo->EndPage();
  FPrintTo->EndDoc();
  const bool counting = FPrintTo->Destination() == adNoWhere;
  const TWmrDestination dest = FPageSetup->Destination();
  if (dest == destPrinter && !counting) {
    FAbortPrinting = false;
    FPageNumber = 1;
    FPercentDone = 0;
    std::unique_ptr<TQelQelFile> file = FPrintTo->ReleaseQelFile();
    if (file) {
      TQelPrinter printer;
      printer.OnStatus = TNotifyEvent([this](TObject* sender) { PrintingStatus(sender); });
      file->SendPages(&printer, 1, file->Pages().Count());
      if (!printer.ExceptionText().isEmpty() && FReport) FReport->SetExceptionText(printer.ExceptionText());
    }
  } else if (dest == destFile && !counting) {
    FPrintTo->ReleaseQelFile();
  } else if (dest == destScreen && !counting && (OnPreview || CustomPreview)) {
    // Kept past the job, which the run frees: the handler takes it from the page.
    FPreviewFile = FPrintTo->ReleaseQelFile();
  }
  if (TQelViewerLink* viewer = QelViewer()) {
    viewer->OnAbort.Clear();
    viewer->SetGenerating(false);
    viewer->UpdatePage();
    SetQelViewer(nullptr);
    // A modal viewer appears once the report is complete; the run goes on when it is closed.
    if (FPageSetup->PreviewSettings()->ModalPreview() == mpModal) viewer->ShowModal();
  }
  FCanvas = nullptr;
}

void TWmrPage::UnInitReport() {
  DataFinish();
  WmrStopVars(*this);
  ClearLists();
  // The document is written here; the data sources close even when writing it fails.
  std::exception_ptr failed;
  try {
    CloseRtf();
  } catch (...) {
    failed = std::current_exception();
  }
  if (FDataSourceManager) {
    if (FCloseDataSources)
      FDataSourceManager->CloseDataSources();
    else
      FDataSourceManager->ForgetDataSources();
  }
  if (failed) std::rethrow_exception(failed);
}

void TWmrPage::UpdateStatus(TWmrStatus status) {
  if (FReport) FReport->UpdateStatus(FPageNumber);
  if (FPrintTo && FPrintTo->Destination() == adNoWhere && status == ssPrinting) status = ssNoWhere;
  if (TQelViewerLink* viewer = QelViewer()) viewer->UpdatePage();
  if (OnUpdateStatus) {
    try {
      // Called through a copy: a handler may unhook the event from inside the call (the status
      // window does at the run's end), which would free the handler while it runs.
      const TWmrOnUpdateStatus handler = OnUpdateStatus;
      handler(this, status);
    } catch (...) {
      Application()->HandleException(this);
    }
  }
  if (OnUpdate) {
    try {
      OnUpdate(this);
    } catch (...) {
      Application()->HandleException(this);
    }
  }
}

void TWmrPage::PrintingStatus(TObject* sender) {
  auto* printer = dynamic_cast<TQelPrinter*>(sender);
  if (!printer) return;
  if (FAbortPrinting) printer->SetStopPrinting(true);
  if (FReport && FReport->CancelPrintJob()) printer->SetAbortPrinting(true);
  FPageNumber = printer->PageNumber();
  FPercentDone = FPageCount != 0 ? static_cast<Single>(FPageNumber) / FPageCount * 100 : 0;
  UpdateStatus(ssPrinting);
}

void TWmrPage::AbortGeneration(TObject*) {
  FAbortPrinting = true;
  OnUpdateStatus = {};
  OnUpdate = {};
  if (FPageSetup->Destination() == destScreen && FPrintTo) {
    FPrintTo->EndDoc();
    FPreviewFile = FPrintTo->ReleaseQelFile();
    FPrintTo->SetDestination(adNoWhere);
  }
  if (TQelViewerLink* viewer = QelViewer()) viewer->OnAbort.Clear();
  SetQelViewer(nullptr);
}

// ---- the main data -------------------------------------------------------------------------------

void TWmrPage::DataStart() {
  FSkipped = 0;
  FRecords = 0;
  FDataIsFinished = false;
  try {
    TDataSet* dataSet = DataSet();
    if (FDataRange == drAllRecords && !dataSet && !OnDataStart) {
      FDataIsFinished = true;
      throw Exception(LoadStr(WmrMsg::NoGroupPageDataSource));
    }
    if (OnDataStart) {
      OnDataStart(this);
    } else if (dataSet) {
      if (DataSource()) FDataSourceManager->ActivateDataSource(DataSource());
      else if (!dataSet->Active()) dataSet->Open();
      if (FDataRange == drAllRecords) {
        if (!FNoRecordCount) FRecords = DataSetRecordCount(dataSet);
        dataSet->First();
        if (dataSet->Eof()) FDataIsFinished = true;
      } else if (dataSet->IsEmpty()) {
        // No current record to print.
        FDataIsFinished = true;
      }
    }
    if (FDataRange == drSingleRecord && !FDataIsFinished) {
      FSkipped = 1;
      FRecords = 1;
      FDataIsFinished = !DoOnDataFilter();
      if (!FDataIsFinished) AfterDataSkip();
    } else if (FDataRange == drAllRecords && !FDataIsFinished) {
      if (DoOnDataFilter())
        AfterDataSkip();
      else
        DataSkip();
    }
  } catch (...) {
    Application()->HandleException(this);
    FDataIsFinished = true;
  }
}

bool TWmrPage::DoOnDataFilter() {
  if (!OnDataFilter) return true;
  bool result = false;
  OnDataFilter(this, result);
  return result;
}

void TWmrPage::DoSkip() {
  if (OnDataSkip) {
    OnDataSkip(this);
  } else if (TDataSet* dataSet = DataSet()) {
    dataSet->Next();
    if (dataSet->Eof()) FDataIsFinished = true;
  } else {
    FDataIsFinished = true;
  }
  ++FSkipped;
}

void TWmrPage::AfterDataSkip() { WmrCallShown(this, OnAfterDataSkip, this); }

void TWmrPage::DataSkip() {
  if (FDataRange == drSingleRecord) {
    FDataIsFinished = true;
  } else {
    try {
      DoSkip();
      while (!FDataIsFinished && !DoOnDataFilter()) DoSkip();
      if (!FDataIsFinished) AfterDataSkip();
    } catch (...) {
      Application()->HandleException(this);
      // A skip that fails would fail again on the same record: the walk ends here rather than
      // printing that record for ever.
      FDataIsFinished = true;
    }
  }
  Application()->ProcessMessages();
  if (FRecords > 0) {
    Single done = static_cast<Single>(FSkipped) / FRecords * 100;
    if (done >= 100) done = 99;
    FPercentDone = done;
  }
}

void TWmrPage::DataFinish() {
  FSkipped = FRecords;
  try {
    if (OnDataFinish) {
      OnDataFinish(this);
    } else if (TDataSet* dataSet = DataSet(); dataSet && FCloseDataSet) {
      dataSet->SetActive(false);
    }
  } catch (...) {
    Application()->HandleException(this);
  }
}

// ---- repeated bands on a new page ----------------------------------------------------------------

namespace {
bool Contains(const std::vector<TWmrBand*>& list, const TWmrBand* band) {
  return std::find(list.begin(), list.end(), band) != list.end();
}
} // namespace

void TWmrPage::PrintNewPageRepeats() {
  if (FGroupPageState.Contains(gpsPrintRepeats)) return;
  FGroupPageState.Include(gpsPrintRepeats);
  if (FBands)
    for (TWmrBand* b : *FBands) b->SetContinued(true);
  try {
    const Integer last = FGroups ? static_cast<Integer>(FGroups->size()) - 1 : -1;
    const bool inGroup = FAtGroupLevel >= 0 && FAtGroupLevel <= last;
    if (FGroupPageState.Contains(gpsPrintHead) && FHead) PrintRepeats(FHead);
    if (inGroup)
      for (Integer i = 0; i <= FAtGroupLevel; ++i)
        if (TWmrBand* h = (*FGroups)[i]->Header()) PrintRepeats(h);
    if (FGroupPageState.Contains(gpsPrintDetail) && FDetail) PrintRepeats(FDetail);
    if (inGroup && FGroupPageState.Contains(gpsPrintGroupFoot))
      for (Integer i = FAtGroupLevel; i >= 0; --i)
        if (TWmrBand* f = (*FGroups)[i]->Footer()) PrintRepeats(f);
    if (FGroupPageState.Contains(gpsPrintFoot) && FFoot) PrintRepeats(FFoot);
  } catch (...) {
    if (FBands)
      for (TWmrBand* b : *FBands) b->SetContinued(false);
    FGroupPageState.Exclude(gpsPrintRepeats);
    throw;
  }
  if (FBands)
    for (TWmrBand* b : *FBands) b->SetContinued(false);
  FGroupPageState.Exclude(gpsPrintRepeats);
}

void TWmrPage::PrintRepeats(TWmrBand* band) {
  if (dynamic_cast<TWmrSubDataBand*>(band) && !Contains(FPrintDataList, band)) return;
  const std::vector<TWmrBand*>* found = BandList(band);
  if (!found) return;
  const std::vector<TWmrBand*> list = *found;
  TWmrBand* innermost = FPrintList.empty() ? nullptr : FPrintList.back();
  // Printed already: its list is not in progress while another is, or it is in progress but not
  // innermost and no deeper band in progress comes before it in its list.
  bool printed = false;
  if (!FPrintList.empty()) {
    auto at = std::find(FPrintList.begin(), FPrintList.end(), band);
    if (at == FPrintList.end()) {
      printed = true;
    } else if (band != innermost) {
      printed = true;
      for (TWmrBand* m : list) {
        if (m == band) break;
        if (std::find(at + 1, FPrintList.end(), m) != FPrintList.end()) {
          printed = false;
          break;
        }
      }
    }
  }
  if (printed && band->NewPageRepeat()) {
    RepeatPrintBandList(band);
    return;
  }
  for (TWmrBand* m : list) {
    if (m != band) {
      if (m->NewPageRepeat())
        RepeatPrintBandList(m);
      else
        PrintRepeats(m);
    }
    if (m == innermost) break;
  }
}

void TWmrPage::RepeatPrintBandList(TWmrBand* band) {
  if (!FPrintList.empty() && FPrintList.back() == band) return;
  const std::vector<TWmrBand*>* found = BandList(band);
  if (!found) return;
  const std::vector<TWmrBand*> list = *found;
  if (auto* data = dynamic_cast<TWmrSubDataBand*>(band)) {
    RepeatSubDataBandList(data, list);
    return;
  }
  const bool own = !dynamic_cast<TWmrSubBand*>(band) && band->NewPageRepeat() && band != FDetail;
  if (own) AddUpdateBand(band);
  for (TWmrBand* m : list) {
    if (m == band) {
      if (band->NewPageRepeat()) RepeatPrintBand(band);
    } else {
      RepeatPrintBandList(m);
    }
  }
  if (own) CloseLevelTotals(band->Updatelevel());
}

// A repeated sub-data band walks its records again from the first.
void TWmrPage::RepeatSubDataBandList(TWmrSubDataBand* band, const std::vector<TWmrBand*>& list) {
  if (!band->NewPageRepeat()) {
    for (TWmrBand* m : list)
      if (m != band) RepeatPrintBandList(m);
    return;
  }
  TWmrBand *head, *foot;
  WmrDataHeadAndFoot(list, head, foot);
  TWmrLevel* level = band->Updatelevel();
  band->DataStart();
  if (band->DataIsFinished()) {
    ResetDataLevel(level);
    CloseLevelTotals(level);
    return;
  }
  if (head) {
    AddUpdateBand(band);
    RepeatPrintBandList(head);
    RemoveOneLevel(level);
    ReverseUpdateDataLevel(level);
  }
  // Each record's level entry leaves the list again after it printed: left in, every later page
  // break would apply the band's level once more for each of them and add to its totals again.
  do {
    AddUpdateBand(band);
    try {
      for (TWmrBand* m : list) {
        if (m == band) {
          CheckBandHeight(band);
          RepeatPrintBand(band);
        } else if (m != head && m != foot) {
          RepeatPrintBandList(m);
        }
      }
    } catch (...) {
      RemoveOneLevel(level);
      throw;
    }
    RemoveOneLevel(level);
    CloseLevelTotals(level);
    band->DataSkip();
  } while (!band->DataIsFinished() && !FAbortPrinting);
  if (foot) RepeatPrintBandList(foot);
}

void TWmrPage::RepeatPrintBand(TWmrBand* band) {
  if (!band->PrintOk()) return;
  if (band->Stretch()) {
    band->StartPrint();
    do {
      CheckHeight(0);
      const Integer space = FContinuous ? -1 : BottomLimit() - FyPos - FPFHeight;
      const bool fresh = FLastPagePos == FyPos;
      const Integer h = band->PrintHeight(this, space);
      FyPos += h;
      if (h == 0 && fresh) break;
      if (h == 0 && !band->EndPrint()) {
        const Integer before = FyPos;
        NewPage();
        if (FyPos == before && FLastPagePos != FyPos) break;
      }
    } while (!band->EndPrint());
    band->FinishedPrint();
    return;
  }
  CheckBandHeight(band);
  PrintBandOut(band);
  if (!FContinuous) FyPos += band->Height();
}

} // namespace qel
