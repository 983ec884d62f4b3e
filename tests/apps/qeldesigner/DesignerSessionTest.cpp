// The designer program's work without its windows, driven as a user drives it: palette clicks on
// the form, the keyboard, copy and paste, and the file commands.
#include "apps/qeldesigner/DesignerSession.h"
#include "design/WmrReg.h"
#include "design/WmrRepDs.h"
#include "engine/WmrRep.h"
#include "labels/WmrCtrl.h"
#include "platform/classes/Messages.h"
#include "platform/ide/Clipboard.h"
#include "platform/ide/Dialogs.h"
#include "tests/engine/EngineTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace qel::test {
namespace {

// Drives a designer session through its surface and file commands, with an in-memory clipboard and
// scripted dialogs in place of the real ones. Each test starts with a new session and its own
// temporary directory. Most tests place a report first, then click, press keys, copy or open
// files, and judge the outcome from the component tree, the clipboard text, the saved bytes and
// the dialog texts. Clicks go to the surface in root coordinates, so points inside a band or page
// are converted with ClientToRoot first.
class DesignerSessionTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The comma expression runs both registrations and yields true. As a static local it is
    // initialised once per process, so later tests reuse the same registrations.
    static const bool registered = (Register(), RegisterDataAccessPalette(), true);
    (void)registered;
    InstallWmrRepDesign();
    SetClipboard(NewMemoryClipboard());
    Dialogs = std::make_unique<TScriptedDialogs>();
    Session = std::make_unique<TDesignerSession>();
  }
  void TearDown() override {
    // The session goes first, while the dialogs and the clipboard it was built with still exist.
    Session.reset();
    // Counts down because freeing a form can shorten the component list; the lower indexes still
    // to be visited stay valid.
    for (Integer i = Application()->ComponentCount() - 1; i >= 0; --i)
      if (auto* form = dynamic_cast<TCustomForm*>(Application()->Components(i))) form->Free();
    ProcessPostedMessages();
    WmrDesignCreate = nullptr;
    Dialogs.reset();
    SetClipboard(nullptr);
    EngineTest::TearDown();
  }
  // Presses and releases at one point, so there is no drag, then drains the posted messages so
  // that deferred work is done before the caller looks at the result.
  void ClickAt(POINT p) {
    Session->Surface()->MouseDown(p, mbLeft, {});
    Session->Surface()->MouseUp(p, mbLeft, {});
    ProcessPostedMessages();
  }
  // A report placed from the palette, made tall enough that its page has room below the bands.
  TWmrReport* PlaceReport() {
    Session->ChoosePaletteClass(QStringLiteral("TWmrReport"));
    ClickAt({8, 8});
    // The lookup relies on the automatic name of the first report on the form, so a second call in
    // one test would find the first report again. Callers must check for null.
    auto* report = dynamic_cast<TWmrReport*>(Session->Root()->FindComponent(QStringLiteral("WmrReport1")));
    if (!report) return nullptr;
    report->SetBounds(report->Left(), report->Top(), 420, 420);
    ProcessPostedMessages();
    return report;
  }
  TWmrvarlabel* PlaceVarLabel(TWmrBand* band, POINT at) {
    // The odd letter case is deliberate input: the palette has to find TWmrvarlabel whatever the
    // case of the name.
    Session->ChoosePaletteClass(QStringLiteral("twmrVARLABEL"));
    // The old count is also the index of the next component added. With 5 components before the
    // click, the label is Components(5) and the count must become 6; any other count returns null.
    const Integer before = Session->Root()->ComponentCount();
    ClickAt(band->ClientToRoot(at));
    if (Session->Root()->ComponentCount() != before + 1) return nullptr;
    return dynamic_cast<TWmrvarlabel*>(Session->Root()->Components(before));
  }
  QByteArray Bytes(const QString& name) const {
    QFile f(Dir.filePath(name));
    // A failed open marks the test as failed but does not stop it, and the result is then empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
  }
  QString PathOf(const QString& name) const { return Dir.filePath(name); }

  std::unique_ptr<TScriptedDialogs> Dialogs;
  std::unique_ptr<TDesignerSession> Session;
  QTemporaryDir Dir;
};

