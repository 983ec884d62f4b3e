// The data control center against a designed page whose data sources read a SQLite database: its
// rows, the check of the automatic variables with its limit, and its commands.
#include "design/WmrVOpt.h"

#include "data/WmrTotal.h"
#include "tests/design/DataControlTestSupport.h"

namespace qel::test {
namespace {

// Works on the two list-filling functions directly, without opening the data control center;
// guides and variables are therefore built by hand.
class DataControlRowsTest : public DataControlTest {
protected:
  // A null source is allowed and gives a guide without one. Setting the parent is what puts the
  // guide on the page, and FillDsgVarList finds nothing for a guide that lacks it.
  TWmrDataSourceGuide* Guide(TDataSource* source) {
    auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
    guide->SetParent(Page());
    guide->SetDataSource(source);
    return guide;
  }
  // The id decides how the variable is classed: vidAutoDataVar makes it one of its guide's
  // automatic variables, vidDBVar a manual one, even if source and field are the same.
  TWmrDBVar* DbVar(const QString& name, TDataSource* source, const QString& field, TWmrVarId id) {
    auto* var = NewComponent<TWmrDBVar>(Form());
    var->SetName(name);
    var->SetParent(Page());
    var->SetId(id);
    var->SetDataSource(source);
    var->SetDataField(field);
    return var;
  }
  // Keeps the order of the vector, so comparing names also checks order, and a failure prints
  // names instead of pointers.
  static QStringList Names(const std::vector<TWmrDBVar*>& vars) {
    QStringList names;
    for (TWmrDBVar* v : vars) names << v->Name();
    return names;
  }
  void SetUp() override {
    DataControlTest::SetUp();
    // The tables stay empty, as just their columns matter here. The name with a space has to be
    // quoted in SQL.
    Db.Exec(QStringLiteral("CREATE TABLE orders (id INTEGER, Amount REAL, \"Unit Price\" MONEY)"));
    Db.Exec(QStringLiteral("CREATE TABLE customers (id INTEGER, name TEXT)"));
  }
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
    // The counter gives each source its own name, q1 to q3; the row without SQL leaves the source
    // null.
    TDataSource* source = row.Sql ? Source(QStringLiteral("q%1").arg(++n), QString::fromLatin1(row.Sql)) : nullptr;
    // A row may set Open only if it has SQL, because the source is dereferenced here.
    if (row.Open) source->DataSet()->Open();
    TStringList list;
    // The leftover entry shows that the list is emptied first, also when there are no names to put
    // in, as for the unreadable statement.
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
  // Of these four variables two qualify: customersnameVar belongs to another source, and DBAmount
  // is manual although it reads the same field as ordersAmountVar. The order that remains is that
  // of creation, not of the dataset, where id comes before Amount.
  DbVar(QStringLiteral("ordersAmountVar"), orders, QStringLiteral("Amount"), vidAutoDataVar);
  DbVar(QStringLiteral("customersnameVar"), customers, QStringLiteral("name"), vidAutoDataVar);
  DbVar(QStringLiteral("DBAmount"), orders, QStringLiteral("Amount"), vidDBVar);
  DbVar(QStringLiteral("ordersidVar"), orders, QStringLiteral("id"), vidAutoDataVar);

  std::vector<TWmrDBVar*> vars;
  FillDsgVarList(guide, vars);
  EXPECT_EQ(Names(vars), (QStringList{"ordersAmountVar", "ordersidVar"}));

  // The vector still holds the two names from above, so finding it empty shows that it is cleared
  // for a guide without a source.
  FillDsgVarList(Guide(nullptr), vars);
  EXPECT_TRUE(vars.empty());
  auto* loose = NewComponent<TWmrDataSourceGuide>(Form());
  loose->SetDataSource(orders);
  FillDsgVarList(loose, vars);
  EXPECT_TRUE(vars.empty()) << "a guide on no page has no variables";
}

// ---- a page with two data sources ----------------------------------------------------------------

class DataControlCommandsTest : public DataControlTest {
protected:
  // The sources must exist before Open, since opening is what makes their guides and variables.
  // The log is cleared last, so that a test sees just the dialogs it causes itself.
  void SetUp() override {
    DataControlTest::SetUp();
    Db.Exec(QStringLiteral("CREATE TABLE orders (id INTEGER, Amount REAL, \"Unit Price\" MONEY)"));
    Db.Exec(QStringLiteral("CREATE TABLE customers (id INTEGER, name TEXT)"));
    Orders = Source(QStringLiteral("Orders"), QStringLiteral("SELECT * FROM orders"));
    Customers = Source(QStringLiteral("Customers"), QStringLiteral("SELECT * FROM customers"));
    Open();
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
    // Dcc() without checking it again.
    ASSERT_NE(Dcc(), nullptr);
    Dialogs->ClearLog();
  }
  TWmrLevel* DetailLevel() const { return Page()->Detail()->Updatelevel(); }
  // Gives nullptr if no component has the name or if it is not a TWmrDBVar.
  TWmrDBVar* Var(const char* name) const { return dynamic_cast<TWmrDBVar*>(Named(QString::fromLatin1(name))); }
  TDataSource* Orders = nullptr;
  TDataSource* Customers = nullptr;
};

TEST_F(DataControlCommandsTest, OpeningMakesAGuideAndAVariablePerFieldOfEachDataSource) {
  TWmrDSVariableOptions* dcc = Dcc();
  EXPECT_TRUE(dcc->Visible());
  ASSERT_EQ(dcc->DsgList().size(), 2u);
  EXPECT_EQ(dcc->DsgList()[0]->DataSourceName, QStringLiteral("dsOrders"));
  EXPECT_EQ(dcc->DsgList()[1]->DataSourceName, QStringLiteral("dsCustomers"));
  for (const auto& row : dcc->DsgList()) {
    EXPECT_TRUE(row->CreateVariables);
    // A guide made on opening starts at the level of the detail band, and its variables take the
    // guide's level, as checked further down.
    EXPECT_EQ(row->UpdateLevelName, DetailLevel()->Name());
  }
  // The space in "Unit Price" is not allowed in a component name and becomes an underscore; the
  // field itself keeps its spelling, as the rows of clist show.
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersidVar", "ordersAmountVar", "ordersUnit_PriceVar"}));
  EXPECT_EQ(AutoVarNames(Customers), (QStringList{"customersidVar", "customersnameVar"}));
  for (TWmrDBVar* var : AutoVars(Orders)) {
    SCOPED_TRACE(var->Name().toStdString());
    EXPECT_TRUE(var->AutoVar());
    EXPECT_EQ(var->UpdateLevel(), GuideOf(Orders)->UpdateLevel());
  }
  // The first guide is current: its fields all have variables.
  EXPECT_EQ(Rows(dcc->clist), (QStringList{"id", "Amount", "Unit Price"}));
  // clist holds the fields that have a variable and flist those that lack one, so a fully covered
  // guide leaves flist empty.
  EXPECT_TRUE(Rows(dcc->flist).isEmpty());
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{GuideOf(Orders)}));
  // Automatic variables are not among the manual ones.
  EXPECT_TRUE(dcc->DBList().empty());
}

