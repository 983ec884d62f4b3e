// The report components on the design surface: a new report's page, main bands and strips, the
// minimized box, scrolling, the strips' check boxes, the deletion guards and the clipboard texts.
#include "tests/engine/EngineTestSupport.h"

#include "engine/WmrRepDesign_p.h"
#include "platform/classes/Messages.h"
#include "platform/ide/DesignSurface.h"

#include <QImage>

namespace qel::test {
namespace {

// A form being designed, with message boxes answered from a script.
class DesignTest : public EngineTest {
protected:
  // The base class makes the form, so it runs first. Design mode has to be on before a test drops
  // its report, because a page made at run time gets no bands or strips.
  void SetUp() override {
    EngineTest::SetUp();
    Form()->SetDesigning(true);
    Application()->SetMessageBoxService([this](const QString& text, const QString& caption, Integer) {
      Boxes.append(caption + QStringLiteral("|") + text);
      return Answer;
    });
  }
  // The message box handler holds a pointer to this fixture, so it is taken out before the fixture
  // goes. The last call empties the queue once the form is torn down, so that no message waits for
  // the next test.
  void TearDown() override {
    Application()->SetMessageBoxService(nullptr);
    EngineTest::TearDown();
    ProcessPostedMessages();
  }
  TWmrReport* DropReport() { return DropDesignedReport(); }
  // A gtest ASSERT can only stand in a function returning void, so a missing page is reported here
  // and null is still returned to the caller.
  TWmrPage* PageOf(TWmrReport* report) {
    EXPECT_NE(report->Page(), nullptr);
    return report->Page();
  }

  // Each question is kept as caption, bar, text, in the order asked.
  QStringList Boxes;
  // The default answer is no, so a test that wants a deletion to go through has to say so.
  Integer Answer = IDNO;
};

TEST_F(DesignTest, ANewReportGetsItsPageAtTheFixedPlace) {
  TWmrPage* page = PageOf(DropReport());
  EXPECT_EQ(page->Name(), QStringLiteral("ReportPage"));
  EXPECT_TRUE(page->InheritsFrom(TWmrGrouppage::StaticClass()));
  EXPECT_EQ(page->Owner(), Form());
  EXPECT_EQ(page->Left(), 35);
  EXPECT_EQ(page->Top(), 55);
  EXPECT_EQ(page->Width(), 345);
  EXPECT_EQ(page->Height(), 125);
}

struct MainBandRow {
  const char* Name;
  const char* BandName;
  // The page getter that must return this band, called through the member pointer. It ties a row
  // to the band's role on the page as well as to its name.
  TWmrBand* (TWmrPage::*Role)() const;
  // Each top follows from the row before as top + height + 15 for the strip: 20 + 5 + 15 = 40,
  // then 40 + 20 + 15 = 75, and so on to 145.
  Integer Top;
  Integer Height;
  const char* Level;
  bool IsHeader;
  // Whether the band prints. The report header starts with false, yet it is still shown on the
  // design surface.
  bool Visible;
  // Which of New Page, Repeat and Stretch the strip shows (Visible always shows).
  bool NewPageShown, RepeatShown, StretchShown;
};

// Right after they are made the bands stand where they were placed, 15 pixels of strip apart
// (a later arrangement restacks them from the scroll position).
const MainBandRow MainBandRows[] = {
    {"ReportHeaderBand", "Report Header", &TWmrPage::Head, 20, 5, "ReportHeaderBandlevel", true, false, false, true, true},
    {"PageHeaderBand", "Page Header", &TWmrPage::PageHead, 40, 20, "PageHeaderBandlevel", true, true, false, false, true},
    {"DetailBand", "Detail", &TWmrPage::Detail, 75, 20, "DetailBandlevel", false, true, true, true, true},
    {"PageFooterBand", "Page Footer", &TWmrPage::PageFoot, 110, 20, "PageFooterBandlevel", false, true, false, false, false},
    {"ReportFooterBand", "Report Footer", &TWmrPage::Foot, 145, 20, "ReportFooterBandlevel", false, true, true, true, true},
};

class MainBandTest : public DesignTest, public ::testing::WithParamInterface<MainBandRow> {};

TEST_P(MainBandTest, BandLevelAndStrip) {
  const MainBandRow& row = GetParam();
  TWmrPage* page = PageOf(DropReport());
  // Bands is null until the page has bands, so this comes before the size check.
  ASSERT_NE(page->Bands(), nullptr);
  ASSERT_EQ(page->Bands()->size(), 5u);
  ASSERT_EQ(page->BandHeads().size(), 5u);
  TWmrBand* band = (page->*row.Role)();
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->Name(), QString::fromLatin1(row.Name));
  EXPECT_EQ(band->BandName(), QString::fromLatin1(row.BandName));
  EXPECT_EQ(band->Owner(), Form());
  EXPECT_EQ(band->Top(), row.Top);
  EXPECT_EQ(band->Height(), row.Height);
  // The band is 3 pixels narrower than the page, which is 345 wide. This holds only until the
  // bands are arranged, which gives them another width.
  EXPECT_EQ(band->Width(), 345 - 3);
  // Two separate states: PrintVisible is the setting that a user changes, and Visible says whether
  // the control is shown. At design time a band that does not print must still be there to be
  // edited.
  EXPECT_EQ(band->PrintVisible(), row.Visible);
  EXPECT_TRUE(band->Visible()) << "the band stays on the design surface";
  ASSERT_NE(band->Updatelevel(), nullptr);
  EXPECT_EQ(band->Updatelevel()->Name(), QString::fromLatin1(row.Level));
  EXPECT_EQ(band->Updatelevel()->IsHeader(), row.IsHeader);
  EXPECT_EQ(band->Updatelevel()->Parent(), page);

