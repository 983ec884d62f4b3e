/*
 * Connects the viewer's windows to the application and the report engine. QelInstallViewerWindows
 * registers the message box, the exception display, the viewer factory and the status and prompt
 * hooks, so other code reaches these windows through Application() and the hooks. It belongs at
 * start-up, before anything asks for a window. The remaining functions ask whether to abort, open
 * a saved file in a modal viewer and check a typed number of copies.
 */
#include "viewer/QelWindows.h"

#include "output/QelOut.h"
#include "output/QelUtil.h"
#include "output/WmrConst.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFormat.h"
#include "engine/WmrRep.h"
#include "viewer/QelDebugWin.h"
#include "viewer/QelViewer.h"
#include "viewer/WmrDest.h"
#include "viewer/WmrStatus.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <memory>

namespace qel {

// The three texts go out as one string parted by carriage returns, which ShowMessageBox turns into
// line breaks. The answer is IDYES, IDNO or IDCANCEL, and closing the box without a button counts
// as IDCANCEL.
Integer QelAskAbort() {
  const QString text = LoadStr(WmrMsg::AbortYes) + QLatin1Char('\r') + LoadStr(WmrMsg::AbortNo) +
                       QLatin1Char('\r') + LoadStr(WmrMsg::AbortCancel);
  return Application()->MessageBox(text, LoadStr(WmrMsg::AbortCaption), MB_YESNOCANCEL);
}

void QelFileView(const QString& FileName) {
  // The smart pointer owns the viewer while the file loads, so an exception from LoadFromFile
  // frees the window. It must let go before ShowModal, or the viewer would be deleted twice.
  auto viewer = std::make_unique<TQelViewer>();
  viewer->SetWindowState(wsMaximized);
  viewer->CurrentPreview()->LoadFromFile(FileName);
  viewer->UpdatePage();
  // From here the window frees itself when it is closed.
  viewer.release()->ShowModal();
}

// Trailing blanks are cut before the conversion. 0 and 9999 pass, while -1 and 10000 raise
// EConvertError.
Integer QelCopiesValue(const QString& text) {
  const Integer copies = StrToInt(QelRightTrim(text));
  // A number the printer cannot hold must not wrap into another one.
  if (copies < 0 || copies > 9999)
    throw EConvertError(QStringLiteral("'%1' is not a number of copies from 0 to 9999").arg(text));
  return copies;
}

namespace {

Integer ShowMessageBox(const QString& text, const QString& caption, Integer flags) {
  QMessageBox box;
  QString shown = text;
  // The pairs are replaced first; otherwise each would become two line breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box.setText(shown);
  box.setWindowTitle(caption.isEmpty() ? Application()->Title() : caption);
  // The flags pack three fields: the low four bits choose the buttons, the next four the icon, and
  // the four above those the default button.
  switch (flags & 0xF0) {
  case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
  case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
  case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
  case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
  default: break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    Integer answer;
  };
  // The order counts: the default button is picked by index, and the last entry answers for a box
  // closed without a button.
  std::vector<Choice> choices;
  switch (flags & 0xF) {
  case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
  case MB_ABORTRETRYIGNORE:
    choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    break;
  case MB_YESNOCANCEL:
    choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    break;
  case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
  case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
  default: choices = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  // For MB_YESNO, 0x100 gives index 1 and so No. 0x200 gives index 2, which is past the two
  // choices, so the first one, Yes, is used.
  const std::size_t def = static_cast<std::size_t>((flags >> 8) & 0xF);
  box.setDefaultButton(choices[def < choices.size() ? def : 0].button);
  const int pressed = box.exec();
  for (const Choice& c : choices)
    if (pressed == c.button) return c.answer;
  // Closed without a button: the last choice is the way out (Cancel, No or OK).
  return choices.back().answer;
}

} // namespace

void QelInstallViewerWindows() {
  // Without a primary screen the size held by Screen() is left alone.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->size();
    Screen()->SetSize(size.width(), size.height());
  }
  Application()->SetMessageBoxService(ShowMessageBox);
  Application()->OnException = TExceptionEvent([](TObject*, const std::exception& e) {
    ShowMessageBox(QString::fromUtf8(e.what()), Application()->Title(), MB_OK | MB_ICONHAND);
  });
  // The factory returns a bare pointer because a viewer frees itself when it is closed.
  SetQelViewerFactory([]() -> TQelViewerLink* { return new TQelViewer(); });
  CustomStatus = [](TWmrPage* page) { QelShowPrintStatus(page); };
  CustomPrompt = [](TWmrPage* page, bool& result) { result = QelPromptDestination(page->PageSetup()); };
  QelInstallDebugWindow();
}

} // namespace qel
