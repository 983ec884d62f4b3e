/*
 * Builds and prints a report on a page's data guides and on its total, expression and database
 * variables. The constructor lays out all bands and labels once; RunVReport then hands over the
 * page and the lists and runs the report. While it runs, the data bands' events step through the
 * rows and copy each one into expression variables, which the labels print. Guides are counted by
 * dsgSpot and the rows of the other bands share DataSpot, so two bands that use DataSpot must not
 * be nested. The lists are borrowed and have to stay alive until the run ends.
 */
#include "design/WmrVRep.h"

#include "platform/classes/Published.h"

namespace qel {

QEL_DEFINE_CLASS(TWMRVREPForm, c) {}

namespace {

constexpr Integer LineHeight = 13;
constexpr TColor TitleColour = 0xC0DCC0;

const char* const Unknown = "Unknown";

// Hands out a borrowed pointer, or null for a missing list or an index outside it. The negative
// test has to come before the cast, which would turn -1 into a huge number.
template <class T>
const T* RowAt(const std::vector<std::unique_ptr<T>>* list, Integer index) {
  if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
  return (*list)[static_cast<std::size_t>(index)].get();
}

// A missing list counts as empty, so its section ends before the first row.
template <class T>
std::size_t CountOf(const std::vector<std::unique_ptr<T>>* list) {
  return list ? list->size() : 0;
}

} // namespace

// The layout is built before the page and lists are known. That works because the handlers capture
// the form and read its members only when the report runs.
TWMRVREPForm::TWMRVREPForm(TComponent* owner) : TForm(owner), UnusedFieldList(std::make_unique<TStringList>()) {
  Build();
}

void TWMRVREPForm::Build() {
  FPage = ToolMakeReport(this);
  FReport = FPage->Report();
  FReport->SetPrompt(true);
  // One record: the detail band prints once.
  FPage->SetDataRange(drSingleRecord);

  TWmrBand* head = FPage->PageHead();
  head->SetHeight(20);
  auto* pageNo = NewComponent<TWmrPageVar>(this);
  pageNo->SetParent(FPage);
  pageNo->SetUpdateLevel(head->Updatelevel());
  ToolVarLabel(head, 0, 2, 80, LineHeight, pageNo)->DataFormat()->SetDisplayFormat(QStringLiteral("Page ##0"));
  ToolText(head, 100, 0, 440, 16, QStringLiteral("Data Control Center Report"), {fsBold, fsItalic}, laCenter);
  auto* now = NewComponent<TWmrDateTimeVar>(this);
  now->SetParent(FPage);
  ToolVarLabel(head, 540, 2, 180, LineHeight, now, {}, laRight)
      ->DataFormat()
      ->SetDisplayFormat(QStringLiteral("dd-mmm-yyyy  hh:mm AMPM"));

  TWmrBand* detail = FPage->Detail();
  detail->SetHeight(48);
  struct Name {
    const char* Caption;
    TWmrTextLabel** Label;
  };
  // The three lines start at 4, 18 and 32, so the last one ends at 45, inside the band's height of
  // 48.
  Integer y = 4;
  // Each value label begins as Unknown, and RunVReport replaces the text only for the names it can
  // find.
  for (const Name& n : {Name{"Form Name", &lbForm}, Name{"ReportName", &lbRep}, Name{"Report Page Name", &lbPage}}) {
    ToolText(detail, 0, y, 120, LineHeight, QString::fromLatin1(n.Caption), {fsBold}, laRight);
    *n.Label = ToolText(detail, 126, y, 400, LineHeight, QString::fromLatin1(Unknown));
    y += 14;
  }

  TWmrLevel* level = detail->Updatelevel();
  // Makes a variable that has no source of its own here. The row handlers set its value, and a
  // label or check box bound to it prints that value, so it must be set before its row prints.
  auto text = [&](TWmrDataTypes type = dtypeString) { return ToolExpr(FPage, level, type); };

  // The guides.
  TWmrBand* guides = Section(QStringLiteral("Data Source Guides"), 0);
  Data3 = ToolBand<TWmrSubDataBand>(FPage, guides, 18);
  Data3->SetBorderType(btSmall);
  FDsgAuto = text(dtypeBoolean);
  FDsgSource = text();
  FDsgLevel = text();
  auto* autoCreate = ToolText(Data3, 4, 2, 60, LineHeight, QStringLiteral("AutoCreate"), {fsBold, fsItalic});
  autoCreate->SetColor(clYellow);
  autoCreate->SetTransparent(false);
  // Decided afresh for each guide as its row prints, by asking the guide at dsgSpot instead of the
  // stored value.
  autoCreate->LabelPrintWhen = TWmrLabelPrintWhenEvent([this](TWmrLabel*, bool& ok) {
    const TWmrDSGuide* guide = GuideAt(dsgSpot);
    ok = guide && guide->CreateVariables();
  });
  ToolText(Data3, 70, 2, 90, LineHeight, QStringLiteral("DataSource Name"));
  ToolVarLabel(Data3, 164, 2, 200, LineHeight, FDsgSource, {fsBold});
  ToolText(Data3, 380, 2, 70, LineHeight, QStringLiteral("Update Level"));
  ToolVarLabel(Data3, 454, 2, 200, LineHeight, FDsgLevel, {fsBold});
  // Starts the walk over the guides. GuideAt gives null when there is no page or no guide at that
  // index, and the band is then finished before it prints a row.
  Data3->OnDataStart = TNotifyEvent([this](TObject*) {
    dsgSpot = 0;
    Data3->SetDataIsFinished(!GuideAt(0));
  });
  Data3->OnDataSkip = TNotifyEvent([this](TObject*) {
    ++dsgSpot;
    if (!GuideAt(dsgSpot)) Data3->SetDataIsFinished(true);
  });
  Data3->OnAfterDataSkip = TMethod<TWmrSubDataBand*>([this](TWmrSubDataBand*) { StoreGuide(); });

  // The guide's automatic variables, under an empty band of the guide row.
  auto* spacer = ToolBand<TWmrSubBand>(FPage, Data3, 2);
  // This band hangs below the guide's row, so it runs in full for each guide. Its walk resets
  // DataSpot to 0 every time, which is why the guides need a counter of their own.
  Data4 = ToolBand<TWmrSubDataBand>(FPage, spacer, 15);
  Headings(Data4, {{"Used", 20}, {"Field Name", 60}, {"Variable Name", 300}});
  FVarUsed = text(dtypeBoolean);
  FVarField = text();
  FVarName = text();
  ToolCheck(Data4, 24, 1, FVarUsed);
  ToolVarLabel(Data4, 60, 1, 230, LineHeight, FVarField);
  ToolVarLabel(Data4, 300, 1, 300, LineHeight, FVarName);
  // The count is taken from dsgvarlist, which StoreGuide refills for each guide, so it must be
  // read during the walk and not fixed here.
  WalkRows(
      Data4, [this] { return dsgvarlist.size(); },
      [this] {
        StoreGuideVar();
        return FVarUsed->AsBoolean();
      });

  // The fields that have no automatic variable, when the guide does not make them itself.
  auto* unused = ToolBand<TWmrSubBand>(FPage, Data3, 32);
  unused->SetOrder(1);
  unused->SetStretch(true);
  unused->OnPrintWhen = TWmrPrintWhenEvent([this](TWmrBand*, bool& ok) {
    const TWmrDSGuide* guide = GuideAt(dsgSpot);
    ok = guide && !guide->CreateVariables();
  });
  ToolText(unused, 20, 2, 200, LineHeight, QStringLiteral("Fields Not defined as QEL Vars:"));
  FUnusedLabel = ToolText(unused, 20, 16, 680, LineHeight, QString());
  FUnusedLabel->SetBorderType(btSmall);
  FUnusedLabel->SetWrapHeightPercent(90);
  FUnusedLabel->SetWrapText(true);
  FUnusedLabel->SetStretch(true);

  // Totals.
  Data = ToolBand<TWmrSubDataBand>(FPage, Section(QStringLiteral("Total Variables"), 1), 15);
  // The positions given here are repeated in the labels of the row band below, with the check
  // boxes 4 pixels further in. Moving a column means changing both.
  Headings(Data, {{"Used", 20}, {"TotaLVar Name", 60}, {"Target Var Name", 230}, {"Update Level", 400}, {"Levels Match?", 560}});
  FTotalUsed = text(dtypeBoolean);
  FTotalName = text();
  FTotalVarName = text();
  FTotalLevel = text();
  FTotalMatch = text(dtypeBoolean);
  ToolCheck(Data, 24, 1, FTotalUsed);
  ToolVarLabel(Data, 60, 1, 160, LineHeight, FTotalName);
  ToolVarLabel(Data, 230, 1, 160, LineHeight, FTotalVarName);
  ToolVarLabel(Data, 400, 1, 150, LineHeight, FTotalLevel);
  ToolCheck(Data, 564, 1, FTotalMatch);
  WalkRows(
      Data, [this] { return CountOf(totallist); },
      [this] {
        // No null test is needed in this or the other two list rows: WalkRows calls the function
        // only when DataSpot is below the count of the same list.
        const TTotalItem* row = RowAt(totallist, DataSpot);
        FTotalUsed->SetAsBoolean(row->Used);
        FTotalName->SetAsString(row->TotalName);
        FTotalVarName->SetAsString(row->TotalVarName);
        FTotalLevel->SetAsString(row->TotalLevelName);
        FTotalMatch->SetAsBoolean(row->LevelMatch);
        return row->Used;
      });

  // Expressions.
  Data1 = ToolBand<TWmrSubDataBand>(FPage, Section(QStringLiteral("Expression Variables"), 2), 15);
  Headings(Data1, {{"Used", 20}, {"Variable Name", 60}, {"Type", 230}, {"Update Level", 330}, {"Event", 480}});
  FExprUsed = text(dtypeBoolean);
  FExprName = text();
  FExprType = text();
  FExprLevel = text();
  FExprEvent = text();
  ToolCheck(Data1, 24, 1, FExprUsed);
  ToolVarLabel(Data1, 60, 1, 160, LineHeight, FExprName);
  ToolVarLabel(Data1, 230, 1, 90, LineHeight, FExprType);
  ToolVarLabel(Data1, 330, 1, 140, LineHeight, FExprLevel);
  ToolVarLabel(Data1, 480, 1, 230, LineHeight, FExprEvent);
  WalkRows(
      Data1, [this] { return CountOf(exprList); },
      [this] {
        const TExprItem* row = RowAt(exprList, DataSpot);
        FExprUsed->SetAsBoolean(row->Used);
        FExprName->SetAsString(row->ExprName);
        FExprType->SetAsString(row->ExprTypeName);
        FExprLevel->SetAsString(row->ExprLevelName);
        FExprEvent->SetAsString(row->ExprEventName);
        return row->Used;
      });

  // Persistent database variables.
  Data2 = ToolBand<TWmrSubDataBand>(FPage, Section(QStringLiteral("Database Variables"), 3), 15);
  Headings(Data2, {{"Used", 20}, {"Variable Name", 60}, {"DataSource", 200}, {"DataField", 340}, {"Update Level", 460},
                   {"Levels Match?", 600}});
  FDBUsed = text(dtypeBoolean);
  FDBName = text();
  FDBSource = text();
  FDBField = text();
  FDBLevel = text();
  FDBMatch = text(dtypeBoolean);
  ToolCheck(Data2, 24, 1, FDBUsed);
  ToolVarLabel(Data2, 60, 1, 130, LineHeight, FDBName);
  ToolVarLabel(Data2, 200, 1, 130, LineHeight, FDBSource);
  ToolVarLabel(Data2, 340, 1, 110, LineHeight, FDBField);
  ToolVarLabel(Data2, 460, 1, 130, LineHeight, FDBLevel);
  ToolCheck(Data2, 604, 1, FDBMatch);
  WalkRows(
      Data2, [this] { return CountOf(dblist); },
      [this] {
        const TDBItem* row = RowAt(dblist, DataSpot);
        FDBUsed->SetAsBoolean(row->Used);
        FDBName->SetAsString(row->DBName);
        FDBSource->SetAsString(row->DataSourceName);
        FDBField->SetAsString(row->DataField);
        FDBLevel->SetAsString(row->LevelName);
        FDBMatch->SetAsBoolean(row->LevelMatch);
        return row->Used;
      });
}

// Adds a titled band under the page's foot band. The order number sets the sequence: guides 0,
// totals 1, expressions 2 and database variables 3. Each title is also kept in Titles, so that
// RunVReport can colour them all.
TWmrBand* TWMRVREPForm::Section(const QString& title, Integer order) {
  auto* band = ToolBand<TWmrSubBand>(FPage, FPage->Foot(), 22);
  band->SetOrder(order);
  auto* label = ToolText(band, 200, 3, 320, 16, title, {fsBold, fsItalic}, laCenter);
  label->SetBorderType(btSingle);
  label->SetTransparent(false);
  Titles.push_back(label);
  return band;
}

TWmrDataHeadBand* TWMRVREPForm::Headings(TWmrSubDataBand* rows,
                                         std::initializer_list<std::pair<const char*, Integer>> columns) {
  auto* head = ToolBand<TWmrDataHeadBand>(FPage, rows, 16);
  // Repeats the column captions when the rows run on to a new page.
  head->SetNewPageRepeat(true);
  for (const auto& [caption, x] : columns)
    ToolText(head, x, 2, 140, LineHeight, QString::fromLatin1(caption), {fsUnderline});
  return head;
}

// Connects a band to a list through two functions, one that counts the rows and one that stores
// the current row and tells whether it is used. They are captured by value because the events fire
// long after this call. With two rows DataSpot goes 0, 1, 2, and at 2 the band is marked finished.
void TWMRVREPForm::WalkRows(TWmrSubDataBand* band, std::function<std::size_t()> count, std::function<bool()> store) {
  band->OnDataStart = TNotifyEvent([this, band, count](TObject*) {
    DataSpot = 0;
    band->SetDataIsFinished(count() == 0);
  });
  band->OnDataSkip = TNotifyEvent([this, band, count](TObject*) {
    ++DataSpot;
    if (static_cast<std::size_t>(DataSpot) >= count()) band->SetDataIsFinished(true);
  });
  band->OnAfterDataSkip = TMethod<TWmrSubDataBand*>([this, band, count, store](TWmrSubDataBand*) {
    // After the last skip DataSpot equals the count. Without this test the store functions would
    // use a row that does not exist.
    if (DataSpot < 0 || static_cast<std::size_t>(DataSpot) >= count()) return;
    const bool used = store();
    // The row's labels take the band's font: used variables print bold.
    band->Font()->SetStyle(used ? TFontStyles{fsBold} : TFontStyles{});
  });
}

void TWMRVREPForm::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  if (operation != opRemove) return;
  // With the page gone GuideAt returns null, so the guide walk ends and nothing reads the freed
  // page.
  if (component == pg) pg = nullptr;
  // A variable freed while the report generates leaves the guide's list.
  dsgvarlist.erase(std::remove(dsgvarlist.begin(), dsgvarlist.end(), component), dsgvarlist.end());
}

