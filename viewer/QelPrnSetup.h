#pragma once
// The printer setup dialog: edits the process-wide printer and its settings (paper, source,
// orientation, copies, collation, duplex, resolution, colour) within what the chosen printer offers.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qel {

class TQelPrinterSetupDialog : public QDialog {
public:
  explicit TQelPrinterSetupDialog(QWidget* parent = nullptr);

  // Fills the controls from the current printer's capabilities and settings.
  void LoadPrinter();
  // Writes the controls into the current printer's settings.
  void StoreSettings();

  QComboBox* PrinterList = nullptr;
  QComboBox* Paper = nullptr;
  QComboBox* Source = nullptr;
  QRadioButton* Portrait = nullptr;
  QRadioButton* Landscape = nullptr;
  QSpinBox* Copies = nullptr;
  QCheckBox* Collate = nullptr;
  QComboBox* Duplex = nullptr;
  QComboBox* Resolution = nullptr;
  QComboBox* Color = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
};

// Shows the dialog over the process-wide printer, modally; true when the user confirmed. Cancel
// leaves the printer and its settings as they were. Without any printer it raises.
bool QelExecutePrinterSetup(QWidget* parent);

} // namespace qel
