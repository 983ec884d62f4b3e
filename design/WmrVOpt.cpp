// The data control center: its rows, how they are filled from the page, and its commands.
#include "design/WmrVOpt.h"

#include "data/WmrTotal.h"
#include "design/WmrVHelp.h"
#include "design/WmrVRep.h"
#include "engine/WmrRep.h"
#include "output/WmrUtil.h"
#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/ide/Dialogs.h"
#include "platform/rtl/RtlExceptions.h"

namespace qel {

QEL_DEFINE_CLASS(TWmrDSVariableOptions, c) {
  // Connects the message that ObjectChanged posts with the method that refreshes the lists.
  c.Message(WM_QELREFRESHVARLISTS, &TWmrDSVariableOptions::QelRefreshVarLists);
}

namespace {

// Stands in the lists where a variable has no level, so the gap is visible to the user.
const QString FillLevel = QStringLiteral("Fill in UpdateLevel.");

QString LevelName(const TWmrLevel* level) { return level ? level->Name() : FillLevel; }

// Returns copies of the texts, so callers can go on with them after the list has been cleared or
// refilled.
QStringList SelectedItems(const TListBox* list) {
  QStringList names;
  for (Integer i = 0; i < list->Count(); ++i)
    if (list->Selected(i)) names << list->Item(i);
  return names;
}

// A flag of the state set for the scope; an exception cannot leave it set.
class TStateScope {
public:
  // Scopes for the same flag must not be nested: the inner one would clear the flag while the
  // outer one still needs it. Both users therefore test the flag and leave before they make a
  // scope.
  TStateScope(TQelDSOptionsState& state, TQelDSOptionsStateFlag flag) : FState(state), FFlag(flag) {
    FState.Include(FFlag);
  }
  ~TStateScope() { FState.Exclude(FFlag); }
  // A copy would clear the flag when it ends, earlier than the scope it was copied from.
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;

private:
  TQelDSOptionsState& FState;
  TQelDSOptionsStateFlag FFlag;
};

// The name under which the designer knows the guide's data source, or "".
QString FullDSNameOf(const TWmrPage& page, const TWmrDSGuide* guide) {
  // The page keeps sources and names in two parallel lists, joined by index. The bounds test
  // covers a list of names that is shorter than the list of sources.
  TDataSource* source = guide ? guide->DataSource() : nullptr;
  if (!source) return {};
  const auto& list = page.FullDSList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == source && static_cast<Integer>(i) < page.FullDSNames()->Count())
      return page.FullDSNames()->Strings(static_cast<Integer>(i));
  return {};
}

// Builds a separate vector, so callers can delete guides while they walk through it. A null page
// gives an empty one.
std::vector<TWmrDSGuide*> GuidesOf(const TWmrPage* page) {
  std::vector<TWmrDSGuide*> guides;
  if (page && page->DataSourceList())
    for (TControl* c : *page->DataSourceList())
      if (auto* guide = dynamic_cast<TWmrDSGuide*>(c)) guides.push_back(guide);
  return guides;
}

bool StillOnPage(const TWmrPage* page, const TWmrDSGuide* guide) {
  // Compares addresses only and never reads through the guide, so it can be asked about a guide
  // that may have been freed.
  const auto guides = GuidesOf(page);
  return std::find(guides.begin(), guides.end(), guide) != guides.end();
}

// A menu caption shows '&' as a hot-key marker: doubled it shows itself.
QString StripHotKeys(const QString& caption) {
  // Undoes the doubling made in DsgPopupPopup: for "R&&D" the first '&' is skipped and the second
  // is copied, giving "R&D". A single '&' at the very end is dropped.
  QString text;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // "&x" shows x underlined, "&&" shows "&".
    if (caption[i] == u'&' && ++i >= caption.size()) break;
    text += caption[i];
  }
  return text;
}

} // namespace

// Callers pass the number of variables still to be made, which can be smaller than the number of
// fields and can be a sum over several guides.
QString DccLimitText(Integer count) {
  return QStringLiteral("There is %1 fields.  You must manually create the db Variables when > 99.").arg(count);
}

QString DccTypeName(TWmrDataTypes type) {
  // The enum value is the index, so the names must stand in the order of TWmrDataTypes. A value
  // outside the table gives an empty string.
  static const char* const names[] = {"Unknown", "String", "Float", "Integer", "Boolean",
                                      "DateTime", "Blob", "Memo", "Graphic", "Currency"};
  const auto i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(std::size(names)) ? QString::fromLatin1(names[i]) : QString();
}

// ---- the rows, filled ----------------------------------------------------------------------------

void FillDsgFieldList(const TWmrDSGuide* guide, TStrings& list) {
  // The list is emptied first, so a missing guide, source or dataset leaves it empty rather than
  // stale.
  list.Clear();
  TDataSource* source = guide ? guide->DataSource() : nullptr;
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  if (!dataSet) return;
  QStringList names;
  try {
    // The field definitions of a closed dataset are updated so that its names can be read without
    // opening it. The names are collected apart from the result, so a failure cannot leave a
    // half-filled list.
    if (!dataSet->Active()) dataSet->FieldDefs().Update();
    names = dataSet->FieldNames();
  } catch (const Exception&) {
    // A dataset whose columns cannot be read has no fields here.
    return;
  }
  for (const QString& name : names) list.Add(name);
}

