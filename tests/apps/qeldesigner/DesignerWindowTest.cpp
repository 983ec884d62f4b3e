// The designer's main window offscreen: a report chosen on the palette and placed with a click on
// the form window is drawn there and its properties are listed in the inspector.
#include "apps/qeldesigner/DesignerWindow.h"
#include "design/QelFormWindow.h"
#include "design/WmrReg.h"
#include "design/WmrRepDs.h"
#include "engine/WmrRep.h"
#include "platform/ide/Clipboard.h"
#include "platform/ide/Dialogs.h"
#include "tests/engine/EngineTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace qel::test {
namespace {

class DesignerWindowTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    static const bool registered = (Register(), RegisterDataAccessPalette(), true);
    (void)registered;
    InstallWmrRepDesign();
    SetClipboard(NewMemoryClipboard());
    Window = std::make_unique<TDesignerWindow>();
    Window->show();
  }
  void TearDown() override {
    Window.reset();
    for (Integer i = Application()->ComponentCount() - 1; i >= 0; --i)
      if (auto* form = dynamic_cast<TCustomForm*>(Application()->Components(i))) form->Free();
    ProcessPostedMessages();
    WmrDesignCreate = nullptr;
    SetClipboard(nullptr);
    EngineTest::TearDown();
  }
  QAction* PaletteAction(const QString& className) const {
    for (QAction* a : Window->findChildren<QAction*>())
      if (a->text() == className) return a;
    return nullptr;
  }
  TScriptedDialogs Dialogs;
  std::unique_ptr<TDesignerWindow> Window;
};

TEST_F(DesignerWindowTest, AReportPlacedFromThePaletteIsDrawnAndInspected) {
  TQelFormWindow* formWindow = Window->FormWindow();
  ASSERT_EQ(formWindow->Form(), Window->Session().Root());
  const QImage before = formWindow->grab().toImage();

  QAction* place = PaletteAction(QStringLiteral("TWmrReport"));
  ASSERT_NE(place, nullptr);
  place->trigger();
  QTest::mouseClick(formWindow, Qt::LeftButton, {}, QPoint(8, 8));
  QApplication::processEvents();
  ProcessPostedMessages();

  auto* report = dynamic_cast<TWmrReport*>(Window->Session().Root()->FindComponent(QStringLiteral("WmrReport1")));
  ASSERT_NE(report, nullptr);
  ASSERT_NE(report->Page(), nullptr);
  EXPECT_TRUE(Window->windowTitle().contains(QLatin1Char('*')));

  // The report's area of the form window now shows something other than the empty form.
  const QImage after = formWindow->grab().toImage();
  const QRect area(report->Left(), report->Top(), report->Width(), report->Height());
  ASSERT_TRUE(QRect(QPoint(0, 0), after.size()).contains(area));
  int changed = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (after.pixel(x, y) != before.pixel(x, y)) ++changed;
  EXPECT_GT(changed, area.width() * area.height() / 10);

  // The new report is the selection, so the inspector lists its properties.
  const TInspector* inspector = Window->Inspector();
  EXPECT_EQ(inspector->Value(QStringLiteral("Name")), QStringLiteral("WmrReport1"));
  EXPECT_EQ(inspector->Value(QStringLiteral("Width")), QString::number(report->Width()));
  EXPECT_EQ(inspector->Value(QStringLiteral("Prompt")), QStringLiteral("True"));
  EXPECT_EQ(inspector->Value(QStringLiteral("AutoRun")), QStringLiteral("False"));
}

} // namespace
} // namespace qel::test
