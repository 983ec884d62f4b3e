// The data control center's printout, run headless over a page and rows built in the test, and
// read back from its recorded texts: the guides with their variables and undefined fields, the
// variable sections, bold rows for used variables, and the names of form, report and page.
#include "design/WmrVRep.h"

#include "platform/db/DbMemory.h"
#include "tests/design/ToolReportSupport.h"

#include <QRegularExpression>

namespace qel::test {
namespace {

class DataControlPrintTest : public ToolReportTest {
public:
  void SetUp() override {
    ToolReportTest::SetUp();
    // Built outside the designer, so that no design-time upkeep makes variables behind the test.
    Page = MakePage();
    Page->SetName(QStringLiteral("ReportPage"));
  }
  // A guide over a dataset with the given fields, and automatic variables for some of them.
  TWmrDSGuide* AddGuide(const QString& name, QStringList fields, QStringList withVariables, bool autoCreate) {
    auto* table = NewComponent<TQelMemDataSet>(Form());
    table->SetName(name);
    for (const QString& f : fields) table->FieldDefs().Add(f, ftString, 10);
    auto* source = NewComponent<TDataSource>(Form());
    source->SetName(name + QStringLiteral("Source"));
    source->SetDataSet(table);
    auto* guide = NewComponent<TWmrDSGuide>(Form());
    guide->SetName(name + QStringLiteral("Guide"));
    guide->SetParent(Page);
    guide->SetDataSource(source);
    guide->SetCreateVariables(autoCreate);
    for (const QString& f : withVariables) {
      auto* var = NewComponent<TWmrDBVar>(Form());
      var->SetName(name.toLower() + f + QStringLiteral("Var"));
      var->SetParent(Page);
      var->SetId(vidAutoDataVar);
      var->SetDataSource(source);
      var->SetDataField(f);
    }
    return guide;
  }
  void Run() {
    RunVReport(Page, Dsg, Expr, Totals, DB);
    ASSERT_TRUE(File);
  }
  // The weight of the font selected when text was drawn.
  int WeightOf(const QString& text) const {
    static const QRegularExpression font(QStringLiteral("^object (\\d+) font .*weight=(\\d+)"));
    static const QRegularExpression select(QStringLiteral("^\\d+ SelectObject (\\d+)$"));
    std::map<QString, int> weights;
    int current = 0;
    for (const QString& line : Listing().split(QLatin1Char('\n'))) {
      if (auto m = font.match(line); m.hasMatch()) weights[m.captured(1)] = m.captured(2).toInt();
      if (auto m = select.match(line); m.hasMatch() && weights.count(m.captured(1))) current = weights[m.captured(1)];
      if (line.contains(QLatin1Char('"') + text + QLatin1Char('"'))) return current;
    }
    return -1;
  }

