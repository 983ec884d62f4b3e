// A report run to the screen opens the viewer while it generates: pages appear as they are
// recorded, closing the viewer stops the run, and a modal preview appears once the report is done.
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/RecordedRunSupport.h"
#include "viewer/QelViewer.h"
#include "viewer/QelViewer_p.h"

#include "platform/db/DbMemory.h"
#include "ViewerTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace qel {
namespace {

class ScreenRunTest : public test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetQelViewerFactory([]() -> TQelViewerLink* { return new TQelViewer(); });
    QelViewEvent = [this](TQelViewer* v) { Viewer = v; };
    Page = MakePage();
    Report = test::PrepareRun(Page, 4, destScreen);  // three details of 100 pixels to a page
    Page->PageSetup()->PreviewSettings()->SetWindowState(wsNormal);
    Table = test::OrdersTable(Form(), 9);
    Page->SetDataSet(Table);
    for (TWmrBand* b : {Page->Head(), Page->PageHead(), Page->PageFoot(), Page->Foot()}) b->SetVisible(false);
    Page->Detail()->SetHeight(100);
  }
  void TearDown() override {
    if (Viewer) {
      Viewer->close();
      delete Viewer.data();
    }
    QelViewEvent = nullptr;
    SetQelViewerFactory(nullptr);
    EngineTest::TearDown();
  }
  QString PageText() const { return Viewer->PageNum->text(); }

  TWmrGrouppage* Page = nullptr;
  TWmrReport* Report = nullptr;
  TQelMemDataSet* Table = nullptr;
  QPointer<TQelViewer> Viewer;
};

TEST_F(ScreenRunTest, TheViewerShowsThePagesAsTheyAreRecorded) {
  std::vector<Integer> seen;
  Page->OnUpdateStatus = TWmrOnUpdateStatus([&](TWmrPage*, TWmrStatus) {
    if (Viewer) seen.push_back(Viewer->CurrentPreview()->PageCount());
  });
  Page->PageSetup()->PreviewSettings()->SetZoom(az50);
  Report->Run();
  ASSERT_TRUE(Viewer);
  EXPECT_TRUE(Viewer->isVisible());
  EXPECT_EQ(Viewer->CurrentPreview()->PageCount(), 3);
  EXPECT_EQ(PageText(), QStringLiteral("Page: 1/3"));
  EXPECT_EQ(Viewer->CurrentPreview()->Zoom(), 50);
  EXPECT_FALSE(Viewer->Generating());
  EXPECT_TRUE(Viewer->File1->isEnabled());
  // While the run went on, the viewer saw the file grow.
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(seen.front(), 3);
  // The run is over: the viewer lets go of nothing when it stops or closes now.
  Viewer->close();
}

TEST_F(ScreenRunTest, ClosingTheViewerStopsTheRun) {
  Page->OnUpdateStatus = TWmrOnUpdateStatus([&](TWmrPage* p, TWmrStatus) {
    if (Viewer && p->PageNumber() == 2) Viewer->close();
  });
  Report->Run();
  EXPECT_FALSE(Report->Printing());
  EXPECT_TRUE(Page->AbortPrinting());
  EXPECT_EQ(Page->QelViewer(), nullptr);
}

TEST_F(ScreenRunTest, AModalPreviewAppearsWhenTheReportIsDone) {
  Page->PageSetup()->PreviewSettings()->SetModalPreview(mpModal);
  bool shownWhileRunning = false;
  Page->OnUpdateStatus = TWmrOnUpdateStatus([&](TWmrPage*, TWmrStatus) {
    if (Viewer && Viewer->isVisible()) shownWhileRunning = true;
  });
  Integer pagesWhenShown = -1;
  test::OnNextModal<TQelViewer>([&](TQelViewer* v) {
    pagesWhenShown = v->CurrentPreview()->PageCount();
    v->close();
  });
  Report->Run();
  EXPECT_FALSE(shownWhileRunning);
  EXPECT_EQ(pagesWhenShown, 3);
}

// Discarding the report (the abort question answered Yes) takes the viewer and the pages it shows
// with it; stopping with what was made (No) leaves them on screen.
TEST_F(ScreenRunTest, ADiscardedRunTakesItsViewerWithIt) {
  struct Row {
    const char* Name;
    TWmrModalPreview Modal;
    bool Discard;
    bool ViewerLeft;
  };
  const Row rows[] = {
      {"NotModalDiscarded", mpNonModal, true, false},
      {"ModalDiscarded", mpModal, true, false},
      {"NotModalKept", mpNonModal, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    Page->PageSetup()->PreviewSettings()->SetModalPreview(r.Modal);
    bool hadViewer = false;
    Page->OnUpdateStatus = TWmrOnUpdateStatus([&](TWmrPage* p, TWmrStatus) {
      if (p->PageNumber() != 2 || p->AbortPrinting()) return;
      hadViewer = Viewer;
      if (r.Discard) Report->SetCancelPrintJob(true);
      p->SetAbortPrinting(true);
    });
    Report->Run();
    EXPECT_TRUE(hadViewer);
    EXPECT_FALSE(Report->Printing());
    EXPECT_EQ(Page->QelViewer(), nullptr);
    EXPECT_EQ(static_cast<bool>(Viewer), r.ViewerLeft);
    if (Viewer) {
      EXPECT_EQ(Viewer->CurrentPreview()->PageCount(), 2);
      EXPECT_FALSE(Viewer->Generating());
      Viewer->close();
      delete Viewer.data();
    }
  }
}

// A viewer owned by the report's form is freed with the form; one owned by the application outlives
// it; one closed before the form goes lets go of it.
TEST_F(ScreenRunTest, AFormOwnedViewerGoesWithTheForm) {
  struct Row {
    const char* Name;
    TWmrPreviewOwner Owner;
    bool CloseFirst;
    bool ViewerLeft;
  };
  const Row rows[] = {
      {"FormOwned", poFormOwned, false, false},
      {"FormOwnedClosedFirst", poFormOwned, true, false},
      {"ApplicationOwned", poAppOwned, false, true},
      {"Default", poDefault, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TComponentPtr<test::TReportForm> form = NewForm();
    TWmrGrouppage* page = MakePage(form.get());
    page->Report()->SetPrompt(false);
    page->SetDataRange(drSingleRecord);
    page->PageSetup()->SetDestination(destScreen);
    page->PageSetup()->PreviewSettings()->SetModalPreview(mpNonModal);
    page->PageSetup()->PreviewSettings()->SetWindowState(wsNormal);
    page->PageSetup()->PreviewSettings()->SetPreviewOwner(r.Owner);
    page->Report()->Run();
    ASSERT_TRUE(Viewer);
    if (r.CloseFirst) {
      Viewer->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_FALSE(Viewer);
    }
    form.reset();
    EXPECT_EQ(static_cast<bool>(Viewer), r.ViewerLeft);
    if (Viewer) {
      Viewer->close();
      delete Viewer.data();
    }
  }
}

} // namespace
} // namespace qel
