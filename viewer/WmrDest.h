#pragma once
// The question before a report runs: printer or screen, all pages or a range, copies and collation,
// and the printer setup. It edits the page setup it is given.
#include "engine/PSetup.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qel {

class TWmrReportDestination : public QDialog {
public:
  explicit TWmrReportDestination(QWidget* parent = nullptr);

  // Set before the dialog is shown; not owned.
  TWmrPageSetup* PageSetup = nullptr;

  void FormShow();
  void btnPrintClick();
  void rangeAllClick();
  void rangePagesClick();
  void printersetupClick();

  QGroupBox* destgroup = nullptr;
  QRadioButton* goPrinter = nullptr;
  QRadioButton* goScreen = nullptr;
  QGroupBox* rangegroup = nullptr;
  QRadioButton* rangeAll = nullptr;
  QRadioButton* rangePages = nullptr;
  QLabel* lbFrom = nullptr;
  QLineEdit* StartRange = nullptr;
  QLabel* lbTo = nullptr;
  QLineEdit* EndRange = nullptr;
  QLabel* lbCopies = nullptr;
  QLineEdit* Copies = nullptr;
  QCheckBox* CollatedCopies = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* printersetup = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool FAnyPrinters = false;
};

// The engine's prompt: shows the dialog on the page's setup; true when the user chose to print.
bool QelPromptDestination(TWmrPageSetup* setup);

} // namespace qel