  TWmrBandHead* head = page->BandHeadOf(band);
  ASSERT_NE(head, nullptr);
  // A strip is a child of the page for display but has no owner, which keeps it out of the form's
  // components.
  EXPECT_EQ(head->Owner(), nullptr);
  EXPECT_EQ(head->Parent(), page);
  EXPECT_EQ(head->Top(), row.Top + row.Height);
  EXPECT_EQ(head->Height(), 15);
  EXPECT_EQ(head->Left(), band->Left());
  EXPECT_EQ(head->Width(), band->Width());
  EXPECT_EQ(head->NameLabel()->Caption(), QString::fromLatin1(row.BandName));
  EXPECT_TRUE(head->VisibleCheck()->Visible());
  EXPECT_EQ(head->VisibleCheck()->Checked(), row.Visible);
  // A box that is not offered for this kind of band is hidden, not missing, so the getters can be
  // called for any of the five rows.
  EXPECT_EQ(head->NewPagecheck()->Visible(), row.NewPageShown);
  EXPECT_EQ(head->NewPageRepeatcheck()->Visible(), row.RepeatShown);
  EXPECT_EQ(head->StretchCheck()->Visible(), row.StretchShown);
}

// The row name becomes part of the test name, so it has to be made of letters and digits and be
// unique in its table.
INSTANTIATE_TEST_SUITE_P(NewReport, MainBandTest, ::testing::ValuesIn(MainBandRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DesignTest, TheStripsAreNotPartOfTheStoredForm) {
  TWmrPage* page = PageOf(DropReport());
  for (TWmrBandHead* head : page->BandHeads()) EXPECT_EQ(head->Owner(), nullptr);
  // Checks the same rule from the other end: the form's own component list holds no strip either.
  Integer owned = 0;
  for (Integer i = 0; i < Form()->ComponentCount(); ++i)
    if (dynamic_cast<TWmrBandHead*>(Form()->Components(i))) ++owned;
  EXPECT_EQ(owned, 0);
}

TEST_F(DesignTest, ASecondPendingRequestMakesNoSecondSetOfBands) {
  auto* report = NewComponent<TWmrReport>(Form());
  report->SetParent(Form());
  report->SetBounds(0, 0, 400, 200);
  // The page's own request and another one wait; the first handler runs the second while it lets
  // pending messages through.
  TWmrGrouppage* page = report->ToolAddPage();
  // Two requests are now queued before any band exists, so a check made only when a request is
  // posted would let both through.
  PostMessage(page, WM_WMRADDBANDS);
  ProcessPostedMessages();
  ASSERT_NE(page->Bands(), nullptr);
  EXPECT_EQ(page->Bands()->size(), 5u);
  EXPECT_EQ(page->BandHeads().size(), 5u);
  // A second detail band would find its name taken and get the next free one, DetailBand1.
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("DetailBand1")), nullptr);
}

