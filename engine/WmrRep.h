#pragma once
// The report components: the report, its group page with the registries of everything placed on
// it, the bands and band kinds, the groups, and the band order the run walks.
#include "data/QelDS.h"
#include "data/WmrVar.h"
#include "engine/PSetup.h"
#include "engine/WmrRtf.h"
#include "output/QelFile.h"
#include "output/QelOut.h"
#include "output/QelTypes.h"
#include "output/WmrConst.h"
#include "output/WmrUtil.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/classes/Messages.h"
#include "platform/rtl/RtlLists.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qel {

class TQelOutput;
class TWmrReport;
class TWmrPage;
class TWmrGrouppage;
class TWmrBand;
class TWmrGroup;
class TWmrSubDataBand;
class TWmrBandHead;

// ---- registries ----------------------------------------------------------------------------------

// A registry list: made on its first insert, holding each item once, gone (nil) once empty.
template <class T> using TWmrRegistry = std::unique_ptr<std::vector<T*>>;

template <class T>
void WmrListInsert(TWmrRegistry<T>& list, T* item) {
  if (!list) list = std::make_unique<std::vector<T*>>();
  if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}

template <class T>
void WmrListRemove(TWmrRegistry<T>& list, T* item) {
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), item);
  if (it != list->end()) list->erase(it);
  if (list->empty()) list.reset();
}

template <class T>
bool WmrListHas(const TWmrRegistry<T>& list, const T* item) {
  return list && std::find(list->begin(), list->end(), item) != list->end();
}

// ---- shared enumerations -------------------------------------------------------------------------

enum TWmrBorderType { btNone, btSingle, btUnderLine, btSmall };
inline constexpr const char* WmrBorderTypeNames[] = {"btNone", "btSingle", "btUnderLine", "btSmall"};
inline constexpr TEnumInfo WmrBorderTypeInfo("TWmrBorderType", WmrBorderTypeNames);

inline constexpr TEnumInfo QelShadePercentInfo("TQelShadePercent", QelShadePercentNames);

enum TWmrOutputType { otNormal, otRichText };
inline constexpr const char* WmrOutputTypeNames[] = {"otNormal", "otRichText"};
inline constexpr TEnumInfo WmrOutputTypeInfo("TWmrOutputType", WmrOutputTypeNames);

enum TWmrDataRange { drAllRecords, drSingleRecord };
inline constexpr const char* WmrDataRangeNames[] = {"drAllRecords", "drSingleRecord"};
inline constexpr TEnumInfo WmrDataRangeInfo("TWmrDataRange", WmrDataRangeNames);

enum TWmrVersion { vQEL1_0 };

enum TWmrBandStateFlag { bsPrinting };
using TWmrBandState = TSet<TWmrBandStateFlag>;

enum TWmrPageStateFlag { psArrangeBands, psUpdateVarList, psInsertBand };
using TWmrPageState = TSet<TWmrPageStateFlag>;

enum TWmrGroupPageStateFlag {
  gpsPrintHead, gpsPrintPageHead, gpsPrintDetail, gpsPrintPageFoot, gpsPrintFoot, gpsPrintRepeats,
  gpsPrintGroupHead, gpsPrintGroupFoot, gpsPrintOverLays
};
using TWmrGroupPageState = TSet<TWmrGroupPageStateFlag>;

enum TWmrStatus { ssBegin, ssEnd, ssPrinting, ssNoWhere, ssGenerating };

// Design-time messages of the report components and the design tools.
constexpr Cardinal WM_WMRUPDATEVARLIST = WM_USER + 0;
// The data control center's own use of the same number, on its window.
constexpr Cardinal WM_QELREFRESHVARLISTS = WM_USER + 0;
constexpr Cardinal WM_WMRUPDATEPAGEMANAGER = WM_USER + 1;
constexpr Cardinal WM_WMRSETDATALISTS = WM_USER + 2;
constexpr Cardinal WM_WMRCREATEPAGE = WM_USER + 3;
constexpr Cardinal WM_WMRADDBANDS = WM_USER + 4;
constexpr Cardinal WM_WMRSELECTGROUPPAGE = WM_USER + 5;
constexpr Cardinal WM_WMRDATACONTROL = WM_USER + 8;
constexpr Cardinal WM_WMRDATAUPDATEVARS = WM_USER + 9;
constexpr Cardinal WM_WMRVARCHANGED = WM_USER + 10;
constexpr Cardinal WM_WMRRUNOVERREPORT = WM_USER + 11;
constexpr Cardinal WM_WMRRUNDIAGREPORT = WM_USER + 12;
constexpr Cardinal WM_WMRLABEL = WM_USER + 13;
constexpr Cardinal WM_WMRNOCOPYREPORT = WM_USER + 14;

// Shown when repeat is asked of a sub-data band while it is designed.
inline const char* const WmrNoSubDataRepeat = "Look in the help on how to set repeat on a subdata band.";

// ---- events and hooks ----------------------------------------------------------------------------

using TWmrPromptPrintEvent = TMethod<TWmrPage*, bool&>;
using TWmrReportPrintEvent = TMethod<TWmrReport*>;
using TWmrOnUpdateStatus = TMethod<TWmrPage*, TWmrStatus>;
using TWmrOnNewPage = TMethod<TWmrPage*>;
using TWmrOnBeforeNewPage = TMethod<TWmrPage*, bool&>;
using TWmrPageAfterSkipEvent = TMethod<TWmrPage*>;
using TWmrBandAfterSkipEvent = TMethod<TWmrSubDataBand*>;
using TWmrDataFilterEvent = TMethod<TObject*, bool&>;
using TWmrPrintWhenEvent = TMethod<TWmrBand*, bool&>;
using TWmrBandPrintEvent = TMethod<TWmrBand*>;

using TWmrOverrideEvent = std::function<void(TWmrPage* page)>;
using TWmrOverridePromptEvent = std::function<void(TWmrPage* page, bool& result)>;
using TWmrDesignCreate = std::function<void(TWmrReport* report)>;

// Procedure variables an application may set; empty until it does.
extern TWmrOverrideEvent CustomPreview;
extern TWmrOverridePromptEvent CustomPrompt;
extern TWmrOverrideEvent CustomStatus;
// Set by the design package; the report calls it while it is being designed.
extern TWmrDesignCreate WmrDesignCreate;

