/*
 * Turns the variables picked in a list into labels on a band of the designed page, with optional
 * captions and dividers. FillComboBoxes and the selection handlers keep the list current and
 * record the picked rows in SelectedList. DropLabels reads the tool bar's options, creates the
 * labels, places them from the drop point, asks what to do when a row runs past the page width,
 * then grows the bands and passes the new labels to the form designer. VarLabelList and
 * TextLabelList run in parallel: index i holds a value label and its caption, or null where there
 * is none.
 */
#include "design/QelDrop.h"

#include "data/WmrTotal.h"
#include "design/PageMan.h"
#include "labels/WmrImage.h"
#include "labels/WmrShape.h"
#include "labels/WmrTotalLabel.h"
#include "output/WmrUtil.h"
#include "platform/classes/Published.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlExceptions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qel {

QEL_DEFINE_CLASS(TQelFastAskForm, c) {}
QEL_DEFINE_CLASS(TQelDropLabels, c) {}

// ---- the field behind a variable -----------------------------------------------------------------

TMyField::TMyField(const QString& fieldName, TDataSet* dataSet) : FieldName(fieldName), DataSet(dataSet) {
  MakeField();
}

TMyField::~TMyField() = default;

// A null DataSet, a name that is not among the definitions and an exception while reading them all
// end the same way: FieldDef stays empty and GetField is not called. GetDataType then answers
// dtypeUnknown and the label gets no field format.
void TMyField::MakeField() {
  if (!DataSet) return;
  try {
    DataSet->FieldDefs().Update();
    const Integer index = DataSet->FieldDefs().IndexOf(FieldName);
    if (index >= 0) FieldDef = DataSet->FieldDefs().Items(index);
  } catch (const Exception&) {
    // Definitions that cannot be read must not stop the drop, so the exception ends here and the
    // label is made without them.
    FieldDef.reset();
  }
  if (!FieldDef) return;
  GetField();
}

// Prefers the field object the dataset already has, because that one carries the display label,
// mask and alignment set on it. Such a field belongs to the dataset, so this object must not be
// used after the dataset drops it.
void TMyField::GetField() {
  const TFields& fields = DataSet->Fields();
  for (Integer i = 0; i < fields.Count(); ++i)
    if (fields[i]->FieldName() == FieldName) {
      Field = fields[i];
      return;
    }
  // With no field object in the dataset, one is built from the definition alone. FOwnField owns
  // it, so Field is valid only as long as this object lives.
  FOwnField = std::make_unique<TField>(DataSet, *FieldDef, DataSet->FieldDefs().IndexOf(FieldName));
  Field = FOwnField.get();
  DeleteField = true;
}

TWmrDataTypes TMyField::GetDataType() const { return FieldDef ? GetQelDataType(FieldDef->DataType()) : dtypeUnknown; }

// Carries the field's display settings over to the label. Labels that are not TWmrvarlabel, such
// as check and image labels, are left as they are, and so is every label when no field was found.
void TMyField::FormatFieldLabel(TWmrLabel* label) const {
  auto* var = dynamic_cast<TWmrvarlabel*>(label);
  if (!var || !Field) return;
  TWmrFormat* format = var->DataFormat();
  switch (FieldFamily(Field->DataType())) {
  case TFieldFamily::String: format->SetDisplayFormat(Field->EditMask()); break;
  case TFieldFamily::Integer: format->SetDisplayFormat(Field->DisplayFormat()); break;
  case TFieldFamily::Float:
  case TFieldFamily::Currency:
    format->SetDisplayFormat(Field->DisplayFormat());
    // This is the width within the number format. The label's own width is set later by
    // SizeValueLabel.
    format->SetWidth(Field->Precision());
    if (Field->GetCurrency()) {
      format->SetFloatFormat(ffCurrency);
      format->SetCurrencyDecimals(true);
    } else {
      format->SetFloatFormat(ffNumber);
      format->SetDigits(2);
    }
    break;
  case TFieldFamily::DateTime: format->SetDisplayFormat(Field->DisplayFormat()); break;
  // WrapText also steers SizeValueLabel, which gives wrapping labels a fixed width instead of one
  // taken from the field.
  case TFieldFamily::Memo:
    var->SetWrapText(true);
    var->SetStretch(true);
    break;
  default: break;
  }
  switch (Field->Alignment()) {
  case faLeftJustify: var->SetAlignHorizontal(laLeft); break;
  case faRightJustify: var->SetAlignHorizontal(laRight); break;
  case faCenter: var->SetAlignHorizontal(laCenter); break;
  }
}

// ---- the overflow question -----------------------------------------------------------------------

