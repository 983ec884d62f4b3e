/*
 * Keeps rows in a vector and walks them with a single index, handing the current row to the base
 * dataset through SetFieldValues. On append, each non-null value is read through a temporary field
 * of its column, so the walk itself needs no conversion or checks. Rows hold their values by
 * column position, which ties them to the column list they were appended under.
 */
#include "platform/db/DbMemory.h"

#include "platform/classes/Published.h"

namespace qel {

namespace {
// Listed in the order of TTableType, since a name is matched to its value by position.
constexpr const char* TableTypeNames[] = {"ttDefault", "ttParadox", "ttDBase", "ttFoxPro", "ttASCII"};
constexpr TEnumInfo TableTypeInfo("TTableType", TableTypeNames);
const char* const RowsHeld = "Cannot change the columns of a dataset that holds rows";
} // namespace

QEL_DEFINE_CLASS(TQelMemDataSet, c) {}

QEL_DEFINE_CLASS(TTable, c) {
  c.Enum("TableType", &TTable::TableType, &TTable::SetTableType, TableTypeInfo).Default(ttDefault);
}

TQelMemDataSet::TQelMemDataSet(TComponent* owner) : TDataSet(owner) {}
TQelMemDataSet::~TQelMemDataSet() = default;

// To change the columns of a filled dataset, close it and call ClearRecords first.
void TQelMemDataSet::FieldDefsChanging() {
  if (!FRows.empty()) throw EDatabaseError(QString::fromUtf8(RowsHeld));
}

void TQelMemDataSet::AppendRecord(const QVariantList& values) {
  const TFieldDefs& defs = FieldDefs();
  if (values.size() != defs.Count())
    throw EDatabaseError(QStringLiteral("%1 values given for %2 columns").arg(values.size()).arg(defs.Count()));
  QVariantList row;
  row.reserve(values.size());
  for (Integer i = 0; i < defs.Count(); ++i) {
    const QVariant& v = values[i];
    if (v.isNull()) {
      row.append(QVariant());
      continue;
    }
    // The column's own reading decides what it accepts; what is kept is the value as read.
    TField probe(this, defs.Items(i), i);
    probe.SetData(v);
    switch (FieldFamily(defs.Items(i).DataType())) {
    case TFieldFamily::String: case TFieldFamily::Memo:
      row.append(v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString());
      break;
    case TFieldFamily::Integer: row.append(QVariant::fromValue<qlonglong>(probe.AsLargeInt())); break;
    case TFieldFamily::Float: row.append(probe.AsFloat()); break;
    // The read is only a check here: the value is kept as given, so text such as "12.34" stays
    // text.
    case TFieldFamily::Currency: probe.AsCurrency(); row.append(v); break;
    case TFieldFamily::Boolean: row.append(probe.AsBoolean()); break;
    case TFieldFamily::DateTime: row.append(probe.AsDateTime()); break;
    case TFieldFamily::Blob: row.append(probe.AsBytes()); break;
    case TFieldFamily::Unknown: row.append(v); break;
    }
  }
  // Reached only when all columns took their values; an exception above leaves FRows as it was.
  FRows.push_back(std::move(row));
}

void TQelMemDataSet::ClearRecords() {
  CheckInactive();
  FRows.clear();
}

void TQelMemDataSet::InternalOpen() { FCurrent = 0; }

bool TQelMemDataSet::InternalFirst() {
  FCurrent = 0;
  if (FRows.empty()) return false;
  SetFieldValues(FRows[0].constData(), static_cast<Integer>(FRows[0].size()));
  return true;
}

bool TQelMemDataSet::InternalNext() {
  // With 3 rows and FCurrent at 2, 2 + 1 >= 3 ends the walk and the index stays on the last row.
  if (FCurrent + 1 >= FRows.size()) return false;
  ++FCurrent;
  SetFieldValues(FRows[FCurrent].constData(), static_cast<Integer>(FRows[FCurrent].size()));
  return true;
}

} // namespace qel
