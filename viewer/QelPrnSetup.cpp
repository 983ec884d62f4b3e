/*
 * Edits the process-wide printer through its live DEVMODE structure. LoadPrinter copies
 * capabilities and settings into the controls, when the dialog is built and again when the user
 * picks another printer; StoreSettings writes them back on OK. Picking a printer switches the
 * process-wide one at once, so QelExecutePrinterSetup remembers printer and settings beforehand
 * and puts both back on Cancel. List positions serve as indexes into the capability tables, so the
 * lists must keep the order of those tables.
 */
#include "viewer/QelPrnSetup.h"

#include "platform/printers/Printers.h"
#include "platform/rtl/RtlExceptions.h"
#include "viewer/QelViewer_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

using viewer_detail::Guarded;

namespace {

// A value missing from the list leaves the selection alone. In a list that was just refilled that
// is the first entry, because Qt selects the first item added to an empty box.
void SelectData(QComboBox* box, int value) {
  const int i = box->findData(value);
  if (i >= 0) box->setCurrentIndex(i);
}

} // namespace

TQelPrinterSetupDialog::TQelPrinterSetupDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Printer Setup"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  PrinterList = new QComboBox(this);
  form->addRow(QStringLiteral("&Name:"), PrinterList);
  Paper = new QComboBox(this);
  form->addRow(QStringLiteral("Si&ze:"), Paper);
  Source = new QComboBox(this);
  form->addRow(QStringLiteral("&Source:"), Source);
  auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
  auto* turns = new QHBoxLayout(orientation);
  Portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
  Landscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
  turns->addWidget(Portrait);
  turns->addWidget(Landscape);
  form->addRow(orientation);
  Copies = new QSpinBox(this);
  form->addRow(QStringLiteral("&Copies:"), Copies);
  Collate = new QCheckBox(QStringLiteral("Co&llate"), this);
  form->addRow(QString(), Collate);
  Duplex = new QComboBox(this);
  // Each entry carries its DEVMODE constant as item data, so the settings are matched by value and
  // the texts can change freely.
  Duplex->addItem(QStringLiteral("None"), DMDUP_SIMPLEX);
  Duplex->addItem(QStringLiteral("Long edge"), DMDUP_VERTICAL);
  Duplex->addItem(QStringLiteral("Short edge"), DMDUP_HORIZONTAL);
  form->addRow(QStringLiteral("&Duplex:"), Duplex);
  Resolution = new QComboBox(this);
  form->addRow(QStringLiteral("&Resolution:"), Resolution);
  Color = new QComboBox(this);
  Color->addItem(QStringLiteral("Monochrome"), DMCOLOR_MONOCHROME);
  Color->addItem(QStringLiteral("Color"), DMCOLOR_COLOR);
  form->addRow(QStringLiteral("Co&lor:"), Color);
  column->addLayout(form);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  column->addLayout(buttons);

  PrinterList->addItems(Printer().Printers());
  // The activated signal is sent for a choice of the user only, so LoadPrinter can set the current
  // index without calling itself again.
  connect(PrinterList, &QComboBox::activated, this, [this](int index) {
    Guarded([this, index] {
      Printer().SetPrinterIndex(index);
      LoadPrinter();
    });
  });
  // If storing raises, accept is not reached and the dialog stays open.
  connect(OkButton, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      StoreSettings();
      accept();
    });
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Has to come last, since it fills the controls created above. An exception from it leaves the
  // constructor, and no dialog appears.
  LoadPrinter();
}

