/*
 * Implements the behaviour of forms and frames and the two process-wide objects behind them, the
 * application and the screen. Forms do no window work themselves: visibility changes, modal runs
 * and message boxes go to services set on the application, with fixed fallbacks when none is set.
 * Freeing a closed form is deferred through the posted message queue, so ProcessMessages must run
 * for it to happen. The application and the screen are created on first use and deleted by one
 * exit hook.
 */
#include "platform/controls/Forms.h"

#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Controls_p.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace qel {

// ---- forms ---------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TCustomForm, c) {
  for (const char* name : {"Caption", "Color", "Font", "HorzScrollBar", "VertScrollBar", "OnClick", "OnResize"})
    c.Publish(name);
  c.Integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  c.Event("OnClose", &TCustomForm::OnClose);
  c.Event("OnShow", &TCustomForm::OnShow);
  c.Event("OnHide", &TCustomForm::OnHide);
  c.Message(CM_RELEASE, &TCustomForm::WMRelease);
}

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner), FPixelsPerInch(Screen()->PixelsPerInch()) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  SetParentFont(false);
  SetParentColor(false);
  // Controls start out visible. Left so, the first Show would return early and OnShow would not
  // run.
  SetVisible(false);
}

// Zero and negative values are ignored and the old value stays, unlike TScreen, which falls back
// to its default.
void TCustomForm::SetPixelsPerInch(Integer value) {
  if (value > 0) FPixelsPerInch = value;
}

void TCustomForm::Show() {
  if (Visible()) return;
  SetVisible(true);
  OnShow(this);
}

void TCustomForm::Hide() {
  if (!Visible()) return;
  SetVisible(false);
  OnHide(this);
}

// The action goes to OnClose by reference and stays caHide unless a handler changes it. For caFree
// the form is only hidden here; the posted CM_RELEASE frees it later, so it outlives the event
// handlers still on the call stack.
void TCustomForm::Close() {
  TCloseAction action = caHide;
  OnClose(this, action);
  switch (action) {
    case caHide:
    case caMinimize: Hide(); break;
    case caFree:
      Hide();
      PostMessage(this, CM_RELEASE);
      break;
    case caNone: break;
  }
}

void TCustomForm::WMRelease(TMessage&) { Free(); }

void TCustomForm::VisibleChanged() {
  inherited::VisibleChanged();
  // A form being destroyed is left out, so the window service is not handed a half torn down
  // object.
  if (!Parent() && !InState(csDestroying)) Application()->FormVisibilityChanged(this);
}

TModalResult TCustomForm::ShowModal() {
  FModalResult = mrNone;
  return Application()->RunModal(this);
}

QEL_DEFINE_CLASS(TForm, c) {}

QEL_DEFINE_CLASS(TCustomFrame, c) {
  for (const char* name : ControlsPrivate::ScrollingContainerProperties) c.Publish(name);
}

TCustomFrame::TCustomFrame(TComponent* owner) : TScrollingWinControl(owner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
}

QEL_DEFINE_CLASS(TFrame, c) {}
QEL_DEFINE_CLASS(TDataModule, c) {}

// Climbs to the topmost control and tests only that one: a form nested in another form yields the
// outer one, and a top that is no form yields nullptr.
TCustomForm* GetParentForm(const TControl* control) {
  const TControl* c = control;
  while (c && c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// ---- application ---------------------------------------------------------------------------

QEL_DEFINE_CLASS(TApplication, c) {}
QEL_DEFINE_CLASS(TScreen, c) {}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() = default;

void TApplication::ProcessMessages() {
  ProcessPostedMessages();
  if (QCoreApplication::instance()) {
    try {
      QCoreApplication::processEvents();
    } catch (...) {
      HandleException(this);
    }
    // Picks up messages posted by the Qt events just handled, such as the release of a form closed
    // there.
    ProcessPostedMessages();
  }
}

void TApplication::HandleException(TObject* sender) {
  // A bare throw with no current exception would end the program.
  if (!std::current_exception()) return;  // called outside a handler: nothing to report
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (OnException) {
      try {
        OnException(sender, e);
      } catch (...) {
        // When the handler itself throws, its exception is dropped and the original message is
        // printed.
        std::fprintf(stderr, "%s\n", e.what());
      }
    } else {
      std::fprintf(stderr, "%s\n", e.what());
    }
  } catch (...) {
    std::fprintf(stderr, "Unknown exception\n");
  }
}

Integer TApplication::MessageBox(const QString& text, const QString& caption, Integer flags) {
  if (FMessageBox) return FMessageBox(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
  // Rows are button sets, columns the default button; shorter sets repeat their last answer.
  // MB_YESNOCANCEL with MB_DEFBUTTON2 is 0x103: row 3, column 1, so IDNO.
  static const Integer buttons[][3] = {{IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},
                                       {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                       {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
  const Integer set = flags & 0xF;
  const Integer def = (flags >> 8) & 0xF;
  if (set > 5 || def > 2) return IDOK;
  return buttons[set][def];
}

void TApplication::FormVisibilityChanged(TCustomForm* form) {
  if (FFormWindow) FFormWindow(form);
}

TModalResult TApplication::RunModal(TCustomForm* form) {
  if (FModal) return FModal(form);
  return mrCancel;
}

namespace {
TApplication* TheApplication = nullptr;
TScreen* TheScreen = nullptr;

void FreeGlobals() {
  // Goes first because the installed handler dereferences TheApplication, which is cleared below
  // before the object is deleted.
  SetComponentExceptionHandler(nullptr);
  TComponentDeleter free;
  TApplication* app = TheApplication;
  TheApplication = nullptr;
  free(app);
  TScreen* screen = TheScreen;
  TheScreen = nullptr;
  free(screen);
}

void EnsureExitHook() {
  // The static initializer registers the hook once, whichever global is made first.
  static const bool registered = (std::atexit(FreeGlobals), true);
  (void)registered;
}
} // namespace

TApplication* Application() {
  if (!TheApplication) {
    EnsureExitHook();
    TheApplication = NewComponent<TApplication>(nullptr);
    // "Form2.Button1" names a component of a root the application owns.
    static const Integer finder = RegisterFindGlobalComponent([](const QString& name) -> TComponent* {
      const qsizetype dot = name.indexOf(QLatin1Char('.'));
      // Rejects names without a dot or starting with one. "Form2.Button1" has its dot at 5:
      // "Form2" is looked up in the application, "Button1" in that root.
      if (dot <= 0 || !TheApplication) return nullptr;
      TComponent* root = TheApplication->FindComponent(name.left(dot));
      return root ? root->FindComponent(name.mid(dot + 1)) : nullptr;
    });
    (void)finder;
    SetComponentExceptionHandler([](TObject* sender) {
      TheApplication->HandleException(sender);
    });
  }
  return TheApplication;
}

TScreen* Screen() {
  if (!TheScreen) {
    EnsureExitHook();
    TheScreen = NewComponent<TScreen>(nullptr);
  }
  return TheScreen;
}

} // namespace qel
