/*
 * Runs the SQL query dataset against real SQLite databases and checks how it walks and counts
 * rows, types its fields, converts values, binds parameters and reports failures. The fixture
 * gives each of its tests a fresh database and one query owned by a module; tables are filled by
 * plain Qt SQL calls and read back through the query over the same connection name. Each fixture
 * test runs twice, on a file and in memory. Two tests stand outside it: one needs a connection
 * that cannot open, the other walks the memory dataset.
 */
#include "tests/platform/db/DbTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlStreams.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace qel::test {
namespace {

// A SQLite database registered under a connection name, in a temporary file or in memory, filled
// with the application's own Qt SQL calls.
class SqliteDb {
public:
  // An in-memory SQLite database belongs to the one connection that opened it, so Exec and the
  // query under test must use the same connection name to see the same tables. A failed open is
  // recorded with ADD_FAILURE because the ASSERT macros return from the function, which a
  // constructor does not allow.
  SqliteDb(const QString& connection, bool inMemory) : FName(connection) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", FName);
    db.setDatabaseName(inMemory ? QStringLiteral(":memory:") : FDir.filePath("test.db"));
    if (!db.open()) ADD_FAILURE() << db.lastError().text().toStdString();
  }
  // The handle lives in its own block so that it is gone before removeDatabase, since Qt warns
  // about a connection that is still in use. Passing false fetches the handle without opening the
  // connection again if a test has closed it.
  ~SqliteDb() {
    { QSqlDatabase::database(FName, false).close(); }
    QSqlDatabase::removeDatabase(FName);
  }
  // Binds by position, value 0 going to the first question mark. A failing ASSERT leaves only this
  // function: the failure is recorded, but the calling test goes on.
  void Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(QSqlDatabase::database(FName));
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  const QString& Name() const { return FName; }

private:
  // Destroyed after the destructor's body has closed the database, so the file is no longer open
  // when its folder is removed.
  QTemporaryDir FDir;
  QString FName;
};

class SqlFixture : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    db = std::make_unique<SqliteDb>("qel_test", GetParam());
    module.reset(NewComponent<TTestModule>(nullptr));
    query = NewComponent<TQelSqlQuery>(module.get());
    query->SetConnectionName(db->Name());
  }
  // The module goes first and takes the query it owns with it, so that nothing still uses the
  // connection when the database removes it.
  void TearDown() override {
    module.reset();
    db.reset();
  }
  // Hands back the one shared query with a new text, not a new object. A test that binds again on
  // it clears the old bindings first.
  TQelSqlQuery* Query(const QString& sql) {
    query->SetSQLText(sql);
    return query;
  }
  std::unique_ptr<SqliteDb> db;
  TComponentPtr<TTestModule> module;
  // Owned by module and not to be used once that is reset.
  TQelSqlQuery* query = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, SqlFixture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "File"; });

// Eof turns true only on the Next that finds no further row: with three rows that is the third
// call, and the fields then still show row 3. The second pass shows that First brings the query
// back to the state it had after Open.
TEST_P(SqlFixture, EofAfterTheLastRowKeepsItsFieldsAndFirstWalksAgain) {
  db->Exec("CREATE TABLE t (id INTEGER, name TEXT)");
  for (int i = 1; i <= 3; ++i) db->Exec("INSERT INTO t VALUES (?, ?)", {i, QStringLiteral("n%1").arg(i)});
  TQelSqlQuery* q = Query("SELECT id, name FROM t ORDER BY id");
  q->Open();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_TRUE(q->Bof());
    QStringList seen;
    while (!q->Eof()) {
      seen << q->FieldByName("name")->AsString();
      q->Next();
    }
    EXPECT_EQ(seen, QStringList({"n1", "n2", "n3"}));
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 3);
    EXPECT_EQ(q->FieldByName("name")->AsString(), "n3");
    // Moving on at the end is allowed and changes nothing.
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 3);
    q->First();
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 1);
  }
}