void TQelPrinterSetupDialog::LoadPrinter() {
  const DEVMODEW* dm = Printer().DevMode();
  if (!dm) throw EPrinter(QString::fromLatin1(PrinterMsg::NoDefaultPrinter));
  PrinterList->setCurrentIndex(Printer().PrinterIndex());
  const TPrinterCaps& caps = Printer().Capabilities();
  Paper->clear();
  for (const TPrinterPaper& p : caps.Papers) Paper->addItem(p.Name, p.Code);
  // Paper and orientation come from one lookup that matches the settings against the printer's
  // papers, so the radio buttons below follow its answer and not the raw orientation field.
  const TPrinterPage page = PageForDevMode(caps, *dm);
  SelectData(Paper, page.Code);
  Source->clear();
  for (const TPrinterBin& b : caps.Bins) Source->addItem(b.Name, b.Code);
  // Without bins the list is empty and its index is -1, which makes StoreSettings leave the paper
  // source alone.
  Source->setEnabled(!caps.Bins.empty());
  if (dm->dmFields & DM_DEFAULTSOURCE) SelectData(Source, dm->dmDefaultSource);
  (page.Landscape ? Landscape : Portrait)->setChecked(true);
  // The upper limit is at least 1 even if the printer reports 0 copies. The spin box also limits
  // the value: 5 stored copies on a printer with a maximum of 1 show as 1.
  Copies->setRange(1, std::max<Integer>(1, caps.MaxCopies));
  // A DEVMODE member counts only when its bit in dmFields is set, so a default stands in for a
  // missing one, here and for the settings below.
  Copies->setValue(dm->dmFields & DM_COPIES ? dm->dmCopies : 1);
  Collate->setChecked((dm->dmFields & DM_COLLATE) && dm->dmCollate == DMCOLLATE_TRUE);
  Duplex->setEnabled(caps.Duplex);
  SelectData(Duplex, caps.Duplex && (dm->dmFields & DM_DUPLEX) ? dm->dmDuplex : DMDUP_SIMPLEX);
  Resolution->clear();
  for (std::size_t i = 0; i < caps.Resolutions.size(); ++i) {
    const TPrinterResolution& r = caps.Resolutions[i];
    // Equal values give one number, such as 600 dpi; unequal ones give both, such as 600 x 1200
    // dpi.
    Resolution->addItem(r.X == r.Y ? QStringLiteral("%1 dpi").arg(r.X) : QStringLiteral("%1 x %2 dpi").arg(r.X).arg(r.Y),
                        static_cast<int>(i));
  }
  const TPrinterResolution res = ResolutionForDevMode(caps, *dm);
  const auto found = std::find(caps.Resolutions.begin(), caps.Resolutions.end(), res);
  // The position in the table is also the position in the list. A resolution that is not in the
  // table leaves the first entry selected.
  if (found != caps.Resolutions.end()) Resolution->setCurrentIndex(static_cast<int>(found - caps.Resolutions.begin()));
  Color->setEnabled(caps.Color);
  // With no colour setting stored, a colour printer starts on Color; a printer without colour
  // shows Monochrome in a disabled box.
  SelectData(Color, caps.Color && (dm->dmFields & DM_COLOR) ? dm->dmColor : (caps.Color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME));
}

void TQelPrinterSetupDialog::StoreSettings() {
  DEVMODEW* dm = Printer().DevMode();
  if (!dm) throw EPrinter(QString::fromLatin1(PrinterMsg::NoDefaultPrinter));
  const TPrinterCaps& caps = Printer().Capabilities();
  dm->dmOrientation = Landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm->dmFields |= DM_ORIENTATION;
  if (Paper->currentIndex() >= 0) {
    // The list was filled from this table in order, so the row picks the exact paper even when two
    // entries share a code.
    const TPrinterPaper& paper = caps.Papers[static_cast<std::size_t>(Paper->currentIndex())];
    dm->dmPaperSize = static_cast<SHORT>(paper.Code);
    SetDevModeFormName(*dm, paper.Name);
    dm->dmFields |= DM_PAPERSIZE | DM_FORMNAME;
    // An explicit length or width takes precedence over the paper code in a DEVMODE, so these bits
    // are cleared or an earlier custom size would still apply.
    dm->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  if (Source->currentIndex() >= 0) {
    dm->dmDefaultSource = static_cast<SHORT>(Source->currentData().toInt());
    dm->dmFields |= DM_DEFAULTSOURCE;
  }
  dm->dmCopies = static_cast<SHORT>(Copies->value());
  dm->dmCollate = Collate->isChecked() ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  dm->dmFields |= DM_COPIES | DM_COLLATE;
  // Settings the printer does not offer are left as they were, and their field bits are not set.
  if (caps.Duplex) {
    dm->dmDuplex = static_cast<SHORT>(Duplex->currentData().toInt());
    dm->dmFields |= DM_DUPLEX;
  }
  if (Resolution->currentIndex() >= 0) {
    const TPrinterResolution& r = caps.Resolutions[static_cast<std::size_t>(Resolution->currentIndex())];
    // A positive print quality is the horizontal resolution in dots per inch; the vertical one
    // goes with it in its own member.
    dm->dmPrintQuality = static_cast<SHORT>(r.X);
    dm->dmYResolution = static_cast<SHORT>(r.Y);
    dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
  }
  if (caps.Color) {
    dm->dmColor = static_cast<SHORT>(Color->currentData().toInt());
    dm->dmFields |= DM_COLOR;
  }
}

bool QelExecutePrinterSetup(QWidget* parent) {
  // Checked first, because the settings are dereferenced two lines below.
  if (Printer().Printers().isEmpty()) throw EPrinter(QString::fromLatin1(PrinterMsg::NoDefaultPrinter));
  const Integer index = Printer().PrinterIndex();
  // A copy by value, since the dialog changes the live structure in place.
  const DEVMODEW saved = *Printer().DevMode();
  TQelPrinterSetupDialog dialog(parent);
  // Above a stay-on-top dialog that opened it.
  if (parent) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  if (dialog.exec() == QDialog::Accepted) return true;
  // The printer goes back before the settings: DevMode belongs to the current printer, so in the
  // other order the saved settings would land on the one the user had just picked.
  if (Printer().PrinterIndex() != index) Printer().SetPrinterIndex(index);
  *Printer().DevMode() = saved;
  return false;
}

} // namespace qel
