#pragma once
// Opening the data of a run, and the data-source guides of a group page.
//
// The page's data-source manager opens each data source a run needs at most once: the page's own
// data, the data of sub-data bands and the data read by database variables all ask it. It
// remembers the datasets it opened itself and, when the run ends, closes exactly those; datasets
// the application had opened stay as they were. A source whose dataset failed to open is not
// tried again in the same run. The list is emptied at the end of every run, and an entry goes as
// soon as its data source is freed.
//
// A data-source guide stands on a group page for one data source of the form: it names the
// source, the level at which variables made from it update (the Detail band's level whenever it
// has none) and whether those variables are made automatically.
#include "data/WmrVar.h"
#include "platform/db/DbDataSet.h"

#include <memory>
#include <vector>

namespace qel {

class TWmrDSGuide;

// One data source activated during a run.
class TQelDataSource {
public:
  explicit TQelDataSource(TDataSource* dataSource) : DataSource(dataSource) {}
  // Closes the dataset when this entry opened it.
  virtual ~TQelDataSource();
  TQelDataSource(const TQelDataSource&) = delete;
  TQelDataSource& operator=(const TQelDataSource&) = delete;

  // True when the dataset is open afterwards; an open dataset is left to its owner. A failure
  // to open is not raised: it answers False and sets UnableToActivate.
  bool OpenSource();
  // Closes the dataset only when this entry opened it and it is still open.
  void CloseSource();

  TDataSource* DataSource;
  // This entry opened the dataset and must close it.
  bool CloseDataSource = false;
  // The last attempt to open the dataset failed.
  bool UnableToActivate = false;
};

class TQelDataSourceManager {
public:
  TQelDataSourceManager();
  // Closes what it opened.
  virtual ~TQelDataSourceManager();
  TQelDataSourceManager(const TQelDataSourceManager&) = delete;
  TQelDataSourceManager& operator=(const TQelDataSourceManager&) = delete;

  // Whether the source's data is open: the first call of a run opens a closed dataset; later
  // calls for the same source only answer whether its dataset is open now. False without a
  // source.
  bool ActivateDataSource(TDataSource* dataSource);
  // At the end of a run: closes the datasets the manager opened and empties the list.
  void CloseDataSources();
  // At the end of a run whose datasets are to stay open: empties the list, closing nothing.
  void ForgetDataSources();

  // In order of first activation.
  const std::vector<std::unique_ptr<TQelDataSource>>& DSList() const { return FDSList; }

private:
  class TWatcher;
  void SourceRemoved(TComponent* component);
  std::vector<std::unique_ptr<TQelDataSource>> FDSList;
  TComponentPtr<TWatcher> FWatcher;
};

// The guide's link: repaints the page in the designer when the data opens or closes.
class TQelDataLink : public TDataLink {
public:
  TWmrDSGuide* DSG = nullptr;

protected:
  void ActiveChanged() override;
};

class TWmrDSGuide : public TControl {
  QEL_CLASS(TWmrDSGuide, TControl)
public:
  explicit TWmrDSGuide(TComponent* owner);
  ~TWmrDSGuide() override;

  bool CreateVariables() const { return FCreateVariables; }
  virtual void SetCreateVariables(bool value);
  TWmrLevel* UpdateLevel() const { return FUpdateLevel; }
  // None means the level of the page's Detail band.
  virtual void SetUpdateLevel(TWmrLevel* level);
  virtual TDataSource* GetDataSource() const { return FDataLink->DataSource(); }
  virtual void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return GetDataSource(); }
  TQelDataLink& DataLink() const { return *FDataLink; }

  // Only a group page takes a guide; any other parent is refused silently.
  void SetParent(TWinControl* parent) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void ChangeUpdateLevel(TWmrLevel* level, const TComponent* leaving);
  bool FCreateVariables = true;
  TWmrLevel* FUpdateLevel = nullptr;
  std::unique_ptr<TQelDataLink> FDataLink;
};

class TWmrDataSourceGuide : public TWmrDSGuide {
  QEL_CLASS(TWmrDataSourceGuide, TWmrDSGuide)
public:
  explicit TWmrDataSourceGuide(TComponent* owner) : TWmrDSGuide(owner) {}
};

} // namespace qel
