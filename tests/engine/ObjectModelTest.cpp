// The report tree: registries, parent rules, references cleared on removal, names, deletion
// guards and the page's geometry.
#include "tests/engine/EngineTestSupport.h"

#include "data/WmrVarKinds.h"
#include "platform/classes/Messages.h"
#include "platform/db/DbMemory.h"

namespace qel::test {
namespace {

using ObjectModelTest = EngineTest;

// A label as the label layer will make one: a control on a band that registers with it.
class TProbeLabel : public TGraphicControl, public TWmrBandLabel {
public:
  explicit TProbeLabel(TComponent* owner) : TGraphicControl(owner) {}
  // Order matters: Parent() still names the old band until the base call, so the label can be
  // taken off that band's registry first. A parent that is not a band, null included, only
  // unregisters it.
  void SetParent(TWinControl* parent) override {
    if (auto* old = dynamic_cast<TWmrBand*>(Parent())) old->RemoveLabel(this);
    if (auto* band = dynamic_cast<TWmrBand*>(parent)) band->InsertLabel(this);
    TGraphicControl::SetParent(parent);
  }
  void Print(TWmrPage*, Integer) override {}
  void StartPrint() override { ++Starts; }
  // Tests set Need by hand, and both height calls return it whatever room they are given, so a
  // band's own arithmetic is what gets measured.
  Integer SpendHeight(TWmrPage*, Integer) override { return Need; }
  Integer PrintHeight(TWmrPage*, Integer, Integer) override { return Need; }
  bool EndPrint() const override { return Ended; }
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  // The one call that finishes the label by itself. Print leaves Ended alone, so a test that wants
  // a finished label sets the flag directly.
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { Ended = true; }
  Integer GetTabPos() const override { return Left(); }
  Integer Need = 0;
  bool Ended = false;
  int Starts = 0;
};

// An empty registry is reported as null and not as an empty list, so code that walks one has to
// check the pointer first, as NamesOf does.
TEST_F(ObjectModelTest, ANewPageHasNoRegistries) {
  auto* page = NewComponent<TWmrGrouppage>(Form());
  EXPECT_EQ(page->Labels(), nullptr);
  EXPECT_EQ(page->VarList(), nullptr);
  EXPECT_EQ(page->TotalVars(), nullptr);
  EXPECT_EQ(page->Bands(), nullptr);
  EXPECT_EQ(page->Levels(), nullptr);
  EXPECT_EQ(page->Groups(), nullptr);
  EXPECT_EQ(page->DataSourceList(), nullptr);
  EXPECT_EQ(page->SubBands(), nullptr);
  EXPECT_EQ(page->SubDataBands(), nullptr);
  EXPECT_EQ(page->DataHFBands(), nullptr);
  EXPECT_EQ(page->OverLayBands(), nullptr);
  EXPECT_EQ(page->PageList(), nullptr);
}

// SetParent already registers the label through InsertLabel, so the direct call after it is a
// duplicate insert; both the page's and the band's list must still count 1. Freeing the label
// empties both lists, which brings the accessors back to null.
TEST_F(ObjectModelTest, RegistriesHoldEachItemOnceAndGoWithTheirLastItem) {
  TWmrGrouppage* page = MakePage();
  auto* label = NewComponent<TProbeLabel>(Form());
  label->SetParent(page->Detail());
  page->Detail()->InsertLabel(label);
  ASSERT_NE(page->Labels(), nullptr);
  EXPECT_EQ(page->Labels()->size(), 1u);
  ASSERT_NE(page->Detail()->Labels(), nullptr);
  EXPECT_EQ(page->Detail()->Labels()->size(), 1u);
  label->Free();
  EXPECT_EQ(page->Labels(), nullptr);
  EXPECT_EQ(page->Detail()->Labels(), nullptr);

  // A bare control is enough to act as a variable here. Passing true puts it in TotalVars as well
  // as in VarList, and the second insert must not add a second entry.
  auto* var = NewComponent<TControl>(Form());
  page->InsertVar(var, true);
  page->InsertVar(var, true);
  ASSERT_NE(page->VarList(), nullptr);
  EXPECT_EQ(page->VarList()->size(), 1u);
  ASSERT_NE(page->TotalVars(), nullptr);
  // A variable that goes is taken out of both lists.
  var->Free();
  EXPECT_EQ(page->VarList(), nullptr);
  EXPECT_EQ(page->TotalVars(), nullptr);
}

// Setting the parent is what registers a level, and a null parent is what removes it. The level
// itself lives on afterwards, still owned by the form.
TEST_F(ObjectModelTest, LevelsRegisterWithTheirPageAndLeaveIt) {
  TWmrGrouppage* page = MakePage();
  auto* level = NewComponent<TWmrLevel>(Form());
  level->SetParent(page);
  ASSERT_NE(page->Levels(), nullptr);
  EXPECT_EQ(level->Page(), page);
  level->SetParent(nullptr);
  EXPECT_EQ(page->Levels(), nullptr);
}

// Each row puts a component on a parent that it does not accept.
struct WrongParentCase {
  const char* Name;
  // Returns the control to be moved, already sitting on a parent that accepts it.
  std::function<TControl*(TWmrGrouppage* page, TReportForm* form)> Make;
  // Picks the parent to be refused, from the group page, objects reached through it, or the plain
  // page.
  std::function<TWinControl*(TWmrGrouppage* page, TWmrPage* plainPage)> Parent;
};

class WrongParentTest : public EngineTest, public ::testing::WithParamInterface<WrongParentCase> {};

// Refusal means EAbort, the exception that is meant to end an operation without an error message.
// Any other exception type is not caught here and fails the test. The parent is compared
// afterwards because a refusal that came after the old parent was dropped would leave the control
// detached.
TEST_P(WrongParentTest, IsRefusedSilentlyAndTheOldParentStays) {
  TWmrGrouppage* page = MakePage();
  auto* plain = NewComponent<TWmrPage>(Form());
  plain->SetParent(page->Report());
  TControl* c = GetParam().Make(page, Form());
  TWinControl* before = c->Parent();
  try {
    c->SetParent(GetParam().Parent(page, plain));
    ADD_FAILURE() << "the parent was accepted";
  } catch (const EAbort&) {
  }
  EXPECT_EQ(c->Parent(), before);
}

// Places the new component on the group page first, which accepts all the types used below. That
// gives the refused move a non-null old parent to preserve.
template <class T>
TControl* OnPage(TWmrGrouppage* page, TReportForm* form) {
  auto* c = NewComponent<T>(form);
  c->SetParent(page);
  return c;
}

// The plain page rows separate the two page classes: sub-bands, sub-data bands, data footers,
// groups and guides need a TWmrGrouppage, and a TWmrPage is refused. The last two rows move the
// group page itself, whose parent has to stay the report.
INSTANTIATE_TEST_SUITE_P(
    Parents, WrongParentTest,
    ::testing::Values(
        WrongParentCase{"BandOnReport", OnPage<TWmrBand>, [](TWmrGrouppage* p, TWmrPage*) { return p->Report(); }},
        WrongParentCase{"BandOnBand", OnPage<TWmrBand>, [](TWmrGrouppage* p, TWmrPage*) { return p->Detail(); }},
        WrongParentCase{"SubBandOnPlainPage", OnPage<TWmrSubBand>, [](TWmrGrouppage*, TWmrPage* q) { return q; }},
        WrongParentCase{"SubDataBandOnPlainPage", OnPage<TWmrSubDataBand>,
                        [](TWmrGrouppage*, TWmrPage* q) { return q; }},
        WrongParentCase{"DataFootOnPlainPage", OnPage<TWmrDataFootBand>,
                        [](TWmrGrouppage*, TWmrPage* q) { return q; }},
        WrongParentCase{"OverlayOnReport", OnPage<TWmrOverlayBand>,
                        [](TWmrGrouppage* p, TWmrPage*) { return p->Report(); }},
        WrongParentCase{"GroupOnPlainPage", OnPage<TWmrGroup>, [](TWmrGrouppage*, TWmrPage* q) { return q; }},
        WrongParentCase{"GuideOnPlainPage", OnPage<TWmrDSGuide>, [](TWmrGrouppage*, TWmrPage* q) { return q; }},
        WrongParentCase{"LevelOnBand", OnPage<TWmrLevel>, [](TWmrGrouppage* p, TWmrPage*) { return p->Head(); }},
        WrongParentCase{"PageOnPage",
                        [](TWmrGrouppage* p, TReportForm*) -> TControl* { return p; },
                        [](TWmrGrouppage*, TWmrPage* q) { return q; }},
        WrongParentCase{"PageOnForm", [](TWmrGrouppage* p, TReportForm*) -> TControl* { return p; },
                        [](TWmrGrouppage* p, TWmrPage*) { return static_cast<TWinControl*>(p->Report()->Parent()); }}),
    [](const ::testing::TestParamInfo<WrongParentCase>& info) { return std::string(info.param.Name); });

TEST_F(ObjectModelTest, RemovedComponentsLeaveNoReferencesBehind) {
  TWmrGrouppage* page = MakePage();
  TWmrGroup* g = MakeGroup(page, QStringLiteral("G"), 0);
  auto* footer = MakeBand(page, QStringLiteral("Total"));
  // Reserve is the band's height times the count plus the extra space: 20 * 3 + 5 = 65. Once the
  // footer is freed its share drops to zero and just the 5 remains, although the count is still
  // set to 3.
  footer->SetHeight(20);
  page->Detail()->ReserveSpace()->SetBand(footer);
  page->Detail()->ReserveSpace()->SetBandCount(3);
  page->Detail()->ReserveSpace()->SetSpace(5);
  EXPECT_EQ(page->Detail()->ReserveSpace()->Reserve(), 65);
  footer->Free();
  EXPECT_EQ(page->Detail()->ReserveSpace()->Band(), nullptr);
  EXPECT_EQ(page->Detail()->ReserveSpace()->Reserve(), 5);

  // Freed from the inside out: the level, then the header that used it, then a main band, a
  // variable and at last the group. Each owner of a reference must see null straight after the
  // free, and the group must cope with being freed when its header is already gone.
  TWmrLevel* level = g->Header()->Updatelevel();
  level->Free();
  EXPECT_EQ(g->Header()->Updatelevel(), nullptr);
  g->Header()->Free();
  EXPECT_EQ(g->Header(), nullptr);
  page->Detail()->Free();
  EXPECT_EQ(page->Detail(), nullptr);
  auto* var = NewComponent<TWmrExprVar>(Form());
  g->SetVariable(var);
  var->Free();
  EXPECT_EQ(g->Variable(), nullptr);
  g->Free();
  EXPECT_EQ(page->Groups(), nullptr);
}

// Freeing the source must clear the reference in the page and in the sub-data band, and the
// dataset read through it becomes null even though the dataset itself is still alive. The second
// half then reuses that dataset directly, without a source.
TEST_F(ObjectModelTest, ADeletedDataSourceLeavesThePageAndItsBandsWithoutData) {
  TWmrGrouppage* page = MakePage();
  auto* data = NewComponent<TQelMemDataSet>(Form());
  auto* source = NewComponent<TDataSource>(Form());
  source->SetDataSet(data);
  page->SetDataSource(source);
  auto* d = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D"), page->Detail());
  d->SetDataSource(source);
  EXPECT_EQ(page->DataSet(), data);
  EXPECT_EQ(d->DataSet(), data);
  source->Free();
  EXPECT_EQ(page->DataSource(), nullptr);
  EXPECT_EQ(page->DataSet(), nullptr);
  EXPECT_EQ(d->DataSource(), nullptr);
  // A dataset given in code: the page reads it, a sub-data band only through a data source.
  page->SetDataSet(data);
  d->SetDataSet(data);
  EXPECT_EQ(page->DataSet(), data);
  EXPECT_EQ(d->DataSet(), nullptr);
  data->Free();
  EXPECT_EQ(page->DataSet(), nullptr);
}

// Levels and variables see the page through the TWmrVarHost interface. DetailLevel follows the
// update level set on the detail band, so it is null until one is assigned, and HeadLevel stays
// null because the head band was given none.
TEST_F(ObjectModelTest, ThePageTellsLevelsAndVariablesItsBandLevels) {
  TWmrGrouppage* page = MakePage();
  TWmrVarHost* host = page;
  EXPECT_TRUE(host->IsGroupPage());
  EXPECT_EQ(host->DetailLevel(), nullptr);
  auto* level = NewComponent<TWmrLevel>(Form());
  level->SetParent(page);
  page->Detail()->SetUpdatelevel(level);
  EXPECT_EQ(host->DetailLevel(), level);
  EXPECT_EQ(host->HeadLevel(), nullptr);
  EXPECT_NE(host->DataSourceManager(), nullptr);
  auto* plain = NewComponent<TWmrPage>(Form());
  EXPECT_FALSE(static_cast<TWmrVarHost*>(plain)->IsGroupPage());
}

// Component names are made unique, band names are not. With GFooter taken, the footer component
// becomes GFooter1 and its level takes that final name, GFooter1Level, while the band name is
// still built from the group as "G Footer".
TEST_F(ObjectModelTest, AddBandsNamesBandsAndLevelsAfterTheGroup) {
  TWmrGrouppage* page = MakePage();
  // Names already taken move on to the next number.
  MakeBand(page, QStringLiteral("GFooter"));
  TWmrGroup* g = MakeGroup(page, QStringLiteral("G"), 0);
  ASSERT_NE(g->Header(), nullptr);
  ASSERT_NE(g->Footer(), nullptr);
  EXPECT_EQ(g->Header()->Name(), "GHeader");
  EXPECT_EQ(g->Footer()->Name(), "GFooter1");
  EXPECT_EQ(g->Header()->Updatelevel()->Name(), "GHeaderLevel");
  EXPECT_EQ(g->Footer()->Updatelevel()->Name(), "GFooter1Level");
  EXPECT_TRUE(g->Header()->Updatelevel()->IsHeader());
  EXPECT_FALSE(g->Footer()->Updatelevel()->IsHeader());
  EXPECT_EQ(g->Header()->Height(), 20);
  EXPECT_EQ(g->Header()->BandName(), "G Header");
  EXPECT_EQ(g->Footer()->BandName(), "G Footer");
  EXPECT_EQ(g->GroupName(), "Group: 0");
}

// Component names are fixed when AddBands runs, so code that looks bands up by component name
// keeps working after a rename. Only the displayed band names follow the group.
TEST_F(ObjectModelTest, RenamingAGroupRenamesItsBandsButNotTheirComponents) {
  TWmrGrouppage* page = MakePage();
  TWmrGroup* g = MakeGroup(page, QStringLiteral("G"), 0);
  g->SetName(QStringLiteral("H"));
  EXPECT_EQ(g->Header()->BandName(), "H Header");
  EXPECT_EQ(g->Footer()->BandName(), "H Footer");
  EXPECT_EQ(g->Header()->Name(), "GHeader");
  EXPECT_EQ(g->Footer()->Name(), "GFooter");
}

// Bounds given to a group are discarded, so a stored or dragged size can't give it an area on the
// page.
TEST_F(ObjectModelTest, AGroupHasNoSize) {
  TWmrGrouppage* page = MakePage();
  TWmrGroup* g = MakeGroup(page, QStringLiteral("G"), 0);
  g->SetBounds(10, 20, 30, 40);
  EXPECT_EQ(g->BoundsRect().left, 0);
  EXPECT_EQ(g->BoundsRect().bottom, 0);
}

TEST_F(ObjectModelTest, DesignTimeDeletionIsRefusedOutsideSafeDelete) {
  TWmrGrouppage* page = MakePage();
  TWmrGroup* g = MakeGroup(page, QStringLiteral("G"), 0);
  // Switched on only after the tree is built. The same Free calls go through at run time, as the
  // removal test above shows for bands and groups.
  Form()->SetDesigning(true);
  try {
    g->Free();
    ADD_FAILURE() << "the group was freed";
  } catch (const Exception& e) {
    // The texts are compared exactly: the message for a group has no full stop at the end, the one
    // for a band has.
    EXPECT_EQ(e.Message(), "You are not allowed to delete a group outside of the page manager");
  }
  try {
    page->Detail()->Free();
    ADD_FAILURE() << "the band was freed";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You are not allowed to delete a band outside of the page manager.");
  }
  try {
    page->Free();
    ADD_FAILURE() << "the page was freed";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You cannot delete this Group Page");
  }
  ASSERT_NE(page->Groups(), nullptr);
  // The page goes with its groups and their bands and levels.
  TWmrReport* report = page->Report();
  // Counted after the three refused deletions, so it still includes everything. The strict
  // comparison below requires at least five components to leave the form together with the page.
  const Integer before = Form()->ComponentCount();
  page->SafeDelete();
  EXPECT_EQ(report->Pages(), nullptr);
  EXPECT_EQ(report->Page(), nullptr);
  EXPECT_LT(Form()->ComponentCount(), before - 4);
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("GHeader")), nullptr);
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("GFooterLevel")), nullptr);
}

