/*
 * Runs a select through Qt's SQL classes and feeds its rows to the dataset one at a time, moving
 * forward only. Opening prepares the statement, binds the parameters, executes, fetches the first
 * row and then derives the field definitions from the result. That fetched row is kept for
 * InternalFirst, which executes the statement again only after InternalNext has moved on. On
 * SQLite the native statement behind the Qt query is also consulted, for declared column types and
 * for parameters left without a value.
 */
#include "platform/db/DbSqlQuery.h"

#include "platform/classes/Published.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace qel {

namespace {

// Prefers the database's own message, then the driver's, then Qt's combined text, so the result is
// empty only when all three are.
QString DriverMessage(const QSqlError& e) {
  QString m = e.databaseText().trimmed();
  if (m.isEmpty()) m = e.driverText().trimmed();
  if (m.isEmpty()) m = e.text().trimmed();
  return m;
}

[[noreturn]] void Raise(const QSqlError& e) { throw EDatabaseError(DriverMessage(e)); }

// The statement behind a query on the SQLite driver; nullptr on other drivers.
sqlite3_stmt* SqliteStatement(const QSqlQuery& q) {
  const QSqlResult* r = q.result();
  if (!r) return nullptr;
  const QVariant h = r->handle();
  // The handle is a variant holding the pointer, so constData() points at that pointer and is
  // dereferenced once more. The type name is compared first because the cast itself checks
  // nothing. The statement still belongs to the query and must not be used after the query is
  // reset.
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
  return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// The number in "VARCHAR(40)"; 0 without one.
Integer DeclaredSize(const QString& decl) {
  const qsizetype open = decl.indexOf(u'(');
  if (open < 0) return 0;
  const qsizetype close = decl.indexOf(u')', open);
  if (close < 0) return 0;
  QString inner = decl.mid(open + 1, close - open - 1);
  // Only the part before a comma counts: "DECIMAL(10,2)" gives 10, while "VARCHAR(MAX)" is no
  // number and gives 0.
  inner = inner.section(u',', 0, 0).trimmed();
  bool ok = false;
  const int n = inner.toInt(&ok);
  return ok && n > 0 ? n : 0;
}

// Matches by substring, so the order of the tests matters: longer names come before the shorter
// ones they contain. "DATETIME" would otherwise be caught by "DATE", "TIMESTAMP" by "TIME", and
// "SMALLINT" by "INT".
TFieldType SqliteDeclaredType(const QString& decl, const QVariant& first) {
  const QString u = decl.toUpper();
  auto has = [&u](const char* s) { return u.contains(QLatin1String(s)); };
  // An expression such as count(*) has no declared type, so the first row's value decides. With no
  // rows that value is invalid and the column becomes ftWideString.
  if (u.trimmed().isEmpty()) {
    switch (first.metaType().id()) {
    case QMetaType::LongLong: case QMetaType::Int: return ftLargeint;
    case QMetaType::Double: return ftFloat;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftWideString;
    }
  }
  if (has("DATETIME")) return ftDateTime;
  if (has("TIMESTAMP")) return ftTimeStamp;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("BOOL")) return ftBoolean;
  if (has("MONEY") || has("CURRENCY")) return ftCurrency;
  if (has("NUMERIC") || has("DECIMAL")) return ftFMTBcd;
  // Plain INTEGER is compared whole, not as a substring: SQLite stores up to 64 bits there.
  // "INTEGER" alone gives ftLargeint, but "MEDIUMINT" falls through to ftInteger.
  if (has("BIGINT") || has("BIG INT") || has("INT8") || u.trimmed() == QLatin1String("INTEGER")) return ftLargeint;
  if (has("SMALLINT") || has("INT2") || has("TINYINT")) return ftSmallint;
  if (has("INT")) return ftInteger;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
  if (has("MEMO") || has("CLOB")) return ftMemo;
  if (has("BLOB") || has("BINARY")) return ftBlob;
  if (has("IMAGE") || has("GRAPHIC")) return ftGraphic;
  return ftWideString;
}

TFieldType DriverType(const QSqlField& f) {
  switch (f.metaType().id()) {
  case QMetaType::Bool: return ftBoolean;
  case QMetaType::Int: case QMetaType::Long: return ftInteger;
  case QMetaType::UInt: case QMetaType::ULong: return ftLongWord;
  case QMetaType::Short: return ftSmallint;
  case QMetaType::UShort: return ftWord;
  case QMetaType::Char: case QMetaType::SChar: return ftShortint;
  case QMetaType::UChar: return ftByte;
  case QMetaType::LongLong: case QMetaType::ULongLong: return ftLargeint;
  case QMetaType::Double: return ftFloat;
  case QMetaType::Float: return ftSingle;
  case QMetaType::QByteArray: return ftBlob;
  case QMetaType::QDate: return ftDate;
  case QMetaType::QTime: return ftTime;
  case QMetaType::QDateTime: return ftDateTime;
  case QMetaType::QUuid: return ftGuid;
  default: return ftWideString;
  }
}

} // namespace