// The bound 1 leaves ids 2 to 5, four rows. Open stands on 2 and Next on 3; counting there must
// not move the cursor, so the following Next reaches 4 and not some row the count left behind.
TEST_P(SqlFixture, RecordCountIsCountedOnlyWhenAskedAndKeepsThePosition) {
  db->Exec("CREATE TABLE t (id INTEGER)");
  for (int i = 1; i <= 5; ++i) db->Exec("INSERT INTO t VALUES (?)", {i});
  TQelSqlQuery* q = Query("SELECT id FROM t WHERE id > :low ORDER BY id");
  q->BindValue("low", 1);
  q->Open();
  q->Next();
  EXPECT_EQ(q->FieldByName("id")->AsInteger(), 3);
  EXPECT_EQ(q->RecordCount(), 4);
  q->Next();
  EXPECT_EQ(q->FieldByName("id")->AsInteger(), 4);
  // The count is kept for the open query: rows added meanwhile show at the next open.
  db->Exec("INSERT INTO t VALUES (6)");
  EXPECT_EQ(q->RecordCount(), 4);
  // The value bound to low outlives Close, so the query opens again without a new BindValue and
  // now finds ids 2 to 6.
  q->Close();
  q->Open();
  EXPECT_EQ(q->RecordCount(), 5);
}

// An open query without rows is active and at its end from the start. Its fields exist all the
// same: they read as null, and their types come from the declared columns, as there is no row to
// look at. Next and First raise nothing here and leave Eof true.
TEST_P(SqlFixture, EmptyResult) {
  db->Exec("CREATE TABLE t (id INTEGER, name TEXT)");
  TQelSqlQuery* q = Query("SELECT * FROM t");
  q->Open();
  EXPECT_TRUE(q->Active());
  EXPECT_TRUE(q->Eof());
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_EQ(q->RecordCount(), 0);
  ASSERT_EQ(q->Fields().Count(), 2);
  EXPECT_TRUE(q->FieldByName("name")->IsNull());
  EXPECT_EQ(q->FieldByName("id")->DataType(), ftLargeint);
  q->Next();
  q->First();
  EXPECT_TRUE(q->Eof());
}

// Moving and counting need an open query, whether it was never opened or was closed by a change of
// its text.
TEST_P(SqlFixture, ClosedQueryRefusesToMove) {
  db->Exec("CREATE TABLE t (id INTEGER)");
  TQelSqlQuery* q = Query("SELECT * FROM t");
  EXPECT_THROW(q->First(), EDatabaseError);
  EXPECT_THROW(q->Next(), EDatabaseError);
  EXPECT_THROW(q->RecordCount(), EDatabaseError);
  q->Open();
  q->SetSQLText("SELECT id FROM t");  // a new text closes the query
  EXPECT_FALSE(q->Active());
  EXPECT_THROW(q->Next(), EDatabaseError);
}

// Failures raise with the driver's words and leave the query closed, its links unaware.
struct OpenFailure {
  const char* name;
  const char* sql;
  const char* message;  // part of the message
  // Runs after the connection name, bindings and text have been set for the case, so it can spoil
  // just one of them. Empty where the SQL alone causes the failure.
  std::function<void(TQelSqlQuery*)> prepare = {};
};

TEST_P(SqlFixture, OpenFailuresRaiseTheDriversMessage) {
  db->Exec("CREATE TABLE t (id INTEGER)");
  const OpenFailure cases[] = {
      {"MissingTable", "SELECT * FROM nowhere", "no such table: nowhere"},
      {"BadSql", "SELEKT 1", "syntax error"},
      {"NoSqlText", "", "No SQL statement available"},
      {"NotASelect", "DELETE FROM t", "returns no records"},
      {"UnregisteredConnection", "SELECT 1", "Connection 'elsewhere' is not registered",
       [](TQelSqlQuery* q) { q->SetConnectionName("elsewhere"); }},
      {"MissingParameter", "SELECT * FROM t WHERE id = :id AND id = :other", "No value bound for parameter ':other'",
       [](TQelSqlQuery* q) { q->BindValue("id", 1); }},
  };
  // The link listens through a data source from before the first Open, so an empty Heard at the
  // end proves that no failed Open announced a change. It is a local and goes before TearDown
  // resets the module that owns the source.
  auto* source = NewComponent<TDataSource>(module.get());
  source->SetDataSet(query);
  TRecordingLink link;
  link.SetDataSource(source);
  for (const OpenFailure& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one query, so what an earlier case changed is put back first: without this
    // the name 'elsewhere' would still be set when MissingParameter runs, and the wrong message
    // would come.
    query->SetConnectionName(db->Name());
    query->ClearBindings();
    Query(QString::fromUtf8(c.sql));
    if (c.prepare) c.prepare(query);
    try {
      query->Open();
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(query->Active());
    // Fields made during the attempt must not stay behind.
    EXPECT_EQ(query->Fields().Count(), 0);
  }
  EXPECT_TRUE(link.Heard.empty());
  // A statement that returns no records is refused before it runs.
  db->Exec("INSERT INTO t VALUES (1)");
  Query("DELETE FROM t");
  EXPECT_THROW(query->Open(), EDatabaseError);
  // A count of 1 shows that the row outlived the refused DELETE; 0 would mean the statement had
  // run before it was turned down.
  Query("SELECT count(*) AS n FROM t");
  query->Open();
  EXPECT_EQ(query->FieldByName("n")->AsInteger(), 1);
}

// SQLite creates a missing file but not missing folders, so this path in a fresh directory cannot
// be opened. The connection is registered, which makes this a different failure from an unknown
// connection name.
TEST(SqlConnections, ConnectionThatCannotOpen) {
  QTemporaryDir dir;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "unopenable");
    db.setDatabaseName(dir.filePath("missing/folder/x.db"));
  }
  TComponentPtr<TTestModule> module(NewComponent<TTestModule>(nullptr));
  auto* q = NewComponent<TQelSqlQuery>(module.get());
  q->SetConnectionName("unopenable");
  q->SetSQLText("SELECT 1");
  try {
    q->Open();
    ADD_FAILURE() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith("Cannot open connection 'unopenable': ")) << e.Message().toStdString();
  }
  EXPECT_FALSE(q->Active());
  // The query goes with its module before the connection it names is removed.
  module.reset();
  QSqlDatabase::removeDatabase("unopenable");
}

