// The data control center's window: its controls, layout and zoom, and the drawing of the guide
// grid and the five lists with their markers for used variables and unmatched levels.
#include "design/WmrVOpt.h"

#include "platform/ide/DragDrop.h"
#include "platform/rtl/RtlMath.h"

#include <QPainter>

namespace qel {

namespace {

// Shared by Heading, which gives each heading panel this height, and DataSourcePanelResize, which
// starts the grid this far down. The grid is placed by hand, so the two uses must agree or the
// grid would cover its own heading.
constexpr Integer HeadingHeight = 22;
constexpr Integer ButtonPanelHeight = 105;
constexpr Integer ZoomButtonSize = 16;
// Both marks are put in front of the text while a row is drawn and are never stored in a list by
// the code here. clistDrawItem depends on that, because it looks a variable up by the bare text of
// its row.
const QString UsedMark = QStringLiteral("> ");
const QString UnmatchedMark = QStringLiteral("* ");

// Creates a component, names it and, if it is a control with a parent given, puts it on that
// parent. Popup menus pass a null parent.
template <class C> C* Make(TComponent* owner, TWinControl* parent, const char* name) {
  auto* c = NewComponent<C>(owner);
  c->SetName(QString::fromLatin1(name));
  // The test is made at compile time, so SetParent is not even compiled for a class that is not a
  // control, such as TPopupMenu.
  if constexpr (std::is_base_of_v<TControl, C>) {
    if (parent) c->SetParent(parent);
  }
  return c;
}

TPanel* GroupPanel(TComponent* owner, TWinControl* parent, const char* name) {
  auto* panel = Make<TPanel>(owner, parent, name);
  panel->SetCaption(QString());
  panel->SetBevelOuter(bvNone);
  return panel;
}

TPanel* Heading(TComponent* owner, TWinControl* parent, const char* name, const char* caption) {
  auto* panel = Make<TPanel>(owner, parent, name);
  panel->SetAlign(alTop);
  panel->SetHeight(HeadingHeight);
  panel->SetCaption(QString::fromLatin1(caption));
  panel->SetAlignment(taLeftJustify);
  return panel;
}

// The left position is only a starting point for most of these labels. FormResize moves those
// above the guide grid, and the row drawing of the expression, total and database lists moves
// theirs through PlaceColumnLabel.
TLabel* HeadingLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, Integer left) {
  auto* label = Make<TLabel>(owner, parent, name);
  label->SetCaption(QString::fromLatin1(caption));
  label->SetBounds(left, 4, 100, 14);
  return label;
}

// Left stays 0 here because FormResize moves the button to the right end of its heading. The
// picture comes later too, from the zoom click methods.
TSpeedButton* ZoomButton(TComponent* owner, TWinControl* parent, const char* name) {
  auto* button = Make<TSpeedButton>(owner, parent, name);
  button->SetBounds(0, 3, ZoomButtonSize, ZoomButtonSize);
  button->SetFlat(true);
  button->SetHint(QStringLiteral("Zoom"));
  button->SetShowHint(true);
  return button;
}

TMenuItem* Item(TComponent* owner, TMenuItem* parent, const char* name, const char* caption, Integer tag = 0) {
  auto* item = NewComponent<TMenuItem>(owner);
  item->SetName(QString::fromLatin1(name));
  item->SetCaption(QString::fromLatin1(caption));
  item->SetTag(tag);
  parent->Add(item);
  return item;
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, const char* caption, Integer left, Integer top) {
  auto* button = Make<TButton>(owner, parent, name);
  button->SetCaption(QString::fromLatin1(caption));
  button->SetBounds(left, top, 75, 25);
  return button;
}

// A magnifying glass with a plus or a minus sign.
QImage ZoomGlyph(bool in) {
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is painted on it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(1, 1, 9, 9);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(9, 9, 14, 14);
  p.setPen(QPen(Qt::black, 1));
  // The horizontal bar belongs to both signs. Adding the vertical bar turns the minus into a plus.
  p.drawLine(3, 5, 8, 5);
  if (in) p.drawLine(5, 3, 5, 8);
  return image;
}

} // namespace