// Answering no raises EAbort out of Free and the report must still be found on its form; answering
// yes lets the same call go through. The service belongs to the application and outlives the test,
// so it is reset at the end to keep later tests from getting this answer.
TEST_F(ObjectModelTest, DeletingAReportAtDesignTimeAsksFirst) {
  TWmrGrouppage* page = MakePage();
  TWmrReport* report = page->Report();
  Form()->SetDesigning(true);
  QString asked;
  Application()->SetMessageBoxService([&](const QString& text, const QString& caption, Integer) {
    asked = caption + ": " + text;
    return IDNO;
  });
  EXPECT_THROW(report->Free(), EAbort);
  EXPECT_EQ(asked, "Delete?: Are you sure you want to delete this report?");
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("Report1")), report);
  Application()->SetMessageBoxService([](const QString&, const QString&, Integer) { return IDYES; });
  report->Free();
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("Report1")), nullptr);
  Application()->SetMessageBoxService(nullptr);
}

TEST_F(ObjectModelTest, EverySetParentOnAReportAsksForTheMainBands) {
  TWmrGrouppage* page = MakePage();
  // Empties the queue of what MakePage posted, so that the count below covers just the two calls.
  // Both name the parent the page already has, which shows that a repeated parent is not skipped
  // and that the requests are not merged.
  ProcessPostedMessages();
  page->SetParent(page->Report());
  page->SetParent(page->Report());
  EXPECT_EQ(PostedMessageCount(), 2);
  ProcessPostedMessages();
}

