// Print order of bands, the tie-breaks between bands of equal order, and the band lists.
#include "tests/engine/EngineTestSupport.h"

namespace qel::test {
namespace {

using BandOrderTest = EngineTest;

TEST_F(BandOrderTest, SubBandsAboveWithEqualOrderPrintLaterRegisteredFirstAndAreRenumbered) {
  TWmrGrouppage* page = MakePage();
  auto* s1 = MakeBand<TWmrSubBand>(page, QStringLiteral("S1"), page->Detail());
  auto* s2 = MakeBand<TWmrSubBand>(page, QStringLiteral("S2"), page->Detail());
  s1->SetAbove(true);
  s2->SetAbove(true);
  // Both sub bands still have the same order here, so the tie-break decides: S2, registered later,
  // goes first. The pass then writes the positions back, 0 for S2 and 1 for S1.
  page->OrderBands();
  EXPECT_EQ(NamesOf(page->Bands()), QStringList({"Head", "PageHead", "S2", "S1", "Detail", "PageFoot", "Foot"}));
  EXPECT_EQ(s2->Order(), 0);
  EXPECT_EQ(s1->Order(), 1);
}

TEST_F(BandOrderTest, SubDataBandsWithEqualOrderKeepRegistrationOrder) {
  TWmrGrouppage* page = MakePage();
  auto* d1 = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D1"), page->Detail());
  auto* d2 = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D2"), page->Detail());
  // Two equal orders leave the choice to the tie-break, which for sub-data bands runs the other
  // way from sub bands above: D1, registered first, stays first. The stored 4 and 4 become 0 and
  // 1.
  d1->SetOrderDirect(4);
  d2->SetOrderDirect(4);
  page->OrderBands();
  EXPECT_EQ(NamesOf(page->Bands()), QStringList({"Head", "PageHead", "Detail", "D1", "D2", "PageFoot", "Foot"}));
  EXPECT_EQ(d1->Order(), 0);
  EXPECT_EQ(d2->Order(), 1);
}

TEST_F(BandOrderTest, OverlaysFirstBeforeLastEqualOrdersTakeTheLaterOneAndRenumberPerSide) {
  TWmrGrouppage* page = MakePage();
  auto* o1 = MakeBand<TWmrOverlayBand>(page, QStringLiteral("O1"));
  auto* o2 = MakeBand<TWmrOverlayBand>(page, QStringLiteral("O2"));
  auto* o3 = MakeBand<TWmrOverlayBand>(page, QStringLiteral("O3"));
  o1->SetOrderDirect(5);
  o2->SetOrderDirect(5);
  // O3 moves to the last side, where numbering starts again at 0. Its order can therefore equal
  // O2's without the two competing.
  o3->SetFirst(false);
  page->OrderBands();
  // The first five names are the main bands of the page; the overlays come after them.
  EXPECT_EQ(NamesOf(page->Bands()).mid(5), QStringList({"O2", "O1", "O3"}));
  EXPECT_EQ(o2->Order(), 0);
  EXPECT_EQ(o1->Order(), 1);
  EXPECT_EQ(o3->Order(), 0);
}

TEST_F(BandOrderTest, GroupsSortByStoredLevelFirstRegisteredWinsTiesFootersReversed) {
  TWmrGrouppage* page = MakePage();
  // The stored levels 3, 1, 1 are only sort keys. Sorting gives B, C, A, with B before C because
  // it was registered first, and the levels become the positions 0, 1, 2.
  TWmrGroup* a = MakeGroup(page, QStringLiteral("A"), 3);
  TWmrGroup* b = MakeGroup(page, QStringLiteral("B"), 1);
  TWmrGroup* c = MakeGroup(page, QStringLiteral("C"), 1);
  page->OrderBands();
  EXPECT_EQ(b->Level(), 0);
  EXPECT_EQ(c->Level(), 1);
  EXPECT_EQ(a->Level(), 2);
  // Renumbering leaves the display names as the stored levels gave them.
  EXPECT_EQ(a->GroupName(), "Group: 3");
  // The list is a pointer that may be null, so the test stops here before the next line
  // dereferences it.
  ASSERT_NE(page->Groups(), nullptr);
  EXPECT_EQ(*page->Groups(), std::vector<TWmrGroup*>({b, c, a}));
  // Headers run from the outermost group inwards and footers back outwards, so each group encloses
  // the next: B around C around A around the detail band.
  EXPECT_EQ(NamesOf(page->Bands()),
            QStringList({"Head", "PageHead", "BHeader", "CHeader", "AHeader", "Detail", "AFooter", "CFooter",
                         "BFooter", "PageFoot", "Foot"}));
}

TEST_F(BandOrderTest, AttachedBandsSurroundTheirBand) {
  TWmrGrouppage* page = MakePage();
  // Registered in an order unlike the print order.
  auto* f = MakeBand<TWmrDataFootBand>(page, QStringLiteral("F"));
  auto* s2 = MakeBand<TWmrSubBand>(page, QStringLiteral("S2"), page->Detail());
  auto* d = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D"), page->Detail());
  auto* h = MakeBand<TWmrDataHeadBand>(page, QStringLiteral("H"), d);
  auto* s1 = MakeBand<TWmrSubBand>(page, QStringLiteral("S1"), page->Detail());
  auto* s1d = MakeBand<TWmrSubDataBand>(page, QStringLiteral("S1D"), s1);
  // F was made before D existed, so it gets its band only now. Its place after D comes from this
  // link and not from being registered first.
  f->SetBand(d);
  // S1 carries its own sub-data band along, so S1 and S1D both print before the detail band, while
  // S2 keeps its place below.
  s1->SetAbove(true);
  page->OrderBands();
  EXPECT_EQ(NamesOf(page->Bands()),
            QStringList({"Head", "PageHead", "S1", "S1D", "Detail", "H", "D", "F", "S2", "PageFoot", "Foot"}));
  // The main band is found by following the links upwards: H hangs on D, and D on the detail band.
  EXPECT_EQ(h->MainBand(), page->Detail());
  EXPECT_EQ(s1d->MainBand(), page->Detail());
  EXPECT_EQ(s2->MainBand(), page->Detail());
}

TEST_F(BandOrderTest, BandsNoTreeReachesDropOut) {
  TWmrGrouppage* page = MakePage();
  MakeBand<TWmrSubBand>(page, QStringLiteral("Loose"));
  // A data foot band hangs on sub-data bands only.
  MakeBand<TWmrDataFootBand>(page, QStringLiteral("OnDetail"), page->Detail());
  page->OrderBands();
  // Loose has no band to hang on and OnDetail hangs on a band of the wrong kind. The rebuilt list
  // leaves both out instead of putting them at the end.
  EXPECT_EQ(NamesOf(page->Bands()), QStringList({"Head", "PageHead", "Detail", "PageFoot", "Foot"}));
}

TEST_F(BandOrderTest, AMissingMainBandLeavesRegistrationOrder) {
  TWmrGrouppage* page = MakePage();
  auto* s = MakeBand<TWmrSubBand>(page, QStringLiteral("S"), page->Head());
  s->SetAbove(true);
  s->SetOrderDirect(7);
  page->Foot()->SafeDelete();
  EXPECT_EQ(page->Foot(), nullptr);
  page->OrderBands();
  // With the footer gone nothing is sorted or renumbered. S stays last, where it was registered,
  // although it is set above the report header, and its order stays 7 instead of becoming a
  // position.
  EXPECT_EQ(NamesOf(page->Bands()), QStringList({"Head", "PageHead", "Detail", "PageFoot", "S"}));
  EXPECT_EQ(s->Order(), 7);
}

TEST_F(BandOrderTest, BandChainsThatLoopAreWalkedOnce) {
  TWmrGrouppage* page = MakePage();
  auto* d1 = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D1"), page->Detail());
  auto* d2 = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D2"), d1);
  auto* self = MakeBand<TWmrSubDataBand>(page, QStringLiteral("Self"));
  self->SetBand(self);
  // D1 now hangs on D2, which hangs on D1; the detail band names D1 as its own.
  d1->SetBand(d2);
  // This ties the loop to the page: D1 is now a main band as well as hanging on D2. The old detail
  // band is no longer reached and drops out, as does Self, which hangs on nothing but itself.
  page->SetDetail(d1);
  page->OrderBands();
  EXPECT_EQ(NamesOf(page->Bands()), QStringList({"Head", "PageHead", "D1", "D2", "PageFoot", "Foot"}));
  page->MakeList();
  ASSERT_NE(page->BandList(d1), nullptr);
  EXPECT_EQ(NamesOf(page->BandList(d1)), QStringList({"D1", "D2"}));
  // D1 names D2 as its band, yet it is missing here because it already heads its own list. Without
  // such a check, collecting the two lists would not end.
  EXPECT_EQ(NamesOf(page->BandList(d2)), QStringList({"D2"}));
  // Each of the two bands counts once in the height, loop or not.
  EXPECT_EQ(page->GetBandListHeight(d1), d1->Height() + d2->Height());
  // The walk upwards from Self comes back to Self without meeting a main band, so it has to stop
  // and give null.
  EXPECT_EQ(self->MainBand(), nullptr);
}

TEST_F(BandOrderTest, BandListsHoldEachBandWithWhatHangsOnIt) {
  TWmrGrouppage* page = MakePage();
  TWmrGroup* g = MakeGroup(page, QStringLiteral("G"), 0);
  auto* below = MakeBand<TWmrSubBand>(page, QStringLiteral("FootNote"), page->PageFoot());
  auto* over = MakeBand<TWmrOverlayBand>(page, QStringLiteral("Stamp"));
  auto* d = MakeBand<TWmrSubDataBand>(page, QStringLiteral("D"), page->Detail());
  auto* h = MakeBand<TWmrDataHeadBand>(page, QStringLiteral("H"), d);
  page->OrderBands();
  page->MakeList();
  EXPECT_EQ(NamesOf(page->BandList(page->PageFoot())), QStringList({"PageFoot", "FootNote"}));
  EXPECT_EQ(NamesOf(page->BandList(d)), QStringList({"H", "D"}));
  // A list goes one level down. H hangs on D and so stands in D's list, ahead of D, but not in the
  // detail band's.
  EXPECT_EQ(NamesOf(page->BandList(page->Detail())), QStringList({"Detail", "D"}));
  EXPECT_EQ(NamesOf(page->BandList(over)), QStringList({"Stamp"}));
  // An overlay has a list of its own and an entry among the overlays, but none in the main list
  // checked next.
  EXPECT_EQ(NamesOf(&page->OverLayList()), QStringList({"Stamp"}));
  EXPECT_EQ(NamesOf(&page->MainList()),
            QStringList({"Head", "PageHead", "GHeader", "Detail", "GFooter", "PageFoot", "Foot"}));
  // The page footer's list is as tall as its visible bands.
  below->SetHeight(15);
  page->PageFoot()->SetHeight(30);
  // The heights were changed after MakeList, so the sum is taken when asked for: 30 + 15 = 45.
  // Hiding the sub band below leaves 30 without a new MakeList.
  EXPECT_EQ(page->GetBandListHeight(page->PageFoot()), 45);
  below->SetVisible(false);
  EXPECT_EQ(page->GetBandListHeight(page->PageFoot()), 30);
  (void)g;
  (void)h;
}

TEST_F(BandOrderTest, SavingNewPageClearsItAndRestoringGivesItBack) {
  TWmrGrouppage* page = MakePage();
  auto* s = MakeBand<TWmrSubBand>(page, QStringLiteral("S"), page->Detail());
  s->SetNewPage(true);
  page->Detail()->SetNewPage(true);
  page->OrderBands();
  // Saving and restoring go through the detail band's list, which has to exist first. S is in it
  // because it hangs below the detail band.
  page->MakeList();
  // With false the flags of the whole list are remembered and cleared; with true they are put
  // back. The order matters, since restoring needs the values saved here.
  page->BandListSaveNewPage(page->Detail(), false);
  EXPECT_FALSE(page->Detail()->NewPage());
  EXPECT_FALSE(s->NewPage());
  page->BandListSaveNewPage(page->Detail(), true);
  EXPECT_TRUE(page->Detail()->NewPage());
  EXPECT_TRUE(s->NewPage());
}

} // namespace
} // namespace qel::test
