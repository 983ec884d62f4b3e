// The viewer's print dialogs on the test printers: ranges, copies, the recorded setups applied or
// not, right-click printing, the print status's abort both ways, the printer setup dialog, and
// the debug window saving its lines.
#include "../output/printing/PrintingFixture.h"
#include "viewer/QelDebugWin.h"
#include "viewer/QelPrintDlg.h"
#include "viewer/QelPrnSetup.h"
#include "viewer/QelViewer.h"
#include "viewer/QelViewer_p.h"

#include "ViewerTestSupport.h"
#include "output/QelDeb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qel {
namespace {

using test::OnNextModal;

// Drives the viewer's print and setup dialogs against a test printer backend and checks what
// reached it. Each test starts with "Office" selected, a twelve-page file in the preview and no
// recorded jobs. A dialog's answer is queued before the command that opens it, and the results are
// read from the backend, the preview or the printer's DEVMODE once that command returns.
class PrintDialogTest : public test::PrintingTest {
protected:
  void SetUp() override {
    PrintingTest::SetUp();
    Select(QStringLiteral("Office"));
    ASSERT_TRUE(Dir.isValid());
    const QString file = Dir.filePath(QStringLiteral("twelve.qel"));
    test::WritePages(file, 12);
    Viewer = new TQelViewer();
    Viewer->CurrentPreview()->LoadFromFile(file);
    Viewer->UpdatePage();
    // Comes last, so that Printed() counts only what the test itself sends.
    Backend->ClearJobs();
  }
  void TearDown() override {
    // The viewer goes before the base fixture is taken down. If SetUp stopped at its assertion the
    // pointer is still null, and deleting null does nothing.
    delete Viewer.data();
    PrintingTest::TearDown();
  }
  // Opens the print dialog on the current preview, acts on it, and prints.
  void PrintThrough(const std::function<void(TQelPrintDestination*)>& act) {
    // Must be queued before the click, which returns only when the dialog has closed; act
    // therefore has to close it.
    OnNextModal<TQelPrintDestination>([act](TQelPrintDestination* d) { act(d); });
    Viewer->sendprinterClick();
  }
  // Counts the pages of the last job only, so a round that sent no job would still show the
  // previous round's count.
  Integer Printed() const { return Backend->Jobs().empty() ? 0 : static_cast<Integer>(Backend->LastJob().Pages.size()); }

