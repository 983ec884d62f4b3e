// The viewer's print commands: the printer setup, printing through the print dialog, and printing
// everything at once with a right click on the print button.
#include "viewer/QelViewer.h"

#include "viewer/QelPrintDlg.h"
#include "viewer/QelPrnSetup.h"

#include <memory>

namespace qel {

void TQelViewer::PrintSetup1Click() {
  TQelPrinterSetup* setup = FCurrentPreview->QelPrinterSetup();
  setup->SetDataReset();
  QelExecutePrinterSetup(this);
  // Read back whatever the dialog's answer: Cancel has put the printer back as it was.
  setup->GetData();
}

void TQelViewer::PrintWith(Boolean ignoreSettings, Integer startPage, Integer endPage) {
  TQelPreview* preview = FCurrentPreview;
  TQelPreviewStatus status(this);
  status.Preview = preview;
  status.show();
  preview->SetIgnorePrinterSettings(ignoreSettings);
  preview->PrintStatus = TNotifyEvent([&status](TObject* sender) { status.UpdateStatus(sender); });
  preview->SendPagesToPrinter(startPage, endPage);
}

void TQelViewer::sendprinterClick() {
  TQelPrinterSetup* setup = FCurrentPreview->QelPrinterSetup();
  auto before = std::make_unique<TQelPrinterSetup>();
  before->Assign(setup);
  struct Done {
    TQelViewer* viewer;
    ~Done() {
      viewer->FViewerMode.Exclude(vmPrinting);
      viewer->UpdateControls();
    }
  } done{this};
  // The dialog belongs to the application, not to the viewer.
  TQelPrintDestination dialog;
  dialog.Viewer = this;
  dialog.Preview = FCurrentPreview;
  dialog.QelPrinterSetup = setup;
  setup->SetDataReset();
  if (dialog.exec() != QDialog::Accepted) return;
  FViewerMode.Include(vmPrinting);
  UpdateControls();
  // A setup the user changed replaces the settings recorded with the pages.
  PrintWith(!before->IsEqual(*setup), dialog.StartPage, dialog.EndPage);
}

void TQelViewer::sendprinterMouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  struct Done {
    TQelViewer* viewer;
    ~Done() {
      viewer->FViewerMode.Exclude(vmPrinting);
      viewer->UpdateControls();
    }
  } done{this};
  FViewerMode.Include(vmPrinting);
  UpdateControls();
  PrintWith(false, 0, 0);
}

} // namespace qel
