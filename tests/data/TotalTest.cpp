#include "tests/data/VarTestHost.h"

#include "data/WmrTotal.h"
#include "data/WmrVarKinds.h"
#include "platform/db/DbMemory.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

// A report with a group: the detail level, the group header's level (a header level), the group
// footer's level and the page footer's level; an amount column of a memory dataset read by a
// database variable at the detail level and totalled there.
class TotalFixture : public ::testing::Test {
protected:
  void SetUp() override {
    detail = f.AddLevel();
    groupHead = f.AddLevel(true);
    groupFoot = f.AddLevel();
    pageFoot = f.AddLevel();
    f.page->Detail = detail;
    data = f.Add<TQelMemDataSet>();
    source = f.Add<TDataSource>();
    source->SetDataSet(data);
  }
  TWmrDBVar* Column(const char* name, TFieldType type, const QVariantList& values) {
    data->FieldDefs().Add(name, type);
    for (const QVariant& v : values) data->AppendRecord({v});
    auto* var = f.Add<TWmrDBVar>(f.page);
    var->SetDataSource(source);
    var->SetDataField(name);
    var->SetUpdateLevel(detail);
    return var;
  }
  TWmrTotalvar* Total(TWmrVar* variable, const char* name = "T") {
    auto* total = f.Add<TWmrTotalvar>(f.page);
    total->SetName(name);
    total->SetVariable(variable);
    total->SetUpdateLevel(detail);
    return total;
  }
  // Walks every record: the detail level takes it, the detail band prints, its totals close.
  void WalkAll(bool closeDetail = true) {
    f.page->StartRun();
    for (data->First(); !data->Eof(); data->Next()) {
      f.page->UpdateDataLevel(detail);
      if (closeDetail) f.page->CloseTotals(detail);
    }
  }
  static double Figure(TWmrTotalvar* t, const TWmrLevel* level, TWmrTotalType type) {
    return t->Getlevel(level, type)->AsFloat();
  }

  TestForm f;
  TWmrLevel* detail = nullptr;
  TWmrLevel* groupHead = nullptr;
  TWmrLevel* groupFoot = nullptr;
  TWmrLevel* pageFoot = nullptr;
  TQelMemDataSet* data = nullptr;
  TDataSource* source = nullptr;
};

TEST_F(TotalFixture, EveryFigureOfTenTwentyThirty) {
  TWmrTotalvar* total = Total(Column("amount", ftFloat, {10, 20, 30}));
  WalkAll(false);
  const struct {
    TWmrTotalType type;
    double expected;
  } rows[] = {{ttSum, 60}, {ttCount, 3}, {ttMin, 10}, {ttMax, 30}, {ttAverage, 20}, {ttValue, 30}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(Figure(total, detail, row.type), row.expected);
    EXPECT_EQ(Figure(total, groupFoot, row.type), row.expected);
    EXPECT_EQ(Figure(total, pageFoot, row.type), row.expected);
    // A header's level never accumulates.
    EXPECT_EQ(Figure(total, groupHead, row.type), 0);
  }
}

// Closing a level after its band list restarts it with the next value, so each level shows what
// was added since its band last printed.
TEST_F(TotalFixture, ClosedLevelsStartAfreshPerLevel) {
  TWmrTotalvar* total = Total(Column("amount", ftFloat, {10, 20, 30, 40}));
  f.page->StartRun();
  data->First();
  const double detailSums[] = {10, 20, 30, 40};
  const double groupSums[] = {10, 30, 30, 70};
  for (int i = 0; i < 4; ++i, data->Next()) {
    SCOPED_TRACE(i);
    f.page->UpdateDataLevel(detail);
    EXPECT_EQ(Figure(total, detail, ttSum), detailSums[i]);
    EXPECT_EQ(Figure(total, groupFoot, ttSum), groupSums[i]);
    EXPECT_EQ(Figure(total, pageFoot, ttSum), (i + 1) * (i + 2) / 2 * 10);
    f.page->CloseTotals(detail);
    // The group of the first two records ends after the second.
    if (i == 1) f.page->CloseTotals(groupFoot);
    // Its saved copy holds the figure the footer printed.
    if (i == 1) {
      EXPECT_EQ(total->GetLevelLast(groupFoot, ttSum)->AsFloat(), 30);
    }
  }
  EXPECT_EQ(Figure(total, groupFoot, ttCount), 2);
}