// Closes the connection behind an open query. Next must raise and leave Eof false, as a loop that
// runs until Eof would otherwise take the rows read so far for the whole result.
TEST_P(SqlFixture, LostConnectionWhileWalkingRaises) {
  db->Exec("CREATE TABLE t (id INTEGER)");
  for (int i = 1; i <= 3; ++i) db->Exec("INSERT INTO t VALUES (?)", {i});
  TQelSqlQuery* q = Query("SELECT id FROM t");
  q->Open();
  QSqlDatabase::database(db->Name(), false).close();
  EXPECT_THROW(q->Next(), EDatabaseError);
  EXPECT_FALSE(q->Eof());
}

// The table stays empty, so the types can come only from the declared column types. The match must
// look at the whole word: INTEGER gives ftLargeint while INT gives ftInteger. A type such as JSON
// ends up as ftWideString.
TEST_P(SqlFixture, FieldTypesFromDeclaredColumnTypes) {
  const struct {
    const char* declared;
    TFieldType type;
  } columns[] = {
      {"INTEGER", ftLargeint},     {"BIGINT", ftLargeint},       {"INT", ftInteger},
      {"MEDIUMINT", ftInteger},    {"SMALLINT", ftSmallint},     {"UNSIGNED BIG INT", ftLargeint},     {"REAL", ftFloat},
      {"DOUBLE PRECISION", ftFloat}, {"FLOAT", ftFloat},         {"NUMERIC(10,2)", ftFMTBcd},
      {"DECIMAL", ftFMTBcd},       {"MONEY", ftCurrency},        {"BOOLEAN", ftBoolean},
      {"DATE", ftDate},            {"TIME", ftTime},             {"DATETIME", ftDateTime},
      {"TIMESTAMP", ftTimeStamp},  {"TEXT", ftWideString},       {"VARCHAR(40)", ftWideString},
      {"CHAR(3)", ftWideString},   {"MEMO", ftMemo},             {"CLOB", ftMemo},
      {"BLOB", ftBlob},            {"IMAGE", ftGraphic},         {"JSON", ftWideString},
  };
  QStringList cols;
  // Column names carry the array index, for example "c9 NUMERIC(10,2)", so field i belongs to
  // entry i in the checks below.
  for (size_t i = 0; i < std::size(columns); ++i) cols << QStringLiteral("c%1 %2").arg(i).arg(columns[i].declared);
  db->Exec("CREATE TABLE t (" + cols.join(", ") + ")");
  TQelSqlQuery* q = Query("SELECT * FROM t");
  q->Open();
  ASSERT_EQ(q->Fields().Count(), Integer(std::size(columns)));
  for (size_t i = 0; i < std::size(columns); ++i) {
    SCOPED_TRACE(columns[i].declared);
    EXPECT_EQ(FieldTypeName(q->Fields()[Integer(i)]->DataType()), FieldTypeName(columns[i].type));
  }
  // The length in parentheses becomes the field's size. The entry is looked up by its text, so
  // adding types to the table does not shift this check.
  for (size_t i = 0; i < std::size(columns); ++i)
    if (QLatin1String(columns[i].declared) == QLatin1String("VARCHAR(40)")) {
      EXPECT_EQ(q->Fields()[Integer(i)]->Size(), 40);
    }
}

