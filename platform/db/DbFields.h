#pragma once
// Fields of a dataset: the field types with the framework's ordinals, field definitions (what a
// dataset's columns are, known while it is closed) and fields (the columns of the current record
// of an open dataset, with typed reads).
//
// A dataset rebuilds its fields each time it opens and frees them when it closes, so a TField*
// is good while the dataset stays open. Keep a field's name, or a data link (DbDataSet.h), across
// opens, not the pointer.
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace qel {

class TDataSet;
class TStream;

QEL_EXCEPTION_CLASS(EDatabaseError, Exception)

// The framework's texts for datasets and fields.
namespace DbMsg {
inline const char* const DataSetClosed = "Cannot perform this operation on a closed dataset";
inline const char* const DataSetOpen = "Cannot perform this operation on an open dataset";
inline const char* const FieldNotFound = "Field '%s' not found";
inline const char* const FieldAccessError = "Cannot access field '%s' as type %s";
inline const char* const FieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline const char* const InvalidBoolean = "'%s' is not a valid boolean value";
inline const char* const DuplicateFieldName = "Duplicate field name '%s'";
} // namespace DbMsg

// In the framework's order: the ordinals are what stored definitions and the report's type
// mapping use.
enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
  ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
  ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
  ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
  ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord,
  ftShortint, ftByte, ftExtended, ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject,
  ftSingle
};
// "ftString" and so on; out of range: the number.
QString FieldTypeName(TFieldType type);

// How a field reads its values. Every type belongs to one family.
enum class TFieldFamily { Unknown, String, Integer, Float, Currency, Boolean, DateTime, Memo, Blob };
TFieldFamily FieldFamily(TFieldType type);

// How a number stored in a date-time column is read. SQLite keeps dates as text or as numbers,
// read as its date functions' "auto" rule does: 0 to 5373484.5 is a Julian day number, anything
// else Unix time in seconds. Other sources hand over TDateTime values.
enum class TDateNumbers { DateTime, SqliteJulianOrUnix };

// "2024-01-31", "2024-01-31 13:45", "2024-01-31T13:45:10.250", with an optional "Z" or "+01:00"
// (the moment is then given in UTC, as SQLite reads it), or a time alone ("13:45:10"). False for
// anything else, including impossible dates.
bool TryIsoToDateTime(const QString& text, TDateTime& value);

// One column as a dataset describes it, open or not.
class TFieldDef {
public:
  TFieldDef(QString name, TFieldType type, Integer size = 0, bool required = false)
      : FName(std::move(name)), FDataType(type), FSize(size), FRequired(required) {}
  const QString& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  // Characters of a string column, bytes of a fixed binary one; 0 when not limited.
  Integer Size() const { return FSize; }
  bool Required() const { return FRequired; }
  // Where a number in a date-time column comes from (set by the dataset that reads it).
  TDateNumbers DateNumbers() const { return FDateNumbers; }
  void SetDateNumbers(TDateNumbers v) { FDateNumbers = v; }

private:
  QString FName;
  TFieldType FDataType;
  Integer FSize;
  bool FRequired;
  TDateNumbers FDateNumbers = TDateNumbers::DateTime;
};

class TFieldDefs {
public:
  explicit TFieldDefs(TDataSet* dataSet) : FDataSet(dataSet) {}
  TFieldDefs(const TFieldDefs&) = delete;
  TFieldDefs& operator=(const TFieldDefs&) = delete;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Raises EListError outside 0..Count-1.
  const TFieldDef& Items(Integer index) const;
  const TFieldDef& operator[](Integer index) const { return Items(index); }
  // Letter case ignored; -1 when absent.
  Integer IndexOf(const QString& name) const;
  // Raises EDatabaseError "Field 'x' not found".
  const TFieldDef& Find(const QString& name) const;
  QStringList Names() const;

  // Refused (EDatabaseError) while the dataset is open, and for a name already there.
  TFieldDef& Add(const QString& name, TFieldType type, Integer size = 0, bool required = false);
  void Clear();
  // Asks the dataset to describe its columns now (a query runs its statement to learn them).
  void Update();

private:
  friend class TDataSet;
  void CheckChange() const;
  TDataSet* FDataSet;
  std::vector<TFieldDef> FItems;
};

// Where a field's values sit in a column: numbers right-justified, anything else left.
enum TFieldAlignment { faLeftJustify, faRightJustify, faCenter };

