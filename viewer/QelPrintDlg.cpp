/*
 * Builds three fixed-size dialogs from controls placed at pixel positions and turns what the user
 * enters into plain fields that the caller reads afterwards. The print dialog takes its setup and
 * preview from pointers set after construction, so it fills its texts and values when it is shown,
 * and Print writes copies and collation back into that same setup. The status dialog looks up the
 * preview's printing sink on each use, because the sink exists only while a run is in progress.
 * Handlers with code of their own go through Guarded, so an exception is reported and the dialog
 * stays open.
 */
#include "viewer/QelPrintDlg.h"

#include "output/QelPrinter.h"
#include "output/QelUtil.h"
#include "output/WmrConst.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlFormat.h"
#include "viewer/QelPreview.h"
#include "viewer/QelPrnSetup.h"
#include "viewer/QelViewer_p.h"
#include "viewer/QelWindows.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace qel {

namespace {

QFont Arial(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// The widget is owned by its parent and freed with it, so the dialogs keep plain pointers and
// delete nothing.
template <typename W>
W* Place(QWidget* parent, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setGeometry(x, y, w, h);
  return widget;
}

// Starts disabled because the print dialog opens with all pages chosen; rangePagesClick enables
// it.
QLineEdit* RangeBox(QWidget* parent, int x, int y) {
  auto* box = Place<QLineEdit>(parent, x, y, 37, 21);
  box->setEnabled(false);
  return box;
}

using viewer_detail::Guarded;

} // namespace

void QelFixDialog(QDialog* dialog, int clientWidth, int clientHeight) {
  dialog->setFixedSize(clientWidth, clientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Half the client size is taken off the centre of the area left free by task bars; the window
    // frame is not counted. With a free area of 1920 x 1040 at the origin the centre is 959, 519,
    // so a 244 x 111 dialog goes to 837, 464.
    dialog->move(area.center() - QPoint(clientWidth / 2, clientHeight / 2));
  }
}

TQelGotoPage::TQelGotoPage(QWidget* parent) : QDialog(parent) {
  // With these hints the title bar has no close button, so the dialog is left through its two
  // buttons or the keyboard.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(Arial(13));
  setWindowTitle(QStringLiteral("Page Movement"));
  QelFixDialog(this, 244, 111);
  Label1 = Place<QLabel>(this, 44, 28, 76, 16);
  Label1->setText(QStringLiteral("Goto Page: "));
  PageNum = Place<QLineEdit>(this, 120, 24, 73, 21);
  // Digits only, at most six.
  PageNum->setMaxLength(6);
  PageNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), PageNum));
  Button1 = Place<QPushButton>(this, 8, 60, 107, 33);
  Button1->setText(QStringLiteral("&Go"));
  Button1->setDefault(true);
  Button2 = Place<QPushButton>(this, 132, 60, 109, 33);
  Button2->setText(QStringLiteral("&Cancel"));
  // Go accepts without looking at the text. The validator also lets an empty box pass, so the
  // caller has to expect one.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  PageNum->setFocus();
}

// ---- what to print

