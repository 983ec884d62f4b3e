#pragma once
// The window a report run shows while it prints or generates: what it does, the page and the
// percent done, and an abort button with the three-way question. It closes itself when the run
// reports its end, and also when the run is over without having said so.
#include "engine/WmrRep.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace qel {

class TQelMeter;

class TFormPrintStatus : public QDialog {
public:
  explicit TFormPrintStatus(QWidget* parent = nullptr);
  ~TFormPrintStatus() override;

  // The report that runs and its page; both are watched, so a freed one is never touched.
  void SetReport(TWmrReport* report, TWmrPage* page);
  TWmrReport* Report() const;
  // The page's status event for the run.
  void UpdateStatus(TWmrPage* page, TWmrStatus status);
  void abortbuttonClick() { AskAbort(); }
  void AskAbort();
  void FormShow();
  bool Closing() const { return FClosing; }

  QFrame* Panel = nullptr;
  QLabel* lbWait = nullptr;
  QLabel* lbPage = nullptr;
  QLabel* pagenumber = nullptr;
  QPushButton* Abortbutton = nullptr;
  TQelMeter* LoadMeter = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  class TWatch;
  void CheckRun();

  bool FClosing = false;
  TComponentPtr<TWatch> FWatch;
  QTimer* FCheck = nullptr;
};

// Shows a status window for the run of page's report, hooked to the page's status event.
void QelShowPrintStatus(TWmrPage* page);

} // namespace qel
