// The viewer window on real page files: creation, texts, paging by keys, buttons and the go-to
// dialog, zoom, two-page view with one shared file, open, save, close, and the generating state.
#include "viewer/QelViewer.h"

#include "ViewerTestSupport.h"
#include "output/QelOut.h"
#include "output/QelCanvas.h"
#include "viewer/QelPrintDlg.h"
#include "viewer/QelViewer_p.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qel {
namespace {

using test::OnNextModal;
using test::WritePages;

// Each test gets a screen of known size, a twelve-page file in its own temporary folder and a
// viewer with that file in its current preview. The file is loaded straight into the preview, so
// UpdatePage() is called afterwards to bring the window's own texts up to date.
class ViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Screen()->SetSize(1920, 1080);
    Twelve = Dir.filePath(QStringLiteral("twelve.qel"));
    WritePages(Twelve, 12, 8.5, 11, QStringLiteral("Twelve pages"));
    Viewer = new TQelViewer();
    Viewer->CurrentPreview()->LoadFromFile(Twelve);
    Viewer->UpdatePage();
  }
  // Viewer may be null here, when SetUp stopped at its assertion or the window has already been
  // destroyed. The global start folder is emptied because one of the tests sets it and it would
  // carry over into the next.
  void TearDown() override {
    if (Viewer) {
      Viewer->close();
      delete Viewer.data();
    }
    QelViewerDir.clear();
  }
  QString PageText() const;
  TQelPreview* Left() const { return Viewer->LeftPreview; }
  TQelPreview* Right() const { return Viewer->RightPreview; }

  QTemporaryDir Dir;
  QString Twelve;
  // A QPointer turns null when the window is destroyed, so TearDown does not delete it a second
  // time.
  QPointer<TQelViewer> Viewer;
};

QString ViewerTest::PageText() const { return Viewer->PageNum->text(); }

TEST_F(ViewerTest, BoundsFollowTheScreen) {
  // On the 1920 by 1080 screen, 96 and 54 are one twentieth of the width and height, 972 is nine
  // tenths of the height, and 729 is three quarters of 972.
  EXPECT_EQ(Viewer->geometry(), QRect(96, 54, 729, 972));
}

TEST_F(ViewerTest, TextsComeFromTheMessageTable) {
  struct Case {
    const char* name;
    QString shown;
    const char* text;
  };
  // The shown texts are copied into the table while the file is open; the caption row depends on
  // that, since closing the file changes the title.
  const Case cases[] = {
      {"FileMenu", Viewer->File1->title(), "&File"},
      {"OptionsMenu", Viewer->Options1->title(), "&Options"},
      {"NavigateMenu", Viewer->Navigate1->title(), "&Navigate"},
      {"PrintSetupItem", Viewer->PrintSetup1->text(), "Printer Setup"},
      {"TwoPageItem", Viewer->TwoPages->text(), "Two Pa&ge"},
      {"GotoItem", Viewer->GotoPage1->text(), "Jump To Page"},
      {"NextHint", Viewer->NextPage->toolTip(), "Next Page"},
      {"BackItem", Viewer->Back1->text(), "Previous Page"},
      {"CloseButton", Viewer->btnClose->text(), "&Close"},
      {"CloseHint", Viewer->btnClose->toolTip(), "Close the Preview Window"},
      {"PrintHint", Viewer->sendprinter->toolTip(), "Send To Printer, Right-Click to skip prompt"},
      {"StopHint", Viewer->Stop->toolTip(), "Abort Report"},
      {"ZoomHint", Viewer->ZoomValues->toolTip(), "Double Click Toolbar for Zoom Toggle between Page/100%"},
      {"PageHint", Viewer->PageNum->toolTip(), "Double Click for Jump to specific page"},
      {"Caption", Viewer->windowTitle(), "Twelve pages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shown, QString::fromLatin1(c.text));
  }
  // With no file open the title falls back to the program's name instead of the document's.
  Viewer->Close1Click();
  EXPECT_EQ(Viewer->windowTitle(), QStringLiteral("Qel Viewer"));
}

// The rows form one walk through the file: each starts on the page where the previous one ended,
// so their order matters. From page 1, PageDown gives 2 and Ctrl+PageDown gives 12; two further
// downward moves stay at 12, and PageUp then gives 11.
TEST_F(ViewerTest, PagingKeysAndButtons) {
  struct Case {
    const char* name;
    std::function<void(TQelViewer*)> act;
    Integer page;
  };
  const auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // Keys go to the left preview, as if it had the focus, so the test also covers their way from
    // there to the viewer's paging.
    return [k, m](TQelViewer* v) { QTest::keyClick(v->LeftPreview, static_cast<Qt::Key>(k), m); };
  };
  const Case cases[] = {
      {"PageDown", key(Qt::Key_PageDown), 2},
      {"CtrlPageDown", key(Qt::Key_PageDown, Qt::ControlModifier), 12},
      {"CtrlPageDownOnTheLast", key(Qt::Key_PageDown, Qt::ControlModifier), 12},
      {"PageDownOnTheLast", key(Qt::Key_PageDown), 12},
      {"PageUp", key(Qt::Key_PageUp), 11},
      {"CtrlPageUp", key(Qt::Key_PageUp, Qt::ControlModifier), 1},
      {"PageUpOnTheFirst", key(Qt::Key_PageUp), 1},
      {"NextButton", [](TQelViewer* v) { v->NextPage->click(); }, 2},
      {"LastButton", [](TQelViewer* v) { v->LastPage->click(); }, 12},
      {"PreviousButton", [](TQelViewer* v) { v->PreviousPage->click(); }, 11},
      {"FirstItem", [](TQelViewer* v) { v->FirstPage1->trigger(); }, 1},
  };
  Viewer->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(Viewer);
    EXPECT_EQ(Left()->Page(), c.page);
    EXPECT_EQ(PageText(), QStringLiteral("Page: %1/12").arg(c.page));
  }
}

