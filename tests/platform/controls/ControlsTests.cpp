/*
 * Exercises parenting, destruction, alignment, repainting, inherited fonts and colours, scaling,
 * hit testing, scrolling and clicks on small trees of controls. The fixture builds a form with a
 * page on it and a band on the page, and the tests hang further controls below these. Two
 * relations run side by side: the owner, mostly the form, is where FindComponent looks, while the
 * parent decides layout, coordinates and inherited values. Several tests rely on the two being
 * different. Handlers and components report into one shared Log(), which has to be emptied before
 * its contents are compared.
 */
#include "tests/platform/classes/TestComponents.h"

#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    // The log outlives each fixture, so entries of an earlier test would otherwise show up in this
    // one's comparisons.
    Log().clear();
    form.reset(NewComponent<TTestForm>(nullptr));
    page = NewComponent<TTestPage>(form.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetParent(form.get());
    band = NewComponent<TTestBand>(form.get());
    band->SetName(QStringLiteral("Band1"));
    band->SetParent(page);
  }
  // The form owns the new control whatever its parent is, so tests can find it by name through the
  // form and need not free it. It is named before it is placed, so a SetParent override already
  // sees the name.
  template <class T> T* Add(TWinControl* parent, const char* name) {
    auto* c = NewComponent<T>(form.get());
    c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    return c;
  }
  TComponentPtr<TTestForm> form;
  TTestPage* page = nullptr;
  TTestBand* band = nullptr;
};

TEST_F(ControlsTest, RefusedParentKeepsTheOldOne) {
  auto* label = Add<TTestLabel>(band, "Label1");
  EXPECT_THROW(label->SetParent(page), EAbort);
  EXPECT_EQ(label->Parent(), band);
  EXPECT_EQ(band->ControlCount(), 1);
  EXPECT_EQ(page->ControlCount(), 1);  // only the band
  EXPECT_THROW(band->SetParent(form.get()), EAbort);
  EXPECT_EQ(band->Parent(), page);
  // The refusal must come before any bookkeeping: had the band left the registry first and then
  // thrown, Bands would be empty although the page is still its parent.
  EXPECT_EQ(page->Bands.size(), 1u);
  // No control below itself.
  auto* outer = Add<TPanel>(form.get(), "Outer");
  auto* inner = Add<TPanel>(outer, "Inner");
  // A loop of parents is an error of a different kind from a component's own refusal, hence
  // EInvalidOperation here and EAbort above.
  EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
  EXPECT_EQ(outer->Parent(), form.get());
  // Clearing the parent unregisters.
  band->SetParent(nullptr);
  EXPECT_TRUE(page->Bands.empty());
  EXPECT_EQ(band->Page(), nullptr);
}

TEST_F(ControlsTest, ChildControlsGoWithTheirWindow) {
  Add<TTestLabel>(band, "Label1");
  Add<TTestLabel>(band, "Label2");
  // Lifts the band's deletion guard, so that the test depends only on what happens to the
  // children.
  band->AllowDelete = true;
  band->Free();
  // The form owns the labels, not the band. Their disappearance therefore shows that a window
  // frees the controls placed on it, and that each of them also leaves its owner's list.
  EXPECT_EQ(form->FindComponent(QStringLiteral("Label1")), nullptr);
  EXPECT_EQ(form->FindComponent(QStringLiteral("Label2")), nullptr);
  EXPECT_EQ(page->ControlCount(), 0);
}

TEST_F(ControlsTest, AWindowFreedWithAChildThatOwnsItIsFreedOnce) {
  // An unusual tree: the panel belongs to a form that is placed on the panel itself.
  auto* other = NewComponent<TTestForm>(nullptr);
  auto* panel = NewComponent<TPanel>(other);
  panel->SetParent(form.get());
  other->SetParent(panel);
  // Freeing the panel destroys the form placed on it, and that form owns the panel and would free
  // what it owns. The panel is already being destroyed at that point and must not be freed a
  // second time.
  panel->Free();
  EXPECT_EQ(form->ControlCount(), 1);  // the page only
}

