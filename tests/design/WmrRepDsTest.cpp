// The designer object of a report: its speed buttons and what they do.
#include "tests/design/DesignerTestSupport.h"

#include "design/PageMan.h"
#include "design/QelDrop.h"
#include "platform/classes/Messages.h"
#include "labels/WmrCtrl.h"
#include "platform/ide/DragDrop.h"

namespace qel::test {
namespace {

// Looks through the report's direct child controls and returns the first speed button whose hint
// matches exactly, letter case included. The hint is thus the key that ties a table row to its
// button, and nullptr means that no child has it.
TSpeedButton* ButtonWithHint(TWmrReport* report, const char* hint) {
  for (Integer i = 0; i < report->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(report->Controls(i)); b && b->Hint() == QString::fromLatin1(hint)) return b;
  return nullptr;
}

// Clicks as a user would, with a press and a release at (2, 2), a point inside even the smallest
// buttons of 17 by 17. The button must not be null. The mouse button is a parameter because Run
// treats left, right and middle differently.
void Press(TSpeedButton* b, TMouseButton button = mbLeft) {
  b->MouseDown(button, {}, 2, 2);
  b->MouseUp(button, {}, 2, 2);
}

struct ButtonCase {
  const char* Hint;
  const char* Caption;
  Integer Top, Left, Width, Height;
  Integer Tag;
};

class SpeedButtons : public DesignerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SpeedButtons, SitWhereTheirTableSays) {
  const ButtonCase& c = GetParam();
  TWmrReport* report = DropReport();
  TSpeedButton* b = ButtonWithHint(report, c.Hint);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Caption(), QString::fromLatin1(c.Caption));
  EXPECT_EQ(b->Top(), c.Top);
  EXPECT_EQ(b->Left(), c.Left);
  EXPECT_EQ(b->Width(), c.Width);
  EXPECT_EQ(b->Height(), c.Height);
  EXPECT_EQ(b->Tag(), c.Tag);
  // The button is a child of the report but has no owner, so it is found through Controls rather
  // than through an owner's component list.
  EXPECT_EQ(b->Owner(), nullptr);
  EXPECT_EQ(b->Font()->Size(), 7);
  EXPECT_TRUE(b->ShowHint());
}

// The big buttons advance by their width of 35, so Run ends at 175 + 35 = 210; the small ones
// start 15 further on at 225 and advance by 17. "Horizontal page center" lies in the second row,
// under the button at 242. The last alignment button ends at 276, and another gap of 15 gives 291.
// Tags 0 to 3 tell the four alignment buttons apart.
INSTANTIATE_TEST_SUITE_P(
    AtNinetySixPixelsPerInch, SpeedButtons,
    ::testing::Values(ButtonCase{"Minimize/Maximize Report", "Min", 0, 0, 35, 35, 0},
                      ButtonCase{"Select GroupPage", "", 0, 35, 35, 35, 0},
                      ButtonCase{"Band Manager", "Band", 0, 70, 35, 35, 0},
                      ButtonCase{"Data Control", "Data", 0, 105, 35, 35, 0},
                      ButtonCase{"Fast Label Placement", "Fast", 0, 140, 35, 35, 0},
                      ButtonCase{"Run Report", "Run", 0, 175, 35, 35, 0},
                      ButtonCase{"Align left Edges", "", 0, 225, 17, 17, 0},
                      ButtonCase{"Align horizontal centers", "", 0, 242, 17, 17, 1},
                      ButtonCase{"Align right edges", "", 0, 259, 17, 17, 2},
                      ButtonCase{"Horizontal page center", "", 17, 242, 17, 17, 3},
                      ButtonCase{"Run Overview Report", "Overview", 0, 291, 50, 17, 0},
                      ButtonCase{"Run Diagnostic Report", "Diagnostic", 17, 291, 50, 17, 0}),
    [](const auto& info) {
      // A googletest name may not contain spaces or slashes, so "Minimize/Maximize Report" becomes
      // MinimizeMaximizeReport. Hints must still differ after this. The cast is needed because
      // std::isalnum is undefined for negative char values.
      std::string n;
      for (const char* p = info.param.Hint; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
      return n;
    });

// The caption names what the next click will do, not the present state: "Max" while minimized,
// "Min" otherwise.
TEST_F(DesignerTest, TheMinMaxButtonFollowsAndTogglesTheMinimizedState) {
  TWmrReport* report = DropReport();
  TSpeedButton* minMax = DesignOf(report)->MinMaxButton();
  Press(minMax);
  EXPECT_TRUE(report->Minimized());
  EXPECT_EQ(minMax->Caption(), QStringLiteral("Max"));
  Press(minMax);
  EXPECT_FALSE(report->Minimized());
  EXPECT_EQ(minMax->Caption(), QStringLiteral("Min"));
}

// Expected positions are worked out from the page and the rulers themselves, so the test pins how
// they touch and not their sizes: the top ruler's lower edge is the page's top, and the left
// ruler's right edge is the page's left.
TEST_F(DesignerTest, TheRulersSitNextToThePage) {
  TWmrReport* report = DropReport();
  TWmrReportDesign* design = DesignOf(report);
  TWmrPage* page = report->Page();
  EXPECT_EQ(design->TopRuler()->Left(), page->Left());
  EXPECT_EQ(design->TopRuler()->Top(), page->Top() - design->TopRuler()->Height());
  EXPECT_EQ(design->TopRuler()->Width(), page->Width());
  EXPECT_EQ(design->LeftRuler()->Left(), page->Left() - design->LeftRuler()->Width());
  EXPECT_EQ(design->LeftRuler()->Top(), page->Top());
}

// Creating and showing are separate steps: CreatePageManager gives the page its manager, and the
// button's click makes it visible.
TEST_F(DesignerTest, CreatingTheBandManagerLeavesItHidden) {
  TWmrReport* report = DropReport();
  DesignOf(report)->CreatePageManager();
  auto* manager = dynamic_cast<TCustomForm*>(report->Page()->PageManager());
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->Visible());
  Press(DesignOf(report)->PageManButton());
  EXPECT_TRUE(manager->Visible());
}