// What a band asks of the labels on it. The label base class implements it; the band's label
// registry holds the label controls.
class TWmrBandLabel {
public:
  virtual void Print(TWmrPage* page, Integer space) = 0;
  virtual void StartPrint() = 0;
  virtual Integer SpendHeight(TWmrPage* page, Integer space) = 0;
  virtual Integer PrintHeight(TWmrPage* page, Integer space, Integer taken) = 0;
  virtual bool EndPrint() const = 0;
  // Rich-text output: the tab stops, then the text, of one row of the band's paragraphs.
  virtual void PrintTab(TWmrPage* page, TWmrRtfFile& rtf, Integer row) = 0;
  virtual void PrintRtf(TWmrPage* page, TWmrRtfFile& rtf, Integer row) = 0;
  // The label's anchor relative to the band, in layout pixels; the band writes labels in its order.
  virtual Integer GetTabPos() const = 0;

protected:
  ~TWmrBandLabel() = default;
};

// ---- designer object -----------------------------------------------------------------------------

// What the report asks of the design tools while it is designed. This base does nothing; the
// design package gives each designed report its own (through WmrDesignCreate).
class TWmrRptDsgn {
public:
  virtual ~TWmrRptDsgn() = default;
  virtual void RepositionButtons() {}
  virtual void SetMinMax() {}
  virtual void CreatePageManager() {}
  virtual void RedrawRuler() {}
  virtual void RulerXY(Integer x, Integer y) { (void)x; (void)y; }
  virtual void RulerUpdate() {}
  virtual void RulerInvalid() {}
  virtual bool WmrDropOK(TObject* source) { (void)source; return false; }
  virtual void WmrDroplabels(TObject* source, TObject* sender, Integer x, Integer y) {
    (void)source; (void)sender; (void)x; (void)y;
  }
};

// ---- report --------------------------------------------------------------------------------------

class TWmrReport : public TScrollBox {
  QEL_CLASS(TWmrReport, TScrollBox)
public:
  explicit TWmrReport(TComponent* owner);

  bool Minimized() const { return FMinimized; }
  void SetMinimized(bool value);
  bool Prompt() const { return FPrompt; }
  void SetPrompt(bool value) { FPrompt = value; }
  bool AutoRun() const { return FAutoRun; }
  void SetAutoRun(bool value) { FAutoRun = value; }
  bool SuppressStatus() const { return FSuppressStatus; }
  void SetSuppressStatus(bool value) { FSuppressStatus = value; }
  bool DesignPreview() const { return FDesignPreview; }
  void SetDesignPreview(bool value) { FDesignPreview = value; }
  bool CancelPrintJob() const { return FCancelPrintJob; }
  void SetCancelPrintJob(bool value) { FCancelPrintJob = value; }
  bool Printing() const { return FPrinting; }
  const QString& ExceptionText() const { return FExceptionText; }

  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInchR(Integer value);
  Integer STop() const { return FSTop; }
  void SetSTop(Integer v) { FSTop = v; }
  Integer SLeft() const { return FSLeft; }
  void SetSLeft(Integer v) { FSLeft = v; }
  Integer SWidth() const { return FSWidth; }
  void SetSWidth(Integer v) { FSWidth = v; }
  Integer SHeight() const { return FSHeight; }
  void SetSHeight(Integer v) { FSHeight = v; }
  Integer MTop() const { return FMTop; }
  void SetMTop(Integer v) { FMTop = v; }
  Integer MLeft() const { return FMLeft; }
  void SetMLeft(Integer v) { FMLeft = v; }
  TAlign SAlign() const { return FSAlign; }
  void SetSAlign(TAlign v) { FSAlign = v; }
  TWmrVersion Version() const { return FVersion; }

  // nullptr while the report has no page.
  const std::vector<TWmrPage*>* Pages() const { return FPages.get(); }
  TWmrPage* Page() const { return FPage; }
  void InsertPage(TWmrPage* page);
  void RemovePage(TWmrPage* page);
  // Makes the report's page (a group page owned by the report's owner).
  TWmrGrouppage* ToolAddPage(TObject* sender = nullptr);

  bool GetAllowDelete() const;
  bool OkDelete() const { return GetAllowDelete(); }
  void SetParent(TWinControl* parent) override;

  // The run: Run drives InitReport, then ProcessReport until the run has ended.
  void Run();
  void AbortReport();
  bool InitReport();
  void ProcessReport();
  void Process();
  void EndReport();
  virtual bool PromptPrint(TWmrPage* page);
  virtual void BeforePrint();
  virtual void AfterPrint();
  void UpdateStatus(Integer pageNumber);
  Integer Pass() const { return FPass; }
  Integer PassCount() const { return FPassCount; }
  TWmrGrouppage* GroupPage() const { return FGroupPage; }
  // Kept by the page when the printer playback reports an error; Run raises it.
  void SetExceptionText(const QString& text) { FExceptionText = text; }

  TWmrPromptPrintEvent OnPromptPrint;
  TWmrReportPrintEvent OnBeforePrint;
  TWmrReportPrintEvent OnAfterPrint;

  // ---- design surface ----
  // The design tools of this report; nullptr at run time. The report owns it and lets it go
  // first when it is freed, before its child controls.
  TWmrRptDsgn* RepDesign() const { return FRepDesign.get(); }
  void SetRepDesign(std::unique_ptr<TWmrRptDsgn> design) { FRepDesign = std::move(design); }
  void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
  // Places the page, the speed buttons and the rulers again.
  void PositionButtons();
  void Redraw();
  bool Destroying() const { return FQelDestroying; }

protected:
  void NoVisibleChange(TMessage& message);
  void WmrCreatePage(TMessage& message);
  // Refuses a copied report: empties the clipboard and raises.
  void NoCopyReport(TMessage& message);
  void Destroy() override;
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;
  void Loaded() override;
  void ChangeScale(Integer multiplier, Integer divider) override;

private:
  TWmrRegistry<TWmrPage> FPages;
  TWmrPage* FPage = nullptr;
  bool FPrompt = true;
  bool FAutoRun = false;
  Integer FSTop = 0, FSLeft = 0, FSWidth = 800, FSHeight = 400;
  Integer FMTop = 0, FMLeft = 0;
  TAlign FSAlign = alNone;
  bool FMinimized = false;
  TWmrVersion FVersion = vQEL1_0;
  bool FCancelPrintJob = false;
  bool FDesignPreview = false;
  bool FSuppressStatus = false;
  bool FPrinting = false;
  QString FExceptionText;
  bool FQelDestroying = false;
  Integer FPixelsPerInch = DefaultPixelsPerInch;
  TWmrGrouppage* FGroupPage = nullptr;
  bool FSavePrompt = true;
  std::unique_ptr<TWmrPageSetup> FSaveSetup;
  std::unique_ptr<TQelOutput> FPrintTo;
  Integer FPassCount = 1;
  Integer FPass = 0;
  std::unique_ptr<TWmrRptDsgn> FRepDesign;
};