// A container that keeps its own list of the children placed on it, as a report keeps its pages.
class TListingBox : public TScrollBox {
  QEL_CLASS(TListingBox, TScrollBox)
public:
  explicit TListingBox(TComponent* owner) : TScrollBox(owner) {}
  std::vector<TControl*> Listed;
};
QEL_DEFINE_CLASS(TListingBox, c) {}

class TListedPanel : public TPanel {
  QEL_CLASS(TListedPanel, TPanel)
public:
  explicit TListedPanel(TComponent* owner) : TPanel(owner) {}
  // Parent() still returns the old parent until the inherited call, so the panel has to be taken
  // off the old list before that. With a null parent the second cast fails and only the removal
  // takes place.
  void SetParent(TWinControl* parent) override {
    if (auto* box = dynamic_cast<TListingBox*>(Parent())) {
      std::erase(box->Listed, this);
      Log() << QStringLiteral("unlisted ") + Name();
    }
    if (auto* box = dynamic_cast<TListingBox*>(parent)) box->Listed.push_back(this);
    inherited::SetParent(parent);
  }
};
QEL_DEFINE_CLASS(TListedPanel, c) {}

TEST_F(ControlsTest, FreedControlsLeaveTheirParentThroughSetParent) {
  auto* box = Add<TListingBox>(form.get(), "Box");
  auto* first = Add<TListedPanel>(box, "First");
  Add<TListedPanel>(box, "Second");
  // The override is reached only while the object is still a TListedPanel; a virtual call made
  // from a base class destructor would no longer get there. The panel must therefore be detached
  // before its destructors start.
  first->Free();
  ASSERT_EQ(box->Listed.size(), 1u);
  EXPECT_EQ(box->Listed[0]->Name(), QStringLiteral("Second"));
  // Also when the parent goes and takes its children with it.
  Log().clear();
  // The panel logs its removal only if its parent still casts to TListingBox. The box must
  // therefore release its children before its own part is destroyed, while Listed still exists.
  box->Free();
  EXPECT_TRUE(Log().contains(QStringLiteral("unlisted Second")));
  EXPECT_EQ(form->FindComponent(QStringLiteral("Second")), nullptr);
}

struct Child {
  TAlign align;
  // Edges in the order left, top, right, bottom, not a position with a width and height.
  RECT bounds;   // before alignment
  bool visible;
  RECT expected; // after
};

struct AlignCase {
  const char* title;
  std::vector<Child> children;
};