TEST_F(DataControlCommandsTest, RowsOfExpressionTotalAndManualVariables) {
  auto* expr = NewComponent<TWmrExprVar>(Form());
  expr->SetName(QStringLiteral("Price"));
  expr->SetParent(Page());
  expr->SetDataType(dtypeCurrency);
  auto* named = NewComponent<TWmrExprVar>(Form());
  named->SetName(QStringLiteral("Tax"));
  named->SetParent(Page());
  named->SetUpdateLevel(DetailLevel());
  // The event gets a name but no handler, and that is enough for the row to show it.
  named->OnGetData.SetName(QStringLiteral("GetTax"));
  TWmrLevel* other = Page()->Foot()->Updatelevel();

  struct Total {
    const char* Name;
    TWmrVar* Base;
    TWmrLevel* Level;
    const char* VarName;
    // nullptr stands for the name of the row's own level, so it may be used only where Level is
    // set.
    const char* LevelName;
    bool LevelMatch;
  };
  // LevelMatch turns false only if both levels are known and differ: Amount updates on the detail
  // band, OtherLevel on the foot. Where the variable or one of the two levels is missing there is
  // nothing to compare, and the row counts as matching.
  const Total totals[] = {
      {"NoBase", nullptr, DetailLevel(), "Fill in Variable.", nullptr, true},
      {"NoLevel", Var("ordersAmountVar"), nullptr, "ordersAmountVar", "Fill in UpdateLevel.", true},
      {"SameLevel", Var("ordersAmountVar"), DetailLevel(), "ordersAmountVar", nullptr, true},
      {"OtherLevel", Var("ordersAmountVar"), other, "ordersAmountVar", nullptr, false},
      {"BaseWithoutLevel", expr, other, "Price", nullptr, true},
  };
  for (const Total& t : totals) {
    auto* total = NewComponent<TWmrTotalvar>(Form());
    total->SetName(QString::fromLatin1(t.Name));
    total->SetParent(Page());
    total->SetVariable(t.Base);
    total->SetUpdateLevel(t.Level);
  }
  struct Manual {
    const char* Name;
    TDataSource* Source;
    const char* Field;
    TWmrLevel* Level;
    const char* SourceName;
    const char* FieldName;
    bool LevelMatch;
  };
  // The same rule with the guide's level as the other side: DBOtherLevel differs from the level of
  // the guide of dsOrders, while DBNoLevel has no level to compare.
  const Manual manuals[] = {
      {"DBBare", nullptr, "", nullptr, "Fill in DataSource.", "Fill in Field.", true},
      {"DBSameLevel", Orders, "Amount", DetailLevel(), "dsOrders", "Amount", true},
      {"DBOtherLevel", Orders, "Amount", other, "dsOrders", "Amount", false},
      {"DBNoLevel", Customers, "name", nullptr, "dsCustomers", "name", true},
  };
  for (const Manual& m : manuals) {
    auto* var = NewComponent<TWmrDBVar>(Form());
    var->SetName(QString::fromLatin1(m.Name));
    var->SetParent(Page());
    var->SetDataSource(m.Source);
    var->SetDataField(QString::fromLatin1(m.Field));
    var->SetUpdateLevel(m.Level);
  }
  // The variables above were made after the center had built its lists, so the lists have to be
  // rebuilt before their rows are read.
  Dcc()->RefreshLists();

  ASSERT_EQ(Dcc()->ExprList().size(), 2u);
  const TExprItem& price = *Dcc()->ExprList()[0];
  EXPECT_EQ(price.ExprName, QStringLiteral("Price"));
  EXPECT_EQ(price.ExprLevelName, QStringLiteral("Fill in UpdateLevel."));
  EXPECT_EQ(price.ExprEventName, QStringLiteral("Fill in OnGetData event."));
  EXPECT_EQ(price.ExprTypeName, QStringLiteral("Currency"));
  EXPECT_TRUE(price.Used) << "the total BaseWithoutLevel totals it";
  const TExprItem& tax = *Dcc()->ExprList()[1];
  EXPECT_EQ(tax.ExprLevelName, DetailLevel()->Name());
  EXPECT_EQ(tax.ExprEventName, QStringLiteral("GetTax"));
  EXPECT_FALSE(tax.Used);
  EXPECT_EQ(Rows(Dcc()->ExprVarList), (QStringList{"Price", "Tax"}));

  // The size is asserted before the loop, because the rows are then indexed by the position of
  // their table entry.
  ASSERT_EQ(Dcc()->TotalList().size(), std::size(totals));
  for (size_t i = 0; i < std::size(totals); ++i) {
    const Total& t = totals[i];
    SCOPED_TRACE(t.Name);
    const TTotalItem& row = *Dcc()->TotalList()[i];
    EXPECT_EQ(row.TotalName, QString::fromLatin1(t.Name));
    EXPECT_EQ(row.TotalVarName, QString::fromLatin1(t.VarName));
    EXPECT_EQ(row.TotalLevelName, t.LevelName ? QString::fromLatin1(t.LevelName) : t.Level->Name());
    EXPECT_EQ(row.LevelMatch, t.LevelMatch);
    // Being totalled is what marks a row as used here, and no total in the table totals another.
    EXPECT_FALSE(row.Used);
  }
  ASSERT_EQ(Dcc()->DBList().size(), std::size(manuals));
  for (size_t i = 0; i < std::size(manuals); ++i) {
    const Manual& m = manuals[i];
    SCOPED_TRACE(m.Name);
    const TDBItem& row = *Dcc()->DBList()[i];
    EXPECT_EQ(row.DBName, QString::fromLatin1(m.Name));
    EXPECT_EQ(row.DataSourceName, QString::fromLatin1(m.SourceName));
    EXPECT_EQ(row.DataField, QString::fromLatin1(m.FieldName));
    EXPECT_EQ(row.LevelName, m.Level ? m.Level->Name() : QStringLiteral("Fill in UpdateLevel."));
    EXPECT_EQ(row.LevelMatch, m.LevelMatch);
  }
}