// ---- TQuery -----------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TQuery, c) {
  c.Strings("SQL", &TQuery::SQL);
}

TQuery::TQuery(TComponent* owner) : TDataSet(owner), FSQL(std::make_unique<TStringList>()) {
  // An edit of the SQL text closes an open dataset, so its rows and fields never belong to a
  // different statement than the one in the list.
  FSQL->OnChange = [this] {
    if (Active()) Close();
  };
}

TQuery::~TQuery() = default;

// ---- TQelSqlQuery -----------------------------------------------------------------------------

struct TQelSqlQuery::Impl {
  std::optional<QSqlQuery> query;
  QString sql;
  // True from Exec until the first InternalNext: the query still stands where Exec left it, and
  // hasRow tells whether a row is there.
  bool atFirst = false;
  bool hasRow = false;
  // Filled by the first record count and dropped on open and close, so a repeated request costs
  // nothing.
  std::optional<Integer> count;
  std::vector<QVariant> row;

  void Bind(QSqlQuery& q, const TQelSqlQuery& owner) const {
    for (const auto& [name, value] : owner.FNamed) q.bindValue(name, value);
    for (const auto& [pos, value] : owner.FPositional) q.bindValue(pos, value);
  }
  bool Fetch() {
    if (query->next()) return true;
    // The end of the records, or a failure on the way (a lost connection): only the first is Eof.
    if (query->lastError().isValid() && query->lastError().type() != QSqlError::NoError) Raise(query->lastError());
    return false;
  }
  // Also the way back to the start, since a forward-only query cannot step backwards. The values
  // bound at opening stay with the prepared query.
  void Exec() {
    if (!query->exec()) Raise(query->lastError());
    if (!query->isSelect()) throw EDatabaseError(QString::fromUtf8(DbMsg::NotASelect));
    hasRow = Fetch();
    atFirst = true;
  }
};

QEL_DEFINE_CLASS(TQelSqlQuery, c) {
  c.String("ConnectionName", &TQelSqlQuery::ConnectionName, &TQelSqlQuery::SetConnectionName);
}

TQelSqlQuery::TQelSqlQuery(TComponent* owner) : TQuery(owner), FImpl(std::make_unique<Impl>()) {}

TQelSqlQuery::~TQelSqlQuery() = default;

void TQelSqlQuery::SetConnectionName(const QString& name) {
  if (name == FConnectionName) return;
  // Closed before the name changes, because InternalRecordCount looks up its connection by
  // FConnectionName while the dataset is open.
  Close();
  FConnectionName = name;
}

void TQelSqlQuery::BindValue(const QString& name, const QVariant& value) {
  // "id" and ":id" share one entry, while "@id" is a separate one. The prefix is kept because
  // SQLite reports parameter names with it.
  const QString key = name.startsWith(u':') || name.startsWith(u'@') ? name : QLatin1Char(':') + name;
  for (auto& [n, v] : FNamed)
    if (n == key) {
      v = value;
      return;
    }
  FNamed.emplace_back(key, value);
}

void TQelSqlQuery::BindValue(Integer position, const QVariant& value) {
  if (position < 0) throw EDatabaseError(QStringLiteral("Parameter position %1 is negative").arg(position));
  for (auto& [p, v] : FPositional)
    if (p == position) {
      v = value;
      return;
    }
  FPositional.emplace_back(position, value);
}

void TQelSqlQuery::ClearBindings() {
  FNamed.clear();
  FPositional.clear();
}

void TQelSqlQuery::InternalOpen() {
  Impl& d = *FImpl;
  d.sql = SQL()->Text().trimmed();
  if (d.sql.isEmpty()) throw EDatabaseError(QString::fromUtf8(DbMsg::NoSql));
  const QString conn = FConnectionName.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : FConnectionName;
  // Tested before the lookup so that an unknown name gets its own message; database() with true
  // then opens a known connection that is still closed.
  if (!QSqlDatabase::contains(conn)) throw EDatabaseError(QString::fromUtf8(DbMsg::NoConnection), {conn});
  QSqlDatabase db = QSqlDatabase::database(conn, true);
  if (!db.isOpen()) throw EDatabaseError(QString::fromUtf8(DbMsg::ConnectionFailed), {conn, DriverMessage(db.lastError())});

  d.query.emplace(db);
  d.count.reset();
  QSqlQuery& q = *d.query;
  // Must be set before the statement executes; it lets the driver drop rows already passed instead
  // of caching them.
  q.setForwardOnly(true);
  if (!q.prepare(d.sql)) Raise(q.lastError());
  sqlite3_stmt* stmt = SqliteStatement(q);
  // Opening reads: a statement without result columns is refused before it could change anything.
  if (stmt && sqlite3_column_count(stmt) == 0) throw EDatabaseError(QString::fromUtf8(DbMsg::NotASelect));
  if (stmt) CheckBindings(stmt);
  d.Bind(q, *this);
  d.Exec();

  const QSqlRecord rec = q.record();
  TFieldDefs& defs = FieldDefs();
  defs.Clear();
  const int n = rec.count();
  d.row.assign(size_t(n), QVariant());
  for (int i = 0; i < n; ++i) {
    QString name = rec.fieldName(i);
    if (name.isEmpty()) name = QStringLiteral("COLUMN%1").arg(i + 1);
    // Two columns of one name (a join) keep both: the second becomes NAME_1.
    const QString base = name;
    // Three columns named ID become ID, ID_1 and ID_2. IndexOf ignores letter case, so "id" after
    // "ID" is renamed as well, and Add, which refuses duplicates, accepts each of them.
    for (int k = 1; defs.IndexOf(name) >= 0; ++k) name = base + QStringLiteral("_%1").arg(k);
    TFieldType type;
    Integer size = 0;
    if (stmt) {
      const char* decl = sqlite3_column_decltype(stmt, i);
      const QString declared = decl ? QString::fromUtf8(decl) : QString();
      // A value can be read only while the query stands on a row, so an empty result passes an
      // invalid variant instead.
      type = SqliteDeclaredType(declared, d.hasRow ? q.value(i) : QVariant());
      size = DeclaredSize(declared);
    } else {
      type = DriverType(rec.field(i));
      size = rec.field(i).length() > 0 && FieldFamily(type) == TFieldFamily::String ? rec.field(i).length() : 0;
    }
    TFieldDef& def = defs.Add(name, type, size, rec.field(i).requiredStatus() == QSqlField::Required);
    if (stmt) def.SetDateNumbers(TDateNumbers::SqliteJulianOrUnix);
  }
}