TQelFastAskForm::TQelFastAskForm(TComponent* owner) : TForm(owner) {
  SetCaption(QStringLiteral("Qel Reporter"));
  SetColor(clBtnFace);
  auto font = std::make_unique<TFont>();
  font->SetName(QStringLiteral("Arial"));
  font->SetHeight(-13);
  SetFont(font.get());
  Label1 = MakeFormPart<TLabel>(this, this, "Label1", {12, 10, 312, 27});
  Label1->SetCaption(QStringLiteral("Labels will be placed beyond the printable width."));
  Label2 = MakeFormPart<TLabel>(this, this, "Label2", {12, 30, 312, 47});
  Label2->SetCaption(QStringLiteral("Choose one of the following options."));
  struct Choice {
    TRadioButton** Field;
    const char* Name;
    const char* Caption;
  };
  Integer top = 58;
  // Each choice names the member it fills, so one loop creates all the buttons. The rows start at
  // 58, 82, 106 and 130, and the last ends at 150, just above the Ok and Cancel buttons at 160.
  for (const Choice& c : {Choice{&Wrap, "Wrap", "Wrap labels?"}, Choice{&Shrink, "Shrink", "Shrink labels to fit?"},
                          Choice{&Delete, "Delete", "Delete excess labels?"}, Choice{&Ignore, "Ignore", "Ignore?"}}) {
    *c.Field = MakeFormPart<TRadioButton>(this, this, c.Name, {32, top, 272, top + 20});
    (*c.Field)->SetCaption(QString::fromLatin1(c.Caption));
    top += 24;
  }
  Wrap->SetChecked(true);
  OkBtn = MakeFormPart<TButton>(this, this, "OkBtn", {120, 160, 195, 185});
  OkBtn->SetCaption(QStringLiteral("Ok"));
  OkBtn->SetDefault(true);
  OkBtn->OnClick = TNotifyEvent([this](TObject*) { OkBtnClick(); });
  CancelBtn = MakeFormPart<TButton>(this, this, "CancelBtn", {210, 160, 285, 185});
  CancelBtn->SetCaption(QStringLiteral("Cancel"));
  CancelBtn->SetCancel(true);
  CancelBtn->OnClick = TNotifyEvent([this](TObject*) { CancelBtnClick(); });
  // The window fits its buttons, centred on the screen.
  const Integer width = CancelBtn->Left() + CancelBtn->Width() + 15;
  const Integer height = CancelBtn->Top() + CancelBtn->Height() + 15;
  SetBounds((Screen()->Width() - width) / 2, (Screen()->Height() - height) / 2, width, height);
}

// CheckWidth reads Canceled rather than the modal result, so both buttons must set it before the
// form closes.
void TQelFastAskForm::OkBtnClick() {
  Canceled = false;
  SetModalResult(mrOk);
  Close();
}

void TQelFastAskForm::CancelBtnClick() {
  Canceled = true;
  SetModalResult(mrCancel);
  Close();
}

// ---- the utility ---------------------------------------------------------------------------------

namespace {

// Entry 0 of TextBand. DropLabels takes any index above 0 as the name of a band, so this entry
// must stay first.
const QString TextNone = QStringLiteral("No Text Label");

// A total has no field of its own, so the variable it sums stands in for it. The result is null
// for other variables and for a total over something that is not a database variable.
TWmrDBVar* DatabaseVariableOf(TWmrVar* var) {
  if (auto* db = dynamic_cast<TWmrDBVar*>(var)) return db;
  if (auto* total = dynamic_cast<TWmrTotalvar*>(var)) return dynamic_cast<TWmrDBVar*>(total->Variable());
  return nullptr;
}

// Null means that no database variable is involved. A database variable without a dataset still
// gives an object, but one whose Field is empty, so callers test both.
std::unique_ptr<TMyField> FieldOf(TWmrVar* var) {
  TWmrDBVar* db = DatabaseVariableOf(var);
  if (!db) return nullptr;
  TDataSet* dataSet = db->DataSource() ? db->DataSource()->DataSet() : nullptr;
  return std::make_unique<TMyField>(db->DataField(), dataSet);
}

// The owner is the page's owner, not this tool window, so the labels belong to the design and stay
// when the window is freed.
template <class L> L* NewLabel(TWmrPage* page, TWmrBand* band) {
  auto* label = NewComponent<L>(page->Owner());
  WmrAutoSetComponentName(label, label->ClassName(), true);
  label->SetParent(band);
  return label;
}

// The tool bar's pictures, drawn here: labels as small boxes, captions as dark bars.
enum class TDropGlyph { Horizontal, Dividers, Vertical, TextAbove, TextLeft, Undo, MoreColumns, FewerColumns };

QImage DropGlyphImage(TDropGlyph kind) {
  QImage image(16, 16, QImage::Format_ARGB32);
  // A COLORREF keeps red in its lowest byte and blue in its third, so 0x00C0D0F0 gives red F0,
  // green D0, blue C0.
  const COLORREF face = ColorToRGB(clBtnFace);
  image.fill(QColor(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
  QPainter p(&image);
  const QColor ink(0, 0, 0), box(0, 0, 128), text(128, 0, 0);
  auto label = [&](int x, int y, int w, int h) {
    p.fillRect(x, y, w, h, Qt::white);
    p.setPen(box);
    // With a one-pixel pen Qt draws a rectangle's outline one pixel beyond the given width and
    // height, so one is taken off to stay inside the filled box.
    p.drawRect(x, y, w - 1, h - 1);
  };
  switch (kind) {
  case TDropGlyph::Horizontal:
    for (int x : {0, 5, 10}) label(x + 1, 5, 4, 6);
    break;
  case TDropGlyph::Dividers:
    for (int x : {0, 6, 12}) label(x, 5, 4, 6);
    p.setPen(ink);
    for (int x : {5, 11}) p.drawLine(x, 2, x, 13);
    break;
  case TDropGlyph::Vertical:
    for (int y : {0, 5, 10}) label(3, y + 1, 10, 4);
    break;
  case TDropGlyph::TextAbove:
    p.fillRect(3, 2, 10, 3, text);
    label(3, 8, 10, 6);
    break;
  case TDropGlyph::TextLeft:
    p.fillRect(1, 7, 5, 3, text);
    label(8, 5, 7, 7);
    break;
  case TDropGlyph::Undo:
    p.setPen(QPen(ink, 2));
    // Qt counts arc angles in sixteenths of a degree: this starts at twelve o'clock and runs 200
    // degrees clockwise, the negative sign giving the direction.
    p.drawArc(4, 4, 9, 8, 90 * 16, -200 * 16);
    p.setPen(ink);
    p.setBrush(ink);
    p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(6, 1), QPoint(6, 9)}));
    break;
  case TDropGlyph::MoreColumns:
  case TDropGlyph::FewerColumns:
    for (int x : {1, 5, 9}) p.fillRect(x, 2, 3, 12, box);
    p.fillRect(12, 7, 4, 2, ink);
    // The bar drawn above is the minus sign; this upright stroke across it makes the plus.
    if (kind == TDropGlyph::MoreColumns) p.fillRect(13, 6, 2, 4, ink);
    break;
  }
  return image;
}

