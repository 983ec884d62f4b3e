// The report page: its registries, parent rules, stored form and small services.
#include "engine/WmrRep.h"

#include "engine/WmrRep_p.h"
#include "output/QelFile.h"

#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlMath.h"

namespace qel {

// Keeps a report page's record of its parts: labels, variables, levels, groups and the several
// kinds of band register here in lists of plain pointers. Notification takes a removed component
// out of those lists and out of the lists built for a run. SetParent ties the page to its report,
// and at design time GetAllowDelete decides whether the page may be destroyed, with SafeDelete as
// the way to permit it. The rest covers the published and stored properties and the conversion of
// the page setup's measures to pixels.
QEL_DEFINE_CLASS(TWmrPage, c) {
  using P = TWmrPage;
  c.Boolean("TwoPass", &P::TwoPass, &P::SetTwoPass).Default(false);
  c.Boolean("ClipLabels", &P::ClipLabels, &P::SetClipLabels).Default(false);
  c.Object("PageSetup", &P::PageSetup);
  c.Enum("BorderType", &P::BorderType, &P::SetBorderType, WmrBorderTypeInfo).Default(btNone);
  c.Publish("Color");
  c.Publish("Font");
  c.Publish("ParentColor");
  c.Publish("ParentFont");
  c.Enum("OutputType", &P::OutputType, &P::SetOutputType, WmrOutputTypeInfo).Default(otNormal);
  c.Event("OnPreview", &P::OnPreview);
  c.Event("OnUpdateStatus", &P::OnUpdateStatus);
  c.String("QelFileName", &P::QelFileName, &P::SetQelFileName);
  c.String("Description", &P::Description, &P::SetDescription);
  c.Boolean("CloseDataSet", &P::CloseDataSet, &P::SetCloseDataSet).Default(false);
  c.Enum("DataRange", &P::DataRange, &P::SetDataRange, WmrDataRangeInfo).Default(drAllRecords);
  c.Event("OnDataStart", &P::OnDataStart);
  c.Event("OnDataSkip", &P::OnDataSkip);
  c.Event("OnDataFinish", &P::OnDataFinish);
  c.Event("OnDataFilter", &P::OnDataFilter);
  c.Boolean("OmitLastPgFt", &P::OmitLastPgFt, &P::SetOmitLastPgFt).Default(false);
  // These five main bands are what OrderBands starts from; it leaves the order alone until all of
  // them are set.
  c.Component("Head", &P::Head, &P::SetHead);
  c.Component("Detail", &P::Detail, &P::SetDetail);
  c.Component("Foot", &P::Foot, &P::SetFoot);
  c.Component("PageHead", &P::PageHead, &P::SetPageHead);
  c.Component("PageFoot", &P::PageFoot, &P::SetPageFoot);
  c.String("RtfFile", &P::RtfFile, &P::SetRtfFile);
  c.Component("DataSource", &P::DataSource, &P::SetDataSource);
  c.Boolean("CloseDataSources", &P::CloseDataSources, &P::SetCloseDataSources).Default(true);
  c.Boolean("NoDataQuit", &P::NoDataQuit, &P::SetNoDataQuit).Default(false);
  c.Event("OnNoData", &P::OnNoData);
  c.Boolean("NoRecordCount", &P::NoRecordCount, &P::SetNoRecordCount).Default(false);
  c.Event("OnNewPage", &P::OnNewPage);
  c.Event("OnBeforeNewPage", &P::OnBeforeNewPage);
  c.Event("OnAfterDataSkip", &P::OnAfterDataSkip);
  c.Boolean("GroupPageBreaks", &P::GroupPageBreaks, &P::SetGroupPageBreaks).Default(false);
  c.Message(WM_SIZE, &P::WMSize);
  c.Message(WM_HSCROLL, &P::WMHScroll);
  c.Message(WM_VSCROLL, &P::WMVScroll);
  // SetParent posts this message instead of calling the handler, so the bands are added only after
  // the change of parent has finished.
  c.Message(WM_WMRADDBANDS, &P::WMRAddBands);
  c.Message(WM_WMRUPDATEVARLIST, &P::GPUpdateVarList);
}

QEL_DEFINE_CLASS(TWmrGrouppage, c) {}

TWmrPage::TWmrPage(TComponent* owner)
    : TScrollBox(owner),
      FPageSetup(std::make_unique<TWmrPageSetup>()),
      FNoDsgList(std::make_unique<TStringList>()),
      FDataLink(std::make_unique<TDataLink>()),
      FDataSourceManager(std::make_unique<TQelDataSourceManager>()) {
  SetColor(clWhite);
  FHeight = 400;
  // Nine inches at the screen's resolution, 864 pixels at 96 per inch; the height above is a fixed
  // pixel count.
  FWidth = 9 * Screen()->DefaultPixelsPerInch();
  FStartDateTime = Date();
  FPageSetup->SetPage(this);
}

TWmrPage::~TWmrPage() = default;

// ---- registries ----------------------------------------------------------------------------------

void TWmrPage::InsertLabel(TControl* label) { WmrListInsert(FLabels, label); }
void TWmrPage::RemoveLabel(TControl* label) { WmrListRemove(FLabels, label); }

void TWmrPage::InsertVar(TControl* var, bool isTotal) {
  WmrListInsert(FVars, var);
  if (isTotal) WmrListInsert(FTotalVars, var);
}

// A total is registered in both lists, and the caller need not say here whether the variable was
// one.
void TWmrPage::RemoveVar(TControl* var) {
  WmrListRemove(FVars, var);
  WmrListRemove(FTotalVars, var);
}

void TWmrPage::InsertLevel(TWmrLevel* level) { WmrListInsert(FLevels, level); }
void TWmrPage::RemoveLevel(TWmrLevel* level) { WmrListRemove(FLevels, level); }

// psInsertBand guards against re-entry: while the band head is being made, a nested InsertBand
// returns at once and OrderBands does nothing.
void TWmrPage::InsertBand(TWmrBand* band) {
  if (FPageState.Contains(psInsertBand)) return;
  FPageState.Include(psInsertBand);
  // Has to be read before the insert, after which the band would count as known and get no head.
  const bool known = WmrListHas(FBands, band);
  WmrListInsert(FBands, band);
  try {
    if (!known) MakeBandHead(band);
  } catch (...) {
    // If the flag stayed set after a failure, later calls would return at the top and the page's
    // bands could no longer be ordered. The band itself stays registered.
    FPageState.Exclude(psInsertBand);
    throw;
  }
  FPageState.Exclude(psInsertBand);
}

void TWmrPage::RemoveBand(TWmrBand* band) {
  FreeBandHead(band);
  WmrListRemove(FBands, band);
}
void TWmrPage::InsertGroup(TWmrGroup* group) { WmrListInsert(FGroups, group); }
void TWmrPage::RemoveGroup(TWmrGroup* group) { WmrListRemove(FGroups, group); }
void TWmrPage::InsertDataSourceGuide(TControl* guide) { WmrListInsert(FDataSourceList, guide); }
void TWmrPage::RemoveDataSourceGuide(TControl* guide) { WmrListRemove(FDataSourceList, guide); }

// Fills only FSubBands. The band must also be in FBands, through InsertBand, or AddBand leaves it
// out of the print order.
void TWmrPage::InsertSubBand(TWmrBand* band) {
  WmrListInsert(FSubBands, band);
  band->SetCaption(QStringLiteral(" "));
}
void TWmrPage::RemoveSubBand(TWmrBand* band) { WmrListRemove(FSubBands, band); }

void TWmrPage::InsertSubDataBand(TWmrBand* band) {
  WmrListInsert(FSubDataBands, band);
  band->SetCaption(QStringLiteral(" "));
}
void TWmrPage::RemoveSubDataBand(TWmrBand* band) { WmrListRemove(FSubDataBands, band); }

void TWmrPage::InsertDataHFBand(TWmrBand* band) {
  WmrListInsert(FDataHFBands, band);
  band->SetCaption(QStringLiteral(" "));
}
void TWmrPage::RemoveDataHFBand(TWmrBand* band) { WmrListRemove(FDataHFBands, band); }

void TWmrPage::InsertOverLayBand(TWmrBand* band) {
  WmrListInsert(FOverLayBands, band);
  band->SetCaption(QStringLiteral(" "));
}
void TWmrPage::RemoveOverLayBand(TWmrBand* band) { WmrListRemove(FOverLayBands, band); }

// A data source takes precedence even when it has no dataset: the result is then null, not
// FDataSet.
TDataSet* TWmrPage::DataSet() const { return DataSource() ? DataSource()->DataSet() : FDataSet; }

namespace {
TWmrLevel* LevelOf(const TWmrBand* band) { return band ? band->Updatelevel() : nullptr; }
} // namespace

TWmrLevel* TWmrPage::DetailLevel() const { return LevelOf(FDetail); }
TWmrLevel* TWmrPage::HeadLevel() const { return LevelOf(FHead); }
TWmrLevel* TWmrPage::PageHeadLevel() const { return LevelOf(FPageHead); }

// The message is posted, not sent, so the manager reads the page after the current change is
// complete. That matters in Notification, which calls this while a component is still being
// removed.
void TWmrPage::UpdatePageManager() {
  // The band manager rebuilds its lists from the page; without one there is nothing to tell.
  if (FPageManager && InState(csDesigning) && !InState(csLoading) && !InState(csDestroying))
    PostMessage(FPageManager, WM_WMRUPDATEPAGEMANAGER);
}

// The lists hold plain pointers, so a component that goes must be taken out of each one that has
// it, or later walks would reach freed memory. Data sources are handled first and return early,
// since they are not controls; they notify the manager on insertion as well as on removal.
void TWmrPage::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (!component || component == this) return;
  if (auto* source = dynamic_cast<TDataSource*>(component)) {
    if (operation == opRemove && source == DataSource()) {
      SetDataSource(nullptr);
      FDataSet = nullptr;
    }
    // Applies to any data source that goes, not just the page's own.
    if (operation == opRemove) ForgetFullDataSource(source);
    UpdatePageManager();
    return;
  }
  if (operation != opRemove) return;
  if (component == FDataSet) FDataSet = nullptr;
  if (component == FPageManager) FPageManager = nullptr;
  auto* control = dynamic_cast<TControl*>(component);
  if (!control) return;
  bool changed = false;
  if (WmrListHas(FLabels, control)) {
    RemoveLabel(control);
    changed = true;
  }
  if (WmrListHas(FVars, control) || WmrListHas(FTotalVars, control)) {
    RemoveVar(control);
    changed = true;
  }
  if (auto* level = dynamic_cast<TWmrLevel*>(control); level && WmrListHas(FLevels, level)) {
    RemoveLevel(level);
    changed = true;
  }
  if (WmrListHas(FDataSourceList, control)) {
    RemoveDataSourceGuide(control);
    changed = true;
  }
  if (auto* group = dynamic_cast<TWmrGroup*>(control); group && WmrListHas(FGroups, group)) {
    RemoveGroup(group);
    changed = true;
  }
  // The band's kind is not tested; it is simply taken out of the general registry and the four
  // special ones.
  if (auto* band = dynamic_cast<TWmrBand*>(control)) {
    RemoveBand(band);
    RemoveSubBand(band);
    RemoveSubDataBand(band);
    RemoveDataHFBand(band);
    RemoveOverLayBand(band);
    // A main band that goes leaves no reference behind.
    for (TWmrBand** main : {&FHead, &FFoot, &FDetail, &FPageHead, &FPageFoot})
      if (*main == band) *main = nullptr;
    for (auto it = FMainList.begin(); it != FMainList.end();) it = *it == band ? FMainList.erase(it) : it + 1;
    for (auto it = FOverLayList.begin(); it != FOverLayList.end();)
      it = *it == band ? FOverLayList.erase(it) : it + 1;
    // Only the band is erased, and a list left empty stays in place. Removing a whole list would
    // shift the later ones and make the ListPos of other bands point at the wrong list.
    if (FPageList)
      for (auto& list : *FPageList)
        for (auto it = list.begin(); it != list.end();) it = *it == band ? list.erase(it) : it + 1;
  }
  if (changed) UpdatePageManager();
}

