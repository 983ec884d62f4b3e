/*
 * Shows a fixed help text in a window built entirely in code. The text is an array of lines that
 * WmrVarHelpText turns into strings, and the constructor copies them into a memo above a panel
 * with the Exit button. The window is placed twice: first with its nominal size, then with a width
 * worked out from the Exit button and the screen's resolution. Its controls belong to the form and
 * go with it.
 */
#include "design/WmrVHelp.h"

#include "platform/classes/Published.h"

namespace qel {

// The body is empty because the class handles no messages of its own; the constructor sets its
// controls and their events.
QEL_DEFINE_CLASS(TWmrVarHelp, c) {}

namespace {
// Used for the first placing only. The final width comes from the Exit button's right edge plus a
// margin, which gives the same 555 unless the resolution is above 96.
constexpr Integer HelpWidth = 555;
constexpr Integer HelpHeight = 440;
// Room for the Exit button with an equal margin above and below: 8 + 25 + 8 = 41.
constexpr Integer ButtonPanelHeight = 41;

// The lines are broken by hand, since the memo neither wraps nor has a horizontal scroll bar; a
// longer line would be cut off at the right edge. Columns and underlines are lined up with spaces
// and dashes, so they need the memo's fixed-width font. The text describes the lists, menus and
// buttons of the data control center, so a change of their captions or behavior has to be made
// here as well.
const char* const HelpLines[] = {
    "Data Cotrol Center Help",
    "-----------------------",
    "",
    "General Tips:",
    "-------------",
    "Most of the work here is done by drag and drop: drag rows from one list",
    "and drop them on another.",
    "Every list has a menu of its own: click it with the right mouse button to",
    "see what can be done with its rows.",
    "",
    "Overview",
    "--------",
    "The Data Control Center controls the variables of one report page: the",
    "DataSourceGuides of the page and the automatic database variables they",
    "make, the expression variables, the total variables and the manual",
    "(persistent) database variables. It lists them, makes and deletes them,",
    "shows which of them the report uses and where update levels may not",
    "match, and prints all of it with the Print button.",
    "",
    "Automatic Database Variables",
    "----------------------------",
    "QEL makes a database variable for each field of each data source on the",
    "form, and on the forms and data modules the form uses. The variables are",
    "shown one data source at a time: choose a DataSourceGuide in the grid, and",
    "the Available Fields list shows its fields that have no variable, the",
    "Variables list the fields that have one.",
    "To undefine variables, first turn off the Autocreate of the guide (click",
    "its Auto box). The variables stay defined, but they are flagged so that",
    "they can be dragged from the Variables list to the Available Fields list,",
    "which deletes them.",
    "Drag fields back from Available Fields to Variables to define them again.",
    "Each variable costs memory and time while a report runs. \"Select All",
    "Unused\" in the Variables menu and the Optimize button help to keep only",
    "the variables the report needs.",
    "",
    "DataSourceGuides",
    "----------------",
    "A DataSourceGuide stands for one data source. Its two properties are:",
    "  Autocreate   (the Auto box) whether its variables are made and kept",
    "               in line with the fields of the dataset automatically.",
    "  UpdateLevel  the level at which its variables take their values.",
    "Database variables take their update level from their guide, and are",
    "reset to it whenever the variables are checked; change the guide's",
    "UpdateLevel, not the variables'.",
    "When more than 100 variables would be made at once, Autocreate is turned",
    "off for the guides concerned, and you define the variables you need by",
    "dragging their fields.",
    "A guide can be deleted from the grid's menu (Delete). It is then listed",
    "under Add in the same menu, from where it can be added back.",
    "",
    "Expression Variables",
    "--------------------",
    "Add an expression variable from the menu of the Expression Variables",
    "list (Add Expression Type), choosing its type. Then give it a name and",
    "its type in the Object Inspector, and write its OnGetData event, which",
    "gives the variable its value.",
    "The list shows the level of each variable, the handler of its OnGetData",
    "event and its type.",
    "",
    "Total Variables",
    "---------------",
    "To total a variable, drag it from the Variables, Expression Variables or",
    "DB Variables list and drop it on the Total Variables list. The total is",
    "named TotalOf followed by the field or variable name, and gets the same",
    "update level as its variable.",
    "The list shows the level of each total and the variable it totals.",
    "",
    "Manual (Persistent) DB Variables",
    "--------------------------------",
    "Manual database variables are for queries whose fields are not known at",
    "design time, or for fields read under more than one update level.",
    "Add one from the menu of the DB Variables list (Add) and fill in its",
    "DataSource, DataField and UpdateLevel in the Object Inspector, or drag",
    "fields from the Available Fields or Variables list onto the DB Variables",
    "list, which fills them in for you.",
    "Manual database variables are never changed or deleted automatically.",
    "",
    "Optimize Button",
    "---------------",
    "Optimize turns off the Autocreate of every guide, deletes every automatic",
    "variable that the report does not use, and deletes the guides left",
    "without variables (they can be added back from the grid's menu).",
    "Use it last, when the report is finished.",
    "Variables used only in code cannot be detected: they are deleted too,",
    "and compiling the program then reports them as unknown identifiers.",
    "Define them again by dragging their fields.",
    "",
    "Zoom Buttons",
    "------------",
    "Each list has a zoom button at the right of its heading. Clicking it",
    "enlarges that list and shrinks the others of its column; the button's",
    "glyph turns to the minus sign. Click it again to return to the usual",
    "sizes. The window itself can be resized and maximized as well.",
    "",
    "Special Notations",
    "-----------------",
    "> in green   the variable is used in the report: by a label, a total",
    "             variable or a group of the page.",
    "* in red     the update levels may not match: typically a total whose",
    "             update level differs from the level of its variable, or",
    "             a manual database variable whose level differs from the",
    "             level of its data source's guide.",
    "",
    "Lists at a glance",
    "-----------------",
    "DataSourceGuides      the guides of the page: Auto, DataSource, Level.",
    "Expression Variables  name, level, OnGetData event and type.",
    "Total Variables       name, level and the variable totalled.",
    "DB Variables          name, data source, field and level.",
    "Available Fields      fields of the current guide without a variable.",
    "Variables             fields of the current guide with a variable.",
    "",
    "Menus at a glance",
    "-----------------",
    "DataSourceGuides      Revert to Ancestor, Delete, Add.",
    "Variables             UnDefine, Select All Unused, Select All.",
    "Available Fields      Define, Select All.",
    "Expression Variables  Delete, Select All Unused, Select All,",
    "                      Add Expression Type.",
    "Total Variables       Delete, Select All Unused, Select All.",
    "DB Variables          Delete, Select All Unused, Select All, Add.",
    "",
    "Forms that inherit",
    "------------------",
    "Guides and variables that come from an ancestor form are not deleted,",
    "defined or toggled here; change them on the ancestor form.",
    "Revert to Ancestor gives the current guide and its variables the",
    "ancestor form's values again.",
    "",
    "Buttons",
    "-------",
    "Close     closes the window; it keeps its state for the next time.",
    "Help      shows this text.",
    "Optimize  see Optimize Button above.",
    "Print     prints the lists as a report.",
};
} // namespace

// Each call builds a new list. Empty entries are kept, as they are the blank lines between the
// sections.
QStringList WmrVarHelpText() {
  QStringList lines;
  // The bytes are read as Latin-1, so a character outside that set would come out wrong in the
  // window.
  for (const char* line : HelpLines) lines << QString::fromLatin1(line);
  return lines;
}

TWmrVarHelp::TWmrVarHelp(TComponent* owner) : TForm(owner) {
  SetCaption(QStringLiteral("Help for Data Control"));
  // The window stays hidden while it is being built; the caller decides when to show it, as
  // HelpClick does with ShowModal.
  SetVisible(false);
  auto font = std::make_unique<TFont>();
  font->SetName(QStringLiteral("Arial"));
  font->SetSize(8);
  SetFont(font.get());
  // Centers the window on the screen: on 1024 by 768, (1024 - 555) / 2 = 234 and (768 - 440) / 2 =
  // 164.
  SetBounds((Screen()->Width() - HelpWidth) / 2, (Screen()->Height() - HelpHeight) / 2, HelpWidth, HelpHeight);

  // The form is the owner and so frees the panel; the parent set below decides where it is shown.
  // The same pattern serves the button, whose parent is the panel, and the memo.
  ButtonPanel = NewComponent<TPanel>(this);
  ButtonPanel->SetName(QStringLiteral("ButtonPanel"));
  ButtonPanel->SetParent(this);
  ButtonPanel->SetCaption(QString());
  ButtonPanel->SetAlign(alBottom);
  ButtonPanel->SetHeight(ButtonPanelHeight);
  ExitBtn = NewComponent<TButton>(this);
  ExitBtn->SetName(QStringLiteral("ExitBtn"));
  ExitBtn->SetParent(ButtonPanel);
  ExitBtn->SetCaption(QStringLiteral("E&xit"));
  // These are positions within the panel, not the form. The right edge, 470 + 75 = 545, is the
  // base of the final window width.
  ExitBtn->SetBounds(470, 8, 75, 25);
  // Default and Cancel let both Enter and Esc press this button.
  ExitBtn->SetDefault(true);
  ExitBtn->SetCancel(true);
  // The modal result ends a ShowModal call, while the Close in OnClick also covers a window that
  // was shown without one.
  ExitBtn->SetModalResult(mrOk);
  ExitBtn->OnClick = TNotifyEvent([this](TObject*) { Close(); });

  HelpMemo = NewComponent<TMemo>(this);
  HelpMemo->SetName(QStringLiteral("HelpMemo"));
  HelpMemo->SetParent(this);
  // The memo takes the area that the bottom panel leaves, so it follows every change of the
  // window's size.
  HelpMemo->SetAlign(alClient);
  // A fixed-width font is needed here: in the form's Arial the tables of the text would lose their
  // columns.
  auto memoFont = std::make_unique<TFont>();
  memoFont->SetName(QStringLiteral("Courier New"));
  memoFont->SetSize(8);
  HelpMemo->SetFont(memoFont.get());
  HelpMemo->SetWordWrap(false);
  HelpMemo->SetScrollBars(ssVertical);
  // The updates are bracketed so that the memo need not redraw for each added line; every
  // BeginUpdate needs its EndUpdate.
  HelpMemo->Lines()->BeginUpdate();
  for (const QString& line : WmrVarHelpText()) HelpMemo->Lines()->Add(line);
  HelpMemo->Lines()->EndUpdate();

  // Ten pixels are left to the right of the button: 470 + 75 + 10 = 555.
  Integer width = ExitBtn->Left() + ExitBtn->Width() + 10;
  // At a higher resolution the form's font gets smaller and the window 70 pixels wider, 625 in
  // all. The current font is copied first, so only its size changes.
  if (Screen()->PixelsPerInch() > 96) {
    auto f = std::make_unique<TFont>();
    f->Assign(Font());
    f->SetSize(7);
    SetFont(f.get());
    width += 70;
  }
  // Placed again because the width may have grown. A screen 1920 wide gives a left edge of (1920 -
  // 625) / 2 = 647 with the wider window; the height stays the same in both cases.
  SetBounds((Screen()->Width() - width) / 2, (Screen()->Height() - HelpHeight) / 2, width, HelpHeight);
}

} // namespace qel