Integer Bottom(const TControl* c) { return c->Top() + c->Height(); }
Integer Right(const TControl* c) { return c->Left() + c->Width(); }

} // namespace

TQelDropLabels::TQelDropLabels(TComponent* owner) : TForm(owner) {
  SetCaption(QStringLiteral("FAST Label Utility"));
  SetColor(clBtnFace);
  SetBounds(0, 0, 465, 250);
  auto font = std::make_unique<TFont>();
  font->SetName(QStringLiteral("MS Sans Serif"));
  font->SetHeight(-11);
  SetFont(font.get());

  ToolPanel = MakeFormPart<TPanel>(this, this, "ToolPanel", {0, 0, 465, 35});
  ToolPanel->SetAlign(alTop);
  ToolPanel->SetCaption(QString());
  LayoutPanel = MakeFormPart<TPanel>(this, ToolPanel, "LayoutPanel", {0, 0, 215, 35});
  TextPanel = MakeFormPart<TPanel>(this, ToolPanel, "TextPanel", {215, 0, 405, 35});
  UndoPanel = MakeFormPart<TPanel>(this, ToolPanel, "UndoPanel", {405, 0, 490, 35});
  for (TPanel* p : {LayoutPanel, TextPanel, UndoPanel}) {
    p->SetAlign(alLeft);
    p->SetCaption(QString());
  }
  struct Tool {
    TSpeedButton** Field;
    TPanel* Panel;
    const char* Name;
    const char* Hint;
    Integer Group;
    TDropGlyph Glyph;
  };
  // Buttons of one panel must stay next to each other in this table, because the loop below
  // restarts its left position whenever the panel changes.
  const Tool tools[] = {
      {&sbHoriz, LayoutPanel, "sbHoriz", "Horizontal Layout", 1, TDropGlyph::Horizontal},
      {&sbHorizdiv, LayoutPanel, "sbHorizdiv", "Horizontal Layout with dividers", 1, TDropGlyph::Dividers},
      {&sbVert, LayoutPanel, "sbVert", "Vertical Layout", 1, TDropGlyph::Vertical},
      {&sbTop, TextPanel, "sbTop", "Text Label above VarLabel", 2, TDropGlyph::TextAbove},
      {&sbLeft, TextPanel, "sbLeft", "Text Label To Left of VarLabel", 2, TDropGlyph::TextLeft},
      {&SpeedButton1, UndoPanel, "SpeedButton1", "Undo last label drop", 0, TDropGlyph::Undo},
      {&SpeedButton2, UndoPanel, "SpeedButton2", "Increase the number of columns", 0, TDropGlyph::MoreColumns},
      {&SpeedButton3, UndoPanel, "SpeedButton3", "Decrease the number of columns", 0, TDropGlyph::FewerColumns},
  };
  TPanel* panel = nullptr;
  Integer left = 0;
  for (const Tool& t : tools) {
    // On LayoutPanel the three buttons start at 4, 29 and 54 and end at 79, which leaves room for
    // VariableSelection at 85. On TextPanel the two end at 54, before TextBand at 58.
    if (t.Panel != panel) left = 4;
    panel = t.Panel;
    auto* b = MakeFormPart<TSpeedButton>(this, t.Panel, t.Name, {left, 5, left + 25, 30});
    b->SetHint(QString::fromLatin1(t.Hint));
    b->SetShowHint(true);
    // Buttons that share a panel and a nonzero group release each other, so one layout and one
    // text position is down at a time. Group 0 makes plain push buttons.
    b->SetGroupIndex(t.Group);
    TBitmap glyph;
    glyph.SetImage(DropGlyphImage(t.Glyph));
    b->SetGlyph(&glyph);
    *t.Field = b;
    left += 25;
  }
  sbHoriz->SetDown(true);
  sbTop->SetDown(true);
  SpeedButton1->OnClick = TNotifyEvent([this](TObject*) { SpeedButton1Click(); });
  SpeedButton2->OnClick = TNotifyEvent([this](TObject*) { SpeedButton2Click(); });
  SpeedButton3->OnClick = TNotifyEvent([this](TObject*) { SpeedButton3Click(); });

  VariableSelection = MakeFormPart<TComboBox>(this, LayoutPanel, "VariableSelection", {85, 7, 210, 28});
  VariableSelection->SetHint(QStringLiteral("Select Variables here"));
  VariableSelection->SetShowHint(true);
  VariableSelection->OnChange = TNotifyEvent([this](TObject*) { VariableSelectionChange(); });
  TextBand = MakeFormPart<TComboBox>(this, TextPanel, "TextBand", {58, 7, 183, 28});
  TextBand->SetHint(QStringLiteral("Text Field Destination"));
  TextBand->SetShowHint(true);

  QelVariableList = MakeFormPart<TListBox>(this, this, "QelVariableList", {0, 35, 465, 250});
  QelVariableList->SetAlign(alClient);
  QelVariableList->SetColumns(3);
  QelVariableList->SetMultiSelect(true);
  QelVariableList->SetItemHeight(13);
  QelVariableList->SetDragMode(dmAutomatic);
  QelVariableList->OnClick = TNotifyEvent([this](TObject*) { QelVariableListClick(); });
  SList = QelVariableList;

  // The window is as wide as its tool bar, at the top of the screen and centred across it.
  const Integer width = UndoPanel->Left() + UndoPanel->Width() + 3;
  SetBounds((Screen()->Width() - width) / 2, 0, width, Height());
}