// The dialog brings a number outside the file to the nearest end, 0 to page 1 and 99 to page 12,
// while text that is no number moves nothing.
TEST_F(ViewerTest, GoToPage) {
  struct Case {
    const char* name;
    const char* typed;
    Integer page;
  };
  // Of the eight digits typed in the last row the field may keep six at most; whatever it keeps is
  // still beyond page 12 and ends there.
  for (const Case& c : {Case{"Inside", "5", 5}, Case{"Zero", "0", 1}, Case{"PastTheEnd", "99", 12},
                        Case{"TheLast", "12", 12}, Case{"SixDigitsAtMost", "12345678", 12}}) {
    SCOPED_TRACE(c.name);
    // Starting from page 3, a value that no row expects, makes sure that each result comes from
    // the dialog.
    Viewer->CurrentPreview()->SetPage(3);
    QString entered;
    QString caption;
    // The dialog is modal and holds up the call that opens it, so the code that fills it in is set
    // up beforehand.
    OnNextModal<TQelGotoPage>([&](TQelGotoPage* d) {
      caption = d->windowTitle() + QLatin1Char('|') + d->Label1->text();
      QTest::keyClicks(d->PageNum, QString::fromLatin1(c.typed));
      entered = d->PageNum->text();
      d->Button1->click();
    });
    Viewer->GotoPage1Click();
    EXPECT_EQ(Left()->Page(), c.page);
    EXPECT_EQ(caption, QStringLiteral("Page Movement|GoTo Page:"));
    EXPECT_LE(entered.size(), 6);
  }
  // Nothing typed is not a number: the error reaches the handler and the page stays.
  test::Errors errors;
  Viewer->CurrentPreview()->SetPage(3);
  OnNextModal<TQelGotoPage>([](TQelGotoPage* d) { d->Button1->click(); });
  // A double click on the page text opens the same dialog as the menu item.
  QTest::mouseDClick(Viewer->PageNum, Qt::LeftButton);
  EXPECT_EQ(Left()->Page(), 3);
  EXPECT_EQ(errors.Messages.size(), 1);
  // Here a valid 7 is typed but the second button is pressed, so the page has to stay at 3.
  OnNextModal<TQelGotoPage>([](TQelGotoPage* d) {
    QTest::keyClicks(d->PageNum, QStringLiteral("7"));
    d->Button2->click();
  });
  Viewer->GotoPage1Click();
  EXPECT_EQ(Left()->Page(), 3);
}

