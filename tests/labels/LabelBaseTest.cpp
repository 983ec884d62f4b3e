// The label base: where the text lands for each alignment, clipping, background, borders, the print
// condition and the parent rule, checked on the recorded page.
#include "tests/labels/LabelTestSupport.h"

#include "output/QelCanvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlExceptions.h"

#include <QImage>

namespace qel::test {
namespace {

// The record kinds a text test compares: TextRect is listed although no alignment row expects it,
// so a label that clipped its text by mistake would show up as a difference.
const QStringList kText{"SetTextAlign", "Textout", "TextRect"};

// Calls WmrDrawBorder straight on the canvas, with no label or page involved. The records are
// joined and compared as one string, so the order in which the strips are drawn counts as well as
// their coordinates.
TEST_F(LabelTest, BorderStripsForEachTypeOnPrinterAndInTheDesigner) {
  struct Row {
    const char* Name;
    TWmrBorderType Type;
    bool Design;
    QStringList Expected;
  };
  // FillRect leaves out its right and bottom edge, so for the rectangle (10,10,50,30) the strip
  // "50,10,51,30" is the single column 50 and "10,30,51,31" the single row 30. A single border
  // therefore covers 41 x 21 pixels. The small type pulls its right edge in to column 49 but keeps
  // its bottom on row 30, and draws the bottom before the left.
  const Row rows[] = {
      {"SingleCoversLToRAndTToB", btSingle, false,
       {"28 FillRect (10,10,51,11)", "28 FillRect (50,10,51,30)", "28 FillRect (10,10,11,30)",
        "28 FillRect (10,30,51,31)"}},
      {"SingleLooksTheSameInTheDesigner", btSingle, true,
       {"28 FillRect (10,10,51,11)", "28 FillRect (50,10,51,30)", "28 FillRect (10,10,11,30)",
        "28 FillRect (10,30,51,31)"}},
      {"UnderLineOnlyTheBottom", btUnderLine, false, {"28 FillRect (10,30,51,31)"}},
      {"SmallRightEdgeInColumnR-1", btSmall, false,
       {"28 FillRect (10,10,50,11)", "28 FillRect (49,10,50,30)", "28 FillRect (10,30,50,31)",
        "28 FillRect (10,10,11,30)"}},
      {"NoneDrawsNothingOnPaper", btNone, false, {}},
      {"NoneIsADottedOutlineInTheDesigner", btNone, true,
       {"23 MoveTo 10 10", "24 LineTo 50 10", "24 LineTo 50 30", "24 LineTo 10 30", "24 LineTo 10 10"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    // A fresh output for each row keeps the strips of one border type out of the next row's
    // records.
    TQelOutput out;
    out.SetDestination(adQelFile);
    out.BeginDoc();
    WmrDrawBorder(out.QelCanvas(), RECT{10, 10, 50, 30}, r.Type, r.Design);
    out.EndPage();
    out.EndDoc();
    // Strips and outline records are both asked for, so a row also fails when the border is drawn
    // in the other style, and an empty list means neither kind was recorded.
    EXPECT_EQ(J(Named(PageRecords(*out.QelFile()), {"FillRect", "MoveTo", "LineTo"})), J(r.Expected));
  }
}

// The label covers (60,105) to (140,125) and the text keeps 2 pixels from its edges: left 62,
// right 138, top 107, bottom 123, with the centre at (100,115). The flags are sums of the GDI
// alignment bits: 30 is baseline 24 plus centre 6, and 10 is bottom 8 plus right 2. The anchor
// alone does not place the text; flags and point have to change together.
TEST_F(LabelTest, TextAnchorAndAlignFlagsFollowTheAlignment) {
  struct Row {
    const char* Name;
    TWmrVerticalAlign V;
    TWmrHorizontalAlign H;
    QStringList Expected;
  };
  // The label's rectangle starts at (60, 105): page position (50, 100) plus Left 10, Top 5; 80 x 20.
  const Row rows[] = {
      {"TopLeft", laTop, laLeft, {"20 SetTextAlign 0", "21 Textout 62 107 \"Hi\""}},
      {"BottomLeft", laBottom, laLeft, {"20 SetTextAlign 8", "21 Textout 62 123 \"Hi\""}},
      {"MiddleCentreOnTheBaseline", laMiddle, laCenter, {"20 SetTextAlign 30", "21 Textout 100 115 \"Hi\""}},
      {"BottomRight", laBottom, laRight, {"20 SetTextAlign 10", "21 Textout 138 123 \"Hi\""}},
      {"CenterVertFromFourThirdsOfTheFont", laCenterVert, laLeft, {"20 SetTextAlign 0", "21 Textout 62 107 \"Hi\""}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    // The page points at this row's own output, which dies at the end of the loop body, so the
    // fixture's output has to be put back after the loop.
    Page->SetPrintTo(&out);
    out.BeginDoc();
    auto* label = MakeLabel(QString::fromLatin1(r.Name), 10, 5, 80, 20);
    label->SetCaption(QStringLiteral("Hi"));
    label->Font()->SetHeight(-12);
    label->SetAlignVertical(r.V);
    label->SetAlignHorizontal(r.H);
    label->Print(Page, 100);
    // An unstretched label is finished after a single Print.
    EXPECT_TRUE(label->EndPrint());
    out.EndPage();
    out.EndDoc();
    EXPECT_EQ(J(Named(PageRecords(*out.QelFile()), kText)), J(r.Expected));
    label->Free();
  }
  Page->SetPrintTo(&Out);
}

// The label's own setting wins over the page's in both directions; ctDefault is the one value that
// hands the decision to the page. The choice shows in the record kind: TextRect when clipped,
// Textout when not.
TEST_F(LabelTest, ClippingByTypeAndByThePage) {
  struct Row {
    const char* Name;
    TWmrClipTypes Clip;
    bool PageClips;
    const char* Record;
  };
  const Row rows[] = {{"ClipAlways", ctClip, false, "TextRect"},
                      {"DefaultFollowsAClippingPage", ctDefault, true, "TextRect"},
                      {"DefaultOnAPageThatDoesNotClip", ctDefault, false, "Textout"},
                      {"NoClipOnAClippingPage", ctNoClip, true, "Textout"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    Page->SetPrintTo(&out);
    Page->SetClipLabels(r.PageClips);
    out.BeginDoc();
    auto* label = MakeLabel(QString::fromLatin1(r.Name), 10, 5, 80, 20);
    label->SetCaption(QStringLiteral("Clip me"));
    label->SetClipType(r.Clip);
    label->Print(Page, 100);
    out.EndPage();
    out.EndDoc();
    const QStringList text = Named(PageRecords(*out.QelFile()), {"Textout", "TextRect"});
    // Exactly one text record must exist before text[0] is read; this also rules out the caption
    // being drawn both ways.
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text[0].section(u' ', 1, 1), QString::fromLatin1(r.Record));
    EXPECT_TRUE(text[0].contains(QStringLiteral("\"Clip me\""))) << qPrintable(text[0]);
    label->Free();
  }
  Page->SetPrintTo(&Out);
}

// A new label starts transparent and choosing a shade switches that off. All four labels go onto
// one page of the fixture's output, and the two transparent ones must leave no fill record at all.
TEST_F(LabelTest, BackgroundTransparentShadedOrFilled) {
  auto* clear = MakeLabel(QStringLiteral("Clear"), 0, 0, 40, 10);
  auto* shaded = MakeLabel(QStringLiteral("Shaded"), 0, 20, 40, 10);
  auto* filled = MakeLabel(QStringLiteral("Filled"), 0, 40, 40, 10);
  auto* reclear = MakeLabel(QStringLiteral("Reclear"), 0, 60, 40, 10);
  EXPECT_TRUE(clear->Transparent());
  shaded->SetShade(spMedium);
  EXPECT_FALSE(shaded->Transparent());
  filled->SetTransparent(false);
  reclear->SetShade(spDark);
  // The order matters: SetShade clears the transparent flag, so it has to be set again afterwards.
  // The label then paints no background even though a shade was chosen.
  reclear->SetTransparent(true);
  for (TWmrLabel* l : {clear, shaded, filled, reclear}) l->Print(Page, 100);
  // Page position (50,100) plus Top 20 and size 40 x 10 gives (50,120,90,130) for the shaded
  // label; the filled one lies 20 lower.
  EXPECT_EQ(J(Finish({"FillRect", "ShadeRect"})),
            J({"page 1", "34 ShadeRect (50,120,90,130) 4", "28 FillRect (50,140,90,150)"}));
}

// Once a handler is assigned the answer starts as no: a handler that leaves its argument alone
// suppresses the label, while a label without a handler prints.
TEST_F(LabelTest, PrintConditionAndVisibility) {
  struct Row {
    const char* Name;
    std::function<void(TWmrLabel*)> Setup;
    bool Prints;
  };
  const Row rows[] = {
      {"NoHandlerPrints", [](TWmrLabel*) {}, true},
      {"HandlerSaysYes", [](TWmrLabel* l) { l->LabelPrintWhen = TWmrLabelPrintWhenEvent([](TWmrLabel*, bool& ok) { ok = true; }); }, true},
      {"HandlerLeavesResultUntouched", [](TWmrLabel* l) { l->LabelPrintWhen = TWmrLabelPrintWhenEvent([](TWmrLabel*, bool&) {}); }, false},
      {"HandlerRaises",
       [](TWmrLabel* l) {
         // The exception must not escape from the label; it counts as a refusal.
         l->LabelPrintWhen = TWmrLabelPrintWhenEvent([](TWmrLabel*, bool&) { throw Exception(QStringLiteral("no")); });
       },
       false},
      {"Invisible", [](TWmrLabel* l) { l->SetIsVisible(false); }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TQelOutput out;
    out.SetDestination(adQelFile);
    Page->SetPrintTo(&out);
    out.BeginDoc();
    auto* label = MakeLabel(QString::fromLatin1(r.Name), 10, 5, 80, 20);
    label->SetCaption(QStringLiteral("x"));
    r.Setup(label);
    label->StartPrint();
    // StartPrint already marks a label that will not print as ended, so nothing waits for it.
    EXPECT_EQ(label->EndPrint(), !r.Prints);
    // Clears the mark again, so that the zero heights expected below do not rest on the end flag
    // alone.
    label->SetEndPrint(false);
    // The height is measured from the top of the band: Top 5 plus Height 20 makes 25. A suppressed
    // label claims no room, not even its offset.
    EXPECT_EQ(label->SpendHeight(Page, 100), r.Prints ? 25 : 0);
    EXPECT_EQ(label->PrintHeight(Page, 100, 0), r.Prints ? 25 : 0);
    EXPECT_TRUE(label->EndPrint());
    out.EndPage();
    out.EndDoc();
    // One Textout after both calls shows that SpendHeight merely measures and PrintHeight does the
    // drawing.
    EXPECT_EQ(Named(PageRecords(*out.QelFile()), {"Textout"}).size(), r.Prints ? 1 : 0);
    label->Free();
  }
  Page->SetPrintTo(&Out);
}

TEST_F(LabelTest, BeforeAndAfterPrintRunAroundTheDrawingAndTheirFaultsDoNotStopIt) {
  auto* label = MakeLabel(QStringLiteral("Events"), 10, 5, 80, 20);
  label->SetCaption(QStringLiteral("x"));
  QStringList seen;
  label->OnBeforePrint = TWmrLabelPrintEvent([&seen](TWmrLabel*) {
    seen << QStringLiteral("before");
    // Thrown after the name is noted, so the list proves that the handler ran and that printing
    // went on regardless.
    throw Exception(QStringLiteral("handler fault"));
  });
  label->OnAfterPrint = TWmrLabelPrintEvent([&seen](TWmrLabel*) { seen << QStringLiteral("after"); });
  label->Print(Page, 100);
  EXPECT_EQ(seen, QStringList({"before", "after"}));
  // Two entries are the "page 1" heading and the one text record. Finish ends the document, so it
  // comes last.
  EXPECT_EQ(Finish({"Textout"}).size(), 2);
}

// A band's label list exists just while it holds labels: Labels() is null again once the last one
// leaves, so callers have to check it before use.
TEST_F(LabelTest, OnlyABandTakesALabel) {
  auto* label = MakeLabel(QStringLiteral("Placed"), 10, 5, 80, 20);
  ASSERT_NE(Band->Labels(), nullptr);
  EXPECT_EQ(Band->Labels()->size(), 1u);
  // The refused parent raises EAbort and leaves the label where it was, still attached to its band
  // and page.
  EXPECT_THROW(label->SetParent(Page), EAbort);
  EXPECT_EQ(label->Parent(), Band);
  EXPECT_EQ(label->Page(), Page);
  // Moving to another band takes the label off the old one in the same call.
  label->SetParent(Page->Foot());
  EXPECT_EQ(Band->Labels(), nullptr);
  EXPECT_EQ(Page->Foot()->Labels()->size(), 1u);
  label->SetParent(nullptr);
  EXPECT_EQ(Page->Foot()->Labels(), nullptr);
  EXPECT_EQ(label->Page(), nullptr);
}

TEST_F(LabelTest, PrintingWithoutAnOutputJobRaises) {
  auto* label = MakeLabel(QStringLiteral("Lost"), 10, 5, 80, 20);
  Page->SetPrintTo(nullptr);
  // The missing output is reported as an exception, not passed over silently.
  EXPECT_THROW(label->Print(Page, 100), Exception);
  Page->SetPrintTo(&Out);
}

// What the eye sees: a single border is drawn on the rows and columns of its rectangle's edges.
TEST_F(LabelTest, SingleBorderPixelsOnTheRaster) {
  // With the page position at zero, label coordinates are also pixel coordinates in the image.
  Page->SetXPos(0);
  Page->SetYPos(0);
  auto* label = MakeLabel(QStringLiteral("Boxed"), 10, 10, 40, 20);
  label->SetBorderType(btSingle);
  label->Print(Page, 100);
  Out.EndPage();
  Out.EndDoc();
  QImage image(100, 60, QImage::Format_RGB32);
  // A new QImage has undefined contents, so the white checks below need this fill.
  image.fill(Qt::white);
  HDC dc = CreateImageDC(&image, 96, 96);
  Out.QelFile()->PlayPage(dc, 1);
  DeleteDC(dc);
  auto black = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
  // The label spans 10 to 50 and 10 to 30, and its border lies on column 50 and row 30 themselves.
  // Column 51, row 31 and the interior stay white.
  EXPECT_TRUE(black(10, 10));
  EXPECT_TRUE(black(50, 30));
  EXPECT_TRUE(black(30, 30));
  EXPECT_TRUE(black(50, 20));
  EXPECT_FALSE(black(51, 30));
  EXPECT_FALSE(black(30, 31));
  EXPECT_FALSE(black(30, 20));
}

// ---- design-time sizing ------------------------------------------------------------------------

// At design time a label with AutoSize takes its caption's width and its font's height, each with
// the border margin on both sides; read from a stored form, outside the designer or without it
// set, it keeps its size.
TEST_F(LabelTest, AutoSizeFollowsCaptionFontAndMarginOnlyAtDesignTime) {
  auto* label = MakeLabel(QStringLiteral("Sized"), 10, 10, 65, 17);
  label->Font()->SetHeight(-13);
  label->SetCaption(QStringLiteral("Total"));
  label->SetAutoSize(true);
  EXPECT_EQ(label->Width(), 65) << "outside the designer";
  Form()->SetDesigning(true);
  // The flag is already true from the call made outside the designer, so it is switched off and on
  // again to bring about the sizing.
  label->SetAutoSize(false);
  label->SetAutoSize(true);
  EXPECT_EQ(label->Height(), 13 + 4);
  EXPECT_EQ(label->Left(), 10);
  // Text widths depend on the installed font, so they are compared with each other and not with
  // fixed numbers.
  const Integer shortWidth = label->Width();
  EXPECT_GT(shortWidth, 4);
  label->SetCaption(QStringLiteral("Total of the quarter"));
  const Integer longWidth = label->Width();
  EXPECT_GT(longWidth, shortWidth);
  label->SetBorderMargin(5);
  // The margin grows from 2 to 5, which adds 3 on each side and so 6 to the width; the height
  // becomes 13 + 2 x 5 = 23.
  EXPECT_EQ(label->Width(), longWidth + 6);
  EXPECT_EQ(label->Height(), 13 + 10);
  // Changing the font in place resizes the label too, without any setter of the label being
  // called.
  label->Font()->SetHeight(-20);
  EXPECT_EQ(label->Height(), 20 + 10);
  label->SetAutoSize(false);
  label->SetCaption(QStringLiteral("T"));
  // Switching AutoSize off keeps the last computed size, 20 + 10, and does not bring back the
  // original 17.
  EXPECT_EQ(label->Height(), 30) << "without AutoSize";
  Form()->SetDesigning(false);
}

} // namespace
} // namespace qel::test
