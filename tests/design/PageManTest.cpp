// The band manager: its commands on a designed page, popups, selection and messages.
#include "design/PageMan.h"

#include "design/BandTree.h"
#include "platform/ide/Dialogs.h"
#include "platform/ide/DragDrop.h"
#include "platform/ide/FormDesigner.h"
#include "tests/design/DesignTestSupport.h"

namespace qel::test {
namespace {

// Page and manager know each other here, and message boxes are answered by the scripted dialogs.
// Most tests work as a user would: select a row, open the menu, click an entry, then look up the
// result by its generated name.
class PageManTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    FPage = MakeDesignPage();
    Designer = std::make_unique<TFormDesigner>(Form());
    Dialogs = std::make_unique<TScriptedDialogs>();
    Manager.reset(NewComponent<TWmrPageManager>(nullptr));
    Manager->SetPage(FPage);
    Manager->SetPageDesigner(Designer.get());
    FPage->SetPageManager(Manager.get());
    // Fills the lists once, so a test can select the page's main bands straight away.
    Manager->UpdateLists();
  }
  void TearDown() override {
    // Released in reverse order of creation, so the manager never outlives the designer it points
    // to.
    Manager.reset();
    Dialogs.reset();
    Designer.reset();
    DesignTest::TearDown();
  }

  TWmrGrouppage* Page() const { return FPage; }
  // Moves the current row only; it does not run the list's click handler. A band without a row
  // gives index -1, which leaves no row selected.
  void Select(TWmrBand* band) { Manager->BandList->SetItemIndex(Manager->BandList->IndexOfObject(band)); }
  // Gives nullptr both when no component has the name and when the one found is not a band, so
  // tests can use it to check for absence too.
  TWmrBand* Named(const QString& name) const { return dynamic_cast<TWmrBand*>(Form()->FindComponent(name)); }
  // The names in display order, top to bottom. It relies on each row carrying its band as the row
  // object.
  QStringList BandRows() const {
    QStringList rows;
    for (Integer i = 0; i < Manager->BandList->Count(); ++i)
      rows << static_cast<TComponent*>(dynamic_cast<TWmrBand*>(Manager->BandList->Object(i)))->Name();
    return rows;
  }
  // Opening the menu is what sets the entries' enabled state and fills the data-source submenu for
  // the current row, so it must follow Select and precede any look at the entries.
  void Popup() { Manager->BandListPopup->Popup(); }
  // Opens the entry's menu for the current row (which enables its entries), then clicks it.
  void Choose(TMenuItem* item) {
    // Entries may sit in submenus, so the climb to the topmost item tells which of the two popups
    // owns this one. Anything not under the band popup counts as a group entry.
    TMenuItem* root = item;
    while (root->Parent()) root = root->Parent();
    (root == Manager->BandListPopup->Items() ? Manager->BandListPopup : Manager->GroupListPopup)->Popup();
    item->Click();
  }

  TWmrGrouppage* FPage = nullptr;
  std::unique_ptr<TFormDesigner> Designer;
  std::unique_ptr<TScriptedDialogs> Dialogs;
  TComponentPtr<TWmrPageManager> Manager;
};

// ---- adding bands --------------------------------------------------------------------------------

TEST_F(PageManTest, TwoSubBandsBelowTheDetailBandShareItsLevelInOrder) {
  for (int i = 0; i < 2; ++i) {
    // The detail band is selected again on each pass because the band just added has become the
    // current row; otherwise the second command would apply to the first sub band.
    Select(Page()->Detail());
    Choose(Manager->Below1);
  }
  TWmrBand* first = Named(QStringLiteral("DetailSub"));
  TWmrBand* second = Named(QStringLiteral("DetailSub1"));
  ASSERT_TRUE(first && second);
  // The second sub band lands after the first, not directly below Detail, so repeated commands
  // keep the order in which they were given.
  EXPECT_EQ(BandRows(), (QStringList{"Head", "PageHead", "Detail", "DetailSub", "DetailSub1", "PageFoot", "Foot"}));
  for (TWmrBand* b : {first, second}) {
    SCOPED_TRACE(b->Name().toStdString());
    EXPECT_EQ(b->Band(), Page()->Detail());
    EXPECT_EQ(b->Updatelevel(), Page()->Detail()->Updatelevel());
    EXPECT_FALSE(static_cast<TWmrSubBand*>(b)->Above());
    EXPECT_EQ(b->BandName(), b->Name());
    EXPECT_EQ(b->Height(), 20);
  }
  // The last one made is the current row and the designer's selection.
  EXPECT_EQ(Manager->BandList->ItemIndex(), Manager->BandList->IndexOfObject(second));
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{second}));
}

