#pragma once
// Datasets, data sources and data links.
//
// A dataset (TDataSet) is a component that opens, walks its records forward and closes. A data
// source (TDataSource) stands between one dataset and any number of data links (TDataLink,
// TFieldDataLink): whoever reads a dataset on the report's behalf holds a link to a source, and
// the link hears when the data becomes active or inactive (the dataset opens or closes, the
// source is switched off or on, given another dataset, or the link given another source) and
// when the dataset moves. A freed dataset or source lets go of everything that refers to it
// first, so a link never reaches a freed one.
//
// Walking: Open positions on the first record (Eof at once when there is none); Next after the
// last record sets Eof and stays on that record, whose fields keep its values; First starts
// again. Moving or counting a closed dataset raises EDatabaseError.
//
// A reader of one field keeps a TFieldDataLink and asks it for the field each time:
//   FLink.SetDataSource(source);
//   FLink.SetFieldName("Amount");
//   FLink.OnActiveChange = TNotifyEvent([this](TObject*) { FieldCameOrWent(); });
//   ...
//   if (TField* f = FLink.Field()) total += f->AsCurrency();   // nullptr while inactive
// Class tests by name (the framework's "TTable" with a "TableType" of 4, "TQuery") go through
// ClassName(), ClassInheritsFromName and OrdinalProperty below.
#include "platform/classes/Components.h"
#include "platform/db/DbFields.h"

#include <optional>
#include <vector>

namespace qel {

class TDataSource;
class TDataLink;

enum TDataSetState { dsInactive, dsBrowse, dsOpening };

// What a dataset tells its sources, in the framework's order.
enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
  deUpdateState
};

// True when the object's class, or one of its ancestors, has this name (letter case ignored):
// the test the report makes for the framework's "TTable" and "TQuery" families.
bool ClassInheritsFromName(const TObject& object, const QString& className);
// The ordinal value of a published integer, enumeration or Boolean property; nothing when the
// class publishes no such property.
std::optional<Int64> OrdinalProperty(const TPersistent& object, const QString& propName);

class TDataSet : public TComponent {
  QEL_CLASS(TDataSet, TComponent)
public:
  explicit TDataSet(TComponent* owner);

  bool Active() const { return FState != dsInactive && FState != dsOpening; }
  // While a stored definition is read the value is kept and applied once loading ends.
  void SetActive(bool value);
  // A dataset that fails to open stays closed and the failure is raised (the driver's message).
  void Open();
  void Close();
  TDataSetState State() const { return FState; }

  void First();
  void Next();
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  // The records of the open dataset; a query counts them when first asked.
  Integer RecordCount();
  // Open, with no record.
  bool IsEmpty() const { return Active() && FEmpty; }

  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  const TFieldDefs& FieldDefs() const { return FFieldDefs; }
  // Letter case ignored; nullptr when absent or closed.
  TField* FindField(const QString& name) const { return FFields.FindField(name); }
  // Raises EDatabaseError "Field 'x' not found".
  TField* FieldByName(const QString& name) const { return FFields.FieldByName(name); }
  // The column names: the open fields, else the definitions.
  QStringList FieldNames() const;

protected:
  // The backend. InternalOpen fills the field definitions (or checks them) and readies the
  // records, or raises; InternalClose lets go of them and must not raise. InternalFirst and
  // InternalNext move and set the fields' values (SetFieldValues), answering false when there is
  // no such record: then the fields must keep what they hold.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool InternalFirst() = 0;
  virtual bool InternalNext() = 0;
  virtual Integer InternalRecordCount() = 0;
  // Describes the columns while closed (FieldDefs().Update()); by default nothing to learn.
  virtual void InitFieldDefs() {}
  // Told before the definitions change (they change only while closed).
  virtual void FieldDefsChanging() {}

  void CheckActive() const;
  void CheckInactive() const;
  // Every field takes the value of its column (missing values: null).
  void SetFieldValues(const QVariant* values, Integer count);
  void SetFieldsNull();

  void Destroy() override;
  void Loaded() override;

private:
  friend class TDataSource;
  friend class TFieldDefs;
  void UpdateFieldDefs();
  void CreateFields();
  void DataEvent(TDataEvent event);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  TDataSetState FState = dsInactive;
  bool FEof = true;
  bool FBof = true;
  bool FEmpty = true;
  bool FStreamedActive = false;
  TFieldDefs FFieldDefs{this};
  TFields FFields;
  std::vector<TDataSource*> FDataSources;
};

class TDataSource : public TComponent {
  QEL_CLASS(TDataSource, TComponent)
public:
  explicit TDataSource(TComponent* owner);

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);
  // A disabled source shows its links inactive data.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // The dataset's state; dsInactive without one or while disabled.
  TDataSetState State() const;

protected:
  void Destroy() override;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event);
  void UpdateLinks();
  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  std::vector<TDataLink*> FDataLinks;
};

// The reading end of a data source, owned (std::unique_ptr or as a member) by whatever reads.
class TDataLink : public TObject {
public:
  TDataLink() = default;
  ~TDataLink() override;

  TDataSource* DataSource() const { return FDataSource; }
  // Letting go of the old source and taking the new one each tell ActiveChanged when the
  // activity changes: switching between two active sources is inactive, then active again.
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  // A source that is enabled, with an open dataset.
  bool Active() const { return FActive; }

protected:
  // Called once for every change of Active, after it changed.
  virtual void ActiveChanged() {}
  // The dataset went back to its first record.
  virtual void DataSetChanged() {}
  virtual void DataSetScrolled(Integer /*distance*/) {}

private:
  friend class TDataSource;
  void UpdateState();
  void DataEvent(TDataEvent event);
  TDataSource* FDataSource = nullptr;
  bool FActive = false;
};

// A link to one field of the data, by name: Field is the open dataset's field of that name
// (letter case ignored), looked up again whenever the data becomes active.
class TFieldDataLink : public TDataLink {
public:
  TFieldDataLink() = default;
  const QString& FieldName() const { return FFieldName; }
  void SetFieldName(const QString& name);
  // nullptr while inactive or when the dataset has no such field.
  TField* Field() const { return FField; }

  // Sender: the link.
  TNotifyEvent OnActiveChange;
  TNotifyEvent OnDataChange;

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer distance) override;

private:
  void UpdateField();
  QString FFieldName;
  TField* FField = nullptr;
};

} // namespace qel
