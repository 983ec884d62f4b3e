// The band manager window: its lists, messages, drawing and popups.
#include "design/PageMan.h"

#include "data/QelDS.h"
#include "design/BandTree.h"
#include "platform/classes/Published.h"
#include "platform/ide/DragDrop.h"
#include "platform/db/DbDataSet.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlMath.h"

namespace qel {

QEL_DEFINE_CLASS(TWmrDataControlForm, c) {}

// Binds each design-time message to a handler that just forwards to the public method of the same
// purpose, so a message and a direct call run the same code.
QEL_DEFINE_CLASS(TWmrPageManager, c) {
  c.Message(WM_WMRUPDATEPAGEMANAGER, &TWmrPageManager::WMUpdatePageManager);
  c.Message(WM_WMRSETDATALISTS, &TWmrPageManager::WMSetDataLists);
  c.Message(WM_WMRSELECTGROUPPAGE, &TWmrPageManager::WMSelectGroupPage);
  c.Message(WM_WMRDATACONTROL, &TWmrPageManager::WMDataControl);
  c.Message(WM_WMRDATAUPDATEVARS, &TWmrPageManager::WMDataUpdateVars);
  c.Message(WM_WMRVARCHANGED, &TWmrPageManager::WMVarChanged);
  c.Message(WM_WMRRUNOVERREPORT, &TWmrPageManager::WMRunOverReport);
  c.Message(WM_WMRRUNDIAGREPORT, &TWmrPageManager::WMRunDiagReport);
  c.Message(WM_KEYDOWN, &TWmrPageManager::WMKeyDown);
}

// The one shared set of tools, built on first use. Its functions start empty, so callers test them
// before calling.
TWmrPageManagerTools& WmrPageManagerTools() {
  static TWmrPageManagerTools tools;
  return tools;
}

namespace {

const QString ManagerCaption = QStringLiteral("Band Manager for ");
// Put before the caption when a mismatched row is painted; UpdateLists writes the caption anew and
// so removes it.
const QString MismatchPrefix = QStringLiteral("* ");
// Used for both lists. The band tree takes its line geometry from the list's item height, so the
// lines follow a change here.
constexpr Integer RowHeight = 14;

TMenuItem* Item(TComponent* owner, TMenuItem* parent, const char* name, const char* caption, Integer tag = 0) {
  auto* item = NewComponent<TMenuItem>(owner);
  item->SetName(QString::fromLatin1(name));
  item->SetCaption(QString::fromLatin1(caption));
  item->SetTag(tag);
  parent->Add(item);
  return item;
}

// The left position is only a starting value for the labels over drawn columns: the draw handlers
// move those labels to where the columns really begin.
TLabel* HeaderLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, Integer left) {
  auto* label = MakeFormPart<TLabel>(owner, parent, name);
  label->SetCaption(QString::fromLatin1(caption));
  label->SetBounds(left, 4, 120, 14);
  return label;
}

} // namespace

// The controls must exist before the form can be shown, since FormShow fills the lists at once.
TWmrPageManager::TWmrPageManager(TComponent* owner) : TForm(owner) {
  BuildWindow();
  OnShow = TNotifyEvent([this](TObject*) { FormShow(); });
}