TEST_F(TotalFixture, NullsWithAndWithoutIgnoreNulls) {
  TWmrDBVar* amount = Column("amount", ftFloat, {10, QVariant(), 30});
  TWmrTotalvar* counting = Total(amount, "Counting");
  TWmrTotalvar* ignoring = Total(amount, "Ignoring");
  ignoring->SetIgnoreNulls(true);
  WalkAll(false);
  EXPECT_EQ(Figure(counting, detail, ttCount), 3);
  EXPECT_EQ(Figure(counting, detail, ttSum), 40);
  EXPECT_EQ(Figure(counting, detail, ttMin), 0);
  EXPECT_EQ(Figure(ignoring, detail, ttCount), 2);
  EXPECT_EQ(Figure(ignoring, detail, ttMin), 10);
  EXPECT_EQ(Figure(ignoring, detail, ttAverage), 20);
}

TEST_F(TotalFixture, BooleanSumCountsTrueValuesAndTextSumsNothing) {
  data->FieldDefs().Add("paid", ftBoolean);
  data->FieldDefs().Add("who", ftWideString);
  data->AppendRecord({true, "a"});
  data->AppendRecord({false, "b"});
  data->AppendRecord({true, "c"});
  auto make = [&](const char* field) {
    auto* v = f.Add<TWmrDBVar>(f.page);
    v->SetDataSource(source);
    v->SetDataField(field);
    v->SetUpdateLevel(detail);
    return v;
  };
  TWmrTotalvar* paid = Total(make("paid"), "Paid");
  TWmrTotalvar* who = Total(make("who"), "Who");
  WalkAll(false);
  EXPECT_EQ(Figure(paid, detail, ttSum), 2);
  EXPECT_EQ(Figure(who, detail, ttSum), 0);
  EXPECT_EQ(Figure(who, detail, ttCount), 3);
}

TEST_F(TotalFixture, CurrencyTotalsAreExact) {
  TWmrTotalvar* total = Total(Column("price", ftCurrency, {0.1, 0.1, 0.1}));
  WalkAll(false);
  EXPECT_TRUE(total->IsCurrency());
  auto* sum = dynamic_cast<TWmrCurrency*>(total->Getlevel(detail, ttSum));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->ValueCurrency(), Currency::FromRaw(3000));
  EXPECT_EQ(sum->AsFloat(), 0.3);
}

TEST_F(TotalFixture, CurrencyAverageIsRoundedToFourDecimals) {
  TWmrTotalvar* total = Total(Column("price", ftCurrency, {0.1, 0.1, 0.2}));
  WalkAll(false);
  EXPECT_EQ(total->Getlevel(detail, ttAverage)->AsCurrency(), Currency::FromRaw(1333));
}

// A page break rolls the levels back: the figures and the pending resets saved at UpdateLast
// come back, so the footer and the next page see the same state as before the break.
TEST_F(TotalFixture, RollbackRestoresValuesAndPendingResets) {
  TWmrTotalvar* total = Total(Column("amount", ftFloat, {5, 7}));
  f.page->StartRun();
  data->First();
  f.page->UpdateDataLevel(detail);
  total->ResetLevel(groupFoot);
  EXPECT_TRUE(total->ResetNowList(groupFoot->Level()));

  data->Next();
  f.page->UpdateDataLevel(detail);  // saves (5, reset pending), then adds 7 after the reset
  EXPECT_EQ(Figure(total, groupFoot, ttSum), 7);
  EXPECT_EQ(Figure(total, groupFoot, ttCount), 1);
  EXPECT_FALSE(total->ResetNowList(groupFoot->Level()));
  EXPECT_EQ(Figure(total, detail, ttSum), 12);

  f.page->ReverseUpdateDataLevel(detail);
  EXPECT_EQ(Figure(total, groupFoot, ttSum), 5);
  EXPECT_TRUE(total->ResetNowList(groupFoot->Level()));
  EXPECT_EQ(Figure(total, detail, ttSum), 5);

  f.page->UpdateDataLevel(detail);
  EXPECT_EQ(Figure(total, groupFoot, ttSum), 7);
  EXPECT_EQ(Figure(total, detail, ttSum), 12);
}

