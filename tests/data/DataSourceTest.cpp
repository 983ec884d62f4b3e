/*
 * Tests the manager that opens a run's datasets and closes them again, then the guides and levels
 * that sit on a page, then the storing of both. The manager tests call ActivateDataSource, then
 * CloseDataSources or ForgetDataSources, and look at DSList in between, because that list is what
 * a run remembers about its sources. The guide tests change a guide or its data and read the
 * page's counters to see what the page was told. The last test writes a page as text and as binary
 * and reads it back into a second form.
 */
#include "tests/data/SqliteTestDb.h"
#include "tests/data/VarTestHost.h"

#include "data/QelDS.h"
#include "platform/classes/Streaming.h"
#include "platform/db/DbMemory.h"
#include "platform/db/DbSqlQuery.h"
#include "platform/rtl/RtlStreams.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

// Counts the openings and closings of a source's data.
class TOpenCounter : public TDataLink {
public:
  int Opened = 0;
  int Closed = 0;

protected:
  // Active() already has the new state here, so it picks the counter. Linking to a closed source
  // must not count, or Closed would be 2 instead of 1 at the end of the test that uses it.
  void ActiveChanged() override { ++(Active() ? Opened : Closed); }
};

class DataSourceManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    module.reset(NewComponent<TDataModule>(nullptr));
    db.Exec("CREATE TABLE orders (id INTEGER, amount REAL)");
    db.Exec("INSERT INTO orders VALUES (1, 10.5)");
  }
  TDataSource* Source(TDataSet* dataSet) {
    auto* source = NewComponent<TDataSource>(module.get());
    source->SetDataSet(dataSet);
    return source;
  }
  TQelSqlQuery* Query(const QString& sql) {
    auto* q = NewComponent<TQelSqlQuery>(module.get());
    q->SetConnectionName(db.Name());
    q->SetSQLText(sql);
    return q;
  }
  // The dataset comes back closed with one record. The field is defined first because AppendRecord
  // fills the fields by position.
  TQelMemDataSet* Memory() {
    auto* m = NewComponent<TQelMemDataSet>(module.get());
    m->FieldDefs().Add("id", ftInteger);
    m->AppendRecord({1});
    return m;
  }

  // The order of these members matters: they are destroyed from last to first, so the manager goes
  // while its sources still exist, then the module with its components, and the database
  // connection last, when no query uses it.
  SqliteTestDb db;
  TComponentPtr<TDataModule> module;
  TQelDataSourceManager manager;
};

TEST_F(DataSourceManagerTest, DatasetTheApplicationOpenedStaysOpen) {
  TQelMemDataSet* data = Memory();
  // Opened before the manager sees it, so the manager has no claim on it: closing empties the list
  // but leaves this dataset open.
  data->Open();
  TDataSource* source = Source(data);
  EXPECT_TRUE(manager.ActivateDataSource(source));
  manager.CloseDataSources();
  EXPECT_TRUE(data->Active());
  EXPECT_TRUE(manager.DSList().empty());
}

TEST_F(DataSourceManagerTest, ClosedDatasetIsOpenedOnceAndClosedAtTheEnd) {
  TQelSqlQuery* query = Query("SELECT * FROM orders");
  TDataSource* source = Source(query);
  TOpenCounter counter;
  counter.SetDataSource(source);

  EXPECT_TRUE(manager.ActivateDataSource(source));
  // The second call finds the source already open: Opened stays 1 and no second entry is listed,
  // which also makes the closing happen once.
  EXPECT_TRUE(manager.ActivateDataSource(source));
  EXPECT_EQ(counter.Opened, 1);
  ASSERT_EQ(manager.DSList().size(), 1u);
  // This flag marks a dataset the manager opened itself and so has to close.
  EXPECT_TRUE(manager.DSList()[0]->CloseDataSource);

  manager.CloseDataSources();
  EXPECT_FALSE(query->Active());
  EXPECT_EQ(counter.Closed, 1);
  EXPECT_TRUE(manager.DSList().empty());
}

