/*
 * Exercises datasets, data sources and the links behind them, from in-memory rows to definitions
 * stored as text. A change of activity travels from the dataset through its source to the links,
 * and much of the code checks that a link hears it once and lets go when either end is freed.
 * Other tests cover field lookup, conversions and display texts, ISO date parsing and streaming.
 * Columns have to be defined before rows are appended, and fields can be reached only while the
 * dataset is open.
 */
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlStreams.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>

namespace qel::test {
namespace {

// The ordinals the report's type mapping is written against.
TEST(FieldTypes, OrdinalsAreTheFrameworks) {
  const struct {
    TFieldType type;
    int ordinal;
  } rows[] = {{ftUnknown, 0},   {ftString, 1},         {ftBoolean, 5},        {ftCurrency, 7},     {ftBCD, 8},
              {ftDate, 9},      {ftBytes, 12},         {ftAutoInc, 14},       {ftMemo, 16},        {ftGraphic, 17},
              {ftFmtMemo, 18},  {ftCursor, 22},        {ftFixedChar, 23},     {ftWideString, 24},  {ftLargeint, 25},
              {ftDataSet, 29},  {ftOraClob, 31},       {ftGuid, 35},          {ftTimeStamp, 36},   {ftFMTBcd, 37},
              {ftFixedWideChar, 38}, {ftWideMemo, 39}, {ftOraTimeStamp, 40}, {ftOraInterval, 41}, {ftLongWord, 42},
              {ftShortint, 43}, {ftByte, 44},          {ftExtended, 45},      {ftConnection, 46},  {ftStream, 48},
              {ftTimeStampOffset, 49}, {ftObject, 50}, {ftSingle, 51}};
  for (const auto& r : rows) {
    SCOPED_TRACE(FieldTypeName(r.type).toStdString());
    EXPECT_EQ(static_cast<int>(r.type), r.ordinal);
  }
  EXPECT_EQ(FieldTypeName(ftSingle), "ftSingle");
  // 52 lies just past ftSingle, the last type in the table; a value without a name gives its
  // number as text.
  EXPECT_EQ(FieldTypeName(static_cast<TFieldType>(52)), "52");
}

class MemoryFixture : public ::testing::Test {
protected:
  // Builds a closed dataset with two columns and two records, and a source on it. The columns come
  // first because FieldDefs refuses changes once rows are held.
  void SetUp() override {
    module.reset(NewComponent<TTestModule>(nullptr));
    table = NewComponent<TQelMemDataSet>(module.get());
    table->SetName("Orders");
    table->FieldDefs().Add("Id", ftInteger);
    table->FieldDefs().Add("Customer", ftWideString, 40);
    table->AppendRecord({1, "Ann"});
    table->AppendRecord({2, "Bob"});
    source = NewComponent<TDataSource>(module.get());
    source->SetName("OrdersSource");
    source->SetDataSet(table);
  }
  // The module owns the table and the source, so the two raw pointers below dangle as soon as a
  // test frees either object or the module.
  TComponentPtr<TTestModule> module;
  TQelMemDataSet* table = nullptr;
  TDataSource* source = nullptr;
};

// Each scenario starts from a closed dataset behind a source and a link on that source, and
// lists what the link must hear: one ActiveChanged per change of activity, none otherwise.
struct LinkScenario {
  const char* name;
  // Takes the base fixture because LinkNotifications needs this struct complete as its parameter
  // type. The scenarios cast down to reach the accessors, which holds because only
  // LinkNotifications runs them.
  std::function<void(MemoryFixture& f, TRecordingLink& link)> act;
  // The expected notices in order: true when the link became active, false when it became
  // inactive.
  std::vector<bool> heard;
};

// The public accessors exist for the scenario lambdas, which stand outside the class and cannot
// touch the fixture's protected members.
class LinkNotifications : public MemoryFixture, public ::testing::WithParamInterface<LinkScenario> {
public:
  TQelMemDataSet* Table() { return table; }
  TDataSource* Source() { return source; }
  TTestModule* Module() { return module.get(); }
};

TEST_P(LinkNotifications, OneActiveChangedPerChange) {
  TRecordingLink link;
  link.SetDataSource(source);
  // Joining a source whose dataset is closed is no change of activity. Checking this first keeps a
  // stray notice from being blamed on the scenario.
  ASSERT_TRUE(link.Heard.empty());
  GetParam().act(*this, link);
  EXPECT_EQ(link.Heard, GetParam().heard);
  // The final state must agree with the notices: a link is active exactly when it has a source and
  // that source is in dsBrowse. The null test comes first because some scenarios leave the link
  // without a source.
  EXPECT_EQ(link.Active(), link.DataSource() && link.DataSource()->State() == dsBrowse);
}

// Makes a second dataset and a source for it, both owned by the fixture's module. The dataset is
// open before the source gets it, so a link that moves to this source joins one that is already
// active.
TQelMemDataSet* OpenOther(MemoryFixture& f, TDataSource*& otherSource) {
  auto& lf = static_cast<LinkNotifications&>(f);
  auto* other = NewComponent<TQelMemDataSet>(lf.Module());
  other->FieldDefs().Add("X", ftInteger);
  other->Open();
  otherSource = NewComponent<TDataSource>(lf.Module());
  otherSource->SetDataSet(other);
  return other;
}

const LinkScenario LinkScenarios[] = {
    {"Open", [](MemoryFixture& f, TRecordingLink&) { static_cast<LinkNotifications&>(f).Table()->Open(); }, {true}},
    {"OpenTwice",
     [](MemoryFixture& f, TRecordingLink&) {
       // The second Open finds the dataset open and changes nothing; First and Next move the
       // record, not the activity.
       auto* t = static_cast<LinkNotifications&>(f).Table();
       t->Open();
       t->Open();
       t->First();
       t->Next();
     },
     {true}},
    {"OpenClose",
     [](MemoryFixture& f, TRecordingLink&) {
       auto* t = static_cast<LinkNotifications&>(f).Table();
       t->Open();
       t->Close();
       t->Close();
     },
     {true, false}},
    {"ReopenThreeTimes",
     [](MemoryFixture& f, TRecordingLink&) {
       // Each round gives its own pair of notices, so three rounds make six and none are merged.
       auto* t = static_cast<LinkNotifications&>(f).Table();
       for (int i = 0; i < 3; ++i) {
         t->Open();
         t->Close();
       }
     },
     {true, false, true, false, true, false}},
    {"DisableAndEnableSource",
     [](MemoryFixture& f, TRecordingLink&) {
       // Disabling the source makes the link inactive while the dataset stays open. The repeated
       // SetEnabled(false) changes nothing, and enabling brings the link back without another
       // Open.
       auto& lf = static_cast<LinkNotifications&>(f);
       lf.Table()->Open();
       lf.Source()->SetEnabled(false);
       lf.Source()->SetEnabled(false);
       lf.Source()->SetEnabled(true);
     },
     {true, false, true}},
    {"DisabledSourceHearsNoOpen",
     [](MemoryFixture& f, TRecordingLink&) {
       // The link is inactive from start to end here, so neither the Open nor the Close may get
       // past the disabled source.
       auto& lf = static_cast<LinkNotifications&>(f);
       lf.Source()->SetEnabled(false);
       lf.Table()->Open();
       lf.Table()->Close();
     },
     {}},
    {"LinkMovesToAnotherActiveSource",
     [](MemoryFixture& f, TRecordingLink& link) {
       // Both sources are active, yet the link must hear false before true. Otherwise a listener
       // could go on using what it holds of the first dataset.
       static_cast<LinkNotifications&>(f).Table()->Open();
       TDataSource* otherSource = nullptr;
       OpenOther(f, otherSource);
       link.SetDataSource(otherSource);
     },
     {true, false, true}},
    {"LinkLeavesItsSource",
     [](MemoryFixture& f, TRecordingLink& link) {
       static_cast<LinkNotifications&>(f).Table()->Open();
       link.SetDataSource(nullptr);
     },
     {true, false}},
    {"LinkBetweenClosedSourcesHearsNothing",
     [](MemoryFixture& f, TRecordingLink& link) {
       // The new source has no dataset and the old one's is closed, so the link is inactive on
       // both sides of each move.
       auto* other = NewComponent<TDataSource>(static_cast<LinkNotifications&>(f).Module());
       link.SetDataSource(other);
       link.SetDataSource(static_cast<LinkNotifications&>(f).Source());
     },
     {}},
    {"SourceGetsAnotherOpenDataSet",
     [](MemoryFixture& f, TRecordingLink&) {
       // Here the link stays and its source changes datasets; the link hears the same false and
       // true as when it moves itself. The new dataset then serves two sources at once.
       auto& lf = static_cast<LinkNotifications&>(f);
       lf.Table()->Open();
       TDataSource* unused = nullptr;
       TQelMemDataSet* other = OpenOther(f, unused);
       lf.Source()->SetDataSet(other);
     },
     {true, false, true}},
    {"OpenDataSetFreed",
     [](MemoryFixture& f, TRecordingLink& link) {
       // Freeing an open dataset counts as closing it for the link, and both the source and the
       // link must drop their pointers to it. The fixture's table pointer is dangling from here
       // on.
       auto& lf = static_cast<LinkNotifications&>(f);
       lf.Table()->Open();
       lf.Table()->Free();
       EXPECT_EQ(lf.Source()->DataSet(), nullptr);
       EXPECT_EQ(link.DataSet(), nullptr);
     },
     {true, false}},
    {"SourceFreed",
     [](MemoryFixture& f, TRecordingLink& link) {
       // The source goes while its dataset is open, so the link hears false at that point. The
       // later Close must add no second false, as nothing connects the two any more.
       auto& lf = static_cast<LinkNotifications&>(f);
       lf.Table()->Open();
       lf.Source()->Free();
       EXPECT_EQ(link.DataSource(), nullptr);
       lf.Table()->Close();
     },
     {true, false}},
    {"FailedOpen",
     [](MemoryFixture& f, TRecordingLink&) {
       // The source gets the query before the Open, so a notice sent ahead of a failure would
       // reach the link. The unknown connection makes Open raise, and the link must have heard
       // nothing.
       auto& lf = static_cast<LinkNotifications&>(f);
       auto* q = NewComponent<TQelSqlQuery>(lf.Module());
       q->SetConnectionName("no such connection");
       q->SetSQLText("SELECT 1");
       lf.Source()->SetDataSet(q);
       EXPECT_THROW(q->Open(), EDatabaseError);
       EXPECT_FALSE(q->Active());
     },
     {}},
};

// The scenario names become parts of test names, for which GoogleTest accepts letters, digits and
// underscores, each name once. Keep spaces out of new ones.
INSTANTIATE_TEST_SUITE_P(Links, LinkNotifications, ::testing::ValuesIn(LinkScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoryFixture, EveryLinkOfASourceHearsOnce) {
  // Two links share one source and the third hangs on a second source of the same dataset, so the
  // notice has to fan out at both levels without reaching a link twice.
  TRecordingLink first, second, elsewhere;
  first.SetDataSource(source);
  second.SetDataSource(source);
  auto* other = NewComponent<TDataSource>(module.get());
  other->SetDataSet(table);
  elsewhere.SetDataSource(other);
  table->Open();
  table->Close();
  for (const TRecordingLink* l : {&first, &second, &elsewhere}) EXPECT_EQ(l->Heard, std::vector<bool>({true, false}));
}

TEST_F(MemoryFixture, LinksHearMovesOnlyWhileActive) {
  TRecordingLink link;
  link.SetDataSource(source);
  table->Open();
  table->Next();
  table->Next();  // past the last record: Eof, no move
  table->First();
  EXPECT_EQ(link.Scrolled, 1);
  EXPECT_EQ(link.Changed, 1);
  // The counts above are the baseline. The dataset stays open and still moves below, but behind a
  // disabled source the link must hear none of it.
  source->SetEnabled(false);
  table->First();
  table->Next();
  EXPECT_EQ(link.Scrolled, 1);
  EXPECT_EQ(link.Changed, 1);
}

// A data module freed before the form whose source and link use its dataset, and the other way
// round: nothing is reached after it is freed.
TEST(Removal, DataSetsAndSourcesOnOtherRootsLetGo) {
  for (bool dataFirst : {true, false}) {
    SCOPED_TRACE(dataFirst ? "data module first" : "form first");
    // Neither module owns the other, so freeing one does not free the other and the pointers
    // between them must be cleared by notification. The link outlives both, as each branch resets
    // both modules before the loop body ends.
    TComponentPtr<TTestModule> data(NewComponent<TTestModule>(nullptr));
    TComponentPtr<TTestModule> form(NewComponent<TTestModule>(nullptr));
    auto* table = NewComponent<TQelMemDataSet>(data.get());
    table->FieldDefs().Add("Id", ftInteger);
    table->AppendRecord({7});
    auto* source = NewComponent<TDataSource>(form.get());
    source->SetDataSet(table);
    TFieldDataLink link;
    link.SetFieldName("id");
    link.SetDataSource(source);
    table->Open();
    // Without a bound field at this point, the null checks below would pass without proving
    // anything.
    ASSERT_NE(link.Field(), nullptr);
    if (dataFirst) {
      data.reset();
      EXPECT_EQ(source->DataSet(), nullptr);
      EXPECT_FALSE(link.Active());
      EXPECT_EQ(link.Field(), nullptr);
      form.reset();
    } else {
      form.reset();
      EXPECT_EQ(link.DataSource(), nullptr);
      EXPECT_EQ(link.Field(), nullptr);
      // The source was freed with the form. Closing and opening the table would reach it if the
      // dataset still kept it in its list.
      table->Close();
      table->Open();
      data.reset();
    }
    EXPECT_EQ(link.DataSet(), nullptr);
  }
}

TEST_F(MemoryFixture, FieldLinkFindsItsFieldAgainAtEveryOpen) {
  TFieldDataLink link;
  int changes = 0;
  link.OnActiveChange = TNotifyEvent([&](TObject* sender) {
    // The sender is the link itself, not the source or the dataset.
    EXPECT_EQ(sender, &link);
    ++changes;
  });
  // The name is set before there is a source and in another case than the column's. It is kept,
  // and looked up each time the link becomes active.
  link.SetFieldName("CUSTOMER");
  link.SetDataSource(source);
  EXPECT_EQ(link.Field(), nullptr);
  table->Open();
  ASSERT_NE(link.Field(), nullptr);
  EXPECT_EQ(link.Field()->AsString(), "Ann");
  EXPECT_EQ(link.Field(), table->Fields()[1]);
  table->Close();
  EXPECT_EQ(link.Field(), nullptr);
  table->Open();
  ASSERT_NE(link.Field(), nullptr);
  EXPECT_EQ(link.Field(), table->FindField("customer"));
  // An unknown name on an active link gives no field and raises nothing, unlike FieldByName.
  link.SetFieldName("Nope");
  EXPECT_EQ(link.Field(), nullptr);
  // Open, Close and Open make three. Attaching to the closed source and renaming the field do not
  // count.
  EXPECT_EQ(changes, 3);
}

TEST_F(MemoryFixture, FieldsByNameIgnoreCase) {
  table->Open();
  EXPECT_EQ(table->FindField("id"), table->Fields()[0]);
  EXPECT_EQ(table->FindField("ID"), table->FieldByName("Id"));
  EXPECT_EQ(table->FindField("Missing"), nullptr);
  try {
    table->FieldByName("Missing");
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    // The message repeats the name as it was asked for.
    EXPECT_EQ(e.Message(), "Field 'Missing' not found");
  }
  EXPECT_EQ(table->Fields().IndexOf(table->FindField("customer")), 1);
  // FieldNo counts from 1 while the index into Fields() counts from 0, so index 1 has number 2.
  EXPECT_EQ(table->Fields()[1]->FieldNo(), 2);
  table->Close();
  // Fields exist only while the dataset is open, so FindField returns null after Close. FieldNames
  // still answers, from the definitions.
  EXPECT_EQ(table->FindField("id"), nullptr);
  EXPECT_EQ(table->FieldNames(), QStringList({"Id", "Customer"}));
}

TEST_F(MemoryFixture, ClosedDataSetRefusesToMoveOrCount) {
  for (const auto& [name, act] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"First", [&] { table->First(); }},
           {"Next", [&] { table->Next(); }},
           {"RecordCount", [&] { table->RecordCount(); }}}) {
    SCOPED_TRACE(name);
    try {
      act();
      // ADD_FAILURE records the failure and lets the loop go on to the other operations; FAIL
      // would return from the test.
      ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
    }
  }
}

TEST_F(MemoryFixture, RowsAreCheckedAgainstTheirColumns) {
  // A value that does not convert to its column's type and a row with too few values raise
  // different exceptions. Neither may leave a partial row behind, hence the count of 2.
  EXPECT_THROW(table->AppendRecord({"x", "Cy"}), EConvertError);
  EXPECT_THROW(table->AppendRecord({3}), EDatabaseError);
  EXPECT_EQ(table->RowCount(), 2);
  // Columns cannot change under rows already held.
  EXPECT_THROW(table->FieldDefs().Add("Extra", ftFloat), EDatabaseError);
  table->Open();
  EXPECT_THROW(table->FieldDefs().Clear(), EDatabaseError);
  EXPECT_THROW(table->ClearRecords(), EDatabaseError);
  // An open dataset refuses to clear its records but accepts new ones, and RecordCount sees them
  // at once.
  table->AppendRecord({3, "Cy"});
  EXPECT_EQ(table->RecordCount(), 3);
  table->Close();
  // The order matters: ClearRecords needs a closed dataset, and adding a column needs the rows
  // gone.
  table->ClearRecords();
  table->FieldDefs().Add("Extra", ftFloat);
  table->Open();
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_TRUE(table->Eof());
  // An open dataset without records still has its fields; they read as null instead of raising.
  EXPECT_TRUE(table->FieldByName("Extra")->IsNull());
}

TEST(ClassNames, TablesAndQueriesAreToldApartByName) {
  TComponentPtr<TTestModule> module(NewComponent<TTestModule>(nullptr));
  auto* table = NewComponent<TTable>(module.get());
  EXPECT_EQ(table->ClassName(), "TTable");
  // The names are matched along the whole ancestry and without regard to case, so "tdataset" fits
  // as well.
  EXPECT_TRUE(ClassInheritsFromName(*table, "TQelMemDataSet"));
  EXPECT_TRUE(ClassInheritsFromName(*table, "tdataset"));
  EXPECT_FALSE(ClassInheritsFromName(*table, "TQuery"));
  EXPECT_EQ(OrdinalProperty(*table, "TableType"), 0);
  table->SetTableType(ttASCII);
  EXPECT_EQ(OrdinalProperty(*table, "TableType"), 4);
  EXPECT_EQ(OrdinalProperty(*table, "Active"), 0);
  // A property that does not exist gives nullopt, which keeps it apart from one whose value is 0,
  // such as Active on a closed table.
  EXPECT_EQ(OrdinalProperty(*table, "NoSuchProperty"), std::nullopt);

  auto* mem = NewComponent<TQelMemDataSet>(module.get());
  // TableType comes in with TTable, so its ancestor TQelMemDataSet does not have it.
  EXPECT_EQ(OrdinalProperty(*mem, "TableType"), std::nullopt);
  auto* query = NewComponent<TQelSqlQuery>(module.get());
  EXPECT_TRUE(ClassInheritsFromName(*query, "TQUERY"));
  EXPECT_FALSE(ClassInheritsFromName(*query, "TTable"));
}

// What each column kind reads as, from a value appended in code.
struct FieldCase {
  const char* name;
  TFieldType type;
  QVariant value;
  QString asString;
  QString displayText;
  // Empty means the column kind's own default format, so most cases leave it out. A format changes
  // displayText but not asString.
  QString displayFormat = {};
};

class FieldReads : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldReads, StringAndDisplayText) {
  const FieldCase& c = GetParam();
  TComponentPtr<TTestModule> module(NewComponent<TTestModule>(nullptr));
  auto* t = NewComponent<TQelMemDataSet>(module.get());
  t->FieldDefs().Add("F", c.type);
  t->AppendRecord({c.value});
  t->Open();
  TField* f = t->FieldByName("F");
  // The format can be set only now, because the field comes into being with Open.
  f->SetDisplayFormat(c.displayFormat);
  EXPECT_EQ(f->DataType(), c.type);
  EXPECT_EQ(f->IsNull(), c.value.isNull());
  EXPECT_EQ(f->AsString(), c.asString);
  EXPECT_EQ(f->DisplayText(), c.displayText);
}