// ---- page ----------------------------------------------------------------------------------------

class TWmrPage : public TScrollBox, public TWmrVarHost {
  QEL_CLASS(TWmrPage, TScrollBox)
public:
  explicit TWmrPage(TComponent* owner);
  ~TWmrPage() override;

  TWmrReport* Report() const { return FReport; }
  void SetReport(TWmrReport* report) { FReport = report; }
  TWmrPageSetup* PageSetup() const { return FPageSetup.get(); }

  // Registries: nullptr while empty.
  const std::vector<TControl*>* Labels() const { return FLabels.get(); }
  const std::vector<TControl*>* VarList() const override { return FVars.get(); }
  const std::vector<TControl*>* TotalVars() const override { return FTotalVars.get(); }
  const std::vector<TWmrBand*>* Bands() const { return FBands.get(); }
  const std::vector<TWmrLevel*>* Levels() const override { return FLevels.get(); }
  const std::vector<TWmrGroup*>* Groups() const { return FGroups.get(); }
  const std::vector<TControl*>* DataSourceList() const { return FDataSourceList.get(); }
  // A list for the application's own use; the engine neither fills nor reads it.
  std::vector<TObject*>& Grouplist() { return FGroupList; }
  const std::vector<TWmrBand*>* SubBands() const { return FSubBands.get(); }
  const std::vector<TWmrBand*>* SubDataBands() const { return FSubDataBands.get(); }
  const std::vector<TWmrBand*>* DataHFBands() const { return FDataHFBands.get(); }
  const std::vector<TWmrBand*>* OverLayBands() const { return FOverLayBands.get(); }

  void InsertLabel(TControl* label);
  void RemoveLabel(TControl* label);
  void InsertVar(TControl* var, bool isTotal) override;
  void RemoveVar(TControl* var) override;
  void InsertLevel(TWmrLevel* level) override;
  void RemoveLevel(TWmrLevel* level) override;
  virtual void InsertBand(TWmrBand* band);
  virtual void RemoveBand(TWmrBand* band);
  virtual void InsertGroup(TWmrGroup* group);
  virtual void RemoveGroup(TWmrGroup* group);
  void InsertDataSourceGuide(TControl* guide) override;
  void RemoveDataSourceGuide(TControl* guide) override;
  void InsertSubBand(TWmrBand* band);
  void RemoveSubBand(TWmrBand* band);
  void InsertSubDataBand(TWmrBand* band);
  void RemoveSubDataBand(TWmrBand* band);
  void InsertDataHFBand(TWmrBand* band);
  void RemoveDataHFBand(TWmrBand* band);
  void InsertOverLayBand(TWmrBand* band);
  void RemoveOverLayBand(TWmrBand* band);

  // The five main bands.
  TWmrBand* Head() const { return FHead; }
  void SetHead(TWmrBand* b) { FHead = b; }
  TWmrBand* Foot() const { return FFoot; }
  void SetFoot(TWmrBand* b) { FFoot = b; }
  TWmrBand* Detail() const { return FDetail; }
  void SetDetail(TWmrBand* b) { FDetail = b; }
  TWmrBand* PageHead() const { return FPageHead; }
  void SetPageHead(TWmrBand* b) { FPageHead = b; }
  TWmrBand* PageFoot() const { return FPageFoot; }
  void SetPageFoot(TWmrBand* b) { FPageFoot = b; }

  // Band order and the band lists of a run.
  virtual void OrderBands();
  void AddSubBand(TWmrBand* band, std::vector<TWmrBand*>& bandList);
  void AddBand(TWmrBand* band, std::vector<TWmrBand*>& bandList);
  void MakeList();
  void MakeBandList(TWmrBand* band);
  // Frees the band lists of a run.
  void ClearLists();
  using TBandLists = std::vector<std::vector<TWmrBand*>>;
  const TBandLists* PageList() const { return FPageList.get(); }
  const std::vector<TWmrBand*>& MainList() const { return FMainList; }
  const std::vector<TWmrBand*>& OverLayList() const { return FOverLayList; }
  // nullptr when the band has no list in this run.
  const std::vector<TWmrBand*>* BandList(const TWmrBand* band) const;
  Integer GetBandListHeight(TWmrBand* band) const;
  void BandListSaveNewPage(TWmrBand* band, bool restore);

  void DeleteAllGroups();
  void SafeDelete();
  bool GetAllowDelete() const;
  bool OkDelete() const { return GetAllowDelete(); }
  bool AllowDelete() const { return FAllowDelete; }
  void SetAllowDelete(bool value) { FAllowDelete = value; }
  void SetParent(TWinControl* parent) override;

  const QString& PageName() const { return FPageName; }
  virtual void SetPageName(const QString& value) { FPageName = value; }
  Integer Order() const { return FOrder; }
  virtual void SetOrder(Integer value);
  TWmrPageState PageState() const { return FPageState; }
  void SetPageState(TWmrPageState value) { FPageState = value; }

  Integer PixelsPerInch() const;
  TWmrUnits Units() const { return FPageSetup->Units(); }
  Integer PageWidth() const;
  Integer PageHeight() const;
  // The next band prints at (x, y) of the printable area.
  void Position(Integer x, Integer y);
  // Drawing relative to the current position, on pages inside the print range only.
  void MoveTo(Integer x, Integer y);
  void LineTo(Integer x, Integer y);
  void FillRect(const RECT& rect);
  Integer LeftMarginPixels() const;
  Integer TopMarginPixels() const;
  Integer XPos() const { return FxPos; }
  void SetXPos(Integer v) { FxPos = v; }
  Integer YPos() const { return FyPos; }
  void SetYPos(Integer v) { FyPos = v; }
  Integer LastPagePos() const { return FLastPagePos; }
  void SetLastPagePos(Integer v) { FLastPagePos = v; }
  TDateTime StartDateTime() const { return FStartDateTime; }
  TWmrGroupPageState GroupPageState() const { return FGroupPageState; }
  void SetGroupPageState(TWmrGroupPageState v) { FGroupPageState = v; }