TEST_F(DesignTest, ARunTimePageGetsNoBandsAndNoStrips) {
  // Has to come before the report is made, since the page decides by the form's mode whether to
  // ask for its bands.
  Form()->SetDesigning(false);
  auto* report = NewComponent<TWmrReport>(Form());
  report->SetParent(Form());
  TWmrGrouppage* page = report->ToolAddPage();
  ProcessPostedMessages();
  EXPECT_EQ(page->Bands(), nullptr);
  // A band put on the page by hand shows that the missing strips come from run time and not from
  // the lack of bands.
  auto* band = NewComponent<TWmrBand>(Form());
  band->SetParent(page);
  EXPECT_TRUE(page->BandHeads().empty());
}

TEST_F(DesignTest, ArrangingRestacksFromTheScrollPosition) {
  TWmrPage* page = PageOf(DropReport());
  page->ArrangeBands();
  // The wider of the printable width and the page control counts, and 50 is added to it. The
  // strips get the same width as their bands.
  const Integer width = std::max(page->PageWidth(), page->Width()) + 50;
  // The page is not scrolled, so stacking starts at 0. With the heights of a new report, 5, 20,
  // 20, 20 and 20, the tops become 0, 20, 55, 90 and 125.
  Integer y = 0;
  for (TWmrBand* band : *page->Bands()) {
    SCOPED_TRACE(band->Name().toStdString());
    EXPECT_EQ(band->Top(), y);
    EXPECT_EQ(band->Left(), 0);
    EXPECT_EQ(band->Width(), width);
    TWmrBandHead* head = page->BandHeadOf(band);
    EXPECT_EQ(head->Top(), y + band->Height());
    EXPECT_EQ(head->Width(), width);
    y += band->Height() + 15;
  }
}

struct ScrollRow {
  const char* Name;
  Integer PrintableInches;  // page setup width less margins, in inches
  Integer Scroll;
};

// Horizontal scrolling moves bands and strips left and keeps them at least as wide as the visible
// width plus the scroll plus 50.
const ScrollRow ScrollRows[] = {
    {"WidePrintableArea", 8, 40},
    {"NarrowPrintableArea", 2, 40},
    {"BackToZero", 8, 0},
};

class ScrollTest : public DesignTest, public ::testing::WithParamInterface<ScrollRow> {};