TEST_F(DesignerTest, TwoFastClicksMakeOneDropForm) {
  TWmrReport* report = DropReport();
  TWmrReportDesign* design = DesignOf(report);
  Press(design->AutoLabelButton());
  TQelDropLabels* form = design->DropForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Page, report->Page());
  // The form belongs to Application and not to the report whose page it serves.
  EXPECT_EQ(form->Owner(), Application());
  Press(design->AutoLabelButton());
  // Comparing pointers proves that the second click reuses the form instead of making another with
  // equal contents.
  EXPECT_EQ(design->DropForm(), form);
}

TEST_F(DesignerTest, OnlyTheDropFormsListMayBeDraggedOntoABand) {
  TWmrReport* report = DropReport();
  TWmrReportDesign* design = DesignOf(report);
  // Asked before any drop form exists, so a null source must be refused even though there is no
  // list to compare it with.
  EXPECT_FALSE(design->WmrDropOK(nullptr));
  Press(design->AutoLabelButton());
  ASSERT_NE(design->DropForm(), nullptr);
  EXPECT_TRUE(design->WmrDropOK(design->DropForm()->SList));
  EXPECT_FALSE(design->WmrDropOK(design->DropForm()));
  EXPECT_FALSE(design->WmrDropOK(report));
}

TEST_F(DesignerTest, ButtonsThatNeedAPageDoNothingWithout) {
  auto* report = NewComponent<TWmrReport>(Root());
  report->SetName(QStringLiteral("Bare"));
  // Not placed: no page is made.
  ASSERT_EQ(report->Page(), nullptr);
  TWmrReportDesign* design = DesignOf(report);
  ASSERT_NE(design, nullptr);
  for (TSpeedButton* b : {design->PageManButton(), design->AutoLabelButton(), design->SelectButton(),
                          design->DataButton(), design->RunButton()})
    Press(b);
  // Had a click on the label button got through without a page, a drop form would exist now; a
  // click on the others would have left a message or a dialog.
  EXPECT_EQ(design->DropForm(), nullptr);
  EXPECT_EQ(PostedMessageCount(), 0);
  EXPECT_TRUE(Dialogs->Texts().isEmpty());
}

// A Band Manager that notes the messages that reach it.
struct TWatchedManager : TWmrPageManager {
  using TWmrPageManager::TWmrPageManager;
  // Message numbers in order of arrival, so one comparison with PostRow::Posted checks content,
  // order and the absence of extras.
  std::vector<Cardinal> Seen;
  void Dispatch(TMessage& m) override {
    // Recorded before the filter below, otherwise the WM_WMR messages under test would be lost.
    // Mouse and key messages lie under WM_USER and still go on to the base class.
    Seen.push_back(m.Msg);
    if (m.Msg >= WM_USER) return;  // the tools behind them are not what is tested here
    TWmrPageManager::Dispatch(m);
  }
};