// Text values show that appending converts to the column's type: "1099511627776" is 2^40, too big
// for 32 bits. 45292.5 is noon on 1 January 2024, the half being twelve hours. Blob bytes read as
// one Latin-1 character each. Memos and blobs display a marker in place of their content, and a
// null memo's marker differs in case from a filled one's.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldReads,
    ::testing::Values(
        FieldCase{"Integer", ftInteger, 1234567, "1234567", "1234567"},
        FieldCase{"IntegerFormatted", ftInteger, 1234567, "1234567", "1,234,567", "#,##0"},
        FieldCase{"IntegerFromText", ftLargeint, "1099511627776", "1099511627776", "1099511627776"},
        FieldCase{"Float", ftFloat, 1234.5, "1234.5", "1234.5"},
        FieldCase{"FloatFormatted", ftFloat, 1234.5, "1234.5", "1,234.50", "#,##0.00"},
        FieldCase{"Currency", ftCurrency, 1234.5, "1234.5", "$1,234.50"},
        FieldCase{"NegativeCurrency", ftCurrency, "-0.1", "-0.1", "($0.10)"},
        FieldCase{"Boolean", ftBoolean, true, "True", "True"},
        FieldCase{"BooleanFromText", ftBoolean, "false", "False", "False"},
        FieldCase{"Date", ftDate, QDate(2024, 1, 1), "1/1/2024", "1/1/2024"},
        FieldCase{"DateTime", ftDateTime, 45292.5, "1/1/2024 12:00:00 PM", "1/1/2024 12:00:00 PM"},
        FieldCase{"DateTimeFormatted", ftDateTime, "2024-01-31T13:45", "1/31/2024 1:45:00 PM", "2024-01-31 13:45",
                  "yyyy-mm-dd hh:nn"},
        FieldCase{"Time", ftTime, QTime(18, 0), "6:00:00 PM", "6:00:00 PM"},
        FieldCase{"Text", ftWideString, QString::fromUtf8("Zoë €"), QString::fromUtf8("Zoë €"), QString::fromUtf8("Zoë €")},
        FieldCase{"Memo", ftMemo, "line 1\nline 2", "line 1\nline 2", "(MEMO)"},
        FieldCase{"NullMemo", ftMemo, QVariant(), "", "(Memo)"},
        FieldCase{"Blob", ftBlob, QByteArray("\x01\xff", 2), QString::fromLatin1("\x01\xff", 2), "(BLOB)"},
        FieldCase{"Graphic", ftGraphic, QByteArray("GIF89a"), "GIF89a", "(GRAPHIC)"},
        FieldCase{"NullInteger", ftInteger, QVariant(), "", ""},
        FieldCase{"NullText", ftString, QVariant(), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldConversions, ReadsTheTypeDoesNotOfferRaise) {
  TComponentPtr<TTestModule> module(NewComponent<TTestModule>(nullptr));
  auto* t = NewComponent<TQelMemDataSet>(module.get());
  t->FieldDefs().Add("Name", ftString);
  t->FieldDefs().Add("Day", ftDate);
  t->FieldDefs().Add("Big", ftLargeint);
  t->FieldDefs().Add("Flag", ftString);
  t->FieldDefs().Add("Pic", ftBlob);
  // 3000000000 is above 2147483647, the largest 32-bit integer, but still exact as a double.
  t->AppendRecord({"abc", QDate(2024, 1, 1), qlonglong(3000000000), "1", QByteArray("x")});
  t->Open();
  // Text may hold a number, so the read is offered and fails on the value with EConvertError. A
  // type that does not offer the read at all raises EDatabaseError, as the date does below.
  EXPECT_THROW(t->FieldByName("Name")->AsInteger(), EConvertError);
  EXPECT_THROW(t->FieldByName("Name")->AsFloat(), EConvertError);
  try {
    t->FieldByName("Day")->AsInteger();
    ADD_FAILURE() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot access field 'Day' as type Integer");
  }
  // A 64-bit value is never cut down to 32 bits.
  EXPECT_EQ(t->FieldByName("Big")->AsLargeInt(), 3000000000LL);
  EXPECT_THROW(t->FieldByName("Big")->AsInteger(), EDatabaseError);
  EXPECT_DOUBLE_EQ(t->FieldByName("Big")->AsFloat(), 3e9);
  // Text is true when it starts with T or Y.
  EXPECT_FALSE(t->FieldByName("Flag")->AsBoolean());
  EXPECT_THROW(t->FieldByName("Name")->SaveToStream(*std::make_unique<TMemoryStream>()), EDatabaseError);
  EXPECT_THROW(t->FieldByName("Pic")->AsFloat(), EDatabaseError);
  EXPECT_DOUBLE_EQ(t->FieldByName("Day")->AsDateTime(), 45292.0);
}

TEST(IsoDates, ReadAsTDateTime) {
  const struct {
    const char* text;
    TDateTime expected;
  } good[] = {
      {"2024-01-01", 45292.0},
      {"2024-01-01 12:00", 45292.5},
      {"2024-01-01T06:00:00", 45292.25},
      {"2024-01-01 00:00:00.500", 45292.0 + 500.0 / MSecsPerDay},
      {"2024-01-01 00:00:00.1239", 45292.0 + 123.0 / MSecsPerDay},
      {"2024-01-01T12:00:00Z", 45292.5},
      {"2024-01-01T12:00:00+02:00", 45292.5 - 2.0 / 24},
      {"2024-01-01T01:00:00+02:00", 45291.0 + 23.0 / 24},
      {"18:00", 0.75},
      {"1899-12-29 06:00", -1.25},
      {" 2000-02-29 ", 36585.0},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(g.text);
    // -99 matches no expected value, so a call that returned true without setting v would fail.
    TDateTime v = -99;
    ASSERT_TRUE(TryIsoToDateTime(QString::fromLatin1(g.text), v));
    // One millisecond is about 1.2e-8 of a day, so this tolerance absorbs rounding but still
    // catches an error of a millisecond.
    EXPECT_NEAR(v, g.expected, 1e-9);
  }
  for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-1-1", "2024-01-01 25:00", "2024-01-01x",
                          "12:60", "yesterday", "2024-01-01T12:00:00+2"}) {
    SCOPED_TRACE(bad);
    TDateTime v = 0;
    EXPECT_FALSE(TryIsoToDateTime(QString::fromLatin1(bad), v));
  }
  // Text cut off anywhere is refused or read, never read past its end.
  const QString full = QStringLiteral("2024-01-01T01:02:03.456+02:00");
  for (qsizetype n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(full.left(n).toStdString());
    TDateTime v = 0;
    const bool ok = TryIsoToDateTime(full.left(n), v);
    // Readable cuts end after the date (10), the minutes (16), the seconds (19) or one to three
    // fraction digits (21 to 23). Length 20 ends on the bare point, and 24 to 28 end inside the
    // offset, where even "+02" is refused.
    const bool complete = n == 10 || n == 16 || n == 19 || (n >= 21 && n <= 23);
    EXPECT_EQ(ok, complete);
  }
}