// Builds the window in dependency order: panels and lists first, then the menus that attach to
// them, then the event handlers. Many handlers capture a control's pointer by value, so that
// control must exist before its handler is made. Positions are mostly left to FormResize, and
// FormCreate needs the buttons and glyphs made here.
void TWmrDSVariableOptions::BuildWindow() {
  SetCaption(QString::fromLatin1(DccCaption));
  SetVisible(false);
  auto font = std::make_unique<TFont>();
  font->SetName(QStringLiteral("Arial"));
  font->SetSize(8);
  SetFont(font.get());

  // Makes one of the five variable and field lists. Each one accepts drops and passes itself to
  // the shared ListDragOver and ListDragDrop, so these can tell the target list. The last argument
  // decides only whether a drag can start from the list: TotalVarList passes false, yet still
  // takes drops.
  auto list = [this](TWinControl* parent, const char* name, Integer itemHeight, bool dragged) {
    auto* l = new TDropTargetListBox(this);
    l->OnDragOver = [this, l](TObject* source, POINT) { return ListDragOver(l, source); };
    l->OnDragDrop = [this, l](TObject* source, POINT) { ListDragDrop(l, source); };
    l->SetName(QString::fromLatin1(name));
    l->SetParent(parent);
    l->SetAlign(alClient);
    // With this style the list box paints no item text itself, so a list shows nothing useful
    // until its OnDrawItem handler is set further down.
    l->SetStyle(lbOwnerDrawFixed);
    l->SetItemHeight(itemHeight);
    l->SetMultiSelect(true);
    l->SetDragMode(dragged ? dmAutomatic : dmManual);
    return l;
  };
  // The second argument is the list box that shows the menu. The guide grid is not a list box, so
  // its menu is made with null and attached separately.
  auto popup = [this](const char* name, TListBox* owner) {
    auto* menu = Make<TPopupMenu>(this, nullptr, name);
    if (owner) owner->SetPopupMenu(menu);
    return menu;
  };
  // Adapts a function without arguments to the notify event by dropping the sender. Handlers that
  // need to know their control capture it instead.
  auto on = [](TMenuItem* item, std::function<void()> f) { item->OnClick = TNotifyEvent([f](TObject*) { f(); }); };

  // The guides.
  DataSourcePanel = GroupPanel(this, this, "DataSourcePanel");
  DataSourceListPanel = Heading(this, DataSourcePanel, "DataSourceListPanel", "");
  AutoLabel = HeadingLabel(this, DataSourceListPanel, "AutoLabel", "Auto", 5);
  DataSourceLabel = HeadingLabel(this, DataSourceListPanel, "DataSourceLabel", "DataSource", 35);
  LevelLabel = HeadingLabel(this, DataSourceListPanel, "LevelLabel", "Level", 200);
  DataSourceZoom = ZoomButton(this, DataSourceListPanel, "DataSourceZoom");
  DataSourceList = Make<TStringGrid>(this, DataSourcePanel, "DataSourceList");
  DataSourceList->SetColCount(3);
  // One row remains even when there are no guides. DataSourceListDrawCell and CheckBoxRowAt
  // therefore compare the row with the size of FDsgList before using it.
  DataSourceList->SetRowCount(1);
  DataSourceList->SetDefaultRowHeight(17);
  DataSourceList->SetOptions({goVertLine, goHorzLine, goRowSelect});
  DataSourceList->SetScrollBars(ssVertical);
  // The grid leaves its cells to DataSourceListDrawCell, which must fill the background as well as
  // draw the contents.
  DataSourceList->SetDefaultDrawing(false);
  // Hooked up after the grid has been created, because the handler sets the grid's bounds and
  // column widths without testing the pointer.
  DataSourcePanel->OnResize = TNotifyEvent([this](TObject*) { DataSourcePanelResize(); });

  // Expression, total and database variables.
  ExprPanel = GroupPanel(this, this, "ExprPanel");
  ExprVarPanel = Heading(this, ExprPanel, "ExprVarPanel", "");
  ExprNameLabel = HeadingLabel(this, ExprVarPanel, "ExprNameLabel", "Expression Variables", 5);
  ExprLevelLabel = HeadingLabel(this, ExprVarPanel, "ExprLevelLabel", "Level", 120);
  ExprEventLabel = HeadingLabel(this, ExprVarPanel, "ExprEventLabel", "OnGetData Event", 220);
  ExprTypeLabel = HeadingLabel(this, ExprVarPanel, "ExprTypeLabel", "Type", 340);
  ExprZoom = ZoomButton(this, ExprVarPanel, "ExprZoom");
  ExprVarList = list(ExprPanel, "ExprVarList", 15, true);

  totalpanel = GroupPanel(this, this, "totalpanel");
  TotalVarPanel = Heading(this, totalpanel, "TotalVarPanel", "");
  TotalNameLabel = HeadingLabel(this, TotalVarPanel, "TotalNameLabel", "Total Variables", 5);
  TotalLevelLabel = HeadingLabel(this, TotalVarPanel, "TotalLevelLabel", "Level", 200);
  TotalVarLabel = HeadingLabel(this, TotalVarPanel, "TotalVarLabel", "Variable", 300);
  TotalZoom = ZoomButton(this, TotalVarPanel, "TotalZoom");
  TotalVarList = list(totalpanel, "TotalVarList", 15, false);

  DBVarPanel = GroupPanel(this, this, "DBVarPanel");
  DBVarHeadPanel = Heading(this, DBVarPanel, "DBVarHeadPanel", "");
  DBNameLabel = HeadingLabel(this, DBVarHeadPanel, "DBNameLabel", "DB Variables", 5);
  DBSourceLabel = HeadingLabel(this, DBVarHeadPanel, "DBSourceLabel", "DataSource", 120);
  DBFieldLabel = HeadingLabel(this, DBVarHeadPanel, "DBFieldLabel", "Field", 200);
  DBLevelLabel = HeadingLabel(this, DBVarHeadPanel, "DBLevelLabel", "Level", 280);
  DbVarZoom = ZoomButton(this, DBVarHeadPanel, "DbVarZoom");
  DBVarList = list(DBVarPanel, "DBVarList", 15, true);

  // Fields and automatic variables of the current guide.
  FieldsPanel = GroupPanel(this, this, "FieldsPanel");
  FieldsHeadPanel = Heading(this, FieldsPanel, "FieldsHeadPanel", "Available Fields");
  FieldZoom = ZoomButton(this, FieldsHeadPanel, "FieldZoom");
  flist = list(FieldsPanel, "flist", 14, true);
  flist->SetColumns(2);
  VarPanel = GroupPanel(this, this, "VarPanel");
  VarHeadPanel = Heading(this, VarPanel, "VarHeadPanel", "Variables");
  VarZoom = ZoomButton(this, VarHeadPanel, "VarZoom");
  clist = list(VarPanel, "clist", 14, true);
  clist->SetColumns(2);

  ButtonPanel = GroupPanel(this, this, "ButtonPanel");
  ButtonPanel->SetHeight(ButtonPanelHeight);
  auto legend = [this](const char* name, const char* caption, TColor colour, Integer top) {
    auto* label = Make<TLabel>(this, ButtonPanel, name);
    label->SetCaption(QString::fromLatin1(caption));
    auto f = std::make_unique<TFont>();
    f->SetName(QStringLiteral("Arial"));
    f->SetSize(10);
    f->SetColor(colour);
    label->SetFont(f.get());
    label->SetBounds(8, top, 160, 17);
    return label;
  };
  // The two captions spell out the characters of UsedMark and UnmatchedMark, and the colours
  // repeat those of MarkUsed and MarkUnmatched. Nothing ties them together, so a change to one
  // side has to be made on the other.
  UsedLegend = legend("UsedLegend", "> Used in Report", clGreen, 6);
  UnmatchedLegend = legend("UnmatchedLegend", "* Unmatched Levels", clRed, 24);
  CloseBtn = Button(this, ButtonPanel, "CloseBtn", "&Close", 8, 46);
  HelpBtn = Button(this, ButtonPanel, "HelpBtn", "&Help", 88, 46);
  OptimizeBtn = Button(this, ButtonPanel, "OptimizeBtn", "&Optimize", 8, 75);
  PrintBtn = Button(this, ButtonPanel, "PrintBtn", "&Print", 88, 75);
  CloseBtn->OnClick = TNotifyEvent([this](TObject*) { Close(); });
  HelpBtn->OnClick = TNotifyEvent([this](TObject*) { HelpClick(); });
  OptimizeBtn->OnClick = TNotifyEvent([this](TObject*) { Optimize(); });
  PrintBtn->OnClick = TNotifyEvent([this](TObject*) { PrintClick(); });

  // These two buttons stay hidden and serve as stores for the plus and minus pictures. The zoom
  // click methods take their glyphs from here, so both must be filled before FormCreate calls
  // those methods.
  ZOOMIN = Make<TSpeedButton>(this, this, "ZOOMIN");
  ZOOMOUT = Make<TSpeedButton>(this, this, "ZOOMOUT");
  for (auto [button, in] : {std::pair{ZOOMIN, true}, std::pair{ZOOMOUT, false}}) {
    TBitmap glyph;
    glyph.SetImage(ZoomGlyph(in));
    button->SetGlyph(&glyph);
    button->SetVisible(false);
  }

  // Menus.
  DsgPopup = popup("DsgPopup", nullptr);
  DataSourceList->SetPopupMenu(DsgPopup);
  RevertToAncestor1 = Item(this, DsgPopup->Items(), "RevertToAncestor1", "Revert to Ancestor");
  DsgDelete1 = Item(this, DsgPopup->Items(), "DsgDelete1", "Delete");
  DsgAdd1 = Item(this, DsgPopup->Items(), "DsgAdd1", "Add");
  on(RevertToAncestor1, [this] { RevertClick(); });
  on(DsgDelete1, [this] { DeleteGuideClick(); });
  DsgPopup->OnPopup = TNotifyEvent([this](TObject*) { DsgPopupPopup(); });

  VarPopup = popup("VarPopup", clist);
  UnDefine1 = Item(this, VarPopup->Items(), "UnDefine1", "Un&Define");
  VarSelectUnused1 = Item(this, VarPopup->Items(), "VarSelectUnused1", "Select All &Unused");
  VarSelectAll1 = Item(this, VarPopup->Items(), "VarSelectAll1", "Se&lect All");
  on(UnDefine1, [this] {
    SelectComponent(nullptr);
    CListDelete();
  });
  on(VarSelectUnused1, [this] { SelectUnused(clist); });
  on(VarSelectAll1, [this] { SelectAll(clist); });
  VarPopup->OnPopup = TNotifyEvent([this](TObject*) { VarPopupPopup(); });

  FieldPopup = popup("FieldPopup", flist);
  Define1 = Item(this, FieldPopup->Items(), "Define1", "&Define");
  FieldSelectAll1 = Item(this, FieldPopup->Items(), "FieldSelectAll1", "Se&lect All");
  on(Define1, [this] { FListDefine(); });
  on(FieldSelectAll1, [this] { SelectAll(flist); });
  FieldPopup->OnPopup = TNotifyEvent([this](TObject*) { FieldPopupPopup(); });

  // One row per list menu. The members to fill are passed as pointers to pointers, so the loop can
  // assign them, while List is read at once and must already point to a finished list.
  struct ListMenu {
    TPopupMenu** Menu;
    const char* Name;
    TListBox* List;
    TMenuItem **Delete, **Unused, **All;
    const char *DeleteName, *UnusedName, *AllName;
  };
  for (const ListMenu& m :
       {ListMenu{&ExprPopup, "ExprPopup", ExprVarList, &ExprDelete1, &ExprSelectUnused1, &ExprSelectAll1, "ExprDelete1",
                 "ExprSelectUnused1", "ExprSelectAll1"},
        ListMenu{&TotalPopup, "TotalPopup", TotalVarList, &TotalDelete1, &TotalSelectUnused1, &TotalSelectAll1,
                 "TotalDelete1", "TotalSelectUnused1", "TotalSelectAll1"},
        ListMenu{&DBPopup, "DBPopup", DBVarList, &DBDelete1, &DBSelectUnused1, &DBSelectAll1, "DBDelete1",
                 "DBSelectUnused1", "DBSelectAll1"}}) {
    // The handlers outlive the table row m, which goes away with the loop, so they capture this
    // copy of the list pointer.
    TListBox* l = m.List;
    *m.Menu = popup(m.Name, l);
    *m.Delete = Item(this, (*m.Menu)->Items(), m.DeleteName, "&Delete");
    *m.Unused = Item(this, (*m.Menu)->Items(), m.UnusedName, "Select All &Unused");
    *m.All = Item(this, (*m.Menu)->Items(), m.AllName, "Se&lect All");
    on(*m.Delete, [this, l] { DeleteETList(l); });
    on(*m.Unused, [this, l] { SelectUnused(l); });
    on(*m.All, [this, l] { SelectAll(l); });
    (*m.Menu)->OnPopup = TNotifyEvent([this, l](TObject*) { ListPopupPopup(l); });
  }
  // Only the expression menu gets this submenu, and only the database menu gets an Add item. Both
  // come after the loop because it is the loop that creates those menus.
  AddExprType1 = Item(this, ExprPopup->Items(), "AddExprType1", "&Add Expression Type");
  static const char* const types[] = {"String", "Float", "Integer", "Boolean", "DateTime",
                                      "Blob", "Memo", "Graphic", "Currency"};
  for (Integer i = 0; i < 9; ++i) {
    auto* item = NewComponent<TMenuItem>(this);
    item->SetCaption(QString::fromLatin1(types[i]));
    // Tags count from 1 in the order of the captions: String carries 1, Blob at index 5 carries 6
    // and Currency carries 9. Moving a caption changes the number that AddExprClick finds on its
    // item.
    item->SetTag(i + 1);
    item->OnClick = TNotifyEvent([this, item](TObject*) { AddExprClick(item); });
    AddExprType1->Add(item);
  }
  DBAdd1 = Item(this, DBPopup->Items(), "DBAdd1", "&Add");
  on(DBAdd1, [this] { AddDBVarClick(); });

  // Input.
  DataSourceList->OnClick = TNotifyEvent([this](TObject*) { DataSourceListClick(); });
  DataSourceList->OnMouseUp =
      TMouseEvent([this](TObject*, TMouseButton b, TShiftState, Integer x, Integer y) { DataSourceListMouseUp(b, x, y); });
  DataSourceList->OnDrawCell = [this](TStringGrid*, Integer col, Integer row, const RECT& r, TGridDrawState state) {
    DataSourceListDrawCell(col, row, r, state);
  };
  clist->OnClick = TNotifyEvent([this](TObject*) { clistClick(); });
  flist->OnClick = TNotifyEvent([this](TObject*) { flistClick(); });
  ExprVarList->OnClick = TNotifyEvent([this](TObject*) { ExprVarListClick(); });
  TotalVarList->OnClick = TNotifyEvent([this](TObject*) { TotalVarListClick(); });
  DBVarList->OnClick = TNotifyEvent([this](TObject*) { DBVarListClick(); });
  flist->OnDrawItem = [this](TListBox*, Integer i, const RECT& r, bool s) { flistDrawItem(i, r, s); };
  clist->OnDrawItem = [this](TListBox*, Integer i, const RECT& r, bool s) { clistDrawItem(i, r, s); };
  ExprVarList->OnDrawItem = [this](TListBox*, Integer i, const RECT& r, bool s) { ExprVarListDrawItem(i, r, s); };
  TotalVarList->OnDrawItem = [this](TListBox*, Integer i, const RECT& r, bool s) { TotalVarListDrawItem(i, r, s); };
  DBVarList->OnDrawItem = [this](TListBox*, Integer i, const RECT& r, bool s) { DBVarListDrawItem(i, r, s); };
  // The four buttons of the left column share one method and the two of the right column another.
  // Each passes itself as the sender, which is how the method knows whose flag to flip.
  for (TSpeedButton* b : {DataSourceZoom, ExprZoom, TotalZoom, DbVarZoom})
    b->OnClick = TNotifyEvent([this, b](TObject*) { DataSourceZoomClick(b); });
  for (TSpeedButton* b : {FieldZoom, VarZoom}) b->OnClick = TNotifyEvent([this, b](TObject*) { FieldZoomClick(b); });
  OnShow = TNotifyEvent([this](TObject*) { FormShow(); });
  OnResize = TNotifyEvent([this](TObject*) { FormResize(); });
}