void FillDsgVarList(const TWmrDSGuide* guide, std::vector<TWmrDBVar*>& list) {
  list.clear();
  TDataSource* source = guide ? guide->DataSource() : nullptr;
  // The page is found through the guide's parent, so a guide that has been taken off its page has
  // no variables here.
  const auto* page = guide ? dynamic_cast<const TWmrPage*>(guide->Parent()) : nullptr;
  if (!source || !page || !page->VarList()) return;
  // Only automatic variables on the guide's own data source count. A manual variable on the same
  // source has another id and is left out, which keeps it from being changed or deleted together
  // with the automatic ones.
  for (TControl* c : *page->VarList())
    if (auto* var = dynamic_cast<TWmrDBVar*>(c); var && var->Id() == vidAutoDataVar && var->DataSource() == source)
      list.push_back(var);
}

// ---- life ----------------------------------------------------------------------------------------

TWmrDSVariableOptions::TWmrDSVariableOptions(TComponent* owner) : TWmrDataControlForm(owner) {
  BuildWindow();
  FormCreate();
}

TWmrDSVariableOptions::~TWmrDSVariableOptions() = default;

void TWmrDSVariableOptions::Destroy() {
  // The cached rows are dropped before the inherited part takes the window down.
  FDsgList.clear();
  FExprList.clear();
  FTotalList.clear();
  FDBList.clear();
  inherited::Destroy();
}

// Posted instead of called, so the lists are read again only after the change that is being
// reported has run its course.
void TWmrDSVariableOptions::ObjectChanged() { PostMessage(this, WM_QELREFRESHVARLISTS); }

void TWmrDSVariableOptions::QelRefreshVarLists(TMessage&) { RefreshLists(); }

void TWmrDSVariableOptions::FormShow() {
  // The lists come first, because the click looks up the selected row in FDsgList.
  RefreshLists();
  DataSourceListClick();
}

// ---- look-ups ------------------------------------------------------------------------------------

TWmrPage* TWmrDSVariableOptions::GetGroupPage() const { return PageManager() ? PageManager()->Page() : nullptr; }

IDesigner* TWmrDSVariableOptions::Designer() const { return PageManager() ? PageManager()->PageDesigner() : nullptr; }

bool TWmrDSVariableOptions::DsgOk() const {
  // The grid keeps one blank row when there are no guides, so a valid row number alone does not
  // prove that there is an item behind it.
  return !FDsgList.empty() && DataSourceList->Row() >= 0 &&
         DataSourceList->Row() < static_cast<Integer>(FDsgList.size());
}

QString TWmrDSVariableOptions::GetFullDSName() const {
  return DsgOk() ? FDsgList[static_cast<size_t>(DataSourceList->Row())]->DataSourceName : QString();
}

TWmrDSGuide* TWmrDSVariableOptions::SelectedGuide() const {
  // The guide is looked up by name on every call and not kept as a pointer, so a guide deleted in
  // the meantime gives null.
  return DsgOk() ? GetDataSourceGuide(GetFullDSName()) : nullptr;
}

TWmrDSGuide* TWmrDSVariableOptions::GetDataSourceGuide(const QString& fullName) const {
  TWmrPage* page = GetGroupPage();
  return page ? page->GetDataSourceGuide(fullName) : nullptr;
}

// Finds the automatic variable of one field, ignoring case. A manual variable on the same field is
// not found.
TWmrDBVar* TWmrDSVariableOptions::GetDbVar(const TWmrDSGuide* guide, const QString& fieldName) const {
  std::vector<TWmrDBVar*> vars;
  FillDsgVarList(guide, vars);
  for (TWmrDBVar* var : vars)
    if (var->DataField().compare(fieldName, Qt::CaseInsensitive) == 0) return var;
  return nullptr;
}

// Searches by component name, unlike GetDbVar, which goes by field name.
TWmrVar* TWmrDSVariableOptions::GetVar(const QString& name) const {
  TWmrPage* page = GetGroupPage();
  if (!page || !page->VarList()) return nullptr;
  for (TControl* c : *page->VarList())
    if (auto* var = dynamic_cast<TWmrVar*>(c); var && var->Name().compare(name, Qt::CaseInsensitive) == 0) return var;
  return nullptr;
}

bool TWmrDSVariableOptions::VarUsed(const TWmrVar* var) const {
  TWmrPage* page = GetGroupPage();
  return page && var && page->VarUsed(var);
}

// Rows of clist hold field names, which mean something only together with the selected guide; the
// other lists hold component names. An index out of range, such as -1 for no selection, gives
// null.
TWmrVar* TWmrDSVariableOptions::RowVar(const TListBox* list, Integer index) const {
  if (index < 0 || index >= list->Count()) return nullptr;
  if (list == clist) return GetDbVar(SelectedGuide(), list->Item(index));
  return GetVar(list->Item(index));
}

// Counts fields without an automatic variable: five fields of which three have one give 2. A
// dataset whose fields cannot be read gives 0.
Integer TWmrDSVariableOptions::MissingVars(const TWmrDSGuide* guide) const {
  TStringList fields;
  FillDsgFieldList(guide, fields);
  Integer missing = 0;
  for (Integer i = 0; i < fields.Count(); ++i)
    if (!GetDbVar(guide, fields.Strings(i))) ++missing;
  return missing;
}