// Wide paper at 200 %: End reaches the right edge, Home the left, and either with a modifier is
// left to the control that has the focus.
TEST_F(ViewerTest, ScrollKeys) {
  const QString wide = Dir.filePath(QStringLiteral("wide.qel"));
  // Paper 17 inches wide at 200 % is 3264 pixels at 96 per inch, far wider than the window, which
  // leaves the horizontal bar a long way to scroll.
  WritePages(wide, 1, 17, 11);
  Left()->LoadFromFile(wide);
  Viewer->show();
  Viewer->SetZoom(az200);
  QScrollBar* h = Left()->horizontalScrollBar();
  QScrollBar* v = Left()->verticalScrollBar();
  ASSERT_GT(h->maximum(), 2000);
  // The return value tells whether the key was used; false leaves it to the focused control, and
  // the scroll position must then be unchanged.
  EXPECT_TRUE(Viewer->FormKeyDown(Qt::Key_End, Qt::NoModifier));
  EXPECT_EQ(h->value(), h->maximum());
  EXPECT_FALSE(Viewer->FormKeyDown(Qt::Key_Home, Qt::ShiftModifier));
  EXPECT_EQ(h->value(), h->maximum());
  EXPECT_TRUE(Viewer->FormKeyDown(Qt::Key_Home, Qt::NoModifier));
  EXPECT_EQ(h->value(), 0);
  EXPECT_TRUE(Viewer->FormKeyDown(Qt::Key_Right, Qt::NoModifier));
  EXPECT_EQ(h->value(), 24);
  EXPECT_TRUE(Viewer->FormKeyDown(Qt::Key_Down, Qt::NoModifier));
  EXPECT_EQ(v->value(), 24);
  EXPECT_TRUE(Viewer->FormKeyDown(Qt::Key_Down, Qt::ControlModifier));
  // The plain key moved 24 and the Control key adds a whole page step. The plain Up below takes
  // the 24 off again, leaving exactly one page step.
  EXPECT_EQ(v->value(), 24 + v->pageStep());
  EXPECT_TRUE(Viewer->FormKeyDown(Qt::Key_Up, Qt::NoModifier));
  EXPECT_EQ(v->value(), v->pageStep());
  EXPECT_FALSE(Viewer->FormKeyDown(Qt::Key_A, Qt::NoModifier));
}

TEST_F(ViewerTest, ZoomBoxAndToolBarToggle) {
  Viewer->show();
  Viewer->SetZoom(az50);
  // The box index is compared with the enum value itself, so the entries of the box must stay in
  // the order of the enum.
  EXPECT_EQ(Viewer->ZoomValues->currentIndex(), static_cast<int>(az50));
  EXPECT_EQ(Left()->Zoom(), 50);
  // Only the user's choice in the box applies.
  Viewer->ZoomValues->setCurrentIndex(az200);
  EXPECT_EQ(Left()->Zoom(), 50);
  // From 50 % the first double click goes to the whole page and the second to 100 %; the earlier
  // 50 % does not come back.
  Viewer->ToolBarDblClick();
  EXPECT_EQ(Left()->QelZoom(), azPage);
  Viewer->ToolBarDblClick();
  EXPECT_EQ(Left()->QelZoom(), az100);
  EXPECT_EQ(Left()->Zoom(), 100);
}

