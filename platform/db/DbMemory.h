#pragma once
// A dataset held in memory: typed columns (its field definitions) and rows that the application
// appends in code. Values are checked against their column when appended, so a walk never meets a
// value its field cannot read. TTable is the memory dataset under the framework's table class
// name, with its TableType property, for code that tells tables apart by name.
#include "platform/db/DbDataSet.h"

#include <initializer_list>

namespace qel {

class TQelMemDataSet : public TDataSet {
  QEL_CLASS(TQelMemDataSet, TDataSet)
public:
  explicit TQelMemDataSet(TComponent* owner);
  ~TQelMemDataSet() override;

  // One value per column, in column order; an invalid or null QVariant is null. Numbers take
  // integers, doubles or their text; dates QDateTime, QDate, QTime, a TDateTime double or
  // ISO-8601 text; blobs QByteArray. A value its column cannot hold raises EConvertError (or
  // EDatabaseError for a wrong count) and nothing is added. An open dataset takes rows too.
  void AppendRecord(const QVariantList& values);
  void AppendRecord(std::initializer_list<QVariant> values) { AppendRecord(QVariantList(values)); }
  // Refused while open.
  void ClearRecords();
  Integer RowCount() const { return static_cast<Integer>(FRows.size()); }

protected:
  void InternalOpen() override;
  void InternalClose() override {}
  bool InternalFirst() override;
  bool InternalNext() override;
  Integer InternalRecordCount() override { return RowCount(); }
  // Columns change only while there are no rows.
  void FieldDefsChanging() override;

private:
  std::vector<QVariantList> FRows;
  size_t FCurrent = 0;
};

enum TTableType { ttDefault, ttParadox, ttDBase, ttFoxPro, ttASCII };

class TTable : public TQelMemDataSet {
  QEL_CLASS(TTable, TQelMemDataSet)
public:
  explicit TTable(TComponent* owner) : TQelMemDataSet(owner) {}
  TTableType TableType() const { return FTableType; }
  void SetTableType(TTableType v) { FTableType = v; }

private:
  TTableType FTableType = ttDefault;
};

} // namespace qel