// A value that is none of the listed types gives an empty string.
TEST(DataControlTypeNames, EveryDataTypeAndNothingElse) {
  const std::pair<TWmrDataTypes, const char*> rows[] = {
      {dtypeUnknown, "Unknown"}, {dtypeString, "String"},     {dtypeFloat, "Float"},     {dtypeInteger, "Integer"},
      {dtypeBoolean, "Boolean"}, {dtypeDateTime, "DateTime"}, {dtypeBlob, "Blob"},       {dtypeMemo, "Memo"},
      {dtypeGraphic, "Graphic"}, {dtypeCurrency, "Currency"}, {TWmrDataTypes(10), ""}};
  for (auto [type, name] : rows) EXPECT_EQ(DccTypeName(type), QString::fromLatin1(name)) << int(type);
}

TEST_F(DataControlCommandsTest, CaseOfFieldNamesIsIgnoredEverywhere) {
  // The dataset now spells its columns in other letters, and has one more.
  static_cast<TQelSqlQuery*>(Orders->DataSet())
      ->SetSQLText(QStringLiteral("SELECT id AS ID, Amount AS AMOUNT, \"Unit Price\" AS \"unit price\", 1 AS Extra FROM orders"));
  // The three existing variables are recognised in spite of the new spelling and keep their old
  // names; just Extra is new, which makes four. A comparison that minds case would drop the three
  // and make them again.
  EXPECT_TRUE(Dcc()->UpdateVars());
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersidVar", "ordersAmountVar", "ordersUnit_PriceVar", "ordersExtraVar"}));
  TWmrDSGuide* guide = GuideOf(Orders);
  EXPECT_EQ(Dcc()->GetDbVar(guide, QStringLiteral("AMOUNT")), Var("ordersAmountVar"));
  EXPECT_EQ(Dcc()->GetDbVar(guide, QStringLiteral("amount")), Var("ordersAmountVar"));
  Dcc()->RefreshLists();
  // With a comparison that minds case, ID, AMOUNT and "unit price" would be listed here as fields
  // without a variable.
  EXPECT_TRUE(Rows(Dcc()->flist).isEmpty()) << Rows(Dcc()->flist).join(u',').toStdString();
}

// ---- the limit of new variables ------------------------------------------------------------------

class DataControlLimitTest : public DataControlTest {};

// The limit applies to the sum over the guides: 60 + 39 = 99 passes, while 60 + 40 = 100 is
// refused although neither source reaches the limit alone.
TEST_F(DataControlLimitTest, NewVariablesBeyondTheLimitAreLeftToTheDeveloper) {
  struct Row {
    const char* Name;
    int FirstColumns;   // fields of the first data source
    int SecondColumns;  // of the second (0: none)
    bool Made;          // every field got its variable
  };
  const Row rows[] = {
      {"99 in all are made", 60, 39, true},
      {"100 in all are refused", 60, 40, false},
      {"100 in one are refused", 100, 0, false},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ++n;
    // Numbered names keep the tables of one row from clashing with those of the rows before, since
    // the database is shared by the whole loop.
    const QString a = QStringLiteral("a%1").arg(n), b = QStringLiteral("b%1").arg(n);
    WideTable(a, row.FirstColumns);
    TDataSource* first = Source(a, QStringLiteral("SELECT * FROM ") + a);
    TDataSource* second = nullptr;
    if (row.SecondColumns) {
      WideTable(b, row.SecondColumns);
      second = Source(b, QStringLiteral("SELECT * FROM ") + b);
    }
    Dialogs->ClearLog();
    Manager->DoDataControl();
    const int total = row.FirstColumns + row.SecondColumns;
    if (row.Made) {
      EXPECT_EQ(AutoVars(first).size() + (second ? AutoVars(second).size() : 0), size_t(total));
      EXPECT_TRUE(Dialogs->Messages().empty());
      EXPECT_TRUE(Dcc()->Visible());
    } else {
      // A refusal is all or nothing: the first source gets no variables, even where its 60 fields
      // alone would have been within the limit.
      EXPECT_TRUE(AutoVars(first).empty());
      EXPECT_EQ(Dialogs->Texts(),
                (QStringList{QStringLiteral("There is %1 fields.  You must manually create the db Variables when > 99.").arg(total)}));
      // Refusing also switches Autocreate off for the guides that lack variables, and the center
      // is then run modally so that the developer can define them by hand.
      EXPECT_FALSE(GuideOf(first)->CreateVariables());
      if (second) EXPECT_FALSE(GuideOf(second)->CreateVariables());
      EXPECT_EQ(Dialogs->ModalForms(), (std::vector<TCustomForm*>{Dcc()}));
    }
    // The next row starts from a page without these guides and variables.
    for (TDataSource* s : {first, second}) {
      if (!s) continue;
      for (TWmrDBVar* v : AutoVars(s)) v->Free();
      // The dataset has to go before its source, because the source is what leads to it.
      TComponentDeleter()(s->DataSet());
      TComponentDeleter()(s);
    }
    Page()->UpdateVarList();
    // Hidden again, so that Visible in a later row speaks for that row's own call.
    Dcc()->Hide();
  }
}