// Tops and bottoms take the full width first, the sides share the height between them, and
// alClient gets the rest. In the first case the top ends at 11 and the bottom starts at 79, so
// left and right run from 11 to 79, and the client fills x from 31 to 159. A control keeps its own
// thickness even when there is no room: the last case leaves a left control 250 wide, reaching x =
// 251.
TEST_F(ControlsTest, AlignLaysOutInTheClientAreaInTheFrameworkOrder) {
  // A 200 x 100 panel with its raised outer bevel of 1: the client area is (1, 1) - (199, 99).
  const AlignCase cases[] = {
      {"one of each",
       {{alTop, {0, 0, 5, 10}, true, {1, 1, 199, 11}},
        {alBottom, {0, 0, 5, 20}, true, {1, 79, 199, 99}},
        {alLeft, {0, 0, 30, 5}, true, {1, 11, 31, 79}},
        {alRight, {0, 0, 40, 5}, true, {159, 11, 199, 79}},
        {alClient, {0, 0, 5, 5}, true, {31, 11, 159, 79}}}},
      {"tops stack by their Top, bottoms bottom-most first",
       {{alTop, {0, 50, 5, 60}, true, {1, 11, 199, 21}},
        {alTop, {0, 5, 5, 15}, true, {1, 1, 199, 11}},
        {alBottom, {0, 60, 5, 70}, true, {1, 79, 199, 89}},
        {alBottom, {0, 80, 5, 90}, true, {1, 89, 199, 99}}}},
      {"invisible controls take no room",
       {{alTop, {0, 0, 5, 10}, false, {0, 0, 5, 10}}, {alClient, {0, 0, 5, 5}, true, {1, 1, 199, 99}}}},
      {"equal bottoms and rights: the one placed last goes outermost",
       {{alBottom, {0, 0, 5, 20}, true, {1, 59, 199, 79}},
        {alBottom, {0, 0, 5, 20}, true, {1, 79, 199, 99}},
        {alRight, {0, 0, 30, 5}, true, {139, 21, 169, 59}},
        {alRight, {0, 0, 30, 5}, true, {169, 21, 199, 59}},
        {alTop, {0, 0, 5, 10}, true, {1, 1, 199, 11}},
        {alTop, {0, 0, 5, 10}, true, {1, 11, 199, 21}}}},
      {"unaligned controls stay",
       {{alNone, {7, 8, 17, 18}, true, {7, 8, 17, 18}}, {alLeft, {0, 0, 250, 5}, true, {1, 1, 251, 99}}}},
  };
  // Ties go opposite ways at opposite edges. Of two equal tops the first one placed is outermost,
  // at 1 to 11; of two equal bottoms it is the second, at 79 to 99, with the first above it at 59
  // to 79.
  for (const AlignCase& c : cases) {
    auto* panel = NewComponent<TPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 200, 100);
    std::vector<TPanel*> made;
    // All placed first, then aligned once: the order comes from the positions they were given.
    panel->DisableAlign();
    for (const Child& ch : c.children) {
      auto* p = NewComponent<TPanel>(form.get());
      p->SetBoundsRect(ch.bounds);
      p->SetVisible(ch.visible);
      p->SetParent(panel);
      p->SetAlign(ch.align);
      made.push_back(p);
    }
    panel->EnableAlign();
    for (size_t i = 0; i < made.size(); ++i)
      EXPECT_EQ(made[i]->BoundsRect(), c.children[i].expected) << c.title << " #" << i;
    // Takes the panels in made with it, so the next case starts from an empty tree.
    panel->Free();
  }
}

// In both halves the moved control stays where it was dropped and the other one gives way. B, 20
// high, moves to 0 and ties with A's top, so A goes to 20. C, 5 high, moves to 90 and ties with
// D's bottom edge at 95, so D goes to the outermost place at 95.
TEST_F(ControlsTest, AControlMovedOntoAnothersPlaceIsLaidOutFirstOfItsTies) {
  auto* panel = Add<TPanel>(form.get(), "P");
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(0, 0, 100, 100);
  auto* a = Add<TPanel>(panel, "A");
  a->SetHeight(10);
  a->SetAlign(alTop);
  auto* b = Add<TPanel>(panel, "B");
  b->SetBounds(0, 50, 100, 20);
  b->SetAlign(alTop);
  ASSERT_EQ(b->Top(), 10);
  b->SetTop(0);  // dragged up onto A
  EXPECT_EQ(b->Top(), 0);
  EXPECT_EQ(a->Top(), 20);
  auto* c = Add<TPanel>(panel, "C");
  c->SetHeight(5);
  c->SetAlign(alBottom);
  auto* d = Add<TPanel>(panel, "D");
  d->SetHeight(5);
  d->SetAlign(alBottom);
  ASSERT_EQ(d->Top(), 90);  // above C, which sits lower
  c->SetTop(90);            // dragged up onto D: D takes the bottom
  EXPECT_EQ(d->Top(), 95);
  EXPECT_EQ(c->Top(), 90);
}

TEST_F(ControlsTest, ResizingTheParentRealignsAndLoadingWaitsForLoaded) {
  auto* panel = Add<TPanel>(form.get(), "P");
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(0, 0, 100, 50);
  auto* client = Add<TPanel>(panel, "C");
  client->SetAlign(alClient);
  EXPECT_EQ(client->BoundsRect(), (RECT{0, 0, 100, 50}));
  panel->SetWidth(300);
  EXPECT_EQ(client->Width(), 300);
  // The border narrows the client area on all four sides: 300 x 50 becomes (5, 5) - (295, 45), and
  // the aligned child follows without being touched itself.
  panel->SetBorderWidth(5);
  EXPECT_EQ(client->BoundsRect(), (RECT{5, 5, 295, 45}));

  // Top1 is stored 10 wide, so a width of 400 can only come from an alignment that used the form's
  // loaded size. It must have run by the time RootFromText returns.
  auto root = TComponentPtr<TTestForm>(NewComponent<TTestForm>(nullptr));
  RootFromText(QStringLiteral("object F: TTestForm\r\n  Width = 400\r\n  Height = 300\r\n"
                              "  object Top1: TPanel\r\n    Width = 10\r\n    Height = 30\r\n    Align = alTop\r\n  end\r\n"
                              "end\r\n"),
               root.get());
  auto* top1 = dynamic_cast<TPanel*>(root->FindComponent(QStringLiteral("Top1")));
  EXPECT_EQ(top1->BoundsRect(), (RECT{0, 0, 400, 30}));
}