TEST_F(DataSourceManagerTest, FailedSourceIsNotRetriedWithinARunButIsInTheNext) {
  // No such table exists yet, so opening fails. The manager answers false instead of letting the
  // error out, and marks the entry so that later calls in this run give up at once.
  TQelSqlQuery* query = Query("SELECT * FROM customers");
  TDataSource* source = Source(query);
  EXPECT_FALSE(manager.ActivateDataSource(source));
  ASSERT_EQ(manager.DSList().size(), 1u);
  EXPECT_TRUE(manager.DSList()[0]->UnableToActivate);

  // The table now exists, but this run has given up on the source.
  db.Exec("CREATE TABLE customers (id INTEGER)");
  EXPECT_FALSE(manager.ActivateDataSource(source));
  EXPECT_FALSE(query->Active());
  manager.CloseDataSources();
  EXPECT_TRUE(manager.DSList().empty());

  // CloseDataSources dropped the entry together with its mark, so the query is tried afresh and
  // now finds the table.
  EXPECT_TRUE(manager.ActivateDataSource(source));
  EXPECT_TRUE(query->Active());
}

TEST_F(DataSourceManagerTest, SourceWithoutDatasetAnswersFalseAndIsListed) {
  EXPECT_FALSE(manager.ActivateDataSource(nullptr));
  EXPECT_TRUE(manager.DSList().empty());
  TDataSource* source = Source(nullptr);
  EXPECT_FALSE(manager.ActivateDataSource(source));
  EXPECT_EQ(manager.DSList().size(), 1u);
  // Given a dataset later in the run, the listed source answers whether that one is open.
  TQelMemDataSet* data = Memory();
  source->SetDataSet(data);
  // The manager does not open the dataset for a source it has already listed without one; the
  // answer turns true only after the Open below.
  EXPECT_FALSE(manager.ActivateDataSource(source));
  data->Open();
  EXPECT_TRUE(manager.ActivateDataSource(source));
}

// A run that keeps its datasets open still ends with an empty list, so the next run opens again
// what the application closed in between.
TEST_F(DataSourceManagerTest, RunKeepingDatasetsOpenStillEmptiesTheList) {
  TQelSqlQuery* query = Query("SELECT * FROM orders");
  TDataSource* source = Source(query);
  EXPECT_TRUE(manager.ActivateDataSource(source));
  // Unlike CloseDataSources, this drops the entries and leaves the datasets as they are; closing
  // the query is now up to the application.
  manager.ForgetDataSources();
  EXPECT_TRUE(query->Active());
  EXPECT_TRUE(manager.DSList().empty());

  query->Close();
  EXPECT_TRUE(manager.ActivateDataSource(source));
  EXPECT_TRUE(query->Active());
}

TEST_F(DataSourceManagerTest, FreedSourceLeavesTheList) {
  TQelMemDataSet* data = Memory();
  TDataSource* kept = Source(data);
  TDataSource* freed = Source(Memory());
  EXPECT_TRUE(manager.ActivateDataSource(kept));
  EXPECT_TRUE(manager.ActivateDataSource(freed));
  // Freeing a listed source has to take its entry along, or CloseDataSources below would follow a
  // pointer to a freed component.
  freed->Free();
  ASSERT_EQ(manager.DSList().size(), 1u);
  EXPECT_EQ(manager.DSList()[0]->DataSource, kept);
  manager.CloseDataSources();
  EXPECT_FALSE(data->Active());
}

TEST_F(DataSourceManagerTest, FreedManagerClosesWhatItOpened) {
  TQelMemDataSet* data = Memory();
  TDataSource* source = Source(data);
  {
    // The inner scope ends this manager before the last check. CloseDataSources is not called, so
    // the destructor alone has to close the dataset.
    TQelDataSourceManager runManager;
    EXPECT_TRUE(runManager.ActivateDataSource(source));
    EXPECT_TRUE(data->Active());
  }
  EXPECT_FALSE(data->Active());
}

// ---- guides and levels -----------------------------------------------------------------------------