  bool TwoPass() const { return FTwoPass; }
  void SetTwoPass(bool v) { FTwoPass = v; }
  bool ClipLabels() const { return FClipLabels; }
  void SetClipLabels(bool v) { FClipLabels = v; }
  TWmrBorderType BorderType() const { return FBorderType; }
  void SetBorderType(TWmrBorderType v) { FBorderType = v; }
  TWmrOutputType OutputType() const { return FOutputType; }
  void SetOutputType(TWmrOutputType v) { FOutputType = v; }
  // The output job the labels draw on while the page prints; nullptr otherwise.
  TQelOutput* PrintTo() const { return FPrintTo; }
  void SetPrintTo(TQelOutput* v) { FPrintTo = v; }
  const QString& QelFileName() const { return FQelFileName; }
  void SetQelFileName(const QString& v) { FQelFileName = v; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& v) { FDescription = v; }
  bool CloseDataSet() const { return FCloseDataSet; }
  void SetCloseDataSet(bool v) { FCloseDataSet = v; }
  TWmrDataRange DataRange() const { return FDataRange; }
  void SetDataRange(TWmrDataRange v) { FDataRange = v; }
  bool OmitLastPgFt() const { return FOmitLastPgFt; }
  void SetOmitLastPgFt(bool v) { FOmitLastPgFt = v; }
  const QString& RtfFile() const { return FRtfFile; }
  void SetRtfFile(const QString& v) { FRtfFile = v; }
  // The folder a relative RtfFile (or the default name) is resolved against; when empty, the
  // working directory at the start of the run.
  const QString& RtfFolder() const { return FRtfFolder; }
  void SetRtfFolder(const QString& v) { FRtfFolder = v; }
  // The document of a rich-text run while it runs; nullptr otherwise.
  TWmrRtfFile* Rtf() const { return FRtf.get(); }
  bool CloseDataSources() const { return FCloseDataSources; }
  void SetCloseDataSources(bool v) { FCloseDataSources = v; }
  bool NoDataQuit() const { return FNoDataQuit; }
  void SetNoDataQuit(bool v) { FNoDataQuit = v; }
  bool NoRecordCount() const { return FNoRecordCount; }
  void SetNoRecordCount(bool v) { FNoRecordCount = v; }
  bool GroupPageBreaks() const { return FGroupPageBreaks; }
  void SetGroupPageBreaks(bool v) { FGroupPageBreaks = v; }
  TStringList* NoDsgList() const { return FNoDsgList.get(); }
  // The band manager window of this page, when one is open.
  TComponent* PageManager() const { return FPageManager; }
  void SetPageManager(TComponent* manager) { FPageManager = manager; }
  // Asks the band manager to show the page's current structure.
  void UpdatePageManager() override;
  void Redraw() override;
  TWmrLevel* DetailLevel() const override;
  TWmrLevel* HeadLevel() const override;
  TWmrLevel* PageHeadLevel() const override;
  TQelDataSourceManager* DataSourceManager() const override { return FDataSourceManager.get(); }

  // Whether anything on the page refers to the variable: a label (through any of its published
  // references), a total variable totalling it, or a group breaking on it.
  bool VarUsed(const TWmrVar* var) const;

