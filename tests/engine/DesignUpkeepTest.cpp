// The page's design-time upkeep: automatic variables made once, a guide for every data source the
// band manager reports unless excluded, guides and automatic database variables that lost their
// data removed, inherited ones kept.
#include "tests/engine/EngineTestSupport.h"

#include "data/WmrVarKinds.h"
#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/db/DbMemory.h"

namespace qel::test {
namespace {

// Answers the page as the band manager does: the form's data sources into the page's lists.
class TFakeBandManager : public TComponent {
  QEL_CLASS(TFakeBandManager, TComponent)
public:
  explicit TFakeBandManager(TComponent* owner) : TComponent(owner) {}
  // Set by the fixture before the page gets to know the manager, because the handler below reads
  // it without a check.
  TWmrPage* Page = nullptr;
  int SetLists = 0;
  int UpdateVars = 0;
  int Changed = 0;

protected:
  // Adds to both lists in step, so that a source and its name share an index. It does not clear
  // them first: the page has to empty them before asking, or sources would appear twice.
  void WMSetDataLists(TMessage&) {
    ++SetLists;
    TComponent* form = Page->Owner();
    // The form's component order becomes the order of the list, and so the order in which guides
    // are made.
    for (Integer i = 0; i < form->ComponentCount(); ++i)
      if (auto* source = dynamic_cast<TDataSource*>(form->Components(i))) {
        Page->FullDSList().push_back(source);
        Page->FullDSNames()->Add(source->Name());
      }
  }
  // This request and the next are just counted, which is enough to show that the page sent them.
  void WMUpdateVars(TMessage&) { ++UpdateVars; }
  void WMVarChanged(TMessage&) { ++Changed; }
};

} // namespace

// Ties the message numbers to the handlers; without these entries the counters would stay at zero.
// It stands between two unnamed namespaces, at the level of qel::test.
QEL_DEFINE_CLASS(TFakeBandManager, c) {
  c.Message(WM_WMRSETDATALISTS, &TFakeBandManager::WMSetDataLists);
  c.Message(WM_WMRDATAUPDATEVARS, &TFakeBandManager::WMUpdateVars);
  c.Message(WM_WMRVARCHANGED, &TFakeBandManager::WMVarChanged);
}

namespace {

class UpkeepTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Report = DropDesignedReport();
    Page = Report->Page();
    ASSERT_NE(Page, nullptr);
    // Made without an owner, so the manager is not among the form's components and is freed by
    // this pointer.
    Manager.reset(NewComponent<TFakeBandManager>(nullptr));
    Manager->Page = Page;
    // Comes last, since the page may send to the manager from here on and the manager then needs
    // its own page pointer.
    Page->SetPageManager(Manager.get());
  }
  void TearDown() override {
    // The page outlives the manager, so the link is cut first; otherwise the teardown of the form
    // could send to a freed object.
    Page->SetPageManager(nullptr);
    Manager.reset();
    EngineTest::TearDown();
    ProcessPostedMessages();
  }
  TDataSource* AddSource(const QString& name, bool withData = true) {
    auto* source = NewComponent<TDataSource>(Form());
    source->SetName(name);
    // With data, a dataset named after the source is made too, such as OrdersData for Orders.
    // Without one, the upkeep treats the source as having lost its data.
    if (withData) {
      auto* data = NewComponent<TQelMemDataSet>(Form());
      data->SetName(name + QStringLiteral("Data"));
      source->SetDataSet(data);
    }
    return source;
  }
  std::vector<TWmrDataSourceGuide*> Guides() const {
    std::vector<TWmrDataSourceGuide*> guides;
    // The list can be null as long as the page has no guide, which counts as empty here.
    if (Page->DataSourceList())
      for (TControl* c : *Page->DataSourceList())
        if (auto* g = dynamic_cast<TWmrDataSourceGuide*>(c)) guides.push_back(g);
    return guides;
  }
  TWmrDBVar* AutoDBVar(TDataSource* source, const QString& name) {
    auto* var = NewComponent<TWmrDBVar>(Form());
    var->SetName(name);
    var->SetParent(Page);
    var->SetDataSource(source);
    // The identifier and the flag together mark a variable as automatic. A variable without them
    // is left alone when its source goes.
    var->SetId(vidAutoDataVar);
    var->SetAutoVar(true);
    return var;
  }
  Integer CountOf(TWmrVarId id) const {
    Integer n = 0;
    if (Page->VarList())
      for (TControl* c : *Page->VarList())
        if (auto* v = dynamic_cast<TWmrVar*>(c); v && v->Id() == id) ++n;
    return n;
  }

  TWmrReport* Report = nullptr;
  TWmrPage* Page = nullptr;
  TComponentPtr<TFakeBandManager> Manager;
};