class GuideTest : public ::testing::Test {
protected:
  void SetUp() override {
    detail = f.AddLevel();
    other = f.AddLevel();
    f.page->Detail = detail;
    // A new guide has no update level, even though the page already has a Detail level. The
    // fallback shows when a set level is cleared or freed, not on creation.
    guide = f.Add<TWmrDataSourceGuide>(f.page);
  }
  TestForm f;
  TWmrLevel* detail = nullptr;
  TWmrLevel* other = nullptr;
  TWmrDataSourceGuide* guide = nullptr;
};

TEST_F(GuideTest, OnlyAGroupPageTakesAGuide) {
  ASSERT_NE(f.page->Guides(), nullptr);
  EXPECT_EQ(f.page->Guides()->front(), guide);

  auto* plain = f.Add<TTestPlainPage>(f.form.get());
  auto* stray = f.Add<TWmrDataSourceGuide>();
  // A refused parent raises EAbort and changes nothing: the stray guide stays without a parent and
  // the placed one stays on its page.
  EXPECT_THROW(stray->SetParent(plain), EAbort);
  EXPECT_THROW(stray->SetParent(f.form.get()), EAbort);
  EXPECT_EQ(stray->Parent(), nullptr);
  EXPECT_THROW(guide->SetParent(plain), EAbort);
  EXPECT_EQ(guide->Parent(), f.page);
  EXPECT_EQ(plain->Guides(), nullptr);

  guide->SetParent(nullptr);
  // An empty list is reported as a null pointer, so callers test the pointer before they use it.
  EXPECT_EQ(f.page->Guides(), nullptr);
}

TEST_F(GuideTest, MissingLevelFallsBackToTheDetailLevel) {
  guide->SetUpdateLevel(other);
  // The counters are read after the first level is set, so the differences below belong to the
  // clearing alone: one post and one change.
  const int posts = f.page->VarListPosts;
  const int changes = f.page->VarChanges;
  guide->SetUpdateLevel(nullptr);
  EXPECT_EQ(guide->UpdateLevel(), detail);
  EXPECT_EQ(f.page->VarListPosts, posts + 1);
  EXPECT_EQ(f.page->VarChanges, changes + 1);

  guide->SetUpdateLevel(other);
  other->Free();
  EXPECT_EQ(guide->UpdateLevel(), detail);
}

// The Detail band's own level going leaves the guide without one, never with a freed one.
TEST_F(GuideTest, FreedDetailLevelLeavesNoLevel) {
  EXPECT_EQ(guide->UpdateLevel(), nullptr);
  // Here the guide points at the Detail level itself, so once that is freed there is nothing to
  // fall back on, and clearing another level later gives null too.
  guide->SetUpdateLevel(detail);
  detail->Free();
  EXPECT_EQ(guide->UpdateLevel(), nullptr);
  guide->SetUpdateLevel(other);
  guide->SetUpdateLevel(nullptr);
  EXPECT_EQ(guide->UpdateLevel(), nullptr);
}

TEST_F(GuideTest, CreateVariablesChangeIsTold) {
  EXPECT_TRUE(guide->CreateVariables());
  const int changes = f.page->VarChanges;
  // Setting the value it already has is no change, so the page hears nothing.
  guide->SetCreateVariables(true);
  EXPECT_EQ(f.page->VarChanges, changes);
  guide->SetCreateVariables(false);
  EXPECT_EQ(f.page->VarChanges, changes + 1);
}

TEST_F(GuideTest, DesignerRepaintsWhenTheDataOpensOrCloses) {
  auto* data = f.Add<TQelMemDataSet>();
  data->FieldDefs().Add("id", ftInteger);
  auto* source = f.Add<TDataSource>();
  source->SetDataSet(data);
  guide->SetDataSource(source);
  EXPECT_EQ(guide->DataSource(), source);

  data->Open();
  data->Close();
  EXPECT_EQ(f.page->Redraws, 0);

  // Only a form being designed repaints: the first open and close left the count at 0, and this
  // pair adds one each, giving 2.
  f.form->SetDesigning(true);
  data->Open();
  data->Close();
  EXPECT_EQ(f.page->Redraws, 2);

  source->Free();
  EXPECT_EQ(guide->DataSource(), nullptr);
}

