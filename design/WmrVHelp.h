#pragma once
// The help window of the data control center: a fixed text in a memo and an Exit button.
#include "platform/controls/Forms.h"
#include "platform/edit/Memo.h"

namespace qel {

class TWmrVarHelp : public TForm {
  QEL_CLASS(TWmrVarHelp, TForm)
public:
  explicit TWmrVarHelp(TComponent* owner);

  TPanel* ButtonPanel = nullptr;
  TButton* ExitBtn = nullptr;
  TMemo* HelpMemo = nullptr;
};

// The text the help window shows, one entry per line.
QStringList WmrVarHelpText();

} // namespace qel
