#pragma once
// Forms (the roots of stored definitions), data modules, the application object and the screen.
#include "platform/controls/Controls.h"
#include "platform/classes/Messages.h"

namespace qel {

constexpr Integer DefaultPixelsPerInch = 96;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
inline constexpr const char* WindowStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized"};
inline constexpr TEnumInfo WindowStateInfo("TWindowState", WindowStateNames);
using TCloseEvent = TMethod<TObject*, TCloseAction&>;

class TCustomForm : public TScrollingWinControl {
  QEL_CLASS(TCustomForm, TScrollingWinControl)
public:
  // PixelsPerInch starts as the screen's. A form is not visible until shown.
  explicit TCustomForm(TComponent* owner);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  void Show();
  void Hide();
  // Asks OnClose (caHide by default): caHide hides, caFree frees the form later (posted), caNone keeps it.
  void Close();
  // Headless: the application's modal service answers (see TApplication::SetModalService).
  virtual TModalResult ShowModal();
  TCloseEvent OnClose;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

protected:
  void WMRelease(TMessage&);
  // A form without a parent that is shown or hidden tells the application's window service.
  void VisibleChanged() override;

private:
  Integer FPixelsPerInch;
  TModalResult FModalResult = mrNone;
};

class TForm : public TCustomForm {
  QEL_CLASS(TForm, TCustomForm)
public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// A frame: a scrolling container that is its own root of a definition, placed on forms.
class TCustomFrame : public TScrollingWinControl {
  QEL_CLASS(TCustomFrame, TScrollingWinControl)
public:
  explicit TCustomFrame(TComponent* owner);
};

class TFrame : public TCustomFrame {
  QEL_CLASS(TFrame, TCustomFrame)
public:
  explicit TFrame(TComponent* owner) : TCustomFrame(owner) {}
};

// A root without a window, for definitions of non-visual components.
class TDataModule : public TComponent {
  QEL_CLASS(TDataModule, TComponent)
public:
  explicit TDataModule(TComponent* owner) : TComponent(owner) {}
};

constexpr Cardinal CM_RELEASE = CM_BASE + 33;

// Message box flags and answers, with the framework's values.
constexpr Integer MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                  MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                  MB_ICONASTERISK = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
constexpr Integer IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

using TExceptionEvent = TMethod<TObject*, const std::exception&>;
using TMessageBoxService = std::function<Integer(const QString& text, const QString& caption, Integer flags)>;
using TModalService = std::function<TModalResult(TCustomForm* form)>;
using TFormWindowService = std::function<void(TCustomForm* form)>;

// The application: owner of the windows the system opens, message processing and the last
// stop for exceptions.
class TApplication : public TComponent {
  QEL_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // Runs the posted messages and, when a Qt application object exists, its pending events.
  void ProcessMessages();
  // Call inside a catch block (elsewhere it does nothing): EAbort is ignored; OnException gets the
  // rest when assigned, else the message goes to standard error. Never raises.
  void HandleException(TObject* sender);
  TExceptionEvent OnException;

  // Without a service the answer is the default button of the flags, and the text goes to
  // standard error.
  Integer MessageBox(const QString& text, const QString& caption, Integer flags = MB_OK);
  void SetMessageBoxService(TMessageBoxService service) { FMessageBox = std::move(service); }
  void SetModalService(TModalService service) { FModal = std::move(service); }
  TModalResult RunModal(TCustomForm* form);
  // Told whenever a form without a parent is shown or hidden, so that a window system shows or
  // hides its window; without one, forms have no windows.
  void SetFormWindowService(TFormWindowService service) { FFormWindow = std::move(service); }
  void FormVisibilityChanged(TCustomForm* form);
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& t) { FTitle = t; }

private:
  TMessageBoxService FMessageBox;
  TModalService FModal;
  TFormWindowService FFormWindow;
  QString FTitle;
};

class TScreen : public TComponent {
  QEL_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* owner) : TComponent(owner) {}
  // 96 unless set (tests pin it).
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer value) { FPixelsPerInch = value > 0 ? value : qel::DefaultPixelsPerInch; }
  Integer DefaultPixelsPerInch() const { return qel::DefaultPixelsPerInch; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetSize(Integer width, Integer height) { FWidth = width; FHeight = height; }

private:
  Integer FPixelsPerInch = qel::DefaultPixelsPerInch;
  Integer FWidth = 1920;
  Integer FHeight = 1080;
};

// The process-wide objects, made on first use and freed at exit.
TApplication* Application();
TScreen* Screen();

} // namespace qel
