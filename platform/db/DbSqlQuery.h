#pragma once
// SQL datasets. TQuery is the framework's query class (its name is what code that tells queries
// apart tests), holding the SQL text; TQelSqlQuery runs that text on a Qt SQL connection.
//
//   QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sales");  // the application's part
//   db.setDatabaseName("/data/sales.db");
//   auto* q = NewComponent<TQelSqlQuery>(form);
//   q->SetConnectionName("sales");
//   q->SetSQLText("SELECT * FROM orders WHERE region = :region");
//   q->BindValue("region", "North");                                   // never spliced into the text
//   q->Open();
//
// The walk is forward-only: records are fetched one at a time and never held all at once; First
// runs the statement again. RecordCount counts the records the first time it is asked (the
// driver's own count when it has one, else a second run of the statement) and keeps the answer
// until the query closes.
//
// Field types come from the driver's column types. For SQLite they come from the columns'
// declared types, as SQLite's own affinity rules read them:
//   BIGINT, BIG INT, INT8, INTEGER -> ftLargeint; SMALLINT, INT2, TINYINT -> ftSmallint; other *INT* -> ftInteger
//   REAL, FLOAT, DOUBLE -> ftFloat; NUMERIC, DECIMAL -> ftFMTBcd; MONEY, CURRENCY -> ftCurrency
//   BOOL* -> ftBoolean; DATETIME -> ftDateTime; TIMESTAMP -> ftTimeStamp; DATE -> ftDate; TIME -> ftTime
//   MEMO, CLOB -> ftMemo; BLOB, BINARY -> ftBlob; IMAGE, GRAPHIC -> ftGraphic; anything else
//   (TEXT, CHAR, VARCHAR(n), ...) -> ftWideString
// and a column without a declared type (an expression) from the first record's value: integer
// ftLargeint, real ftFloat, blob ftBlob, otherwise ftWideString. SQLite dates may be ISO-8601
// text, a Julian day number or Unix time (TDateNumbers in DbFields.h); all read as TDateTime.
// Every placeholder of a SQLite statement must have a value bound (by name or position).
//
// Failures (no such connection, a connection that does not open, bad SQL, a missing table, a
// lost connection while walking) raise EDatabaseError with the driver's message, and a failed
// Open leaves the query closed. A stored definition holds the connection name and the SQL text
// only: the connection's settings and password stay with the application.
#include "platform/db/DbDataSet.h"
#include "platform/rtl/RtlLists.h"

#include <memory>

struct sqlite3_stmt;

namespace qel {

namespace DbMsg {
inline const char* const NoSql = "No SQL statement available";
inline const char* const NoConnection = "Connection '%s' is not registered";
inline const char* const ConnectionFailed = "Cannot open connection '%s': %s";
inline const char* const NotASelect = "The SQL statement returns no records";
inline const char* const UnboundParameter = "No value bound for parameter '%s'";
} // namespace DbMsg

class TQuery : public TDataSet {
  QEL_CLASS(TQuery, TDataSet)
public:
  explicit TQuery(TComponent* owner);
  ~TQuery() override;
  // Changing the text closes the query.
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQLText(const QString& text) { FSQL->SetText(text); }

private:
  std::unique_ptr<TStringList> FSQL;
};

class TQelSqlQuery : public TQuery {
  QEL_CLASS(TQelSqlQuery, TQuery)
public:
  explicit TQelSqlQuery(TComponent* owner);
  ~TQelSqlQuery() override;

  // A name the application registered with QSqlDatabase::addDatabase; empty is Qt's default
  // connection.
  const QString& ConnectionName() const { return FConnectionName; }
  void SetConnectionName(const QString& name);

  // Values for the statement's placeholders, by name (":region" or "region") or by position
  // (0-based, for "?"), taken when the query opens. An invalid QVariant binds NULL.
  void BindValue(const QString& name, const QVariant& value);
  void BindValue(Integer position, const QVariant& value);
  void ClearBindings();

protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalNext() override;
  Integer InternalRecordCount() override;
  // Runs the statement to learn its columns, then lets go of it.
  void InitFieldDefs() override;

private:
  struct Impl;
  void CheckBindings(sqlite3_stmt* stmt) const;
  QString FConnectionName;
  std::vector<std::pair<QString, QVariant>> FNamed;
  std::vector<std::pair<Integer, QVariant>> FPositional;
  std::unique_ptr<Impl> FImpl;
};

} // namespace qel
