/*
 * Sends the design tools' messages through the application's message box service, and lets a
 * scripted object stand in for that service and the modal one. While a TScriptedDialogs is
 * installed, a box takes the next queued answer or else its default button, and is logged with the
 * answer given. Errors reaching the application's handler become boxes too, so they also use up
 * queued answers.
 */
#include "platform/ide/Dialogs.h"

namespace qel {

void ShowMessage(const QString& text) { Application()->MessageBox(text, Application()->Title(), MB_OK | MB_ICONASTERISK); }

bool AskYesNo(const QString& text, const QString& caption) {
  return Application()->MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowExceptionsAsMessages() {
  Application()->OnException = TExceptionEvent([](TObject*, const std::exception& e) {
    const auto* qe = dynamic_cast<const Exception*>(&e);
    Application()->MessageBox(qe ? qe->Message() : QString::fromUtf8(e.what()), Application()->Title(),
                              MB_OK | MB_ICONHAND);
  });
}

Integer DefaultMessageBoxAnswer(Integer flags) {
  const Integer buttons = flags & 0xF;
  // For example, flags 0x104 give buttons 4 and which 1, so the answer is IDNO.
  const Integer which = (flags & 0xF00) >> 8;  // 0: first button, 1: second, 2: third
  static const Integer answers[][3] = {
      {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  if (buttons > 5 || which > 2) return IDOK;
  return answers[buttons][which];
}

TScriptedDialogs::TScriptedDialogs() {
  ShowExceptionsAsMessages();
  Application()->SetMessageBoxService([this](const QString& text, const QString& caption, Integer flags) {
    Integer answer = DefaultMessageBoxAnswer(flags);
    if (!FAnswers.empty()) {
      answer = FAnswers.front();
      FAnswers.pop_front();
    }
    FShown.push_back({text, caption, flags, answer});
    return answer;
  });
  Application()->SetModalService([this](TCustomForm* form) -> TModalResult {
    FModalForms.push_back(form);
    return FModal ? FModal(form) : TModalResult(mrCancel);
  });
}

// The installed services capture this, so they are removed before the members they use are
// destroyed.
TScriptedDialogs::~TScriptedDialogs() {
  Application()->OnException.Clear();
  Application()->SetMessageBoxService(nullptr);
  Application()->SetModalService(nullptr);
}

QStringList TScriptedDialogs::Texts() const {
  QStringList texts;
  for (const Shown& s : FShown) texts << s.Text;
  return texts;
}

} // namespace qel