// ---- size and zoom -------------------------------------------------------------------------------

void TWmrDSVariableOptions::FormCreate() {
  DataSourceZoomed = ExprZoomed = TotalZoomed = DBVarZoomed = FieldZoomed = VarZoomed = false;
  SetPageManager(nullptr);
  FDSOptionsState = {};
  // Both dimensions follow from the screen's width alone. On a 1024 by 768 screen the window is
  // 700 by 500 and centred at left 162, top 134.
  const Integer width = Screen()->Width() >= 800 ? 700 : 600;
  const Integer height = Screen()->Width() >= 800 ? 500 : 450;
  SetBounds((Screen()->Width() - width) / 2, (Screen()->Height() - height) / 2, width, height);
  // A point covers more pixels on a denser screen, while headings and rows keep their fixed pixel
  // heights. At 120 pixels per inch 8 points would take about 13.3 pixels, and 7 points take about
  // 11.7. The current font is copied first so that its other attributes stay.
  if (Screen()->PixelsPerInch() > 96) {
    auto font = std::make_unique<TFont>();
    font->Assign(Font());
    font->SetSize(7);
    SetFont(font.get());
  }
  // A null sender matches no button, so these calls switch every zoom off, give all six buttons
  // the plus picture and lay the window out. They use the buttons without a test, so BuildWindow
  // must have run.
  DataSourceZoomClick(nullptr);
  FieldZoomClick(nullptr);
}