// A band manager that counts the refreshes it is asked for.
class TManagerProbe : public TComponent {
public:
  explicit TManagerProbe(TComponent* owner) : TComponent(owner) {}
  // Swallows all messages without passing them to the base class, since the probe needs only the
  // count.
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_WMRUPDATEPAGEMANAGER) ++Refreshes;
  }
  int Refreshes = 0;
};

// The first rename happens at run time and must not reach the manager. At design time a rename, a
// new group and its deletion follow, hence at least three refreshes; the lower bound allows a step
// to ask more than once. The group goes through SafeDelete because a plain Free is refused while
// designing.
TEST_F(ObjectModelTest, TheBandManagerHearsOfStructuralChangesAtDesignTime) {
  TWmrGrouppage* page = MakePage();
  auto* manager = NewComponent<TManagerProbe>(Form());
  page->SetPageManager(manager);
  ProcessPostedMessages();
  page->Detail()->SetBandName(QStringLiteral("Lines"));
  ProcessPostedMessages();
  EXPECT_EQ(manager->Refreshes, 0);
  Form()->SetDesigning(true);
  page->Detail()->SetBandName(QStringLiteral("Rows"));
  MakeGroup(page, QStringLiteral("G"), 0)->SafeDelete();
  ProcessPostedMessages();
  EXPECT_GE(manager->Refreshes, 3);
  manager->Free();
  EXPECT_EQ(page->PageManager(), nullptr);
}