void TWmrPageManager::BuildWindow() {
  // Centres the window: on a screen 1920 wide the left edge is (1920 - 443) / 2 = 738.
  SetBounds((Screen()->Width() - 443) / 2, (Screen()->Height() - 400) / 2, 443, 400);
  SetVisible(false);
  SetColor(clBtnFace);
  auto font = std::make_unique<TFont>();
  font->SetName(QStringLiteral("Arial"));
  font->SetHeight(-11);
  SetFont(font.get());

  GroupPanel = MakeFormPart<TPanel>(this, this, "GroupPanel");
  GroupPanel->SetAlign(alBottom);
  GroupPanel->SetHeight(151);
  GroupPanel->SetCaption(QString());
  GroupHeader = MakeFormPart<TPanel>(this, GroupPanel, "GroupHeader");
  GroupHeader->SetAlign(alTop);
  GroupHeader->SetHeight(21);
  GroupHeader->SetCaption(QString());
  GroupLabel = HeaderLabel(this, GroupHeader, "GroupLabel", "Groups", 5);
  VariableLabel = HeaderLabel(this, GroupHeader, "VariableLabel", "Variable", 133);
  EventLabel = HeaderLabel(this, GroupHeader, "EventLabel", "OnCheckBroken Event", 259);
  grouplist = MakeFormPart<TListBox>(this, GroupPanel, "grouplist");
  grouplist->SetAlign(alClient);
  grouplist->SetStyle(lbOwnerDrawFixed);
  grouplist->SetItemHeight(RowHeight);

  BandPanel = MakeFormPart<TPanel>(this, this, "BandPanel");
  BandPanel->SetAlign(alClient);
  BandPanel->SetCaption(QString());
  BandHeader = MakeFormPart<TPanel>(this, BandPanel, "BandHeader");
  BandHeader->SetAlign(alTop);
  BandHeader->SetHeight(21);
  BandHeader->SetCaption(QString());
  BandsLabel = HeaderLabel(this, BandHeader, "BandsLabel", "Bands", 5);
  dslabel = HeaderLabel(this, BandHeader, "dslabel", "DataSources", 259);
  // Kept in a local of its own type because the drag handlers are set on TDropTargetListBox, while
  // the member is a plain TListBox pointer. Name and parent are set by hand, as this control does
  // not go through MakeFormPart.
  auto* bandList = NewComponent<TDropTargetListBox>(this);
  bandList->OnDragOver = [this](TObject* source, POINT pos) { return BandListDragOver(source, pos); };
  bandList->OnDragDrop = [this](TObject* source, POINT pos) { BandListDragDrop(source, pos); };
  BandList = bandList;
  BandList->SetName(QStringLiteral("BandList"));
  BandList->SetParent(BandPanel);
  BandList->SetAlign(alClient);
  BandList->SetStyle(lbOwnerDrawFixed);
  BandList->SetItemHeight(RowHeight);
  BandList->SetDragMode(dmAutomatic);

  GroupListPopup = MakeFormPart<TPopupMenu>(this, nullptr, "GroupListPopup");
  TMenuItem* g = GroupListPopup->Items();
  GroupAdd = Item(this, g, "GroupAdd", "&Add");
  GroupDelete = Item(this, g, "GroupDelete", "&Delete");
  MoveUp = Item(this, g, "MoveUp", "Move&Up");
  MoveDown = Item(this, g, "MoveDown", "Move&Down");
  grouplist->SetPopupMenu(GroupListPopup);

  BandListPopup = MakeFormPart<TPopupMenu>(this, nullptr, "BandListPopup");
  TMenuItem* b = BandListPopup->Items();
  // Both move items run MoveUp1Click, which receives the clicked item; they carry the tags 0 and
  // 1.
  MoveUp1 = Item(this, b, "MoveUp1", "Move Up", 0);
  MoveDown1 = Item(this, b, "MoveDown1", "Move Down", 1);
  Item(this, b, "N1", "-");
  AddSubBand1 = Item(this, b, "AddSubBand1", "Add Sub Band");
  Above1 = Item(this, AddSubBand1, "Above1", "Above");
  Below1 = Item(this, AddSubBand1, "Below1", "Below");
  AddDataBand1 = Item(this, b, "AddDataBand1", "Add Data Band");
  AddHeadFoot1 = Item(this, b, "AddHeadFoot1", "Add Head/Foot");
  DataHeader1 = Item(this, AddHeadFoot1, "DataHeader1", "Header");
  DataFooter1 = Item(this, AddHeadFoot1, "DataFooter1", "Footer");
  AddOverlay1 = Item(this, b, "AddOverlay1", "Add Overlay");
  PrintFirst1 = Item(this, AddOverlay1, "PrintFirst1", "Print First");
  PrintLast1 = Item(this, AddOverlay1, "PrintLast1", "Print Last");
  Item(this, b, "N2", "-");
  Delete1 = Item(this, b, "Delete1", "Delete");
  BandList->SetPopupMenu(BandListPopup);

  BandList->OnClick = TNotifyEvent([this](TObject*) { BandListClick(); });
  BandList->OnDrawItem = [this](TListBox* l, Integer i, const RECT& r, bool s) { BandListDrawItem(l, i, r, s); };
  grouplist->OnClick = TNotifyEvent([this](TObject*) { grouplistClick(); });
  grouplist->OnDrawItem = [this](TListBox* l, Integer i, const RECT& r, bool s) { grouplistDrawItem(l, i, r, s); };
  GroupListPopup->OnPopup = TNotifyEvent([this](TObject*) { GroupListPopupPopup(); });
  BandListPopup->OnPopup = TNotifyEvent([this](TObject*) { BandListPopupPopup(); });

  // Gives the handler the item that was clicked, so that pairs such as Above and Below can share
  // one method. The closure holds the item's pointer and is stored in that same item.
  auto menu = [](TMenuItem* item, std::function<void(TMenuItem*)> run) {
    item->OnClick = TNotifyEvent([item, run](TObject*) { run(item); });
  };
  menu(GroupAdd, [this](TMenuItem*) { GroupAddClick(); });
  menu(GroupDelete, [this](TMenuItem*) { GroupDeleteClick(); });
  menu(MoveUp, [this](TMenuItem*) { MoveUpClick(); });
  menu(MoveDown, [this](TMenuItem*) { MoveDownClick(); });
  menu(MoveUp1, [this](TMenuItem* i) { MoveUp1Click(i); });
  menu(MoveDown1, [this](TMenuItem* i) { MoveUp1Click(i); });
  menu(Above1, [this](TMenuItem* i) { addbandClick(i); });
  menu(Below1, [this](TMenuItem* i) { addbandClick(i); });
  menu(DataHeader1, [this](TMenuItem* i) { addheadfootbandClick(i); });
  menu(DataFooter1, [this](TMenuItem* i) { addheadfootbandClick(i); });
  menu(PrintFirst1, [this](TMenuItem* i) { AddOverLayClick(i); });
  menu(PrintLast1, [this](TMenuItem* i) { AddOverLayClick(i); });
  menu(Delete1, [this](TMenuItem*) { btnDeleteClick(); });
  // Lays out the aligned panels and lists once all of them are in place.
  Realign();
}