// Flips the sender's flag and clears the other three, so at most one panel of the left column is
// zoomed. With expressions zoomed, a click on the totals button clears ExprZoomed and sets
// TotalZoomed; a second click there clears that too and returns the default shares.
void TWmrDSVariableOptions::DataSourceZoomClick(TSpeedButton* sender) {
  const std::pair<TSpeedButton*, bool*> column[] = {
      {DataSourceZoom, &DataSourceZoomed}, {ExprZoom, &ExprZoomed}, {TotalZoom, &TotalZoomed}, {DbVarZoom, &DBVarZoomed}};
  for (auto [button, flag] : column) {
    *flag = button == sender && !*flag;
    button->SetGlyph((*flag ? ZOOMOUT : ZOOMIN)->Glyph());
  }
  FormResize();
}

// Follows the same rule for the two right-hand panels. Their flags are separate from those of the
// left column, so one panel on each side can be zoomed at once.
void TWmrDSVariableOptions::FieldZoomClick(TSpeedButton* sender) {
  const std::pair<TSpeedButton*, bool*> column[] = {{FieldZoom, &FieldZoomed}, {VarZoom, &VarZoomed}};
  for (auto [button, flag] : column) {
    *flag = button == sender && !*flag;
    button->SetGlyph((*flag ? ZOOMOUT : ZOOMIN)->Glyph());
  }
  FormResize();
}