TEST_F(PageManTest, DataBandsWithoutDataSourceGetLevelsOfTheirOwn) {
  for (int i = 0; i < 2; ++i) {
    // Without this the second pass would start from the new band Data and nest the next one inside
    // it.
    Select(Page()->Detail());
    Manager->BandListPopup->Popup();
    ASSERT_GE(Manager->AddDataBand1->Count(), 1);
    // The first entry is the one without a data source and carries tag 0; entries for guides
    // follow, as the next test shows with tag 1.
    TMenuItem* none = Manager->AddDataBand1->Items(0);
    EXPECT_EQ(none->Caption(), QStringLiteral("No DataSource"));
    EXPECT_EQ(none->Tag(), 0);
    none->Click();
  }
  struct Case {
    const char* Band;
    const char* Level;
  };
  // Taken after both bands exist, so one snapshot serves both cases.
  const std::vector<TBandTreeRow> rows = WmrBandTree(*Page(), 14);
  for (const Case& c : {Case{"Data", "DataLevel"}, Case{"Data1", "Data1Level"}}) {
    SCOPED_TRACE(c.Band);
    TWmrBand* band = Named(QString::fromLatin1(c.Band));
    ASSERT_NE(band, nullptr);
    ASSERT_NE(band->Updatelevel(), nullptr);
    EXPECT_EQ(band->Updatelevel()->Name(), QString::fromLatin1(c.Level));
    EXPECT_FALSE(band->Updatelevel()->IsHeader());
    for (const TBandTreeRow& row : rows)
      if (row.Band == band) EXPECT_EQ(row.ColumnText, QStringLiteral("Fill in DataSource."));
  }
  EXPECT_EQ(Designer->ModifiedCount() > 0, true);
}

TEST_F(PageManTest, DataBandOfAGuideTakesItsDataSourceAndTheGuide) {
  auto* source = NewComponent<TDataSource>(Form());
  source->SetName(QStringLiteral("Orders"));
  auto* guide = NewComponent<TWmrDataSourceGuide>(Form());
  guide->SetParent(Page());
  guide->SetDataSource(source);
  // The guide starts at the detail band's level. Choosing its entry has to move it to the new
  // band's level, or the row would be reported as a mismatch.
  guide->SetUpdateLevel(Page()->Detail()->Updatelevel());
  Select(Page()->Detail());
  Popup();
  // One entry without a data source plus one for the only guide on the page.
  ASSERT_EQ(Manager->AddDataBand1->Count(), 2);
  TMenuItem* entry = Manager->AddDataBand1->Items(1);
  EXPECT_EQ(entry->Caption(), QStringLiteral("Orders"));
  EXPECT_EQ(entry->Tag(), 1);
  entry->Click();
  auto* band = dynamic_cast<TWmrSubDataBand*>(Named(QStringLiteral("Data")));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->DataSource(), source);
  EXPECT_EQ(guide->UpdateLevel(), band->Updatelevel());
  for (const TBandTreeRow& row : WmrBandTree(*Page(), 14))
    if (row.Band == band) {
      EXPECT_EQ(row.ColumnText, QStringLiteral("Orders"));
      EXPECT_FALSE(row.Mismatch);
    }
}

TEST_F(PageManTest, HeaderAndFooterOfADataBand) {
  Select(Page()->Detail());
  Popup();
  Manager->AddDataBand1->Items(0)->Click();
  TWmrBand* data = Named(QStringLiteral("Data"));
  // Selects the data band explicitly, since head and foot entries are enabled only for a sub-data
  // band that still lacks that part.
  Select(data);
  Popup();
  Choose(Manager->DataHeader1);
  TWmrBand* head = Named(QStringLiteral("DataHeader"));
  ASSERT_NE(head, nullptr);
  EXPECT_NE(dynamic_cast<TWmrDataHeadBand*>(head), nullptr);
  EXPECT_EQ(head->Band(), data);
  ASSERT_NE(head->Updatelevel(), nullptr);
  EXPECT_EQ(head->Updatelevel()->Name(), QStringLiteral("DataHeaderLevel"));
  // Head and foot band each get a level of their own; IsHeader is what tells them apart, true for
  // the head and false for the foot.
  EXPECT_TRUE(head->Updatelevel()->IsHeader());
  Select(data);
  Popup();
  // A data band takes one head and one foot. With the head in place its entry is off while the
  // foot's stays on; after the foot is added both are off.
  EXPECT_FALSE(Manager->DataHeader1->Enabled());
  EXPECT_TRUE(Manager->DataFooter1->Enabled());
  Choose(Manager->DataFooter1);
  TWmrBand* foot = Named(QStringLiteral("DataFooter"));
  ASSERT_NE(dynamic_cast<TWmrDataFootBand*>(foot), nullptr);
  EXPECT_FALSE(foot->Updatelevel()->IsHeader());
  Select(data);
  Popup();
  EXPECT_FALSE(Manager->DataHeader1->Enabled());
  EXPECT_FALSE(Manager->DataFooter1->Enabled());
}