void TQelSqlQuery::CheckBindings(sqlite3_stmt* stmt) const {
  // SQLite reads a placeholder without a value as NULL, which would quietly select nothing.
  const int n = sqlite3_bind_parameter_count(stmt);
  // SQLite numbers parameters from 1 and positional bindings count from 0, so parameter 1 is
  // matched by position 0. Either kind of binding is enough; a plain "?" has no name and can be
  // matched by position only.
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt, i);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    bool bound = std::any_of(FPositional.begin(), FPositional.end(), [i](const auto& p) { return p.first == i - 1; });
    if (!bound && !name.isEmpty())
      bound = std::any_of(FNamed.begin(), FNamed.end(), [&name](const auto& p) { return p.first == name; });
    if (!bound)
      throw EDatabaseError(QString::fromUtf8(DbMsg::UnboundParameter), {name.isEmpty() ? QString::number(i - 1) : name});
  }
}

// Field definitions are left in place, which InitFieldDefs relies on. It also works after an open
// that failed halfway.
void TQelSqlQuery::InternalClose() {
  Impl& d = *FImpl;
  d.query.reset();
  d.count.reset();
  d.hasRow = d.atFirst = false;
}

bool TQelSqlQuery::InternalFirst() {
  Impl& d = *FImpl;
  // A second call before any InternalNext reuses the fetched row; after a move the statement runs
  // again and may see changed data.
  if (!d.atFirst) d.Exec();
  if (!d.hasRow) return false;
  for (size_t i = 0; i < d.row.size(); ++i) d.row[i] = d.query->value(int(i));
  SetFieldValues(d.row.data(), Integer(d.row.size()));
  return true;
}

bool TQelSqlQuery::InternalNext() {
  Impl& d = *FImpl;
  // Cleared before the fetch, so even a fetch that fails or finds the end makes the next
  // InternalFirst execute again.
  d.atFirst = false;
  if (!d.Fetch()) return false;
  for (size_t i = 0; i < d.row.size(); ++i) d.row[i] = d.query->value(int(i));
  SetFieldValues(d.row.data(), Integer(d.row.size()));
  return true;
}

Integer TQelSqlQuery::InternalRecordCount() {
  Impl& d = *FImpl;
  if (d.count) return *d.count;
  QSqlQuery& q = *d.query;
  Int64 n = -1;
  // Not all drivers report a size, and size() is -1 when it is unknown; both cases go on to the
  // counting run.
  if (q.driver() && q.driver()->hasFeature(QSqlDriver::QuerySize) && q.size() >= 0) {
    n = q.size();
  } else {
    // A second run of the statement, walked without keeping anything.
    QSqlQuery c(QSqlDatabase::database(FConnectionName.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                                                                 : FConnectionName, false));
    c.setForwardOnly(true);
    if (!c.prepare(d.sql)) Raise(c.lastError());
    d.Bind(c, *this);
    if (!c.exec()) Raise(c.lastError());
    n = 0;
    while (c.next()) ++n;
    if (c.lastError().type() != QSqlError::NoError) Raise(c.lastError());
  }
  // A count above 2147483647 is reported as that maximum rather than wrapping to a negative
  // number.
  d.count = n > std::numeric_limits<Integer>::max() ? std::numeric_limits<Integer>::max() : Integer(n);
  return *d.count;
}

// Learns the columns by a real open followed at once by a close, so the statement is executed. On
// failure the half-open query is released before the exception goes on to the caller.
void TQelSqlQuery::InitFieldDefs() {
  try {
    InternalOpen();
  } catch (...) {
    InternalClose();
    throw;
  }
  InternalClose();
}

} // namespace qel