// The two numberings differ by one: the first page has the bare name ReportPage and order 1, the
// second is ReportPage1 but shows "Page: 2". Pages keep the order in which they were added, so the
// first stays at the front.
TEST_F(ObjectModelTest, ToolAddPageNamesAndNumbersThePage) {
  TWmrGrouppage* page = MakePage();
  EXPECT_EQ(page->Name(), "ReportPage");
  EXPECT_EQ(page->Order(), 1);
  EXPECT_EQ(page->PageName(), "Page: 1");
  EXPECT_EQ(page->Owner(), Form());
  EXPECT_EQ(page->Report()->Page(), page);
  TWmrGrouppage* second = page->Report()->ToolAddPage();
  EXPECT_EQ(second->Name(), "ReportPage1");
  EXPECT_EQ(second->PageName(), "Page: 2");
  ASSERT_NE(page->Report()->Pages(), nullptr);
  EXPECT_EQ(page->Report()->Pages()->front(), page);
}

// Only owners are set here, so the search has to climb from the report through both frames to the
// form and find its 120. A chain that ends at a frame without an owner falls back to the screen's
// default.
TEST_F(ObjectModelTest, TheReportTakesTheResolutionOfTheFormAboveItsFrames) {
  Form()->SetPixelsPerInch(120);
  auto* outer = NewComponent<TFrame>(Form());
  auto* inner = NewComponent<TFrame>(outer);
  auto* report = NewComponent<TWmrReport>(inner);
  EXPECT_EQ(report->PixelsPerInch(), 120);
  TComponentPtr<TFrame> loose(NewComponent<TFrame>(nullptr));
  auto* orphan = NewComponent<TWmrReport>(loose.get());
  EXPECT_EQ(orphan->PixelsPerInch(), Screen()->DefaultPixelsPerInch());
  EXPECT_FALSE(report->Visible());
  EXPECT_EQ(report->Width(), 400);
  EXPECT_EQ(report->Height(), 200);
}

