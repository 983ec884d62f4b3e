// Bands, the band kinds and groups.
#include "engine/WmrRep.h"

#include "engine/WmrRep_p.h"
#include "engine/WmrRepDesign_p.h"
#include "platform/ide/Designer.h"
#include "platform/ide/DragDrop.h"

#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Graphics.h"

namespace qel {

// ---- reserve space -------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrReserveSpace, c) {
  c.Component("Band", &TWmrReserveSpace::Band, &TWmrReserveSpace::SetBand);
  c.Integer("BandCount", &TWmrReserveSpace::BandCount, &TWmrReserveSpace::SetBandCount).Default(1);
  c.Integer("Space", &TWmrReserveSpace::Space, &TWmrReserveSpace::SetSpace).Default(0);
}

// A band with Height 20, BandCount 2 and Space 5 reserves 20 * 2 + 5 = 45. With no band set,
// BandCount has no effect and Space alone is reserved.
Integer TWmrReserveSpace::Reserve() const { return FBand ? FBand->Height() * FBandCount + FSpace : FSpace; }

// ---- bands ---------------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrBand, c) {
  using B = TWmrBand;
  c.Publish("Color");
  c.Publish("Font");
  c.Publish("ParentColor");
  c.Publish("ParentFont");
  c.String("BandName", &B::BandName, &B::SetBandName);
  c.Event("OnPrintWhen", &B::OnPrintWhen);
  c.Component("Updatelevel", &B::Updatelevel, &B::SetUpdatelevel);
  // The setter behind this property stores a print flag that GetPrintOk reads. It does not hide
  // the control, so a band switched off here can still be seen and edited in the designer.
  c.Boolean("Visible", &B::PrintVisible, &B::SetVisible).Default(true);
  c.Boolean("Stretch", &B::Stretch, &B::SetStretch).Default(false);
  c.Boolean("NewPage", &B::NewPage, &B::SetNewPage).Default(false);
  c.Boolean("NewPageRepeat", &B::NewPageRepeat, &B::SetNewPageRepeat).Default(false);
  c.Enum("BorderType", &B::BorderType, &B::SetBorderType, WmrBorderTypeInfo).Default(btNone);
  c.Object("ReserveSpace", &B::ReserveSpace);
  c.Boolean("KeepTogether", &B::KeepTogether, &B::SetKeepTogether).Default(false);
  c.Event("OnBeforePrint", &B::OnBeforePrint);
  c.Event("OnAfterPrint", &B::OnAfterPrint);
  c.Enum("Shade", &B::Shade, &B::SetShade, QelShadePercentInfo).Default(spNone);
  c.Message(WM_SIZE, &B::WMSize);
  c.Message(WM_MOVE, &B::WMMove);
  c.Message(WM_WMRLABEL, &B::ModifyLabel);
  c.Message(CM_DESIGNHITTEST, &B::CMDesignHitTest);
  c.Message(CM_DRAG, &B::CMDrag);
}

TWmrBand::TWmrBand(TComponent* owner)
    : TCustomPanel(owner), FReserveSpace(std::make_unique<TWmrReserveSpace>(this)) {
  SetCaption(QStringLiteral(" "));
  SetParentColor(true);
}

TWmrBand::~TWmrBand() = default;

// The report is looked up through the page's parent on each call and is not stored. No page, or a
// page without a parent, gives nullptr; a parent of another class throws.
TWmrReport* TWmrBand::Report() const {
  if (!FPage) return nullptr;
  auto* report = dynamic_cast<TWmrReport*>(FPage->Parent());
  if (!report && FPage->Parent()) throw EConvertError(QStringLiteral("Invalid class typecast"));
  return report;
}

// A label is entered in two lists, the band's and the page's, and RemoveLabel has to undo both.
// Without a page the band's own list is the only one changed.
void TWmrBand::InsertLabel(TControl* label) {
  WmrListInsert(FLabels, label);
  if (FPage) FPage->InsertLabel(label);
}

void TWmrBand::RemoveLabel(TControl* label) {
  WmrListRemove(FLabels, label);
  if (FPage) FPage->RemoveLabel(label);
}