TEST_F(PageManTest, OverlaysPrintFirstAndLast) {
  // Overlays hang on no other band, so no row has to be selected first. Both commands draw on the
  // same base name, hence OverlayBand and OverlayBand1, and differ in the First flag.
  Choose(Manager->PrintFirst1);
  Choose(Manager->PrintLast1);
  auto* first = dynamic_cast<TWmrOverlayBand*>(Named(QStringLiteral("OverlayBand")));
  auto* last = dynamic_cast<TWmrOverlayBand*>(Named(QStringLiteral("OverlayBand1")));
  ASSERT_TRUE(first && last);
  EXPECT_TRUE(first->First());
  EXPECT_FALSE(last->First());
  EXPECT_EQ(first->Updatelevel()->Name(), QStringLiteral("OverlayBandLevel"));
  EXPECT_EQ(first->Band(), nullptr);
}

// ---- deleting bands ------------------------------------------------------------------------------

class PageManDeleteTest : public PageManTest {
protected:
  // A sub-data band with a head band, a foot band, a sub band and a nested sub-data band.
  TWmrBand* MakeFamily() {
    // Builds the family through the menu commands, so names and levels are those the manager
    // assigns. The data band is selected again before each step because every added band becomes
    // the current row.
    Select(Page()->Detail());
    Popup();
    Manager->AddDataBand1->Items(0)->Click();
    TWmrBand* data = Named(QStringLiteral("Data"));
    Select(data);
    Popup();
    Choose(Manager->DataHeader1);
    Select(data);
    Popup();
    Choose(Manager->DataFooter1);
    Select(data);
    Choose(Manager->Below1);
    Select(data);
    Popup();
    Manager->AddDataBand1->Items(0)->Click();
    // The nested band gets a sub band too, which puts a band two steps below the one the tests
    // delete.
    Select(Named(QStringLiteral("Data1")));
    Choose(Manager->Below1);
    return data;
  }
  // Keeps the order of the names passed in, so a complete family compares equal to the list itself
  // and a fully deleted one to an empty list.
  QStringList Remaining(const QStringList& names) const {
    QStringList left;
    for (const QString& n : names)
      if (Form()->FindComponent(n)) left << n;
    return left;
  }
  // DataSub and Data1Sub have no level entry because a sub band shares the level of the band it
  // belongs to; the other four bands each bring their own, which makes ten names.
  const QStringList Family{"Data",        "DataLevel",   "DataHeader",      "DataHeaderLevel",
                           "DataFooter",  "DataFooterLevel", "DataSub",     "Data1",
                           "Data1Level",  "Data1Sub"};
};

TEST_F(PageManDeleteTest, CascadeAfterOneConfirmation) {
  TWmrBand* data = MakeFamily();
  // Makes sure the whole family was there, so the empty result further down really comes from the
  // deletion.
  ASSERT_EQ(Remaining(Family), Family);
  // The answer has to be in place before the command, because the question is asked and answered
  // within the click.
  Dialogs->Answer(IDYES);
  Select(data);
  Choose(Manager->Delete1);
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Text, QString::fromLatin1(WmrConfirmDeleteText));
  EXPECT_EQ(Dialogs->Messages()[0].Caption, QStringLiteral("Confirm Delete"));
  EXPECT_EQ(Remaining(Family), QStringList());
  EXPECT_EQ(BandRows(), (QStringList{"Head", "PageHead", "Detail", "PageFoot", "Foot"}));
  // The page drops a band list with its last band: the result is a null pointer, not an empty
  // list.
  EXPECT_EQ(Page()->SubDataBands(), nullptr);
  EXPECT_EQ(Page()->DataHFBands(), nullptr);
  EXPECT_EQ(Page()->SubBands(), nullptr);
}

