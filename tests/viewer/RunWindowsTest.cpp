// The engine's windows: the destination prompt on a page setup and the print-status window of a
// run, with the abort question both ways.
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/RecordedRunSupport.h"
#include "viewer/WmrDest.h"
#include "viewer/WmrStatus.h"
#include "viewer/QelWindows.h"

#include "ViewerTestSupport.h"
#include "platform/db/DbMemory.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qel {
namespace {

class DestinationTest : public test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Page = MakePage();
    Setup = Page->PageSetup();
  }
  // Shows the dialog on the page setup as it is now.
  std::unique_ptr<TWmrReportDestination> Open() {
    // The page setup is assigned before show(), since the controls are filled from it when the
    // dialog opens.
    auto d = std::make_unique<TWmrReportDestination>();
    d->PageSetup = Setup;
    d->show();
    return d;
  }
  TWmrGrouppage* Page = nullptr;
  TWmrPageSetup* Setup = nullptr;
};

TEST_F(DestinationTest, OpensOnThePageSetup) {
  struct Case {
    const char* name;
    TWmrDestination destination;
    Integer start, end;
    bool printer, pages;
    const char* from;
    const char* to;
  };
  // A file destination opens with the printer choice off. With both range ends 0 the fields are
  // empty and disabled; if either is set, both are shown, so 3 and 0 appear as "3" and "0".
  for (const Case& c : {Case{"FileShowsScreen", destFile, 0, 0, false, false, "", ""},
                        Case{"Printer", destPrinter, 0, 0, true, false, "", ""},
                        Case{"StartOnly", destScreen, 3, 0, false, true, "3", "0"},
                        Case{"Range", destScreen, 2, 5, false, true, "2", "5"}}) {
    SCOPED_TRACE(c.name);
    Setup->SetDestination(c.destination);
    Setup->SetRangeStart(c.start);
    Setup->SetRangeEnd(c.end);
    auto d = Open();
    EXPECT_EQ(d->goPrinter->isChecked(), c.printer);
    EXPECT_EQ(d->rangePages->isChecked(), c.pages);
    EXPECT_EQ(d->StartRange->text(), QString::fromLatin1(c.from));
    EXPECT_EQ(d->EndRange->text(), QString::fromLatin1(c.to));
    EXPECT_EQ(d->StartRange->isEnabled(), c.pages);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Report Destination"));
  }
}

// Empty range fields are stored as 0 and the spaces after the 3 are ignored. The destination
// changes from file to screen though nobody touched it, because the dialog opened on the screen
// choice.
TEST_F(DestinationTest, PrintWritesThePageSetup) {
  Setup->SetDestination(destFile);
  auto d = Open();
  d->rangePages->click();
  d->StartRange->clear();
  d->EndRange->clear();
  d->Copies->setText(QStringLiteral("3  "));
  d->CollatedCopies->setChecked(false);
  d->btnPrint->click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Setup->Destination(), destScreen);
  EXPECT_EQ(Setup->RangeStart(), 0);
  EXPECT_EQ(Setup->RangeEnd(), 0);
  EXPECT_EQ(Setup->Copies(), 3);
  EXPECT_FALSE(Setup->CollatedCopies());
}

// Text, a number that is too large and a negative one are each refused: one error is reported, the
// dialog stays open and the stored count remains 1.
TEST_F(DestinationTest, BadCopiesKeepTheDialogOpen) {
  for (const char* copies : {"x", "70000", "-1"}) {
    SCOPED_TRACE(copies);
    Setup->SetCopies(1);
    test::Errors errors;
    auto d = Open();
    d->Copies->setText(QString::fromLatin1(copies));
    d->btnPrint->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(errors.Messages.size(), 1);
    EXPECT_EQ(Setup->Copies(), 1);
  }
}