// The sheet is 8.5 inches wide, or 215.9 mm. Less margins of 0.3 and 0.7 that leaves 7.5 inches,
// and 7.5 * 96 = 720 pixels. Changing the unit must convert margins along with the sheet, or the
// pixel width would shift.
TEST_F(ObjectModelTest, PageWidthIsTheSameInMillimetresAndInches) {
  TWmrGrouppage* page = MakePage();
  page->Report()->SetPixelsPerInchR(96);
  page->PageSetup()->SetLeftMargin(0.3);
  page->PageSetup()->SetRightMargin(0.7);
  EXPECT_EQ(page->PageWidth(), 720);
  EXPECT_EQ(page->PageHeight(), 960);
  page->PageSetup()->SetUnits(unitMiliMeters);
  EXPECT_DOUBLE_EQ(page->PageSetup()->Width(), 215.9);
  EXPECT_EQ(page->PageWidth(), 720);
  EXPECT_EQ(page->PageHeight(), 960);
  page->PageSetup()->SetUnits(unitCentiMeters);
  EXPECT_EQ(page->PageWidth(), 720);
}

// 8.5 - 0.125 - 1.25 is exact in binary, so the product is a true tie at 712.5. Rounding halves up
// would give 713.
TEST_F(ObjectModelTest, PageWidthRoundsHalvesToEven) {
  TWmrGrouppage* page = MakePage();
  page->Report()->SetPixelsPerInchR(100);
  page->PageSetup()->SetLeftMargin(0.125);
  page->PageSetup()->SetRightMargin(1.25);
  // 7.125 inches at 100 pixels per inch.
  EXPECT_EQ(page->PageWidth(), 712);
}