TEST_F(PageManDeleteTest, AnsweringNoOrAnAncestorBandChangesNothing) {
  struct Case {
    const char* Name;
    bool Ancestor;
    QString Message;
  };
  for (const Case& c : {Case{"answer No", false, QString::fromLatin1(WmrConfirmDeleteText)},
                        Case{"ancestor band", true, QString::fromLatin1(WmrAncestorNoDelete)}}) {
    SCOPED_TRACE(c.Name);
    TWmrBand* data = Named(QStringLiteral("Data"));
    // Neither case may delete anything, so the second one finds the family of the first and reuses
    // it.
    if (!data) data = MakeFamily();
    data->SetAncestor(c.Ancestor);
    // Clears the message of the previous case, so that a count of one refers to this case alone.
    Dialogs->ClearLog();
    Dialogs->Answer(IDNO);
    Select(data);
    Choose(Manager->Delete1);
    ASSERT_EQ(Dialogs->Messages().size(), 1u);
    EXPECT_EQ(Dialogs->Messages()[0].Text, c.Message);
    EXPECT_EQ(Remaining(Family), Family);
    // Takes the flag back, so the ancestor state does not reach beyond its own case.
    data->SetAncestor(false);
  }
}

TEST_F(PageManDeleteTest, ABandWithoutChildrenGoesWithoutAQuestion) {
  Choose(Manager->PrintFirst1);
  TWmrBand* overlay = Named(QStringLiteral("OverlayBand"));
  Select(overlay);
  Choose(Manager->Delete1);
  // The question is asked for the sake of dependent bands. The overlay has none, so it goes at
  // once, and its level goes with it.
  EXPECT_TRUE(Dialogs->Messages().empty());
  EXPECT_EQ(Remaining({"OverlayBand", "OverlayBandLevel"}), QStringList());
  // The page is selected while the band goes.
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Page()}));
}

// ---- moving bands --------------------------------------------------------------------------------

TEST_F(PageManTest, LoneSubBandAboveMovesBelowAndBack) {
  Select(Page()->Detail());
  Choose(Manager->Above1);
  auto* sub = dynamic_cast<TWmrSubBand*>(Named(QStringLiteral("DetailSub")));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(BandRows(), (QStringList{"Head", "PageHead", "DetailSub", "Detail", "PageFoot", "Foot"}));
  Select(sub);
  Choose(Manager->MoveDown1);
  // For a lone sub band a move down changes its side of the same parent, from above to below; it
  // does not pass on to the next band.
  EXPECT_FALSE(sub->Above());
  EXPECT_EQ(BandRows(), (QStringList{"Head", "PageHead", "Detail", "DetailSub", "PageFoot", "Foot"}));
  Select(sub);
  Choose(Manager->MoveUp1);
  EXPECT_TRUE(sub->Above());
  EXPECT_EQ(BandRows(), (QStringList{"Head", "PageHead", "DetailSub", "Detail", "PageFoot", "Foot"}));
}

TEST_F(PageManTest, SubBandsSwapPlacesOnTheirSide) {
  for (int i = 0; i < 2; ++i) {
    Select(Page()->Detail());
    Choose(Manager->Below1);
  }
  Select(Named(QStringLiteral("DetailSub1")));
  Choose(Manager->MoveUp1);
  // With two sub bands on the same side a move up swaps them, and DetailSub1 stays below Detail.
  EXPECT_EQ(BandRows(), (QStringList{"Head", "PageHead", "Detail", "DetailSub1", "DetailSub", "PageFoot", "Foot"}));
}

// One row of the move table. Name becomes the suffix of the test's name; a null Target stands for
// a drag over no band.
struct MoveCase {
  const char* Name;
  const char* Band;
  const char* Target;
  bool Valid;
};

class ValidMoveTest : public PageManTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ValidMoveTest, Table) {
  // Detail with sub band S1 and sub-data band D1; D1 has sub band S2, head band H and sub-data
  // band D2; an overlay O.
  auto* s1 = MakeBand<TWmrSubBand>(Page(), QStringLiteral("S1"), Page()->Detail());
  auto* d1 = MakeBand<TWmrSubDataBand>(Page(), QStringLiteral("D1"), Page()->Detail());
  MakeBand<TWmrSubBand>(Page(), QStringLiteral("S2"), d1);
  MakeBand<TWmrDataHeadBand>(Page(), QStringLiteral("H"), d1);
  MakeBand<TWmrSubDataBand>(Page(), QStringLiteral("D2"), d1);
  MakeBand<TWmrOverlayBand>(Page(), QStringLiteral("O"));
  (void)s1;
  // Turns the table's names into bands at run time, as the parameters are made before any page
  // exists. A null name becomes a null band.
  auto find = [this](const char* name) -> TWmrBand* {
    if (!name) return nullptr;
    if (QString::fromLatin1(name) == QStringLiteral("PageFoot")) return Page()->PageFoot();
    return Named(QString::fromLatin1(name));
  };
  // ValidMove is static and works on the bands alone, so the lists need no update after the bands
  // are made.
  EXPECT_EQ(TWmrPageManager::ValidMove(find(GetParam().Band), find(GetParam().Target)), GetParam().Valid);
}

