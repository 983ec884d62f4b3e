#pragma once
// What the data control center's tests share: a designed page whose data sources read a SQLite
// database, the band manager with a form designer that records reverts, scripted message boxes,
// and the data control center the band manager opens.
#include "data/WmrTotal.h"
#include "design/WmrVOpt.h"

#include "platform/db/DbSqlQuery.h"
#include "platform/ide/Dialogs.h"
#include "platform/ide/FormDesigner.h"
#include "tests/data/SqliteTestDb.h"
#include "tests/design/ToolReportSupport.h"

namespace qel::test {

// A form designer that keeps the components it was asked to revert, in order, and lets a test
// act when it is told of a modification.
class TRevertingDesigner : public TFormDesigner {
public:
  using TFormDesigner::TFormDesigner;
  void Modified() override {
    TFormDesigner::Modified();
    if (OnModified) OnModified();
  }
  std::function<void()> OnModified;
  void Revert(TPersistent* instance, const TPropInfo* prop) override {
    if (Reverted.empty() || Reverted.back() != instance) Reverted.push_back(instance);
    TFormDesigner::Revert(instance, prop);
  }
  std::vector<TPersistent*> Reverted;
};

// The printout's run answers its destination prompt and hands over its pages (ToolReportTest).
class DataControlTest : public ToolReportTest {
protected:
  void SetUp() override;
  void TearDown() override;

  TWmrGrouppage* Page() const { return FPage; }
  // A query over the test database and its data source "ds" + name, on the designed form.
  TDataSource* Source(const QString& name, const QString& sql);
  // A table of the test database with columns c1 ... cN.
  void WideTable(const QString& name, int columns);
  // Opens the data control center as the band manager does (the page's guides and their
  // variables are brought up to date first).
  TWmrDSVariableOptions* Open();
  TWmrDSVariableOptions* Dcc() const { return static_cast<TWmrDSVariableOptions*>(Manager->DataControl()); }
  TWmrDSGuide* GuideOf(TDataSource* source) const;
  std::vector<TWmrDBVar*> AutoVars(TDataSource* source) const;
  QStringList AutoVarNames(TDataSource* source) const;
  TComponent* Named(const QString& name) const { return Form()->FindComponent(name); }
  // Makes the grid row of the guide current and clicks the grid.
  void ChooseGuide(TDataSource* source);
  static QStringList Rows(const TListBox* list);
  static void Select(TListBox* list, const QStringList& rows);
  // A total variable over var: it makes var used.
  TWmrTotalvar* TotalOver(TWmrVar* var, const QString& name);

  SqliteTestDb Db{QStringLiteral("qel_dcc_test")};
  TWmrGrouppage* FPage = nullptr;
  std::unique_ptr<TRevertingDesigner> Designer;
  std::unique_ptr<TScriptedDialogs> Dialogs;
  TComponentPtr<TWmrPageManager> Manager;

private:
  std::function<TWmrDataControlForm*(TWmrPageManager*)> FSavedHook;
};

} // namespace qel::test