void TQelDropLabels::Press(TSpeedButton* button) { button->SetDown(true); }

// Rebuilds both combo boxes from the page and must run again when its data sources or bands
// change. With no Page only the fixed entries remain.
void TQelDropLabels::FillComboBoxes() {
  const Integer selection = VariableSelection->ItemIndex();
  VariableSelection->Clear();
  for (const char* entry : {"All", "Expression", "Total", "System", "Manual DB"})
    VariableSelection->AddItem(QString::fromLatin1(entry));
  if (Page && Page->DataSourceList())
    for (TControl* c : *Page->DataSourceList()) {
      auto* guide = dynamic_cast<TWmrDSGuide*>(c);
      if (!guide) continue;
      // FullDSList and FullDSNames are read as parallel lists: the position of the guide's data
      // source in the first picks its name in the second. A source that is not found, or has no
      // name at that position, is left out.
      const auto& list = Page->FullDSList();
      auto it = std::find(list.begin(), list.end(), guide->DataSource());
      const auto index = it - list.begin();
      if (it != list.end() && index < Page->FullDSNames()->Count())
        VariableSelection->AddItem(Page->FullDSNames()->Strings(static_cast<Integer>(index)));
    }
  // The earlier choice is restored by position, not by text, and falls back to "All" when the list
  // has become too short or nothing was chosen.
  VariableSelection->SetItemIndex(selection >= 0 && selection < VariableSelection->Count() ? selection : 0);
  // Called directly so that the variable list is rebuilt for the restored entry even when the
  // entry itself did not change.
  VariableSelectionChange();

  const Integer text = TextBand->ItemIndex();
  TextBand->Clear();
  TextBand->AddItem(TextNone);
  if (Page && Page->Bands())
    for (TWmrBand* band : *Page->Bands()) TextBand->AddItem(band->Name());
  TextBand->SetItemIndex(text >= 0 && text < TextBand->Count() ? text : 0);
}

// Entries 0 to 4 are the fixed ones in the order FillComboBoxes adds them, and from 5 on each is a
// data source. Changing that order means changing the numbers tested here.
void TQelDropLabels::VariableSelectionChange() {
  QelVariableList->Clear();
  // SelectedList holds row numbers of the old list, which mean nothing once the rows are replaced.
  SelectedList.clear();
  if (!Page) return;
  const Integer entry = VariableSelection->ItemIndex();
  auto add = [this](TWmrVar* var, const QString& text) { QelVariableList->AddItem(text, var); };
  if (entry == 2) {
    if (Page->TotalVars())
      for (TControl* c : *Page->TotalVars())
        if (auto* var = dynamic_cast<TWmrVar*>(c)) add(var, var->Name());
    return;
  }
  TDataSource* source = nullptr;
  if (entry >= 5) {
    const Integer index = Page->FullDSNames()->IndexOf(VariableSelection->Item(entry));
    if (index >= 0 && index < static_cast<Integer>(Page->FullDSList().size()))
      source = Page->FullDSList()[static_cast<size_t>(index)];
    // Without this return a null source would match every automatic variable that has no data
    // source.
    if (!source) return;
  }
  if (!Page->VarList()) return;
  for (TControl* c : *Page->VarList()) {
    auto* var = dynamic_cast<TWmrVar*>(c);
    if (!var) continue;
    auto* db = dynamic_cast<TWmrDBVar*>(var);
    switch (entry) {
    case 0: add(var, var->Name()); break;
    case 1:
      if (var->Id() == vidExprVar) add(var, var->Name());
      break;
    case 3:
      if (var->Id() == vidDateTimeVar || var->Id() == vidPageVar) add(var, var->Name());
      break;
    case 4:
      if (db && var->Id() != vidAutoDataVar && !var->AutoVar()) add(var, var->Name());
      break;
    default:
      // Within one data source the field name tells the rows apart, so it is shown instead of the
      // variable's name. The row's object is still the variable, which is what CreateLabels reads.
      if (db && var->Id() == vidAutoDataVar && db->DataSource() == source) add(var, db->DataField());
      break;
    }
  }
}