// A sub band may go to main, data and head bands but not onto another sub band. A data band may be
// dropped on a sub band but not on the page footer. Overlays, main bands and head bands stay put.
// D1 onto D2 is refused because D2 hangs on D1, and the move would close a loop.
INSTANTIATE_TEST_SUITE_P(
    Bands, ValidMoveTest,
    ::testing::Values(MoveCase{"SubBandOntoSubBand", "S1", "S2", false},
                      MoveCase{"SubBandOntoDataBand", "S1", "D2", true},
                      MoveCase{"SubBandOntoHeadBand", "S1", "H", true},
                      MoveCase{"DataBandOntoSubBand", "D2", "S1", true},
                      MoveCase{"DataBandOntoMainBand", "D2", "Head", true},
                      MoveCase{"AnythingOntoAnOverlay", "D2", "O", false},
                      MoveCase{"OverlayAnywhere", "O", "Detail", false},
                      MoveCase{"MainBandAnywhere", "Detail", "D1", false},
                      MoveCase{"HeadBandAnywhere", "H", "Detail", false},
                      MoveCase{"OntoItself", "D1", "D1", false},
                      MoveCase{"OntoItsOwnDescendant", "D1", "D2", false},
                      MoveCase{"DataBandOntoPageFooter", "D2", "PageFoot", false},
                      MoveCase{"SubBandOntoPageFooter", "S1", "PageFoot", true},
                      MoveCase{"NoTarget", "S1", nullptr, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PageManTest, DraggingASubBandOntoADataBandReparentsIt) {
  Select(Page()->Detail());
  Popup();
  Manager->AddDataBand1->Items(0)->Click();
  TWmrBand* data = Named(QStringLiteral("Data"));
  Select(Page()->Detail());
  Choose(Manager->Below1);
  TWmrBand* sub = Named(QStringLiteral("DetailSub"));
  // The dragged band is the current row; the drag handlers receive only the source list and a
  // point.
  Select(sub);
  // Measured after both bands are in the list, since each added row shifts those below it.
  const RECT target = Manager->BandList->ItemRect(Manager->BandList->IndexOfObject(data));
  const POINT p{target.left + 5, target.top + 5};
  // The point alone is not enough: the same position is refused without a source and accepted when
  // the band list is the source.
  EXPECT_FALSE(Manager->BandListDragOver(nullptr, p));
  ASSERT_TRUE(Manager->BandListDragOver(Manager->BandList, p));
  Manager->BandListDragDrop(Manager->BandList, p);
  EXPECT_EQ(sub->Band(), data);
  // The sub band also takes over the level of its new parent, which keeps the rule that sub bands
  // share their parent's level.
  EXPECT_EQ(sub->Updatelevel(), data->Updatelevel());
}

TEST_F(PageManTest, TheDragManagerCarriesABandRowOntoAnother) {
  Select(Page()->Detail());
  Popup();
  Manager->AddDataBand1->Items(0)->Click();
  TWmrBand* data = Named(QStringLiteral("Data"));
  // The sub band starts under Foot, so both the row passed on the way and the final one are new
  // parents for it.
  Select(Page()->Foot());
  Choose(Manager->Below1);
  TWmrBand* sub = Named(QStringLiteral("FootSub"));
  ASSERT_NE(sub, nullptr);
  Select(sub);
  const RECT over = Manager->BandList->ItemRect(Manager->BandList->IndexOfObject(Page()->PageHead()));
  const RECT onto = Manager->BandList->ItemRect(Manager->BandList->IndexOfObject(data));
  DragManager().BeginDrag(Manager->BandList);
  // Passing over the page head is acceptable as well but must not move anything; only the row
  // under the pointer at the drop counts.
  EXPECT_TRUE(DragManager().DragTo(Manager->BandList, {over.left + 3, over.top + 3}));
  EXPECT_TRUE(DragManager().DragTo(Manager->BandList, {onto.left + 3, onto.top + 3}));
  EXPECT_TRUE(DragManager().Drop());
  EXPECT_EQ(sub->Band(), data);
  // Another source is not accepted.
  DragManager().BeginDrag(Page());
  EXPECT_FALSE(DragManager().DragTo(Manager->BandList, {onto.left + 3, onto.top + 3}));
  // Ends the refused drag, so it does not stay pending in the drag manager.
  DragManager().Cancel();
}

// ---- groups --------------------------------------------------------------------------------------

TEST_F(PageManTest, NewGroupIsInnermostAndMovesUpOnePlace) {
  // The last argument is the group's place, 0 being the outermost.
  MakeGroup(Page(), QStringLiteral("GroupA"), 0);
  MakeGroup(Page(), QStringLiteral("GroupB"), 1);
  Page()->OrderBands();
  Manager->UpdateLists();
  Choose(Manager->GroupAdd);
  // Reads the order from the page on each call, so the same lambda serves before and after the
  // move. Groups() must not be null here, which holds once a group exists.
  auto groups = [this] {
    QStringList names;
    for (TWmrGroup* g : *Page()->Groups()) names << g->Name();
    return names;
  };
  EXPECT_EQ(groups(), (QStringList{"GroupA", "GroupB", "Group"}));
  EXPECT_EQ(Manager->grouplist->Count(), 3);
  // Row 2 is the new group. One move up swaps it with GroupB and leaves GroupA outermost.
  Manager->grouplist->SetItemIndex(2);
  Choose(Manager->MoveUp);
  EXPECT_EQ(groups(), (QStringList{"GroupA", "Group", "GroupB"}));
}

TEST_F(PageManTest, DeletingAGroupTakesItsBandsAndWhatHangsOnThem) {
  Choose(Manager->GroupAdd);
  auto* group = dynamic_cast<TWmrGroup*>(Form()->FindComponent(QStringLiteral("Group")));
  ASSERT_NE(group, nullptr);
  Select(group->Header());
  // Hangs a sub band on the header and, below, a data band with its own level on the footer, so
  // the deletion has to follow both of the group's bands.
  Choose(Manager->Below1);
  Select(group->Footer());
  Popup();
  Manager->AddDataBand1->Items(0)->Click();
  const QStringList names{"Group", "GroupHeader", "GroupFooter", "GroupHeaderSub", "Data", "DataLevel"};
  for (const QString& n : names) EXPECT_NE(Form()->FindComponent(n), nullptr) << n.toStdString();
  Manager->grouplist->SetItemIndex(0);
  Choose(Manager->GroupDelete);
  for (const QString& n : names) EXPECT_EQ(Form()->FindComponent(n), nullptr) << n.toStdString();
  EXPECT_EQ(Manager->grouplist->Count(), 0);
  // Deleting a group asks nothing even though bands hang on it, unlike deleting a band with
  // children.
  EXPECT_TRUE(Dialogs->Messages().empty());
}

// A designer whose modification report fails, so that adding a group fails at its last step.
class TFailingDesigner : public TFormDesigner {
public:
  using TFormDesigner::TFormDesigner;
  void Modified() override { throw EInvalidOperation(QStringLiteral("refused")); }
};

TEST_F(PageManTest, FailedGroupAddLeavesNoRow) {
  TFailingDesigner failing(Form());
  // The failing designer is a local object, so the regular one is put back before the test ends
  // and the manager is left with a valid pointer.
  Manager->SetPageDesigner(&failing);
  // The exception reaches the caller, yet the group, its bands and its row must all be gone again,
  // as if the command had not been given.
  EXPECT_THROW(Manager->GroupAdd->Click(), EInvalidOperation);
  Manager->SetPageDesigner(Designer.get());
  EXPECT_EQ(Manager->grouplist->Count(), 0);
  EXPECT_TRUE(Manager->GroupPosList().empty());
  EXPECT_EQ(Page()->Groups(), nullptr);
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("GroupHeader")), nullptr);
}