TEST_F(DesignerSessionTest, APaletteLabelGoesOnTheBandUnderTheClickAndNeverOnThePage) {
  TWmrReport* report = PlaceReport();
  ASSERT_NE(report, nullptr);
  ASSERT_NE(report->Page(), nullptr);
  TWmrBand* detail = report->Page()->Detail();
  ASSERT_NE(detail, nullptr);
  // Clears the mark left by placing the report, so the asterisk checked below can only come from
  // the label.
  Session->Designer()->ClearModified();

  TWmrvarlabel* label = PlaceVarLabel(detail, {30, 4});
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Name(), QStringLiteral("Wmrvarlabel1"));
  EXPECT_EQ(label->Parent(), detail);
  EXPECT_EQ(label->Owner(), Session->Root());
  EXPECT_TRUE(Session->Title().contains(QLatin1Char('*')));

  // Below the last band the click is on the page itself: it refuses the label without a word.
  TWmrPage* page = report->Page();
  // Six pixels above the page's bottom edge. This needs the height set in PlaceReport; the
  // assertion after it confirms that no band lies there.
  const POINT below = page->ClientToRoot({10, page->Height() - 6});
  ASSERT_EQ(Session->Surface()->ContainerAt(below), page);
  Session->ChoosePaletteClass(QStringLiteral("TWmrvarlabel"));
  const Integer count = Session->Root()->ComponentCount();
  ClickAt(below);
  EXPECT_EQ(Session->Root()->ComponentCount(), count);
  EXPECT_TRUE(Dialogs->Texts().isEmpty()) << Dialogs->Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DesignerSessionTest, ANameThatIsNotOnThePaletteIsRefused) {
  EXPECT_THROW(Session->ChoosePaletteClass(QStringLiteral("TWmrBand")), EClassNotFound);
  // Listed, but placed by applications in their own windows.
  EXPECT_THROW(Session->ChoosePaletteClass(QStringLiteral("TQelPreview")), EClassNotFound);
  EXPECT_EQ(Session->Surface()->Placing(), nullptr);
}