TEST_F(ViewerTest, TwoPagesShareOneFileAndScrollInStep) {
  Viewer->show();
  Viewer->TwoPages->trigger();
  ASSERT_TRUE(Right()->isVisible());
  // Both previews hold the same file object, not a copy, while the page number belongs to each
  // preview.
  EXPECT_EQ(Right()->Filer().QelFile(), Left()->Filer().QelFile());
  EXPECT_EQ(Right()->Page(), 1);
  Right()->NextPage();
  EXPECT_EQ(Left()->Page(), 1);  // each pages on its own
  EXPECT_EQ(Right()->width(), Viewer->width() / 2);

  Viewer->SetZoom(az200);
  Viewer->Synchronized->trigger();
  EXPECT_EQ(Right()->Zoom(), 200);
  // triggerAction() acts like a click on the scroll arrow and emits actionTriggered, which a plain
  // setValue() does not.
  Left()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Right()->verticalScrollBar()->value(), 24);
  Right()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Left()->horizontalScrollBar()->value(), 24);
  Viewer->Synchronized->trigger();
  // With the link off the left bar goes on from 24 to 48 and the right one stays at 24.
  Left()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Left()->verticalScrollBar()->value(), 48);
  EXPECT_EQ(Right()->verticalScrollBar()->value(), 24);

  // Closing the shared file in one preview leaves it with the other.
  Viewer->SelectPreview(Right());
  Viewer->Close1Click();
  EXPECT_EQ(Right()->Filer().QelFile(), nullptr);
  ASSERT_NE(Left()->Filer().QelFile(), nullptr);
  EXPECT_EQ(Left()->PageCount(), 12);
  // Off again: the right preview was current, the left one is now.
  Viewer->TwoPages->trigger();
  EXPECT_EQ(Viewer->CurrentPreview(), Left());
  EXPECT_FALSE(Right()->isVisible());
}

// Positions passed to the mouse methods are relative to the divider, hence -dividerX - 100 for a
// point 100 pixels left of the body. During the drag the marker is what gets checked; the width of
// the right preview is checked after the release.
TEST_F(ViewerTest, TheDividerIsDraggedWithinTheWindow) {
  Viewer->show();
  Viewer->TwoPages->trigger();
  const int bodyWidth = Left()->parentWidget()->width();
  const int dividerX = Viewer->Divider->x();
  Viewer->DividerMouseDown(2);
  Viewer->DividerMouseMove(-dividerX - 100);  // far past the left edge: stops at 20
  EXPECT_EQ(Viewer->CursorPosition->x(), 20);
  Viewer->DividerMouseMove(bodyWidth);  // past the right edge: stops 24 short of it
  EXPECT_EQ(Viewer->CursorPosition->x(), bodyWidth - 24);
  Viewer->DividerMouseMove(-100);
  Viewer->DividerMouseUp(0);
  // In a body 729 wide with the divider at 364, a drag of 100 to the left would put it at 264 and
  // leave 465 for the right preview.
  EXPECT_EQ(Right()->width(), bodyWidth - (dividerX - 100));
  EXPECT_FALSE(Viewer->CursorPosition->isVisible());
}

// A file both previews show is freed once when the viewer goes.
TEST(ViewerFiles, ASharedFileIsFreedOnce) {
  // A local class cannot use the function's ordinary local variables, so the counter is static,
  // and it is reset below because its value survives a repeated run of the test.
  static int freed = 0;
  class TCountedFile : public TQelQelFile {
  public:
    ~TCountedFile() override { ++freed; }
  };
  freed = 0;
  auto* viewer = new TQelViewer();
  auto file = std::make_unique<TCountedFile>();
  file->BeginDoc();
  file->EndDoc();
  viewer->SetQelFile(std::move(file));
  viewer->TwoPages->trigger();
  // Unless both previews really hold the same file, a count of one would prove nothing about
  // sharing.
  ASSERT_EQ(viewer->RightPreview->Filer().QelFile(), viewer->LeftPreview->Filer().QelFile());
  delete viewer;
  EXPECT_EQ(freed, 1);
}