TEST_P(ScrollTest, BandsAndStripsFollow) {
  const ScrollRow& row = GetParam();
  TWmrPage* page = PageOf(DropReport());
  // Without margins the printable width is the page setup width itself, so the rows can give it
  // directly.
  page->PageSetup()->SetLeftMargin(0);
  page->PageSetup()->SetRightMargin(0);
  page->PageSetup()->SetWidth(row.PrintableInches);
  page->ArrangeBands();
  // The scroll message carries the kind of movement in the low word and the thumb position in the
  // high word, hence the shift by 16.
  page->Perform(WM_HSCROLL, SB_THUMBPOSITION | (static_cast<WPARAM>(row.Scroll) << 16));
  EXPECT_EQ(page->HorzScrollBar()->Position(), row.Scroll);
  // The visible part has to stay covered after scrolling. With a page 345 wide and a scroll of 40,
  // a printable width below 385 gives 345 + 40 + 50 = 435; a larger one counts itself plus 50.
  const Integer expected = std::max(page->PageWidth(), page->Width() + row.Scroll) + 50;
  for (TWmrBand* band : *page->Bands()) {
    SCOPED_TRACE(band->Name().toStdString());
    // The bands move left by the full scroll, so a scroll of 40 puts them at -40, and the strips
    // with them.
    EXPECT_EQ(band->Left(), -row.Scroll);
    EXPECT_EQ(band->Width(), expected);
    EXPECT_EQ(page->BandHeadOf(band)->Left(), -row.Scroll);
    EXPECT_EQ(page->BandHeadOf(band)->Width(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Page, ScrollTest, ::testing::ValuesIn(ScrollRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DesignTest, MinimizeAndRestoreKeepTheFullBounds) {
  TWmrReport* report = DropReport();
  report->SetBounds(100, 100, 500, 300);
  report->SetMinimized(true);
  // The minimized box has a fixed size, whatever the report measured before.
  EXPECT_EQ(report->Width(), 82);
  EXPECT_EQ(report->Height(), 44);
  EXPECT_EQ(report->Left(), 0) << "the box goes where it was last";
  // While minimized, new bounds move the box but do not resize it. The place goes to MLeft and
  // MTop, and the full bounds in SLeft and SWidth stay as they were before minimizing.
  report->SetBounds(30, 40, 999, 999);
  EXPECT_EQ(report->Width(), 82);
  EXPECT_EQ(report->MLeft(), 30);
  EXPECT_EQ(report->MTop(), 40);
  EXPECT_EQ(report->SLeft(), 100);
  EXPECT_EQ(report->SWidth(), 500);
  // Minimizing again does not take the small box for the full size.
  report->SetMinimized(true);
  report->SetMinimized(false);
  EXPECT_EQ(report->Left(), 100);
  EXPECT_EQ(report->Top(), 100);
  EXPECT_EQ(report->Width(), 500);
  EXPECT_EQ(report->Height(), 300);
  // The page follows the restored report, 55 narrower and 75 lower: 500 - 55 = 445 and 300 - 75 =
  // 225.
  EXPECT_EQ(PageOf(report)->Width(), 445);
  EXPECT_EQ(PageOf(report)->Height(), 225);
  report->SetMinimized(true);
  // The box returns to where it was dragged, not to 0 as the first time, so its place outlives a
  // restore.
  EXPECT_EQ(report->Left(), 30);
  EXPECT_EQ(report->Top(), 40);
}

TEST_F(DesignTest, MinimizingForgetsTheAlignmentUntilRestored) {
  TWmrReport* report = DropReport();
  report->SetAlign(alTop);
  report->SetMinimized(true);
  // A control aligned to the top takes its width from its parent, which would stretch the small
  // box. The alignment is therefore set aside in SAlign and comes back on restoring.
  EXPECT_EQ(report->Align(), alNone);
  EXPECT_EQ(report->SAlign(), alTop);
  report->SetMinimized(false);
  EXPECT_EQ(report->Align(), alTop);
}

TEST_F(DesignTest, TheReportStaysInvisible) {
  TWmrReport* report = DropReport();
  report->SetVisible(true);
  EXPECT_FALSE(report->Visible());
}

// A band paints its border as it prints, and the outline the designer shows for borders that do
// not print: the edges of the band's own picture, painted alone.
struct BorderRow {
  const char* Name;
  TWmrBorderType Border;
  // Share of black pixels along the top and the bottom edge, and whether the top edge is silver.
  double TopBlack, BottomBlack;
  bool SilverTop;
};

// Where a border does not print an edge, the designer's dotted outline shows instead, giving about
// 0.5. An underline thus has a dotted top and a solid bottom, while the small border draws silver
// and counts no black.
const BorderRow BorderRows[] = {
    {"Single", btSingle, 1.0, 1.0, false},
    {"UnderLine", btUnderLine, 0.5, 1.0, false},
    {"None", btNone, 0.5, 0.5, false},
    {"Small", btSmall, 0.0, 0.0, true},
};

class BandBorderTest : public DesignTest, public ::testing::WithParamInterface<BorderRow> {};

TEST_P(BandBorderTest, EdgesOfTheBandsPicture) {
  const BorderRow& row = GetParam();
  TWmrBand* band = PageOf(DropReport())->Detail();
  // A white band on a white picture leaves the border as the source of black pixels on the edges.
  band->SetColor(clWhite);
  band->SetBorderType(row.Border);
  // This format keeps no transparency, so a pixel can be compared directly with a qRgb value.
  QImage image(band->Width(), band->Height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  PaintControlTree(band, image);
  // Left of the printable-width line, which is dotted black itself.
  const int width = std::min<int>(band->Width(), band->Page()->PageWidth()) - 2;
  auto blackShare = [&](int y) {
    int black = 0;
    // The count starts at 1 to leave out the left edge, which a single border paints black from
    // top to bottom. The divisor below is width - 1 for the same reason.
    for (int x = 1; x < width; ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
    return double(black) / (width - 1);
  };
  const double top = blackShare(0), bottom = blackShare(image.height() - 1);
  // Dotted lines are about half black; solid ones wholly.
  auto near = [](double share, double expected) { return expected == 0.5 ? share > 0.2 && share < 0.8 : std::abs(share - expected) < 0.01; };
  // For a dotted edge any share between 0.2 and 0.8 passes, since the exact share depends on where
  // the dots fall. Other edges must be within 0.01 of the expected share.
  EXPECT_TRUE(near(top, row.TopBlack)) << top;
  EXPECT_TRUE(near(bottom, row.BottomBlack)) << bottom;
  EXPECT_EQ(image.pixel(width / 2, 0) == qRgb(0xC0, 0xC0, 0xC0), row.SilverTop);
  // The left side is checked for the single border alone, halfway down and so away from the top
  // and bottom lines.
  if (row.Border == btSingle) {
    EXPECT_EQ(image.pixel(0, image.height() / 2), qRgb(0, 0, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Borders, BandBorderTest, ::testing::ValuesIn(BorderRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// Pairs a check box of the strip with the band property it drives, both as member pointers, so one
// test body serves four boxes.
struct FlipRow {
  const char* Name;
  TCheckBox* (TWmrBandHead::*Box)() const;
  bool (TWmrBand::*Flag)() const;
};

const FlipRow FlipRows[] = {
    {"Visible", &TWmrBandHead::VisibleCheck, &TWmrBand::PrintVisible},
    {"NewPage", &TWmrBandHead::NewPagecheck, &TWmrBand::NewPage},
    {"Repeat", &TWmrBandHead::NewPageRepeatcheck, &TWmrBand::NewPageRepeat},
    {"Stretch", &TWmrBandHead::StretchCheck, &TWmrBand::Stretch},
};

class FlipTest : public DesignTest, public ::testing::WithParamInterface<FlipRow> {};

TEST_P(FlipTest, TheCheckBoxSetsTheBandAndTheBandTheCheckBox) {
  const FlipRow& row = GetParam();
  TWmrPage* page = PageOf(DropReport());
  TWmrBand* band = page->Detail();
  TCheckBox* box = (page->BandHeadOf(band)->*row.Box)();
  // The starting value is read and not assumed, because the flags of a new detail band do not all
  // start alike.
  const bool before = (band->*row.Flag)();
  box->Toggle();
  EXPECT_EQ((band->*row.Flag)(), !before);
  // Matters most for the Visible box: it changes whether the band prints, and hiding the control
  // as well would leave nothing to edit.
  EXPECT_TRUE(band->Visible()) << "the band stays on the design surface";
  box->Toggle();
  EXPECT_EQ((band->*row.Flag)(), before);
}

INSTANTIATE_TEST_SUITE_P(Strip, FlipTest, ::testing::ValuesIn(FlipRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DesignTest, ARefusedRepeatPutsTheCheckBoxBack) {
  TWmrPage* page = PageOf(DropReport());
  auto* data = NewComponent<TWmrSubDataBand>(Form());
  // Putting the band on the page is what gives it a strip; the band it hangs on is set afterwards.
  data->SetParent(page);
  data->SetBand(page->Detail());
  TWmrBandHead* head = page->BandHeadOf(data);
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(head->NewPageRepeatcheck()->Visible());
  // The box is hidden for this kind of band but can still be toggled from code, which is how the
  // refusal is reached.
  head->NewPageRepeatcheck()->Toggle();
  EXPECT_FALSE(data->NewPageRepeat());
  // The band turned the change down, so the box must not go on showing it. Clearing the box again
  // must not count as another request: one message box in all.
  EXPECT_FALSE(head->NewPageRepeatcheck()->Checked());
  EXPECT_EQ(Boxes.size(), 1);
}

TEST_F(DesignTest, AStripLeavesWithItsBand) {
  TWmrPage* page = PageOf(DropReport());
  auto* sub = NewComponent<TWmrSubBand>(Form());
  sub->SetParent(page);
  sub->SetBand(page->Detail());
  // Counted once the sub band and its strip are both on the page, so that their removal shows as a
  // drop of two.
  const Integer children = page->ControlCount();
  ASSERT_NE(page->BandHeadOf(sub), nullptr);
  // SafeDelete gets past the guard that makes Free throw for a band on the design surface.
  sub->SafeDelete();
  EXPECT_EQ(page->ControlCount(), children - 2);
  EXPECT_EQ(page->BandHeads().size(), 5u);
}

// ---- deletion guards -----------------------------------------------------------------------------

TEST_F(DesignTest, ABandOrThePageIsNotDeletedOutsideTheBandManager) {
  TWmrPage* page = PageOf(DropReport());
  TWmrBand* detail = page->Detail();
  try {
    detail->Free();
    // Reached only when Free returned normally. The band may be gone then, so the test records a
    // failure instead of trusting that the checks below will show it.
    ADD_FAILURE() << "the band was deleted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("You are not allowed to delete a band outside of the page manager."));
  }
  // The guard has to throw before anything is taken apart: the band still has its role and its
  // place in the list.
  EXPECT_EQ(page->Detail(), detail);
  EXPECT_EQ(page->Bands()->size(), 5u);
  EXPECT_THROW(page->Free(), Exception);
  EXPECT_EQ(PageOf(page->Report()), page);
}

TEST_F(DesignTest, TheReportIsDeletedOnlyWhenTheUserSaysYes) {
  TWmrReport* report = DropReport();
  Answer = IDNO;
  // EAbort is the silent exception: it stops the deletion without the application showing an error
  // on top of the question already answered.
  EXPECT_THROW(report->Free(), EAbort);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0], QStringLiteral("Delete?|Are you sure you want to delete this report?"));
  // Found by name in the form, which proves that the refused report is still owned and not merely
  // still in memory.
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("WmrReport1")), report);
  Answer = IDYES;
  report->Free();
  EXPECT_EQ(Form()->FindComponent(QStringLiteral("WmrReport1")), nullptr);
}

TEST_F(DesignTest, ClosingTheFormDeletesEverythingWithoutAsking) {
  DropReport();
  TComponentPtr<TReportForm> other = NewForm();
  other->SetDesigning(true);
  auto* report = NewComponent<TWmrReport>(other.get());
  report->SetParent(other.get());
  // The page and its bands come from posted messages. They have to exist before the form goes, so
  // that the guards of report, page and bands are all met on the way down.
  ProcessPostedMessages();
  ASSERT_NE(report->Page(), nullptr);
  // Here the owner goes and takes its components with it. No guard may throw or ask in this case,
  // or the form could not be closed.
  other.reset();
  EXPECT_TRUE(Boxes.isEmpty());
}

// ---- clipboard texts -----------------------------------------------------------------------------

struct ClipRow {
  const char* Name;
  const char* Text;
  // The full name of the label to change; other objects in the text stay as they are.
  const char* Label;
  const char* Expected;  // nullptr: nothing to change
};

// The name has to match as a whole: Label1 is also the end of TextLabel1, which must stay a text
// label. Indentation and line ends are kept, and a caption that merely contains the words of an
// object line changes nothing.
const ClipRow ClipRows[] = {
    {"OneLabel", "object TextLabel3: TWmrTextLabel\r\n  Left = 8\r\nend\r\n", "TextLabel3",
     "object TextLabel3: TWmrvarlabel\r\n  Left = 8\r\nend\r\n"},
    {"NestedKeepsIndentation", "object Band: TWmrBand\r\n  object TextLabel3: TWmrTextLabel\r\n  end\r\nend\r\n", "TextLabel3",
     "object Band: TWmrBand\r\n  object TextLabel3: TWmrvarlabel\r\n  end\r\nend\r\n"},
    {"NameInsideAnotherName", "object TextLabel1: TWmrTextLabel\r\nend\r\nobject Label1: TWmrTextLabel\r\nend\r\n", "Label1",
     "object TextLabel1: TWmrTextLabel\r\nend\r\nobject Label1: TWmrvarlabel\r\nend\r\n"},
    {"OtherClass", "object TextLabel3: TWmrvarlabel\r\nend\r\n", "TextLabel3", nullptr},
    {"OtherName", "object TextLabel4: TWmrTextLabel\r\nend\r\n", "TextLabel3", nullptr},
    {"PropertyValueIsNoObject", "  Caption = 'object TextLabel3: TWmrTextLabel'\r\n", "TextLabel3", nullptr},
};

// The function works on plain text, so no form or fixture is needed.
class ClipTest : public ::testing::TestWithParam<ClipRow> {};

TEST_P(ClipTest, TextLabelBecomesVariableLabel) {
  const ClipRow& row = GetParam();
  const auto result = WmrTextLabelAsVarLabel(QString::fromLatin1(row.Text), QString::fromLatin1(row.Label));
  if (!row.Expected) {
    // An empty result means that there is nothing to replace, which differs from returning the
    // same text again.
    EXPECT_FALSE(result.has_value());
    return;
  }
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, QString::fromLatin1(row.Expected));
}

INSTANTIATE_TEST_SUITE_P(Copy, ClipTest, ::testing::ValuesIn(ClipRows),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ReportCopyRow {
  const char* Name;
  const char* Text;
  bool HoldsReport;
};

// A report counts at any depth, such as inside a panel. The class has to match in full:
// TWmrReportButton begins with TWmrReport but may be copied.
const ReportCopyRow ReportCopyRows[] = {
    {"Report", "object WmrReport1: TWmrReport\r\n  Left = 8\r\nend\r\n", true},
    {"ReportInsideAPanel", "object Panel1: TPanel\r\n  object WmrReport1: TWmrReport\r\n  end\r\nend\r\n", true},
    {"ReportButton", "object WmrReportButton1: TWmrReportButton\r\nend\r\n", false},
    {"Label", "object TextLabel1: TWmrTextLabel\r\nend\r\n", false},
    {"Empty", "", false},
};

class ReportCopyTest : public ::testing::TestWithParam<ReportCopyRow> {};

TEST_P(ReportCopyTest, OnlyAReportIsRefused) {
  EXPECT_EQ(WmrTextHoldsReport(QString::fromLatin1(GetParam().Text)), GetParam().HoldsReport);
}

INSTANTIATE_TEST_SUITE_P(Copy, ReportCopyTest, ::testing::ValuesIn(ReportCopyRows),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace qel::test
