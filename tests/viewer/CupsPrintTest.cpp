// The viewer's print command on the private CUPS daemon's queues (scripts/test-services): what
// the print dialog and the printer setup dialog are told is what reaches the queue (pages,
// copies, collation, the printer chosen and its options); a cancelled dialog sends nothing, and a
// printer that cannot take the job is an error, not a success.
#include "output/QelCanvas.h"
#include "output/QelOut.h"
#include "tests/output/printing/CupsFixture.h"
#include "platform/printers/Printers.h"
#include "viewer/QelPrintDlg.h"
#include "viewer/QelPrnSetup.h"
#include "viewer/QelViewer.h"
#include "viewer/QelViewer_p.h"

#include "ViewerTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qel {
namespace {

using test::OnNextModal;

const QString kQueue = QStringLiteral("QelTest");

std::string J(const QStringList& l) { return l.join(QStringLiteral(", ")).toStdString(); }

class ViewerCupsPrintTest : public test::CupsPrintingTest {
protected:
  void SetUp() override {
    CupsPrintingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Select(kQueue);
    ASSERT_TRUE(Dir.isValid());
    Viewer = new TQelViewer();
  }
  void TearDown() override {
    delete Viewer.data();
    CupsPrintingTest::TearDown();
  }

  // Shows a fresh file of three A4 pages reading "page 1" to "page 3", whose description (the
  // job's title) is new to the queue.
  void Show(const char* what) {
    Title = UniqueTitle(QStringLiteral("Qel viewer"), what);
    TQelOutput rec;
    rec.SetDestination(adQelFile);
    rec.SetDescription(Title);
    rec.QelPrinterSetup().SetPaperSize(DMPAPER_A4);
    rec.BeginDoc();
    for (int n = 1; n <= 3; ++n) {
      if (n > 1) rec.NewPage();
      rec.QelCanvas().Textout(100, 100, QStringLiteral("page %1").arg(n));
    }
    rec.EndDoc();
    const QString file = Dir.filePath(QStringLiteral("%1.qel").arg(QLatin1String(what)));
    rec.QelFile()->SaveToFile(file);
    Viewer->CurrentPreview()->LoadFromFile(file);
    Viewer->UpdatePage();
  }
  // The viewer's Print command, with act answering the print dialog.
  void PrintThrough(const std::function<void(TQelPrintDestination*)>& act) {
    OnNextModal<TQelPrintDestination>([act](TQelPrintDestination* d) { act(d); });
    Viewer->Print1->trigger();
  }
  // Opens the printer setup from the print dialog; act answers it and must close it.
  static void SetUpPrinter(TQelPrintDestination* d, const std::function<void(TQelPrinterSetupDialog*)>& act) {
    OnNextModal<TQelPrinterSetupDialog>([act](TQelPrinterSetupDialog* s) { act(s); });
    d->printersetup->click();
  }
  // Picks a printer in the setup dialog as the user does; false when it is not listed.
  static bool Choose(TQelPrinterSetupDialog* s, const QString& queue) {
    const int i = s->PrinterList->findText(queue);
    if (i < 0) return false;
    s->PrinterList->setCurrentIndex(i);
    emit s->PrinterList->activated(i);
    return true;
  }
  static void Copies(TQelPrintDestination* d, const char* copies, bool collate) {
    d->Copies->setText(QLatin1String(copies));
    d->CollatedCopies->setChecked(collate);
  }
  // The right click on the print button: every page, no dialog.
  void PrintAllAtOnce() { QTest::mouseClick(Viewer->sendprinter, Qt::RightButton); }