// The typed name ends in .txt, yet the file has to appear as copy.qel and nothing under the typed
// name. The bytes must match the source file, so loading and saving again may not change anything.
TEST_F(ViewerTest, SaveForcesTheExtensionAndReopensIdentical) {
  const QString typed = Dir.filePath(QStringLiteral("copy.txt"));
  QString filter;
  OnNextModal<QFileDialog>([&](QFileDialog* d) {
    filter = d->nameFilters().join(QLatin1Char(';'));
    d->selectFile(typed);
    // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the cast
    // still reaches the file dialog's own version.
    static_cast<QDialog*>(d)->accept();
  });
  Viewer->Save1Click();
  EXPECT_EQ(filter, QStringLiteral("Qel File (*.qel)"));
  const QString saved = Dir.filePath(QStringLiteral("copy.qel"));
  ASSERT_TRUE(QFile::exists(saved));
  EXPECT_FALSE(QFile::exists(typed));
  QFile a(Twelve), b(saved);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());

  // Reopened in the viewer it shows the same pages.
  QelViewerDir = Dir.path();
  QString startDir;
  OnNextModal<QFileDialog>([&](QFileDialog* d) {
    startDir = d->directory().absolutePath();
    d->selectFile(saved);
    static_cast<QDialog*>(d)->accept();
  });
  Viewer->Open1Click();
  EXPECT_EQ(startDir, QDir(Dir.path()).absolutePath());
  EXPECT_EQ(Left()->PageCount(), 12);
  EXPECT_EQ(PageText(), QStringLiteral("Page: 1/12"));
}

TEST_F(ViewerTest, OpenOnASharedFileDetachesFirst) {
  Viewer->TwoPages->trigger();
  // The address is kept to show that the right preview still has the same object. If the left one
  // had loaded into the shared file, the right one would show three pages too.
  TQelFile* shared = Left()->Filer().QelFile();
  const QString three = Dir.filePath(QStringLiteral("three.qel"));
  WritePages(three, 3);
  OnNextModal<QFileDialog>([&](QFileDialog* d) {
    d->selectFile(three);
    static_cast<QDialog*>(d)->accept();
  });
  Viewer->Open1Click();
  EXPECT_EQ(Left()->PageCount(), 3);
  EXPECT_EQ(Right()->Filer().QelFile(), shared);
  EXPECT_EQ(Right()->PageCount(), 12);
}