TEST_F(DataControlLimitTest, StaleVariablesOfOneGuideDoNotHideWhatAnotherLacks) {
  WideTable(QStringLiteral("small"), 2);
  WideTable(QStringLiteral("wide"), 100);
  TDataSource* small = Source(QStringLiteral("Small"), QStringLiteral("SELECT * FROM small"));
  // Run while small is the sole source, so its two fields have their variables before wide
  // arrives. Otherwise the count below would be 102.
  Page()->UpdateVarList();
  // Sixty variables whose fields the small dataset no longer has.
  for (int i = 0; i < 60; ++i) {
    auto* var = NewComponent<TWmrDBVar>(Form());
    var->SetName(QStringLiteral("gone%1").arg(i));
    var->SetParent(Page());
    var->SetId(vidAutoDataVar);
    var->SetDataSource(small);
    var->SetDataField(QStringLiteral("gone%1").arg(i));
  }
  TDataSource* wide = Source(QStringLiteral("Wide"), QStringLiteral("SELECT * FROM wide"));
  Manager->DoDataControl();
  // Setting fields against variables over the whole page would give 102 - 62 = 40 and let the
  // creation through. Fields have to be matched with variables guide by guide, and then wide lacks
  // 100.
  EXPECT_TRUE(AutoVars(wide).empty());
  // Counted are the hundred fields without a variable; the guide that lacks nothing keeps its
  // Autocreate.
  EXPECT_EQ(Dialogs->Texts(),
            (QStringList{QStringLiteral("There is 100 fields.  You must manually create the db Variables when > 99.")}));
  EXPECT_FALSE(GuideOf(wide)->CreateVariables());
  EXPECT_TRUE(GuideOf(small)->CreateVariables());
}

TEST_F(DataControlLimitTest, SwitchingAutocreateOnKeepsTheLimit) {
  WideTable(QStringLiteral("wide"), 120);
  Db.Exec(QStringLiteral("CREATE TABLE narrow (x INTEGER, y INTEGER)"));
  TDataSource* narrow = Source(QStringLiteral("Narrow"), QStringLiteral("SELECT * FROM narrow"));
  // Gives narrow its guide and two variables first, so the refusal caused by wide does not touch
  // them.
  Page()->UpdateVarList();
  TDataSource* wide = Source(QStringLiteral("Wide"), QStringLiteral("SELECT * FROM wide"));
  Manager->DoDataControl();
  ASSERT_FALSE(GuideOf(wide)->CreateVariables());
  ASSERT_EQ(AutoVars(narrow).size(), 2u);
  Dialogs->ClearLog();
  // ToggleAutoCreate takes a row index, so the order of the rows is made certain before 1 is used
  // for wide and 0 for narrow.
  ASSERT_EQ(Dcc()->DsgList()[1]->DataSourceName, QStringLiteral("dsWide"));

  Dcc()->ToggleAutoCreate(1);
  // Switching on starts the same check as opening does; with 120 fields lacking it is refused, and
  // the flag falls back to off.
  EXPECT_FALSE(GuideOf(wide)->CreateVariables());
  EXPECT_TRUE(AutoVars(wide).empty());
  EXPECT_EQ(Dialogs->Texts(),
            (QStringList{QStringLiteral("There is 120 fields.  You must manually create the db Variables when > 99.")}));

  // Off and on again within the limit.
  Dialogs->ClearLog();
  Dcc()->ToggleAutoCreate(0);
  EXPECT_FALSE(GuideOf(narrow)->CreateVariables());
  EXPECT_EQ(AutoVars(narrow).size(), 2u) << "switching off keeps the variables";
  // Switching off does not delete: the variables stay but lose their automatic mark, and switching
  // on again gives it back to the same variables.
  for (TWmrDBVar* v : AutoVars(narrow)) EXPECT_FALSE(v->AutoVar());
  Dcc()->ToggleAutoCreate(0);
  EXPECT_TRUE(GuideOf(narrow)->CreateVariables());
  for (TWmrDBVar* v : AutoVars(narrow)) EXPECT_TRUE(v->AutoVar());
  // Wide still lacks 120 fields here, but its Autocreate is off, so they do not count towards the
  // limit when narrow is switched on.
  EXPECT_TRUE(Dialogs->Messages().empty());
}

