#pragma once
// The label utility: the developer picks report variables in its list and drops them on a band;
// it makes one label per variable (and a caption label each when asked), lays them out in a row
// or a column, settles what passes the printable width, adds dividers, grows the bands and
// selects the new labels. The last drop can be undone.
#include "data/WmrVarKinds.h"
#include "engine/WmrRep.h"
#include "labels/WmrCtrl.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ListBoxes.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DbDataSet.h"
#include "platform/ide/Designer.h"

#include <memory>
#include <optional>
#include <vector>

namespace qel {

// The dataset field behind a database variable: the one the dataset has, or one made from its
// definition for as long as this object lives.
class TMyField {
public:
  TMyField(const QString& fieldName, TDataSet* dataSet);
  ~TMyField();
  TMyField(const TMyField&) = delete;
  TMyField& operator=(const TMyField&) = delete;

  void MakeField();
  void GetField();
  // dtypeUnknown without a definition.
  TWmrDataTypes GetDataType() const;
  // Formats a variable label from the field; other labels keep their defaults.
  void FormatFieldLabel(TWmrLabel* label) const;

  TField* Field = nullptr;
  bool DeleteField = false;
  QString FieldName;
  std::optional<TFieldDef> FieldDef;
  TDataSet* DataSet = nullptr;

private:
  std::unique_ptr<TField> FOwnField;
};

// The question asked when a row of labels passes the printable width. Its creator reads Canceled
// and the four radio buttons afterwards.
class TQelFastAskForm : public TForm {
  QEL_CLASS(TQelFastAskForm, TForm)
public:
  explicit TQelFastAskForm(TComponent* owner);
  // True until "Ok" closes the form.
  bool Canceled = true;
  void OkBtnClick();
  void CancelBtnClick();

  TLabel *Label1 = nullptr, *Label2 = nullptr;
  TRadioButton *Wrap = nullptr, *Shrink = nullptr, *Delete = nullptr, *Ignore = nullptr;
  TButton *OkBtn = nullptr, *CancelBtn = nullptr;
};

class TQelDropLabels : public TForm {
  QEL_CLASS(TQelDropLabels, TForm)
public:
  explicit TQelDropLabels(TComponent* owner);

  TWmrPage* Page = nullptr;
  TListBox* SList = nullptr;
  IDesigner* PageDesigner = nullptr;

  void FillComboBoxes();
  void VariableSelectionChange();
  // After every click in the variable list: keeps the order in which rows were selected.
  void QelVariableListClick();
  void DropLabels(TWmrBand* band, Integer x, Integer y);
  // Places the labels of the drop; true when the row was wrapped.
  bool ArrangeLabels();
  // "Undo last label drop".
  void SpeedButton1Click();
  // "Increase the number of columns", "Decrease the number of columns".
  void SpeedButton2Click();
  void SpeedButton3Click();
  // Presses a tool bar toggle (the others of its group come up).
  void Press(TSpeedButton* button);

  TPanel *ToolPanel = nullptr, *LayoutPanel = nullptr, *TextPanel = nullptr, *UndoPanel = nullptr;
  TSpeedButton *sbHoriz = nullptr, *sbHorizdiv = nullptr, *sbVert = nullptr, *sbTop = nullptr, *sbLeft = nullptr;
  TSpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  TComboBox* VariableSelection = nullptr;
  TComboBox* TextBand = nullptr;
  TListBox* QelVariableList = nullptr;

  QStringList SelectedList;
  std::vector<TWmrLabel*> VarLabelList, TextLabelList, VarDivList, TextDivList;
  TWmrBand* VarLabelBand = nullptr;
  TWmrBand* TextLabelBand = nullptr;
  bool DropHorz = true, TextAbove = true, Dividers = false;
  Integer xDrop = 0, yDrop = 0;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void CreateLabels();
  TWmrLabel* CreateCaptionLabel(TWmrVar* var);
  TWmrLabel* CreateValueLabel(TWmrVar* var);
  void SizeValueLabel(TWmrLabel* label, TWmrVar* var, TWmrDataTypes type, const TMyField* field);
  void Place(bool wrapping);
  // False when the drop was cancelled.
  bool CheckWidth(bool& wrapped);
  void Shrink();
  void DeleteEntry(size_t index);
  void DeleteAll();
  void GrowBands();
  void CreateDividers();
  std::vector<TComponent*> CreateSelectionList() const;
  TWmrLabel* Track(TWmrLabel* label);
  void FreeLabel(TWmrLabel* label);
  Integer TextWidth(const TFont* font, const QString& text) const;
  bool FCancelled = false;
  bool CaptionsOnValueBand() const { return TextLabelBand && TextLabelBand == VarLabelBand; }
};

} // namespace qel