// A parent that is not a page aborts before anything has changed. The band registers with the page
// before the inherited call sets the parent, so FPage is already valid while that call runs.
void TWmrBand::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  if (parent) {
    auto* page = dynamic_cast<TWmrPage*>(parent);
    if (!page) throw EAbort();
    // The old page drops the band while FPage still names it; the next line overwrites that
    // pointer.
    if (FPage && FPage != page) FPage->RemoveBand(this);
    FPage = page;
    page->InsertBand(this);
    inherited::SetParent(parent);
  } else {
    if (FPage) FPage->RemoveBand(this);
    inherited::SetParent(nullptr);
    // Cleared last, so that code run by the inherited call still finds the page.
    FPage = nullptr;
  }
}

void TWmrBand::SetName(const QString& newName) {
  inherited::SetName(newName);
  if (FPage) FPage->UpdatePageManager();
}

void TWmrBand::SetBandName(const QString& value) {
  if (value == FBandName) return;
  FBandName = value;
  if (FPage) FPage->UpdatePageManager();
  // The strip repeats the band's name, so its label is changed here without waiting for the next
  // ArrangeBands.
  if (FPage && InState(csDesigning))
    if (TWmrBandHead* head = FPage->BandHeadOf(this)) head->NameLabel()->SetCaption(value);
}

// The four flag setters have no early return for an equal value, so the strip's check boxes are
// brought back in line with the band even when nothing changed.
void TWmrBand::SetVisible(bool value) {
  FVisible = value;
  WmrBandFlagsChanged(this);
}
void TWmrBand::SetStretch(bool value) {
  FStretch = value;
  WmrBandFlagsChanged(this);
}
void TWmrBand::SetNewPage(bool value) {
  FNewPage = value;
  WmrBandFlagsChanged(this);
}
void TWmrBand::SetNewPageRepeat(bool value) {
  FNewPageRepeat = value;
  WmrBandFlagsChanged(this);
}

void TWmrBand::SetBorderType(TWmrBorderType value) {
  if (value == FBorderType) return;
  FBorderType = value;
  Invalidate();
}

void TWmrBand::SetShade(TQelShadePercent value) {
  if (value == FShade) return;
  FShade = value;
  Invalidate();
}

// OrderBands comes first because ArrangeBands stacks the bands in the order of the page's list.
// While properties are read this is skipped, and DesignLoaded does both steps once for the whole
// page.
void TWmrBand::Reorder() {
  if (FPage && InState(csDesigning) && !InState(csReading)) {
    FPage->OrderBands();
    FPage->ArrangeBands();
  }
}

void TWmrBand::SetOrder(Integer value) {
  if (value == FOrder) return;
  FOrder = value;
  Reorder();
}

// An ordinary band is its own main band. The attached kinds override this and follow their Band
// links instead.
TWmrBand* TWmrBand::GetMainBand() { return this; }

Integer TWmrBand::PixelsPerInch() const {
  return FPage ? FPage->PixelsPerInch() : Screen()->DefaultPixelsPerInch();
}

// Deletion is refused only at design time, for a band that still has a parent, is not marked by
// SafeDelete and is not being destroyed already. Even then a band with csAncestor set may go.
bool TWmrBand::GetAllowDelete() const {
  if (!InState(csDesigning) || FAllowDelete || InState(csDestroying) || Parent() == nullptr) return true;
  return InState(csAncestor);
}

// The check comes before the inherited step, so a refusal is raised before that step has run. Code
// that means to delete a band calls SafeDelete, or takes the parent away first.
void TWmrBand::BeforeDestruction() {
  if (!GetAllowDelete()) throw EInvalidOperation(LoadStr(WmrMsg::DeleteBandOutsideManager));
  inherited::BeforeDestruction();
}

// The mark lets BeforeDestruction pass. It is taken back only when Free fails, because after a
// successful Free the band is gone and no member may be touched. An Exception raised by Free stops
// here and is not passed on to the caller.
void TWmrBand::SafeDelete() {
  FAllowDelete = true;
  try {
    Free();
  } catch (const Exception&) {
    FAllowDelete = false;
  }
}

void TWmrBand::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != opRemove || !component) return;
  // A freed control may still be in the label lists. RemoveLabel clears it from the page's list as
  // well, so neither keeps a pointer to it.
  if (auto* control = dynamic_cast<TControl*>(component); control && WmrListHas(FLabels, control))
    RemoveLabel(control);
  if (component == FReserveSpace->Band()) FReserveSpace->SetBand(nullptr);
  // The level goes with its band as a rule; a band never keeps a freed one.
  if (component == FUpdateLevel) FUpdateLevel = nullptr;
  if (component == FBand) FBand = nullptr;
}