// ---- the lists -----------------------------------------------------------------------------------

void TWmrDSVariableOptions::RefreshLists() {
  // ProcessMessages at the end can deliver another refresh message while this one still runs. The
  // flag makes that call return at once instead of filling the same lists from within.
  if (FDSOptionsState.Contains(dsoRefreshLists)) return;
  TStateScope scope(FDSOptionsState, dsoRefreshLists);
  if (GetGroupPage()) {
    // The guides go first: UpdateCFList depends on the selected row, which is valid only once
    // FDsgList and the grid agree.
    UpdateDsgList();
    UpdateCFList();
    UpdateDBVarList();
    UpdateExprList();
    UpdateTotalList();
  }
  Application()->ProcessMessages();
}

void TWmrDSVariableOptions::UpdateDsgList() {
  FDsgList.clear();
  if (TWmrPage* page = GetGroupPage())
    for (TWmrDSGuide* guide : GuidesOf(page)) {
      TDataSource* source = guide->DataSource();
      const auto& full = page->FullDSList();
      // A guide without a source, or with one the page does not list, gets no row.
      if (!source || std::find(full.begin(), full.end(), source) == full.end()) continue;
      auto item = std::make_unique<TDsgItem>();
      item->CreateVariables = guide->CreateVariables();
      item->DataSourceName = FullDSNameOf(*page, guide);
      item->UpdateLevelName = guide->UpdateLevel() ? guide->UpdateLevel()->Name() : QString();
      FDsgList.push_back(std::move(item));
    }
  const Integer rows = static_cast<Integer>(FDsgList.size());
  const Integer current = DataSourceList->Row();
  // The row count never falls below one; the blank row that remains without guides is emptied
  // further down.
  DataSourceList->SetRowCount(std::max<Integer>(1, rows));
  for (Integer r = 0; r < rows; ++r) {
    // The first column has no text. The state of the guide is kept in the item's CreateVariables.
    DataSourceList->SetCells(0, r, QString());
    DataSourceList->SetCells(1, r, FDsgList[static_cast<size_t>(r)]->DataSourceName);
    DataSourceList->SetCells(2, r, FDsgList[static_cast<size_t>(r)]->UpdateLevelName);
  }
  if (rows == 0)
    for (Integer c = 0; c < 3; ++c) DataSourceList->SetCells(c, 0, QString());
  // Keeps the selection where it was if possible: with row 4 selected and three guides left it
  // moves to row 2, and without guides to row 0.
  DataSourceList->SetRow(std::clamp<Integer>(current, 0, std::max<Integer>(0, rows - 1)));
  FormResize();
}

// Splits the selected guide's fields over two lists: with fields A, B and C and a variable for B,
// clist shows B and flist shows A and C. Without a selected guide both stay empty.
void TWmrDSVariableOptions::UpdateCFList() {
  clist->Clear();
  flist->Clear();
  TWmrDSGuide* guide = SelectedGuide();
  if (!guide) return;
  std::vector<TWmrDBVar*> vars;
  FillDsgVarList(guide, vars);
  TStringList defined;
  for (TWmrDBVar* var : vars) {
    // Taken from the variables and not from the dataset, so a variable whose field has disappeared
    // is still listed.
    clist->AddItem(var->DataField());
    defined.Add(var->DataField());
  }
  TStringList fields;
  FillDsgFieldList(guide, fields);
  for (Integer i = 0; i < fields.Count(); ++i)
    if (defined.IndexOf(fields.Strings(i)) < 0) flist->AddItem(fields.Strings(i));
}

void TWmrDSVariableOptions::UpdateDBVarList() {
  FDBList.clear();
  DBVarList->Clear();
  TWmrPage* page = GetGroupPage();
  if (!page || !page->VarList()) return;
  for (TControl* c : *page->VarList()) {
    auto* var = dynamic_cast<TWmrDBVar*>(c);
    // A variable counts as manual only if it has neither the automatic id nor the AutoVar flag.
    if (!var || var->Id() == vidAutoDataVar || var->AutoVar()) continue;
    auto item = std::make_unique<TDBItem>();
    item->DBName = var->Name();
    item->LevelName = LevelName(var->UpdateLevel());
    item->DataSourceName = var->DataSource() ? var->DataSource()->Name() : QStringLiteral("Fill in DataSource.");
    item->DataField = var->DataField().isEmpty() ? QStringLiteral("Fill in Field.") : var->DataField();
    item->Used = page->VarUsed(var);
    // The levels are compared only when the variable has a level and a source and that source has
    // a guide. Otherwise LevelMatch keeps its initial value.
    if (var->UpdateLevel() && var->DataSource())
      if (TWmrDSGuide* guide = page->GetDataSourceGuide(var->DataSource()->Name()))
        item->LevelMatch = guide->UpdateLevel() == var->UpdateLevel();
    // The text and the item are added together, so row i of the list belongs to FDBList[i]. The
    // expression and total lists follow the same rule.
    DBVarList->AddItem(item->DBName);
    FDBList.push_back(std::move(item));
  }
}