// A column of the current record. The dataset sets its value on every move; reads convert it
// by the field's type, and a value that cannot be read as asked raises: EConvertError for text
// that is no number or date, EDatabaseError for a read the type does not offer (a date as an
// integer) or a number that does not fit.
class TField {
public:
  TField(TDataSet* dataSet, const TFieldDef& def, Integer index);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  const QString& FieldName() const { return FDef.Name(); }
  TFieldType DataType() const { return FDef.DataType(); }
  Integer Size() const { return FDef.Size(); }
  // 1-based position among the dataset's columns; Index is 0-based.
  Integer FieldNo() const { return FIndex + 1; }
  Integer Index() const { return FIndex; }
  bool IsBlob() const;

  bool IsNull() const { return FValue.isNull(); }
  // Null reads as '', 0, False or 0.0 (the epoch for dates).
  QString AsString() const;
  // Raises when the value is outside 32 bits (AsLargeInt reads it whole).
  Integer AsInteger() const;
  Int64 AsLargeInt() const;
  double AsFloat() const;
  // Exact for decimal text and for integers; a binary double rounds to 1/10000, halves to even.
  qel::Currency AsCurrency() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  // The value as a variant of the field's kind: QString, qlonglong, double (also for currency and
  // for dates, as a TDateTime), bool or QByteArray; an invalid QVariant when null.
  QVariant Value() const;
  // The content of a blob or memo field: raw bytes, or memo text in UTF-8 without a byte-order
  // mark. Other types raise.
  QByteArray AsBytes() const;
  void SaveToStream(TStream& stream) const;

  // The value as the dataset shows it: DisplayFormat for numbers and dates, the currency format
  // when Currency is set, "(MEMO)", "(BLOB)" or "(GRAPHIC)" for binary and memo content ("(Memo)"
  // and so on when null).
  QString DisplayText() const;
  // The column's caption: the field name unless set.
  QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FieldName() : FDisplayLabel; }
  void SetDisplayLabel(const QString& v) { FDisplayLabel = v; }
  const QString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const QString& v) { FDisplayFormat = v; }
  // Numbers show as money (on for currency fields).
  bool GetCurrency() const { return FCurrency; }
  void SetCurrency(bool v) { FCurrency = v; }
  // Significant digits of a float's text, 2..15 (15 unless set).
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer v);
  // Characters a column of this field is wide: the size of a string field, else by its kind
  // (10 for numbers, 5 for Booleans, 18 for dates and times) unless set.
  Integer DisplayWidth() const;
  void SetDisplayWidth(Integer v) { FDisplayWidth = v < 0 ? 0 : v; }
  const QString& EditMask() const { return FEditMask; }
  void SetEditMask(const QString& v) { FEditMask = v; }
  TFieldAlignment Alignment() const;
  void SetAlignment(TFieldAlignment v) { FAlignment = v; FAlignmentSet = true; }

  // Used by datasets: the current record's raw value (an invalid or null QVariant for null).
  void SetData(const QVariant& value) { FValue = value; }
  const QVariant& Data() const { return FValue; }

private:
  [[noreturn]] void AccessError(const char* typeName) const;
  TFieldFamily Family() const { return FFamily; }
  QString RawText() const;

  TDataSet* FDataSet;
  TFieldDef FDef;
  Integer FIndex;
  TFieldFamily FFamily;
  QVariant FValue;
  QString FDisplayLabel;
  QString FDisplayFormat;
  bool FCurrency = false;
  Integer FPrecision = 15;
  Integer FDisplayWidth = -1;
  QString FEditMask;
  TFieldAlignment FAlignment = faLeftJustify;
  bool FAlignmentSet = false;
};

// The fields of an open dataset, in column order.
class TFields {
public:
  TFields() = default;
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Raises EListError outside 0..Count-1.
  TField* Fields(Integer index) const;
  TField* operator[](Integer index) const { return Fields(index); }
  // -1 when the field is not one of these.
  Integer IndexOf(const TField* field) const;
  // Letter case ignored; nullptr when absent.
  TField* FindField(const QString& name) const;
  // Raises EDatabaseError "Field 'x' not found".
  TField* FieldByName(const QString& name) const;

private:
  friend class TDataSet;
  std::vector<std::unique_ptr<TField>> FItems;
};

} // namespace qel