// SQLite reports no declared type for an expression, so the first row's value decides: 1 + 1 gives
// ftLargeint and x'00ff' gives ftBlob. A NULL tells nothing and falls back to ftWideString.
TEST_P(SqlFixture, ExpressionColumnsTakeTheirTypeFromTheFirstRow) {
  TQelSqlQuery* q = Query("SELECT 1 + 1 AS i, 2.5 AS r, 'x' AS s, x'00ff' AS b, NULL AS n, 7 AS id, 8 AS ID");
  q->Open();
  EXPECT_EQ(q->FieldByName("i")->DataType(), ftLargeint);
  EXPECT_EQ(q->FieldByName("r")->DataType(), ftFloat);
  EXPECT_EQ(q->FieldByName("s")->DataType(), ftWideString);
  EXPECT_EQ(q->FieldByName("b")->DataType(), ftBlob);
  EXPECT_EQ(q->FieldByName("n")->DataType(), ftWideString);
  EXPECT_TRUE(q->FieldByName("n")->IsNull());
  // Two columns of one name are both kept.
  EXPECT_EQ(q->FieldByName("id")->AsInteger(), 7);
  // id and ID count as one name, so the second column gets a suffix and stays reachable.
  EXPECT_EQ(q->FieldByName("ID_1")->AsInteger(), 8);
}

// A null reads as the zero value of whatever type is asked for, so 0, 0.0 or false alone does not
// tell a null from a stored zero; IsNull and the invalid Value do.
TEST_P(SqlFixture, NullsReadAsEmptyValues) {
  db->Exec("CREATE TABLE t (i INTEGER, r REAL, s TEXT, d DATE, b BOOLEAN, m MONEY, x BLOB)");
  db->Exec("INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  TQelSqlQuery* q = Query("SELECT * FROM t");
  q->Open();
  for (Integer i = 0; i < q->Fields().Count(); ++i) {
    TField* f = q->Fields()[i];
    SCOPED_TRACE(f->FieldName().toStdString());
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->AsString(), "");
    EXPECT_FALSE(f->Value().isValid());
  }
  EXPECT_EQ(q->FieldByName("i")->AsInteger(), 0);
  EXPECT_EQ(q->FieldByName("r")->AsFloat(), 0.0);
  EXPECT_EQ(q->FieldByName("d")->AsDateTime(), 0.0);
  EXPECT_FALSE(q->FieldByName("b")->AsBoolean());
  EXPECT_EQ(q->FieldByName("m")->AsCurrency(), Currency());
  EXPECT_TRUE(q->FieldByName("x")->AsBytes().isEmpty());
}

// The data holds each byte value once, then 70000 zeros, then "end", 70259 bytes in all. A copy
// that stops at a zero byte would lose everything, as the first byte is one, and a length kept in
// 16 bits would cut the tail off.
TEST_P(SqlFixture, BlobBytesArriveExactly) {
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  bytes += QByteArray(70000, '\0');
  bytes += "end";
  db->Exec("CREATE TABLE t (x BLOB, pic IMAGE, m MEMO)");
  db->Exec("INSERT INTO t VALUES (?, ?, ?)", {bytes, QByteArray("\x89PNG\r\n", 6), QString::fromUtf8("Zoë\n€ 1")});
  TQelSqlQuery* q = Query("SELECT * FROM t");
  q->Open();
  TMemoryStream s;
  q->FieldByName("x")->SaveToStream(s);
  EXPECT_EQ(s.Bytes(), bytes);
  EXPECT_EQ(q->FieldByName("pic")->AsBytes(), QByteArray("\x89PNG\r\n", 6));
  // A picture is displayed as a placeholder, not as its bytes.
  EXPECT_EQ(q->FieldByName("pic")->DisplayText(), "(GRAPHIC)");
  // Memo text is saved as UTF-8 without a byte-order mark.
  TMemoryStream m;
  q->FieldByName("m")->SaveToStream(m);
  EXPECT_EQ(m.Bytes(), QString::fromUtf8("Zoë\n€ 1").toUtf8());
  EXPECT_EQ(q->FieldByName("m")->AsString(), QString::fromUtf8("Zoë\n€ 1"));
}