  QTemporaryDir Dir;
  QPointer<TQelViewer> Viewer;
};

TEST_F(PrintDialogTest, RangesOfTheDialog) {
  struct Case {
    const char* name;
    std::function<void(TQelPrintDestination*)> act;
    // What StartPage and EndPage must hold, and the pages in the job. A 0 leaves that end open: 10
    // to 0 in a twelve-page file prints 10, 11 and 12, so 3 pages.
    Integer start, end, printed;
  };
  const Case cases[] = {
      {"All", [](TQelPrintDestination* d) { d->btnPrint->click(); }, 0, 0, 12},
      {"Current", [](TQelPrintDestination* d) { d->rangeCurrent->click(); d->btnPrint->click(); }, 5, 5, 1},
      {"PagesShowTheWholeFile",
       [](TQelPrintDestination* d) {
         d->rangePages->click();
         EXPECT_EQ(d->StartRange->text(), QStringLiteral("1"));
         EXPECT_EQ(d->EndRange->text(), QStringLiteral("12"));
         d->StartRange->setText(QStringLiteral("3"));
         d->EndRange->setText(QStringLiteral("4"));
         d->btnPrint->click();
       },
       3, 4, 2},
      {"AnEmptyToIsTheLastPage",
       [](TQelPrintDestination* d) {
         d->rangePages->click();
         d->StartRange->setText(QStringLiteral("10"));
         d->EndRange->clear();
         d->btnPrint->click();
       },
       10, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, as "Current" expects 5 to 5.
    Viewer->CurrentPreview()->SetPage(5);
    // No case expects -1, so a dialog that never opened fails the comparisons below.
    Integer start = -1, end = -1;
    PrintThrough([&](TQelPrintDestination* d) {
      // The range is read after the act has pressed Print but inside the handler, while the dialog
      // still exists.
      c.act(d);
      start = d->StartPage;
      end = d->EndPage;
    });
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_TRUE(Viewer->ViewerMode().Empty());
    EXPECT_TRUE(Viewer->ToolBar->isEnabled());
  }
}

TEST_F(PrintDialogTest, CopiesAndTheRecordedSetups) {
  TQelPreview* preview = Viewer->CurrentPreview();
  PrintThrough([](TQelPrintDestination* d) { d->btnPrint->click(); });
  EXPECT_FALSE(preview->IgnorePrinterSettings());  // unchanged: the pages' own setups apply
  PrintThrough([](TQelPrintDestination* d) {
    // Trailing blanks must not spoil the number: "2  " counts as 2 copies.
    d->Copies->setText(QStringLiteral("2  "));
    d->btnPrint->click();
  });
  EXPECT_EQ(preview->QelPrinterSetup()->Copies(), 2);
  EXPECT_TRUE(preview->IgnorePrinterSettings());  // changed: the dialog's setup applies
  test::Errors errors;
  bool stayed = false;
  PrintThrough([&](TQelPrintDestination* d) {
    d->Copies->setText(QStringLiteral("two"));
    d->btnPrint->click();
    // Read before Cancel: text that is no number gives one error and leaves the dialog open, so
    // Cancel is needed to end it.
    stayed = d->isVisible();
    d->btnCancel->click();
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(errors.Messages.size(), 1);
}

TEST_F(PrintDialogTest, ARightClickPrintsEverythingWithoutADialog) {
  // Set beforehand so that the check below shows the right click clearing it, not merely finding
  // it false.
  Viewer->CurrentPreview()->SetIgnorePrinterSettings(true);
  QTest::mouseClick(Viewer->sendprinter, Qt::RightButton);
  EXPECT_EQ(Printed(), 12);
  EXPECT_FALSE(Viewer->CurrentPreview()->IgnorePrinterSettings());
}

TEST_F(PrintDialogTest, AbortingFromThePrintStatus) {
  struct Case {
    const char* name;
    Integer answer;
    bool aborted;
    Integer printed;
  };
  // Abort is pressed when the printer reaches page 3, before that page counts in the job. Yes and
  // No therefore both leave pages 1 and 2 and differ only in the Aborted flag, while Cancel runs
  // on to all 12.
  for (const Case& c : {Case{"YesDiscardsTheJob", IDYES, true, 2}, Case{"NoEndsItWithThePagesSoFar", IDNO, false, 2},
                        Case{"CancelGoesOn", IDCANCEL, false, 12}}) {
    SCOPED_TRACE(c.name);
    test::MessageBoxes boxes(c.answer);
    TQelPreview* preview = Viewer->CurrentPreview();
    TQelPreviewStatus status(Viewer);
    status.Preview = preview;
    // The handler refers to this round's status window, so each round installs its own before
    // printing.
    preview->PrintStatus = TNotifyEvent([&](TObject* sender) {
      status.UpdateStatus(sender);
      if (preview->QelPrinter()->PageNumber() == 3) status.AbortButton->click();
    });
    preview->SendPagesToPrinter(0, 0);
    EXPECT_EQ(Backend->LastJob().Aborted, c.aborted);
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_EQ(status.PageNumber->text().toInt() >= 3, true);
  }
}

TEST_F(PrintDialogTest, PrinterSetupWritesTheSettingsOrLeavesThem) {
  // A copy, not a reference, so that it keeps the old values to compare with after the dialog.
  const DEVMODEW before = *Printer().DevMode();
  OnNextModal<TQelPrinterSetupDialog>([](TQelPrinterSetupDialog* d) {
    d->Paper->setCurrentIndex(d->Paper->findText(QStringLiteral("Legal")));
    d->Landscape->setChecked(true);
    d->Copies->setValue(3);
    d->CancelButton->click();
  });
  EXPECT_FALSE(QelExecutePrinterSetup(nullptr));
  EXPECT_EQ(*Printer().DevMode(), before);

  OnNextModal<TQelPrinterSetupDialog>([](TQelPrinterSetupDialog* d) {
    d->Paper->setCurrentIndex(d->Paper->findText(QStringLiteral("Legal")));
    d->Landscape->setChecked(true);
    d->Copies->setValue(3);
    d->Duplex->setCurrentIndex(1);
    d->OkButton->click();
  });
  EXPECT_TRUE(QelExecutePrinterSetup(nullptr));
  const DEVMODEW& dm = *Printer().DevMode();
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LEGAL);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm.dmCopies, 3);
  EXPECT_EQ(dm.dmDuplex, DMDUP_VERTICAL);
  // A DEVMODE member counts only when its bit in dmFields is set, so the paper size alone would
  // not be enough.
  EXPECT_TRUE(dm.dmFields & DM_PAPERSIZE);

  // The viewer's printer setup reads the result back into the preview's setup.
  OnNextModal<TQelPrinterSetupDialog>([](TQelPrinterSetupDialog* d) {
    // The previous dialog left the printer in landscape, so portrait in the preview's setup can
    // only come from this choice.
    d->Portrait->setChecked(true);
    d->OkButton->click();
  });
  Viewer->PrintSetup1Click();
  EXPECT_EQ(Viewer->CurrentPreview()->QelPrinterSetup()->Orientation(), DMORIENT_PORTRAIT);
}

TEST(DebugWindow, ShowsEveryLineAndSavesThem) {
  QTemporaryDir dir;
  QelInstallDebugWindow();
  EnableQelDebug();
  DebugStatus(QStringLiteral("first"));
  DebugStatus(QStringLiteral("second"));
  DisableQelDebug();
  TQelDebugForm* form = QelDebugForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->MyList->objectName(), QStringLiteral("QelDebugList"));
  EXPECT_EQ(form->MyList->count(), 2);
  // Closing only hides the window: the same form is used below, and the next debug line shows it
  // again with the earlier lines kept.
  form->close();
  EXPECT_FALSE(form->isVisible());
  EnableQelDebug();
  DebugStatus(QStringLiteral("third"));
  DisableQelDebug();
  EXPECT_TRUE(form->isVisible());
  const QString log = dir.filePath(QStringLiteral("debug.log"));
  OnNextModal<QFileDialog>([log](QFileDialog* d) {
    d->selectFile(log);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, the call still
    // runs the file dialog's own version.
    static_cast<QDialog*>(d)->accept();
  });
  // Emitting the signal stands in for a double click on a line, which opens the save dialog
  // answered above.
  emit form->MyList->itemDoubleClicked(form->MyList->item(0));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("first\nsecond\nthird\n"));
  // The window is global and would outlast this test, so it is removed by hand, after the status
  // view is unset.
  SetQelStatusView(nullptr);
  QelFreeDebugWindow();
}

} // namespace
} // namespace qel