// Moves the free notification from the old page to the new one, so that Notification can clear
// FPage when the page goes. The lists are not refilled here; call UpdateLists or UpdateForm for
// that. Null is allowed and leaves the manager without a page.
void TWmrPageManager::SetPage(TWmrPage* page) {
  if (FPage == page) return;
  if (FPage) FPage->RemoveFreeNotification(this);
  FPage = page;
  if (FPage) FPage->FreeNotification(this);
}

// Drops every pointer the manager holds to a component that is being removed: the page, the data
// control form, a group or a band. This works only for components on which FreeNotification was
// called, which is why the list builders call it for each entry.
void TWmrPageManager::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != opRemove || !component) return;
  // The list pointers are cleared even while the form is being destroyed, so the later null tests
  // hold; the rest is skipped in that state.
  if (component == BandList) BandList = nullptr;
  if (component == grouplist) grouplist = nullptr;
  if (InState(csDestroying)) return;
  if (component == FPage) {
    FPage = nullptr;
    // The rows refer to bands and groups of the page, so they go together with it.
    if (BandList) BandList->Clear();
    if (grouplist) grouplist->Clear();
    FGroupPosList.clear();
  }
  if (component == FDataControl) FDataControl = nullptr;
  // A group has the same index in FGroupPosList and in the list box, so both entries are removed
  // by that index. The count is tested first because the list box may already hold fewer rows. The
  // loop must stop after erase, which invalidates the iterator.
  for (auto it = FGroupPosList.begin(); it != FGroupPosList.end(); ++it)
    if (*it == component) {
      if (grouplist && it - FGroupPosList.begin() < grouplist->Count())
        grouplist->Delete(static_cast<Integer>(it - FGroupPosList.begin()));
      FGroupPosList.erase(it);
      break;
    }
  if (BandList) {
    const Integer row = BandList->IndexOfObject(component);
    if (row >= 0) BandList->Delete(row);
  }
}

void TWmrPageManager::Destroy() {
  if (FDataControl) {
    // The member is cleared and the notification withdrawn before the form is deleted, so the
    // deletion does not come back to a pointer that is still set. The manager deletes the form
    // itself because the form has another owner.
    TWmrDataControlForm* form = FDataControl;
    FDataControl = nullptr;
    form->RemoveFreeNotification(this);
    TComponentDeleter()(form);
  }
  FGroupPosList.clear();
  if (FPage) {
    FPage->RemoveFreeNotification(this);
    // Done before the inherited call, while the manager can still withdraw its notification from
    // the page.
    FPage = nullptr;
  }
  inherited::Destroy();
}

// ---- lists ---------------------------------------------------------------------------------------