  // The page's main data: the data source's dataset, else the dataset set in code.
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* source) { FDataLink->SetDataSource(source); }
  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* dataSet) { FDataSet = dataSet; }
  TDataLink* DataLink() const { return FDataLink.get(); }

  // ---- a pass and its detail steps ----
  // The output's canvas while a pass records; nullptr otherwise.
  TQelCanvas* Canvas() const { return FCanvas; }
  Integer PageNumber() const { return FPageNumber; }
  Integer PagesPrinted() const { return FPagesPrinted; }
  Integer PageCount() const { return FPageCount; }
  Single PercentDone() const { return FPercentDone; }
  bool AbortPrinting() const { return FAbortPrinting; }
  void SetAbortPrinting(bool v) { FAbortPrinting = v; }
  bool Printing() const { return FPrinting; }
  bool DataIsFinished() const { return FDataIsFinished; }
  void SetDataIsFinished(bool v) { FDataIsFinished = v; }
  Integer Records() const { return FRecords; }
  Integer Skipped() const { return FSkipped; }
  bool Continuous() const { return FContinuous; }
  Integer AtGroupLevel() const { return FAtGroupLevel; }
  Integer PFHeight() const { return FPFHeight; }
  bool FirstNewPage() const { return FFirstNewPage; }
  const std::vector<TWmrLevel*>& UpdateBandLevelList() const { return FUpdateBandLevelList; }

  void PageStart();
  void PageEnd();
  bool InitReport();
  void BeginDoc();
  void StartReport();
  void EndReport();
  void EndDoc();
  void UnInitReport();
  virtual void UpdateStatus(TWmrStatus status);
  void Process();
  void PrintBandList(TWmrBand* band, bool pageFootBand);
  void PrintSubDataBandList(TWmrSubDataBand* band, const std::vector<TWmrBand*>& list, bool pageFootBand);
  void RepeatSubDataBandList(TWmrSubDataBand* band, const std::vector<TWmrBand*>& list);
  void PrintBand(TWmrBand* band, bool pageFootBand);
  void CheckHeight(Integer n);
  void CheckBandHeight(TWmrBand* band);
  virtual void NewPage();
  virtual void PrintPageFoot();
  virtual void PrintOverLays(bool first);
  void PrintBorder();
  void PrintNewPageRepeats();
  void PrintRepeats(TWmrBand* band);
  void RepeatPrintBandList(TWmrBand* band);
  void RepeatPrintBand(TWmrBand* band);
  void PrintingStatus(TObject* sender);
  void AbortGeneration(TObject* sender);
  void Preview();
  // The viewer of a screen run while the page still talks to it; nullptr once it has closed.
  TQelViewerLink* QelViewer() const { return FQelViewerAlive.expired() ? nullptr : FQelViewer; }
  // The pages a screen run recorded for an OnPreview or CustomPreview handler: while the pass
  // records they are the output job's QelFile (to show, not to keep); once the pass has ended the
  // handler takes them here.
  std::unique_ptr<TQelQelFile> TakePreviewFile() { return std::move(FPreviewFile); }
  void SetQelViewer(TQelViewerLink* viewer) {
    FQelViewer = viewer;
    FQelViewerAlive = viewer ? viewer->Alive() : std::weak_ptr<void>();
  }
  void PrintGroupHeads(Integer from);
  void PrintGroupFeet(Integer downTo);
  bool GetPrintOk();
  bool PrintOk() { return GetPrintOk(); }
  Integer GetPageFootHeight() const;
  // Page height plus the top margin in pixels: no band may reach it.
  Integer BottomLimit() const;
  virtual void AddUpdateBand(TWmrBand* band);
  virtual void UpdateVars(TWmrLevel* level);
  void VarMarkUpdate(TWmrLevel* level, TWmrUpdateMode mode);
  void UpdateDataLevel(TWmrLevel* level);
  void ResetDataLevel(TWmrLevel* level);
  void ReverseUpdateDataLevel(TWmrLevel* level);
  void ResetTotalLevel(TWmrLevel* level);
  // Refreshes every variable of the page (for applications; a run refreshes by level).
  void UpdateData();
  void DataStart();
  void DataSkip();
  void DataFinish();
  bool DoOnDataFilter();
  void DoSkip();
  void AfterDataSkip();

  // ---- design surface ----
  // The head strips of Bands, at the same indexes (empty at run time).
  std::vector<TWmrBandHead*> BandHeads() const;
  // The strip of band, or nullptr.
  TWmrBandHead* BandHeadOf(const TWmrBand* band) const;
  // With a parent the page sits at (35, 55) and takes the report's size less 55 x 75.
  void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
  // Stacks the bands and their strips from the scroll position down (at least five bands).
  virtual void ArrangeBands();
  virtual void PaintArrow(TObject* sender);
  virtual void FlipVisible(TObject* sender);
  void FlipNewPage(TObject* sender);
  void FlipNewPageRepeat(TObject* sender);
  void FlipStretch(TObject* sender);
  // Hides the check boxes that mean nothing for a band's role.
  void SetBandLabels();
  // Every strip's check boxes from its band's flags.
  void SetBandChecks();
  // The five main bands with their levels.
  void AddMainBands();
  // Tells the form's designer that the form changed.
  void DesignerModified();

  // ---- design-time upkeep of variables and data-source guides ----
  void PostUpdateVarlist() override;
  virtual void UpdateVarList();
  virtual void AddDataSource(TDataSource* source);
  void UpdateDataLists();
  void VarChanged() override;
  // Every data source the designer knows on the form, and their names at the same indexes.
  const std::vector<TDataSource*>& FullDSList() const { return FFullDSList; }
  std::vector<TDataSource*>& FullDSList() { return FFullDSList; }
  TStringList* FullDSNames() const { return FFullDSNames.get(); }
  bool LetUpdateDataList() const { return FLetUpdateDataList; }
  void SetLetUpdateDataList(bool value) { FLetUpdateDataList = value; }
  bool InUpdateDataLists() const { return FInUpdateDataLists; }
  // The guide of the data source known under fullName (any letter case), or nullptr.
  TWmrDataSourceGuide* GetDataSourceGuide(const QString& fullName) const;

  TNotifyEvent OnPreview;
  TWmrOnUpdateStatus OnUpdateStatus;
  TNotifyEvent OnUpdate;
  TNotifyEvent OnDataStart;
  TNotifyEvent OnDataSkip;
  TNotifyEvent OnDataFinish;
  TWmrDataFilterEvent OnDataFilter;
  TNotifyEvent OnNoData;
  TWmrOnNewPage OnNewPage;
  TWmrOnBeforeNewPage OnBeforeNewPage;
  TWmrPageAfterSkipEvent OnAfterDataSkip;

protected:
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;
  void Destroy() override;
  void Loaded() override;
  void WMSize(TMessage& message);
  void WMHScroll(TMessage& message);
  void WMVScroll(TMessage& message);
  void WMRAddBands(TMessage& message);
  void GPUpdateVarList(TMessage& message);

