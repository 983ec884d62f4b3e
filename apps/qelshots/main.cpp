// qelshots OUTDIR FILE.qel...: the viewer window showing the first page of each page file, saved
// as OUTDIR/viewer-NAME.png, the print dialog as OUTDIR/print-dialog.png, from a report run of its
// own the destination prompt (OUTDIR/destination-prompt.png) and the status window in the middle
// of the run (OUTDIR/print-status.png), and the band manager and the label utility over a designed
// report (OUTDIR/band-manager.png, OUTDIR/label-utility.png). Rendered offscreen unless a display
// is given.
#include "apps/qelshots/DesignShots.h"
#include "engine/WmrRep.h"
#include "platform/controls/Forms.h"
#include "platform/db/DbMemory.h"
#include "platform/printers/PrnPdf.h"
#include "platform/printers/Printers.h"
#include "viewer/QelPrintDlg.h"
#include "viewer/QelViewer.h"
#include "viewer/WmrDest.h"
#include "viewer/WmrStatus.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace qel;

// A report of 120 records, about ten to a page, recorded into a file in folder.
struct TShotReport {
  explicit TShotReport(const QString& folder) : Form(NewComponent<TForm>(nullptr)) {
    Form->SetName(QStringLiteral("ShotForm"));
    Report = NewComponent<TWmrReport>(Form.get());
    Report->SetName(QStringLiteral("Report1"));
    Report->SetParent(Form.get());
    Report->SetPrompt(false);
    Report->SetPixelsPerInchR(100);
    Page = Report->ToolAddPage();
    auto* detail = NewComponent<TWmrBand>(Form.get());
    detail->SetName(QStringLiteral("Detail"));
    detail->SetParent(Page);
    Page->SetDetail(detail);
    detail->SetHeight(100);
    auto* table = NewComponent<TQelMemDataSet>(Form.get());
    table->SetName(QStringLiteral("Orders"));
    table->FieldDefs().Add(QStringLiteral("Id"), ftInteger);
    for (int i = 1; i <= 120; ++i) table->AppendRecord({i});
    Page->SetDataSet(table);
    Page->PageSetup()->SetDestination(destFile);
    Page->SetQelFileName(QDir(folder).filePath(QStringLiteral("shots.qel")));
  }
  TComponentPtr<TForm> Form;
  TWmrReport* Report = nullptr;
  TWmrGrouppage* Page = nullptr;
};

// The destination prompt on the report's page setup: the printer, pages 2 to 5, two collated copies.
bool ShootDestination(TShotReport& shot, const QDir& out) {
  TWmrPageSetup* setup = shot.Page->PageSetup();
  setup->SetDestination(destPrinter);
  setup->SetRangeStart(2);
  setup->SetRangeEnd(5);
  setup->SetCopies(2);
  setup->SetCollatedCopies(true);
  TWmrReportDestination dialog;
  dialog.PageSetup = setup;
  dialog.show();
  QApplication::processEvents();
  const bool saved = dialog.grab().save(out.filePath(QStringLiteral("destination-prompt.png")));
  setup->SetDestination(destFile);
  setup->SetRangeStart(0);
  setup->SetRangeEnd(0);
  setup->SetCopies(1);
  return saved;
}

// The status window as the run reaches page 5.
bool ShootStatus(TShotReport& shot, const QDir& out) {
  bool saved = false;
  CustomStatus = [&](TWmrPage* page) {
    QelShowPrintStatus(page);
    auto hooked = page->OnUpdateStatus;
    page->OnUpdateStatus = TWmrOnUpdateStatus([&, hooked](TWmrPage* p, TWmrStatus status) {
      hooked(p, status);
      if (saved || p->PageNumber() != 5) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<TFormPrintStatus*>(w); window && window->isVisible()) {
          QApplication::processEvents();
          saved = window->grab().save(out.filePath(QStringLiteral("print-status.png")));
        }
    });
  };
  try {
    shot.Report->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the status window's run: %s\n", e.what());
  }
  CustomStatus = nullptr;
  return saved;
}

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qelshots OUTDIR [FILE.qel...]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  int failed = DrawDesignTools(out);
  for (int i = 2; i < argc; ++i) {
    const QString file = QString::fromLocal8Bit(argv[i]);
    auto* viewer = new qel::TQelViewer();
    viewer->resize(820, 900);
    try {
      viewer->CurrentPreview()->LoadFromFile(file);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
      ++failed;
      delete viewer;
      continue;
    }
    viewer->SetZoom(qel::azWidth);
    viewer->UpdatePage();
    viewer->show();
    QApplication::processEvents();
    const QString png = out.filePath(QStringLiteral("viewer-%1.png").arg(QFileInfo(file).completeBaseName()));
    if (!viewer->grab().save(png)) ++failed;
    if (i == 2) {
      qel::TQelPrintDestination dialog;
      dialog.Preview = viewer->CurrentPreview();
      dialog.QelPrinterSetup = viewer->CurrentPreview()->QelPrinterSetup();
      dialog.show();
      dialog.rangePages->click();
      QApplication::processEvents();
      if (!dialog.grab().save(out.filePath(QStringLiteral("print-dialog.png")))) ++failed;
    }
    viewer->close();
    delete viewer;
  }
  // The run's windows on a printer of their own, so that the pictures do not depend on the
  // machine's printers.
  QTemporaryDir folder;
  std::vector<std::unique_ptr<qel::TPrinterBackend>> backends;
  backends.push_back(std::make_unique<qel::TPdfPrinterBackend>(folder.path()));
  qel::Printer().SetBackends(std::move(backends));
  {
    TShotReport shot(folder.path());
    if (!ShootDestination(shot, out)) ++failed;
    if (!ShootStatus(shot, out)) ++failed;
  }
  qel::Printer().SetBackends({});
  return failed == 0 ? 0 : 1;
}