// ---- popups and selection ------------------------------------------------------------------------

struct PopupCase {
  const char* Name;
  const char* Band;  // nullptr: no row selected
  // The expected enabled state of each entry. AddData also decides how many entries the
  // data-source submenu holds.
  bool Move, AddSub, AddData, AddHeadFoot, Header, Footer, Delete;
};

class BandPopupTest : public PageManTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(BandPopupTest, EntriesEnabledForTheSelectedRow) {
  auto* data = MakeBand<TWmrSubDataBand>(Page(), QStringLiteral("Data"), Page()->Detail());
  MakeBand<TWmrSubDataBand>(Page(), QStringLiteral("Full"), Page()->Detail());
  // Gives Full both parts, so its head and foot entries are off while those of the bare Data band
  // stay on.
  MakeBand<TWmrDataHeadBand>(Page(), QStringLiteral("FullHeader"), Named(QStringLiteral("Full")));
  MakeBand<TWmrDataFootBand>(Page(), QStringLiteral("FullFooter"), Named(QStringLiteral("Full")));
  MakeBand<TWmrSubBand>(Page(), QStringLiteral("DetailSub"), Page()->Detail());
  MakeBand<TWmrSubBand>(Page(), QStringLiteral("PageFootSub"), Page()->PageFoot());
  MakeBand<TWmrOverlayBand>(Page(), QStringLiteral("Over"));
  (void)data;
  Page()->OrderBands();
  Manager->UpdateLists();
  const PopupCase& c = GetParam();
  // Cleared first, so that a case without a band really runs with no current row.
  Manager->BandList->SetItemIndex(-1);
  if (c.Band) Select(Named(QString::fromLatin1(c.Band)));
  Popup();
  EXPECT_EQ(Manager->MoveUp1->Enabled(), c.Move);
  EXPECT_EQ(Manager->MoveDown1->Enabled(), c.Move);
  EXPECT_EQ(Manager->AddSubBand1->Enabled(), c.AddSub);
  EXPECT_EQ(Manager->AddDataBand1->Enabled(), c.AddData);
  EXPECT_EQ(Manager->AddHeadFoot1->Enabled(), c.AddHeadFoot);
  EXPECT_EQ(Manager->DataHeader1->Enabled(), c.Header);
  EXPECT_EQ(Manager->DataFooter1->Enabled(), c.Footer);
  EXPECT_EQ(Manager->Delete1->Enabled(), c.Delete);
  EXPECT_TRUE(Manager->AddOverlay1->Enabled());
  // The page has no guides, so the submenu holds just the entry without a data source, and nothing
  // at all where data bands are not allowed.
  EXPECT_EQ(Manager->AddDataBand1->Count(), c.AddData ? 1 : 0);
}