private:
  // Design time: the band's strip is made or freed with its registration.
  void MakeBandHead(TWmrBand* band);
  void FreeBandHead(TWmrBand* band);
  void DesignLoaded();
  TWmrBand* BandOfStrip(TObject* checkBox) const;
  void ForgetBandHead(TWmrBandHead* head);
  // A freed data source leaves the designer's list (and its name with it).
  void ForgetFullDataSource(TDataSource* source);
  friend class TWmrBandHead;

  std::vector<TWmrBandHead*> FBandHeads;
  std::vector<TDataSource*> FFullDSList;
  std::unique_ptr<TStringList> FFullDSNames = std::make_unique<TStringList>();
  bool FLetUpdateDataList = true;
  bool FInUpdateDataLists = false;

  std::vector<TWmrBand*> TakeOrdered(std::vector<TWmrBand*> candidates, bool lastOfEquals);
  void AddTree(TWmrBand* band, std::vector<TWmrBand*>& bandList);

  TWmrReport* FReport = nullptr;
  TWmrRegistry<TControl> FLabels;
  TWmrRegistry<TControl> FVars;
  TWmrRegistry<TControl> FTotalVars;
  TWmrRegistry<TWmrBand> FBands;
  TWmrRegistry<TWmrLevel> FLevels;
  TWmrRegistry<TWmrGroup> FGroups;
  std::vector<TObject*> FGroupList;
  TWmrRegistry<TControl> FDataSourceList;
  TWmrRegistry<TWmrBand> FSubBands;
  TWmrRegistry<TWmrBand> FSubDataBands;
  TWmrRegistry<TWmrBand> FDataHFBands;
  TWmrRegistry<TWmrBand> FOverLayBands;
  TWmrBand* FDetail = nullptr;
  TWmrBand* FHead = nullptr;
  TWmrBand* FFoot = nullptr;
  TWmrBand* FPageHead = nullptr;
  TWmrBand* FPageFoot = nullptr;
  std::unique_ptr<TWmrPageSetup> FPageSetup;
  std::unique_ptr<TStringList> FNoDsgList;
  std::unique_ptr<TDataLink> FDataLink;
  TDataSet* FDataSet = nullptr;
  std::unique_ptr<TQelDataSourceManager> FDataSourceManager;
  std::unique_ptr<TBandLists> FPageList;
  std::vector<TWmrBand*> FMainList;
  std::vector<TWmrBand*> FOverLayList;
  // Bands already placed while the band order or the band lists are built: a band chain that
  // loops back on itself is walked once.
  std::vector<TWmrBand*> FPlaced;
  TComponent* FPageManager = nullptr;
  Integer FxPos = 0, FyPos = 0;
  Integer FLastPagePos = 0;
  bool FAllowDelete = false;
  bool FClipLabels = false;
  QString FPageName;
  Integer FOrder = 0;
  TDateTime FStartDateTime = 0;
  TWmrPageState FPageState;
  TWmrGroupPageState FGroupPageState;
  TWmrBorderType FBorderType = btNone;
  TWmrOutputType FOutputType = otNormal;
  TQelOutput* FPrintTo = nullptr;
  bool FTwoPass = false;
  QString FQelFileName;
  QString FDescription;
  bool FCloseDataSet = false;
  TWmrDataRange FDataRange = drAllRecords;
  bool FOmitLastPgFt = false;
  QString FRtfFile;
  QString FRtfFolder;
  std::unique_ptr<TWmrRtfFile> FRtf;
  bool FCloseDataSources = true;
  bool FNoDataQuit = false;
  bool FNoRecordCount = false;
  bool FGroupPageBreaks = false;

  void RemoveOneLevel(TWmrLevel* level);
  void CloseLevelTotals(TWmrLevel* level);
  // The document of a rich-text run: made at the run's start, written and freed at its end.
  void OpenRtf();
  void CloseRtf();
  // A band printed on the page or into the run's document.
  void PrintBandOut(TWmrBand* band);
  TQelCanvas* FCanvas = nullptr;
  TQelViewerLink* FQelViewer = nullptr;
  std::weak_ptr<void> FQelViewerAlive;
  std::unique_ptr<TQelQelFile> FPreviewFile;
  Integer FPageNumber = 0, FPagesPrinted = 0, FPgNum = 0, FPageCount = 0;
  Single FPercentDone = 0;
  TWmrUnits FSaveUnits = unitInches;
  bool FContinuous = false;
  Integer FAtGroupLevel = -1;
  bool FFirstNewPage = true, FFirstBorder = true, FPrintedHead = false;
  bool FAbortPrinting = false, FPrinting = false, FFirstTime = false, FInProcess = false;
  Integer FPFHeight = 0;
  bool FDataIsFinished = false;
  Integer FRecords = 0, FSkipped = 0;
  std::vector<TWmrBand*> FPrintList;
  std::vector<TWmrBand*> FPrintDataList;
  std::vector<TWmrLevel*> FUpdateBandLevelList;
};

// The class that is created for a report; the band kinds, groups and guides sit only on it.
class TWmrGrouppage : public TWmrPage {
  QEL_CLASS(TWmrGrouppage, TWmrPage)
public:
  explicit TWmrGrouppage(TComponent* owner) : TWmrPage(owner) {}
  bool IsGroupPage() const override { return true; }
};

// ---- bands ---------------------------------------------------------------------------------------

// Room a band demands below it before it starts: another band's height times a count, plus a
// number of pixels.
class TWmrReserveSpace : public TPersistent {
  QEL_CLASS(TWmrReserveSpace, TPersistent)
public:
  explicit TWmrReserveSpace(TWmrBand* owner) : FOwner(owner) {}
  TWmrBand* Owner() const { return FOwner; }
  TWmrBand* Band() const { return FBand; }
  void SetBand(TWmrBand* band) { FBand = band; }
  Integer BandCount() const { return FBandCount; }
  void SetBandCount(Integer v) { FBandCount = v; }
  Integer Space() const { return FSpace; }
  void SetSpace(Integer v) { FSpace = v; }
  Integer Reserve() const;

private:
  TWmrBand* FOwner;
  TWmrBand* FBand = nullptr;
  Integer FBandCount = 1;
  Integer FSpace = 0;
};

class TWmrBand : public TCustomPanel {
  QEL_CLASS(TWmrBand, TCustomPanel)
public:
  explicit TWmrBand(TComponent* owner);
  ~TWmrBand() override;

  TWmrPage* Page() const { return FPage; }
  // The page's parent as a report; raises when the page sits on anything else.
  TWmrReport* Report() const;
  const std::vector<TControl*>* Labels() const { return FLabels.get(); }
  void InsertLabel(TControl* label);
  void RemoveLabel(TControl* label);

  // Whether the band prints; the control itself stays visible while it is designed.
  bool PrintVisible() const { return FVisible; }
  virtual void SetVisible(bool value) override;
  bool Stretch() const { return FStretch; }
  virtual void SetStretch(bool value);
  bool NewPage() const { return FNewPage; }
  virtual void SetNewPage(bool value);
  bool NewPageRepeat() const { return FNewPageRepeat; }
  virtual void SetNewPageRepeat(bool value);
  bool KeepTogether() const { return FKeepTogether; }
  void SetKeepTogether(bool v) { FKeepTogether = v; }
  TWmrBorderType BorderType() const { return FBorderType; }
  virtual void SetBorderType(TWmrBorderType value);
  TQelShadePercent Shade() const { return FShade; }
  virtual void SetShade(TQelShadePercent value);
  const QString& BandName() const { return FBandName; }
  void SetBandName(const QString& value);
  TWmrLevel* Updatelevel() const { return FUpdateLevel; }
  void SetUpdatelevel(TWmrLevel* level) { FUpdateLevel = level; }
  TWmrReserveSpace* ReserveSpace() const { return FReserveSpace.get(); }
  Integer Order() const { return FOrder; }
  virtual void SetOrder(Integer value);
  // Without anything else (the band order renumbers this way).
  void SetOrderDirect(Integer value) { FOrder = value; }
  TWmrBand* Band() const { return FBand; }
  void SetBand(TWmrBand* band) { FBand = band; }
  virtual TWmrBand* GetMainBand();
  TWmrBand* MainBand() { return GetMainBand(); }