TEST_F(DataControlCommandsTest, ACheckStartedInsideACheckReturnsAtOnce) {
  TWmrDBVar* id = Var("ordersidVar");
  // Taken off the page before it is freed, so the check finds the id field without a variable and
  // has something to make.
  id->SetParent(nullptr);
  id->Free();
  // The designer hears of every guide brought in line, in the middle of the check.
  std::vector<bool> nested;
  Designer->OnModified = [&] {
    // The count is compared around the nested call: it must answer true and must not make a
    // variable, or the outer check would be working on a page changed beneath it.
    const size_t before = AutoVars(Orders).size();
    const bool answer = Dcc()->UpdateVars();
    nested.push_back(answer && AutoVars(Orders).size() == before);
  };
  EXPECT_TRUE(Dcc()->UpdateVars());
  // The handler refers to the local vector, so it must be gone before the test ends.
  Designer->OnModified = nullptr;
  // Two entries, one for each of the two guides.
  EXPECT_EQ(nested, std::vector<bool>(2, true));
  // The variable made again goes to the end of the list, behind those that stayed.
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersAmountVar", "ordersUnit_PriceVar", "ordersidVar"}));
  // The marker for a running check must be gone afterwards, or later checks would return at once
  // without doing anything.
  EXPECT_FALSE(Dcc()->DSOptionsState().Contains(dsoUpdatingVars));
}

// ---- defining and undefining ----------------------------------------------------------------------

TEST_F(DataControlCommandsTest, WithAutocreateOffVariablesAreUndefinedAndDefinedByDragging) {
  TWmrDSVariableOptions* dcc = Dcc();
  // With Autocreate on, Variables refuses to give rows back and UnDefine is off.
  Select(dcc->clist, {"Amount"});
  EXPECT_FALSE(dcc->ListDragOver(dcc->flist, dcc->clist));
  // The menu sets the state of its entries when it pops up, so Popup has to come before each look
  // at Enabled.
  dcc->VarPopup->Popup();
  EXPECT_FALSE(dcc->UnDefine1->Enabled());

  dcc->ToggleAutoCreate(0);
  ASSERT_FALSE(GuideOf(Orders)->CreateVariables());
  Select(dcc->clist, {"Amount", "Unit Price"});
  EXPECT_TRUE(dcc->ListDragOver(dcc->flist, dcc->clist));
  dcc->VarPopup->Popup();
  EXPECT_TRUE(dcc->UnDefine1->Enabled());
  EXPECT_FALSE(dcc->ListDragOver(dcc->flist, dcc->flist)) << "only rows of Variables undefine";

  // The target comes first and the source second: dropping rows of Variables on the field list
  // undefines them, and the reverse drop defines them.
  dcc->ListDragDrop(dcc->flist, dcc->clist);
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersidVar"}));
  EXPECT_EQ(Rows(dcc->clist), (QStringList{"id"}));
  EXPECT_EQ(Rows(dcc->flist), (QStringList{"Amount", "Unit Price"}));
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Page()})) << "the page is selected first";

  // Dragging them back makes them again, under the same names.
  Select(dcc->flist, {"Unit Price", "Amount"});
  ASSERT_TRUE(dcc->ListDragOver(dcc->clist, dcc->flist));
  dcc->ListDragDrop(dcc->clist, dcc->flist);
  // Unit Price was named first in the selection, yet Amount is made first: the order of the rows
  // in the list decides.
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersidVar", "ordersAmountVar", "ordersUnit_PriceVar"}));
  // The guide's Autocreate is off, so variables defined by hand do not carry the automatic mark.
  for (TWmrDBVar* v : AutoVars(Orders)) EXPECT_FALSE(v->AutoVar()) << v->Name().toStdString();
  EXPECT_TRUE(Rows(dcc->flist).isEmpty());

  // The next check keeps them: Autocreate off neither makes nor deletes.
  EXPECT_TRUE(dcc->UpdateVars());
  EXPECT_EQ(AutoVars(Orders).size(), 3u);
}

TEST_F(DataControlCommandsTest, AGuideFromAnAncestorFormIsNeitherDefinedNorUndefined) {
  TWmrDSVariableOptions* dcc = Dcc();
  // Switched off before the guide is marked as inherited, because from then on the toggle leaves
  // it alone.
  dcc->ToggleAutoCreate(0);
  GuideOf(Orders)->SetAncestor(true);
  Select(dcc->clist, {"Amount"});
  dcc->CListDelete();
  dcc->ToggleAutoCreate(0);
  EXPECT_FALSE(GuideOf(Orders)->CreateVariables()) << "the toggle leaves it alone, without a message";
  EXPECT_EQ(AutoVars(Orders).size(), 3u);
  dcc->FieldPopup->Popup();
  EXPECT_FALSE(dcc->Define1->Enabled());
  // Each field has its variable and flist is empty, so a row is added by hand to give FListDefine
  // something to refuse.
  dcc->flist->AddItem(QStringLiteral("Extra"));
  Select(dcc->flist, {"Extra"});
  dcc->FListDefine();
  // Exactly two messages: deleting and defining each report their refusal, while the toggle
  // between them stays silent.
  EXPECT_EQ(Dialogs->Texts(),
            (QStringList{"Selection contains a component introduced in an ancestor form which cannot be deleted",
                         "Selection contains a component introduced in an ancestor form.  Define fields there."}));
  GuideOf(Orders)->SetAncestor(false);
}

TEST_F(DataControlCommandsTest, AFieldThatLeftTheDatasetLosesItsVariableUnlessInherited) {
  Var("ordersidVar")->SetAncestor(true);
  static_cast<TQelSqlQuery*>(Orders->DataSet())->SetSQLText(QStringLiteral("SELECT Amount FROM orders"));
  EXPECT_TRUE(Dcc()->UpdateVars());
  // The new statement drops id and "Unit Price". The second loses its variable, the first keeps it
  // because it is inherited.
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersidVar", "ordersAmountVar"}));
  // A dataset whose columns cannot be read keeps every variable.
  static_cast<TQelSqlQuery*>(Orders->DataSet())->SetSQLText(QStringLiteral("SELECT * FROM nowhere"));
  // Unreadable columns must not be taken for a dataset without fields, or Amount would be deleted
  // here as well.
  EXPECT_TRUE(Dcc()->UpdateVars());
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersidVar", "ordersAmountVar"}));
  Var("ordersidVar")->SetAncestor(false);
}

