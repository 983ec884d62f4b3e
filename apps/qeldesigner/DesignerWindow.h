#pragma once
// The designer's main window: the palette, the designed form in a form window, the object
// inspector, the File, Edit and Report menus and a component's verbs on its context menu. The
// work is the session's; tool forms the design tools show open in form windows of their own.
#include "apps/qeldesigner/DesignerSession.h"
#include "apps/qeldesigner/Inspector.h"

#include <QMainWindow>

class QScrollArea;
class QTabWidget;

namespace qel {

class TQelFormWindow;

class TDesignerWindow : public QMainWindow {
public:
  explicit TDesignerWindow(QWidget* parent = nullptr);
  ~TDesignerWindow() override;

  TDesignerSession& Session() { return FSession; }
  TInspector* Inspector() const { return FInspector; }
  TQelFormWindow* FormWindow() const { return FFormWindow; }
  // Rebuilds the palette tabs from the registered pages.
  void FillPalette();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildMenus();
  void RootChanged();
  void UpdateTitle();
  void ShowVerbs(TComponent* component, QPoint globalPos);
  void Repaint();
  bool MayDiscard();
  void SaveWithDialog();
  QString AskFileName(bool save, TStreamOriginalFormat* format);

  TDesignerSession FSession;
  QTabWidget* FPalette = nullptr;
  QScrollArea* FScroll = nullptr;
  TQelFormWindow* FFormWindow = nullptr;
  TInspector* FInspector = nullptr;
};

} // namespace qel