void TWmrPageManager::UpdateLists() {
  // Stops a nested call from refilling half-built lists. BandListDrawItem tests the same flag and
  // paints nothing meanwhile, so the flag must be reset on an exception as well.
  if (InUpdateLists) return;
  InUpdateLists = true;
  try {
    grouplist->Clear();
    FGroupPosList.clear();
    // Groups are listed for a TWmrGrouppage only; with another kind of page, or none, the group
    // list stays empty.
    if (auto* page = dynamic_cast<TWmrGrouppage*>(FPage); page && page->Groups())
      for (TWmrGroup* group : *page->Groups()) {
        grouplist->AddItem(group->Name(), group);
        // Filled in step with the list box, so that a row index finds its group in either.
        FGroupPosList.push_back(group);
        group->FreeNotification(this);
      }
    SetCaption(ManagerCaption + (FPage ? FPage->Name() : QString()));
    // Runs while InUpdateLists is still set, so the bands are not painted until both lists are
    // complete.
    UpdateOutline();
  } catch (...) {
    InUpdateLists = false;
    throw;
  }
  InUpdateLists = false;
}

void TWmrPageManager::UpdateOutline() {
  // Has its own flag because it is also called from within UpdateLists, where InUpdateLists is
  // already set.
  if (InUpdateOutline) return;
  InUpdateOutline = true;
  try {
    BandList->Clear();
    if (FPage && FPage->Bands())
      for (TWmrBand* band : *FPage->Bands()) {
        // The band goes in as the row's object; selection, drawing and removal find it through
        // that and not through the text.
        BandList->AddItem(band->BandName(), band);
        // A row never outlives its band.
        band->FreeNotification(this);
      }
  } catch (...) {
    InUpdateOutline = false;
    throw;
  }
  InUpdateOutline = false;
}

void TWmrPageManager::FormShow() { UpdateLists(); }

// The lists are rebuilt at once, while the variable refresh is only posted and reaches the data
// control form later.
void TWmrPageManager::UpdateForm() {
  UpdateLists();
  RefreshVars();
}

void TWmrPageManager::RefreshVars() {
  // Nothing to refresh until the data control form has been created.
  if (FDataControl) PostMessage(FDataControl, WM_QELREFRESHVARLISTS);
}

void TWmrPageManager::SetDataLists() {
  if (!FPageDesigner) return;
  // The names are collected first, so the designer's enumeration has ended before AddDataLists
  // calls the designer again.
  std::vector<QString> names;
  FPageDesigner->GetComponentNames(TDataSource::StaticClass(), [&names](const QString& n) { names.push_back(n); });
  for (const QString& name : names) AddDataLists(name);
}

// Skips names that do not lead to a TDataSource and sources already listed, so repeated calls add
// no duplicates.
void TWmrPageManager::AddDataLists(const QString& name) {
  if (!FPage || !FPageDesigner) return;
  auto* source = dynamic_cast<TDataSource*>(FPageDesigner->GetComponent(name));
  if (!source) return;
  const auto& list = FPage->FullDSList();
  if (std::find(list.begin(), list.end(), source) != list.end()) return;
  // A data source of an ancestor form's own class that the designed form could only link to.
  if (!QelIsAncestor(source) && FPageDesigner->IsComponentLinkable(source)) {
    const TComponent* root = FPageDesigner->GetRoot();
    const TComponent* owner = source->Owner();
    // Skips a source when the designed form's class descends from the class of the source's owner
    // without being that class. If form class B derives from A, a source owned by an A is left
    // out, while one owned by another B is added.
    if (root && owner && &root->ClassInfo() != &owner->ClassInfo() && root->ClassInfo().InheritsFrom(owner->ClassInfo()))
      return;
  }
  // Names and sources are appended in pairs; adding to one list alone would shift the two against
  // each other.
  FPage->FullDSNames()->Add(name);
  FPage->FullDSList().push_back(source);
}

// ---- tools ---------------------------------------------------------------------------------------

void TWmrPageManager::DoDataControl() {
  if (InDataControl) return;
  InDataControl = true;
  try {
    // The page's variable list is brought up to date first, before the form's UpdateVars is
    // called.
    if (FPage) FPage->UpdateVarList();
    if (!FDataControl) {
      auto& create = WmrPageManagerTools().CreateDataControl;
      if (!create) throw EInvalidOperation(QStringLiteral("The Data Control Center is not available"));
      // The factory must return a form, since the pointer is used straight away. The free
      // notification clears FDataControl if the form is deleted elsewhere.
      FDataControl = create(this);
      FDataControl->FreeNotification(this);
      FDataControl->SetPageManager(this);
    }
    if (FDataControl->UpdateVars()) FDataControl->Show();
  } catch (...) {
    InDataControl = false;
    throw;
  }
  InDataControl = false;
}