void TWmrDSVariableOptions::UpdateExprList() {
  FExprList.clear();
  ExprVarList->Clear();
  TWmrPage* page = GetGroupPage();
  if (!page || !page->VarList()) return;
  for (TControl* c : *page->VarList()) {
    auto* var = dynamic_cast<TWmrVar*>(c);
    if (!var || var->Id() != vidExprVar) continue;
    auto item = std::make_unique<TExprItem>();
    item->ExprName = var->Name();
    item->ExprLevelName = LevelName(var->UpdateLevel());
    // The name of the event's handler is asked for through the designer; an empty answer is
    // replaced by a hint to the user.
    item->ExprEventName = QelGetMethodValue(var, QStringLiteral("OnGetData"), Designer());
    if (item->ExprEventName.isEmpty()) item->ExprEventName = QStringLiteral("Fill in OnGetData event.");
    item->ExprTypeName = DccTypeName(var->DataType());
    item->Used = page->VarUsed(var);
    ExprVarList->AddItem(item->ExprName);
    FExprList.push_back(std::move(item));
  }
}

void TWmrDSVariableOptions::UpdateTotalList() {
  FTotalList.clear();
  TotalVarList->Clear();
  TWmrPage* page = GetGroupPage();
  // Totals are read from the page's own list of totals, not from VarList as in the other two
  // methods.
  if (!page || !page->TotalVars()) return;
  for (TControl* c : *page->TotalVars()) {
    auto* total = dynamic_cast<TWmrTotalvar*>(c);
    if (!total) continue;
    auto item = std::make_unique<TTotalItem>();
    item->TotalName = total->Name();
    item->TotalLevelName = LevelName(total->UpdateLevel());
    TWmrVar* base = total->Variable();
    item->TotalVarName = base ? base->Name() : QStringLiteral("Fill in Variable.");
    item->Used = page->VarUsed(total);
    // A mismatch needs two known levels that differ. If the total, its variable or either level is
    // missing, the row counts as matching, since there is nothing to compare.
    item->LevelMatch = !(total->UpdateLevel() && base && base->UpdateLevel() && base->UpdateLevel() != total->UpdateLevel());
    TotalVarList->AddItem(item->TotalName);
    FTotalList.push_back(std::move(item));
  }
}

// ---- keeping the automatic variables in line -----------------------------------------------------

bool TWmrDSVariableOptions::UpdateVars() {
  // A call made while an update is running returns true without doing anything, so changes made by
  // the update cannot start another one.
  if (FDSOptionsState.Contains(dsoUpdatingVars)) return true;
  TStateScope scope(FDSOptionsState, dsoUpdatingVars);
  TWmrPage* page = GetGroupPage();
  if (!page || !page->DataSourceList()) return true;
  const std::vector<TWmrDSGuide*> guides = GuidesOf(page);
  // Only the variables that would be made count: stale variables of one guide must not hide
  // what another lacks.
  Integer missing = 0;
  for (TWmrDSGuide* guide : guides)
    if (guide->CreateVariables()) missing += MissingVars(guide);
  // The limit applies to the sum over the guides: 60 missing for one and 50 for another count as
  // 110. Up to the limit every guide is brought in line, including those that do not make
  // variables.
  if (missing <= DccVariableLimit) {
    // The guides were collected before the loop, so each is checked again in case an earlier step
    // removed it from the page.
    for (TWmrDSGuide* guide : guides)
      if (StillOnPage(page, guide)) UpdateDSG(guide);
    return true;
  }
  ShowMessage(DccLimitText(missing));
  // Only guides that still lack variables are switched off; a complete one keeps its setting. The
  // window then opens so the user can define variables by hand, and false tells the caller that
  // the limit was exceeded.
  for (TWmrDSGuide* guide : guides)
    if (guide->CreateVariables() && MissingVars(guide) > 0) guide->SetCreateVariables(false);
  ShowModal();
  return false;
}

void TWmrDSVariableOptions::UpdateDSG(TWmrDSGuide* guide) {
  if (!guide) return;
  std::vector<TWmrDBVar*> vars;
  FillDsgVarList(guide, vars);
  TStringList fields;
  FillDsgFieldList(guide, fields);
  // An empty list may just mean that the dataset could not be read. Deleting on that evidence
  // would remove every variable of the guide. Inherited variables are kept even if their field has
  // gone.
  if (fields.Count() > 0)
    for (TWmrDBVar* var : vars)
      if (fields.IndexOf(var->DataField()) < 0 && !QelIsAncestor(var)) DeleteVar(var);
  // Fields that already have a variable are passed over by AddDbVar, so repeating the update makes
  // no duplicates.
  if (guide->CreateVariables())
    for (Integer i = 0; i < fields.Count(); ++i) AddDbVar(guide, fields.Strings(i));
  // Collected again, because the old vector may hold deleted variables and lacks the new ones. The
  // guide's flag and level then overwrite those of each variable.
  FillDsgVarList(guide, vars);
  for (TWmrDBVar* var : vars) {
    var->SetAutoVar(guide->CreateVariables());
    var->SetUpdateLevel(guide->UpdateLevel());
  }
  Modified();
}