TEST_F(ObjectModelTest, PositionAddsTheMarginsInPixels) {
  TWmrGrouppage* page = MakePage();
  page->Report()->SetPixelsPerInchR(100);
  page->PageSetup()->SetLeftMargin(0.125);
  page->PageSetup()->SetTopMargin(0.375);
  page->Position(0, 0);
  // 12.5 rounds to the even 12; 37.5 to 38.
  EXPECT_EQ(page->XPos(), 12);
  EXPECT_EQ(page->YPos(), 38);
  // Position sets the place afresh and doesn't move on from the last one: 12 + 3 = 15 and 38 + 4 =
  // 42.
  page->Position(3, 4);
  EXPECT_EQ(page->XPos(), 15);
  EXPECT_EQ(page->YPos(), 42);
}

// With no handler the band prints. Once a handler is set the flag it receives starts out false, so
// one that does nothing suppresses the band, and its printed height becomes 0.
TEST_F(ObjectModelTest, ABandPrintsOnlyWhenItsPrintWhenHandlerSaysSo) {
  TWmrGrouppage* page = MakePage();
  TWmrBand* band = page->Detail();
  EXPECT_TRUE(band->PrintOk());
  band->OnPrintWhen = TWmrPrintWhenEvent([](TWmrBand*, bool&) {});
  EXPECT_FALSE(band->PrintOk());
  EXPECT_EQ(band->PHeight(), 0);
  band->OnPrintWhen = TWmrPrintWhenEvent([](TWmrBand*, bool& ok) { ok = true; });
  EXPECT_TRUE(band->PrintOk());
  EXPECT_EQ(band->PHeight(), band->Height());
  // The handler says yes before it raises; the exception must not leave PrintOk, and the yes must
  // not count.
  band->OnPrintWhen = TWmrPrintWhenEvent([](TWmrBand*, bool& ok) {
    ok = true;
    throw Exception(QStringLiteral("no"));
  });
  EXPECT_FALSE(band->PrintOk());
  band->OnPrintWhen.Clear();
  // Repeats print only the bands marked to repeat.
  band->SetContinued(true);
  EXPECT_FALSE(band->PrintOk());
  band->SetNewPageRepeat(true);
  EXPECT_TRUE(band->PrintOk());
}