// Does the same update without showing the window. A missing factory is no error here, unlike in
// DoDataControl: the call then does nothing.
void TWmrPageManager::DataUpdateVars() {
  if (InDataControl) return;
  InDataControl = true;
  try {
    if (!FDataControl) {
      auto& create = WmrPageManagerTools().CreateDataControl;
      if (create) {
        FDataControl = create(this);
        FDataControl->FreeNotification(this);
        FDataControl->SetPageManager(this);
      }
    }
    // The result only says whether to show the window, so it is dropped on purpose.
    if (FDataControl) (void)FDataControl->UpdateVars();
  } catch (...) {
    InDataControl = false;
    throw;
  }
  InDataControl = false;
}

void TWmrPageManager::VarChanged() {
  if (FDataControl) FDataControl->ObjectChanged();
}

void TWmrPageManager::RunOverReport() {
  auto& run = WmrPageManagerTools().RunOverReport;
  // An empty std::function would throw bad_function_call when called; this gives a readable
  // message instead.
  if (!run) throw EInvalidOperation(QStringLiteral("The overview report is not available"));
  run(this);
}

void TWmrPageManager::RunDiagReport() {
  auto& run = WmrPageManagerTools().RunDiagReport;
  if (!run) throw EInvalidOperation(QStringLiteral("The diagnostic report is not available"));
  run(this);
}

void TWmrPageManager::SelectGroupPage() { ComponentSelect(FPageDesigner, FPage); }

void TWmrPageManager::WMUpdatePageManager(TMessage&) { UpdateForm(); }
void TWmrPageManager::WMSetDataLists(TMessage&) { SetDataLists(); }
void TWmrPageManager::WMSelectGroupPage(TMessage&) { SelectGroupPage(); }
void TWmrPageManager::WMDataControl(TMessage&) { DoDataControl(); }
void TWmrPageManager::WMDataUpdateVars(TMessage&) { DataUpdateVars(); }
void TWmrPageManager::WMVarChanged(TMessage&) { VarChanged(); }
void TWmrPageManager::WMRunOverReport(TMessage&) { RunOverReport(); }
void TWmrPageManager::WMRunDiagReport(TMessage&) { RunDiagReport(); }
void TWmrPageManager::WMKeyDown(TMessage& message) {
  if (message.WParam == VK_F11 && FPageDesigner) FPageDesigner->ShowObjectInspector();
}

// ---- selection -----------------------------------------------------------------------------------

TWmrBand* TWmrPageManager::SelectedBand() const {
  const Integer i = BandList->ItemIndex();
  return i < 0 ? nullptr : dynamic_cast<TWmrBand*>(BandList->Object(i));
}

// Also checks the upper bound, because the index comes from the list box and the group from the
// separate vector.
TWmrGroup* TWmrPageManager::SelectedGroup() const {
  const Integer i = grouplist->ItemIndex();
  return i < 0 || i >= static_cast<Integer>(FGroupPosList.size()) ? nullptr : FGroupPosList[static_cast<size_t>(i)];
}

void TWmrPageManager::BandListClick() {
  if (TWmrBand* band = SelectedBand()) ComponentSelect(FPageDesigner, band);
  // Picking a band ends any group selection; grouplistClick leaves the band selection as it is.
  grouplist->ClearSelection();
}

void TWmrPageManager::grouplistClick() {
  if (TWmrGroup* group = SelectedGroup()) ComponentSelect(FPageDesigner, group);
}

// ---- drawing -------------------------------------------------------------------------------------