TEST_F(DesignerSessionTest, AnOpenedDefinitionSavesUnchangedInEitherForm) {
  TWmrReport* report = PlaceReport();
  ASSERT_NE(report, nullptr);
  ASSERT_NE(PlaceVarLabel(report->Page()->Detail(), {30, 4}), nullptr);
  ASSERT_TRUE(Session->FileSaveAs(PathOf(QStringLiteral("made.txt")), sofText));
  EXPECT_FALSE(Session->Title().contains(QLatin1Char('*')));

  // Opening lays the bands out once; from then on a definition saves as it was read.
  ASSERT_TRUE(Session->FileOpen(PathOf(QStringLiteral("made.txt"))));
  ASSERT_TRUE(Session->FileSaveAs(PathOf(QStringLiteral("first.txt")), sofText));
  ASSERT_TRUE(Session->FileOpen(PathOf(QStringLiteral("first.txt"))));
  ASSERT_TRUE(Session->FileSaveAs(PathOf(QStringLiteral("second.txt")), sofText));
  EXPECT_EQ(Bytes(QStringLiteral("first.txt")), Bytes(QStringLiteral("second.txt")));
  // Guards the comparison above, which two files lacking the label would also pass.
  EXPECT_TRUE(Bytes(QStringLiteral("first.txt")).contains("object Wmrvarlabel1: TWmrvarlabel"));

  ASSERT_TRUE(Session->FileSaveAs(PathOf(QStringLiteral("form.bin")), sofBinary));
  ASSERT_TRUE(Session->FileOpen(PathOf(QStringLiteral("form.bin"))));
  EXPECT_EQ(Session->Document().Format(), sofBinary);
  // The text now comes from a form loaded from binary, so equality with first.txt shows that the
  // binary form lost nothing.
  ASSERT_TRUE(Session->FileSaveAs(PathOf(QStringLiteral("third.txt")), sofText));
  EXPECT_EQ(Bytes(QStringLiteral("first.txt")), Bytes(QStringLiteral("third.txt")));
  EXPECT_TRUE(Dialogs->Texts().isEmpty()) << Dialogs->Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DesignerSessionTest, AFileThatIsNoDefinitionLeavesTheOpenFormAsItWas) {
  ASSERT_NE(PlaceReport(), nullptr);
  QFile junk(PathOf(QStringLiteral("junk.txt")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // Malformed twice: no colon between name and class, and no value after the equals sign.
  junk.write("object Form1 TForm\r\n  Left = \r\n");
  junk.close();
  TDesignForm* root = Session->Root();
  EXPECT_FALSE(Session->FileOpen(PathOf(QStringLiteral("junk.txt"))));
  EXPECT_EQ(Session->Root(), root);
  EXPECT_NE(root->FindComponent(QStringLiteral("WmrReport1")), nullptr);
  // Checked before the missing file is tried, so the one message belongs to the junk file.
  EXPECT_EQ(Dialogs->Texts().size(), 1);
  EXPECT_FALSE(Session->FileOpen(PathOf(QStringLiteral("missing.txt"))));
  EXPECT_EQ(Session->Root(), root);
}

TEST_F(DesignerSessionTest, DeletingABandOnTheSurfaceIsRefusedWithItsMessage) {
  TWmrReport* report = PlaceReport();
  ASSERT_NE(report, nullptr);
  TWmrBand* detail = report->Page()->Detail();
  ClickAt(detail->ClientToRoot({200, 3}));
  ASSERT_EQ(Session->Designer()->GetSelections(), std::vector<TComponent*>{detail});
  // The key counts as handled even though the deletion is refused.
  EXPECT_TRUE(Session->Surface()->KeyDown(VK_DELETE, {}));
  EXPECT_EQ(report->Page()->Detail(), detail);
  EXPECT_EQ(Dialogs->Texts(), QStringList{QStringLiteral("You are not allowed to delete a band outside of the page manager.")});
}

TEST_F(DesignerSessionTest, ACopiedReportIsRefusedAndACutOneStays) {
  TWmrReport* report = PlaceReport();
  ASSERT_NE(report, nullptr);
  Session->Designer()->SelectComponent(report);
  EXPECT_FALSE(Session->Surface()->CopySelection());
  EXPECT_FALSE(Clipboard()->HasText());
  // Cutting meets the same refusal as copying, hence the message appears twice below and the
  // report is not removed.
  Session->Surface()->CutSelection();
  EXPECT_EQ(Session->Root()->FindComponent(QStringLiteral("WmrReport1")), report);
  EXPECT_FALSE(Clipboard()->HasText());
  EXPECT_EQ(Dialogs->Texts(), (QStringList{QStringLiteral("You cannot copy a report."), QStringLiteral("You cannot copy a report.")}));
}

TEST_F(DesignerSessionTest, ACopiedTextLabelPastesAsAVariableLabel) {
  TWmrReport* report = PlaceReport();
  ASSERT_NE(report, nullptr);
  TWmrBand* detail = report->Page()->Detail();
  auto* text = NewComponent<TWmrTextLabel>(Session->Root());
  text->SetName(QStringLiteral("TextLabel1"));
  text->SetParent(detail);
  text->SetCaption(QStringLiteral("Total"));
  Session->Designer()->SetSelections({text});
  ASSERT_TRUE(Session->Surface()->CopySelection());
  // The class has already changed in the clipboard text, so the conversion happens on copying, not
  // on pasting.
  EXPECT_TRUE(Clipboard()->AsText().contains(QStringLiteral("object TextLabel1: TWmrvarlabel")));

  // Selecting the band takes the selection off the label before it is freed and gives the paste
  // its parent. Freeing the label also releases its name, so the pasted one can keep TextLabel1.
  Session->Designer()->SetSelections({detail});
  text->Free();
  const auto pasted = Session->Surface()->Paste();
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0]->ClassName(), QStringLiteral("TWmrvarlabel"));
  EXPECT_EQ(pasted[0]->Name(), QStringLiteral("TextLabel1"));
  EXPECT_EQ(dynamic_cast<TControl*>(pasted[0])->Parent(), detail);
}

TEST_F(DesignerSessionTest, RunWithoutAReportSaysSo) {
  EXPECT_EQ(Session->ReportToRun(), nullptr);
  EXPECT_FALSE(Session->RunReport());
  // Exactly one message is expected from the two calls together.
  EXPECT_EQ(Dialogs->Texts(), QStringList{QStringLiteral("The form holds no report to run.")});
}

} // namespace
} // namespace qel::test