// Lays out the whole client area from its size and the zoom flags: four stacked panels in the left
// 70 percent of the width, and fields, variables and buttons in the rest. It keeps no state of its
// own, so it can be called again after any change of size or zoom.
void TWmrDSVariableOptions::FormResize() {
  // Before BuildWindow has made the panels there is nothing to lay out. Testing the first panel
  // stands for all of them, since the resize event is hooked up at the end of BuildWindow.
  if (!DataSourcePanel) return;
  const Integer h = ClientHeight();
  const Integer w = ClientWidth();
  const Integer col = static_cast<Integer>(Round(0.7 * w));
  // Shares of the height: guides, expressions, totals, database variables.
  double f[4] = {0.4, 0.2, 0.2, 0.2};
  const bool zoomed[4] = {DataSourceZoomed, ExprZoomed, TotalZoomed, DBVarZoomed};
  for (int i = 0; i < 4; ++i)
    if (zoomed[i]) {
      // The zoomed panel takes 0.7 of the height and the other three 0.1 each, which again adds up
      // to 1. The loop can stop here because the click method lets only one of these flags be set.
      for (int j = 0; j < 4; ++j) f[j] = j == i ? 0.7 : 0.1;
      break;
    }
  TPanel* left[4] = {DataSourcePanel, ExprPanel, totalpanel, DBVarPanel};
  TSpeedButton* leftZoom[4] = {DataSourceZoom, ExprZoom, TotalZoom, DbVarZoom};
  Integer top = 0;
  for (int i = 0; i < 4; ++i) {
    // Each panel after the first gives up one pixel, and the next starts where the last one ended.
    // With a client height of 470 the heights are 188, 93, 93 and 93, so the tops are 0, 188, 281
    // and 374 and three pixels stay free at the bottom.
    const Integer height = static_cast<Integer>(Round(f[i] * h)) - (i == 0 ? 0 : 1);
    left[i]->SetBounds(0, top, col, height);
    // The button is 16 pixels wide, so this leaves 4 pixels to the panel's right edge.
    leftZoom[i]->SetLeft(col - 20);
    top += height;
  }

  const Integer rightWidth = w - col - 1;
  // The button panel keeps its height whatever the window's size and sits at the bottom. Only the
  // space above it is shared between fields and variables.
  ButtonPanel->SetBounds(col, h - ButtonPanel->Height(), rightWidth, ButtonPanel->Height());
  const Integer r = h - ButtonPanel->Height();
  // With 400 pixels above the buttons, both panels are 199 high when neither is zoomed. Zooming
  // the fields gives 359 and 39, and zooming the variables gives the reverse.
  const double fieldShare = FieldZoomed ? 0.9 : VarZoomed ? 0.1 : 0.5;
  const Integer fieldsHeight = static_cast<Integer>(Round(fieldShare * r)) - 1;
  const Integer varsHeight = static_cast<Integer>(Round((FieldZoomed || VarZoomed ? 1.0 - fieldShare : 0.5) * r)) - 1;
  FieldsPanel->SetBounds(col, 0, rightWidth, fieldsHeight);
  VarPanel->SetBounds(col, fieldsHeight, rightWidth, varsHeight);
  // The lists fill their panels, so their widths are right only after the panels have been given
  // their new bounds above.
  FieldZoom->SetLeft(flist->Left() + flist->Width() - 20);
  VarZoom->SetLeft(clist->Left() + clist->Width() - 20);

  AutoLabel->SetLeft(5);
  // With guides present the labels follow the grid's columns. The first column is 30 wide, which
  // puts the DataSource label at 35; if the second is 293 wide, the Level label goes to 328, about
  // 5 pixels into the third column.
  if (!FDsgList.empty()) {
    DataSourceLabel->SetLeft(DataSourceList->ColWidths(0) + 5);
    LevelLabel->SetLeft(DataSourceLabel->Left() + DataSourceList->ColWidths(1));
  } else {
    DataSourceLabel->SetLeft(PixelsPerInch());
    LevelLabel->SetLeft(PixelsPerInch() + DataSourceList->Width() + 20);
  }
}

