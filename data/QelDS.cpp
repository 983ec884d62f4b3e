/*
 * Opens and closes datasets for a run and ties data-source guides to their page.
 * ActivateDataSource lists an entry, has the watcher follow the source's lifetime, then lets the
 * entry open the dataset; the entry's CloseDataSource flag decides whether it is closed later.
 * Either CloseDataSources or ForgetDataSources empties the list. A guide passes changes of its
 * level or of variable creation to its host, and holds them back while that host is being
 * destroyed.
 */
#include "data/QelDS.h"

#include "platform/classes/Published.h"

#include <algorithm>

namespace qel {

// ---- activation ----------------------------------------------------------------------------------

TQelDataSource::~TQelDataSource() { CloseSource(); }

bool TQelDataSource::OpenSource() {
  TDataSet* dataSet = DataSource ? DataSource->DataSet() : nullptr;
  if (!dataSet) return false;
  // Returns with CloseDataSource untouched: in a new entry it is still false, so a dataset found
  // open is never closed by this entry.
  if (dataSet->Active()) return true;
  try {
    dataSet->Open();
    CloseDataSource = dataSet->Active();
    UnableToActivate = !CloseDataSource;
    return CloseDataSource;
  } catch (const std::exception&) {
    UnableToActivate = true;
    return false;
  }
}

void TQelDataSource::CloseSource() {
  TDataSet* dataSet = DataSource ? DataSource->DataSet() : nullptr;
  if (CloseDataSource && dataSet && dataSet->Active()) {
    dataSet->Close();
    CloseDataSource = false;
  }
  UnableToActivate = false;
}

// Hears when a listed data source is freed, so that no entry outlives its source.
class TQelDataSourceManager::TWatcher : public TComponent {
public:
  // Has no owner component; its lifetime belongs to the manager's FWatcher.
  TWatcher(TQelDataSourceManager& manager) : TComponent(nullptr), FManager(manager) {}

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) FManager.SourceRemoved(component);
  }

private:
  TQelDataSourceManager& FManager;
};

TQelDataSourceManager::TQelDataSourceManager()
    : FWatcher(NewComponent<TWatcher>(*this)) {}

TQelDataSourceManager::~TQelDataSourceManager() {
  CloseDataSources();
  // The watcher calls back into this manager, so it goes while FDSList still exists.
  FWatcher.reset();
}

bool TQelDataSourceManager::ActivateDataSource(TDataSource* dataSource) {
  if (!dataSource) return false;
  for (const auto& entry : FDSList) {
    // An entry is kept even after a failed opening, and finding it here is what prevents a second
    // attempt. If the application opens that dataset meanwhile, the answer becomes True, yet the
    // entry still does not close it.
    if (entry->DataSource != dataSource) continue;
    TDataSet* dataSet = dataSource->DataSet();
    return dataSet && dataSet->Active();
  }
  FDSList.push_back(std::make_unique<TQelDataSource>(dataSource));
  FWatcher->FreeNotification(dataSource);
  return FDSList.back()->OpenSource();
}

void TQelDataSourceManager::CloseDataSources() {
  // Each entry closes its source as it goes; a dataset that raises while closing must not keep
  // the others open, nor the list full.
  std::vector<std::unique_ptr<TQelDataSource>> entries;
  // Empties FDSList before any dataset closes, so code run by a closing dataset cannot disturb
  // this loop through the list.
  entries.swap(FDSList);
  for (auto& entry : entries) {
    try {
      entry->CloseSource();
    } catch (...) {
      // A failed Close leaves the flag set, and the entry's destructor would then try again and
      // raise where no exception may escape.
      entry->CloseDataSource = false;
      HandleComponentException(nullptr);
    }
    entry.reset();
  }
}

void TQelDataSourceManager::ForgetDataSources() {
  // The destructor closes whatever is still flagged, so the flags must fall before the list is
  // cleared.
  for (auto& entry : FDSList) entry->CloseDataSource = false;
  FDSList.clear();
}

