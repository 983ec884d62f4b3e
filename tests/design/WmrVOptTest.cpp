// The data control center against a designed page whose data sources read a SQLite database.
#include "design/WmrVOpt.h"

#include "platform/db/DbSqlQuery.h"
#include "tests/data/SqliteTestDb.h"
#include "tests/design/DesignTestSupport.h"

namespace qel::test {
namespace {

class DataControlRowsTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    Db.Exec(QStringLiteral("CREATE TABLE orders (id INTEGER, Amount REAL, \"Unit Price\" MONEY)"));
    Db.Exec(QStringLiteral("CREATE TABLE customers (id INTEGER, name TEXT)"));
    FPage = MakeDesignPage();
  }
  TWmrGrouppage* Page() const { return FPage; }
  TDataSource* Source(const QString& name, const QString& sql) {
    auto* query = NewComponent<TQelSqlQuery>(Form());
    query->SetName(name);
    query->SetConnectionName(Db.Name());
    query->SetSQLText(sql);
    auto* source = NewComponent<TDataSource>(Form());
    source->SetName(QStringLiteral("ds") + name);
    source->SetDataSet(query);
    return source;
  }
  TWmrDataSourceGuide* Guide(TDataSource* source) {
    auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
    guide->SetParent(Page());
    guide->SetDataSource(source);
    return guide;
  }
  TWmrDBVar* DbVar(const QString& name, TDataSource* source, const QString& field, TWmrVarId id) {
    auto* var = NewComponent<TWmrDBVar>(Form());
    var->SetName(name);
    var->SetParent(Page());
    var->SetId(id);
    var->SetDataSource(source);
    var->SetDataField(field);
    return var;
  }
  static QStringList Names(const std::vector<TWmrDBVar*>& vars) {
    QStringList names;
    for (TWmrDBVar* v : vars) names << v->Name();
    return names;
  }

  SqliteTestDb Db{QStringLiteral("qel_dcc_rows")};
  TWmrGrouppage* FPage = nullptr;
};

TEST_F(DataControlRowsTest, FieldNamesOfAGuideComeInTheDatasetsOrder) {
  struct Row {
    const char* Name;
    const char* Sql;  // nullptr: the guide has no data source
    bool Open;
    QStringList Expected;
  };
  const Row rows[] = {
      {"closed query asks for its columns", "SELECT * FROM orders", false, {"id", "Amount", "Unit Price"}},
      {"open query gives its fields", "SELECT name, id FROM customers", true, {"name", "id"}},
      {"unreadable statement gives no names", "SELECT * FROM missing", false, {}},
      {"guide without a data source", nullptr, false, {}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TDataSource* source = row.Sql ? Source(QStringLiteral("q%1").arg(++n), QString::fromLatin1(row.Sql)) : nullptr;
    if (row.Open) source->DataSet()->Open();
    TStringList list;
    list.Add(QStringLiteral("left over"));
    FillDsgFieldList(Guide(source), list);
    EXPECT_EQ(list.ToQStringList(), row.Expected);
  }
  TStringList list;
  list.Add(QStringLiteral("left over"));
  FillDsgFieldList(nullptr, list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(DataControlRowsTest, VariablesOfAGuideAreItsOwnAutomaticOnesInListOrder) {
  TDataSource* orders = Source(QStringLiteral("Orders"), QStringLiteral("SELECT * FROM orders"));
  TDataSource* customers = Source(QStringLiteral("Customers"), QStringLiteral("SELECT * FROM customers"));
  TWmrDataSourceGuide* guide = Guide(orders);
  DbVar(QStringLiteral("ordersAmountVar"), orders, QStringLiteral("Amount"), vidAutoDataVar);
  DbVar(QStringLiteral("customersnameVar"), customers, QStringLiteral("name"), vidAutoDataVar);
  DbVar(QStringLiteral("DBAmount"), orders, QStringLiteral("Amount"), vidDBVar);
  DbVar(QStringLiteral("ordersidVar"), orders, QStringLiteral("id"), vidAutoDataVar);

  std::vector<TWmrDBVar*> vars;
  FillDsgVarList(guide, vars);
  EXPECT_EQ(Names(vars), (QStringList{"ordersAmountVar", "ordersidVar"}));

  FillDsgVarList(Guide(nullptr), vars);
  EXPECT_TRUE(vars.empty());
  auto* loose = NewComponent<TWmrDataSourceGuide>(Form());
  loose->SetDataSource(orders);
  FillDsgVarList(loose, vars);
  EXPECT_TRUE(vars.empty()) << "a guide on no page has no variables";
}

} // namespace
} // namespace qel::test