// A child's stored position places it among its parent's children; a position past the end puts it last.
TEST_F(ControlsTest, StoredChildPositionsOrderTheChildren) {
  // Read one after another: A B, then C at 0 gives C A B, D at 9 is past the end and gives C A B
  // D, and E at 1 gives C E A B D.
  auto root = TComponentPtr<TTestForm>(NewComponent<TTestForm>(nullptr));
  RootFromText(QStringLiteral("object F: TTestForm\r\n"
                              "  object A: TPanel\r\n  end\r\n"
                              "  object B: TPanel\r\n  end\r\n"
                              "  object C: TPanel [0]\r\n  end\r\n"
                              "  object D: TPanel [9]\r\n  end\r\n"
                              "  object E: TPanel [1]\r\n  end\r\n"
                              "end\r\n"),
               root.get());
  QStringList order;
  for (Integer i = 0; i < root->ControlCount(); ++i) order << root->Controls(i)->Name();
  EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("C E A B D"));
}

// A host that records what it is asked to repaint.
class TRecordingHost : public TControlHost {
public:
  void ControlInvalidated(TControl* control, const RECT& rect) override {
    Seen.push_back({control, rect});
  }
  std::vector<std::pair<TControl*, RECT>> Seen;
};

TEST_F(ControlsTest, InvalidateReachesTheHostAbove) {
  TRecordingHost host;
  // The host sits on the page, two levels above the label, so a request has to climb through the
  // band to reach it.
  page->SetHost(&host);
  auto* label = Add<TTestLabel>(band, "Label1");
  host.Seen.clear();
  label->SetBounds(1, 2, 30, 40);
  ASSERT_FALSE(host.Seen.empty());
  EXPECT_EQ(host.Seen.back().first, label);
  // The rectangle is in the label's own coordinates: its size of 30 x 40 starts at 0, 0, without
  // the position 1, 2.
  EXPECT_EQ(host.Seen.back().second, (RECT{0, 0, 30, 40}));
  host.Seen.clear();
  label->SetCaption(QStringLiteral("x"));
  EXPECT_EQ(host.Seen.size(), 1u);
  // The host is a local that ends with this test, while the page lives until the fixture is
  // destroyed, so the page must let go of it here.
  page->SetHost(nullptr);
  host.Seen.clear();
  label->Invalidate();
  EXPECT_TRUE(host.Seen.empty());
}

class FontedControlsTest : public ControlsTest {
protected:
  static TFont& FontOf(TControl* c) { return *c->Font(); }
};

TEST(ControlFonts, FollowTheirChangesAndScale) {
  TComponentPtr<TControl> control(new TControl(nullptr));
  TFont* font = control->Font();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Name(), QStringLiteral("MS Sans Serif"));
  EXPECT_TRUE(control->ParentFont());
  font->SetSize(12);
  EXPECT_FALSE(control->ParentFont());  // a change of its own font
  control->ChangeScale(2, 1);
  // Size 12 is a height of -16 at 96 dots per inch (12 * 96 / 72, negative for character height),
  // and scaling by 2 / 1 doubles it.
  EXPECT_EQ(font->Height(), -32);
}

