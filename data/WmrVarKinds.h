#pragma once
// The variable kinds that take their values from outside: a dataset field, the application (an
// event), the moment the run started and the page count. Totals are in WmrTotal.h.
#include "data/WmrVar.h"
#include "platform/db/DbDataSet.h"

namespace qel {

// FMT-BCD fields give currency values instead of floating ones while this is set; applications
// set it before a run (it takes effect when the variables are initialized).
extern bool wmrvarFmtBCDUseCurrency;

// The kind of value a field of this type gives.
TWmrDataTypes GetQelDataType(TFieldType type);

// Reads one field of a dataset at every refresh. Inactive until its data is open: in the designer
// it follows the dataset opening and closing; in a run Initialize opens the data through the
// page's data-source manager.
class TWmrDBVar : public TWmrVar {
  QEL_CLASS(TWmrDBVar, TWmrVar)
public:
  explicit TWmrDBVar(TComponent* owner);
  ~TWmrDBVar() override;

  const QString& DataField() const { return FDataField; }
  void SetDataField(const QString& name);
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* source);
  // The field found at the last Initialize; nullptr without one.
  TField* Field() const;
  // The field's type; for a field not open yet, its definition's type (for the design tools).
  virtual TFieldType GetFieldDataType();
  TFieldType FieldDataType() { return GetFieldDataType(); }
  // The field's text as the dataset shows it, taken at every refresh that finds the field.
  const QString& DisplayText() const { return FDisplayText; }

  TWmrDataTypes GetDataType() override;
  void Initialize() override;
  void UpdateData() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void DataActiveChanged();
  void ReadField(TField& field, TWmrData& value);
  Integer FFieldNo = -1;
  QString FDataField;
  std::unique_ptr<TFieldDataLink> FDataLink;
  QString FDisplayText;
};

using TGetDataEvent = TMethod<TWmrVar*>;

// Asks the application for its value: OnGetData stores it through the variable's As properties.
// Inactive in the designer, so that no application code runs there.
class TWmrExprVar : public TWmrVar {
  QEL_CLASS(TWmrExprVar, TWmrVar)
public:
  explicit TWmrExprVar(TComponent* owner);
  // Raises the circular-reference message when called while its own refresh runs.
  void UpdateData() override;
  TGetDataEvent OnGetData;
};

// The moment the run's variables were initialized, the same on every page.
class TWmrDateTimeVar : public TWmrVar {
  QEL_CLASS(TWmrDateTimeVar, TWmrVar)
public:
  explicit TWmrDateTimeVar(TComponent* owner);
  void Initialize() override;

protected:
  TWmrLevel* DefaultLevel(TWmrVarHost& host) const override;
};

// Counts the updates of its level: with the page header's level, the page number.
class TWmrPageVar : public TWmrVar {
  QEL_CLASS(TWmrPageVar, TWmrVar)
public:
  explicit TWmrPageVar(TComponent* owner);
  void UpdateData() override;

protected:
  TWmrLevel* DefaultLevel(TWmrVarHost& host) const override;
};

} // namespace qel