void TWmrBand::Loaded() {
  inherited::Loaded();
  if (InState(csDesigning)) return;
  if (KeepFontHeightAt(Font(), ParentFont(), PixelsPerInch())) FontChanged();
}

// FLabels can also hold controls of other classes or controls that sit on another parent, and both
// are left out. The result is a separate vector, so a change to FLabels does not disturb a
// caller's loop.
std::vector<TWmrBandLabel*> TWmrBand::ChildLabels() const {
  std::vector<TWmrBandLabel*> labels;
  if (!FLabels) return labels;
  for (TControl* c : *FLabels)
    if (c->Parent() == this)
      if (auto* label = dynamic_cast<TWmrBandLabel*>(c)) labels.push_back(label);
  return labels;
}

// The cheap tests come first, so the handler is not asked about a hidden band or about a continued
// one without NewPageRepeat. StartPrint, SpendHeight and GetPrintHeight each come through here, so
// OnPrintWhen can run several times for one band and should not count its calls.
bool TWmrBand::GetPrintOk() {
  if (!FVisible || (FContinued && !FNewPageRepeat)) return false;
  if (!OnPrintWhen) return true;
  // The handler must say yes; one that fails says no.
  bool result = false;
  try {
    OnPrintWhen(this, result);
  } catch (...) {
    return false;
  }
  return result;
}

Integer TWmrBand::GetPrintHeight() { return GetPrintOk() ? Height() : 0; }

