/*
 * Checks how database, expression, page number and date variables get their values in a run. The
 * tests play the run by hand: StartRun prepares the variables and opens the data, UpdateDataLevel
 * refreshes the variables of one level, ReverseUpdateDataLevel takes the last refresh back, and
 * EndRun closes what was opened. Values are read between these calls, since they belong to the
 * latest refresh of their level. Field types are covered by a table with one test per row, each on
 * a fresh OneField, and a longer test walks real records of a SQLite query.
 */
#include "tests/data/SqliteTestDb.h"
#include "tests/data/VarTestHost.h"

#include "data/WmrVarKinds.h"
#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/rtl/RtlDates.h"

#include <gtest/gtest.h>

#include <functional>

namespace qel::test {
namespace {

// The value a database variable gives when it has no usable field: the column is missing, the
// dataset failed to open or the field type has no matching kind. It is read as ordinary text, with
// no exception.
const QString kUnknownText = QStringLiteral("Unknown type, check to see if field exists.");

// A one-column memory dataset with a database variable on it, read as a run reads it.
struct OneField {
  OneField(TFieldType type, const QVariant& value, const TClassInfo& datasetClass = TQelMemDataSet::StaticClass()) {
    // The cast is unchecked, so datasetClass must be TQelMemDataSet or a descendant. The form owns
    // the new dataset.
    data = static_cast<TQelMemDataSet*>(datasetClass.Create(f.form.get()));
    data->FieldDefs().Add("F", type);
    data->AppendRecord({value});
    source = f.Add<TDataSource>();
    source->SetDataSet(data);
    detail = f.AddLevel();
    var = f.Add<TWmrDBVar>(f.page);
    var->SetName("V");
    var->SetDataSource(source);
    // The field is defined as "F" and asked for as "f", so the tests built on this also rely on a
    // lookup that ignores case.
    var->SetDataField("f");
    var->SetUpdateLevel(detail);
  }
  // The dataset is still closed until this is called, so a test can change the field name or table
  // type first. StartRun has to come before the update, because it opens the data.
  void Read() {
    f.page->StartRun();
    f.page->UpdateDataLevel(detail);
  }
  TestForm f;
  TQelMemDataSet* data = nullptr;
  TDataSource* source = nullptr;
  TWmrLevel* detail = nullptr;
  TWmrDBVar* var = nullptr;
};

QByteArray StreamBytes(TStream& s) {
  // A stream may stand anywhere after earlier use, so it is rewound first and the whole content is
  // read.
  s.SetPosition(0);
  QByteArray bytes(static_cast<qsizetype>(s.Size()), '\0');
  s.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

struct FieldRow {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  TFieldType type;
  QVariant stored;
  TWmrDataTypes kind;
  // Runs after the common checks and reads the value through the accessor that fits the kind.
  std::function<void(TWmrDBVar&)> check;
};

class DBVarFieldKinds : public ::testing::TestWithParam<FieldRow> {};

TEST_P(DBVarFieldKinds, ReadsTheFieldAsItsKind) {
  const FieldRow& row = GetParam();
  OneField one(row.type, row.stored);
  one.Read();
  EXPECT_TRUE(one.var->Active());
  EXPECT_EQ(one.var->FieldDataType(), row.type);
  EXPECT_EQ(one.var->DataType(), row.kind);
  // This holds for the unknown kind as well, whose value is the warning text and not a null.
  EXPECT_FALSE(one.var->IsNull());
  row.check(*one.var);
}

// Some values are picked to show a wrong conversion. 5000000000 does not fit 32 bits and
// 4000000000 does not fit 32 signed bits, so narrowing would alter them. 1.23456 as currency is
// 12345.6 ten-thousandths, rounded to 12346, while the same number as FMTBcd keeps all its digits.
const FieldRow kFieldRows[] = {
    {"String", ftString, "abc", dtypeString, [](TWmrDBVar& v) { EXPECT_EQ(v.AsString(), "abc"); }},
    {"FixedChar", ftFixedChar, "AB", dtypeString, [](TWmrDBVar& v) { EXPECT_EQ(v.AsString(), "AB"); }},
    {"WideString", ftWideString, QString::fromUtf8("stra\xc3\x9f" "e"), dtypeString,
     [](TWmrDBVar& v) { EXPECT_EQ(v.AsString(), QString::fromUtf8("stra\xc3\x9f" "e")); }},
    {"FixedWideChar", ftFixedWideChar, "xy", dtypeString, [](TWmrDBVar& v) { EXPECT_EQ(v.AsString(), "xy"); }},
    {"WideMemo", ftWideMemo, "one\ntwo", dtypeString, [](TWmrDBVar& v) { EXPECT_EQ(v.AsString(), "one\ntwo"); }},
    {"Smallint", ftSmallint, -7, dtypeInteger, [](TWmrDBVar& v) { EXPECT_EQ(v.AsInteger(), -7); }},
    {"Integer", ftInteger, 123456, dtypeInteger, [](TWmrDBVar& v) { EXPECT_EQ(v.AsInteger(), 123456); }},
    {"LargeintBeyond32Bits", ftLargeint, qlonglong(5000000000LL), dtypeInteger,
     [](TWmrDBVar& v) { EXPECT_EQ(v.AsInteger(), 5000000000LL); }},
    {"LongWordBeyondSigned32", ftLongWord, qlonglong(4000000000LL), dtypeInteger,
     [](TWmrDBVar& v) { EXPECT_EQ(v.AsInteger(), 4000000000LL); }},
    {"Boolean", ftBoolean, true, dtypeBoolean, [](TWmrDBVar& v) { EXPECT_TRUE(v.AsBoolean()); }},
    {"Float", ftFloat, 2.5, dtypeFloat, [](TWmrDBVar& v) { EXPECT_EQ(v.AsFloat(), 2.5); }},
    {"Single", ftSingle, 1.5, dtypeFloat, [](TWmrDBVar& v) { EXPECT_EQ(v.AsFloat(), 1.5); }},
    {"BCD", ftBCD, 1.25, dtypeFloat, [](TWmrDBVar& v) { EXPECT_EQ(v.AsFloat(), 1.25); }},
    {"FMTBcdIsFloatByDefault", ftFMTBcd, 1.23456, dtypeFloat, [](TWmrDBVar& v) { EXPECT_EQ(v.AsFloat(), 1.23456); }},
    {"CurrencyRoundsToFourDecimals", ftCurrency, 1.23456, dtypeCurrency,
     [](TWmrDBVar& v) { EXPECT_EQ(v.AsCurrency(), Currency::FromRaw(12346)); }},
    {"DateTime", ftDateTime, 45292.5, dtypeDateTime, [](TWmrDBVar& v) { EXPECT_EQ(v.AsDateTime(), 45292.5); }},
    {"Date", ftDate, 45292.0, dtypeDateTime, [](TWmrDBVar& v) { EXPECT_EQ(v.AsDateTime(), 45292.0); }},
    {"Time", ftTime, 0.75, dtypeDateTime, [](TWmrDBVar& v) { EXPECT_EQ(v.AsDateTime(), 0.75); }},
    {"MemoTextReachesTheStream", ftMemo, QString::fromUtf8("Zeile 1\n\xc3\xbc" "ber"), dtypeMemo,
     [](TWmrDBVar& v) {
       // Memo text reaches the stream as UTF-8, so the one accented letter is two bytes. The
       // display text is a fixed placeholder, not the content.
       EXPECT_EQ(StreamBytes(v.AsStream()), QByteArray("Zeile 1\n\xc3\xbc" "ber"));
       EXPECT_EQ(v.DisplayText(), "(MEMO)");
     }},
    {"Blob", ftBlob, QByteArray("\x00\x01\xff", 3), dtypeBlob,
     [](TWmrDBVar& v) { EXPECT_EQ(StreamBytes(v.AsStream()), QByteArray("\x00\x01\xff", 3)); }},
    {"Graphic", ftGraphic, QByteArray("GIF89a"), dtypeGraphic,
     [](TWmrDBVar& v) { EXPECT_EQ(StreamBytes(v.AsStream()), QByteArray("GIF89a")); }},
    {"ExtendedIsOfUnknownKind", ftExtended, 3.25, dtypeUnknown,
     [](TWmrDBVar& v) { EXPECT_EQ(v.AsString(), kUnknownText); }},
};

INSTANTIATE_TEST_SUITE_P(Memory, DBVarFieldKinds, ::testing::ValuesIn(kFieldRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DBVarNulls, NullFieldsReadAsNullResetValues) {
  const struct {
    const char* name;
    TFieldType type;
    const TClassInfo* datasetClass;
    // Used only where the dataset is a TTable; the plain memory rows ignore it.
    int tableType;
    bool expectNull;
  } rows[] = {
      {"number", ftFloat, &TQelMemDataSet::StaticClass(), 0, true},
      {"text", ftWideString, &TQelMemDataSet::StaticClass(), 0, true},
      {"date", ftDateTime, &TQelMemDataSet::StaticClass(), 0, true},
      {"number of a default table", ftFloat, &TTable::StaticClass(), 0, true},
      {"number of an ASCII table", ftFloat, &TTable::StaticClass(), 4, false},
      {"date of an ASCII table", ftDateTime, &TTable::StaticClass(), 4, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OneField one(row.type, QVariant(), *row.datasetClass);
    // The type is set while the table is still closed, before Read starts the run.
    if (auto* table = dynamic_cast<TTable*>(one.data)) table->SetTableType(static_cast<TTableType>(row.tableType));
    one.Read();
    EXPECT_EQ(one.var->IsNull(), row.expectNull);
    // The value is reset even for the ASCII tables, where the null itself is not reported. The
    // text row passes too, since empty text reads as 0.
    EXPECT_EQ(one.var->AsFloat(), 0);
    if (row.type == ftWideString) {
      EXPECT_EQ(one.var->AsString(), "");
    }
  }
}

TEST(DBVarFields, MissingFieldReadsTheUnknownText) {
  OneField one(ftFloat, 1.0);
  one.var->SetDataField("nosuchfield");
  one.Read();
  // The source did open, so the variable is active although it found no field. With a failed
  // dataset it reads the same text but is inactive.
  EXPECT_TRUE(one.var->Active());
  EXPECT_EQ(one.var->Field(), nullptr);
  EXPECT_EQ(one.var->DataType(), dtypeUnknown);
  EXPECT_EQ(one.var->AsString(), kUnknownText);
  EXPECT_FALSE(one.var->IsNull());
  EXPECT_EQ(one.var->FieldDataType(), ftUnknown);
}

TEST(DBVarFields, FMTBcdIsCurrencyOnlyWhenSetBeforeInitialize) {
  OneField one(ftFMTBcd, 0.1);
  // The switch is global, so it is put back when the test ends, whichever way it ends, to keep
  // later tests on the default.
  struct Restore {
    ~Restore() { wmrvarFmtBCDUseCurrency = false; }
  } restore;
  one.Read();
  wmrvarFmtBCDUseCurrency = true;
  // The pair was built as a float; the switch takes effect at the next Initialize.
  EXPECT_EQ(one.var->Data()->DataType(), dtypeFloat);
  one.var->Initialize();
  EXPECT_EQ(one.var->Data()->DataType(), dtypeCurrency);
  // Initialize built a new pair without the field's value. Marking it as stale makes the next read
  // fetch the field: 0.1 is 1000 ten-thousandths.
  one.var->SetUpdateMode(umNeedUpdate);
  EXPECT_EQ(one.var->AsCurrency(), Currency::FromRaw(1000));
}

TEST(DBVarFields, FieldTypeOfAClosedDatasetComesFromItsDefinitions) {
  OneField one(ftSmallint, 1);
  EXPECT_FALSE(one.data->Active());
  // The type is answered from the field definitions, without opening the dataset. A name not
  // defined there gives ftUnknown.
  EXPECT_EQ(one.var->FieldDataType(), ftSmallint);
  one.var->SetDataField("other");
  EXPECT_EQ(one.var->FieldDataType(), ftUnknown);
}

TEST(DBVarFields, DesignerFollowsTheDatasetOpeningAndClosing) {
  OneField one(ftInteger, 42);
  one.f.form->SetDesigning(true);
  // In the designer, Initialize does not open the dataset; the variable waits until somebody else
  // does.
  one.var->Initialize();
  EXPECT_FALSE(one.var->Active());
  one.data->Open();
  EXPECT_TRUE(one.var->Active());
  // No level was updated here, so the read itself has to fetch the value.
  EXPECT_EQ(one.var->AsInteger(), 42);
  one.data->Close();
  EXPECT_FALSE(one.var->Active());
  // Fields go with the open dataset, so the pointer must be dropped on closing.
  EXPECT_EQ(one.var->Field(), nullptr);
  one.source->Free();
  EXPECT_EQ(one.var->DataSource(), nullptr);
}

TEST(DBVarFields, FailedActivationLeavesTheVariableInactive) {
  TestForm f;
  SqliteTestDb db;
  auto* query = f.Add<TQelSqlQuery>();
  query->SetConnectionName(db.Name());
  query->SetSQLText("SELECT * FROM missing_table");
  auto* source = f.Add<TDataSource>();
  source->SetDataSet(query);
  TWmrLevel* detail = f.AddLevel();
  auto* var = f.Add<TWmrDBVar>(f.page);
  var->SetDataSource(source);
  var->SetDataField("x");
  var->SetUpdateLevel(detail);
  // The failed query raises nothing here; the run goes on with an inactive variable, and its level
  // can still be updated.
  f.page->StartRun();
  EXPECT_FALSE(var->Active());
  f.page->UpdateDataLevel(detail);
  EXPECT_EQ(var->AsString(), kUnknownText);
  f.page->EndRun();
  // The failed source leaves the list at the end of the run too, so the next run may try it again.
  EXPECT_TRUE(f.page->DataSourceManager()->DSList().empty());
}

// A whole walk over SQLite through Qt SQL: the run opens the query once through the manager,
// every record's values (and nulls) arrive, the run's end closes it again.
TEST(DBVarSqlite, WalkRecordByRecord) {
  SqliteTestDb db;
  // The declared column types matter, since the query derives the field types from them: MONEY is
  // what makes price a currency variable.
  db.Exec("CREATE TABLE orders (id INTEGER, name TEXT, amount REAL, price MONEY, due DATETIME, note MEMO, "
          "img BLOB)");
  db.Exec("INSERT INTO orders VALUES (1, 'first', 10.5, 0.1, '2024-01-01 12:00:00', 'n1', x'0102')");
  db.Exec("INSERT INTO orders VALUES (2, NULL, NULL, 1.23456, NULL, NULL, NULL)");
  TestForm f;
  auto* query = f.Add<TQelSqlQuery>();
  query->SetConnectionName(db.Name());
  query->SetSQLText("SELECT * FROM orders ORDER BY id");
  auto* source = f.Add<TDataSource>();
  source->SetDataSet(query);
  TWmrLevel* detail = f.AddLevel();
  auto make = [&](const char* field) {
    auto* v = f.Add<TWmrDBVar>(f.page);
    v->SetDataSource(source);
    v->SetDataField(field);
    v->SetUpdateLevel(detail);
    return v;
  };
  TWmrDBVar* id = make("ID");
  TWmrDBVar* name = make("name");
  TWmrDBVar* amount = make("amount");
  TWmrDBVar* price = make("price");
  TWmrDBVar* due = make("due");
  TWmrDBVar* note = make("note");
  TWmrDBVar* img = make("img");

  f.page->StartRun();
  ASSERT_TRUE(query->Active());
  // Seven variables share one source, which is listed and opened once.
  EXPECT_EQ(f.page->DataSourceManager()->DSList().size(), 1u);
  EXPECT_EQ(price->DataType(), dtypeCurrency);

  f.page->UpdateDataLevel(detail);
  EXPECT_EQ(id->AsInteger(), 1);
  EXPECT_EQ(name->AsString(), "first");
  EXPECT_EQ(amount->AsFloat(), 10.5);
  EXPECT_EQ(price->AsCurrency(), Currency::FromRaw(1000));
  // The stored text is noon on the first of January 2024: day 45292 plus half a day.
  EXPECT_EQ(due->AsDateTime(), 45292.5);
  EXPECT_EQ(StreamBytes(note->AsStream()), QByteArray("n1"));
  EXPECT_EQ(StreamBytes(img->AsStream()), QByteArray("\x01\x02", 2));

  query->Next();
  f.page->UpdateDataLevel(detail);
  EXPECT_EQ(id->AsInteger(), 2);
  EXPECT_TRUE(name->IsNull());
  EXPECT_EQ(name->AsString(), "");
  EXPECT_TRUE(amount->IsNull());
  EXPECT_EQ(amount->AsFloat(), 0);
  EXPECT_EQ(price->AsCurrency(), Currency::FromRaw(12346));
  EXPECT_TRUE(due->IsNull());
  EXPECT_TRUE(note->IsNull());
  // The previous record is kept as the last value, and a rollback brings it back.
  EXPECT_EQ(name->DataLast()->AsString(), "first");
  // Both the value and the null flag return to those of the first record, although the query
  // itself still stands on the second.
  f.page->ReverseUpdateDataLevel(detail);
  EXPECT_EQ(name->AsString(), "first");
  EXPECT_FALSE(name->IsNull());

  f.page->EndRun();
  EXPECT_FALSE(query->Active());
  EXPECT_TRUE(f.page->DataSourceManager()->DSList().empty());
}

// ---- expression variables -------------------------------------------------------------------------------

TEST(ExprVar, CallingItselfRaisesTheCircularReferenceMessage) {
  TestForm f;
  auto* var = f.Add<TWmrExprVar>(f.page);
  var->SetName("Looping");
  var->SetDataType(dtypeFloat);
  // UpdateData marks the variable as refreshing and then calls this handler, which calls
  // UpdateData again. The inner call finds the mark and raises, and the exception passes out
  // through the handler and the outer call.
  var->OnGetData = TGetDataEvent([](TWmrVar* v) { v->UpdateData(); });
  // Builds the value pair. Without it the refresh would stop earlier, with the bad datatype
  // message.
  var->Initialize();
  var->SetUpdateMode(umNeedUpdate);
  try {
    var->UpdateData();
    ADD_FAILURE() << "no circular reference reported";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Circular variable reference for variable: Looping");
  }
  // Left refreshing until the level is marked again: reads give the value, refreshes are refused.
  EXPECT_EQ(var->UpdateMode(), umUpdating);
  EXPECT_EQ(var->AsFloat(), 0);
  EXPECT_THROW(var->UpdateData(), Exception);
}

TEST(ExprVar, HandlersDecideTheValue) {
  TestForm f;
  TWmrLevel* detail = f.AddLevel();
  auto* kept = f.Add<TWmrExprVar>(f.page);
  kept->SetDataType(dtypeString);
  kept->SetUpdateLevel(detail);
  auto* silent = f.Add<TWmrExprVar>(f.page);
  silent->SetDataType(dtypeFloat);
  silent->SetUpdateLevel(detail);
  // A handler reading another variable of the same level gets that one's new value at once,
  // whatever the list order.
  auto* doubled = f.Add<TWmrExprVar>(f.page);
  doubled->SetDataType(dtypeFloat);
  doubled->SetUpdateLevel(detail);
  auto* base = f.Add<TWmrExprVar>(f.page);
  base->SetDataType(dtypeFloat);
  base->SetUpdateLevel(detail);
  int record = 0;
  // The handlers capture by reference, so they see the record number set after the run has
  // started.
  base->OnGetData = TGetDataEvent([&](TWmrVar* v) { v->SetAsFloat(record * 10); });
  // Reading base here refreshes it first, although it comes later in the list. With record at 1,
  // base becomes 10 and this one 20; the old value of base would give 0.
  doubled->OnGetData = TGetDataEvent([&](TWmrVar* v) { v->SetAsFloat(base->AsFloat() * 2); });
  silent->OnGetData = TGetDataEvent([](TWmrVar*) {});

  f.page->StartRun();
  // Both values are given before the refresh. The variable without a handler keeps its text, while
  // the one whose handler sets nothing loses its 9 and reads 0.
  kept->SetAsString("given");
  silent->SetAsFloat(9);
  record = 1;
  f.page->UpdateDataLevel(detail);
  EXPECT_EQ(kept->AsString(), "given");
  EXPECT_EQ(silent->AsFloat(), 0);
  EXPECT_EQ(doubled->AsFloat(), 20);
  EXPECT_EQ(base->AsFloat(), 10);
}

TEST(ExprVar, InactiveInTheDesigner) {
  TestForm f;
  f.form->SetDesigning(true);
  auto* designed = f.Add<TWmrExprVar>(f.page);
  EXPECT_FALSE(designed->Active());
  TestForm g;
  EXPECT_TRUE(g.Add<TWmrExprVar>(g.page)->Active());
}

TEST(ExprVar, NoValuePairIsABadDatatype) {
  TestForm f;
  auto* var = f.Add<TWmrExprVar>(f.page);
  var->SetName("Bare");
  // Marked by hand, because neither StartRun nor Initialize has run. Those would build the value
  // pair whose absence is tested here.
  var->SetUpdateMode(umNeedUpdate);
  try {
    var->UpdateData();
    ADD_FAILURE() << "refresh without a value pair";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Datatype is bad for variable: Bare");
  }
}

// ---- page numbers, date and time ---------------------------------------------------------------------

TEST(PageVar, CountsTheUpdatesOfItsLevel) {
  TestForm f;
  TWmrLevel* pageHead = f.AddLevel();
  auto* var = f.Add<TWmrPageVar>(f.page);
  var->SetUpdateLevel(pageHead);
  f.page->StartRun();
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    f.page->UpdateDataLevel(pageHead);
    EXPECT_EQ(var->AsInteger(), page);
    EXPECT_EQ(var->AsString(), QString::number(page));
  }
  // Taking back the third update returns the count to 2, so a page that is done again gets the
  // same number.
  f.page->ReverseUpdateDataLevel(pageHead);
  EXPECT_EQ(var->AsInteger(), 2);
  f.page->EndRun();
  // A new run starts counting afresh: without the reset the next update would not give 1.
  f.page->StartRun();
  f.page->UpdateDataLevel(pageHead);
  EXPECT_EQ(var->AsInteger(), 1);
}

TEST(DateTimeVar, HoldsTheMomentTheRunStarted) {
  TDateTime clock = 45292.25;
  SetClock([&clock] { return clock; });
  // The clock function refers to the local variable above. Declared after it, this object is
  // destroyed first and removes the function while the variable still exists.
  struct Restore {
    ~Restore() { SetClock(nullptr); }
  } restore;
  TestForm f;
  TWmrLevel* head = f.AddLevel();
  TWmrLevel* pageHead = f.AddLevel();
  auto* when = f.Add<TWmrDateTimeVar>(f.page);
  when->SetUpdateLevel(head);
  auto* var = f.Add<TWmrPageVar>(f.page);
  var->SetUpdateLevel(pageHead);

  f.page->StartRun();
  f.page->UpdateDataLevel(head);
  // Six hours pass within the run. The page updates that follow must not move the date variable,
  // which keeps the starting moment.
  clock = 45292.5;
  for (int page = 0; page < 3; ++page) {
    f.page->UpdateDataLevel(pageHead);
    EXPECT_EQ(when->AsDateTime(), 45292.25);
  }
  // The saved copy holds the start time as well, so a rollback would not bring back an empty date.
  EXPECT_EQ(when->DataLast()->AsDateTime(), 45292.25);
  f.page->EndRun();
  f.page->StartRun();
  // Read with no level updated yet in this run: StartRun alone takes the new time from the clock.
  EXPECT_EQ(when->AsDateTime(), 45292.5);
}

} // namespace
} // namespace qel::test