// Keeps the order in which rows were picked, since labels are placed in that order. Rows still
// selected keep their place and new ones go to the end: with 4 and 1 recorded, selecting 2 gives
// 4, 1, 2, and releasing 4 then leaves 1, 2. Rows added by a single action are appended from top
// to bottom.
void TQelDropLabels::QelVariableListClick() {
  const Integer count = QelVariableList->Count();
  QStringList kept;
  for (const QString& s : SelectedList) {
    const Integer i = s.toInt();
    if (i < count && QelVariableList->Selected(i)) kept << s;
  }
  for (Integer i = 0; i < count; ++i)
    if (QelVariableList->Selected(i) && !kept.contains(QString::number(i))) kept << QString::number(i);
  SelectedList = kept;
}

// ---- dropping ------------------------------------------------------------------------------------

void TQelDropLabels::DropLabels(TWmrBand* band, Integer x, Integer y) {
  // Nothing has been touched yet at this point, so a drop without a page, band or selection also
  // leaves the previous drop available for undo.
  if (!Page || !band || QelVariableList->SelCount() == 0 || SelectedList.isEmpty()) return;
  if (auto* manager = dynamic_cast<TWmrPageManager*>(Page->PageManager())) PageDesigner = manager->PageDesigner();
  VarLabelBand = band;
  // Reset first, so that a caption band from an earlier drop is not used again when no caption
  // band is chosen now. The band is looked up by name in the page's present list, and if it has
  // gone the drop simply has no captions.
  TextLabelBand = nullptr;
  if (TextBand->ItemIndex() > 0 && Page->Bands()) {
    const QString name = TextBand->Item(TextBand->ItemIndex());
    for (TWmrBand* b : *Page->Bands())
      if (b->Name() == name) {
        TextLabelBand = b;
        break;
      }
  }
  DropHorz = sbHoriz->Down() || sbHorizdiv->Down();
  TextAbove = sbTop->Down();
  Dividers = sbHorizdiv->Down();
  xDrop = x;
  yDrop = y;

  CreateLabels();
  const bool wrapped = ArrangeLabels();
  // A cancelled drop has left nothing to divide or select.
  if (FCancelled) return;
  // Dividers are meant for a single row, so a wrapped drop gets none.
  if (!wrapped) CreateDividers();
  if (PageDesigner) PageDesigner->SetSelections(CreateSelectionList());
}

// Clearing the lists does not free the labels of the previous drop: they stay on the page, but
// undo no longer reaches them. Rows outside the list and rows without a variable are skipped.
void TQelDropLabels::CreateLabels() {
  VarLabelList.clear();
  TextLabelList.clear();
  VarDivList.clear();
  TextDivList.clear();
  for (const QString& s : SelectedList) {
    const Integer row = s.toInt();
    if (row < 0 || row >= QelVariableList->Count()) continue;
    auto* var = dynamic_cast<TWmrVar*>(QelVariableList->Object(row));
    if (!var) continue;
    // A null caption is stored when there is no caption band, so that both lists keep the same
    // length and indexes.
    if (TextLabelBand) TextLabelList.push_back(Track(CreateCaptionLabel(var)));
    else TextLabelList.push_back(nullptr);
    VarLabelList.push_back(Track(CreateValueLabel(var)));
  }
}

// The caption is a variable label with no variable set. Its text is the field's display label,
// else the field name, else the variable's name; a total has the last of these.
TWmrLabel* TQelDropLabels::CreateCaptionLabel(TWmrVar* var) {
  auto* label = NewLabel<TWmrvarlabel>(Page, TextLabelBand);
  QString caption;
  if (auto* db = dynamic_cast<TWmrDBVar*>(var)) {
    if (std::unique_ptr<TMyField> field = FieldOf(var); field && field->Field) caption = field->Field->DisplayLabel();
    if (caption.isEmpty()) caption = db->DataField();
  }
  if (caption.isEmpty()) caption = var->Name();
  label->SetCaption(caption);
  label->SetFont(TextLabelBand->Font());
  // A font height of -13 gives a label 19 pixels high.
  label->SetHeight(std::abs(TextLabelBand->Font()->Height()) + 6);
  label->SetWidth(TextWidth(label->Font(), caption) + 15);
  return label;
}