TEST_F(ViewerTest, OpeningWhatIsNotAPageFileKeepsTheFile) {
  // The name has the right extension, so it is the content that makes the viewer refuse the file.
  const QString text = Dir.filePath(QStringLiteral("notes.qel"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("just some text, not pages");
  f.close();
  test::Errors errors;
  OnNextModal<QFileDialog>([&](QFileDialog* d) {
    d->selectFile(text);
    static_cast<QDialog*>(d)->accept();
  });
  // The error has to arrive in the recorded messages, and the twelve pages shown before must still
  // be there.
  Viewer->Open1->trigger();
  EXPECT_EQ(errors.Messages, QStringList{QStringLiteral("ERROR: not an QEL file")});
  EXPECT_EQ(Left()->PageCount(), 12);
}

TEST_F(ViewerTest, KeyboardHelpAndVersion) {
  test::MessageBoxes boxes;
  Viewer->KeyboardHelp1->trigger();
  ASSERT_EQ(boxes.Texts.size(), 1);
  const QStringList lines = boxes.Texts[0].split(QLatin1Char('\n'));
  // The sixteen lines are a title, an empty line and fourteen lines after it, the last of which is
  // checked below.
  ASSERT_EQ(lines.size(), 16);
  EXPECT_EQ(lines[0], QStringLiteral("Keyboard Navigation in the QEL Previewer"));
  EXPECT_TRUE(lines[1].isEmpty());
  EXPECT_EQ(lines[15], QStringLiteral("END - move screen to right edge of page"));
  // A plain click on the tool bar shows nothing; with Control held it brings up the version, as
  // the second box.
  Viewer->ToolBarMouseDown(Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(boxes.Texts.size(), 1);
  Viewer->ToolBarMouseDown(Qt::LeftButton, Qt::ControlModifier);
  ASSERT_EQ(boxes.Texts.size(), 2);
  EXPECT_TRUE(boxes.Texts[1].startsWith(QStringLiteral("Qel Reporter Version ")));
}

// ---- a file still being written

class GeneratingTest : public ::testing::Test {
protected:
  // The factory has to be in place before BeginDoc, which asks it for a viewer because the
  // destination is the preview. The output then records into a file that this viewer already
  // shows, and each abort is counted.
  void SetUp() override {
    SetQelViewerFactory([this]() -> TQelViewerLink* {
      Viewer = new TQelViewer();
      Viewer->OnAbort = TNotifyEvent([this](TObject*) { ++Aborts; });
      return Viewer;
    });
    Out.SetDestination(adPreview);
    Out.QelPrinterSetup().SetWidth(8.5);
    Out.QelPrinterSetup().SetLength(11);
    Out.BeginDoc();
    ASSERT_TRUE(Viewer);
  }
  // The factory captures the fixture, so it is removed before the fixture goes. A viewer still
  // open is deleted here, ahead of the output object, which is a member and lives until the
  // fixture is destroyed.
  void TearDown() override {
    SetQelViewerFactory(nullptr);
    if (Viewer) delete Viewer.data();
  }
  // Finishes a page with some text, starts the next and lets the viewer catch up; the page just
  // started counts as well, so two calls give three pages.
  void NextPage() {
    Out.QelCanvas().Textout(10, 10, QStringLiteral("page"));
    Out.NewPage();
    Viewer->UpdatePage();
  }
  QString PageText() const { return Viewer->PageNum->text(); }

  TQelOutput Out;
  QPointer<TQelViewer> Viewer;
  int Aborts = 0;
};

TEST_F(GeneratingTest, PagesAppearAsTheyAreRecorded) {
  EXPECT_TRUE(Viewer->Generating());
  EXPECT_TRUE(Viewer->Stop->isEnabled());
  EXPECT_FALSE(Viewer->File1->isEnabled());
  EXPECT_FALSE(Viewer->btnSave->isEnabled());
  EXPECT_TRUE(Viewer->ViewerMode().Contains(vmGenerating));
  NextPage();
  NextPage();
  EXPECT_EQ(PageText(), QStringLiteral("Page: 1/3"));
  // The end of the recording shows in the window after the next UpdatePage(), which leaves the
  // generating state and turns the menus back on.
  Out.EndPage();
  Out.EndDoc();
  Viewer->UpdatePage();
  EXPECT_FALSE(Viewer->Generating());
  EXPECT_FALSE(Viewer->Stop->isEnabled());
  EXPECT_TRUE(Viewer->File1->isEnabled());
  EXPECT_TRUE(Viewer->ViewerMode().Empty());
  Viewer->LastPageClick();
  EXPECT_EQ(PageText(), QStringLiteral("Page: 3/3"));
  EXPECT_EQ(Aborts, 0);
}

TEST_F(GeneratingTest, ClosingWhileGeneratingAbortsOnceAndStopsTheRecording) {
  NextPage();
  Viewer->close();
  EXPECT_EQ(Aborts, 1);
  // The abort takes the file away from the output. The producer does not know this and goes on
  // drawing, so the calls that follow must run without a file.
  EXPECT_EQ(Out.QelFile(), nullptr);
  Out.QelCanvas().Textout(10, 10, QStringLiteral("after"));
  Out.EndPage();
  Out.EndDoc();
}

// Stop already ends the generating state, so the later close finds nothing to abort and the count
// stays at one.
TEST_F(GeneratingTest, StopThenCloseAbortsOnce) {
  Viewer->Stop->click();
  EXPECT_EQ(Aborts, 1);
  EXPECT_FALSE(Viewer->Generating());
  EXPECT_TRUE(Viewer->File1->isEnabled());
  Viewer->close();
  EXPECT_EQ(Aborts, 1);
}

TEST_F(GeneratingTest, TheMeterShowsHowMuchIsGenerated) {
  // The percentage is set before the next page so that the UpdatePage() inside NextPage() passes
  // it on to the meter.
  Out.SetLoadPercent(40);
  NextPage();
  EXPECT_EQ(Viewer->LoadMeter->Progress(), 40);
  EXPECT_TRUE(Viewer->Generating());
  // A file complete to 100 % ends the generating state even before its producer says so.
  Out.SetLoadPercent(100);
  NextPage();
  EXPECT_EQ(Viewer->LoadMeter->Progress(), 100);
  EXPECT_FALSE(Viewer->Generating());
  Out.EndPage();
  Out.EndDoc();
}

} // namespace
} // namespace qel