  Integer ListPos() const { return FListPos; }
  void SetListPos(Integer v) { FListPos = v; }
  bool SaveNewPage() const { return FSaveNewPage; }
  void SetSaveNewPage(bool v) { FSaveNewPage = v; }
  void SetNewPageDirect(bool v) { FNewPage = v; }
  bool EndPrint() const { return FEndPrint; }
  void SetEndPrint(bool v) { FEndPrint = v; }
  bool FirstPass() const { return FFirstPass; }
  bool Continued() const { return FContinued; }
  void SetContinued(bool v) { FContinued = v; }
  TWmrBandState BandState() const { return FBandState; }

  bool GetAllowDelete() const;
  bool OkDelete() const { return GetAllowDelete(); }
  bool AllowDelete() const { return FAllowDelete; }
  void SetAllowDelete(bool v) { FAllowDelete = v; }
  void SafeDelete();

  void SetParent(TWinControl* parent) override;
  void SetName(const QString& newName) override;
  Integer PixelsPerInch() const;

  // What the page asks while it prints.
  bool GetPrintOk();
  bool PrintOk() { return GetPrintOk(); }
  Integer GetPrintHeight();
  Integer PHeight() { return GetPrintHeight(); }
  void StartPrint();
  Integer SpendHeight(TWmrPage* page, Integer space);
  void FinishedPrint() { FBandState.Exclude(bsPrinting); }
  // A fixed band or a page footer: its background, border and labels at the page's position.
  void Print(TWmrPage* page);
  // One slice of a stretching band in space pixels; returns the height used.
  virtual Integer PrintHeight(TWmrPage* page, Integer space);
  // The band's paragraphs in the run's document: one per row, until every label has ended.
  void PrintRtf(TWmrPage* page, TWmrRtfFile& rtf);
  // Around the labels of a slice: on a page outside the print range the output goes nowhere, so
  // the labels use up their content without drawing it.
  void PushDest(TWmrPage* page);
  void PopDest(TWmrPage* page);
  TBrush* Brush() const { return FBrush.get(); }
  TPen* Pen() const { return FPen.get(); }
  void BeforePrint();
  void AfterPrint();

  TWmrPrintWhenEvent OnPrintWhen;
  TWmrBandPrintEvent OnBeforePrint;
  TWmrBandPrintEvent OnAfterPrint;

  // ---- design surface ----
  void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
  void Paint() override;
  // The designer's hit test for a mouse move at (x, y): the rulers' cross-hairs follow.
  void MouseMovement(Integer x, Integer y);
  // A drag over the band (x, y in band coordinates): only what the design tools drop is accepted.
  void BandDragOver(TObject* sender, TObject* source, Integer x, Integer y, bool& accept);
  void BandDragDrop(TObject* sender, TObject* source, Integer x, Integer y);
  // A text label of this band named name was written out for a copy: once the copy has put its
  // text on the clipboard, the label is rewritten there as a variable label. The name, not the
  // label, is kept: a cut frees the label before the message is handled.
  void LabelCopied(const QString& name);

protected:
  void WMSize(TMessage& message);
  void WMMove(TMessage& message);
  void ModifyLabel(TMessage& message);
  // The designer's hit test for the mouse over the band.
  void CMDesignHitTest(TMessage& message);
  // A drag from a tool window over the band.
  void CMDrag(TMessage& message);
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;
  void Loaded() override;
  // The labels placed directly on the band (its own child controls), as the labels answer.
  std::vector<TWmrBandLabel*> ChildLabels() const;
  // Design-time reordering after an ordering property changed.
  void Reorder();

  TWmrBand* FBand = nullptr;
  Integer FOrder = 0;

private:
  TWmrRegistry<TControl> FLabels;
  bool FVisible = true;
  bool FStretch = false;
  QString FBandName;
  bool FAllowDelete = false;
  TWmrPage* FPage = nullptr;
  TWmrLevel* FUpdateLevel = nullptr;
  bool FEndPrint = false;
  bool FFirstPass = false;
  Integer FListPos = -1;
  bool FNewPage = false;
  bool FNewPageRepeat = false;
  TWmrBandState FBandState;
  bool FContinued = false;
  TWmrBorderType FBorderType = btNone;
  std::unique_ptr<TWmrReserveSpace> FReserveSpace;
  bool FKeepTogether = false;
  bool FSaveNewPage = false;
  TQelShadePercent FShade = spNone;
  std::unique_ptr<TBrush> FBrush = std::make_unique<TBrush>();
  std::unique_ptr<TPen> FPen = std::make_unique<TPen>();
  TQelDestination FSaveOutputDest = adQelFile;
  QStringList FCopiedLabels;
};

// The strip under a band while it is designed: the band's name and four check boxes for its
// main flags. Made by the page without owner; the page frees it with its band.
class TWmrBandHead : public TPanel {
  QEL_CLASS(TWmrBandHead, TPanel)
public:
  static constexpr Integer StripHeight = 15;
  TWmrBandHead(TWmrPage* page, TWmrBand* band);
  TWmrBand* Band() const { return FBand; }
  TPaintBox* Arrow() const { return FArrow; }
  TLabel* NameLabel() const { return FNameLabel; }
  TCheckBox* VisibleCheck() const { return FVisibleCheck; }
  TCheckBox* NewPagecheck() const { return FNewPagecheck; }
  TCheckBox* NewPageRepeatcheck() const { return FNewPageRepeatcheck; }
  TCheckBox* StretchCheck() const { return FStretchCheck; }
  // The strip keeps its layout when the form is scaled.
  void ChangeScale(Integer, Integer) override {}

protected:
  void Destroy() override;

private:
  TWmrBand* FBand;
  TPaintBox* FArrow;
  TLabel* FNameLabel;
  TCheckBox* FVisibleCheck;
  TCheckBox* FNewPagecheck;
  TCheckBox* FNewPageRepeatcheck;
  TCheckBox* FStretchCheck;
};