template <class V> V* TWmrDSVariableOptions::NewVar(const QString& base) {
  // Makes a component of the given type that is owned by the page's owner and placed on the page.
  // It throws when there is no page or no free name, so a returned pointer is never null.
  TWmrPage* page = GetGroupPage();
  if (!page) throw EInvalidOperation(QStringLiteral("The Data Control Center has no report page"));
  auto* var = NewComponent<V>(page->Owner());
  // Until the work here has succeeded, the new component is freed on any failure and the exception
  // goes on to the caller, so no half-made variable stays behind.
  try {
    if (!WmrAutoSetComponentName(var, base, false))
      throw EInvalidOperation(QStringLiteral("No free name for the variable %1").arg(base));
    var->SetParent(page);
  } catch (...) {
    TComponentDeleter()(var);
    throw;
  }
  return var;
}

void TWmrDSVariableOptions::AddDbVar(TWmrDSGuide* guide, const QString& fieldName) {
  // A field that already has a variable is skipped, which lets callers pass whole lists of fields.
  if (!guide || GetDbVar(guide, fieldName)) return;
  TDataSource* source = guide->DataSource();
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  if (!dataSet) return;
  // The base name joins the dataset's name in lower case, the field and "Var": Orders and Amount
  // give ordersAmountVar.
  auto* var = NewVar<TWmrDBVar>(dataSet->Name().toLower() + fieldName + QStringLiteral("Var"));
  var->SetAutoVar(guide->CreateVariables());
  // This id is what makes FillDsgVarList count the variable as one of the guide's.
  var->SetId(vidAutoDataVar);
  var->SetDataSource(source);
  var->SetDataField(fieldName);
  var->SetUpdateLevel(guide->UpdateLevel());
}

void TWmrDSVariableOptions::SelectComponent(TComponent* component) {
  // Null selects the page. Deleting commands use this first, so the designer's selection does not
  // stay on a component about to be freed.
  ComponentSelect(Designer(), component ? component : GetGroupPage());
}

// Null is accepted, so the result of a look-up can be passed straight on. The variable leaves its
// parent before it is freed.
void TWmrDSVariableOptions::DeleteVar(TWmrVar* var) {
  if (!var) return;
  var->SetParent(nullptr);
  var->Free();
}

void TWmrDSVariableOptions::Modified() {
  if (IDesigner* designer = Designer()) designer->Modified();
}

// ---- defining and undefining ---------------------------------------------------------------------

void TWmrDSVariableOptions::FListDefine() {
  TWmrDSGuide* guide = SelectedGuide();
  if (!guide) return;
  // The variables of a guide inherited from an ancestor form are not defined here; the user gets a
  // message and nothing changes.
  if (QelIsAncestor(guide)) {
    ShowMessage(QString::fromLatin1(DccAncestorDefine));
    return;
  }
  for (const QString& name : SelectedItems(flist)) AddDbVar(guide, name);
  RefreshLists();
  Modified();
}

void TWmrDSVariableOptions::CListDelete() {
  TWmrDSGuide* guide = SelectedGuide();
  if (!guide) return;
  if (QelIsAncestor(guide)) {
    ShowMessage(QString::fromLatin1(WmrAncestorNoDelete));
    return;
  }
  // The names are read before the selection changes and the lists are refilled; each variable is
  // then looked up by field just before it is deleted.
  const QStringList names = SelectedItems(clist);
  SelectComponent(nullptr);
  for (const QString& name : names) DeleteVar(GetDbVar(guide, name));
  RefreshLists();
  Modified();
}

// ---- making and deleting variables ---------------------------------------------------------------

void TWmrDSVariableOptions::SelectNewRows(TListBox* list, Integer first) {
  // Relies on new rows standing at the end: everything from the old row count onward is new. The
  // list's click method then selects the component in the designer and clears the other lists.
  for (Integer i = first; i < list->Count(); ++i) list->SetSelected(i, true);
  if (list->Count() > first) list->SetItemIndex(list->Count() - 1);
  if (list == TotalVarList) TotalVarListClick();
  else if (list == DBVarList) DBVarListClick();
  else if (list == ExprVarList) ExprVarListClick();
}

void TWmrDSVariableOptions::AddTotal(TListBox* source) {
  if (!source || source->SelCount() == 0) return;
  // The count is taken before anything is added: with 4 rows and two new totals, rows 4 and 5 are
  // selected at the end.
  const Integer first = TotalVarList->Count();
  TWmrDSGuide* guide = SelectedGuide();
  for (const QString& name : SelectedItems(source)) {
    // Rows of clist are field names and need the guide; rows of the other lists are variable
    // names.
    TWmrVar* base = source == clist ? GetDbVar(guide, name) : GetVar(name);
    if (!base) continue;
    auto* db = dynamic_cast<TWmrDBVar*>(base);
    // A database variable lends its field name to the total, so field Amount gives TotalOfAmount.
    // Other variables lend their own name.
    auto* total = NewVar<TWmrTotalvar>(QStringLiteral("TotalOf") + (db ? db->DataField() : base->Name()));
    total->SetUpdateLevel(base->UpdateLevel());
    total->SetVariable(base);
  }
  Modified();
  RefreshLists();
  SelectNewRows(TotalVarList, first);
}