// The variable's kind and data type choose the label class. Totals are tested first, so they get a
// total label whatever the type of the summed field.
TWmrLabel* TQelDropLabels::CreateValueLabel(TWmrVar* var) {
  std::unique_ptr<TMyField> field = FieldOf(var);
  const TWmrDataTypes type = field ? field->GetDataType() : var->DataType();
  TWmrLabel* label = nullptr;
  if (auto* total = dynamic_cast<TWmrTotalvar*>(var)) {
    auto* l = NewLabel<TWmrTotalvarLabel>(Page, VarLabelBand);
    l->SetTotalVariable(total);
    label = l;
  } else if (type == dtypeBoolean) {
    auto* l = NewLabel<TWmrCheckLabel>(Page, VarLabelBand);
    l->SetVariable(var);
    l->SetBorderType(btSingle);
    label = l;
  } else if (type == dtypeBlob || type == dtypeGraphic) {
    auto* l = NewLabel<TWmrImageLabel>(Page, VarLabelBand);
    l->SetVariable(var);
    label = l;
  } else {
    auto* l = NewLabel<TWmrvarlabel>(Page, VarLabelBand);
    l->SetVariable(var);
    label = l;
  }

  // With a field object the format comes from the field. The defaults in the other branches serve
  // variables that have no database variable behind them, such as expressions.
  if (field) {
    field->FormatFieldLabel(label);
  } else if (auto* total = dynamic_cast<TWmrTotalvarLabel*>(label)) {
    total->DataFormat()->SetFloatFormat(ffNumber);
    total->DataFormat()->SetDigits(2);
  } else if (auto* v = dynamic_cast<TWmrvarlabel*>(label)) {
    switch (type) {
    case dtypeFloat:
      v->DataFormat()->SetFloatFormat(ffNumber);
      v->DataFormat()->SetDigits(2);
      v->SetAlignHorizontal(laRight);
      break;
    case dtypeInteger:
      v->DataFormat()->SetFloatFormat(ffNumber);
      v->SetAlignHorizontal(laRight);
      break;
    case dtypeDateTime: v->DataFormat()->SetDisplayFormat(QStringLiteral("ddddd")); break;
    case dtypeMemo:
      v->SetWrapText(true);
      v->SetStretch(true);
      break;
    default: break;
    }
  }
  // Sizing comes last because it depends on the WrapText and font the label has by now.
  SizeValueLabel(label, var, type, field.get());
  return label;
}

// The tests run from the most specific case to the general one: wrapping text is two inches wide,
// an image one inch square, a check box 12 pixels square. A field shown 10 characters wide with an
// 8-pixel "X" gives 80 pixels. What is left fits its current text or, for other types, takes one
// inch.
void TQelDropLabels::SizeValueLabel(TWmrLabel* label, TWmrVar* var, TWmrDataTypes type, const TMyField* field) {
  (void)var;
  const Integer ppi = PixelsPerInch();
  label->SetHeight(std::abs(VarLabelBand->Font()->Height()) + 6);
  auto* v = dynamic_cast<TWmrvarlabel*>(label);
  if (v && v->WrapText()) {
    label->SetWidth(2 * ppi);
    return;
  }
  if (dynamic_cast<TWmrImageLabel*>(label)) {
    label->SetWidth(ppi);
    label->SetHeight(ppi);
    return;
  }
  if (dynamic_cast<TWmrCheckLabel*>(label)) {
    label->SetWidth(12);
    label->SetHeight(12);
    return;
  }
  if (field && field->Field) {
    label->SetWidth(field->Field->DisplayWidth() * TextWidth(label->Font(), QStringLiteral("X")));
    return;
  }
  if (v && (type == dtypeString || type == dtypeFloat || type == dtypeInteger || type == dtypeBoolean)) {
    label->SetWidth(std::max(label->Width(), TextWidth(Font(), v->GetDataNow())));
    return;
  }
  label->SetWidth(ppi);
}

// Measures on a one-pixel raster context at the designer's resolution, so no window or printer is
// needed.
Integer TQelDropLabels::TextWidth(const TFont* font, const QString& text) const {
  const Integer ppi = PixelsPerInch();
  HDC dc = CreateRasterDC(1, 1, ppi, ppi);
  Integer width = 0;
  {
    // The inner block ends the canvas's life before the device context it draws on is deleted.
    TCanvas canvas(dc);
    canvas.SetFont(font);
    width = canvas.TextWidth(text);
  }
  DeleteDC(dc);
  return width;
}

// ---- arranging -----------------------------------------------------------------------------------

bool TQelDropLabels::ArrangeLabels() {
  // False means either "not wrapped" or "cancelled"; FCancelled, reset here at each drop, tells
  // them apart. The bands grow only after the question is answered, since wrapping and deleting
  // change how low the labels reach.
  FCancelled = false;
  Place(false);
  bool wrapped = false;
  if (DropHorz && !CheckWidth(wrapped)) {
    FCancelled = true;
    return false;
  }
  GrowBands();
  return wrapped;
}