void TWmrPageManager::BandListDrawItem(TListBox* list, Integer index, const RECT& rect, bool selected) {
  // While the lists are being rebuilt the rows may not match the page yet.
  if (InUpdateLists || !FPage) return;
  TCanvas* canvas = list->Canvas();
  if (!canvas || index < 0 || index >= list->Count()) return;
  // The whole tree is built again for each painted row, so the drawing follows the page as it is
  // now without a cache to keep current.
  const std::vector<TBandTreeRow> rows = WmrBandTree(*FPage, list->ItemHeight());
  const auto* band = dynamic_cast<TWmrBand*>(list->Object(index));
  const TBandTreeRow* row = nullptr;
  // Matches by band and not by index, so a list that differs from the page's current order still
  // draws the right band.
  for (const TBandTreeRow& r : rows)
    if (r.Band == band) row = &r;
  if (!row) return;

  // In a selected row the kind colour fills the background; otherwise it colours the text.
  auto setColour = [canvas, selected](TColor colour) {
    if (selected) canvas->Brush()->SetColor(colour);
    else canvas->Font()->SetColor(colour);
  };
  setColour(row->Colour);
  canvas->FillRect(rect);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBlack);
  RECT text = rect;
  text.left += row->Indent;
  for (const TBandTreeLine& line : row->Lines) {
    // Tree lines are relative to the row's top left corner, so the rectangle's origin is added.
    canvas->MoveTo(rect.left + line.From.x, rect.top + line.From.y);
    canvas->LineTo(rect.left + line.To.x, rect.top + line.To.y);
  }
  canvas->TextRect(text, text.left + 2, rect.top + 1, row->Band->BandName());

  if (row->ColumnText.isEmpty()) return;
  // The data-source column takes the right 40 percent: a row from 0 to 440 gets a width of 176 and
  // the column starts at 264.
  const Integer width = static_cast<Integer>(Round(0.4 * (rect.right - rect.left)));
  const Integer c = rect.right - width;
  const RECT column{c, rect.top, rect.right, rect.bottom};
  if (row->Mismatch) {
    setColour(clRed);
    // Many rows may mismatch and each is painted often, so the mark is added only when it is not
    // there yet.
    if (!Caption().startsWith(MismatchPrefix)) SetCaption(MismatchPrefix + Caption());
  }
  canvas->TextRect(column, c, rect.top + 1, row->ColumnText);
  // Puts the row's colour back after the red of a mismatch.
  setColour(row->Colour);
  // Keeps the heading over the column when the width changes.
  dslabel->SetLeft(c);
}

void TWmrPageManager::grouplistDrawItem(TListBox* list, Integer index, const RECT& rect, bool) {
  TCanvas* canvas = list->Canvas();
  if (!canvas || index < 0 || index >= static_cast<Integer>(FGroupPosList.size())) return;
  TWmrGroup* group = FGroupPosList[static_cast<size_t>(index)];
  QString variable = group->Variable() ? group->Variable()->Name() : QString();
  QString handler = QelGetMethodValue(group, QStringLiteral("OnCheckBroken"), FPageDesigner);
  // A group with neither a variable nor a handler gets prompts to fill them in. If just one is
  // missing, that one reads "Not assigned."
  if (variable.isEmpty() && handler.isEmpty()) {
    handler = QStringLiteral("Fill in OnCheckBroken event.");
    variable = QStringLiteral("Fill in Variable");
  }
  if (variable.isEmpty()) variable = QStringLiteral("Not assigned.");
  if (handler.isEmpty()) handler = QStringLiteral("Not assigned.");

  const Integer l = rect.left + 4;
  // Splits the row into three columns. With a list and row 400 wide, l is 4 and the name ends at
  // 124; the variable takes 40 percent of the remaining 275, from 125 to 235, and the handler
  // starts at 236.
  const Integer end1 = l + static_cast<Integer>(Round(0.3 * list->Width()));
  const Integer start2 = end1 + 1;
  const Integer end2 = start2 + static_cast<Integer>(Round(0.4 * (rect.right - start2)));
  const Integer start3 = end2 + 1;
  GroupLabel->SetLeft(l);
  VariableLabel->SetLeft(start2);
  EventLabel->SetLeft(start3);
  canvas->FillRect({l, rect.top, rect.right, rect.bottom});
  canvas->TextRect({l, rect.top, end1, rect.bottom}, l + 2, rect.top + 1, group->Name());
  canvas->TextRect({start2, rect.top, end2, rect.bottom}, start2 + 2, rect.top + 1, variable);
  canvas->TextRect({start3, rect.top, rect.right, rect.bottom}, start3 + 2, rect.top + 1, handler);
}

// ---- popups --------------------------------------------------------------------------------------