// ---- totals and manual variables -----------------------------------------------------------------

TEST_F(DataControlCommandsTest, DroppingOnTotalsTotalsEachSelectedVariable) {
  TWmrDSVariableOptions* dcc = Dcc();
  auto* price = NewComponent<TWmrExprVar>(Form());
  price->SetName(QStringLiteral("Price"));
  price->SetParent(Page());
  // The foot's level differs from that of Amount, so the checks below can tell whether a total
  // takes the level of its own variable.
  price->SetUpdateLevel(Page()->Foot()->Updatelevel());
  dcc->RefreshLists();
  dcc->DataSourceListClick();

  Select(dcc->clist, {"Amount"});
  ASSERT_TRUE(dcc->ListDragOver(dcc->TotalVarList, dcc->clist));
  dcc->ListDragDrop(dcc->TotalVarList, dcc->clist);
  // The same variable is dropped twice; a second total is allowed and gets a number to keep its
  // name unique, TotalOfPrice1.
  for (int i = 0; i < 2; ++i) {
    Select(dcc->ExprVarList, {"Price"});
    dcc->ListDragDrop(dcc->TotalVarList, dcc->ExprVarList);
  }
  EXPECT_EQ(Rows(dcc->TotalVarList), (QStringList{"TotalOfAmount", "TotalOfPrice", "TotalOfPrice1"}));
  auto* amount = dynamic_cast<TWmrTotalvar*>(Named(QStringLiteral("TotalOfAmount")));
  auto* second = dynamic_cast<TWmrTotalvar*>(Named(QStringLiteral("TotalOfPrice1")));
  ASSERT_TRUE(amount && second);
  EXPECT_EQ(amount->Variable(), Var("ordersAmountVar"));
  EXPECT_EQ(amount->UpdateLevel(), Var("ordersAmountVar")->UpdateLevel());
  EXPECT_EQ(second->Variable(), price);
  EXPECT_EQ(second->UpdateLevel(), price->UpdateLevel());
  // The new row is selected and current, and the designer selects its total.
  EXPECT_TRUE(dcc->TotalVarList->Selected(2));
  EXPECT_FALSE(dcc->TotalVarList->Selected(0));
  EXPECT_EQ(dcc->TotalVarList->ItemIndex(), 2);
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{second}));
  // The variables they total are used now.
  EXPECT_TRUE(dcc->ExprList()[0]->Used);

  // Pairs that must be turned down while dragging. Just the question is asked and nothing is
  // dropped, so the lists stay as they are for the next pair.
  struct Refused {
    const char* Name;
    TListBox* Target;
    TListBox* Source;
  };
  for (const Refused& r : {Refused{"totals onto totals", dcc->TotalVarList, dcc->TotalVarList},
                           Refused{"fields onto totals", dcc->TotalVarList, dcc->flist},
                           Refused{"expressions onto DB variables", dcc->DBVarList, dcc->ExprVarList},
                           Refused{"anything onto expressions", dcc->ExprVarList, dcc->clist}}) {
    SCOPED_TRACE(r.Name);
    EXPECT_FALSE(dcc->ListDragOver(r.Target, r.Source));
  }
}

TEST_F(DataControlCommandsTest, ManualVariablesFromFieldsFromTheMenuAndExpressionsByType) {
  TWmrDSVariableOptions* dcc = Dcc();
  // Autocreate must be off before Amount can be undefined, which is what moves it to the field
  // list for the drag that follows.
  dcc->ToggleAutoCreate(0);
  Select(dcc->clist, {"Amount"});
  dcc->ListDragDrop(dcc->flist, dcc->clist);
  Select(dcc->flist, {"Amount"});
  ASSERT_TRUE(dcc->ListDragOver(dcc->DBVarList, dcc->flist));
  dcc->ListDragDrop(dcc->DBVarList, dcc->flist);
  Select(dcc->clist, {"id"});
  dcc->ListDragDrop(dcc->DBVarList, dcc->clist);
  dcc->DBAdd1->Click();
  // Three ways to a manual variable: from a field without a variable, from one that has an
  // automatic variable, and from the menu. A field gives DB plus its name, the menu just DB.
  EXPECT_EQ(Rows(dcc->DBVarList), (QStringList{"DBAmount", "DBid", "DB"}));
  struct Row {
    const char* Name;
    TDataSource* Source;
    const char* Field;
    TWmrLevel* Level;
  };
  // Variables made from the guide's lists take the guide's source and level; the one from the menu
  // has no source or field and starts at the detail band's level.
  TWmrLevel* guideLevel = GuideOf(Orders)->UpdateLevel();
  for (const Row& r : {Row{"DBAmount", Orders, "Amount", guideLevel}, Row{"DBid", Orders, "id", guideLevel},
                       Row{"DB", nullptr, "", DetailLevel()}}) {
    SCOPED_TRACE(r.Name);
    auto* var = Var(r.Name);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->Id(), vidDBVar);
    EXPECT_FALSE(var->AutoVar());
    EXPECT_EQ(var->DataSource(), r.Source);
    EXPECT_EQ(var->DataField(), QString::fromLatin1(r.Field));
    EXPECT_EQ(var->UpdateLevel(), r.Level);
  }

  // "&Add Expression Type": one entry per type, tagged with it.
  ASSERT_EQ(dcc->AddExprType1->Count(), 9);
  TMenuItem* currency = dcc->AddExprType1->Items(8);
  EXPECT_EQ(currency->Caption(), QStringLiteral("Currency"));
  // The tag carries the data type as a number, and the variable made by the click has just that
  // type.
  EXPECT_EQ(currency->Tag(), Integer(dtypeCurrency));
  currency->Click();
  dcc->AddExprType1->Items(0)->Click();
  // A second expression variable is numbered for a unique name, whatever its type.
  EXPECT_EQ(Rows(dcc->ExprVarList), (QStringList{"ExprVar", "ExprVar1"}));
  auto* expr = dynamic_cast<TWmrExprVar*>(Named(QStringLiteral("ExprVar")));
  ASSERT_NE(expr, nullptr);
  EXPECT_EQ(expr->DataType(), dtypeCurrency);
  EXPECT_EQ(expr->UpdateLevel(), DetailLevel());
  EXPECT_TRUE(dcc->ExprVarList->Selected(1));
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Named(QStringLiteral("ExprVar1"))}));
}