TEST_F(UpkeepTest, TheAutomaticVariablesAreMadeOnce) {
  Page->UpdateVarList();
  Page->UpdateVarList();
  EXPECT_EQ(CountOf(vidDateTimeVar), 1);
  EXPECT_EQ(CountOf(vidPageVar), 1);
  auto* date = dynamic_cast<TWmrDateTimeVar*>(Form()->FindComponent(QStringLiteral("svarDateTime")));
  auto* number = dynamic_cast<TWmrPageVar*>(Form()->FindComponent(QStringLiteral("svarPage")));
  ASSERT_NE(date, nullptr);
  ASSERT_NE(number, nullptr);
  EXPECT_TRUE(date->AutoVar());
  EXPECT_TRUE(number->AutoVar());
  EXPECT_EQ(number->UpdateLevel(), Page->PageHead()->Updatelevel());
  // The manager is told after each of the two runs, although the second one made nothing new.
  EXPECT_EQ(Manager->UpdateVars, 2);
}

TEST_F(UpkeepTest, ATakenNameGivesTheNextFreeOne) {
  // A component of another class holds the name. The upkeep must not take it for its own page
  // variable, but make one under the next free name.
  auto* other = NewComponent<TWmrLevel>(Form());
  other->SetName(QStringLiteral("svarPage"));
  Page->UpdateVarList();
  EXPECT_NE(Form()->FindComponent(QStringLiteral("svarPage1")), nullptr);
}

TEST_F(UpkeepTest, APageWithoutAPageHeaderStillGetsItsVariables) {
  // The page variable takes its level from the page header and a guide takes its level from the
  // detail band. With both bands gone they are still made, and their levels stay null.
  Page->PageHead()->SafeDelete();
  Page->Detail()->SafeDelete();
  ASSERT_EQ(Page->PageHead(), nullptr);
  AddSource(QStringLiteral("Orders"));
  Page->UpdateVarList();
  auto* number = dynamic_cast<TWmrPageVar*>(Form()->FindComponent(QStringLiteral("svarPage")));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->UpdateLevel(), nullptr);
  ASSERT_EQ(Guides().size(), 1u);
  EXPECT_EQ(Guides()[0]->UpdateLevel(), nullptr);
}

TEST_F(UpkeepTest, EveryDataSourceGetsOneGuideAtTheDetailLevel) {
  TDataSource* orders = AddSource(QStringLiteral("Orders"));
  TDataSource* lines = AddSource(QStringLiteral("Lines"));
  Page->UpdateVarList();
  Page->UpdateVarList();
  const auto guides = Guides();
  ASSERT_EQ(guides.size(), 2u);
  EXPECT_EQ(guides[0]->DataSource(), orders);
  EXPECT_EQ(guides[1]->DataSource(), lines);
  // The first guide gets the plain name and the second a number starting at 1.
  EXPECT_EQ(guides[0]->Name(), QStringLiteral("DataSourceGuide"));
  EXPECT_EQ(guides[1]->Name(), QStringLiteral("DataSourceGuide1"));
  EXPECT_EQ(guides[0]->UpdateLevel(), Page->Detail()->Updatelevel());
  // The lookup goes by the name of the data source, not of the guide, and ignores case. An unknown
  // name gives null.
  EXPECT_EQ(Page->GetDataSourceGuide(QStringLiteral("LINES")), guides[1]);
  EXPECT_EQ(Page->GetDataSourceGuide(QStringLiteral("Nothing")), nullptr);
}

TEST_F(UpkeepTest, AnExcludedDataSourceGetsAGuideOnlyOnceAllowed) {
  AddSource(QStringLiteral("Orders"));
  // Written in lower case on purpose: the exclusion has to match Orders whatever the case.
  Page->NoDsgList()->Add(QStringLiteral("orders"));
  Page->UpdateVarList();
  EXPECT_TRUE(Guides().empty());
  Page->NoDsgList()->Clear();
  Page->UpdateVarList();
  EXPECT_EQ(Guides().size(), 1u);
}

struct GuideRow {
  const char* Name;
  bool Inherited;
  bool Stays;
};

// The two rows differ only in whether the guide counts as inherited. One from an ancestor form is
// kept, since it belongs to that form.
const GuideRow GuideRows[] = {{"Own", false, false}, {"Inherited", true, true}};

class GuideWithoutSourceTest : public UpkeepTest, public ::testing::WithParamInterface<GuideRow> {};