// Positions everything afresh from the drop point, so it can be run a second time with wrapping
// on. In a row, a value 60 wide under a caption 90 wide at x = 10 puts the next pair at 110. In a
// column, y moves to 5 pixels below the value label.
void TQelDropLabels::Place(bool wrapping) {
  Integer x = xDrop, y = yDrop;
  Integer lowest = yDrop;
  const bool same = CaptionsOnValueBand();
  const bool other = TextLabelBand && !same;
  for (size_t i = 0; i < VarLabelList.size(); ++i) {
    TWmrLabel* v = VarLabelList[i];
    TWmrLabel* t = TextLabelList[i];
    if (!v) continue;
    if (!DropHorz) {
      if (!t) {
        v->SetLeft(x), v->SetTop(y);
      } else if (other) {
        v->SetLeft(x), v->SetTop(y);
        t->SetLeft(x), t->SetTop(y);
      } else if (TextAbove) {
        t->SetLeft(x), t->SetTop(y);
        v->SetLeft(x), v->SetTop(Bottom(t) + 2);
      } else {
        t->SetAlignHorizontal(laRight);
        v->SetAlignHorizontal(laLeft);
        v->SetLeft(x), v->SetTop(y);
        // In a column the values line up at the drop point and the captions stand to their left:
        // with x = 100 and a caption 40 wide, the caption starts at 57 and ends 3 pixels before
        // the value.
        t->SetLeft(x - t->Width() - 3), t->SetTop(y);
      }
      y = Bottom(v) + 5;
      continue;
    }
    const bool left = t && same && !TextAbove;
    // The first label of a row is never wrapped, so one wider than the page still gets placed.
    // With the drop at 10, a page width of 200 and values 80 wide, the second starts at 100 and
    // ends at 180; the third would end at 270 and goes back to 10, 5 pixels below the lowest label
    // so far.
    if (wrapping && x > xDrop) {
      const Integer need = left ? x + v->Width() + t->Width() + 2 : x + v->Width();
      if (need > Page->PageWidth()) {
        x = xDrop;
        y = lowest + 5;
      }
    }
    if (!t) {
      v->SetLeft(x), v->SetTop(y);
      x += v->Width() + 10;
      lowest = std::max(lowest, Bottom(v));
    } else if (other) {
      v->SetLeft(x), v->SetTop(y);
      t->SetLeft(x), t->SetTop(y);
      x += std::max(v->Width(), t->Width()) + 10;
      lowest = std::max(lowest, Bottom(v));
    } else if (TextAbove) {
      t->SetLeft(x), t->SetTop(y);
      v->SetLeft(x), v->SetTop(y + t->Height() + 2);
      x += std::max(v->Width(), t->Width()) + 10;
      lowest = std::max(lowest, y + t->Height() + v->Height() + 2);
    } else {
      t->SetAlignHorizontal(laRight);
      v->SetAlignHorizontal(laLeft);
      t->SetLeft(x), t->SetTop(y);
      v->SetLeft(t->Left() + t->Width() + 2), v->SetTop(y);
      x = Right(v) + 10;
      lowest = std::max(lowest, Bottom(v));
    }
  }
}

// Returns false only when the user cancels, after removing the whole drop. A single label is never
// questioned, and only the right edge of the last value label is tested. Choosing Ignore matches
// no branch and leaves the labels where they are.
bool TQelDropLabels::CheckWidth(bool& wrapped) {
  wrapped = false;
  if (VarLabelList.size() < 2 || !VarLabelList.back() || Right(VarLabelList.back()) <= Page->PageWidth()) return true;
  TComponentPtr<TQelFastAskForm> ask(NewComponent<TQelFastAskForm>(Application()));
  ask->ShowModal();
  if (ask->Canceled) {
    DeleteAll();
    return false;
  }
  if (ask->Wrap->Checked()) {
    Place(true);
    wrapped = true;
  } else if (ask->Shrink->Checked()) {
    Shrink();
  } else if (ask->Delete->Checked()) {
    // Searches from the end for the last value label that fits and removes everything after it; if
    // none fits, keep stays 0 and the whole drop goes.
    size_t keep = 0;
    for (size_t i = VarLabelList.size(); i-- > 0;)
      if (VarLabelList[i] && Right(VarLabelList[i]) <= Page->PageWidth()) {
        keep = i + 1;
        break;
      }
    while (VarLabelList.size() > keep) DeleteEntry(VarLabelList.size() - 1);
  }
  return true;
}

// Narrows the value labels in proportion so that the row ends at the page width; gaps, captions
// and check labels keep their size. With the drop at 0, widths 100, 200 and 100 end at 420; for a
// page width of 320 the excess of 100 over a sum of 400 gives f = 0.75. The widths become 75, 150
// and 75, and the row ends at 320.
void TQelDropLabels::Shrink() {
  Integer sum = 0;
  for (TWmrLabel* v : VarLabelList)
    if (v && !dynamic_cast<TWmrCheckLabel*>(v)) sum += v->Width();
  // Only check labels: nothing can be shrunk.
  if (sum <= 0) return;
  const Integer excess = Right(VarLabelList.back()) - Page->PageWidth();
  Single f = 1.0f - static_cast<Single>(excess) / static_cast<Single>(sum);
  // Below a quarter the result would be unreadable, so every label that can shrink gets the
  // minimum of half an inch and the row may still pass the page width.
  if (f < 0.25f) f = 0;
  if (f > 1) f = 1;
  const Integer minimum = PixelsPerInch() / 2;
  const bool same = CaptionsOnValueBand();
  Integer x = xDrop, debt = 0;
  for (size_t i = 0; i < VarLabelList.size(); ++i) {
    TWmrLabel* v = VarLabelList[i];
    TWmrLabel* t = TextLabelList[i];
    if (!v) continue;
    if (t && same && !TextAbove) {
      t->SetLeft(x);
      x += t->Width() + 2;
    } else if (t) {
      t->SetLeft(x);
    }
    v->SetLeft(x);
    // A check label keeps its size: it only moves along.
    if (!dynamic_cast<TWmrCheckLabel*>(v)) {
      // What a label cannot give up because of the minimum is taken from the next one. At f = 0.75
      // and a minimum of 48, a label 40 wide has a target of 30, becomes 48 and leaves a debt of
      // 18, so a following label of 200 gets 132 instead of 150.
      const Integer target = static_cast<Integer>(std::trunc(static_cast<Single>(v->Width()) * f)) - debt;
      v->SetWidth(std::max(target, minimum));
      debt = v->Width() - target;
    }
    x += v->Width() + 10;
  }
}

