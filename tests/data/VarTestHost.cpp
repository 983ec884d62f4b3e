#include "tests/data/VarTestHost.h"

#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "platform/classes/Published.h"
#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>

namespace qel::test {

QEL_DEFINE_CLASS(TTestPage, c) {
  c.Component("DetailLevel", &TTestPage::GetDetail, &TTestPage::SetDetail);
  c.Component("HeadLevel", &TTestPage::GetHead, &TTestPage::SetHead);
  c.Component("PageHeadLevel", &TTestPage::GetPageHead, &TTestPage::SetPageHead);
}
QEL_DEFINE_CLASS(TTestPlainPage, c) {}

TTestPage::TTestPage(TComponent* owner)
    : TWinControl(owner), FManager(std::make_unique<TQelDataSourceManager>()) {}

template <class T> void TTestPage::Insert(std::unique_ptr<std::vector<T*>>& list, T* item) {
  if (!list) list = std::make_unique<std::vector<T*>>();
  if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}

template <class T> void TTestPage::Remove(std::unique_ptr<std::vector<T*>>& list, T* item) {
  if (!list) return;
  list->erase(std::remove(list->begin(), list->end(), item), list->end());
  if (list->empty()) list.reset();
}

void TTestPage::InsertVar(TControl* var, bool isTotal) {
  Insert(FVars, var);
  if (isTotal) Insert(FTotals, var);
}

void TTestPage::RemoveVar(TControl* var) {
  Remove(FVars, var);
  Remove(FTotals, var);
}

void TTestPage::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == Detail) Detail = nullptr;
  if (component == Head) Head = nullptr;
  if (component == PageHead) PageHead = nullptr;
}

std::vector<TWmrVar*> TTestPage::VarsOf(const TWmrLevel* level) const {
  std::vector<TWmrVar*> vars;
  if (FVars)
    for (TControl* c : *FVars)
      if (auto* v = dynamic_cast<TWmrVar*>(c); v && v->UpdateLevel() == level) vars.push_back(v);
  return vars;
}

void TTestPage::UpdateDataLevel(const TWmrLevel* level) {
  const auto vars = VarsOf(level);
  for (TWmrVar* v : vars) v->UpdateLast();
  for (TWmrVar* v : vars) v->SetUpdateMode(umNeedUpdate);
  for (TWmrVar* v : vars) v->UpdateData();
}

void TTestPage::ResetDataLevel(const TWmrLevel* level) {
  const auto vars = VarsOf(level);
  for (TWmrVar* v : vars) v->UpdateLast();
  for (TWmrVar* v : vars) v->SetUpdateMode(umNeedUpdate);
  for (TWmrVar* v : vars) v->ResetData();
}

void TTestPage::ReverseUpdateDataLevel(const TWmrLevel* level) {
  for (TWmrVar* v : VarsOf(level)) v->ReverseUpdate();
}

void TTestPage::ResetTotalLevel(const TWmrLevel* level) {
  if (FTotals)
    for (TControl* c : *FTotals)
      if (auto* t = dynamic_cast<TWmrTotalvar*>(c)) t->ResetLevel(level);
}

void TTestPage::CloseTotals(const TWmrLevel* level) {
  ResetTotalLevel(level);
  if (FVars)
    for (TControl* c : *FVars)
      if (auto* t = dynamic_cast<TWmrTotalvar*>(c)) t->UpdateAtlevel(level);
}

void TTestPage::StartRun() {
  if (FLevels)
    for (size_t i = 0; i < FLevels->size(); ++i) (*FLevels)[i]->SetLevel(static_cast<Integer>(i));
  if (!FVars) return;
  for (TControl* c : *FVars) static_cast<TWmrVar*>(c)->SetRunning(true);
  for (TControl* c : *FVars) static_cast<TWmrVar*>(c)->Initialize();
}

void TTestPage::EndRun(bool closeDataSources) {
  if (FVars)
    for (TControl* c : *FVars) static_cast<TWmrVar*>(c)->SetRunning(false);
  if (closeDataSources) FManager->CloseDataSources();
  else FManager->ForgetDataSources();
}

TestForm::TestForm() : form(NewComponent<TForm>(nullptr)) {
  form->SetName("ReportForm");
  page = NewComponent<TTestPage>(form.get());
  page->SetName("Page");
  page->SetParent(form.get());
}

TWmrLevel* TestForm::AddLevel(bool isHeader) {
  auto* level = Add<TWmrLevel>(page);
  level->SetIsHeader(isHeader);
  NumberLevels();
  return level;
}

void TestForm::NumberLevels() {
  if (const auto* levels = page->Levels())
    for (size_t i = 0; i < levels->size(); ++i) (*levels)[i]->SetLevel(static_cast<Integer>(i));
}

void RegisterDataTestClasses() {
  RegisterClasses({&TForm::StaticClass(), &TTestPage::StaticClass(), &TTestPlainPage::StaticClass(),
                   &TWmrLevel::StaticClass(), &TWmrDataSourceGuide::StaticClass(),
                   &TWmrDBVar::StaticClass(), &TWmrExprVar::StaticClass(), &TWmrDateTimeVar::StaticClass(),
                   &TWmrPageVar::StaticClass(), &TWmrTotalvar::StaticClass(),
                   &TDataSource::StaticClass(), &TQelMemDataSet::StaticClass(), &TTable::StaticClass(),
                   &TQelSqlQuery::StaticClass()});
}

namespace {
// Qt SQL finds its drivers through the application object.
class CoreEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!QCoreApplication::instance()) FApp = std::make_unique<QCoreApplication>(FArgc, FArgv);
    RegisterDataTestClasses();
  }
  void TearDown() override { FApp.reset(); }

private:
  int FArgc = 1;
  char FName[16] = "data_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QCoreApplication> FApp;
};
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);
} // namespace

} // namespace qel::test