void TWmrDSVariableOptions::AddManualDBVar(TListBox* source) {
  if (!source || source->SelCount() == 0) return;
  const Integer first = DBVarList->Count();
  TWmrDSGuide* guide = SelectedGuide();
  for (const QString& name : SelectedItems(source)) {
    if (name.isEmpty()) continue;
    // The id is not set to the automatic one, so the variable stays out of the guide's list and is
    // not touched when the guide is updated.
    auto* var = NewVar<TWmrDBVar>(QStringLiteral("DB") + name);
    if (guide) {
      // The source and level come from the guide that is selected now, since the dragged rows
      // carry only field names.
      var->SetDataSource(guide->DataSource());
      var->SetUpdateLevel(guide->UpdateLevel());
    }
    var->SetDataField(name);
  }
  Modified();
  RefreshLists();
  SelectNewRows(DBVarList, first);
}

void TWmrDSVariableOptions::AddDBVarClick() {
  TWmrPage* page = GetGroupPage();
  if (!page) return;
  auto* var = NewVar<TWmrDBVar>(QStringLiteral("DB"));
  // The level starts as that of the page's detail band, or none if there is no such band.
  var->SetUpdateLevel(page->Detail() ? page->Detail()->Updatelevel() : nullptr);
  Modified();
  RefreshLists();
}

void TWmrDSVariableOptions::AddExprClick(TMenuItem* sender) {
  TWmrPage* page = GetGroupPage();
  if (!page || !sender) return;
  const Integer tag = sender->Tag();
  // The menu item's Tag becomes the data type by a cast, so a value outside the range is refused
  // before any variable is made.
  if (tag < dtypeString || tag > dtypeCurrency) throw EInvalidOperation(QStringLiteral("Invalid expression type %1").arg(tag));
  auto* var = NewVar<TWmrExprVar>(QStringLiteral("ExprVar"));
  var->SetId(vidExprVar);
  var->SetUpdateLevel(page->Detail() ? page->Detail()->Updatelevel() : nullptr);
  var->SetDataType(static_cast<TWmrDataTypes>(tag));
  Modified();
  RefreshLists();
  // The new variable is expected in the last row, so only that one is selected.
  if (ExprVarList->Count() > 0) SelectNewRows(ExprVarList, ExprVarList->Count() - 1);
}

void TWmrDSVariableOptions::DeleteETList(TListBox* list) {
  if (!list) return;
  SelectComponent(nullptr);
  // Inherited variables are passed over while the others are deleted. The flag gives one message
  // at the end instead of one for each row.
  bool kept = false;
  for (const QString& name : SelectedItems(list)) {
    TWmrVar* var = GetVar(name);
    if (!var) continue;
    if (QelIsAncestor(var)) kept = true;
    else DeleteVar(var);
  }
  RefreshLists();
  Modified();
  if (kept) ShowMessage(QString::fromLatin1(WmrAncestorNoDelete));
}

void TWmrDSVariableOptions::SelectUnused(TListBox* list) {
  // Each row is set or cleared, so an earlier selection does not survive. A row whose variable
  // cannot be found counts as unused and is selected.
  for (Integer i = 0; i < list->Count(); ++i) list->SetSelected(i, !VarUsed(RowVar(list, i)));
}

void TWmrDSVariableOptions::SelectAll(TListBox* list) {
  for (Integer i = 0; i < list->Count(); ++i) list->SetSelected(i, true);
}

// ---- guides --------------------------------------------------------------------------------------

void TWmrDSVariableOptions::Optimize() {
  if (!AskYesNo(QString::fromLatin1(DccOptimizeText), QString::fromLatin1(DccOptimizeCaption))) return;
  TWmrPage* page = GetGroupPage();
  if (!page) return;
  SelectComponent(nullptr);
  // Two passes are used: the first deletes unused variables, the second removes the guides left
  // with none. Inherited guides never enter this list and so are untouched.
  std::vector<TWmrDSGuide*> done;
  for (TWmrDSGuide* guide : GuidesOf(page)) {
    if (QelIsAncestor(guide)) continue;
    // Switched off before the deletions; otherwise the UpdateVars call at the end would make the
    // deleted variables again.
    guide->SetCreateVariables(false);
    std::vector<TWmrDBVar*> vars;
    FillDsgVarList(guide, vars);
    for (TWmrDBVar* var : vars)
      if (!page->VarUsed(var)) DeleteVar(var);
    done.push_back(guide);
  }
  for (TWmrDSGuide* guide : done) {
    std::vector<TWmrDBVar*> vars;
    FillDsgVarList(guide, vars);
    if (!vars.empty()) continue;
    SelectComponent(nullptr);
    // The name has to be read while the guide still exists. It goes into NoDsgList, once only, and
    // DsgPopupPopup offers it from there to be added back.
    const QString name = FullDSNameOf(*page, guide);
    if (guide->DataSource() && !name.isEmpty() && page->NoDsgList()->IndexOf(name) < 0) page->NoDsgList()->Add(name);
    guide->SetParent(nullptr);
    guide->Free();
  }
  page->UpdateVarList();
  UpdateVars();
  RefreshLists();
  Modified();
}