// A band printed with the band it hangs on, above or below it.
class TWmrSubBand : public TWmrBand {
  QEL_CLASS(TWmrSubBand, TWmrBand)
public:
  explicit TWmrSubBand(TComponent* owner) : TWmrBand(owner) {}
  bool Above() const { return FAbove; }
  virtual void SetAbove(bool value);
  void SetAboveDirect(bool value) { FAbove = value; }
  void SetParent(TWinControl* parent) override;
  TWmrBand* GetMainBand() override;

private:
  bool FAbove = false;
};

// A band that walks data of its own, printed once per record of it.
class TWmrSubDataBand : public TWmrBand {
  QEL_CLASS(TWmrSubDataBand, TWmrBand)
public:
  explicit TWmrSubDataBand(TComponent* owner) : TWmrBand(owner) {}
  bool CloseDataSet() const { return FCloseDataSet; }
  void SetCloseDataSet(bool v) { FCloseDataSet = v; }
  TWmrDataRange DataRange() const { return FDataRange; }
  void SetDataRange(TWmrDataRange v) { FDataRange = v; }
  bool DataIsFinished() const { return FDataIsFinished; }
  void SetDataIsFinished(bool v) { FDataIsFinished = v; }
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* source) { FDataLink->SetDataSource(source); }
  // The data source's dataset: a dataset set in code counts only through a data source.
  TDataSet* DataSet() const { return FDataLink->DataSet(); }
  void SetDataSet(TDataSet* dataSet) { FDataSet = dataSet; }
  TDataLink* DataLink() const { return FDataLink.get(); }
  void SetNewPageRepeat(bool value) override;
  void SetParent(TWinControl* parent) override;
  TWmrBand* GetMainBand() override;

  // The band's own data walk, started again every time its band list prints.
  void DataStart();
  void DataSkip();
  void DataFinish();
  // Only called when OnDataFilter is assigned.
  bool DoOnDataFilter();
  void AfterDataSkip();

  TNotifyEvent OnDataStart;
  TNotifyEvent OnDataSkip;
  TNotifyEvent OnDataFinish;
  TWmrBandAfterSkipEvent OnAfterDataSkip;
  TWmrDataFilterEvent OnDataFilter;

protected:
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  TDataSet* FDataSet = nullptr;
  std::unique_ptr<TDataLink> FDataLink = std::make_unique<TDataLink>();
  bool FDataIsFinished = false;
  TWmrDataRange FDataRange = drAllRecords;
  bool FCloseDataSet = false;
};

// Printed once before the records of the sub-data band named by Band.
class TWmrDataHeadBand : public TWmrBand {
  QEL_CLASS(TWmrDataHeadBand, TWmrBand)
public:
  explicit TWmrDataHeadBand(TComponent* owner) : TWmrBand(owner) {}
  void SetParent(TWinControl* parent) override;
  TWmrBand* GetMainBand() override;
};

// Printed once after the records of the sub-data band named by Band.
class TWmrDataFootBand : public TWmrDataHeadBand {
  QEL_CLASS(TWmrDataFootBand, TWmrDataHeadBand)
public:
  explicit TWmrDataFootBand(TComponent* owner) : TWmrDataHeadBand(owner) {}
};

// Printed on every page, at its start (First) or its end, at a fixed position.
class TWmrOverlayBand : public TWmrBand {
  QEL_CLASS(TWmrOverlayBand, TWmrBand)
public:
  explicit TWmrOverlayBand(TComponent* owner) : TWmrBand(owner) {}
  bool First() const { return FFirst; }
  virtual void SetFirst(bool value);
  Integer TopOffset() const { return FTopOffset; }
  void SetTopOffset(Integer v) { FTopOffset = v; }
  Integer LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(Integer v) { FLeftOffset = v; }
  bool UseMargins() const { return FUseMargins; }
  void SetUseMargins(bool v) { FUseMargins = v; }
  void SetParent(TWinControl* parent) override;

private:
  bool FFirst = true;
  Integer FTopOffset = 0;
  Integer FLeftOffset = 0;
  bool FUseMargins = true;
};

// ---- groups --------------------------------------------------------------------------------------

class TWmrGroup : public TControl {
  QEL_CLASS(TWmrGroup, TControl)
public:
  explicit TWmrGroup(TComponent* owner);

  TWinControl* Page() const { return Parent(); }
  // The variable whose change of text between two records breaks the group.
  TWmrVar* Variable() const { return FVariable; }
  void SetVariable(TWmrVar* var);
  TWmrBand* Header() const { return FHeader; }
  void SetHeader(TWmrBand* band) { FHeader = band; }
  TWmrBand* Footer() const { return FFooter; }
  void SetFooter(TWmrBand* band) { FFooter = band; }
  bool Broken() const { return FBroken; }
  void SetBroken(bool v) { FBroken = v; }
  Integer Level() const { return FLevel; }
  virtual void SetLevel(Integer value);
  // Without renaming (the band order renumbers the groups this way).
  void SetLevelDirect(Integer value) { FLevel = value; }
  const QString& GroupName() const { return FGroupName; }
  virtual void SetGroupName(const QString& value) { FGroupName = value; }

  // The break test: the variable's current text differs from its last one (exactly), then
  // OnCheckBroken may change the answer.
  bool CheckBroken();
  bool IsBroken() { return CheckBroken(); }
  // The page prints group bands as band lists; these print the band alone.
  void PrintHead(TWmrPage* page);
  void PrintFoot(TWmrPage* page);

  // Creates the header and footer bands with their levels on bandParent.
  void AddBands(TWinControl* bandParent);
  void DeleteBands();

  bool GetAllowDelete() const;
  bool OkDelete() const { return GetAllowDelete(); }
  bool AllowDelete() const { return FAllowDelete; }
  void SetAllowDelete(bool v) { FAllowDelete = v; }
  void SafeDelete();

  void SetParent(TWinControl* parent) override;
  void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
  void SetName(const QString& newName) override;

  TNotifyEvent OnCheckBroken;

protected:
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;
  void Destroy() override;

private:
  TWmrVar* FVariable = nullptr;
  TWmrBand* FHeader = nullptr;
  TWmrBand* FFooter = nullptr;
  bool FShowHead = true;
  bool FShowFoot = true;
  bool FBroken = false;
  Integer FLevel = 0;
  QString FGroupName;
  bool FAllowDelete = false;
};

// Registers the report classes with the class registry (done once when the unit loads).
void RegisterWmrRepClasses();

} // namespace qel
