#pragma once
// A stand-in for the report page: the registries and band levels that variables, levels and
// data-source guides use, with the page's data-source manager and a count of the design-time
// notifications it heard.
#include "data/QelDS.h"
#include "data/WmrTotal.h"
#include "data/WmrVar.h"
#include "data/WmrVarKinds.h"
#include "platform/controls/Forms.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace qel::test {

class TTestPage : public TWinControl, public TWmrVarHost {
  QEL_CLASS(TTestPage, TWinControl)
public:
  explicit TTestPage(TComponent* owner);

  void InsertLevel(TWmrLevel* level) override { Insert(FLevels, level); }
  void RemoveLevel(TWmrLevel* level) override { Remove(FLevels, level); }
  void InsertVar(TControl* var, bool isTotal) override;
  void RemoveVar(TControl* var) override;
  void InsertDataSourceGuide(TControl* guide) override { Insert(FGuides, guide); }
  void RemoveDataSourceGuide(TControl* guide) override { Remove(FGuides, guide); }
  const std::vector<TWmrLevel*>* Levels() const override { return FLevels.get(); }
  const std::vector<TControl*>* VarList() const override { return FVars.get(); }
  const std::vector<TControl*>* TotalVars() const override { return FTotals.get(); }
  const std::vector<TControl*>* Guides() const { return FGuides.get(); }

  bool IsGroupPage() const override { return GroupPage; }
  TWmrLevel* DetailLevel() const override { return Detail; }
  TWmrLevel* HeadLevel() const override { return Head; }
  TWmrLevel* PageHeadLevel() const override { return PageHead; }
  TQelDataSourceManager* DataSourceManager() const override { return FManager.get(); }

  void UpdatePageManager() override { ++ManagerUpdates; }
  void VarChanged() override { ++VarChanges; }
  void PostUpdateVarlist() override { ++VarListPosts; }
  void Redraw() override { ++Redraws; }

  bool GroupPage = true;
  // The band levels (stored so that definitions carry them).
  TWmrLevel* Detail = nullptr;
  TWmrLevel* Head = nullptr;
  TWmrLevel* PageHead = nullptr;
  TWmrLevel* GetDetail() const { return Detail; }
  void SetDetail(TWmrLevel* l) { Detail = l; }
  TWmrLevel* GetHead() const { return Head; }
  void SetHead(TWmrLevel* l) { Head = l; }
  TWmrLevel* GetPageHead() const { return PageHead; }
  void SetPageHead(TWmrLevel* l) { PageHead = l; }

  // The engine's level routines: the variables of a level are those of VarList whose UpdateLevel
  // it is, in VarList order.
  std::vector<TWmrVar*> VarsOf(const TWmrLevel* level) const;
  // Applies the current record: last := current, mark, refresh.
  void UpdateDataLevel(const TWmrLevel* level);
  // For a walk without records: last := current, mark, reset to null.
  void ResetDataLevel(const TWmrLevel* level);
  void ReverseUpdateDataLevel(const TWmrLevel* level);
  // Every total starts the level afresh with its next value.
  void ResetTotalLevel(const TWmrLevel* level);
  // After a level's band list: its totals restart and their saved copies take the figures.
  void CloseTotals(const TWmrLevel* level);
  // A run: levels numbered, variables running and initialized (database variables open their
  // data); its end: variables re-initialized and the manager emptied.
  void StartRun();
  void EndRun(bool closeDataSources = true);

  int ManagerUpdates = 0;
  int VarChanges = 0;
  int VarListPosts = 0;
  int Redraws = 0;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  template <class T> static void Insert(std::unique_ptr<std::vector<T*>>& list, T* item);
  template <class T> static void Remove(std::unique_ptr<std::vector<T*>>& list, T* item);
  std::unique_ptr<std::vector<TWmrLevel*>> FLevels;
  std::unique_ptr<std::vector<TControl*>> FVars;
  std::unique_ptr<std::vector<TControl*>> FTotals;
  std::unique_ptr<std::vector<TControl*>> FGuides;
  std::unique_ptr<TQelDataSourceManager> FManager;
};

// A page that is not a group page.
class TTestPlainPage : public TTestPage {
  QEL_CLASS(TTestPlainPage, TTestPage)
public:
  explicit TTestPlainPage(TComponent* owner) : TTestPage(owner) { GroupPage = false; }
};

// The host form of a test report: a form owning a page.
struct TestForm {
  TestForm();
  TComponentPtr<TForm> form;
  TTestPage* page = nullptr;
  template <class T> T* Add(TWinControl* parent = nullptr) {
    T* c = NewComponent<T>(form.get());
    if constexpr (std::is_base_of_v<TControl, T>)
      if (parent) c->SetParent(parent);
    return c;
  }
  // A level on the page, numbered by its place as a run numbers it.
  TWmrLevel* AddLevel(bool isHeader = false);
  void NumberLevels();
};

void RegisterDataTestClasses();

} // namespace qel::test