void TWmrDSVariableOptions::DeleteGuideClick() {
  TWmrDSGuide* guide = SelectedGuide();
  TWmrPage* page = GetGroupPage();
  if (!guide || !page) return;
  if (QelIsAncestor(guide)) {
    ShowMessage(QString::fromLatin1(WmrAncestorNoDelete));
    return;
  }
  SelectComponent(nullptr);
  std::vector<TWmrDBVar*> vars;
  FillDsgVarList(guide, vars);
  // The question is asked only if the report uses at least one of the variables. A refusal leaves
  // the guide, its variables and NoDsgList as they were.
  const bool used = std::any_of(vars.begin(), vars.end(), [page](TWmrDBVar* v) { return page->VarUsed(v); });
  if (used && !AskYesNo(QString::fromLatin1(DccUsedVarsText), QString::fromLatin1(DccDeleteCaption))) return;
  const QString name = FullDSNameOf(*page, guide);
  if (guide->DataSource() && !name.isEmpty() && page->NoDsgList()->IndexOf(name) < 0) page->NoDsgList()->Add(name);
  // The variables go before their guide, because FillDsgVarList finds them through it. Inherited
  // ones stay.
  for (TWmrDBVar* var : vars)
    if (!QelIsAncestor(var)) DeleteVar(var);
  guide->SetParent(nullptr);
  guide->Free();
  page->UpdateVarList();
  UpdateVars();
  RefreshLists();
  Modified();
}

void TWmrDSVariableOptions::AddGuideClick(TMenuItem* sender) {
  TWmrPage* page = GetGroupPage();
  if (!page || !sender) return;
  // The caption has its '&' characters doubled for display, so they are undone before the name is
  // looked up.
  const Integer index = page->NoDsgList()->IndexOf(StripHotKeys(sender->Caption()));
  if (index >= 0) page->NoDsgList()->Delete(index);
  Modified();
  // The guide is not made here: its name is taken off NoDsgList first, and then the page updates
  // its list, followed by the variables and the rows.
  page->UpdateVarList();
  UpdateVars();
  RefreshLists();
}

void TWmrDSVariableOptions::RevertClick() {
  TWmrDSGuide* guide = SelectedGuide();
  if (!guide) return;
  std::vector<TWmrDBVar*> vars;
  // The variables are collected before the guide reverts, since they are found through its data
  // source, which reverting may change.
  FillDsgVarList(guide, vars);
  QelRevertToAncestor(guide, Designer());
  for (TWmrDBVar* var : vars) QelRevertToAncestor(var, Designer());
}

void TWmrDSVariableOptions::ToggleAutoCreate(Integer row) {
  if (row < 0 || row >= static_cast<Integer>(FDsgList.size())) return;
  TDsgItem& item = *FDsgList[static_cast<size_t>(row)];
  TWmrDSGuide* guide = GetDataSourceGuide(item.DataSourceName);
  // An inherited guide is left alone without a message.
  if (!guide || QelIsAncestor(guide)) return;
  const bool on = !guide->CreateVariables();
  // Switching on makes the variables at once: the same limit as the check of every guide.
  if (on)
    if (const Integer missing = MissingVars(guide); missing > DccVariableLimit) {
      // The refusal comes before the guide is touched, so its setting and its variables stay as
      // they were.
      ShowMessage(DccLimitText(missing));
      return;
    }
  guide->SetCreateVariables(on);
  // The row's copy is changed along with the guide, because the drag rules and the popup menu read
  // it and the grid is not refilled here.
  item.CreateVariables = on;
  DataSourceList->Invalidate();
  // Makes the missing variables when switched on. When switched off it keeps the existing ones and
  // clears their AutoVar flag.
  UpdateDSG(guide);
  UpdateCFList();
}

// ---- clicks and drags ----------------------------------------------------------------------------

void TWmrDSVariableOptions::ClearOtherSelections(const TListBox* keep) {
  // Leaves at most one list with a selection; null clears all five.
  for (TListBox* list : {ExprVarList, TotalVarList, flist, clist, DBVarList})
    if (list != keep) list->ClearSelection();
}

void TWmrDSVariableOptions::DataSourceListClick() {
  // Without a selected guide this selects the page.
  SelectComponent(SelectedGuide());
  UpdateCFList();
  ClearOtherSelections(nullptr);
}

void TWmrDSVariableOptions::clistClick() {
  if (TWmrDSGuide* guide = SelectedGuide(); guide && clist->ItemIndex() >= 0) {
    // With several rows selected, the designer gets the variable of the first one.
    const QStringList names = SelectedItems(clist);
    if (!names.isEmpty()) SelectComponent(GetDbVar(guide, names.first()));
  }
  ClearOtherSelections(clist);
}

void TWmrDSVariableOptions::flistClick() {
  // A field without a variable has no component to show, so the page is selected instead.
  SelectComponent(nullptr);
  ClearOtherSelections(flist);
}

void TWmrDSVariableOptions::ExprVarListClick() {
  if (const Integer i = ExprVarList->ItemIndex(); i >= 0 && i < ExprVarList->Count())
    SelectComponent(GetVar(ExprVarList->Item(i)));
  ClearOtherSelections(ExprVarList);
}