TEST_F(FontedControlsTest, FontAndColourFollowTheParentUntilSetOnTheChild) {
  auto* label = Add<TTestLabel>(band, "Label1");
  FontOf(form.get()).SetSize(14);
  FontOf(form.get()).SetName(QStringLiteral("Courier"));
  EXPECT_EQ(FontOf(label).Size(), 14);
  EXPECT_EQ(FontOf(label).Name(), QStringLiteral("Courier"));
  EXPECT_TRUE(label->ParentFont());
  // Changing a font directly cuts its control off from the parent, but the controls below keep
  // following: the label now takes 8 from the band, and the form's later change to 20 stops at the
  // band.
  FontOf(band).SetSize(8);  // the band's own font now
  EXPECT_FALSE(band->ParentFont());
  EXPECT_EQ(FontOf(label).Size(), 8);
  FontOf(form.get()).SetSize(20);
  EXPECT_EQ(FontOf(band).Size(), 8);
  EXPECT_EQ(FontOf(label).Size(), 8);
  // Following again means taking the parent's present value, 20, including changes made while the
  // band was on its own.
  band->SetParentFont(true);
  EXPECT_EQ(FontOf(label).Size(), 20);

  form->SetColor(0x123456);
  EXPECT_EQ(page->Color(), 0x123456);
  EXPECT_EQ(label->Color(), 0x123456);
  band->SetColor(0xFF);
  EXPECT_FALSE(band->ParentColor());
  EXPECT_EQ(label->Color(), 0xFF);
  band->SetParentColor(true);
  EXPECT_EQ(label->Color(), 0x123456);
  // A control placed on another parent takes that parent's values.
  auto* other = Add<TTestBand>(page, "Band2");
  other->SetColor(0x77);
  FontOf(other).SetSize(33);
  label->SetParent(other);
  EXPECT_EQ(label->Color(), 0x77);
  EXPECT_EQ(FontOf(label).Size(), 33);
}

TEST_F(FontedControlsTest, FontIsStoredOnlyWhenNotTheParents) {
  auto* label = Add<TTestLabel>(band, "Label1");
  label->SetName(QStringLiteral("Label1"));
  EXPECT_FALSE(RootToText(form.get()).contains(QStringLiteral("Font.Size")));
  FontOf(label).SetSize(12);
  const QString text = RootToText(form.get());
  // The size is written as a height, with ParentFont = False beside it. The copy must come back
  // with both, or its label would go on following the band's font.
  EXPECT_TRUE(text.contains(QStringLiteral("Font.Height = %1").arg(FontOf(label).Height()))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("ParentFont = False")));
  auto copy = TComponentPtr<TTestForm>(NewComponent<TTestForm>(nullptr));
  RootFromText(text, copy.get());
  auto* l2 = dynamic_cast<TTestLabel*>(copy->FindComponent(QStringLiteral("Label1")));
  EXPECT_EQ(FontOf(l2).Size(), 12);
  EXPECT_FALSE(l2->ParentFont());
}

TEST_F(FontedControlsTest, ChangeScaleScalesBoundsAndOwnFonts) {
  auto* panel = Add<TPanel>(form.get(), "P");
  panel->SetBounds(10, 20, 30, 41);
  auto* inner = Add<TPanel>(panel, "I");
  inner->SetBounds(1, 1, 5, 5);
  FontOf(panel).SetHeight(-15);
  panel->ChangeScale(2, 1);
  // The edges double along with the size: right is (10 + 30) * 2 = 80 and bottom (20 + 41) * 2 =
  // 122. Children are scaled by the same call.
  EXPECT_EQ(panel->BoundsRect(), (RECT{20, 40, 80, 122}));
  EXPECT_EQ(inner->BoundsRect(), (RECT{2, 2, 12, 12}));
  EXPECT_EQ(FontOf(panel).Height(), -30);
  // An inherited font must be scaled once only. Scaling it again on the child, after it had taken
  // the panel's -30, would give -60.
  EXPECT_EQ(FontOf(inner).Height(), -30);  // follows its parent
}