// ---- parent, deletion ----------------------------------------------------------------------------

void TWmrPage::SetParent(TWinControl* parent) {
  if (parent) {
    auto* report = dynamic_cast<TWmrReport*>(parent);
    if (!report) throw EAbort();
    // A page moving to another report leaves the old one first, so that two reports do not both
    // list it.
    if (FReport && FReport != report) FReport->RemovePage(this);
    report->InsertPage(this);
    inherited::SetParent(parent);
    // The design surface makes the main bands of a page that has none.
    PostMessage(this, WM_WMRADDBANDS);
  } else {
    if (FReport) FReport->RemovePage(this);
    inherited::SetParent(nullptr);
  }
}

// Refuses only at design time, for a page that still has a parent, is not already being destroyed
// and has not had FAllowDelete set.
bool TWmrPage::GetAllowDelete() const {
  return !InState(csDesigning) || FAllowDelete || InState(csDestroying) || Parent() == nullptr;
}

void TWmrPage::BeforeDestruction() {
  // Throwing here, before the inherited call, stops the destruction while the page is still whole.
  if (!GetAllowDelete()) throw EInvalidOperation(LoadStr(WmrMsg::CannotDeleteGroupPage));
  inherited::BeforeDestruction();
}

// Sets the flag that GetAllowDelete checks, then frees the page. After a successful Free the
// object is gone, so no member may be touched on that path. A failure is swallowed and the
// protection restored; the caller gets no report of it.
void TWmrPage::SafeDelete() {
  FAllowDelete = true;
  try {
    Free();
  } catch (const Exception&) {
    FAllowDelete = false;
  }
}