TEST_F(DataControlCommandsTest, DeletingSelectedRowsKeepsInheritedVariables) {
  TWmrDSVariableOptions* dcc = Dcc();
  // Gives ExprVar, ExprVar1 and ExprVar2; the middle one is then marked as inherited, so rows to
  // be deleted lie on both sides of the one that stays.
  for (int i = 0; i < 3; ++i) dcc->AddExprType1->Items(0)->Click();
  Named(QStringLiteral("ExprVar1"))->SetAncestor(true);
  dcc->ExprPopup->Popup();
  Select(dcc->ExprVarList, {});
  dcc->ExprPopup->Popup();
  // Without a selected row there is nothing to delete, and the entry is off.
  EXPECT_FALSE(dcc->ExprDelete1->Enabled());
  Select(dcc->ExprVarList, {"ExprVar", "ExprVar1", "ExprVar2"});
  dcc->ExprPopup->Popup();
  ASSERT_TRUE(dcc->ExprDelete1->Enabled());
  Dialogs->ClearLog();
  dcc->ExprDelete1->Click();
  // An inherited row does not stop the deletion of the others: two go, one stays, and the message
  // comes once for the whole selection.
  EXPECT_EQ(Rows(dcc->ExprVarList), (QStringList{"ExprVar1"}));
  EXPECT_EQ(Dialogs->Texts(),
            (QStringList{"Selection contains a component introduced in an ancestor form which cannot be deleted"}));
  Named(QStringLiteral("ExprVar1"))->SetAncestor(false);
}

TEST_F(DataControlCommandsTest, SelectAllUnusedSelectsExactlyTheUnusedRows) {
  TWmrDSVariableOptions* dcc = Dcc();
  // The total makes Amount a used variable; id and Unit Price stay unused.
  TotalOver(Var("ordersAmountVar"), QStringLiteral("AmountTotal"));
  dcc->RefreshLists();
  dcc->DataSourceListClick();
  // Amount is selected beforehand to show that the command also takes used rows out of the
  // selection instead of just adding the unused ones.
  Select(dcc->clist, {"Amount"});
  dcc->VarSelectUnused1->Click();
  std::vector<bool> selected;
  for (Integer i = 0; i < dcc->clist->Count(); ++i) selected.push_back(dcc->clist->Selected(i));
  EXPECT_EQ(selected, (std::vector<bool>{true, false, true}));  // id, Amount, Unit Price
  dcc->VarSelectAll1->Click();
  EXPECT_EQ(dcc->clist->SelCount(), 3);
}

// ---- guides: optimize, delete, add back, revert ----------------------------------------------------

TEST_F(DataControlCommandsTest, OptimizeKeepsUsedVariablesAndRemovesGuidesLeftWithout) {
  TWmrDSVariableOptions* dcc = Dcc();
  TotalOver(Var("ordersAmountVar"), QStringLiteral("AmountTotal"));
  // Answering No must leave each guide and variable as it was.
  Dialogs->Answer(IDNO);
  dcc->Optimize();
  EXPECT_EQ(AutoVars(Orders).size(), 3u);
  EXPECT_EQ(AutoVars(Customers).size(), 2u);

  Dialogs->Answer(IDYES);
  dcc->Optimize();
  ASSERT_FALSE(Dialogs->Messages().empty());
  EXPECT_EQ(Dialogs->Messages()[0].Caption, QStringLiteral("Confirm Optimize?"));
  EXPECT_EQ(AutoVarNames(Orders), (QStringList{"ordersAmountVar"}));
  // Autocreate has to go off for a guide that stays, since the next check would otherwise make the
  // two removed variables again.
  EXPECT_FALSE(GuideOf(Orders)->CreateVariables());
  EXPECT_EQ(GuideOf(Customers), nullptr);
  EXPECT_TRUE(AutoVars(Customers).empty());
  // The page notes the source of a removed guide by name, and the menu below offers its entries
  // from that list.
  EXPECT_EQ(Page()->NoDsgList()->ToQStringList(), (QStringList{"dsCustomers"}));
  ASSERT_EQ(dcc->DsgList().size(), 1u);

  // The grid's menu offers it back; choosing it makes the guide and its variables again.
  dcc->DsgPopup->Popup();
  ASSERT_TRUE(dcc->DsgAdd1->Visible());
  ASSERT_EQ(dcc->DsgAdd1->Count(), 1);
  EXPECT_EQ(dcc->DsgAdd1->Items(0)->Caption(), QStringLiteral("dsCustomers"));
  dcc->DsgAdd1->Items(0)->Click();
  ASSERT_NE(GuideOf(Customers), nullptr);
  EXPECT_TRUE(GuideOf(Customers)->CreateVariables());
  EXPECT_EQ(AutoVarNames(Customers), (QStringList{"customersidVar", "customersnameVar"}));
  // Adding the guide back takes the name off the list, and with nothing left to offer the menu
  // entry disappears.
  EXPECT_TRUE(Page()->NoDsgList()->ToQStringList().isEmpty());
  dcc->DsgPopup->Popup();
  EXPECT_FALSE(dcc->DsgAdd1->Visible());
}