// Datasets and sources stream with their properties and references, and a stored open dataset
// opens once loading ends.
TEST(StoredDefinitions, DataSetsAndSourcesRoundTrip) {
  // Reading creates components from the class names in the text, so the classes have to be
  // registered first.
  RegisterTestClasses();
  TComponentPtr<TTestModule> module(NewComponent<TTestModule>(nullptr));
  auto* table = NewComponent<TTable>(module.get());
  table->SetName("Customers");
  table->SetTableType(ttASCII);
  auto* query = NewComponent<TQelSqlQuery>(module.get());
  query->SetName("Orders");
  query->SetConnectionName("sales");
  query->SetSQLText("SELECT * FROM orders\nWHERE region = :region");
  auto* source = NewComponent<TDataSource>(module.get());
  source->SetName("OrdersSource");
  source->SetDataSet(query);
  // Sets a value other than the one a new source starts with, so the check after reading cannot
  // pass by default.
  source->SetEnabled(false);
  const QString text = RootToText(module.get());
  EXPECT_TRUE(text.contains("TableType = ttASCII")) << text.toStdString();
  EXPECT_TRUE(text.contains("ConnectionName = 'sales'")) << text.toStdString();
  EXPECT_TRUE(text.contains("DataSet = Orders")) << text.toStdString();

  TComponentPtr<TTestModule> again(NewComponent<TTestModule>(nullptr));
  RootFromText(text, again.get());
  auto* t2 = dynamic_cast<TTable*>(again->FindComponent("Customers"));
  auto* q2 = dynamic_cast<TQelSqlQuery*>(again->FindComponent("Orders"));
  auto* s2 = dynamic_cast<TDataSource*>(again->FindComponent("OrdersSource"));
  // FindComponent gives a plain component and the casts give null for a wrong class, so this
  // covers both presence and type before the pointers are used.
  ASSERT_TRUE(t2 && q2 && s2);
  EXPECT_EQ(t2->TableType(), ttASCII);
  EXPECT_EQ(q2->ConnectionName(), "sales");
  EXPECT_EQ(q2->SQL()->Text(), query->SQL()->Text());
  EXPECT_EQ(s2->DataSet(), q2);
  EXPECT_FALSE(s2->Enabled());
  // Writing the copy again must give the same text, which also catches streamed properties that
  // are not compared one by one above.
  EXPECT_EQ(RootToText(again.get()), text);
}