void TWmrPage::DeleteAllGroups() {
  // Each group leaves the registry while it is freed.
  while (FGroups) {
    TWmrGroup* group = FGroups->back();
    // If SafeDelete fails, the group is still last and the count is unchanged. It is then
    // unregistered by hand, because otherwise the loop would try the same group forever.
    const std::size_t before = FGroups->size();
    group->SafeDelete();
    if (FGroups && FGroups->size() == before && FGroups->back() == group) WmrListRemove(FGroups, group);
  }
}

void TWmrPage::Destroy() {
  // Groups go with the page only when deletion was expressly allowed, and before the inherited
  // teardown, while their registry still works.
  if (FAllowDelete) DeleteAllGroups();
  ClearLists();
  inherited::Destroy();
}

// ---- names, geometry -----------------------------------------------------------------------------

void TWmrPage::SetOrder(Integer value) {
  FOrder = value;
  // The name is derived from the order, so order 3 gives "Page: 3"; setting FOrder directly would
  // leave the old name.
  SetPageName(QStringLiteral("Page: ") + QString::number(value));
}

// Uses the report's resolution once the page sits in one, so pixel sizes can change when the
// parent does.
Integer TWmrPage::PixelsPerInch() const {
  if (auto* report = dynamic_cast<TWmrReport*>(Parent())) return report->PixelsPerInch();
  return Screen()->DefaultPixelsPerInch();
}