// Destination, range and copies are all changed in the dialog first, so a value written too early
// would show up after the cancel.
TEST_F(DestinationTest, CancelLeavesThePageSetup) {
  Setup->SetDestination(destPrinter);
  Setup->SetRangeStart(4);
  Setup->SetCopies(2);
  auto d = Open();
  d->goScreen->setChecked(true);
  d->rangeAll->click();
  d->Copies->setText(QStringLiteral("9"));
  d->btnCancel->click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(Setup->Destination(), destPrinter);
  EXPECT_EQ(Setup->RangeStart(), 4);
  EXPECT_EQ(Setup->Copies(), 2);
}

// The printer choice is disabled but stays checked, so accepting the dialog keeps the destination.
// The call counter shows that no settings are sent to a printer that does not exist.
TEST_F(DestinationTest, WithoutAPrinterThePrinterChoicesAreOff) {
  Printer()->Count = 0;
  Setup->SetDestination(destPrinter);
  auto d = Open();
  EXPECT_FALSE(d->goPrinter->isEnabled());
  EXPECT_FALSE(d->printersetup->isEnabled());
  EXPECT_TRUE(d->goPrinter->isChecked());
  const int applied = Printer()->SetDataCalls;
  d->btnPrint->click();
  EXPECT_EQ(Setup->Destination(), destPrinter);
  EXPECT_EQ(Printer()->SetDataCalls, applied);
}

// ---- the status window of a run

class StatusRunTest : public test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The engine calls this hook to show its status window; the fixture points it at the real
    // window, and some tests wrap it.
    CustomStatus = [](TWmrPage* page) { QelShowPrintStatus(page); };
    Page = MakePage();
    Report = test::PrepareRun(Page, 4, destFile);
    Page->SetQelFileName(Dir.filePath(QStringLiteral("status.qel")));
    Table = test::OrdersTable(Form(), 9);
    Page->SetDataSet(Table);
    // With the other bands hidden, the output consists of the detail band alone, one for each of
    // the nine rows.
    for (TWmrBand* b : {Page->Head(), Page->PageHead(), Page->PageFoot(), Page->Foot()}) b->SetVisible(false);
    Page->Detail()->SetHeight(100);
  }
  void TearDown() override {
    // The hook is a global and some tests give it a function that refers to their own local
    // variables, so it is emptied first. Windows left over from a failed test are then deleted so
    // that the next test does not find them.
    CustomStatus = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TFormPrintStatus*>(w)) delete w;
    EngineTest::TearDown();
  }
  static TFormPrintStatus* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = dynamic_cast<TFormPrintStatus*>(w)) return s;
    return nullptr;
  }
  // Windows closed with deleteLater() are destroyed when this event is delivered, and no event
  // loop is running here. Several rounds are made because one deletion can ask for another.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QTemporaryDir Dir;
  TWmrGrouppage* Page = nullptr;
  TWmrReport* Report = nullptr;
  TQelMemDataSet* Table = nullptr;
};

TEST_F(StatusRunTest, ARunThatEndsClosesItsWindowWithoutAQuestion) {
  // An answer is prepared although no question should come; the list of texts shows whether one
  // was asked.
  test::MessageBoxes boxes(IDCANCEL);
  Report->Run();
  Settle();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(boxes.Texts.isEmpty());
}