  TWmrGrouppage* Page = nullptr;
  TDsgItemList Dsg;
  TExprItemList Expr;
  TTotalItemList Totals;
  TDBItemList DB;
};

TEST_F(DataControlPrintTest, AsksForTheDestinationAndNamesTheDesign) {
  Run();
  EXPECT_EQ(Prompts, 1);
  EXPECT_EQ(Previews, 1);
  EXPECT_TRUE(InOrder(Texts(), {"Page 1", "Data Control Center Report", "Form Name", "Form1", "ReportName", "Report1",
                                "Report Page Name", "ReportPage"}));
}

TEST_F(DataControlPrintTest, ReportOwnedByNoFormLeavesTheFormUnknown) {
  auto* holder = NewComponent<TComponent>(nullptr);
  TComponentPtr<TComponent> keep(holder);
  auto* report = NewComponent<TWmrReport>(holder);
  report->SetName(QStringLiteral("Loose"));
  TWmrGrouppage* page = report->ToolAddPage();
  page->SetName(QStringLiteral("LoosePage"));
  RunVReport(page, Dsg, Expr, Totals, DB);
  ASSERT_TRUE(File);
  EXPECT_TRUE(InOrder(Texts(), {"Form Name", "Unknown", "ReportName", "Loose", "Report Page Name", "LoosePage"}));
}

// Empty lists: the four titles print, the row sections have neither rows nor headings.
TEST_F(DataControlPrintTest, EmptyListsPrintTheTitlesOnly) {
  Run();
  EXPECT_TRUE(InOrder(Texts(), {"Data Source Guides", "Total Variables", "Expression Variables", "Database Variables"}));
  for (const char* heading : {"Used", "TotaLVar Name", "Variable Name", "AutoCreate", "DataSource Name"})
    EXPECT_FALSE(Texts().contains(QString::fromLatin1(heading))) << heading;
  // The titles are given their pale green at run time.
  EXPECT_TRUE(Listing().contains(QStringLiteral("brush color=%1 ").arg(0xC0DCC0)));
}

// The guide section walks the page's own guides, whatever the data control center's rows say.
TEST_F(DataControlPrintTest, PrintsExactlyThePagesGuides) {
  AddGuide(QStringLiteral("orders"), {"Amount"}, {"Amount"}, true);
  AddGuide(QStringLiteral("items"), {"Qty"}, {"Qty"}, true);
  for (const char* name : {"ordersSource", "itemsSource", "goneSource"}) {
    auto row = std::make_unique<TDsgItem>();
    row->DataSourceName = QString::fromLatin1(name);
    Dsg.push_back(std::move(row));
  }
  Run();
  const QStringList texts = Texts();
  EXPECT_TRUE(InOrder(texts, {"Data Source Guides", "AutoCreate", "DataSource Name", "ordersSource", "Field Name",
                              "Amount", "ordersAmountVar", "AutoCreate", "DataSource Name", "itemsSource", "Qty",
                              "itemsQtyVar", "Total Variables"}));
  EXPECT_EQ(texts.count(QStringLiteral("DataSource Name")), 2);
  EXPECT_FALSE(texts.contains(QStringLiteral("goneSource")));
  // Autocreate on: the guide makes its variables itself, so no undefined fields are listed.
  EXPECT_FALSE(texts.contains(QStringLiteral("Fields Not defined as QEL Vars:")));
}

TEST_F(DataControlPrintTest, GuideWithoutAutocreateListsItsUndefinedFields) {
  TWmrDSGuide* guide = AddGuide(QStringLiteral("orders"), {"A", "B", "C"}, {"A"}, false);
  auto* level = NewComponent<TWmrLevel>(Form());
  level->SetName(QStringLiteral("Detaillevel"));
  level->SetParent(Page);
  Page->Detail()->SetUpdatelevel(level);
  guide->SetUpdateLevel(level);
  Run();
  const QStringList texts = Texts();
  EXPECT_FALSE(texts.contains(QStringLiteral("AutoCreate")));
  EXPECT_TRUE(InOrder(texts, {"DataSource Name", "ordersSource", "Update Level", "Detaillevel",
                              "Used", "Field Name", "Variable Name", "A", "ordersAVar",
                              "Fields Not defined as QEL Vars:", "B   C"}));
  EXPECT_FALSE(texts.contains(QStringLiteral("ordersBVar")));
}

TEST_F(DataControlPrintTest, FieldNamesWithBlanksAreQuotedInTheUndefinedList) {
  AddGuide(QStringLiteral("orders"), {"Unit Price", "Qty"}, {}, false);
  Run();
  EXPECT_TRUE(Texts().contains(QStringLiteral("\"Unit Price\"   Qty")));
}

// The variable sections: a row per entry in the list's order, used rows bold.
TEST_F(DataControlPrintTest, VariableSectionsListTheirRowsBoldWhenUsed) {
  auto total = std::make_unique<TTotalItem>();
  total->TotalName = QStringLiteral("TotalOfPrice");
  total->TotalVarName = QStringLiteral("PriceVar");
  total->TotalLevelName = QStringLiteral("Detaillevel");
  total->Used = true;
  total->LevelMatch = false;
  Totals.push_back(std::move(total));
  for (const char* name : {"TaxVar", "NoteVar"}) {
    auto expr = std::make_unique<TExprItem>();
    expr->ExprName = QString::fromLatin1(name);
    expr->ExprTypeName = QStringLiteral("Currency");
    expr->ExprLevelName = QStringLiteral("Fill in UpdateLevel.");
    expr->ExprEventName = QStringLiteral("GetTax");
    expr->Used = expr->ExprName == QStringLiteral("TaxVar");
    Expr.push_back(std::move(expr));
  }
  auto db = std::make_unique<TDBItem>();
  db->DBName = QStringLiteral("DBCity");
  db->DataSourceName = QStringLiteral("customersSource");
  db->DataField = QStringLiteral("City");
  db->LevelName = QStringLiteral("Detaillevel");
  DB.push_back(std::move(db));
  Run();
  EXPECT_TRUE(InOrder(Texts(), {"Total Variables", "Used", "TotaLVar Name", "Target Var Name", "Update Level",
                                "Levels Match?", "TotalOfPrice", "PriceVar", "Detaillevel", "Expression Variables",
                                "Used", "Variable Name", "Type", "Update Level", "Event", "TaxVar", "Currency",
                                "Fill in UpdateLevel.", "GetTax", "NoteVar", "Database Variables", "Used",
                                "Variable Name", "DataSource", "DataField", "Update Level", "Levels Match?", "DBCity",
                                "customersSource", "City", "Detaillevel"}));
  EXPECT_EQ(WeightOf(QStringLiteral("TotalOfPrice")), 700);
  EXPECT_EQ(WeightOf(QStringLiteral("TaxVar")), 700);
  EXPECT_EQ(WeightOf(QStringLiteral("NoteVar")), 400);
  EXPECT_EQ(WeightOf(QStringLiteral("DBCity")), 400);
}

// More rows than a page holds: the section's headings repeat at the top of the next page.
TEST_F(DataControlPrintTest, LongSectionRepeatsItsHeadings) {
  for (int i = 0; i < 90; ++i) {
    auto expr = std::make_unique<TExprItem>();
    expr->ExprName = QStringLiteral("Expr%1").arg(i);
    Expr.push_back(std::move(expr));
  }
  Run();
  const std::vector<QStringList> pages = PageTexts();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(InOrder(pages[1], {"Page 2", "Used", "Variable Name", "Type", "Update Level", "Event", "Expr"}) ||
              InOrder(pages[1], {"Used", "Variable Name", "Type"}))
      << pages[1].join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(InOrder(Texts(), {"Expr0", "Expr89", "Database Variables"}));
}

// What the run raises reaches the caller, after the form and its lists are gone.
TEST_F(DataControlPrintTest, FailureOfTheRunPassesToTheCaller) {
  AddGuide(QStringLiteral("orders"), {"A"}, {"A"}, false);
  CustomPreview = [](TWmrPage*) { throw Exception(QStringLiteral("No preview today")); };
  const Integer owned = Application()->ComponentCount();
  EXPECT_THROW(RunVReport(Page, Dsg, Expr, Totals, DB), Exception);
  EXPECT_EQ(Application()->ComponentCount(), owned);
  // The next print works again.
  CustomPreview = TakingPreview();
  Run();
  EXPECT_TRUE(Texts().contains(QStringLiteral("ordersAVar")));
}

// A variable deleted while the report generates is not read afterwards.
TEST_F(DataControlPrintTest, VariableDeletedWhileGeneratingIsNotRead) {
  AddGuide(QStringLiteral("orders"), {"A", "B", "C"}, {"A", "B", "C"}, false);
  for (int delay : {1, 2, 4, 6, 8, 12}) {
    SCOPED_TRACE(delay);
    AfterMessages(delay, [this] {
      if (TComponent* c = Form()->FindComponent(QStringLiteral("ordersBVar"))) TComponentDeleter()(c);
    });
    File.reset();
    Run();
    DrainAfterMessages();
    EXPECT_TRUE(Texts().contains(QStringLiteral("Database Variables")));
    // Put it back for the next delay.
    if (!Form()->FindComponent(QStringLiteral("ordersBVar"))) {
      auto* var = NewComponent<TWmrDBVar>(Form());
      var->SetName(QStringLiteral("ordersBVar"));
      var->SetParent(Page);
      var->SetId(vidAutoDataVar);
      var->SetDataSource(dynamic_cast<TDataSource*>(Form()->FindComponent(QStringLiteral("ordersSource"))));
      var->SetDataField(QStringLiteral("B"));
    }
  }
}

} // namespace
} // namespace qel::test
