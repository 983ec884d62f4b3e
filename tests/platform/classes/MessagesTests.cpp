/*
 * Checks how messages reach a component: sent ones at once, posted ones from a queue that is
 * drained by hand or by the Qt event loop. TSubPage supplies handlers that raise an error or a
 * silent abort, and the fixture collects what the application's exception handler is given in
 * errors. The queue, the application and the screen are shared by the whole process, so tests put
 * back what they change and TearDown drains what is left. Closing forms, message boxes and the
 * screen resolution are covered too.
 */
#include "tests/platform/classes/TestComponents.h"

#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

// A page whose own handlers both raise. It has none for WM_USER + 4, so that message shows that
// handlers of the base class are found.
class TSubPage : public TTestPage {
  QEL_CLASS(TSubPage, TTestPage)
public:
  explicit TSubPage(TComponent* owner) : TTestPage(owner) {}
  // Counts the messages that no handler took.
  int Defaults = 0;
  void DefaultHandler(TMessage&) override { ++Defaults; }
};
QEL_DEFINE_CLASS(TSubPage, c) {
  // An ordinary error, expected to end up in the fixture's errors list.
  c.Message(WM_USER + 9, [](TSubPage&, TMessage&) { throw Exception(QStringLiteral("handler failed")); });
  // The silent abort, expected to leave no entry there.
  c.Message(WM_USER + 10, [](TSubPage&, TMessage&) { throw EAbort(); });
}

class MessagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    form.reset(NewComponent<TTestForm>(nullptr));
    page = NewComponent<TSubPage>(form.get());
    Application()->OnException = TExceptionEvent([this](TObject*, const std::exception& e) { errors << e.what(); });
  }
  void TearDown() override {
    // Cleared before draining, so a message left over cannot add to errors, and the handler does
    // not outlive the fixture it captures.
    Application()->OnException.Clear();
    ProcessPostedMessages();
  }
  TComponentPtr<TTestForm> form;
  TSubPage* page = nullptr;
  QStringList errors;
};

TEST_F(MessagesTest, SentMessagesAreHandledAtOnceByNumberIncludingInheritedHandlers) {
  // 42 is the answer of the inherited handler, handed back through the message's result.
  EXPECT_EQ(SendMessage(page, WM_USER + 4, 1, 2), 42);
  ASSERT_EQ(page->Received.size(), 1u);
  EXPECT_EQ(page->Received[0].WParam, 1u);
  EXPECT_EQ(page->Received[0].LParam, 2);
  // No handler has this number, so it goes to DefaultHandler, which sets no result: the sender
  // gets 0.
  EXPECT_EQ(SendMessage(page, WM_USER + 77), 0);
  EXPECT_EQ(page->Defaults, 1);
  EXPECT_EQ(SendMessage(nullptr, WM_USER + 4), 0);
}

TEST_F(MessagesTest, SentMessagesKeepTheirHandlersFailuresFromTheSender) {
  // Starts at -1, so the 0 checked below must have come from SendMessage although the handler
  // failed.
  LRESULT result = -1;
  EXPECT_NO_THROW(result = SendMessage(page, WM_USER + 9));
  EXPECT_EQ(result, 0);
  EXPECT_NO_THROW(SendMessage(page, WM_USER + 10));
  // One entry after two failing messages: the abort was swallowed without a report.
  EXPECT_EQ(errors, QStringList{"handler failed"});
  // Perform is the direct call: the failure is the caller's.
  EXPECT_THROW(page->Perform(WM_USER + 9), Exception);
}

TEST_F(MessagesTest, PostedMessagesWaitAndAreDroppedForFreedReceivers) {
  auto* doomed = NewComponent<TTestPage>(form.get());
  EXPECT_TRUE(PostMessage(page, WM_USER + 4, 7));
  EXPECT_TRUE(PostMessage(doomed, WM_USER + 4));
  EXPECT_TRUE(page->Received.empty());
  // Freed with its message still waiting, which must be dropped without holding up the one for
  // page.
  doomed->Free();
  Application()->ProcessMessages();
  ASSERT_EQ(page->Received.size(), 1u);
  EXPECT_EQ(page->Received[0].WParam, 7u);
  EXPECT_EQ(PostedMessageCount(), 0);
  // A receiver freed while its message waits, and another one made at the same address meanwhile.
  auto* second = NewComponent<TTestPage>(form.get());
  PostMessage(second, WM_USER + 4);
  second->Free();
  auto* third = NewComponent<TTestPage>(form.get());
  // The dropped message is not counted as processed, and the third page must not get it even if it
  // stands at the second one's address. A waiting message is therefore tied to its receiver and
  // not just to a pointer value.
  EXPECT_EQ(ProcessPostedMessages(), 0);
  EXPECT_TRUE(third->Received.empty());
}

