// The band manager and the label utility in their windows: sizes, places and captions, rows drawn
// by their handlers, popups opened at the mouse with the entries the selected row allows, the
// utility's tool bar, drop-down lists and overflow question, and variables dragged from the
// utility onto a band of a designed report.
#include "design/PageMan.h"
#include "design/QelDrop.h"
#include "design/QelFormWindow.h"

#include "data/WmrVarKinds.h"
#include "platform/ide/FormDesigner.h"
#include "tests/design/DesignTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

namespace qel::test {
namespace {

QRgb Rgb(TColor c) {
  const COLORREF v = ColorToRGB(c);
  return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonPress, pos, button, button);
  Mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// A point of a control in its window's coordinates.
QPoint At(const TControl* control, POINT local) {
  const POINT p = control->ClientToRoot(local);
  return {p.x, p.y};
}

// The menu the next press opens: where it appeared, its entries (enabled ones marked "+"), and
// the entry to choose ("Add Sub Band/Below"; empty closes it unchosen).
struct MenuSeen {
  QPoint Pos;
  QStringList Entries;
};
std::shared_ptr<MenuSeen> ChooseFromNextMenu(const QString& path) {
  auto seen = std::make_shared<MenuSeen>();
  QTimer::singleShot(0, [seen, path] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    seen->Pos = menu->pos();
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) seen->Entries << (a->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")) + a->text();
    QMenu* current = menu;
    QAction* chosen = nullptr;
    for (const QString& step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      chosen = nullptr;
      for (QAction* a : current->actions())
        if (a->text() == step) chosen = a;
      if (!chosen) break;
      if (chosen->menu()) current = chosen->menu();
    }
    if (chosen && !chosen->menu()) chosen->trigger();
    menu->close();
  });
  return seen;
}

class ToolWindowsTest : public DesignTest {
protected:
  void SetUp() override {
    DesignTest::SetUp();
    Screen()->SetSize(1280, 1024);
    QelInstallFormWindows();
  }
  void TearDown() override {
    Drop.reset();
    Manager.reset();
    Designer.reset();
    Application()->SetModalService(nullptr);
    Application()->SetFormWindowService(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DesignTest::TearDown();
  }
  void MakeManager(TWmrPage* page) {
    Designer = std::make_unique<TFormDesigner>(Form());
    Manager.reset(NewComponent<TWmrPageManager>(nullptr));
    Manager->SetPage(page);
    Manager->SetPageDesigner(Designer.get());
    page->SetPageManager(Manager.get());
  }
  TWmrExprVar* Var(TWmrPage* page, const QString& name, TWmrDataTypes type = dtypeString) {
    auto* var = NewComponent<TWmrExprVar>(Form());
    var->SetName(name);
    var->SetParent(page);
    var->SetDataType(type);
    return var;
  }
  TQelFormWindow* ManagerWindow() const { return QelFormWindowOf(Manager.get()); }

  std::unique_ptr<TFormDesigner> Designer;
  TComponentPtr<TWmrPageManager> Manager;
  TComponentPtr<TQelDropLabels> Drop;
};

TEST_F(ToolWindowsTest, TheBandManagerOpensCentredWithItsRowsDrawn) {
  TWmrGrouppage* page = MakeDesignPage();
  MakeManager(page);
  Manager->Show();
  TQelFormWindow* window = ManagerWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->size(), QSize(443, 400));
  EXPECT_EQ(window->pos(), QPoint((1280 - 443) / 2, (1024 - 400) / 2));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Band Manager for ReportPage"));