// Both lists lose the same index, which keeps each value label paired with its caption. Either
// slot may be null.
void TQelDropLabels::DeleteEntry(size_t index) {
  FreeLabel(VarLabelList[index]);
  FreeLabel(TextLabelList[index]);
  VarLabelList.erase(VarLabelList.begin() + static_cast<std::ptrdiff_t>(index));
  TextLabelList.erase(TextLabelList.begin() + static_cast<std::ptrdiff_t>(index));
}

void TQelDropLabels::DeleteAll() {
  while (!VarLabelList.empty()) DeleteEntry(VarLabelList.size() - 1);
}

// Bands are only made higher, never lower. The parent test skips labels that have since been moved
// to another band.
void TQelDropLabels::GrowBands() {
  auto grow = [](TWmrBand* band, const std::vector<TWmrLabel*>& labels) {
    Integer lowest = 0;
    for (TWmrLabel* l : labels)
      if (l && l->Parent() == band) lowest = std::max(lowest, Bottom(l));
    if (lowest > band->Height()) band->SetHeight(lowest);
  };
  if (TextLabelBand) grow(TextLabelBand, TextLabelList);
  std::vector<TWmrLabel*> onValueBand = VarLabelList;
  if (CaptionsOnValueBand()) onValueBand.insert(onValueBand.end(), TextLabelList.begin(), TextLabelList.end());
  grow(VarLabelBand, onValueBand);
}

// Starts at the second label because a divider stands between neighbours: 4 pixels before each
// label, inside the 10-pixel gap.
void TQelDropLabels::CreateDividers() {
  if (!DropHorz || !Dividers) return;
  for (size_t i = 1; i < VarLabelList.size(); ++i) {
    TWmrLabel* v = VarLabelList[i];
    TWmrLabel* t = TextLabelList[i];
    if (!v) continue;
    auto* divider = NewLabel<TWmrVerticalDivider>(Page, VarLabelBand);
    divider->SetLeft(v->Left() - 4);
    // A caption on the left starts before its value, so the divider has to stand before the
    // caption.
    if (t && CaptionsOnValueBand()) divider->SetLeft(t->Left() - 4);
    VarDivList.push_back(Track(divider));
    if (t && TextLabelBand && !CaptionsOnValueBand()) {
      auto* second = NewLabel<TWmrVerticalDivider>(Page, TextLabelBand);
      second->SetLeft(v->Left() - 4);
      TextDivList.push_back(Track(second));
    }
  }
}

// Captions are included only when they share the band of the values, so the selection stays within
// one band.
std::vector<TComponent*> TQelDropLabels::CreateSelectionList() const {
  std::vector<TComponent*> list;
  auto add = [&list](const std::vector<TWmrLabel*>& labels) {
    for (TWmrLabel* l : labels)
      if (l) list.push_back(l);
  };
  add(VarLabelList);
  add(VarDivList);
  if (CaptionsOnValueBand()) {
    add(TextLabelList);
    add(TextDivList);
  }
  return list;
}

// ---- undo and the lists' lifetimes ---------------------------------------------------------------

TWmrLabel* TQelDropLabels::Track(TWmrLabel* label) {
  // Asks for a Notification when the label is freed by someone else, such as the developer
  // deleting it in the designer. Every label put into the lists must pass through here, or the
  // lists would keep a dangling pointer.
  if (label) label->FreeNotification(this);
  return label;
}

// The notification is withdrawn first, so that freeing the label does not call back into
// Notification while a caller is working on the lists.
void TQelDropLabels::FreeLabel(TWmrLabel* label) {
  if (!label) return;
  label->RemoveFreeNotification(this);
  label->SetParent(nullptr);
  label->Free();
}

// Slots are set to null rather than erased, because erasing one would shift the value labels
// against their captions. Code that walks the lists therefore has to test for null.
void TQelDropLabels::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != opRemove || !component) return;
  // A label the developer deleted meanwhile is no longer the drop's.
  for (auto* list : {&VarLabelList, &TextLabelList, &VarDivList, &TextDivList})
    for (TWmrLabel*& l : *list)
      if (l && static_cast<TComponent*>(l) == component) l = nullptr;
  if (component == VarLabelBand) VarLabelBand = nullptr;
  if (component == TextLabelBand) TextLabelBand = nullptr;
}

// Frees what the last drop created, but only labels the page still lists. There is one level of
// undo: the lists are empty afterwards, so pressing again does nothing, and bands keep the height
// they grew to.
void TQelDropLabels::SpeedButton1Click() {
  if (Page && Page->Labels())
    for (auto* list : {&VarLabelList, &TextLabelList, &VarDivList, &TextDivList})
      for (TWmrLabel*& l : *list)
        if (l && std::find(Page->Labels()->begin(), Page->Labels()->end(), static_cast<TControl*>(l)) !=
                     Page->Labels()->end()) {
          TWmrLabel* label = l;
          l = nullptr;
          FreeLabel(label);
        }
  VarLabelList.clear();
  TextLabelList.clear();
  VarDivList.clear();
  TextDivList.clear();
}

// The number of columns stays between 2 and 10, however often the buttons are pressed.
void TQelDropLabels::SpeedButton2Click() { QelVariableList->SetColumns(std::min(10, QelVariableList->Columns() + 1)); }
void TQelDropLabels::SpeedButton3Click() { QelVariableList->SetColumns(std::max(2, QelVariableList->Columns() - 1)); }

} // namespace qel