// Cancel lets the run go on, No aborts it and keeps the partial report, and Yes aborts and also
// cancels the job. The two flags separately checked below tell these three apart.
TEST_F(StatusRunTest, ClosingAsksAndTheAnswerDecides) {
  struct Case {
    const char* name;
    Integer answer;
    bool aborted, cancelled;
  };
  for (const Case& c : {Case{"CancelGoesOn", IDCANCEL, false, false},
                        Case{"NoKeepsWhatWasMade", IDNO, true, false},
                        Case{"YesDiscards", IDYES, true, true}}) {
    SCOPED_TRACE(c.name);
    test::MessageBoxes boxes(c.answer);
    bool asked = false, stayed = false;
    // The window hooks the page's status event: the question is asked from inside the run.
    int calls = 0;
    CustomStatus = [&](TWmrPage* page) {
      QelShowPrintStatus(page);
      TFormPrintStatus* w = Window();
      ASSERT_NE(w, nullptr);
      // The window's own handler is copied before it is replaced, and the new one passes each
      // status on to it; otherwise the window would never learn that the run ended.
      auto hooked = page->OnUpdateStatus;
      page->OnUpdateStatus = TWmrOnUpdateStatus([&, hooked, w](TWmrPage* p, TWmrStatus s) {
        // By the second status call the run is under way, and counting makes sure that the window
        // is closed once.
        if (++calls == 2) {
          w->close();
          // The message box is answered at once, so right after close() its text is recorded and
          // the window's state can be read.
          asked = !boxes.Texts.isEmpty();
          stayed = w->isVisible();
        }
        hooked(p, s);
      });
    };
    Report->Run();
    Settle();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stayed);  // the question, not the close, decides
    EXPECT_EQ(Page->AbortPrinting(), c.aborted);
    EXPECT_EQ(Report->CancelPrintJob(), c.cancelled);
    ASSERT_FALSE(boxes.Texts.isEmpty());
    EXPECT_EQ(boxes.Captions[0], QStringLiteral("Abort Report?"));
    // Whatever the answer, the run's end closes the window.
    EXPECT_EQ(Window(), nullptr);
  }
}

// An application's own status handler chained around the window's: the window unhooks the page's
// event at the run's end from inside that very call, and the handler that called it must still be
// there to finish.
TEST_F(StatusRunTest, AHandlerChainedAroundTheWindowFinishesAfterItUnhooks) {
  std::vector<TWmrStatus> seen;
  CustomStatus = [&seen](TWmrPage* page) {
    QelShowPrintStatus(page);
    // This copy keeps the window's handler alive inside the new one, even after the page's event
    // has been emptied.
    auto hooked = page->OnUpdateStatus;
    page->OnUpdateStatus = TWmrOnUpdateStatus([&seen, hooked](TWmrPage* p, TWmrStatus s) {
      hooked(p, s);
      // The status is stored after the inner call returns, so finding ssEnd last proves that this
      // handler got past the unhooking.
      seen.push_back(s);
    });
  };
  Report->Run();
  Settle();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), ssEnd);
  EXPECT_FALSE(Page->OnUpdateStatus.Assigned());
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(StatusRunTest, AWindowOfARunThatFailedToStartStillCloses) {
  // A pass that fails as it starts never reports its end.
  Page->SetQelFileName(Dir.filePath(QStringLiteral("no/such/folder/status.qel")));
  // How the failure arrives is not the subject here, so any exception is swallowed; what counts is
  // that the run is over and the window goes away.
  try {
    Report->Run();
  } catch (...) {
  }
  EXPECT_FALSE(Report->Printing());
  TFormPrintStatus* w = Window();
  if (w) {
    // No end status will come, so the window has to notice by itself; the wait runs the event loop
    // long enough for it to do so.
    QTest::qWait(400);
    Settle();
  }
  EXPECT_EQ(Window(), nullptr);
}

// The answer is handed back unchanged as the button's code, which is what the callers decide on.
TEST(AskAbort, TheQuestionsTextAndButtons) {
  test::MessageBoxes boxes(IDNO);
  EXPECT_EQ(QelAskAbort(), IDNO);
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_EQ(boxes.Texts[0], QStringLiteral("Yes      - Discard Report\rNo       - Retain partial report\r"
                                           "Cancel - Continue generating report"));
  EXPECT_EQ(boxes.Captions[0], QStringLiteral("Abort Report?"));
  // The low four bits of the flags hold the button set; the mask leaves out icon and default
  // button.
  EXPECT_EQ(boxes.Flags[0] & 0xF, MB_YESNOCANCEL);
}

} // namespace
} // namespace qel