void TWmrDSVariableOptions::DataSourcePanelResize() {
  const RECT client = DataSourcePanel->ClientRect();
  // Places the grid below the heading. The lower limit of 0 matters when the panel is shorter than
  // its heading: a panel 20 pixels high would otherwise ask for a grid height of -2.
  DataSourceList->SetBounds(client.left, client.top + HeadingHeight, client.right - client.left,
                            std::max(0, client.bottom - client.top - HeadingHeight));
  DataSourceList->SetColWidths(0, 30);
  // The middle column takes up the change in width. The three together come to the grid's width
  // less 10 pixels, as 30 and 150 are fixed.
  DataSourceList->SetColWidths(1, DataSourceList->Width() - 190);
  DataSourceList->SetColWidths(2, 150);
}

// ---- drawing -------------------------------------------------------------------------------------

void TWmrDSVariableOptions::DataSourceListDrawCell(Integer col, Integer row, const RECT& rect, TGridDrawState state) {
  TCanvas* canvas = DataSourceList->Canvas();
  if (!canvas) return;
  // Covers the one row the grid keeps when there are no guides. It is painted blank, and FDsgList
  // is not touched.
  if (row < 0 || row >= static_cast<Integer>(FDsgList.size())) {
    canvas->FillRect(rect);
    return;
  }
  TDsgItem& item = *FDsgList[static_cast<size_t>(row)];
  const bool selected = state.Contains(gdSelected);
  const TColor ink = selected ? clWhite : clBlack;
  canvas->Brush()->SetColor(selected ? clNavy : clWhite);
  canvas->FillRect(rect);
  if (col == 0) {
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(ink);
    canvas->Pen()->SetWidth(1);
    // The check box is 12 pixels square, 5 in from the left and 3 down, which fits the row height
    // of 17. CheckBoxRowAt repeats these offsets to test a click, so the two must change together
    // or clicks will miss the drawn box.
    const RECT box{rect.left + 5, rect.top + 3, rect.left + 17, rect.top + 15};
    canvas->Rectangle(box);
    item.CheckRect = box;
    if (item.CreateVariables) {
      // A ticked box is shown as a cross of two thick diagonals. The pen belongs to the canvas and
      // keeps its width between cells, so it is set back to 1 afterwards.
      canvas->Pen()->SetWidth(2);
      canvas->MoveTo(box.left + 2, box.top + 2);
      canvas->LineTo(box.left + 10, box.top + 10);
      canvas->MoveTo(box.left + 10, box.top + 2);
      canvas->LineTo(box.left + 2, box.top + 10);
      canvas->Pen()->SetWidth(1);
    }
    return;
  }
  canvas->Font()->SetColor(ink);
  canvas->TextRect(rect, rect.left + 2, rect.top + 1, col == 1 ? item.DataSourceName : item.UpdateLevelName);
}