// Main bands can take children but be neither moved nor deleted. A sub band takes no further sub
// bands. The page footer refuses data bands, and so does a sub band that belongs to it.
INSTANTIATE_TEST_SUITE_P(
    Rows, BandPopupTest,
    ::testing::Values(PopupCase{"NoRow", nullptr, false, false, false, false, false, false, false},
                      PopupCase{"SubDataBand", "Data", true, true, true, true, true, true, true},
                      PopupCase{"SubDataBandWithHeadAndFoot", "Full", true, true, true, true, false, false, true},
                      PopupCase{"SubBand", "DetailSub", true, false, true, false, false, false, true},
                      PopupCase{"SubBandOfPageFooter", "PageFootSub", true, false, false, false, false, false, true},
                      PopupCase{"DataHeadBand", "FullHeader", false, true, true, false, false, false, true},
                      PopupCase{"Overlay", "Over", true, false, false, false, false, false, true},
                      PopupCase{"MainBand", "Detail", false, true, true, false, false, false, false},
                      PopupCase{"PageFooter", "PageFoot", false, true, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PageManTest, GroupPopupEntries) {
  MakeGroup(Page(), QStringLiteral("GroupA"), 0);
  MakeGroup(Page(), QStringLiteral("GroupB"), 1);
  Page()->OrderBands();
  Manager->UpdateLists();
  struct Case {
    const char* Name;
    Integer Row;
    bool Delete, Up, Down;
  };
  // With two groups each row is one end of the list: the first cannot go up and the last cannot go
  // down. Adding is possible even with no row selected.
  for (const Case& c : {Case{"no row", -1, false, false, false}, Case{"first", 0, true, false, true},
                        Case{"last", 1, true, true, false}}) {
    SCOPED_TRACE(c.Name);
    Manager->grouplist->SetItemIndex(c.Row);
    Manager->GroupListPopup->Popup();
    EXPECT_TRUE(Manager->GroupAdd->Enabled());
    EXPECT_EQ(Manager->GroupDelete->Enabled(), c.Delete);
    EXPECT_EQ(Manager->MoveUp->Enabled(), c.Up);
    EXPECT_EQ(Manager->MoveDown->Enabled(), c.Down);
  }
}

TEST_F(PageManTest, BandClickSelectsTheBandAndClearsTheGroupRow) {
  MakeGroup(Page(), QStringLiteral("GroupA"), 0);
  Page()->OrderBands();
  Manager->UpdateLists();
  Manager->grouplist->SetItemIndex(0);
  // Setting the index only moves the row; the click is what passes the selection on to the
  // designer.
  Manager->grouplist->Click();
  EXPECT_EQ(Designer->GetSelections().size(), 1u);
  Select(Page()->Detail());
  Manager->BandList->Click();
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Page()->Detail()}));
  // The two lists share one selection, so clicking a band leaves no group row current.
  EXPECT_EQ(Manager->grouplist->ItemIndex(), -1);
}

TEST_F(PageManTest, ListsFollowThePageAfterPostedUpdates) {
  EXPECT_EQ(Manager->Caption(), QStringLiteral("Band Manager for ReportPage"));
  auto* band = MakeBand<TWmrSubBand>(Page(), QStringLiteral("Extra"), Page()->Detail());
  Page()->OrderBands();
  // The band was made without the manager's commands; its row appears once the posted message is
  // processed.
  PostMessage(Manager.get(), WM_WMRUPDATEPAGEMANAGER);
  ProcessPostedMessages();
  EXPECT_NE(Manager->BandList->IndexOfObject(band), -1);
  // A band freed behind the manager's back takes its row with it.
  band->SetParent(nullptr);
  // No update is requested after this, so the row has to vanish as a direct result of the band
  // being freed.
  band->SafeDelete();
  EXPECT_EQ(Manager->BandList->IndexOfObject(band), -1);
}