// A failing handler is reported to the user and does not stop the printing; AfterPrint treats its
// handler the same way.
void TWmrBand::BeforePrint() {
  if (!OnBeforePrint) return;
  try {
    OnBeforePrint(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

void TWmrBand::AfterPrint() {
  if (!OnAfterPrint) return;
  try {
    OnAfterPrint(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

void TWmrBand::StartPrint() {
  if (!GetPrintOk()) {
    // A band that does not print counts as finished at once. Its labels are not started and
    // OnBeforePrint is not called.
    FEndPrint = true;
    return;
  }
  // The handler runs before the labels start, so changes it makes to them are in place when their
  // StartPrint is called.
  BeforePrint();
  FBandState.Include(bsPrinting);
  for (TWmrBandLabel* label : ChildLabels()) label->StartPrint();
  FEndPrint = false;
  FFirstPass = true;
}

// Tells how much of the given space the band would use, with 0 meaning that it does not go in. A
// band without Stretch is all or nothing: Height 40 gives 0 in a space of 30 and 40 in a space of
// 50.
Integer TWmrBand::SpendHeight(TWmrPage* page, Integer space) {
  if (!GetPrintOk()) return 0;
  if (!FStretch) return Height() <= space ? Height() : 0;
  // When the page's position still equals LastPagePos, a stretching band is let in even if it is
  // higher than the space. Otherwise a band of Height 40 would be turned away from a space of 30
  // each time it was tried there.
  const bool fresh = page && page->LastPagePos() == page->YPos();
  if (!(Height() <= space || space == -1 || fresh)) return 0;
  Integer most = 0;
  // The labels lie side by side, so the largest need counts and not the sum: 12 and 30 give 30.
  // Labels that have ended are passed over, and with none left the result is 0.
  for (TWmrBandLabel* label : ChildLabels())
    if (!label->EndPrint()) most = std::max(most, label->SpendHeight(page, space));
  return most;
}

// ---- band kinds ----------------------------------------------------------------------------------

namespace {
bool AttachedKind(const TWmrBand* b) {
  return dynamic_cast<const TWmrSubBand*>(b) || dynamic_cast<const TWmrSubDataBand*>(b) ||
         dynamic_cast<const TWmrDataHeadBand*>(b);
}

// The main, group or overlay band a chain of attached bands ends on; nullptr when it ends on
// nothing or loops.
TWmrBand* AttachedMainBand(TWmrBand* self) {
  // The walk starts with the band itself in the list, so a chain that leads back to it is caught.
  // If A is attached to B and B to A, the walk from A stores B, meets A again and returns nullptr.
  std::vector<TWmrBand*> seen{self};
  for (TWmrBand* b = self->Band(); b; b = b->Band()) {
    if (std::find(seen.begin(), seen.end(), b) != seen.end()) return nullptr;
    if (!AttachedKind(b)) return b->GetMainBand();
    seen.push_back(b);
  }
  return nullptr;
}
} // namespace


QEL_DEFINE_CLASS(TWmrSubBand, c) {
  c.Component("Band", &TWmrSubBand::Band, &TWmrSubBand::SetBand);
  c.Integer("Order", &TWmrSubBand::Order, &TWmrSubBand::SetOrder).Default(0);
  c.Boolean("Above", &TWmrSubBand::Above, &TWmrSubBand::SetAbove).Default(false);
}

namespace {
// The kinds sit on a group page only. Registering with the kind's list comes first, then the
// band's own registration.
template <class Insert, class Remove>
void KindSetParent(TWmrBand* band, TWinControl* parent, Insert insert, Remove remove,
                   const std::function<void(TWinControl*)>& bandSetParent) {
  // The kinds hand in their own insert and remove methods, and this routine fixes the order of the
  // steps. An unchanged parent returns early, so a band is not registered twice.
  if (parent == band->Parent()) return;
  if (parent) {
    auto* page = dynamic_cast<TWmrGrouppage*>(parent);
    if (!page) throw EAbort();
    // Page() still names the old page here, because the base step that changes it comes last.
    // Moving within the same page does not unregister the band.
    if (band->Page() && band->Page() != page) (band->Page()->*remove)(band);
    (page->*insert)(band);
  } else if (band->Page()) {
    (band->Page()->*remove)(band);
  }
  bandSetParent(parent);
}
} // namespace

void TWmrSubBand::SetParent(TWinControl* parent) {
  // The lambda names TWmrBand::SetParent explicitly. A plain virtual call would come back to this
  // override and recurse.
  KindSetParent(this, parent, &TWmrPage::InsertSubBand, &TWmrPage::RemoveSubBand,
                [this](TWinControl* p) { TWmrBand::SetParent(p); });
}

TWmrBand* TWmrSubBand::GetMainBand() { return AttachedMainBand(this); }

// Above affects where the band stands in the stack, so a change sorts and arranges the page again.
void TWmrSubBand::SetAbove(bool value) {
  if (value == FAbove) return;
  FAbove = value;
  Reorder();
}

QEL_DEFINE_CLASS(TWmrSubDataBand, c) {
  using D = TWmrSubDataBand;
  c.Component("Band", &D::Band, &D::SetBand);
  c.Integer("Order", &D::Order, &D::SetOrder).Default(0);
  c.Boolean("CloseDataSet", &D::CloseDataSet, &D::SetCloseDataSet).Default(false);
  c.Enum("DataRange", &D::DataRange, &D::SetDataRange, WmrDataRangeInfo).Default(drAllRecords);
  c.Component("DataSource", &D::DataSource, &D::SetDataSource);
  c.Event("OnDataStart", &D::OnDataStart);
  c.Event("OnDataSkip", &D::OnDataSkip);
  c.Event("OnDataFinish", &D::OnDataFinish);
  c.Event("OnAfterDataSkip", &D::OnAfterDataSkip);
  c.Event("OnDataFilter", &D::OnDataFilter);
}

void TWmrSubDataBand::SetParent(TWinControl* parent) {
  KindSetParent(this, parent, &TWmrPage::InsertSubDataBand, &TWmrPage::RemoveSubDataBand,
                [this](TWinControl* p) { TWmrBand::SetParent(p); });
}

TWmrBand* TWmrSubDataBand::GetMainBand() { return AttachedMainBand(this); }

// The refusal is meant for a change made in the designer. While a stored report is read, and at
// run time, the value is taken as it is.
void TWmrSubDataBand::SetNewPageRepeat(bool value) {
  // A repeated sub-data band would walk its data again on every page.
  if (value && InState(csDesigning) && !InState(csReading)) {
    Application()->MessageBox(QString::fromUtf8(WmrNoSubDataRepeat), Application()->Title());
    // A strip's check box that asked for it goes back.
    WmrBandFlagsChanged(this);
    return;
  }
  TWmrBand::SetNewPageRepeat(value);
}

void TWmrSubDataBand::Notification(TComponent* component, TOperation operation) {
  TWmrBand::Notification(component, operation);
  if (operation != opRemove || !component) return;
  // The data set can be freed while its data source lives on, so this pointer is cleared
  // separately. When the source goes, both references are dropped.
  if (component == FDataSet) FDataSet = nullptr;
  if (component == DataSource()) {
    SetDataSource(nullptr);
    FDataSet = nullptr;
  }
}

void TWmrSubDataBand::DefineProperties(TFiler& filer) {
  TWmrBand::DefineProperties(filer);
  // A stored DataSet entry is read and thrown away, so a report that contains one still loads.
  // There is no writer and the last argument is false, so the entry is not saved again.
  filer.DefineProperty(
      QStringLiteral("DataSet"), [](TReader& r) { r.ReadIdent(); }, nullptr, false);
}

QEL_DEFINE_CLASS(TWmrDataHeadBand, c) { c.Component("Band", &TWmrDataHeadBand::Band, &TWmrDataHeadBand::SetBand); }
QEL_DEFINE_CLASS(TWmrDataFootBand, c) {}

void TWmrDataHeadBand::SetParent(TWinControl* parent) {
  KindSetParent(this, parent, &TWmrPage::InsertDataHFBand, &TWmrPage::RemoveDataHFBand,
                [this](TWinControl* p) { TWmrBand::SetParent(p); });
}

TWmrBand* TWmrDataHeadBand::GetMainBand() { return AttachedMainBand(this); }

QEL_DEFINE_CLASS(TWmrOverlayBand, c) {
  using O = TWmrOverlayBand;
  c.Boolean("First", &O::First, &O::SetFirst).Default(true);
  c.Integer("Order", &O::Order, &O::SetOrder).Default(0);
  c.Integer("TopOffset", &O::TopOffset, &O::SetTopOffset).Default(0);
  c.Integer("LeftOffset", &O::LeftOffset, &O::SetLeftOffset).Default(0);
  c.Boolean("UseMargins", &O::UseMargins, &O::SetUseMargins).Default(true);
}

void TWmrOverlayBand::SetParent(TWinControl* parent) {
  KindSetParent(this, parent, &TWmrPage::InsertOverLayBand, &TWmrPage::RemoveOverLayBand,
                [this](TWinControl* p) { TWmrBand::SetParent(p); });
}

void TWmrOverlayBand::SetFirst(bool value) {
  if (value == FFirst) return;
  FFirst = value;
  Reorder();
}

// ---- groups --------------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrGroup, c) {
  c.Component("Variable", &TWmrGroup::Variable, &TWmrGroup::SetVariable);
  c.Component("Header", &TWmrGroup::Header, &TWmrGroup::SetHeader);
  c.Component("Footer", &TWmrGroup::Footer, &TWmrGroup::SetFooter);
  c.Event("OnCheckBroken", &TWmrGroup::OnCheckBroken);
}

TWmrGroup::TWmrGroup(TComponent* owner) : TControl(owner) { FControlStyle.Exclude(csSetCaption); }

void TWmrGroup::SetVariable(TWmrVar* var) {
  if (var == FVariable) return;
  FVariable = var;
  if (auto* page = dynamic_cast<TWmrPage*>(Parent())) page->UpdatePageManager();
}

// The group breaks when the text of the current value differs from that of the last one: "A"
// followed by "B" gives true. Missing data counts as empty text, so a missing value and an empty
// one are equal.
bool TWmrGroup::CheckBroken() {
  FBroken = false;
  if (FVariable) {
    // DataNow first: a pending refresh of the current value runs before the last one is read.
    const TWmrData* now = FVariable->DataNow();
    const QString nowText = now ? now->AsString() : QString();
    const TWmrData* last = FVariable->DataLast();
    FBroken = nowText != (last ? last->AsString() : QString());
  }
  // The handler runs after the comparison and gets the group with FBroken already set, so it has
  // the last word. If it throws, the error is reported and FBroken is returned as it then stands.
  if (OnCheckBroken) {
    try {
      OnCheckBroken(this);
    } catch (...) {
      Application()->HandleException(this);
    }
  }
  return FBroken;
}

// The break is cleared even when no header is shown, because the group starts anew at this point.
// PrintFoot leaves the flag alone.
void TWmrGroup::PrintHead(TWmrPage* page) {
  if (FShowHead && FHeader) FHeader->Print(page);
  FBroken = false;
}

void TWmrGroup::PrintFoot(TWmrPage* page) {
  if (FShowFoot && FFooter) FFooter->Print(page);
}

// The shown group name is derived from the level, so level 2 gives "Group: 2". Reading a stored
// level also goes through here, which keeps the two in step.
void TWmrGroup::SetLevel(Integer value) {
  FLevel = value;
  SetGroupName(QStringLiteral("Group: ") + QString::number(value));
}

// The class of the new parent is tested before the old page drops the group, so an unsuitable
// parent leaves the registration as it was. The inherited call is last because Parent() must still
// give the old page above it.
void TWmrGroup::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  if (parent) {
    auto* page = dynamic_cast<TWmrGrouppage*>(parent);
    if (!page) throw EAbort();
    if (auto* old = dynamic_cast<TWmrPage*>(Parent())) old->RemoveGroup(this);
    page->InsertGroup(this);
  } else if (auto* old = dynamic_cast<TWmrPage*>(Parent())) {
    old->RemoveGroup(this);
  }
  inherited::SetParent(parent);
}

// The arguments are ignored and the group keeps an empty rectangle, since what it prints comes
// from its two bands.
void TWmrGroup::SetBounds(Integer, Integer, Integer, Integer) { inherited::SetBounds(0, 0, 0, 0); }

// The names of both bands follow the group: Group1 gives "Group1 Header" and "Group1 Footer". They
// are built from Name(), which holds what the inherited call has stored.
void TWmrGroup::SetName(const QString& newName) {
  inherited::SetName(newName);
  if (FHeader) FHeader->SetBandName(Name() + QStringLiteral(" Header"));
  if (FFooter) FFooter->SetBandName(Name() + QStringLiteral(" Footer"));
  if (auto* page = dynamic_cast<TWmrPage*>(Parent())) page->UpdatePageManager();
}

// The bands and the variable are separate components that can be freed before the group. Clearing
// the pointers keeps PrintHead, CheckBroken and DeleteBands from using a freed one.
void TWmrGroup::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != opRemove || !component) return;
  if (component == FVariable) FVariable = nullptr;
  if (component == FHeader) FHeader = nullptr;
  if (component == FFooter) FFooter = nullptr;
}

void TWmrGroup::AddBands(TWinControl* bandParent) {
  auto make = [this, bandParent](const QString& suffix, bool header) {
    // The band, and the level made for it below, get the group's owner and not the group itself.
    // Freeing the group therefore does not free them by ownership; DeleteBands has to do that.
    auto* band = NewComponent<TWmrBand>(Owner());
    band->SetParent(bandParent);
    band->SetHeight(20);
    WmrAutoSetComponentName(band, Name() + suffix, false);
    band->SetCaption(QStringLiteral(" "));
    auto* level = NewComponent<TWmrLevel>(band->Owner());
    band->SetUpdatelevel(level);
    level->SetParent(bandParent);
    WmrAutoSetComponentName(level, band->Name() + QStringLiteral("Level"), false);
    level->SetIsHeader(header);
    return band;
  };
  FHeader = make(QStringLiteral("Header"), true);
  FFooter = make(QStringLiteral("Footer"), false);
  // Setting the unchanged name again is not idle: it gives the two new bands their band names and
  // updates the page manager.
  SetName(Name());
}

void TWmrGroup::DeleteBands() {
  // Each pointer is cleared before its band is freed, so nothing called during the deletion
  // reaches the band through the group. A band that is already gone is skipped.
  for (TWmrBand** band : {&FHeader, &FFooter}) {
    TWmrBand* b = *band;
    if (!b) continue;
    *band = nullptr;
    if (TWmrLevel* level = b->Updatelevel()) {
      level->SetParent(nullptr);
      TComponentDeleter()(level);
    }
    // Without a parent the band has left the page's lists, and GetAllowDelete no longer refuses
    // it.
    b->SetParent(nullptr);
    b->SafeDelete();
  }
}

bool TWmrGroup::GetAllowDelete() const {
  if (!InState(csDesigning) || FAllowDelete || InState(csDestroying) || Parent() == nullptr) return true;
  return InState(csAncestor);
}

void TWmrGroup::BeforeDestruction() {
  if (!GetAllowDelete()) throw EInvalidOperation(LoadStr(WmrMsg::DeleteGroupOutsideManager));
  inherited::BeforeDestruction();
}

// The bands go along only when the group was marked for deletion. When a whole form is destroyed
// they are left to their owner, which frees them itself. The step comes before the inherited one,
// while the group is still intact.
void TWmrGroup::Destroy() {
  if (FAllowDelete) DeleteBands();
  inherited::Destroy();
}

void TWmrGroup::SafeDelete() {
  FAllowDelete = true;
  try {
    Free();
  } catch (const Exception&) {
    FAllowDelete = false;
  }
}

void TWmrGroup::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // Level is not a published property, so it is stored by hand and is written even when it is 0.
  filer.DefineProperty(
      QStringLiteral("Level"), [this](TReader& r) { SetLevel(r.ReadInteger()); },
      [this](TWriter& w) { w.WriteInteger(FLevel); }, true);
}

} // namespace qel