// Fields carry no marks, so the selected flag is not needed. The row is drawn with whatever
// colours the canvas already has.
void TWmrDSVariableOptions::flistDrawItem(Integer index, const RECT& rect, bool) {
  TCanvas* canvas = flist->Canvas();
  if (!canvas || index < 0 || index >= flist->Count()) return;
  canvas->FillRect(rect);
  canvas->TextOut(rect.left + 4, rect.top, flist->Item(index));
}

namespace {
// A used variable's row is green: its background when selected, else its text.
void MarkUsed(TCanvas& canvas, bool selected) {
  // This changes only the canvas colours and paints nothing, so it must be called before the row
  // is filled. Called later, a selected used row would keep its ordinary background.
  if (selected) canvas.Brush()->SetColor(clGreen);
  else canvas.Font()->SetColor(clGreen);
}
// Unlike MarkUsed, this is called after the row has been filled, so it affects only the columns
// drawn from then on. It overrides the green of a used row for them.
void MarkUnmatched(TCanvas& canvas, bool selected) {
  if (selected) canvas.Brush()->SetColor(clRed);
  else canvas.Font()->SetColor(clRed);
}
// One column of a row: its text 2 pixels in and 1 down, clipped to the column.
void Column(TCanvas& canvas, const RECT& row, Integer left, Integer right, const QString& text) {
  const RECT r{left, row.top, right, row.bottom};
  canvas.TextRect(r, left + 2, row.top + 1, text);
}
} // namespace

void TWmrDSVariableOptions::clistDrawItem(Integer index, const RECT& rect, bool selected) {
  TCanvas* canvas = clist->Canvas();
  if (!canvas || index < 0 || index >= clist->Count()) return;
  QString text = clist->Item(index);
  // The lookup uses the bare text, so it must come before the mark is added. It also runs each
  // time the row is painted, so the colour follows the variable's present use.
  if (VarUsed(GetDbVar(SelectedGuide(), text))) {
    text = UsedMark + text;
    MarkUsed(*canvas, selected);
  }
  canvas->FillRect(rect);
  canvas->TextOut(rect.left + 4, rect.top, text);
}

// Called for every row that is drawn. The comparison leaves a label alone once it is in place, so
// painting a long list does not move the headings again and again.
void TWmrDSVariableOptions::PlaceColumnLabel(TLabel* label, Integer left) {
  if (label->Left() != left) label->SetLeft(left);
}

// The columns are worked out anew for each row, and the headings are moved to match, so headings
// follow the list's width without a resize handler. In an empty list no row gets that far, and the
// labels stay where they were.
void TWmrDSVariableOptions::ExprVarListDrawItem(Integer index, const RECT& rect, bool selected) {
  TCanvas* canvas = ExprVarList->Canvas();
  if (!canvas) return;
  if (index < 0 || index >= static_cast<Integer>(FExprList.size())) {
    canvas->FillRect(rect);
    return;
  }
  const TExprItem& item = *FExprList[static_cast<size_t>(index)];
  const Integer l = rect.left + 4, wl = ExprVarList->Width(), rr = rect.right;
  // For a list 483 wide whose row runs from 0 to 460, the name spans 4 to 125, the level 126 to
  // 236, the event 237 to 404 and the type 405 to 460. The name's share is taken from the list's
  // width, the later ones from what is left of the row.
  const Integer nameRight = l + static_cast<Integer>(Round(0.25 * wl));
  const Integer levelLeft = nameRight + 1;
  const Integer levelRight = levelLeft + static_cast<Integer>(Round(0.33 * (rr - levelLeft)));
  const Integer eventLeft = levelRight + 1;
  const Integer eventRight = eventLeft + static_cast<Integer>(Round(0.75 * (rr - eventLeft)));
  const Integer typeLeft = eventRight + 1;
  PlaceColumnLabel(ExprNameLabel, l);
  PlaceColumnLabel(ExprLevelLabel, levelLeft);
  PlaceColumnLabel(ExprEventLabel, eventLeft);
  PlaceColumnLabel(ExprTypeLabel, typeLeft);
  if (item.Used) MarkUsed(*canvas, selected);
  canvas->FillRect(rect);
  Column(*canvas, rect, l, nameRight, item.Used ? UsedMark + item.ExprName : item.ExprName);
  Column(*canvas, rect, levelLeft, levelRight, item.ExprLevelName);
  Column(*canvas, rect, eventLeft, eventRight, item.ExprEventName);
  Column(*canvas, rect, typeLeft, rr, item.ExprTypeName);
}