TEST_F(TotalFixture, ResetsApplyWhenAskedFor) {
  TWmrTotalvar* total = Total(Column("amount", ftFloat, {3, 5}));
  WalkAll(false);
  total->ResetAtlevel(pageFoot);
  EXPECT_EQ(Figure(total, pageFoot, ttCount), 0);

  total->ResetLevel(groupFoot);
  EXPECT_EQ(Figure(total, groupFoot, ttSum), 8);
  total->ResetMarkedLevel(groupFoot);
  EXPECT_EQ(Figure(total, groupFoot, ttSum), 0);
  EXPECT_FALSE(total->ResetNowList(groupFoot->Level()));

  // A walk without records applies the pending resets and adds nothing.
  total->ResetLevel(detail);
  f.page->ResetDataLevel(detail);
  EXPECT_EQ(Figure(total, detail, ttCount), 0);
  EXPECT_EQ(Figure(total, pageFoot, ttCount), 0);
}

TEST_F(TotalFixture, OrdinaryAccessIsRefused) {
  TWmrTotalvar* total = Total(Column("amount", ftFloat, {1}));
  WalkAll();
  try {
    (void)total->AsString();
    ADD_FAILURE() << "a total was read as a plain value";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid access to totalvar: T");
  }
  EXPECT_THROW((void)total->IsNull(), Exception);
  EXPECT_THROW((void)total->Data(), Exception);
  EXPECT_THROW(total->SetAsFloat(1), Exception);
}

TEST_F(TotalFixture, TotalRefreshedFromWithinItsOwnRefreshIsCircular) {
  // The total refreshes first and reads the expression, whose handler refreshes the total.
  TWmrTotalvar* total = Total(nullptr, "Loop");
  auto* expr = f.Add<TWmrExprVar>(f.page);
  expr->SetDataType(dtypeFloat);
  expr->SetUpdateLevel(detail);
  total->SetVariable(expr);
  expr->OnGetData = TGetDataEvent([total](TWmrVar* v) {
    total->UpdateData();
    v->SetAsFloat(1);
  });
  f.page->StartRun();
  try {
    f.page->UpdateDataLevel(detail);
    ADD_FAILURE() << "no circular reference reported";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Circular variable reference for variable: Loop");
  }
  EXPECT_EQ(total->UpdateMode(), umUpdating);
}

// Levels the total has no entry for read as zero figures and take no resets or saves.
TEST_F(TotalFixture, LevelsWithoutAnEntryReadZero) {
  TWmrTotalvar* total = Total(Column("amount", ftFloat, {4, 6}));
  WalkAll(false);
  TestForm other;
  TWmrLevel* foreign = other.AddLevel();
  TWmrLevel* late = f.AddLevel();  // numbered 4, added after the run's Initialize
  auto* unnumbered = f.Add<TWmrLevel>(f.page);
  unnumbered->SetLevel(-3);
  const TWmrLevel* levels[] = {nullptr, foreign, late, unnumbered};
  for (const TWmrLevel* level : levels) {
    SCOPED_TRACE(level ? level->Level() : -100);
    total->ResetLevel(level);
    total->ResetAtlevel(level);
    total->ResetMarkedLevel(level);
    total->UpdateAtlevel(level);
    EXPECT_EQ(Figure(total, level, ttSum), 0);
    EXPECT_EQ(Figure(total, level, ttCount), 0);
    EXPECT_EQ(total->GetLevelLast(level, ttSum)->AsFloat(), 0);
  }
  // A level removed from the page no longer names an entry, even with its old number.
  const Integer oldNumber = groupFoot->Level();
  groupFoot->SetParent(nullptr);
  EXPECT_EQ(groupFoot->Level(), oldNumber);
  EXPECT_EQ(Figure(total, groupFoot, ttSum), 0);
  EXPECT_EQ(Figure(total, detail, ttSum), 10);
}

TEST_F(TotalFixture, DesignTimeTotalsFollowTheLevelCount) {
  f.form->SetDesigning(true);
  TWmrTotalvar* total = Total(Column("amount", ftFloat, {2}));
  data->Open();
  total->Initialize();
  EXPECT_EQ(total->LevelCount(), 4);
  EXPECT_EQ(Figure(total, detail, ttSum), 2);
  TWmrLevel* added = f.AddLevel();
  EXPECT_EQ(Figure(total, added, ttSum), 2);
  EXPECT_EQ(total->LevelCount(), 5);
}

TEST_F(TotalFixture, RemovedVariableIsCleared) {
  TWmrDBVar* amount = Column("amount", ftFloat, {1});
  TWmrTotalvar* total = Total(amount);
  EXPECT_TRUE(total->DataType() == dtypeFloat);
  amount->Free();
  EXPECT_EQ(total->Variable(), nullptr);
  EXPECT_FALSE(total->Active());
  data->Open();
  WalkAll();
  EXPECT_EQ(Figure(total, detail, ttCount), 1);
}

} // namespace
} // namespace qel::test
