/*
 * Joins a designed page, a form designer and a band manager so that tests can open the data
 * control center and work it as a developer would. Open drives the manager that SetUp prepared,
 * and ChooseGuide needs the window Open leaves behind. Source and TotalOver add components to the
 * form, while GuideOf and AutoVars look results up in the page's own lists.
 */
#include "tests/design/DataControlTestSupport.h"

#include "data/WmrTotal.h"

namespace qel::test {

void DataControlTest::SetUp() {
  ToolReportTest::SetUp();
  FPage = MakeDesignPage();
  Designer = std::make_unique<TRevertingDesigner>(Form());
  Dialogs = std::make_unique<TScriptedDialogs>();
  // A modal window is shown, then closed by the developer.
  Dialogs->SetModalHandler([](TCustomForm* form) {
    form->Show();
    form->Hide();
    return mrOk;
  });
  Manager.reset(NewComponent<TWmrPageManager>(nullptr));
  Manager->SetPage(FPage);
  Manager->SetPageDesigner(Designer.get());
  FPage->SetPageManager(Manager.get());
  // Kept before the install call, so that TearDown can put back whatever hook was there.
  FSavedHook = WmrPageManagerTools().CreateDataControl;
  QelInstallDataControl();
}

void DataControlTest::TearDown() {
  WmrPageManagerTools().CreateDataControl = FSavedHook;
  // The page is detached while the manager still exists, so it is not left pointing at a destroyed
  // one. The manager in turn goes before the designer it was given.
  if (FPage) FPage->SetPageManager(nullptr);
  Manager.reset();
  Dialogs.reset();
  Designer.reset();
  ToolReportTest::TearDown();
}

TDataSource* DataControlTest::Source(const QString& name, const QString& sql) {
  auto* query = NewComponent<TQelSqlQuery>(Form());
  query->SetName(name);
  query->SetConnectionName(Db.Name());
  query->SetSQLText(sql);
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("ds") + name);
  source->SetDataSet(query);
  return source;
}

void DataControlTest::WideTable(const QString& name, int columns) {
  QStringList cols;
  for (int i = 1; i <= columns; ++i) cols << QStringLiteral("c%1 INTEGER").arg(i);
  Db.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, cols.join(QStringLiteral(", "))));
}

TWmrDSVariableOptions* DataControlTest::Open() {
  Manager->DoDataControl();
  ProcessPostedMessages();
  return Dcc();
}

TWmrDSGuide* DataControlTest::GuideOf(TDataSource* source) const {
  // A page may have no list at all, which counts as having no guide.
  if (FPage->DataSourceList())
    for (TControl* c : *FPage->DataSourceList())
      if (auto* guide = dynamic_cast<TWmrDSGuide*>(c); guide && guide->DataSource() == source) return guide;
  return nullptr;
}

std::vector<TWmrDBVar*> DataControlTest::AutoVars(TDataSource* source) const {
  std::vector<TWmrDBVar*> vars;
  if (FPage->VarList())
    for (TControl* c : *FPage->VarList())
      if (auto* v = dynamic_cast<TWmrDBVar*>(c); v && v->Id() == vidAutoDataVar && v->DataSource() == source)
        vars.push_back(v);
  return vars;
}

QStringList DataControlTest::AutoVarNames(TDataSource* source) const {
  QStringList names;
  for (TWmrDBVar* v : AutoVars(source)) names << v->Name();
  return names;
}

void DataControlTest::ChooseGuide(TDataSource* source) {
  TWmrDSVariableOptions* dcc = Dcc();
  for (Integer r = 0; r < static_cast<Integer>(dcc->DsgList().size()); ++r)
    if (dcc->GetDataSourceGuide(dcc->DsgList()[static_cast<size_t>(r)]->DataSourceName) == GuideOf(source)) {
      // The click handler takes no row, so the row has to be made current first.
      dcc->DataSourceList->SetRow(r);
      dcc->DataSourceListClick();
      return;
    }
  ADD_FAILURE() << "no grid row for " << source->Name().toStdString();
}

QStringList DataControlTest::Rows(const TListBox* list) { return list->Items(); }

void DataControlTest::Select(TListBox* list, const QStringList& rows) {
  list->ClearSelection();
  for (const QString& row : rows) {
    const Integer i = list->IndexOf(row);
    // A missing row ends only this helper, with the earlier rows still selected; the calling test
    // runs on.
    ASSERT_GE(i, 0) << row.toStdString();
    list->SetSelected(i, true);
    list->SetItemIndex(i);
  }
}

TWmrTotalvar* DataControlTest::TotalOver(TWmrVar* var, const QString& name) {
  auto* total = NewComponent<TWmrTotalvar>(Form());
  total->SetName(name);
  total->SetParent(FPage);
  total->SetVariable(var);
  // The level is read once, here, so var needs its own level before the call.
  total->SetUpdateLevel(var->UpdateLevel());
  return total;
}

} // namespace qel::test
