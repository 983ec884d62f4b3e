/*
 * Shows a modeless progress window for a report run and lets the user abort it. The page's status
 * event drives UpdateStatus, while a timer calls CheckRun to catch runs that end silently. Both
 * ways of ending set FClosing before close, because closeEvent otherwise turns the close into the
 * abort question. The report and page are reached through a watcher whose pointers become null
 * when either is freed.
 */
#include "viewer/WmrStatus.h"

#include "output/WmrConst.h"
#include "platform/classes/Published.h"
#include "platform/rtl/RtlMath.h"
#include "viewer/QelMeter.h"
#include "viewer/QelPrintDlg.h"
#include "viewer/QelViewer_p.h"
#include "viewer/QelWindows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace qel {

using viewer_detail::Guarded;

// Forgets the report or the page as soon as either is freed.
class TFormPrintStatus::TWatch : public TComponent {
public:
  TWatch() : TComponent(nullptr) {}
  // Either argument may be null. FreeNotification makes the component report its destruction to
  // Notification below.
  void Watch(TWmrReport* report, TWmrPage* page) {
    Report = report;
    Page = page;
    if (report) report->FreeNotification(this);
    if (page) page->FreeNotification(this);
  }
  TWmrReport* Report = nullptr;
  TWmrPage* Page = nullptr;

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == Report) Report = nullptr;
    if (component == Page) Page = nullptr;
  }
};

namespace {

QFont Arial(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

} // namespace

TFormPrintStatus::TFormPrintStatus(QWidget* parent) : QDialog(parent), FWatch(NewComponent<TWatch>()) {
  // The window deletes itself once a close is accepted, so it must be created with new, and
  // pointers kept to it must be able to notice its end.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(Arial(13));
  setWindowTitle(QStringLiteral("Print Status"));
  QelFixDialog(this, 302, 131);
  Panel = new QFrame(this);
  Panel->setGeometry(0, 0, 302, 131);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel->setLineWidth(2);
  lbWait = new QLabel(QStringLiteral("Printing Please Wait..."), Panel);
  lbWait->setGeometry(16, 16, 271, 19);
  lbWait->setFont(Arial(16, true));
  lbPage = new QLabel(QStringLiteral("Page:"), Panel);
  lbPage->setGeometry(12, 60, 72, 20);
  lbPage->setFont(Arial(16, true));
  lbPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pagenumber = new QLabel(QStringLiteral("1"), Panel);
  pagenumber->setGeometry(92, 58, 81, 23);
  pagenumber->setFont(Arial(17, true));
  pagenumber->setAlignment(Qt::AlignCenter);
  Abortbutton = new QPushButton(QStringLiteral("Abort"), Panel);
  Abortbutton->setGeometry(180, 50, 109, 33);
  Abortbutton->setDefault(true);
  LoadMeter = new TQelMeter(Panel);
  LoadMeter->setGeometry(16, 90, 271, 29);
  connect(Abortbutton, &QPushButton::clicked, this, [this] { Guarded([this] { abortbuttonClick(); }); });
  // A run that ended without reporting its end (a pass that failed to start) still lets go.
  FCheck = new QTimer(this);
  connect(FCheck, &QTimer::timeout, this, [this] { Guarded([this] { CheckRun(); }); });
  // CheckRun closes the window when it finds no report, so SetReport has to be called before the
  // event loop delivers the first tick, 250 ms from here.
  FCheck->start(250);
}

// Defined here because TWatch is complete only in this file, and destroying FWatch needs the full
// type.
TFormPrintStatus::~TFormPrintStatus() = default;

void TFormPrintStatus::SetReport(TWmrReport* report, TWmrPage* page) { FWatch->Watch(report, page); }

TWmrReport* TFormPrintStatus::Report() const { return FWatch->Report; }

void TFormPrintStatus::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guarded([this] { FormShow(); });
}

void TFormPrintStatus::FormShow() {
  lbPage->setText(LoadStr(WmrMsg::Page));
  Abortbutton->setText(LoadStr(WmrMsg::Abort));
  setWindowTitle(LoadStr(WmrMsg::PrintStatus));
}

// A status other than printing or generating leaves the wait text as it was, but the page number
// and meter are still refreshed; 42.6 percent shows as 43.
void TFormPrintStatus::UpdateStatus(TWmrPage* page, TWmrStatus status) {
  if (status == ssPrinting) lbWait->setText(LoadStr(WmrMsg::PrintingPleaseWait));
  else if (status == ssGenerating) lbWait->setText(LoadStr(WmrMsg::GeneratingPleaseWait));
  pagenumber->setText(QString::number(page->PageNumber()));
  LoadMeter->SetProgress(static_cast<Integer>(Round(page->PercentDone())));
  if (status == ssEnd) {
    // The event is unhooked first so that no later status reaches a closing window.
    page->OnUpdateStatus.Clear();
    FClosing = true;
    close();
  }
}

// The window stays only while the report exists and is still printing. A freed report counts as a
// finished run, and the page is unhooked only if it is still there.
void TFormPrintStatus::CheckRun() {
  if (FClosing) return;
  TWmrReport* report = FWatch->Report;
  if (report && report->Printing()) return;
  if (FWatch->Page) FWatch->Page->OnUpdateStatus.Clear();
  FClosing = true;
  close();
}

void TFormPrintStatus::AskAbort() {
  const Integer answer = QelAskAbort();
  // Both pointers are read after the answer, since the run may end and free them while the
  // question is open. Yes cancels the job and stops the pages, No only stops the pages, and Cancel
  // changes nothing. The window itself stays until the run ends.
  TWmrReport* report = FWatch->Report;
  TWmrPage* page = FWatch->Page;
  if (answer == IDYES) {
    if (report) report->SetCancelPrintJob(true);
    if (page) page->SetAbortPrinting(true);
  } else if (answer == IDNO) {
    if (page) page->SetAbortPrinting(true);
  }
}

void TFormPrintStatus::closeEvent(QCloseEvent* event) {
  if (FClosing) {
    event->accept();
    return;
  }
  // While the run goes on, closing is the abort question; the window stays.
  event->ignore();
  Guarded([this] { AskAbort(); });
}

void QelShowPrintStatus(TWmrPage* page) {
  // The QPointer captured by the event becomes null when the window is deleted, so a late status
  // is ignored.
  QPointer<TFormPrintStatus> window = new TFormPrintStatus();
  window->SetReport(page->Report(), page);
  page->OnUpdateStatus = TWmrOnUpdateStatus([window](TWmrPage* p, TWmrStatus status) {
    if (window) window->UpdateStatus(p, status);
  });
  window->show();
  // Lets the window appear and paint before control returns to the caller.
  Application()->ProcessMessages();
}

} // namespace qel