void TWmrDSVariableOptions::TotalVarListClick() {
  if (const Integer i = TotalVarList->ItemIndex(); i >= 0 && i < TotalVarList->Count())
    SelectComponent(GetVar(TotalVarList->Item(i)));
  ClearOtherSelections(TotalVarList);
}

void TWmrDSVariableOptions::DBVarListClick() {
  if (const Integer i = DBVarList->ItemIndex(); i >= 0 && i < DBVarList->Count())
    SelectComponent(GetVar(DBVarList->Item(i)));
  ClearOtherSelections(DBVarList);
}

bool TWmrDSVariableOptions::ListDragOver(TListBox* target, TObject* source) const {
  // Variables can be dragged out only while automatic creation is off, or the next update would
  // make them again. SelectedGuide() being non-null proves that the row is valid for the index
  // that follows.
  if (target == flist) return source == clist && SelectedGuide() && !FDsgList[static_cast<size_t>(DataSourceList->Row())]->CreateVariables;
  if (target == clist) return source == flist;
  if (target == TotalVarList) return source == clist || source == ExprVarList || source == DBVarList;
  if (target == DBVarList) return source == clist || source == flist;
  return false;
}

void TWmrDSVariableOptions::ListDragDrop(TListBox* target, TObject* source) {
  // The rules are checked again on the drop. They accept nothing but this window's own lists,
  // which is what makes the casts below valid.
  if (!ListDragOver(target, source)) return;
  if (target == flist) CListDelete();
  else if (target == clist) FListDefine();
  else if (target == TotalVarList) AddTotal(static_cast<TListBox*>(source));
  else if (target == DBVarList) AddManualDBVar(static_cast<TListBox*>(source));
}

// ---- popups --------------------------------------------------------------------------------------

void TWmrDSVariableOptions::DsgPopupPopup() {
  TWmrPage* page = GetGroupPage();
  // The submenu is rebuilt each time the menu opens, so it follows NoDsgList, and it is hidden
  // when that list is empty.
  DsgAdd1->Clear();
  const Integer count = page ? page->NoDsgList()->Count() : 0;
  DsgAdd1->SetVisible(count > 0);
  for (Integer i = 0; i < count; ++i) {
    auto* item = NewComponent<TMenuItem>(this);
    // Doubled so that an '&' in a name is shown and not taken as a hot-key marker; AddGuideClick
    // reverses this.
    item->SetCaption(page->NoDsgList()->Strings(i).replace(u'&', QStringLiteral("&&")));
    item->OnClick = TNotifyEvent([this, item](TObject*) { AddGuideClick(item); });
    DsgAdd1->Add(item);
  }
}

void TWmrDSVariableOptions::VarPopupPopup() {
  TWmrDSGuide* guide = SelectedGuide();
  // The same conditions as for dragging variables out, plus a guide that is not inherited and at
  // least one selected row.
  UnDefine1->SetEnabled(guide && !QelIsAncestor(guide) &&
                        !FDsgList[static_cast<size_t>(DataSourceList->Row())]->CreateVariables && clist->SelCount() > 0);
  VarSelectUnused1->SetEnabled(clist->Count() > 0);
  VarSelectAll1->SetEnabled(clist->Count() > 0);
}

void TWmrDSVariableOptions::FieldPopupPopup() {
  TWmrDSGuide* guide = SelectedGuide();
  Define1->SetEnabled(guide && !QelIsAncestor(guide) && flist->SelCount() > 0);
  FieldSelectAll1->SetEnabled(flist->Count() > 0);
}

void TWmrDSVariableOptions::ListPopupPopup(TListBox* list) {
  struct Items {
    TListBox* List;
    TMenuItem *Delete, *Unused, *All;
  };
  // One table ties each list to its three menu items, so the rule is written once: deleting needs
  // a selection, selecting needs only rows.
  for (const Items& m : {Items{ExprVarList, ExprDelete1, ExprSelectUnused1, ExprSelectAll1},
                         Items{TotalVarList, TotalDelete1, TotalSelectUnused1, TotalSelectAll1},
                         Items{DBVarList, DBDelete1, DBSelectUnused1, DBSelectAll1}}) {
    if (m.List != list) continue;
    m.Delete->SetEnabled(list->SelCount() > 0);
    m.Unused->SetEnabled(list->Count() > 0);
    m.All->SetEnabled(list->Count() > 0);
  }
}

// ---- buttons -------------------------------------------------------------------------------------

void TWmrDSVariableOptions::HelpClick() {
  // The help window has no owner; the smart pointer frees it once ShowModal returns.
  TComponentPtr<TWmrVarHelp> help(NewComponent<TWmrVarHelp>(nullptr));
  help->ShowModal();
}

void TWmrDSVariableOptions::PrintClick() {
  TWmrPage* page = GetGroupPage();
  if (!page) return;
  // The report receives the rows as last filled, so it prints what the window shows.
  RunVReport(page, FDsgList, FExprList, FTotalList, FDBList);
}

void QelInstallDataControl() {
  // The application owns the window, and the manager passed in is not used here.
  WmrPageManagerTools().CreateDataControl = [](TWmrPageManager*) -> TWmrDataControlForm* {
    return NewComponent<TWmrDSVariableOptions>(Application());
  };
}

} // namespace qel