void TWmrPageManager::BandListPopupPopup() {
  for (TMenuItem* item : {MoveUp1, MoveDown1, AddSubBand1, AddDataBand1, AddHeadFoot1, DataHeader1, DataFooter1, Delete1})
    item->SetEnabled(false);
  AddOverlay1->SetEnabled(true);
  TWmrBand* band = SelectedBand();
  if (band && FPage) {
    const bool pageFoot = band == FPage->PageFoot();
    if (dynamic_cast<TWmrSubDataBand*>(band)) {
      // Finds out whether this data band already has a header or footer, so that the menu offers
      // only the one still missing.
      bool head = false, foot = false;
      if (FPage->DataHFBands())
        for (TWmrBand* hf : *FPage->DataHFBands())
          if (hf->Band() == band) (dynamic_cast<TWmrDataFootBand*>(hf) ? foot : head) = true;
      for (TMenuItem* item : {MoveUp1, MoveDown1, AddSubBand1, AddDataBand1, AddHeadFoot1, Delete1})
        item->SetEnabled(true);
      DataHeader1->SetEnabled(!head);
      DataFooter1->SetEnabled(!foot);
    } else if (dynamic_cast<TWmrSubBand*>(band)) {
      MoveUp1->SetEnabled(true);
      MoveDown1->SetEnabled(true);
      // A sub band that hangs on the page foot gets no data band, just like the page foot itself
      // further down.
      AddDataBand1->SetEnabled(band->Band() != FPage->PageFoot());
      Delete1->SetEnabled(true);
    } else if (dynamic_cast<TWmrDataHeadBand*>(band)) {
      AddSubBand1->SetEnabled(true);
      AddDataBand1->SetEnabled(true);
      Delete1->SetEnabled(true);
    } else if (dynamic_cast<TWmrOverlayBand*>(band)) {
      MoveUp1->SetEnabled(true);
      MoveDown1->SetEnabled(true);
      Delete1->SetEnabled(true);
    } else {
      // All other kinds can take child bands but can be neither moved nor deleted from here.
      AddSubBand1->SetEnabled(true);
      AddDataBand1->SetEnabled(!pageFoot);
    }
  }

  // The submenu is rebuilt at each popup, because the page's data sources may have changed since
  // the last one.
  AddDataBand1->Clear();
  if (!AddDataBand1->Enabled()) return;
  auto add = [this](const QString& caption, Integer tag) {
    auto* entry = NewComponent<TMenuItem>(this);
    entry->SetCaption(caption);
    entry->SetTag(tag);
    entry->OnClick = TNotifyEvent([this, entry](TObject*) { subdataaddClick(entry); });
    AddDataBand1->Add(entry);
  };
  add(QStringLiteral("No DataSource"), 0);
  if (FPage && FPage->DataSourceList()) {
    // Tag 0 means no data source and tag n the nth entry of the page's list. The tag also counts
    // entries without a source, which get an empty caption, so a gap does not shift the numbers:
    // with the second of three empty, the third still has tag 3.
    Integer tag = 1;
    for (TControl* c : *FPage->DataSourceList()) {
      auto* guide = dynamic_cast<TWmrDSGuide*>(c);
      add(guide && guide->DataSource() ? guide->DataSource()->Name() : QString(), tag++);
    }
  }
}

// With three groups the first row can only move down and the last only up. Without a selection the
// row is -1 and only Add remains.
void TWmrPageManager::GroupListPopupPopup() {
  const Integer row = grouplist->ItemIndex();
  const Integer count = grouplist->Count();
  GroupAdd->SetEnabled(true);
  GroupDelete->SetEnabled(row >= 0);
  MoveUp->SetEnabled(row > 0 && count >= 2);
  MoveDown->SetEnabled(row >= 0 && count >= 2 && row < count - 1);
}

// ---- routines for every design tool --------------------------------------------------------------

void ComponentSelect(IDesigner* designer, TComponent* component) {
  if (designer) designer->SelectComponent(component);
}

QString QelGetMethodValue(const TPersistent* instance, const QString& propName, const IDesigner* designer) {
  if (!instance || !designer) return {};
  // The kind is tested as well as the name, so a property of that name that is not an event gives
  // an empty string.
  for (const TPropInfo* prop : instance->ClassInfo().Properties())
    if (prop->Kind() == pkMethod && prop->Name() == propName) return designer->GetMethodName(*instance, *prop);
  return {};
}

void QelRevertToAncestor(TPersistent* instance, IDesigner* designer) {
  if (!instance || !designer) return;
  // Hands every property in the class's list to the designer without checking whether its value
  // differs.
  for (const TPropInfo* prop : instance->ClassInfo().Properties()) designer->Revert(instance, prop);
}

} // namespace qel