TEST_F(DataControlCommandsTest, DeletingAGuideWithUsedVariablesAsksFirst) {
  TWmrDSVariableOptions* dcc = Dcc();
  TotalOver(Var("ordersAmountVar"), QStringLiteral("AmountTotal"));
  // Deleting works on the current guide, so it has to be chosen first.
  ChooseGuide(Orders);
  Dialogs->Answer(IDNO);
  dcc->DsgDelete1->Click();
  // The total over ordersAmountVar is what brings up the question; No leaves the guide and its
  // three variables in place.
  EXPECT_EQ(Dialogs->Texts(), (QStringList{"There are variables that are being used from this DataSource."}));
  EXPECT_NE(GuideOf(Orders), nullptr);
  EXPECT_EQ(AutoVars(Orders).size(), 3u);

  Dialogs->ClearLog();
  Dialogs->Answer(IDYES);
  dcc->DsgDelete1->Click();
  EXPECT_EQ(GuideOf(Orders), nullptr);
  EXPECT_TRUE(AutoVars(Orders).empty());
  EXPECT_EQ(Page()->NoDsgList()->ToQStringList(), (QStringList{"dsOrders"}));
  // A guide without used variables goes without a question.
  Dialogs->ClearLog();
  ChooseGuide(Customers);
  dcc->DsgDelete1->Click();
  EXPECT_TRUE(Dialogs->Messages().empty());
  EXPECT_EQ(GuideOf(Customers), nullptr);
  // Names are appended, so the list shows the order of deletion.
  EXPECT_EQ(Page()->NoDsgList()->ToQStringList(), (QStringList{"dsOrders", "dsCustomers"}));
  EXPECT_TRUE(dcc->DsgList().empty());
  // With the last guide gone there is no current one, and its list of variables must be empty too.
  EXPECT_TRUE(Rows(dcc->clist).isEmpty());
}

TEST_F(DataControlCommandsTest, RevertToAncestorRevertsTheGuideThenItsVariables) {
  ChooseGuide(Customers);
  // Cleared so that the comparison sees the reverts of this click alone; it checks their order,
  // the guide first and then its variables in list order.
  Designer->Reverted.clear();
  Dcc()->RevertToAncestor1->Click();
  const std::vector<TPersistent*> expected{GuideOf(Customers), Var("customersidVar"), Var("customersnameVar")};
  EXPECT_EQ(Designer->Reverted, expected);
}

TEST_F(DataControlCommandsTest, ClicksSelectInTheDesignerAndClearTheOtherLists) {
  TWmrDSVariableOptions* dcc = Dcc();
  dcc->AddExprType1->Items(0)->Click();
  ChooseGuide(Orders);
  // Rows are selected in both lists before the click, so it shows that clistClick clears the other
  // list and keeps its own selection.
  Select(dcc->ExprVarList, {"ExprVar"});
  Select(dcc->clist, {"Unit Price"});
  dcc->clistClick();
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Var("ordersUnit_PriceVar")}));
  EXPECT_EQ(dcc->ExprVarList->SelCount(), 0);
  EXPECT_EQ(dcc->clist->SelCount(), 1);
  Select(dcc->ExprVarList, {"ExprVar"});
  dcc->ExprVarListClick();
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Named(QStringLiteral("ExprVar"))}));
  EXPECT_EQ(dcc->clist->SelCount(), 0);
  dcc->flistClick();
  // A field in flist has no variable that the designer could select, so the page is selected
  // instead.
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Page()}));
  // A grid click selects the guide and rebuilds the guide's lists.
  ChooseGuide(Customers);
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{GuideOf(Customers)}));
  EXPECT_EQ(Rows(dcc->clist), (QStringList{"id", "name"}));
  EXPECT_EQ(dcc->ExprVarList->SelCount(), 0);
}

TEST_F(DataControlCommandsTest, ChangesElsewhereReachTheListsOncePendingWorkIsDone) {
  TWmrDSVariableOptions* dcc = Dcc();
  Var("ordersAmountVar")->SetName(QStringLiteral("Renamed"));
  auto* expr = NewComponent<TWmrExprVar>(Form());
  expr->SetName(QStringLiteral("Later"));
  expr->SetParent(Page());
  dcc->ObjectChanged();
  // ObjectChanged posts a message rather than rebuilding at once, so the lists keep their old rows
  // until the messages have been processed.
  EXPECT_TRUE(Rows(dcc->ExprVarList).isEmpty()) << "posted, not handled at once";
  ProcessPostedMessages();
  EXPECT_EQ(Rows(dcc->ExprVarList), (QStringList{"Later"}));
}

TEST_F(DataControlCommandsTest, PrintRunsThePrintoutOverTheRowsShown) {
  TWmrDSVariableOptions* dcc = Dcc();
  // Adds a row to the expression list, so that this section of the printout has something to show.
  dcc->AddExprType1->Items(0)->Click();
  dcc->PrintBtn->Click();
  ASSERT_TRUE(File);
  EXPECT_EQ(Prompts, 1);
  // The printed texts are checked for their order: each guide is followed by its own variables,
  // and the expression variables come after both guides.
  EXPECT_TRUE(InOrder(Texts(), {"Data Control Center Report", "Data Source Guides", "dsOrders", "ordersAmountVar",
                                "dsCustomers", "customersnameVar", "Expression Variables", "ExprVar"}));
}

} // namespace
} // namespace qel::test