// Label b needs 50 but is finished, so it is left out and a's 35 decides, above the band's own
// height of 20. EndPrint stays false as long as a is unfinished.
TEST_F(ObjectModelTest, AStretchingBandNeedsWhatItsTallestUnfinishedLabelNeeds) {
  TWmrGrouppage* page = MakePage();
  TWmrBand* band = page->Detail();
  band->SetHeight(20);
  band->SetStretch(true);
  auto* a = NewComponent<TProbeLabel>(Form());
  auto* b = NewComponent<TProbeLabel>(Form());
  a->SetParent(band);
  b->SetParent(band);
  a->Need = 35;
  b->Need = 50;
  b->Ended = true;
  band->StartPrint();
  EXPECT_EQ(a->Starts, 1);
  EXPECT_FALSE(band->EndPrint());
  page->SetLastPagePos(100);
  page->SetYPos(200);
  // The result is the need and is not cut to the room: 30 is enough for the band's height of 20,
  // so 35 comes back. A room of -1 also returns the full need.
  EXPECT_EQ(band->SpendHeight(page, 30), 35);
  // Not enough room on a page that has bands on it already.
  EXPECT_EQ(band->SpendHeight(page, 10), 0);
  EXPECT_EQ(band->SpendHeight(page, -1), 35);
  // With the last position equal to the current one, a room of 10 no longer yields 0, so a band
  // that can't fit still gets printed and doesn't wait for another page.
  page->SetLastPagePos(200);
  EXPECT_EQ(band->SpendHeight(page, 10), 35);
  band->SetStretch(false);
  // A fixed band ignores its labels and answers with its height or nothing: 20 for a room of 30, 0
  // for 19. That holds here even though the two positions are equal.
  EXPECT_EQ(band->SpendHeight(page, 30), 20);
  EXPECT_EQ(band->SpendHeight(page, 19), 0);
}