  QStringList Jobs(int count) const { return test::WaitForCupsJobs(Title, count); }
  static QString Options(const QString& job) {
    QFile f(job + QStringLiteral(".options"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("no options");
  }
  static QStringList Pages(const QString& job) { return test::ReadPdfPageTexts(job + QStringLiteral(".pdf")); }
  void ExpectViewerIdle() const {
    EXPECT_TRUE(Viewer->ViewerMode().Empty());
    EXPECT_TRUE(Viewer->ToolBar->isEnabled());
    EXPECT_FALSE(Printer().Printing());
  }

  QTemporaryDir Dir;
  QPointer<TQelViewer> Viewer;
  QString Title;
};

TEST_F(ViewerCupsPrintTest, RangesCopiesAndCollationReachTheQueue) {
  struct Case {
    const char* name;
    std::function<void(TQelPrintDestination*)> act;
    QStringList pages;
  };
  const QString p1 = QStringLiteral("page 1"), p2 = QStringLiteral("page 2"), p3 = QStringLiteral("page 3");
  const Case cases[] = {
      {"AllOnce", [](TQelPrintDestination* d) { d->btnPrint->click(); }, {p1, p2, p3}},
      {"ARangeTwiceCollated",
       [](TQelPrintDestination* d) {
         d->rangePages->click();
         d->StartRange->setText(QStringLiteral("2"));
         Copies(d, "2", true);
         d->btnPrint->click();
       },
       {p2, p3, p2, p3}},
      {"ARangeTwiceUncollated",
       [](TQelPrintDestination* d) {
         d->rangePages->click();
         d->EndRange->setText(QStringLiteral("2"));
         Copies(d, "2", false);
         d->btnPrint->click();
       },
       {p1, p1, p2, p2}},
      {"TheCurrentPageThreeTimes",
       [](TQelPrintDestination* d) {
         d->rangeCurrent->click();
         Copies(d, "3 ", false);
         d->btnPrint->click();
       },
       {p2, p2, p2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Errors errors;
    Show(c.name);
    Viewer->CurrentPreview()->SetPage(2);
    PrintThrough(c.act);
    EXPECT_TRUE(errors.Messages.isEmpty()) << errors.Messages.join(u'\n').toStdString();
    ExpectViewerIdle();
    // Copies are made by printing the pages again, in one job.
    const QStringList jobs = Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(J(Pages(jobs[0])), J(c.pages));
    EXPECT_EQ(test::CupsJobQueue(jobs[0]).toStdString(), kQueue.toStdString());
    const QString options = Options(jobs[0]);
    EXPECT_TRUE(options.contains(QStringLiteral("media=iso_a4_210x297mm"))) << options.toStdString();
  }
}

TEST_F(ViewerCupsPrintTest, ThePrinterChosenInTheSetupTakesTheJobWithItsOptions) {
  const QString other = AddQueue(QStringLiteral("QelViewer"), "Chosen");
  struct Case {
    const char* name;
    bool confirm;
    QString queue;
    const char* media;
    bool twoSided;
    double width, height;
  };
  const Case cases[] = {
      {"Confirmed", true, other, "media=na_legal_8.5x14in", true, 612, 1008},
      {"CancelledKeepsThePrinterAndItsSettings", false, kQueue, "media=iso_a4_210x297mm", false, 595.28, 841.89},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Errors errors;
    Select(kQueue);
    Show(c.name);
    bool listed = false;
    PrintThrough([&](TQelPrintDestination* d) {
      SetUpPrinter(d, [&](TQelPrinterSetupDialog* s) {
        listed = Choose(s, other);
        s->Paper->setCurrentIndex(s->Paper->findText(QStringLiteral("Legal")));
        s->Duplex->setCurrentIndex(s->Duplex->findData(DMDUP_VERTICAL));
        (c.confirm ? s->OkButton : s->CancelButton)->click();
      });
      d->btnPrint->click();
    });
    EXPECT_TRUE(listed);
    EXPECT_TRUE(errors.Messages.isEmpty()) << errors.Messages.join(u'\n').toStdString();
    ExpectViewerIdle();
    const QStringList jobs = Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(test::CupsJobQueue(jobs[0]).toStdString(), c.queue.toStdString());
    const QString options = Options(jobs[0]);
    EXPECT_TRUE(options.contains(QLatin1String(c.media))) << options.toStdString();
    EXPECT_EQ(options.contains(QStringLiteral("sides=two-sided-long-edge")), c.twoSided) << options.toStdString();
    const test::PdfInfo info = test::ReadPdfInfo(jobs[0] + QStringLiteral(".pdf"));
    ASSERT_EQ(info.PageSizes.size(), 3);
    double w = 0, h = 0;
    ASSERT_TRUE(test::ParsePageSize(info.PageSizes[0], w, h));
    EXPECT_NEAR(w, c.width, 1.5);
    EXPECT_NEAR(h, c.height, 1.5);
  }
}

TEST_F(ViewerCupsPrintTest, ACancelledPrintDialogSendsNothing) {
  Show("cancelled");
  TQelPrinterSetup* setup = Viewer->CurrentPreview()->QelPrinterSetup();
  PrintThrough([](TQelPrintDestination* d) {
    d->rangePages->click();
    Copies(d, "5", true);
    d->btnCancel->click();
  });
  ExpectViewerIdle();
  EXPECT_EQ(setup->Copies(), 1);
  // The queue works through its jobs in order: once a later job of the same title is there, a job
  // that the cancelled dialog had sent would be there too.
  PrintAllAtOnce();
  const QStringList jobs = Jobs(1);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(Pages(jobs[0]).size(), 3);
}

TEST_F(ViewerCupsPrintTest, APrinterThatCannotTakeTheJobIsAnError) {
  struct Case {
    const char* name;
    bool removeAfterChoice;
  };
  for (const Case& c : {Case{"ARefusingQueue", false}, Case{"AQueueGoneAfterItWasChosen", true}}) {
    SCOPED_TRACE(c.name);
    Select(kQueue);
    Show(c.name);
    const QString queue = c.removeAfterChoice ? AddQueue(QStringLiteral("QelViewer"), "Gone") : QStringLiteral("QelRejecting");
    test::Errors errors;
    bool listed = false;
    PrintThrough([&](TQelPrintDestination* d) {
      SetUpPrinter(d, [&](TQelPrinterSetupDialog* s) {
        listed = Choose(s, queue);
        s->OkButton->click();
      });
      if (c.removeAfterChoice) test::RemoveCupsTestQueue(queue);
      d->btnPrint->click();
    });
    EXPECT_TRUE(listed);
    ASSERT_EQ(errors.Messages.size(), 1);
    EXPECT_FALSE(errors.Messages[0].isEmpty());
    ExpectViewerIdle();
    // The viewer prints again afterwards, and the failed attempt left nothing in the jobs.
    Printer().Refresh();
    Select(kQueue);
    PrintAllAtOnce();
    const QStringList jobs = Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(test::CupsJobQueue(jobs[0]).toStdString(), kQueue.toStdString());
    EXPECT_EQ(Pages(jobs[0]).size(), 3);
  }
}

} // namespace
} // namespace qel
