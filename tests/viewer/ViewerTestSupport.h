#pragma once
// What the viewer's tests share: page files on disk, acting on the modal dialog a command opens,
// and the application's message boxes answered and recorded.
#include "output/QelFile.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlStreams.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qel::test {

// Pages 1..count at 96 pixels per inch on paper of the given size in inches; page N has a red
// square at (10N, 10N).
inline void WritePages(const QString& fileName, int count, double width = 8.5, double length = 11,
                       const QString& description = {}) {
  TQelQelFile f;
  f.SetPixelsPerInchX(96);
  f.SetPixelsPerInchY(96);
  f.SetDescription(description);
  f.QelPrinterSetup()->SetWidth(width);
  f.QelPrinterSetup()->SetLength(length);
  f.BeginDoc();
  for (int n = 1; n <= count; ++n) {
    if (n > 1) f.NewPage();
    f.SetBrush(0x0000FF, 0);
    f.FillRect(RECT{10 * n, 10 * n, 10 * n + 40, 10 * n + 40});
  }
  f.EndDoc();
  f.SaveToFile(fileName);
}

// Calls act with the next modal window of type D once it is open (it must close it).
template <typename D>
void OnNextModal(std::function<void(D*)> act) {
  auto* timer = new QTimer();
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
    if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(d);
    } else if (++*tries > 500) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(5);
}

// Answers the application's message boxes with answer and records their texts and captions.
class MessageBoxes {
public:
  explicit MessageBoxes(Integer answer = IDOK) : FAnswer(answer) {
    Application()->SetMessageBoxService([this](const QString& text, const QString& caption, Integer flags) {
      Texts << text;
      Captions << caption;
      Flags.push_back(flags);
      return FAnswer;
    });
  }
  ~MessageBoxes() { Application()->SetMessageBoxService(nullptr); }
  void Answer(Integer answer) { FAnswer = answer; }
  QStringList Texts;
  QStringList Captions;
  std::vector<Integer> Flags;

private:
  Integer FAnswer;
};

// Records what reaches the application's exception handler.
class Errors {
public:
  Errors() {
    Application()->OnException =
        TExceptionEvent([this](TObject*, const std::exception& e) { Messages << QString::fromUtf8(e.what()); });
  }
  ~Errors() { Application()->OnException.Clear(); }
  QStringList Messages;
};

} // namespace qel::test
