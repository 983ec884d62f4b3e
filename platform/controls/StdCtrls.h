#pragma once
// Small standard controls of the headless control tree: a static label, a check box, a radio
// button and a paint box whose drawing an event does. A host maps input to Click and paints through PaintWith.
#include "platform/controls/Controls.h"

namespace qel {

class TLabel : public TGraphicControl {
  QEL_CLASS(TLabel, TGraphicControl)
public:
  explicit TLabel(TComponent* owner);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  void Paint() override;

private:
  bool FTransparent = false;
  TAlignment FAlignment = taLeftJustify;
};

class TCheckBox : public TButtonControl {
  QEL_CLASS(TCheckBox, TButtonControl)
public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const { return FChecked; }
  // A change runs Click (and so OnClick), as a click by the user does.
  void SetChecked(bool value);
  // The user's click: toggles the box.
  void Toggle() { SetChecked(!FChecked); }
  void Paint() override;

private:
  bool FChecked = false;
};

// One of a group of choices: checking it unchecks the other radio buttons of its parent.
class TRadioButton : public TButtonControl {
  QEL_CLASS(TRadioButton, TButtonControl)
public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const { return FChecked; }
  // Checking runs Click (and so OnClick), as a click by the user does.
  void SetChecked(bool value);
  void Paint() override;

private:
  bool FChecked = false;
};

class TPaintBox : public TGraphicControl {
  QEL_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* owner);
  void Paint() override;
  TNotifyEvent OnPaint;
};

} // namespace qel
