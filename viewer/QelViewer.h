#pragma once
// The viewer window: two page previews side by side (the right one hidden until two-page view is
// chosen), a tool bar and a menu to page, zoom, open, save and print, and a stop button while the
// file shown is still being generated. A viewer frees itself, with its previews and their files,
// when it is closed.
#include "output/QelOut.h"
#include "platform/classes/Components.h"
#include "viewer/QelMeter.h"
#include "viewer/QelPreview.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QEventLoop;
class QMenu;

namespace qel {

namespace viewer_detail {
class TClickLabel;
class TDividerPanel;
class TOwnerLink;
class TToolBarPanel;
class TToolButton;
class TViewerBody;
} // namespace viewer_detail

enum TQelViewerModeItem { vmGenerating, vmPrinting };
using TQelViewerMode = TSet<TQelViewerModeItem>;

class TQelViewer;
using TQelViewEvent = std::function<void(TQelViewer* viewer)>;
// Called with every new viewer at the end of its creation, so that an application can change it.
extern TQelViewEvent QelViewEvent;
// The folder the open and save dialogs start in; empty for the current one.
extern QString QelViewerDir;
// For applications; the system itself does not use it.
extern QPointer<TQelViewer> QelViewer;

class TQelViewer : public QMainWindow, public TQelViewerLink {
public:
  explicit TQelViewer(QWidget* parent = nullptr);
  ~TQelViewer() override;

  // ---- what the output job and the engine use
  // Attaches a file that is still being written; the viewer owns it from now on.
  void SetQelFile(std::unique_ptr<TQelQelFile> file) override;
  // Selects the zoom in the zoom box and applies it.
  void SetZoom(TQelZoom zoom) override;
  void SetGenerating(Boolean value) override;
  void UpdatePage() override;
  void SetWindowState(TWindowState state) override;
  void SetStayOnTop(Boolean value) override;
  void Show() override;
  void ShowModal() override;
  void SetOwnerForm(TComponent* owner) override;
  void UpdateStatus(TObject* sender) { (void)sender; UpdatePage(); }

  Boolean Generating() const { return FGenerating; }
  TQelViewerMode ViewerMode() const { return FViewerMode; }
  TQelPreview* CurrentPreview() const { return FCurrentPreview; }
  Single GetLoadPercent() const;
  void SelectPreview(TQelPreview* preview);
  void UpdateControls();

  // ---- the commands of the buttons, menus and keys
  void Open1Click();
  void Save1Click();
  void Close1Click();
  void PrintSetup1Click();
  void sendprinterClick();
  void sendprinterMouseDown(Qt::MouseButton button);
  void btnCloseClick() { close(); }
  void ZoomValuesChange();
  void SynchronizedClick();
  void ViewToolbarClick();
  void TwoPagesClick();
  void ToolBarDblClick();
  void ToolBarMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void firstpageClick();
  void PreviousPageClick();
  void NextPageClick();
  void LastPageClick();
  void GotoPage1Click();
  void KeyboardHelp1Click();
  void StopClick();
  void DividerMouseDown(int x);
  void DividerMouseMove(int x);
  void DividerMouseUp(int x);
  // The viewer's keys, whichever of its controls has the focus; true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

  // ---- the controls
  viewer_detail::TToolBarPanel* ToolBar = nullptr;
  viewer_detail::TToolButton* btnOpen = nullptr;
  viewer_detail::TToolButton* btnSave = nullptr;
  viewer_detail::TToolButton* sendprinter = nullptr;
  viewer_detail::TToolButton* btnClose = nullptr;
  QComboBox* ZoomValues = nullptr;
  viewer_detail::TToolButton* firstpage = nullptr;
  viewer_detail::TToolButton* PreviousPage = nullptr;
  viewer_detail::TClickLabel* PageNum = nullptr;
  viewer_detail::TToolButton* NextPage = nullptr;
  viewer_detail::TToolButton* LastPage = nullptr;
  TQelMeter* LoadMeter = nullptr;
  viewer_detail::TToolButton* Stop = nullptr;
  TQelPreview* LeftPreview = nullptr;
  QWidget* CursorPosition = nullptr;
  viewer_detail::TDividerPanel* Divider = nullptr;
  TQelPreview* RightPreview = nullptr;

  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* PrintSetup1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* mitemExit = nullptr;
  QMenu* Options1 = nullptr;
  QAction* Synchronized = nullptr;
  QAction* ViewToolbar = nullptr;
  QAction* TwoPages = nullptr;
  QMenu* Navigate1 = nullptr;
  QAction* Next1 = nullptr;
  QAction* Back1 = nullptr;
  QAction* FirstPage1 = nullptr;
  QAction* LastPage1 = nullptr;
  QAction* GotoPage1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* KeyboardHelp1 = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormCreate();
  void BuildToolBar();
  void BuildMenu();
  void LoadTexts();
  void LayoutBody();
  TQelPreview* OtherPreview() const { return FCurrentPreview == LeftPreview ? RightPreview : LeftPreview; }
  bool SharedFile() const;
  void PrintWith(Boolean ignoreSettings, Integer startPage, Integer endPage);

  TQelPreview* FCurrentPreview = nullptr;
  Boolean FGenerating = false;
  TQelViewerMode FViewerMode;
  Boolean FMouseIsDown = false;
  Boolean FShowFirst = true;
  TWindowState FWindowState = wsNormal;
  viewer_detail::TViewerBody* FBody = nullptr;
  // The width the right preview keeps in two-page view.
  int FRightWidth = 374;
  QEventLoop* FModalLoop = nullptr;
  // Watches the owner form and frees this viewer with it.
  TComponentPtr<viewer_detail::TOwnerLink> FOwnerLink;
};

} // namespace qel