namespace {
double ToInches(const TWmrPageSetup& s, double v) { return s.UM()->UnitToUnit(v, s.Units(), unitInches); }
} // namespace

// Converts from the setup's current units, so it works whichever are set: a print width equal to
// 7.5 inches gives 720 pixels at 96 per inch.
Integer TWmrPage::PageWidth() const {
  return static_cast<Integer>(Round(PixelsPerInch() * ToInches(*FPageSetup, FPageSetup->PrintWidth())));
}

Integer TWmrPage::PageHeight() const {
  return static_cast<Integer>(Round(PixelsPerInch() * ToInches(*FPageSetup, FPageSetup->PrintHeight())));
}

// Turns a point inside the margins into one on the page and keeps it in FxPos and FyPos. With a
// left margin of 0.5 at 96 pixels per inch, x = 10 becomes 58. The margins are not converted as in
// PageWidth, so other units would give wrong positions.
void TWmrPage::Position(Integer x, Integer y) {
  // During a run the page setup is in inches.
  FxPos = x + static_cast<Integer>(Round(PixelsPerInch() * FPageSetup->LeftMargin()));
  FyPos = y + static_cast<Integer>(Round(PixelsPerInch() * FPageSetup->TopMargin()));
}

void TWmrPage::Loaded() {
  inherited::Loaded();
  if (InState(csDesigning)) {
    DesignLoaded();
    return;
  }
  if (KeepFontHeightAt(Font(), ParentFont(), PixelsPerInch())) FontChanged();
}

void TWmrPage::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // Written unconditionally, and read through SetOrder so that the page name is rebuilt too.
  filer.DefineProperty(
      QStringLiteral("Order"), [this](TReader& r) { SetOrder(r.ReadInteger()); },
      [this](TWriter& w) { w.WriteInteger(FOrder); }, true);
  filer.DefineProperty(
      QStringLiteral("NoDsgList"),
      [this](TReader& r) {
        // Cleared first so the stored lines replace the present ones instead of adding to them.
        FNoDsgList->Clear();
        r.ReadStrings(*FNoDsgList);
      },
      [this](TWriter& w) { w.WriteStrings(*FNoDsgList); }, FNoDsgList->Count() > 0);
  // Older definitions named the page's dataset; the data source says it now.
  filer.DefineProperty(
      QStringLiteral("DataSet"), [](TReader& r) { r.ReadIdent(); }, nullptr, false);
}

} // namespace qel