void TWmrDSVariableOptions::TotalVarListDrawItem(Integer index, const RECT& rect, bool selected) {
  TCanvas* canvas = TotalVarList->Canvas();
  if (!canvas) return;
  if (index < 0 || index >= static_cast<Integer>(FTotalList.size())) {
    canvas->FillRect(rect);
    return;
  }
  const TTotalItem& item = *FTotalList[static_cast<size_t>(index)];
  const Integer l = rect.left + 4, wl = TotalVarList->Width(), rr = rect.right;
  // With the same list width of 483 and a row from 0 to 460, the name ends at 221, the level spans
  // 222 to 341 and the variable starts at 342.
  const Integer nameRight = l + static_cast<Integer>(Round(0.45 * wl));
  const Integer levelLeft = nameRight + 1;
  const Integer levelRight = levelLeft + static_cast<Integer>(Round(0.5 * (rr - levelLeft)));
  const Integer varLeft = levelRight + 1;
  PlaceColumnLabel(TotalNameLabel, l);
  PlaceColumnLabel(TotalLevelLabel, levelLeft);
  PlaceColumnLabel(TotalVarLabel, varLeft);
  if (item.Used) MarkUsed(*canvas, selected);
  canvas->FillRect(rect);
  Column(*canvas, rect, l, nameRight, item.Used ? UsedMark + item.TotalName : item.TotalName);
  // The colours are saved after MarkUsed and put back before the variable column is drawn. Red for
  // an unmatched level thus stays in the level column, and a used row goes on in its green.
  const TColor brush = canvas->Brush()->Color();
  const TColor ink = canvas->Font()->Color();
  QString level = item.TotalLevelName;
  if (!item.LevelMatch) {
    level = UnmatchedMark + level;
    MarkUnmatched(*canvas, selected);
  }
  Column(*canvas, rect, levelLeft, levelRight, level);
  canvas->Brush()->SetColor(brush);
  canvas->Font()->SetColor(ink);
  Column(*canvas, rect, varLeft, rr, item.TotalVarName);
}

void TWmrDSVariableOptions::DBVarListDrawItem(Integer index, const RECT& rect, bool selected) {
  TCanvas* canvas = DBVarList->Canvas();
  if (!canvas) return;
  if (index < 0 || index >= static_cast<Integer>(FDBList.size())) {
    canvas->FillRect(rect);
    return;
  }
  const TDBItem& item = *FDBList[static_cast<size_t>(index)];
  const Integer l = rect.left + 4, wl = DBVarList->Width(), rr = rect.right;
  const Integer nameRight = l + static_cast<Integer>(Round(0.25 * wl));
  const Integer sourceLeft = nameRight + 1;
  // Source and field each take a quarter of what is left at that point, rounded down. With the
  // list 483 wide and the row from 0 to 460, the source spans 126 to 209, the field 210 to 272,
  // and the level gets the rest from 273.
  const Integer sourceRight = sourceLeft + (rr - sourceLeft) / 4;
  const Integer fieldLeft = sourceRight + 1;
  const Integer fieldRight = fieldLeft + (rr - fieldLeft) / 4;
  const Integer levelLeft = fieldRight + 1;
  PlaceColumnLabel(DBNameLabel, l);
  PlaceColumnLabel(DBSourceLabel, sourceLeft);
  PlaceColumnLabel(DBFieldLabel, fieldLeft);
  PlaceColumnLabel(DBLevelLabel, levelLeft);
  if (item.Used) MarkUsed(*canvas, selected);
  canvas->FillRect(rect);
  Column(*canvas, rect, l, nameRight, item.Used ? UsedMark + item.DBName : item.DBName);
  Column(*canvas, rect, sourceLeft, sourceRight, item.DataSourceName);
  Column(*canvas, rect, fieldLeft, fieldRight, item.DataField);
  QString level = item.LevelName;
  // The level is the last column here, so the red needs no restoring as it does in the totals
  // list.
  if (!item.LevelMatch) {
    level = UnmatchedMark + level;
    MarkUnmatched(*canvas, selected);
  }
  Column(*canvas, rect, levelLeft, rr, level);
}

// ---- the Auto check box --------------------------------------------------------------------------

Integer TWmrDSVariableOptions::CheckBoxRowAt(POINT p) const {
  // Gives the row whose check box contains the point, or -1 for a miss, a point outside the cells
  // or the blank row of an empty grid. The column need not be checked, because the box itself lies
  // in column 0.
  Integer col = -1, row = -1;
  if (!DataSourceList->MouseToCell(p, col, row) || row >= static_cast<Integer>(FDsgList.size())) return -1;
  // The box as the row draws it now: a row scrolled away keeps an old rectangle.
  const RECT cell = DataSourceList->CellRect(0, row);
  // The edges count as part of the box. For a cell whose corner is at 0, 17 the box runs from 5,
  // 20 to 17, 32, so a click at 10, 25 hits it.
  const RECT box{cell.left + 5, cell.top + 3, cell.left + 17, cell.top + 15};
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom ? row : -1;
}

void TWmrDSVariableOptions::DataSourceListMouseUp(TMouseButton, Integer x, Integer y) {
  // Any result of 0 or more is a valid index into FDsgList, so ToggleAutoCreate gets a row that
  // exists.
  if (const Integer row = CheckBoxRowAt({x, y}); row >= 0) ToggleAutoCreate(row);
}

} // namespace qel