  // The main bands' names in blue, the selected row on a blue ground.
  TListBox* list = Manager->BandList;
  ASSERT_EQ(list->Count(), 5);
  Click(window, At(list, {60, list->ItemRect(2).top + 7}));
  EXPECT_EQ(list->ItemIndex(), 2);
  ASSERT_EQ(Designer->GetSelections().size(), 1u);
  EXPECT_EQ(Designer->GetSelections()[0], page->Detail());
  const QImage shot = window->grab().toImage();
  const RECT selected = list->ItemRect(2);
  EXPECT_EQ(shot.pixel(At(list, {list->Width() - 20, selected.top + 7})), Rgb(clBlue));
  int blueInk = 0;
  const RECT plain = list->ItemRect(0);
  for (int x = 2; x < 100; ++x)
    for (int y = plain.top; y < plain.bottom; ++y) {
      const QColor c = shot.pixelColor(At(list, {x, y}));
      if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blueInk;
    }
  EXPECT_GT(blueInk, 10);

  // Closing only hides it.
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(Manager->Visible());
  Manager->Show();
  EXPECT_TRUE(ManagerWindow()->isVisible());
}

TEST_F(ToolWindowsTest, TheBandPopupOpensAtTheMouseForTheSelectedRow) {
  TWmrGrouppage* page = MakeDesignPage();
  MakeManager(page);
  Manager->Show();
  TQelFormWindow* window = ManagerWindow();
  TListBox* list = Manager->BandList;

  // Each row is clicked first (a right press does not move the current row), then the popup is
  // opened over it; the entry chosen runs its command.
  struct Case {
    const char* band;
    QString choose;
    QStringList entries;
  };
  const Case cases[] = {
      {"Detail", QStringLiteral("Add Sub Band/Below"),
       {"-Move Up", "-Move Down", "+Add Sub Band", "+Add Data Band", "-Add Head/Foot", "+Add Overlay", "-Delete"}},
      {"DetailSub", QString(),
       {"+Move Up", "+Move Down", "-Add Sub Band", "+Add Data Band", "-Add Head/Foot", "+Add Overlay", "+Delete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    ProcessPostedMessages();
    auto* band = dynamic_cast<TWmrBand*>(Form()->FindComponent(QString::fromLatin1(c.band)));
    ASSERT_NE(band, nullptr);
    const Integer row = list->IndexOfObject(band);
    ASSERT_GE(row, 0);
    const QPoint at = At(list, {40, list->ItemRect(row).top + 7});
    Click(window, at);
    const auto seen = ChooseFromNextMenu(c.choose);
    Click(window, at, Qt::RightButton);
    EXPECT_EQ(seen->Pos, window->mapToGlobal(at));
    EXPECT_EQ(seen->Entries, c.entries);
  }
  EXPECT_EQ(list->Count(), 6);
}

TEST_F(ToolWindowsTest, TheLabelUtilityWorksThroughItsWindow) {
  TWmrGrouppage* page = MakeDesignPage();
  MakeManager(page);
  TWmrVar* a = Var(page, QStringLiteral("Alpha"));
  TWmrVar* b = Var(page, QStringLiteral("Beta"));
  TWmrVar* c = Var(page, QStringLiteral("Gamma"));
  Drop.reset(NewComponent<TQelDropLabels>(nullptr));
  Drop->Page = page;
  Drop->FillComboBoxes();
  Drop->Show();
  TQelFormWindow* window = QelFormWindowOf(Drop.get());
  ASSERT_NE(window, nullptr);
  // As wide as its tool bar, at the top of the screen, centred across it.
  const int width = Drop->UndoPanel->Left() + Drop->UndoPanel->Width() + 3;
  EXPECT_EQ(window->width(), width);
  EXPECT_EQ(window->pos(), QPoint((1280 - width) / 2, 0));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("FAST Label Utility"));

  // The layout toggles exclude each other; the column buttons change the list.
  Click(window, At(Drop->sbVert, {10, 10}));
  EXPECT_TRUE(Drop->sbVert->Down());
  EXPECT_FALSE(Drop->sbHoriz->Down());
  EXPECT_TRUE(Drop->sbTop->Down());
  Click(window, At(Drop->SpeedButton2, {10, 10}));
  EXPECT_EQ(Drop->QelVariableList->Columns(), 4);
  Click(window, At(Drop->SpeedButton3, {10, 10}));
  Click(window, At(Drop->SpeedButton3, {10, 10}));
  Click(window, At(Drop->SpeedButton3, {10, 10}));
  EXPECT_EQ(Drop->QelVariableList->Columns(), 2);

  // Rows clicked in the list are selected in click order.
  TListBox* list = Drop->QelVariableList;
  for (TWmrVar* v : {c, a, b}) {
    const RECT r = list->ItemRect(list->IndexOfObject(v));
    Click(window, At(list, {r.left + 5, r.top + 5}));
  }
  const QStringList order{QString::number(list->IndexOfObject(c)), QString::number(list->IndexOfObject(a)),
                          QString::number(list->IndexOfObject(b))};
  EXPECT_EQ(Drop->SelectedList, order);
  // Clicking a selected row again deselects it.
  const RECT first = list->ItemRect(list->IndexOfObject(c));
  Click(window, At(list, {first.left + 5, first.top + 5}));
  EXPECT_FALSE(list->Selected(list->IndexOfObject(c)));
  EXPECT_EQ(Drop->SelectedList, order.mid(1));

  // The drop-down list opens below itself; choosing an entry refills the variable list.
  const auto seen = ChooseFromNextMenu(QStringLiteral("Total"));
  Click(window, At(Drop->VariableSelection, {20, 10}));
  EXPECT_EQ(seen->Pos, window->mapToGlobal(At(Drop->VariableSelection, {0, Drop->VariableSelection->Height()})));
  EXPECT_EQ(seen->Entries.first(), QStringLiteral("+All"));
  EXPECT_EQ(Drop->VariableSelection->Text(), QStringLiteral("Total"));
  EXPECT_EQ(list->Count(), 0);

  // The drawing: the tool bar's face, the chosen entry's text, the hint as a tool tip.
  const QImage shot = window->grab().toImage();
  EXPECT_EQ(shot.pixel(At(Drop->ToolPanel, {Drop->ToolPanel->Width() - 2, 20})), Rgb(clBtnFace));
  EXPECT_EQ(Drop->sbHoriz->Hint(), QStringLiteral("Horizontal Layout"));
  EXPECT_TRUE(Drop->sbHoriz->ShowHint());
}

TEST_F(ToolWindowsTest, TheOverflowQuestionIsAnsweredInItsWindow) {
  TWmrGrouppage* page = MakeDesignPage();
  MakeManager(page);
  std::vector<TWmrVar*> vars;
  for (int i = 0; i < 12; ++i) vars.push_back(Var(page, QStringLiteral("Number%1").arg(i), dtypeInteger));
  Drop.reset(NewComponent<TQelDropLabels>(nullptr));
  Drop->Page = page;
  Drop->FillComboBoxes();
  for (TWmrVar* v : vars) {
    Drop->QelVariableList->SetSelected(Drop->QelVariableList->IndexOfObject(v), true);
    Drop->QelVariableListClick();
  }
  struct Seen {
    QString title;
    QSize size;
    QPoint pos;
  } seen;
  QTimer::singleShot(0, [&] {
    // The question's window: pick "Shrink labels to fit?" and press Ok with the mouse.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* window = dynamic_cast<TQelFormWindow*>(w);
      auto* ask = window ? dynamic_cast<TQelFastAskForm*>(window->Form()) : nullptr;
      if (!ask || !window->isVisible()) continue;
      seen = {window->windowTitle(), window->size(), window->pos()};
      Click(window, At(ask->Shrink, {5, 8}));
      Click(window, At(ask->OkBtn, {10, 10}));
    }
  });
  Drop->DropLabels(page->Detail(), 8, 4);
  EXPECT_EQ(seen.title, QStringLiteral("Qel Reporter"));
  EXPECT_FALSE(seen.size.isEmpty());
  EXPECT_EQ(seen.pos, QPoint((1280 - seen.size.width()) / 2, (1024 - seen.size.height()) / 2));
  // Shrunk: the row ends within the page's printable width.
  ASSERT_EQ(Drop->VarLabelList.size(), vars.size());
  const TWmrLabel* last = Drop->VarLabelList.back();
  EXPECT_LE(last->Left() + last->Width(), page->PageWidth());
}

// Variables dragged from the utility's list and let go over a band of a report designed on the
// design surface become labels there, selected in the designer.
TEST_F(ToolWindowsTest, VariablesDraggedOntoABandBecomeItsLabels) {
  TWmrReport* report = DropDesignedReport(500, 300);
  auto* page = dynamic_cast<TWmrGrouppage*>(report->Page());
  ASSERT_NE(page, nullptr);
  MakeManager(page);
  // The designer object of the report, as the design package gives it: it takes drags from the
  // utility's list and hands the drop to the utility.
  struct TDropDesign : TWmrRptDsgn {
    TQelDropLabels* Drop = nullptr;
    bool WmrDropOK(TObject* source) override { return Drop && source == Drop->SList; }
    void WmrDroplabels(TObject* source, TObject* sender, Integer x, Integer y) override {
      if (auto* band = dynamic_cast<TWmrBand*>(sender); band && WmrDropOK(source)) Drop->DropLabels(band, x, y);
    }
  };
  auto design = std::make_unique<TDropDesign>();
  TDropDesign* designObject = design.get();
  report->SetRepDesign(std::move(design));
  TWmrVar* a = Var(page, QStringLiteral("Alpha"));
  TWmrVar* b = Var(page, QStringLiteral("Beta"));
  Drop.reset(NewComponent<TQelDropLabels>(nullptr));
  Drop->Page = page;
  designObject->Drop = Drop.get();
  Drop->FillComboBoxes();

  Form()->SetBounds(0, 0, 600, 400);
  TDesignSurface surface(Form(), Designer.get());
  TQelFormWindow designWindow(Form(), &surface);
  designWindow.move(0, 0);
  designWindow.show();
  Drop->Show();
  TQelFormWindow* utility = QelFormWindowOf(Drop.get());
  utility->move(700, 0);

  TListBox* list = Drop->QelVariableList;
  for (TWmrVar* v : {b, a}) {
    const RECT r = list->ItemRect(list->IndexOfObject(v));
    Click(utility, At(list, {r.left + 5, r.top + 5}));
  }
  // A press on a selected row keeps the selection: the drag takes all of it.
  TWmrBand* detail = page->Detail();
  const RECT lastRow = list->ItemRect(list->IndexOfObject(a));
  const QPoint start = At(list, {lastRow.left + 5, lastRow.top + 5});
  const POINT dropAt{30, 6};
  const QPoint over = utility->mapFromGlobal(designWindow.mapToGlobal(At(detail, dropAt)));
  Mouse(utility, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  Mouse(utility, QEvent::MouseMove, start + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
  Mouse(utility, QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
  Mouse(utility, QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);

  ASSERT_EQ(Drop->VarLabelList.size(), 2u);
  const auto* first = dynamic_cast<TWmrvarlabel*>(Drop->VarLabelList[0]);
  const auto* second = dynamic_cast<TWmrvarlabel*>(Drop->VarLabelList[1]);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Variable(), b);
  EXPECT_EQ(second->Variable(), a);
  EXPECT_EQ(first->Parent(), detail);
  EXPECT_EQ(first->Left(), dropAt.x);
  EXPECT_EQ(first->Top(), dropAt.y);
  const auto selection = Designer->GetSelections();
  EXPECT_EQ(selection, (std::vector<TComponent*>{Drop->VarLabelList[0], Drop->VarLabelList[1]}));
}

} // namespace
} // namespace qel::test