TEST_P(GuideWithoutSourceTest, RemovedUnlessInherited) {
  AddSource(QStringLiteral("Orders"));
  Page->UpdateVarList();
  ASSERT_EQ(Guides().size(), 1u);
  TWmrDataSourceGuide* guide = Guides()[0];
  // Orders is still on the form, so without this exclusion the upkeep would make a new guide for
  // it and the count would be 1 even after the removal.
  Page->NoDsgList()->Add(QStringLiteral("Orders"));
  guide->SetDataSource(nullptr);
  guide->SetAncestor(GetParam().Inherited);
  Page->UpdateVarList();
  EXPECT_EQ(Guides().size(), GetParam().Stays ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Upkeep, GuideWithoutSourceTest, ::testing::ValuesIn(GuideRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UpkeepTest, AGoneDataSourceTakesItsAutomaticVariablesOnly) {
  TDataSource* orders = AddSource(QStringLiteral("Orders"));
  // A source that exists but has no dataset counts as lost in the same way as a freed one.
  TDataSource* empty = AddSource(QStringLiteral("Empty"), false);
  AutoDBVar(orders, QStringLiteral("OrdersId"));
  AutoDBVar(empty, QStringLiteral("EmptyId"));
  TWmrDBVar* kept = AutoDBVar(orders, QStringLiteral("KeptId"));
  kept->SetAncestor(true);
  // This variable gets neither the automatic identifier nor the flag, so it has to stay even
  // though its source is freed.
  auto* manual = NewComponent<TWmrDBVar>(Form());
  manual->SetName(QStringLiteral("ManualId"));
  manual->SetParent(Page);
  manual->SetDataSource(orders);
  orders->Free();
  Page->UpdateVarList();
  // Looked up by name, because the variables may be freed by now and pointers to them could not be
  // used.
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("OrdersId")), nullptr);
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("EmptyId")), nullptr) << "a data source without a dataset";
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("KeptId")), kept);
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("ManualId")), manual);
}

TEST_F(UpkeepTest, WithoutABandManagerNoGuidesAreMade) {
  Page->SetPageManager(nullptr);
  AddSource(QStringLiteral("Orders"));
  Page->UpdateVarList();
  // Nobody answers the request for data sources, so the list stays empty and no guide is made
  // although Orders exists. The page's own variables do not depend on the manager.
  EXPECT_TRUE(Page->FullDSList().empty());
  EXPECT_TRUE(Guides().empty());
  EXPECT_EQ(CountOf(vidPageVar), 1);
}

TEST_F(UpkeepTest, ListsKeptWhileRefreshingIsOff) {
  AddSource(QStringLiteral("Orders"));
  Page->UpdateDataLists();
  ASSERT_EQ(Page->FullDSList().size(), 1u);
  Page->SetLetUpdateDataList(false);
  AddSource(QStringLiteral("Lines"));
  Page->UpdateDataLists();
  // While refreshing is off the manager is not even asked: the list still holds one source and the
  // request count stays at 1.
  EXPECT_EQ(Page->FullDSList().size(), 1u);
  EXPECT_EQ(Manager->SetLists, 1);
  Page->SetLetUpdateDataList(true);
  Page->UpdateDataLists();
  // The answer is 2 and not 1 + 2 = 3, so the old entries were cleared before the manager added
  // both sources again.
  EXPECT_EQ(Page->FullDSList().size(), 2u);
  // The marker for a running update has to be off again afterwards, or later updates could take
  // themselves for nested ones.
  EXPECT_FALSE(Page->InUpdateDataLists());
}

TEST_F(UpkeepTest, ARemovedDataSourceLeavesTheFullList) {
  TDataSource* orders = AddSource(QStringLiteral("Orders"));
  Page->UpdateDataLists();
  ASSERT_EQ(Page->FullDSList().size(), 1u);
  orders->Free();
  // The page drops the source when it is freed, without another update. The name goes with it,
  // which keeps both lists in step and leaves no pointer to a freed object.
  EXPECT_TRUE(Page->FullDSList().empty());
  EXPECT_EQ(Page->FullDSNames()->Count(), 0);
  EXPECT_EQ(Page->GetDataSourceGuide(QStringLiteral("Orders")), nullptr);
}

TEST_F(UpkeepTest, APostedRequestRunsLaterAndChangesAreSent) {
  Page->PostUpdateVarlist();
  // Posting alone makes nothing; the variables appear once the queue is run.
  EXPECT_EQ(CountOf(vidPageVar), 0);
  ProcessPostedMessages();
  EXPECT_EQ(CountOf(vidPageVar), 1);
  const int before = Manager->Changed;
  Page->VarChanged();
  // A change is sent at once, so the count rises without running the queue. It is compared with
  // the earlier value because the upkeep may have sent changes of its own.
  EXPECT_EQ(Manager->Changed, before + 1);
}

} // namespace
} // namespace qel::test
