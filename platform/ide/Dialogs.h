#pragma once
// Message boxes of the design tools, answered by the application's message box service, and a
// scripted stand-in that tests install: it records what was shown and answers from a queue.
#include "platform/controls/Forms.h"

#include <deque>
#include <vector>

namespace qel {

// An information box with the application's title and an OK button.
void ShowMessage(const QString& text);
// A question with Yes and No; true for Yes.
bool AskYesNo(const QString& text, const QString& caption);
// Errors that reach the application's handler are shown in a message box (as the designer does).
void ShowExceptionsAsMessages();

class TScriptedDialogs {
public:
  // Takes over the application's message box and modal services until destroyed; errors reaching
  // the application's handler are shown (and so recorded) as message boxes meanwhile.
  TScriptedDialogs();
  ~TScriptedDialogs();
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  struct Shown {
    QString Text;
    QString Caption;
    Integer Flags;
    Integer Answer;
  };
  // The next message box answers id (IDYES, IDNO, IDOK, ...); with none queued, the default
  // button of its flags answers.
  void Answer(Integer id) { FAnswers.push_back(id); }
  // Modal forms: handler decides (it may fill the form in); without one they answer mrCancel.
  void SetModalHandler(TModalService handler) { FModal = std::move(handler); }
  const std::vector<Shown>& Messages() const { return FShown; }
  QStringList Texts() const;
  std::vector<TCustomForm*> ModalForms() const { return FModalForms; }
  void ClearLog() { FShown.clear(); FModalForms.clear(); }

private:
  std::deque<Integer> FAnswers;
  std::vector<Shown> FShown;
  std::vector<TCustomForm*> FModalForms;
  TModalService FModal;
};

// The answer a message box gives by default: its default button.
Integer DefaultMessageBoxAnswer(Integer flags);

} // namespace qel