// The refusal shows a message and leaves the property false without raising. At run time the same
// setter accepts the value. The box service holds a reference to the local text, so it must be
// cleared before the test returns.
TEST_F(ObjectModelTest, RepeatIsRefusedOnASubDataBandAtDesignTime) {
  TWmrGrouppage* page = MakePage();
  auto* d = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D"), page->Detail());
  QString shown;
  Application()->SetMessageBoxService([&](const QString& text, const QString&, Integer) {
    shown = text;
    return IDOK;
  });
  Form()->SetDesigning(true);
  d->SetNewPageRepeat(true);
  EXPECT_FALSE(d->NewPageRepeat());
  EXPECT_EQ(shown, "Look in the help on how to set repeat on a subdata band.");
  Form()->SetDesigning(false);
  d->SetNewPageRepeat(true);
  EXPECT_TRUE(d->NewPageRepeat());
  Application()->SetMessageBoxService(nullptr);
}

// The break test compares the variable's texts of the last and the current record exactly; a
// handler has the last word, and one that raises leaves the answer as it was.
struct BreakCase {
  const char* name;
  // dtypeUnknown stands for a group without a variable.
  TWmrDataTypes type;
  QString last, now;
  enum { None, Force, Suppress, Raise } handler;
  // The expected answer after the handler has run.
  bool broken;
};

class GroupBreakTest : public ObjectModelTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(GroupBreakTest, ComparesTheTextsThenAsksTheHandler) {
  const BreakCase& c = GetParam();
  TWmrGrouppage* page = MakePage();
  TWmrGroup* g = MakeGroup(page, QStringLiteral("G"), 0);
  if (c.type != dtypeUnknown) {
    auto* var = NewComponent<TWmrExprVar>(Form());
    var->SetParent(page);
    var->SetDataType(c.type);
    var->Initialize();
    // Date-times are given as day numbers.
    auto set = [&](const QString& v) {
      if (c.type == dtypeDateTime) var->SetAsDateTime(v.toDouble());
      else var->SetAsString(v);
    };
    set(c.last);
    // UpdateLast stores the value set so far as the one of the last record. It must run between
    // the two set calls; after the second, both texts would be equal and no break could be seen.
    var->UpdateLast();
    set(c.now);
    g->SetVariable(var);
  }
  QStringList shown;
  // An exception raised in the check ends up here and does not leave IsBroken, which lets the test
  // record its text. The lambda refers to the local list, so the handler is removed again further
  // down.
  Application()->OnException =
      TExceptionEvent([&shown](TObject*, const std::exception& e) { shown << QString::fromUtf8(e.what()); });
  g->OnCheckBroken = TNotifyEvent([&c](TObject* sender) {
    auto* group = static_cast<TWmrGroup*>(sender);
    if (c.handler == BreakCase::Force) group->SetBroken(true);
    if (c.handler == BreakCase::Suppress) group->SetBroken(false);
    if (c.handler == BreakCase::Raise) throw Exception(QStringLiteral("check failed"));
  });
  // IsBroken has to come first: it does the comparison and calls the handler, while Broken reads
  // back the flag that this left behind.
  EXPECT_EQ(g->IsBroken(), c.broken);
  EXPECT_EQ(g->Broken(), c.broken);
  EXPECT_EQ(shown, c.handler == BreakCase::Raise ? QStringList({"check failed"}) : QStringList());
  Application()->OnException = {};
  // Printing the header alone starts the group afresh.
  g->PrintHead(page);
  EXPECT_FALSE(g->Broken());
}

// The date row keeps day 46027 and changes only the time, from .375 (09:00) to .73 (about 17:31);
// the texts come out equal, so there is no break. Letter case does count. In the last row "a" and
// "b" differ, and the raising handler leaves that true in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupBreakTest,
    ::testing::Values(BreakCase{"EqualTexts", dtypeString, "north", "north", BreakCase::None, false},
                      BreakCase{"LetterCase", dtypeString, "north", "North", BreakCase::None, true},
                      BreakCase{"SameDayOtherTime", dtypeDateTime, "46027.375", "46027.73",
                                BreakCase::None, false},
                      BreakCase{"NoVariable", dtypeUnknown, "", "", BreakCase::None, false},
                      BreakCase{"HandlerForces", dtypeString, "a", "a", BreakCase::Force, true},
                      BreakCase{"HandlerSuppresses", dtypeString, "a", "b", BreakCase::Suppress, false},
                      BreakCase{"HandlerRaises", dtypeString, "a", "b", BreakCase::Raise, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::test