TQelPrintDestination::TQelPrintDestination(QWidget* parent) : QDialog(parent) {
  // QelExecutePrinterSetup reads the stay-on-top flag from this dialog and gives it to the setup
  // dialog, which would otherwise open underneath.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  setFont(Arial(12));
  QelFixDialog(this, 323, 176);
  lbCopies = Place<QLabel>(this, 12, 14, 45, 16);
  Copies = Place<QLineEdit>(this, 62, 12, 37, 21);
  CollatedCopies = Place<QCheckBox>(this, 112, 12, 80, 17);
  btnPrint = Place<QPushButton>(this, 199, 40, 122, 34);
  btnPrint->setDefault(true);
  btnCancel = Place<QPushButton>(this, 200, 84, 122, 34);
  printersetup = Place<QPushButton>(this, 200, 126, 122, 34);
  rangegroup = Place<QGroupBox>(this, 5, 41, 185, 115);
  rangeAll = Place<QRadioButton>(rangegroup, 10, 18, 160, 17);
  rangeAll->setChecked(true);
  rangeCurrent = Place<QRadioButton>(rangegroup, 10, 40, 160, 17);
  rangePages = Place<QRadioButton>(rangegroup, 10, 62, 160, 17);
  lbFrom = Place<QLabel>(rangegroup, 14, 88, 32, 16);
  StartRange = RangeBox(rangegroup, 48, 85);
  lbTo = Place<QLabel>(rangegroup, 96, 88, 24, 16);
  EndRange = RangeBox(rangegroup, 122, 85);
  connect(btnPrint, &QPushButton::clicked, this, [this] { Guarded([this] { btnPrintClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(printersetup, &QPushButton::clicked, this, [this] { Guarded([this] { printersetupClick(); }); });
  // The clicked signal comes from the user and not from setChecked, so checking rangeAll above
  // runs no handler.
  connect(rangeAll, &QRadioButton::clicked, this, [this] { Guarded([this] { rangeAllClick(); }); });
  connect(rangeCurrent, &QRadioButton::clicked, this, [this] { Guarded([this] { rangeCurrentClick(); }); });
  connect(rangePages, &QRadioButton::clicked, this, [this] { Guarded([this] { rangePagesClick(); }); });
}

void TQelPrintDestination::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guarded([this] { FormShow(); });
}

// Runs at each show, so a dialog that is used again picks up the current texts and the current
// copies of the setup. Without a setup the copies box and the check box keep what they had.
void TQelPrintDestination::FormShow() {
  lbCopies->setText(LoadStr(WmrMsg::Copies));
  CollatedCopies->setText(LoadStr(WmrMsg::Collate));
  btnPrint->setText(LoadStr(WmrMsg::Print));
  btnCancel->setText(LoadStr(WmrMsg::Cancel));
  printersetup->setText(LoadStr(WmrMsg::PrinterSetup));
  rangegroup->setTitle(LoadStr(WmrMsg::Range));
  rangeAll->setText(LoadStr(WmrMsg::All));
  rangeCurrent->setText(LoadStr(WmrMsg::CurrentPage));
  rangePages->setText(LoadStr(WmrMsg::Pages));
  lbFrom->setText(LoadStr(WmrMsg::From));
  lbTo->setText(LoadStr(WmrMsg::To));
  setWindowTitle(LoadStr(WmrMsg::ReportDestination));
  StartRange->clear();
  EndRange->clear();
  if (QelPrinterSetup) {
    Copies->setText(QString::number(QelPrinterSetup->Copies()));
    CollatedCopies->setChecked(QelPrinterSetup->CollatedCopies());
  }
  // Cleared here so that a cancelled dialog does not hand back the range of an earlier use.
  StartPage = 0;
  EndPage = 0;
}

void TQelPrintDestination::rangeAllClick() {
  for (QLineEdit* box : {StartRange, EndRange}) {
    box->clear();
    box->setEnabled(false);
  }
}

// The current page needs no typed range either, so the boxes are emptied and locked in the same
// way.
void TQelPrintDestination::rangeCurrentClick() { rangeAllClick(); }

// Proposes the whole file: with 12 pages the boxes show 1 and 12. A click on the button when it is
// already chosen fills them again and replaces a typed range.
void TQelPrintDestination::rangePagesClick() {
  if (Preview) {
    StartRange->setText(QStringLiteral("1"));
    EndRange->setText(QString::number(Preview->PageCount()));
  } else {
    StartRange->clear();
    EndRange->clear();
  }
  StartRange->setEnabled(true);
  EndRange->setEnabled(true);
}

// The answer is not needed: this dialog's own copies and collation stay as entered, and
// btnPrintClick stores them later.
void TQelPrintDestination::printersetupClick() { QelExecutePrinterSetup(this); }

void TQelPrintDestination::btnPrintClick() {
  // Without a setup there is nothing to write to, so the dialog stays open and is not accepted.
  if (!QelPrinterSetup) return;
  QelPrinterSetup->GetData();
  // Set after GetData and before SetData, so that nothing GetData brings in can replace the user's
  // entries and SetData already finds them in place.
  QelPrinterSetup->SetCollatedCopies(CollatedCopies->isChecked());
  QelPrinterSetup->SetCopies(QelCopiesValue(Copies->text()));
  QelPrinterSetup->SetData();
  if (rangeAll->isChecked()) {
    StartPage = 0;
    EndPage = 0;
  } else if (rangeCurrent->isChecked()) {
    // Without a preview this falls back to 0 and 0, which means all pages.
    StartPage = EndPage = Preview ? Preview->Page() : 0;
  } else {
    // An empty box counts as 0, the open end of the range. From 3 with an empty To gives 3 and 0,
    // which SendPagesToPrinter prints as page 3 to the last page.
    for (QLineEdit* box : {StartRange, EndRange})
      if (QelEmpty(box->text())) box->setText(QStringLiteral("0"));
    StartPage = StrToInt(QelRightTrim(StartRange->text()));
    EndPage = StrToInt(QelRightTrim(EndRange->text()));
  }
  // Reached only when both numbers could be converted; an exception before it leaves the dialog
  // open for a correction.
  accept();
}

// ---- the status of a print run

TQelPreviewStatus::TQelPreviewStatus(QWidget* parent) : QDialog(parent) {
  setFont(Arial(13));
  QelFixDialog(this, 309, 130);
  Label1 = Place<QLabel>(this, 12, 12, 285, 26);
  Label1->setFont(Arial(20));
  lbPage = Place<QLabel>(this, 12, 54, 61, 20);
  lbPage->setFont(Arial(16, true));
  lbPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PageNumber = Place<QLabel>(this, 78, 52, 81, 23);
  PageNumber->setFont(Arial(17, true));
  PageNumber->setFrameShape(QFrame::NoFrame);
  PageNumber->setAlignment(Qt::AlignCenter);
  PageNumber->setText(QStringLiteral("1"));
  AbortButton = Place<QPushButton>(this, 184, 44, 89, 33);
  AbortButton->setDefault(true);
  Label1->setText(LoadStr(WmrMsg::PrintingPleaseWait));
  lbPage->setText(LoadStr(WmrMsg::Page));
  AbortButton->setText(LoadStr(WmrMsg::Abort));
  setWindowTitle(LoadStr(WmrMsg::PrintStatus));
  connect(AbortButton, &QPushButton::clicked, this, [this] { Guarded([this] { AbortButtonClick(); }); });
}

void TQelPreviewStatus::UpdateStatus(TObject*) {
  // Outside a run the sink is null and the label keeps its last number.
  if (Preview && Preview->QelPrinter()) PageNumber->setText(QString::number(Preview->QelPrinter()->PageNumber()));
}

void TQelPreviewStatus::AbortButtonClick() {
  const Integer answer = QelAskAbort();
  // Looked up after the question is answered, not before: the run can end while the question is
  // open, and the pointer is null from then on.
  TQelPrinter* printer = Preview ? Preview->QelPrinter() : nullptr;
  if (!printer) return;
  // Yes sets both flags and No sets only the stop flag. With another answer the run goes on
  // untouched.
  if (answer == IDYES) {
    printer->SetStopPrinting(true);
    printer->SetAbortPrinting(true);
  } else if (answer == IDNO) {
    printer->SetStopPrinting(true);
  }
}

} // namespace qel