// Returns null for a missing page, an index out of range or a control that is not a guide, so one
// null test is enough for its callers.
TWmrDSGuide* TWMRVREPForm::GuideAt(Integer index) const {
  const std::vector<TControl*>* guides = pg ? pg->DataSourceList() : nullptr;
  if (!guides || index < 0 || static_cast<std::size_t>(index) >= guides->size()) return nullptr;
  return dynamic_cast<TWmrDSGuide*>((*guides)[static_cast<std::size_t>(index)]);
}

void TWMRVREPForm::StoreGuide() {
  TWmrDSGuide* guide = GuideAt(dsgSpot);
  // The notifications for the previous guide's variables are withdrawn while their pointers are
  // still in the list. Variables freed meanwhile have already been taken out by Notification, so
  // none of these pointers is stale.
  for (TWmrDBVar* var : dsgvarlist) var->RemoveFreeNotification(this);
  dsgvarlist.clear();
  UnusedFieldList->Clear();
  // Leaving here after the clearing means that a missing guide shows no variables or fields from
  // the one before it.
  if (!guide) return;
  FDsgSource->SetAsString(guide->DataSource() ? guide->DataSource()->Name() : QString());
  FDsgAuto->SetAsBoolean(guide->CreateVariables());
  FDsgLevel->SetAsString(guide->UpdateLevel() ? guide->UpdateLevel()->Name() : QString());
  FillDsgVarList(guide, dsgvarlist);
  for (TWmrDBVar* var : dsgvarlist) var->FreeNotification(this);
  // The list starts with what FillDsgFieldList supplies, and StoreGuideVar then strikes out each
  // field as its variable's row is stored.
  FillDsgFieldList(guide, *UnusedFieldList);
  ShowUnusedFields();
}