struct PostRow {
  const char* Name;
  const char* Hint;
  std::vector<Cardinal> Posted;
};

class ButtonPosts : public DesignerTest, public ::testing::WithParamInterface<PostRow> {};

TEST_P(ButtonPosts, TheBandManagerGetsTheButtonsMessagesInOrder) {
  const PostRow& row = GetParam();
  TWmrReport* report = DropReport();
  auto* manager = NewComponent<TWatchedManager>(Application());
  manager->SetPage(report->Page());
  // The watching manager must be in place before the click, since the button's messages go to the
  // manager the page has at that time.
  report->Page()->SetPageManager(manager);
  Press(ButtonWithHint(report, row.Hint));
  // Posted, not sent: nothing has arrived before the click has been handled.
  EXPECT_TRUE(manager->Seen.empty());
  ProcessPostedMessages();
  EXPECT_EQ(manager->Seen, row.Posted);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonPosts,
    ::testing::Values(PostRow{"Select", "Select GroupPage", {WM_WMRSELECTGROUPPAGE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}},
                      PostRow{"Data", "Data Control", {WM_WMRDATACONTROL}},
                      PostRow{"Overview", "Run Overview Report", {WM_WMRRUNOVERREPORT}},
                      PostRow{"Diagnostic", "Run Diagnostic Report", {WM_WMRRUNDIAGREPORT}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DesignerTest, RunGoesStraightToTheScreenOnALeftClickAndAsksOnARightClick) {
  TWmrReport* report = DropReport();
  TWmrPage* page = report->Page();
  // With the report's own prompt off, the question after a right click can come only from the
  // click itself.
  report->SetPrompt(false);
  int prompts = 0, previews = 0;
  report->OnPromptPrint = TWmrPromptPrintEvent([&](TWmrPage*, bool& print) {
    ++prompts;
    // Refusing in the handler stops the run, which is why the right click below raises prompts but
    // leaves previews at 1.
    print = false;
  });
  page->OnPreview = TNotifyEvent([&](TObject*) { ++previews; });
  Press(DesignOf(report)->RunButton(), mbLeft);
  EXPECT_EQ(prompts, 0);
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(report->DesignPreview());
  Press(DesignOf(report)->RunButton(), mbRight);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(previews, 1);
  EXPECT_FALSE(report->DesignPreview());
  // The report's own prompt setting is what it was.
  EXPECT_FALSE(report->Prompt());
  Press(DesignOf(report)->RunButton(), mbMiddle);
  // A middle click does nothing: one prompt and one preview so far, and the sum stays 2.
  EXPECT_EQ(prompts + previews, 2);
}

struct AlignRow {
  const char* Name;
  const char* Hint;
  Integer Left1, Left2;  // of the two labels after the click (120 and 40 wide, at 40 and 10)
};

class AlignButtons : public DesignerTest, public ::testing::WithParamInterface<AlignRow> {};

TEST_P(AlignButtons, LineUpTheSelectedLabelsOnTheFirst) {
  const AlignRow& row = GetParam();
  TWmrReport* report = DropReport();
  TWmrBand* detail = report->Page()->Detail();
  auto* first = NewComponent<TWmrvarlabel>(Root());
  first->SetParent(detail);
  first->SetBounds(40, 2, 120, 14);
  auto* second = NewComponent<TWmrvarlabel>(Root());
  second->SetParent(detail);
  second->SetBounds(10, 2, 40, 14);
  // The order of selection matters: the first label is the one that stays, at 40 in each row, and
  // the second moves to it.
  Designer()->SetSelections({first, second});
  // Cleared after the labels are set up, so that the flag checked at the end can come only from
  // the alignment.
  Designer()->ClearModified();
  Press(ButtonWithHint(report, row.Hint));
  EXPECT_EQ(first->Left(), row.Left1);
  EXPECT_EQ(second->Left(), row.Left2);
  EXPECT_TRUE(Designer()->IsModified());
}

// The first label spans 40 to 160, with its centre at 100. The second is 40 wide, so it goes to 40
// for left edges, to 100 - 20 = 80 for centres and to 160 - 40 = 120 for right edges.
INSTANTIATE_TEST_SUITE_P(Buttons, AlignButtons,
                         ::testing::Values(AlignRow{"Left", "Align left Edges", 40, 40},
                                           AlignRow{"Centre", "Align horizontal centers", 40, 80},
                                           AlignRow{"Right", "Align right edges", 40, 120}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace qel::test
