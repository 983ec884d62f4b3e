/*
 * Runs the modal question asked before a report prints. FormShow copies the page setup into the
 * controls, the click handlers keep the range boxes in step with the radio buttons, and
 * btnPrintClick writes the controls back and accepts the dialog. Cancel closes it without that
 * write. PageSetup has to be set before the dialog is shown, because both FormShow and
 * btnPrintClick stop early without one.
 */
#include "viewer/WmrDest.h"

#include "output/QelUtil.h"
#include "output/WmrConst.h"
#include "platform/rtl/RtlFormat.h"
#include "viewer/QelPrintDlg.h"
#include "viewer/QelPrnSetup.h"
#include "viewer/QelViewer_p.h"
#include "viewer/QelWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qel {

using viewer_detail::Guarded;

namespace {

// The parent owns the new widget, and positions count from the parent's corner: a label at x 14 in
// a group at x 8 sits at x 22 of the dialog.
template <typename W>
W* Place(QWidget* parent, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setGeometry(x, y, w, h);
  return widget;
}

} // namespace

TWmrReportDestination::TWmrReportDestination(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);
  QelFixDialog(this, 366, 212);
  // Radio buttons exclude each other within one parent, so the two group boxes keep the
  // destination and the range as separate choices.
  destgroup = Place<QGroupBox>(this, 8, 3, 143, 76);
  goPrinter = Place<QRadioButton>(destgroup, 12, 22, 120, 17);
  goScreen = Place<QRadioButton>(destgroup, 12, 46, 120, 17);
  goScreen->setChecked(true);
  rangegroup = Place<QGroupBox>(this, 8, 92, 185, 101);
  rangeAll = Place<QRadioButton>(rangegroup, 12, 20, 120, 17);
  rangeAll->setChecked(true);
  rangePages = Place<QRadioButton>(rangegroup, 12, 44, 120, 17);
  lbFrom = Place<QLabel>(rangegroup, 14, 72, 32, 16);
  StartRange = Place<QLineEdit>(rangegroup, 48, 69, 37, 21);
  StartRange->setEnabled(false);
  lbTo = Place<QLabel>(rangegroup, 96, 72, 24, 16);
  EndRange = Place<QLineEdit>(rangegroup, 122, 69, 37, 21);
  EndRange->setEnabled(false);
  lbCopies = Place<QLabel>(this, 164, 14, 45, 16);
  Copies = Place<QLineEdit>(this, 164, 32, 37, 21);
  CollatedCopies = Place<QCheckBox>(this, 164, 60, 70, 17);
  btnPrint = Place<QPushButton>(this, 238, 13, 115, 33);
  btnPrint->setDefault(true);
  btnCancel = Place<QPushButton>(this, 238, 56, 115, 33);
  printersetup = Place<QPushButton>(this, 238, 99, 115, 33);
  connect(btnPrint, &QPushButton::clicked, this, [this] { Guarded([this] { btnPrintClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(printersetup, &QPushButton::clicked, this, [this] { Guarded([this] { printersetupClick(); }); });
  connect(rangeAll, &QRadioButton::clicked, this, [this] { Guarded([this] { rangeAllClick(); }); });
  connect(rangePages, &QRadioButton::clicked, this, [this] { Guarded([this] { rangePagesClick(); }); });
}

// Values are loaded here and not in the constructor, since PageSetup is assigned only after
// construction.
void TWmrReportDestination::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guarded([this] { FormShow(); });
}

void TWmrReportDestination::FormShow() {
  destgroup->setTitle(LoadStr(WmrMsg::Destination));
  goPrinter->setText(LoadStr(WmrMsg::Printer));
  goScreen->setText(LoadStr(WmrMsg::Screen));
  rangegroup->setTitle(LoadStr(WmrMsg::Range));
  rangeAll->setText(LoadStr(WmrMsg::All));
  rangePages->setText(LoadStr(WmrMsg::Pages));
  lbFrom->setText(LoadStr(WmrMsg::From));
  lbTo->setText(LoadStr(WmrMsg::To));
  lbCopies->setText(LoadStr(WmrMsg::Copies));
  CollatedCopies->setText(LoadStr(WmrMsg::Collate));
  btnPrint->setText(LoadStr(WmrMsg::Print));
  btnCancel->setText(LoadStr(WmrMsg::Cancel));
  printersetup->setText(LoadStr(WmrMsg::PrinterSetup));
  setWindowTitle(LoadStr(WmrMsg::ReportDestination));
  if (!PageSetup) return;
  FAnyPrinters = PageSetup->AnyPrinters();
  goPrinter->setEnabled(FAnyPrinters);
  printersetup->setEnabled(FAnyPrinters);
  (PageSetup->Destination() == destPrinter ? goPrinter : goScreen)->setChecked(true);
  StartRange->clear();
  EndRange->clear();
  // A bound of 0 means none is set and leaves its box empty for the moment.
  if (PageSetup->RangeStart() > 0) StartRange->setText(QString::number(PageSetup->RangeStart()));
  if (PageSetup->RangeEnd() > 0) EndRange->setText(QString::number(PageSetup->RangeEnd()));
  // setChecked does not emit clicked, so the handler is called directly to enable the boxes and
  // fill the empty one. A setup of 3 and 0 shows as 3 and 0, while 0 and 5 shows as 1 and 5.
  if (PageSetup->RangeStart() > 0 || PageSetup->RangeEnd() > 0) {
    rangePages->setChecked(true);
    rangePagesClick();
  }
  Copies->setText(QString::number(PageSetup->Copies()));
  CollatedCopies->setChecked(PageSetup->CollatedCopies());
  if (FAnyPrinters) PageSetup->LoadSettings();
}

void TWmrReportDestination::rangeAllClick() {
  for (QLineEdit* box : {StartRange, EndRange}) {
    box->clear();
    box->setEnabled(false);
  }
}

// Only empty boxes get the defaults 1 and 0, so numbers already there survive a repeated click.
void TWmrReportDestination::rangePagesClick() {
  StartRange->setEnabled(true);
  EndRange->setEnabled(true);
  if (StartRange->text().isEmpty()) StartRange->setText(QStringLiteral("1"));
  if (EndRange->text().isEmpty()) EndRange->setText(QStringLiteral("0"));
}

void TWmrReportDestination::printersetupClick() { QelExecutePrinterSetup(this); }

// accept comes last: an entry that raises on the way skips it, and the dialog is not accepted.
void TWmrReportDestination::btnPrintClick() {
  if (!PageSetup) return;
  PageSetup->SetDestination(goPrinter->isChecked() ? destPrinter : destScreen);
  if (rangeAll->isChecked()) {
    PageSetup->SetRangeStart(0);
    PageSetup->SetRangeEnd(0);
  } else {
    // An empty box becomes 0 before the conversion, as StrToInt raises on empty text; 3 and an
    // empty box give 3 and 0.
    for (QLineEdit* box : {StartRange, EndRange})
      if (QelEmpty(box->text())) box->setText(QStringLiteral("0"));
    PageSetup->SetRangeStart(StrToInt(QelRightTrim(StartRange->text())));
    PageSetup->SetRangeEnd(StrToInt(QelRightTrim(EndRange->text())));
  }
  if (FAnyPrinters) PageSetup->CopySettings();
  // The entry "12 " gives 12, while 10000 raises, and then neither LoadSettings nor accept is
  // reached.
  PageSetup->SetCopies(static_cast<TWmrPaperCopies>(QelCopiesValue(Copies->text())));
  PageSetup->SetCollatedCopies(CollatedCopies->isChecked());
  if (FAnyPrinters) PageSetup->LoadSettings();
  accept();
}

// The setup must outlive the call, which blocks until the dialog closes. With a null setup the
// Print button does nothing, so the result can only be false.
bool QelPromptDestination(TWmrPageSetup* setup) {
  TWmrReportDestination dialog;
  dialog.PageSetup = setup;
  return dialog.exec() == QDialog::Accepted;
}

} // namespace qel