void TWMRVREPForm::StoreGuideVar() {
  TWmrDBVar* var = DataSpot >= 0 && static_cast<std::size_t>(DataSpot) < dsgvarlist.size()
                       ? dsgvarlist[static_cast<std::size_t>(DataSpot)]
                       : nullptr;
  if (!var) return;
  FVarField->SetAsString(var->DataField());
  FVarName->SetAsString(var->Name());
  FVarUsed->SetAsBoolean(pg && pg->VarUsed(var));
  // A field with a variable is not unused, so it is taken off the list. From A, B and C with a
  // variable on B, the label goes on to show A and C. A second variable on the same field finds
  // nothing and changes nothing.
  const Integer at = UnusedFieldList->IndexOf(var->DataField());
  if (at >= 0) UnusedFieldList->Delete(at);
  ShowUnusedFields();
}

void TWMRVREPForm::ShowUnusedFields() {
  // CommaText joins the names with commas, which become three spaces here, so A,B prints as A   B.
  // A name that contains a space comes in double quotes, as CommaText writes it.
  FUnusedLabel->SetCaption(UnusedFieldList->CommaText().replace(QLatin1Char(','), QStringLiteral("   ")));
}

// Without a page the report still runs: the names stay Unknown and the guide section is empty,
// while the other three sections print from their lists.
void RunVReport(TWmrPage* Page, const TDsgItemList& DsgList, const TExprItemList& ExprList,
                const TTotalItemList& TotalList, const TDBItemList& DBList) {
  TComponentPtr<TWMRVREPForm> form(NewComponent<TWMRVREPForm>(nullptr));
  form->pg = Page;
  // Asks to be told if the page is freed during the run, so that Notification can clear pg.
  if (Page) Page->FreeNotification(form.get());
  form->dsglist = &DsgList;
  form->exprList = &ExprList;
  form->totallist = &TotalList;
  form->dblist = &DBList;
  for (TWmrTextLabel* title : form->Titles) title->SetColor(TitleColour);
  TWmrReport* report = Page ? dynamic_cast<TWmrReport*>(Page->Parent()) : nullptr;
  if (report) form->lbRep->SetCaption(report->Name());
  if (Page) form->lbPage->SetCaption(Page->Name());
  // The form's name is taken from the report's owner, and only if that owner really is a form.
  if (report && dynamic_cast<TCustomForm*>(report->Owner())) form->lbForm->SetCaption(report->Owner()->Name());
  form->WMRVRpt()->Run();
}

} // namespace qel