// Currency counts whole ten-thousandths, so 0.1 is raw 1000 and three of them are exactly 3000,
// while the same sum in doubles is slightly more than 0.3.
TEST_P(SqlFixture, MoneyIsCurrencyAndSumsExactly) {
  db->Exec("CREATE TABLE t (amount MONEY)");
  for (const QVariant& v : {QVariant(0.1), QVariant(QStringLiteral("0.10")), QVariant(0.1)})
    db->Exec("INSERT INTO t VALUES (?)", {v});
  db->Exec("INSERT INTO t VALUES ('1.23456')");
  TQelSqlQuery* q = Query("SELECT amount FROM t");
  q->Open();
  TField* f = q->FieldByName("amount");
  EXPECT_EQ(f->DataType(), ftCurrency);
  Currency sum;
  double floats = 0;
  // The field is fetched once and follows the cursor. The Next after the third addition moves on
  // to the fourth row, which the checks after the loop read.
  for (int i = 0; i < 3; ++i, q->Next()) {
    sum += f->AsCurrency();
    floats += f->AsFloat();
  }
  EXPECT_EQ(sum, Currency::FromRaw(3000));
  EXPECT_NE(floats, 0.3);  // what a float sum would have given
  // 1.23456 is rounded to 1.2346; cutting it off would give 12345.
  EXPECT_EQ(f->AsCurrency(), Currency::FromRaw(12346));
  EXPECT_EQ(f->DisplayText(), "$1.23");
}

// TDateTime counts days from 30 December 1899 with the time as a fraction: 45292 is 1 January
// 2024, noon adds 0.5 and 18:00 adds 0.75. An offset is converted to UTC, so 14:00+02:00 is noon.
// Julian days begin at noon, hence 2460311 is 45292.5, and 1704110400 seconds are 19723.5 days
// after 1970, which is day 25569. Both kinds of number go in as integer and as real, so only their
// size tells them apart.
TEST_P(SqlFixture, DatesFromTextAndNumbers) {
  db->Exec("CREATE TABLE t (label TEXT, d DATETIME)");
  const struct {
    const char* label;
    QVariant stored;
    TDateTime expected;
  } rows[] = {
      {"IsoDate", QStringLiteral("2024-01-01"), 45292.0},
      {"IsoDateTime", QStringLiteral("2024-01-01 12:00:00"), 45292.5},
      {"IsoWithT", QStringLiteral("2024-01-01T18:00"), 45292.75},
      {"IsoUtcOffset", QStringLiteral("2024-01-01T14:00:00+02:00"), 45292.5},
      {"JulianDay", 2460311.0, 45292.5},
      {"JulianDayWhole", qlonglong(2460311), 45292.5},
      {"UnixTime", qlonglong(1704110400), 45292.5},
      {"UnixTimeReal", 1704110400.0, 45292.5},
  };
  for (const auto& r : rows) db->Exec("INSERT INTO t VALUES (?, ?)", {QString::fromLatin1(r.label), r.stored});
  TQelSqlQuery* q = Query("SELECT label, d FROM t");
  q->Open();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("label")->AsString(), r.label);
    // The tolerance is a millionth of a day, under a tenth of a second.
    EXPECT_NEAR(q->FieldByName("d")->AsDateTime(), r.expected, 1e-6);
    q->Next();
  }
  db->Exec("INSERT INTO t VALUES ('bad', 'the first of May')");
  q->Close();
  q->SetSQLText("SELECT d FROM t WHERE label = 'bad'");
  q->Open();
  // Opening accepts the bad text; the error comes when the value is read. AsString raises too,
  // rather than handing back the stored text.
  EXPECT_THROW(q->FieldByName("d")->AsDateTime(), EConvertError);
  EXPECT_THROW(q->FieldByName("d")->AsString(), EConvertError);
}

// 2 to the power of 40 does not fit 32 bits. AsInteger must raise, because the low 32 bits of this
// value are all zero and a silent cut would read as 0.
TEST_P(SqlFixture, LargeIntegersAreKeptWhole) {
  db->Exec("CREATE TABLE t (n INTEGER)");
  db->Exec("INSERT INTO t VALUES (?)", {qlonglong(1) << 40});
  TQelSqlQuery* q = Query("SELECT n FROM t");
  q->Open();
  EXPECT_EQ(q->FieldByName("n")->AsLargeInt(), qlonglong(1) << 40);
  EXPECT_EQ(q->FieldByName("n")->AsString(), "1099511627776");
  EXPECT_THROW(q->FieldByName("n")->AsInteger(), EDatabaseError);
}