TEST_F(ControlsTest, HitTestsAndCoordinatesForAHost) {
  page->SetAlign(alNone);
  page->SetBounds(10, 20, 300, 200);
  band->SetBounds(0, 50, 300, 40);
  auto* label = Add<TTestLabel>(band, "Label1");
  label->SetBounds(5, 5, 20, 10);
  auto* hidden = Add<TTestLabel>(band, "Label2");
  hidden->SetBounds(5, 5, 20, 10);
  hidden->SetVisible(false);
  EXPECT_EQ(page->ControlAtPos({1, 60}), band);
  EXPECT_EQ(page->ControlAtPos({1, 10}), nullptr);
  EXPECT_EQ(band->ControlAtPos({6, 6}), label);
  form->SetDesigning(true);
  EXPECT_EQ(band->ControlAtPos({6, 6}), hidden);  // on top, and shown while designing
  // Each level adds its position: x is 1 + 5 + 0 + 10 = 16 and y is 2 + 5 + 50 + 20 = 77, for
  // point, label, band and page. RootToClient subtracts the same sums.
  EXPECT_EQ(label->ClientToRoot({1, 2}), (POINT{16, 77}));
  EXPECT_EQ(label->RootToClient({16, 77}), (POINT{1, 2}));
}

TEST_F(ControlsTest, ScrollBoxMovesItsChildren) {
  page->SetBounds(0, 0, 100, 100);
  page->SetAlign(alNone);
  band->SetBounds(0, 150, 100, 20);
  // With a range of 300 and a box 100 high the position ends at 200. A child's Top is its
  // unscrolled place less the position: 150 - 50 = 100, and 150 - 200 = -50 at the end.
  page->VertScrollBar()->SetRange(300);
  page->VertScrollBar()->SetPosition(50);
  EXPECT_EQ(band->Top(), 100);
  page->VertScrollBar()->SetPosition(1000);  // kept within the range
  EXPECT_EQ(page->VertScrollBar()->Position(), 200);
  EXPECT_EQ(band->Top(), -50);
  page->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(band->Top(), 150);
  // The scroll messages a host routes to it.
  SendMessage(page, WM_VSCROLL, SB_LINEDOWN);
  // A line step is 8 and a page step is the box's height of 100, hence 8 and then 108. The thumb
  // message carries its position in the high word, so 150 brings the band to 0.
  EXPECT_EQ(page->VertScrollBar()->Position(), 8);
  SendMessage(page, WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(page->VertScrollBar()->Position(), 108);
  SendMessage(page, WM_VSCROLL, SB_THUMBPOSITION | (150u << 16));
  EXPECT_EQ(band->Top(), 0);
  SendMessage(page, WM_VSCROLL, SB_TOP);
  EXPECT_EQ(band->Top(), 150);
}

TEST_F(ControlsTest, CaptionFollowsTheNameWhileItIsTheName) {
  auto* panel = Add<TPanel>(form.get(), "Panel1");
  EXPECT_EQ(panel->Caption(), QStringLiteral("Panel1"));
  // The caption still equals the old name, so it is carried along. "Totals" does not, so the next
  // rename leaves it alone.
  panel->SetName(QStringLiteral("Panel2"));
  EXPECT_EQ(panel->Caption(), QStringLiteral("Panel2"));
  panel->SetCaption(QStringLiteral("Totals"));
  panel->SetName(QStringLiteral("Panel3"));
  EXPECT_EQ(panel->Caption(), QStringLiteral("Totals"));
  EXPECT_EQ(band->Caption(), QStringLiteral(" "));  // set before it was named
  EXPECT_FALSE(TTestLabel(nullptr).ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(panel->ControlStyle().Contains(csOpaque));
}

TEST_F(ControlsTest, ClickRunsBeforeOnClickAndButtonsSetTheModalResult) {
  auto* label = Add<TTestLabel>(band, "Label1");
  label->OnClick = TNotifyEvent([](TObject*) { Log() << QStringLiteral("OnClick"); });
  label->Click();
  EXPECT_EQ(Log(), (QStringList{"Click Label1", "OnClick"}));
  auto* button = Add<TButton>(form.get(), "Ok");
  button->SetModalResult(mrOk);
  // No handler and no modal loop are involved: Click itself passes the button's result to the form
  // it is placed on.
  button->Click();
  EXPECT_EQ(form->ModalResult(), mrOk);
}

} // namespace
} // namespace qel::test