TEST(Levels, OnlyAPageTakesALevel) {
  TestForm f;
  TWmrLevel* level = f.AddLevel();
  EXPECT_THROW(level->SetParent(f.form.get()), EAbort);
  EXPECT_EQ(level->Parent(), f.page);
  ASSERT_NE(f.page->Levels(), nullptr);

  auto* second = f.Add<TTestPage>(f.form.get());
  // Moving to another page also takes the level off the first one, whose list becomes null because
  // it was the only level there.
  level->SetParent(second);
  EXPECT_EQ(f.page->Levels(), nullptr);
  ASSERT_NE(second->Levels(), nullptr);
  level->SetParent(nullptr);
  EXPECT_EQ(second->Levels(), nullptr);
}

// ---- stored definitions ----------------------------------------------------------------------------

class GuideStoredTest : public ::testing::TestWithParam<TStreamOriginalFormat> {};

TEST_P(GuideStoredTest, LevelsAndGuidesRoundTrip) {
  // Kept outside the block so that the first form is gone before reading starts, and no reference
  // read back can lead into it.
  QByteArray stored;
  {
    TestForm f;
    TWmrLevel* detail = f.AddLevel();
    detail->SetName("DetailLevel");
    TWmrLevel* header = f.AddLevel(true);
    header->SetName("GroupHeadLevel");
    f.page->Detail = detail;
    auto* source = f.Add<TDataSource>();
    source->SetName("Orders");
    auto* guide = f.Add<TWmrDataSourceGuide>(f.page);
    guide->SetName("OrdersGuide");
    guide->SetDataSource(source);
    guide->SetUpdateLevel(header);
    guide->SetCreateVariables(false);
    // This guide keeps its defaults, to show that they come back after reading: variables are
    // created and there is no level.
    auto* second = f.Add<TWmrDataSourceGuide>(f.page);
    second->SetName("PlainGuide");

    const QString text = RootToText(f.form.get());
    // Only a header level stores the flag.
    EXPECT_EQ(text.count(QStringLiteral("IsHeader")), 1) << text.toStdString();
    TMemoryStream stream;
    WriteRootToStream(stream, f.form.get(), GetParam());
    stored = stream.Bytes();
  }
  TestForm g;
  // A TestForm brings its own page. It is freed so that the page found by name below can only be
  // the stored one; g.page must not be used after this.
  g.page->Free();
  g.form->SetName({});
  TMemoryStream stream;
  stream.WriteBuffer(stored.constData(), stored.size());
  // Writing leaves the position at the end, so the stream is rewound before reading.
  stream.SetPosition(0);
  ReadRootFromStream(stream, g.form.get());

  auto* page = dynamic_cast<TTestPage*>(g.form->FindComponent("Page"));
  ASSERT_NE(page, nullptr);
  auto* header = dynamic_cast<TWmrLevel*>(g.form->FindComponent("GroupHeadLevel"));
  auto* detail = dynamic_cast<TWmrLevel*>(g.form->FindComponent("DetailLevel"));
  auto* guide = dynamic_cast<TWmrDataSourceGuide*>(g.form->FindComponent("OrdersGuide"));
  auto* second = dynamic_cast<TWmrDataSourceGuide*>(g.form->FindComponent("PlainGuide"));
  ASSERT_TRUE(header && detail && guide && second);
  EXPECT_TRUE(header->IsHeader());
  EXPECT_FALSE(detail->IsHeader());
  EXPECT_EQ(page->Detail, detail);
  ASSERT_NE(page->Levels(), nullptr);
  EXPECT_EQ(page->Levels()->size(), 2u);
  ASSERT_NE(page->Guides(), nullptr);
  EXPECT_EQ(page->Guides()->size(), 2u);
  EXPECT_EQ(guide->UpdateLevel(), header);
  EXPECT_FALSE(guide->CreateVariables());
  EXPECT_EQ(guide->DataSource(), g.form->FindComponent("Orders"));
  EXPECT_TRUE(second->CreateVariables());
  EXPECT_EQ(second->UpdateLevel(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, GuideStoredTest, ::testing::Values(sofText, sofBinary),
                         [](const auto& info) { return info.param == sofText ? "Text" : "Binary"; });

} // namespace
} // namespace qel::test