TEST_F(MessagesTest, FailingHandlersGoToTheApplicationsHandlerAndTheSilentAbortIsIgnored) {
  PostMessage(page, WM_USER + 9);
  PostMessage(page, WM_USER + 10);
  PostMessage(page, WM_USER + 4);
  // All three count as processed, and the last still arrives: a failing handler does not stop the
  // queue.
  EXPECT_EQ(ProcessPostedMessages(), 3);
  EXPECT_EQ(errors, QStringList{"handler failed"});
  EXPECT_EQ(page->Received.size(), 1u);
}

TEST_F(MessagesTest, TheQtEventLoopDrainsPostedMessagesWithoutLettingExceptionsThrough) {
  int argc = 1;
  char name[] = "classes_tests";
  char* argv[] = {name, nullptr};
  auto app = std::make_unique<QCoreApplication>(argc, argv);
  PostMessage(page, WM_USER + 9);
  PostMessage(page, WM_USER + 4);
  QCoreApplication::processEvents();
  EXPECT_EQ(page->Received.size(), 1u);
  EXPECT_EQ(errors, QStringList{"handler failed"});
  // An application object that goes while a message waits: the next one drains it and later ones.
  PostMessage(page, WM_USER + 4);
  app.reset();
  app = std::make_unique<QCoreApplication>(argc, argv);
  PostMessage(page, WM_USER + 4);
  QCoreApplication::processEvents();
  // One from the first round and two from this one: the message left waiting when the first
  // application object went, and the one posted after.
  EXPECT_EQ(page->Received.size(), 3u);
  EXPECT_EQ(PostedMessageCount(), 0);
  app.reset();
}

TEST_F(MessagesTest, ClosingWithFreeReleasesTheFormLater) {
  auto* window = NewComponent<TForm>(Application());
  window->SetName(QStringLiteral("Viewer"));
  window->Show();
  // caFree asks for the form to be freed. Close only hides it and the release waits for
  // ProcessMessages, so a handler still running on the form does not lose it.
  window->OnClose = TCloseEvent([](TObject*, TCloseAction& a) { a = caFree; });
  window->Close();
  EXPECT_EQ(Application()->FindComponent(QStringLiteral("Viewer")), window);
  EXPECT_FALSE(window->Visible());
  Application()->ProcessMessages();
  EXPECT_EQ(Application()->FindComponent(QStringLiteral("Viewer")), nullptr);
}

struct BoxCase {
  Integer flags;
  Integer answer;
};

TEST_F(MessagesTest, MessageBoxesWithoutAServiceAnswerTheDefaultButton) {
  // With no MB_DEFBUTTON flag the first button is the default: MB_YESNO gives IDYES, and
  // MB_DEFBUTTON2 turns that into IDNO.
  const BoxCase cases[] = {{MB_OK, IDOK},
                           {MB_YESNO | MB_ICONQUESTION, IDYES},
                           {MB_YESNO | MB_DEFBUTTON2, IDNO},
                           {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                           {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                           {MB_RETRYCANCEL, IDRETRY}};
  for (const BoxCase& c : cases)
    EXPECT_EQ(Application()->MessageBox(QStringLiteral("Are you sure?"), QStringLiteral("Delete?"), c.flags), c.answer)
        << c.flags;
  QString asked;
  Application()->SetMessageBoxService([&](const QString& text, const QString&, Integer) {
    asked = text;
    return IDNO;
  });
  // Without the service this call would answer IDYES, so IDNO shows that the service was asked.
  EXPECT_EQ(Application()->MessageBox(QStringLiteral("Delete?"), QString(), MB_YESNO), IDNO);
  EXPECT_EQ(asked, QStringLiteral("Delete?"));
  // Taken out again because the service captures a local variable and the application outlives
  // this test.
  Application()->SetMessageBoxService(nullptr);
}

TEST_F(MessagesTest, ScreenResolutionIsPinnableAndFormsStartWithIt) {
  EXPECT_EQ(Screen()->DefaultPixelsPerInch(), 96);
  EXPECT_EQ(Screen()->PixelsPerInch(), 96);
  Screen()->SetPixelsPerInch(120);
  TComponentPtr<TForm> f(NewComponent<TForm>(nullptr));
  EXPECT_EQ(f->PixelsPerInch(), 120);
  // The screen is shared, so the value goes back to 96 for later tests.
  Screen()->SetPixelsPerInch(96);
  EXPECT_EQ(Screen()->DefaultPixelsPerInch(), 96);
}

} // namespace
} // namespace qel::test