// Values with quotes and statement separators are bound, never made part of the statement.
TEST_P(SqlFixture, BoundParametersAreNeverSpliced) {
  db->Exec("CREATE TABLE t (id INTEGER, name TEXT)");
  const QString tricky[] = {"O'Brien", "x'; DROP TABLE t; --", "a\"b;c", "; SELECT 1;"};
  for (int i = 0; i < 4; ++i) db->Exec("INSERT INTO t VALUES (?, ?)", {i, tricky[i]});
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(tricky[i].toStdString());
    TQelSqlQuery* q = Query("SELECT id, name FROM t WHERE name = :name");
    q->ClearBindings();
    // The name is given with its colon here and without it in other tests; both forms reach the
    // same parameter.
    q->BindValue(":name", tricky[i]);
    q->Open();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), i);
    EXPECT_EQ(q->FieldByName("name")->AsString(), tricky[i]);
    // Exactly one row may match; a value that changed the condition could bring more.
    q->Next();
    EXPECT_TRUE(q->Eof());
    q->Close();
  }
  // Positions count from 0. Leaving out the name with id 1 keeps ids 0, 2 and 3, and the second
  // condition removes none, so the count is 3. It also shows that the table is still there.
  TQelSqlQuery* q = Query("SELECT count(*) AS n FROM t WHERE name <> ? AND id >= ?");
  q->ClearBindings();
  q->BindValue(0, tricky[1]);
  q->BindValue(1, 0);
  q->Open();
  EXPECT_EQ(q->FieldByName("n")->AsInteger(), 3);
}

// Update learns the columns and leaves the query closed. Find ignores case, so AMOUNT finds
// amount, and it raises for an unknown name.
TEST_P(SqlFixture, FieldDefsAreLearntWithoutOpening) {
  db->Exec("CREATE TABLE t (id INTEGER, amount MONEY)");
  TQelSqlQuery* q = Query("SELECT id, amount FROM t");
  q->FieldDefs().Update();
  EXPECT_FALSE(q->Active());
  ASSERT_EQ(q->FieldDefs().Count(), 2);
  EXPECT_EQ(q->FieldDefs().Find("AMOUNT").DataType(), ftCurrency);
  EXPECT_THROW(q->FieldDefs().Find("missing"), EDatabaseError);
}

// The stored form keeps the connection's name and the statement, never the connection's settings.
TEST_P(SqlFixture, StoredDefinitionHoldsNoPassword) {
  // Reading the text back creates components by class name, so the classes have to be registered
  // first.
  RegisterTestClasses();
  // The handle shares the registered connection, so the password set on it belongs to the
  // connection the query uses.
  QSqlDatabase::database(db->Name(), false).setPassword("s3cret-pw");
  QSqlDatabase::database(db->Name(), false).setUserName("reporter");
  query->SetName("Orders");
  Query("SELECT 1 AS one");
  const QString text = RootToText(module.get());
  EXPECT_FALSE(text.contains("s3cret-pw"));
  EXPECT_FALSE(text.contains("reporter"));
  TComponentPtr<TTestModule> again(NewComponent<TTestModule>(nullptr));
  RootFromText(text, again.get());
  auto* q = dynamic_cast<TQelSqlQuery*>(again->FindComponent("Orders"));
  ASSERT_NE(q, nullptr);
  // Opening works because the stored connection name still leads to the registered connection.
  q->Open();
  EXPECT_EQ(q->FieldByName("one")->AsInteger(), 1);
}

// The memory dataset and the query walk alike.
TEST(WalkSemantics, MemoryDataSetMatchesTheQuery) {
  TComponentPtr<TTestModule> module(NewComponent<TTestModule>(nullptr));
  auto* t = NewComponent<TQelMemDataSet>(module.get());
  t->FieldDefs().Add("id", ftInteger);
  for (int i = 1; i <= 3; ++i) t->AppendRecord({i});
  t->Open();
  EXPECT_EQ(t->RecordCount(), 3);
  // Both passes must count three rows and end with the fields on row 3, as the query does.
  for (int pass = 0; pass < 2; ++pass) {
    int n = 0;
    while (!t->Eof()) {
      ++n;
      t->Next();
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 3);
    t->First();
  }
}

} // namespace
} // namespace qel::test