void TQelDataSourceManager::SourceRemoved(TComponent* component) {
  auto it = std::find_if(FDSList.begin(), FDSList.end(),
                         [component](const auto& e) { return e->DataSource == component; });
  // Notices also come for sources no longer listed, because emptying the list does not withdraw
  // the request made to the watcher.
  if (it == FDSList.end()) return;
  // The source is going: what its dataset does is no longer the run's business.
  (*it)->CloseDataSource = false;
  (*it)->DataSource = nullptr;
  FDSList.erase(it);
}

// ---- guides --------------------------------------------------------------------------------------

void TQelDataLink::ActiveChanged() {
  TDataLink::ActiveChanged();
  if (!DSG || !DSG->InState(csDesigning) || WmrHostDestroying(DSG)) return;
  if (TWmrVarHost* host = WmrVarHostOf(DSG)) host->Redraw();
}

QEL_DEFINE_CLASS(TWmrDSGuide, c) {
  c.Boolean("CreateVariables", &TWmrDSGuide::CreateVariables, &TWmrDSGuide::SetCreateVariables).Default(true);
  c.Component("UpdateLevel", &TWmrDSGuide::UpdateLevel, &TWmrDSGuide::SetUpdateLevel);
  c.Component("DataSource", &TWmrDSGuide::DataSource, &TWmrDSGuide::SetDataSource);
}

QEL_DEFINE_CLASS(TWmrDataSourceGuide, c) {}

TWmrDSGuide::TWmrDSGuide(TComponent* owner) : TControl(owner), FDataLink(std::make_unique<TQelDataLink>()) {
  // Until this is set the link has no guide, and ActiveChanged does nothing more than the
  // inherited step.
  FDataLink->DSG = this;
}

TWmrDSGuide::~TWmrDSGuide() = default;

void TWmrDSGuide::SetDataSource(TDataSource* source) {
  // The link lets go of a freed source by itself.
  FDataLink->SetDataSource(source);
}

void TWmrDSGuide::SetCreateVariables(bool value) {
  if (value == FCreateVariables) return;
  FCreateVariables = value;
  if (WmrHostDestroying(this)) return;
  if (TWmrVarHost* host = WmrVarHostOf(this)) host->VarChanged();
}

void TWmrDSGuide::SetUpdateLevel(TWmrLevel* level) { ChangeUpdateLevel(level, nullptr); }

// Clearing the level falls back to the Detail band's. With level G set and Detail level D, passing
// null stores D; if D itself is being freed and is passed as leaving, null is stored.
void TWmrDSGuide::ChangeUpdateLevel(TWmrLevel* level, const TComponent* leaving) {
  if (level == FUpdateLevel) return;
  TWmrVarHost* host = WmrVarHostOf(this);
  const bool hostGoing = WmrHostDestroying(this) || InState(csDestroying);
  if (!level && host && !hostGoing) {
    level = host->DetailLevel();
    // The Detail band's own level may be the one being freed.
    if (level == leaving) level = nullptr;
  }
  FUpdateLevel = level;
  // Asks to be told when the level is freed; Notification then replaces the pointer before it can
  // dangle.
  if (level) level->FreeNotification(this);
  if (host && !hostGoing) {
    host->PostUpdateVarlist();
    host->VarChanged();
  }
}

void TWmrDSGuide::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  if (parent) {
    auto* host = dynamic_cast<TWmrVarHost*>(parent);
    // Tested before the old page gives the guide up, so a refused parent leaves the guide where it
    // was.
    if (!host || !host->IsGroupPage()) throw EAbort();
    if (auto* old = WmrVarHostOf(this)) old->RemoveDataSourceGuide(this);
    host->InsertDataSourceGuide(this);
  } else if (auto* old = WmrVarHostOf(this)) {
    old->RemoveDataSourceGuide(this);
  }
  inherited::SetParent(parent);
}

void TWmrDSGuide::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component && component == FUpdateLevel) {
    ChangeUpdateLevel(nullptr, component);
  }
}

} // namespace qel
