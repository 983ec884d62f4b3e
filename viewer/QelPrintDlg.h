#pragma once
// The viewer's small dialogs: what to print from a preview, the status of a preview's print run
// with its abort button, and the page to jump to.
#include "output/QelSetup.h"
#include "platform/classes/Components.h"
#include "platform/rtl/RtlTypes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qel {

class TQelPreview;
class TQelPrinter;

// Asks what to print from a preview: all pages, the current page or a range, the copies and
// whether they are collated. It edits the given printer setup in place.
class TQelPrintDestination : public QDialog {
public:
  explicit TQelPrintDestination(QWidget* parent = nullptr);

  QWidget* Viewer = nullptr;
  TQelPreview* Preview = nullptr;
  TQelPrinterSetup* QelPrinterSetup = nullptr;
  // The pages to print; 0 and 0 mean all of them.
  Integer StartPage = 0;
  Integer EndPage = 0;

  void FormShow();
  void btnPrintClick();
  void rangeAllClick();
  void rangeCurrentClick();
  void rangePagesClick();
  void printersetupClick();

  QLabel* lbCopies = nullptr;
  QLineEdit* Copies = nullptr;
  QCheckBox* CollatedCopies = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* printersetup = nullptr;
  QGroupBox* rangegroup = nullptr;
  QRadioButton* rangeAll = nullptr;
  QRadioButton* rangeCurrent = nullptr;
  QRadioButton* rangePages = nullptr;
  QLabel* lbFrom = nullptr;
  QLineEdit* StartRange = nullptr;
  QLabel* lbTo = nullptr;
  QLineEdit* EndRange = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the page a preview is printing, with a button to abort.
class TQelPreviewStatus : public QDialog {
public:
  explicit TQelPreviewStatus(QWidget* parent = nullptr);

  TQelPreview* Preview = nullptr;
  // The printing sink's status callback: shows its page number.
  void UpdateStatus(TObject* sender);
  void AbortButtonClick();

  QLabel* Label1 = nullptr;
  QLabel* lbPage = nullptr;
  QLabel* PageNumber = nullptr;
  QPushButton* AbortButton = nullptr;
};

// Asks for a page number: up to six digits.
class TQelGotoPage : public QDialog {
public:
  explicit TQelGotoPage(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* PageNum = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

// Fixed dialogs of this layer keep the size they are given and open in the middle of the screen.
void QelFixDialog(QDialog* dialog, int clientWidth, int clientHeight);

} // namespace qel