// ---- the tools the band manager opens -------------------------------------------------------------

class TCountingDataControl : public TWmrDataControlForm {
public:
  // Stands in for the data control form and counts the calls that reach it, without running the
  // inherited work.
  explicit TCountingDataControl(TComponent* owner) : TWmrDataControlForm(owner) {}
  // The result tells the manager whether to show the form; with ShowIt true the test expects it to
  // be visible.
  bool UpdateVars() override {
    ++Updates;
    return ShowIt;
  }
  void ObjectChanged() override { ++Changes; }
  int Updates = 0, Changes = 0;
  bool ShowIt = true;
};

class PageManToolsTest : public PageManTest {
protected:
  void TearDown() override {
    // The hooks are shared by all managers and capture locals of the test by reference, so they
    // are cleared before the next test can call them.
    WmrPageManagerTools() = {};
    PageManTest::TearDown();
  }
};

TEST_F(PageManToolsTest, DataControlCenterIsMadeOnceAndItsUpdateRunsOnce) {
  TCountingDataControl* made = nullptr;
  int creations = 0;
  WmrPageManagerTools().CreateDataControl = [&](TWmrPageManager*) {
    ++creations;
    // The application owns the form, so its component count shows later whether the manager freed
    // it.
    made = NewComponent<TCountingDataControl>(Application());
    return made;
  };
  // The page's variable upkeep sends its closing message back while the guard is set.
  PostMessage(Manager.get(), WM_WMRDATACONTROL);
  ProcessPostedMessages();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Updates, 1);
  EXPECT_TRUE(made->Visible());
  EXPECT_EQ(made->PageManager(), Manager.get());
  SendMessage(Manager.get(), WM_WMRDATAUPDATEVARS);
  SendMessage(Manager.get(), WM_WMRVARCHANGED);
  // One update from opening the form and one from the message just sent. The variable change is
  // counted separately, and no second form is made.
  EXPECT_EQ(made->Updates, 2);
  EXPECT_EQ(made->Changes, 1);
  EXPECT_EQ(creations, 1);
  // The band manager frees it with itself.
  const Integer before = Application()->ComponentCount();
  Manager.reset();
  // Exactly one component fewer: the form goes with the manager although the application owns it.
  EXPECT_EQ(Application()->ComponentCount(), before - 1);
}

TEST_F(PageManToolsTest, ReportsRunThroughTheirHooksAndRaiseWithoutThem) {
  // With no hook set, a report request raises instead of passing silently.
  EXPECT_THROW(Manager->RunOverReport(), EInvalidOperation);
  EXPECT_THROW(Manager->RunDiagReport(), EInvalidOperation);
  QStringList ran;
  WmrPageManagerTools().RunOverReport = [&ran](TWmrPageManager* m) { ran << QStringLiteral("overview ") + m->Page()->Name(); };
  WmrPageManagerTools().RunDiagReport = [&ran](TWmrPageManager* m) { ran << QStringLiteral("diagnostic ") + m->Page()->Name(); };
  PostMessage(Manager.get(), WM_WMRRUNOVERREPORT);
  PostMessage(Manager.get(), WM_WMRRUNDIAGREPORT);
  ProcessPostedMessages();
  // Both reports run only when the queue is processed, in the order posted, and each hook receives
  // the manager whose page it is to report on.
  EXPECT_EQ(ran, (QStringList{"overview ReportPage", "diagnostic ReportPage"}));
}

TEST_F(PageManToolsTest, SelectButtonMessagesSelectThePageAndForwardF11) {
  int inspector = 0;
  Designer->OnShowObjectInspector = [&inspector] { ++inspector; };
  PostMessage(Manager.get(), WM_WMRSELECTGROUPPAGE);
  PostMessage(Manager.get(), WM_KEYDOWN, VK_F11);
  PostMessage(Manager.get(), WM_KEYDOWN, VK_DELETE);
  ProcessPostedMessages();
  EXPECT_EQ(Designer->GetSelections(), (std::vector<TComponent*>{Page()}));
  // Of the two keys only F11 reaches the object inspector, so the count stays at one. The delete
  // key leaves the page selected.
  EXPECT_EQ(inspector, 1);
}

} // namespace
} // namespace qel::test