TEST(StoredDefinitions, StoredActiveOpensAfterLoading) {
  RegisterTestClasses();
  TComponentPtr<TTestModule> module(NewComponent<TTestModule>(nullptr));
  // S names T before T has been read, so the reference has to be resolved later. T also has to
  // open by itself, and S must then see it open.
  RootFromText("object M: TTestModule\n"
               "  object S: TDataSource\n"
               "    DataSet = T\n"
               "  end\n"
               "  object T: TTable\n"
               "    Active = True\n"
               "  end\n"
               "end\n",
               module.get());
  auto* t = dynamic_cast<TTable*>(module->FindComponent("T"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->Active());
  EXPECT_EQ(dynamic_cast<TDataSource*>(module->FindComponent("S"))->State(), dsBrowse);

  // An open that fails while a program loads fails the load; the query stays closed.
  TComponentPtr<TTestModule> other(NewComponent<TTestModule>(nullptr));
  EXPECT_THROW(RootFromText("object M: TTestModule\n"
                            "  object Q: TQelSqlQuery\n"
                            "    ConnectionName = 'never registered'\n"
                            "    SQL.Strings = (\n"
                            "      'SELECT 1')\n"
                            "    Active = True\n"
                            "  end\n"
                            "end\n",
                            other.get()),
               Exception);
  // The failed load may or may not leave Q in the module; the test accepts both, but a Q that is
  // there has to be closed.
  if (auto* q = dynamic_cast<TDataSet*>(other->FindComponent("Q"))) {
    EXPECT_FALSE(q->Active());
  }
}

} // namespace
} // namespace qel::test
