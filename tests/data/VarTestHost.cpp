/*
 * Implements the test page's registries and forwards its level operations to the engine's Wmr
 * routines, which get the page itself as their host. Variables, levels and guides enter lists that
 * exist only while they have entries. A TestForm supplies a form with such a page, and a global
 * test environment prepares the application object and the class registry before the tests run.
 */
#include "tests/data/VarTestHost.h"

#include "data/WmrLevels.h"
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

// Creates the list on first use and ignores an item that is already in it, so registering twice is
// harmless.
template <class T> void TTestPage::Insert(std::unique_ptr<std::vector<T*>>& list, T* item) {
  if (!list) list = std::make_unique<std::vector<T*>>();
  if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}

// Accepts a missing list or an unknown item. Releasing the emptied list keeps the rule that null
// means no entries.
template <class T> void TTestPage::Remove(std::unique_ptr<std::vector<T*>>& list, T* item) {
  if (!list) return;
  list->erase(std::remove(list->begin(), list->end(), item), list->end());
  if (list->empty()) list.reset();
}

void TTestPage::InsertVar(TControl* var, bool isTotal) {
  Insert(FVars, var);
  if (isTotal) Insert(FTotals, var);
}

// Needs no flag for totals, because removing an ordinary variable from the totals list does
// nothing.
void TTestPage::RemoveVar(TControl* var) {
  Remove(FVars, var);
  Remove(FTotals, var);
}

void TTestPage::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  // The checks are independent because one level may serve as several bands, and each reference to
  // it must be cleared.
  if (component == Detail) Detail = nullptr;
  if (component == Head) Head = nullptr;
  if (component == PageHead) PageHead = nullptr;
}

std::vector<TWmrVar*> TTestPage::VarsOf(const TWmrLevel* level) const { return WmrLevelVars(*this, level); }
void TTestPage::UpdateDataLevel(const TWmrLevel* level) { WmrUpdateDataLevel(*this, level); }
void TTestPage::ResetDataLevel(const TWmrLevel* level) { WmrResetDataLevel(*this, level); }
void TTestPage::ReverseUpdateDataLevel(const TWmrLevel* level) { WmrReverseUpdateDataLevel(*this, level); }
void TTestPage::ResetTotalLevel(const TWmrLevel* level) { WmrResetTotalLevel(*this, level); }
void TTestPage::CloseTotals(const TWmrLevel* level) { WmrCloseLevelTotals(*this, level); }

void TTestPage::StartRun() {
  WmrNumberLevels(*this);
  WmrStartVars(*this, false, true);
  WmrStartVars(*this, true, true);
}

void TTestPage::EndRun(bool closeDataSources) {
  // The variables stop while the manager still holds its sources. The flag only chooses between
  // closing those sources and just forgetting them.
  WmrStopVars(*this);
  if (closeDataSources) FManager->CloseDataSources();
  else FManager->ForgetDataSources();
}

TestForm::TestForm() : form(NewComponent<TForm>(nullptr)) {
  form->SetName("ReportForm");
  // The form owns the page, so the raw page pointer is never deleted here. Ownership and visual
  // parent are separate, hence the SetParent call.
  page = NewComponent<TTestPage>(form.get());
  page->SetName("Page");
  page->SetParent(form.get());
}

TWmrLevel* TestForm::AddLevel(bool isHeader) {
  auto* level = Add<TWmrLevel>(page);
  level->SetIsHeader(isHeader);
  // Renumbers the whole page after each addition, so tests can use level numbers without starting
  // a run.
  NumberLevels();
  return level;
}

void TestForm::NumberLevels() { WmrNumberLevels(*page); }

// Loading creates components from the class names in a definition, so a component class used in a
// stored test form belongs in this list.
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
    // Qt allows one application object at a time, so an existing one is kept. TearDown then
    // destroys only what was created here.
    if (!QCoreApplication::instance()) FApp = std::make_unique<QCoreApplication>(FArgc, FArgv);
    RegisterDataTestClasses();
  }
  void TearDown() override { FApp.reset(); }

private:
  // QCoreApplication keeps referring to the argument count and strings. They are members declared
  // before FApp so that they outlive it.
  int FArgc = 1;
  char FName[16] = "data_tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QCoreApplication> FApp;
};
// The initializer registers the environment before main runs. GoogleTest takes ownership of the
// object, so it must not be deleted here.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);
} // namespace

} // namespace qel::test
